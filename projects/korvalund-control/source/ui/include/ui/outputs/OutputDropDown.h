#pragma once

// The chooser at the top of the outputs panel: the main outputs, then each headphone output. With
// one entry it is a plain heading that neither opens nor speaks to screen readers. The entries
// change only when the outputs themselves do (a pair split into two mono outputs, or joined
// again). Message thread only.

#include "ui/buttons/TextButton.h"
#include "ui/menus/RadioPopupMenu.h"

#include "model/OutputChannel.h"

#include <optional>
#include <vector>

namespace tamberly
{

class OutputDropDown : public RadioPopupMenu
{
public:
    struct Entry
    {
        juce::String name;
        // Empty for the main outputs.
        std::optional<OutputChannel> output;
    };

    // A flat opener whose colours do not follow the theme.
    class Button : public TextButton
    {
    public:
        explicit Button(bool singleEntry);

        // A lone entry has nothing to choose: no chevron.
        void showChevron(bool shown);

        korvalund::ColourState getDefaultColourState() const override;
        korvalund::ColourState getHoveredColourState() const override;
        korvalund::ColourState getSelectedColourState() const override;
    };

    // Item n stands for entry n - 1; the first is selected.
    explicit OutputDropDown(std::vector<Entry> entries);
    ~OutputDropDown() override;

    // The entries in place of the old ones, the given one selected, without notification; none is
    // selected when the index names no entry.
    void replaceEntries(std::vector<Entry> newEntries, std::size_t selectedIndex);

    // None while nothing is selected or the selected id names no entry.
    std::optional<Entry> findSelectedEntry() const;
    const std::vector<Entry>& getEntries() const noexcept { return entries; }
    bool isSingleEntry() const noexcept { return singleEntry; }

private:
    void showEntries();

    std::vector<Entry> entries;
    bool singleEntry;
};

bool isMainOutputs(const OutputDropDown::Entry& entry);

} // namespace tamberly
