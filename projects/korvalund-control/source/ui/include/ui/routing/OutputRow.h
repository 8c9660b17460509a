#pragma once

// The row of one output, or of one output pair, in a routing list: its name, its trim in
// decibels, the drop-down of the sources that may feed it and small meters of the chosen source.
// It reports the user's choices and leaves the actions to its owner. Message thread only.

#include "ui/ComponentIds.h"
#include "ui/routing/RoutingRowControls.h"

#include "model/Model.h"

#include "korvalund/actions/ActionDispatcher.h"
#include "korvalund/widgets/BorderedPanel.h"
#include "korvalund/widgets/Label.h"

#include <functional>
#include <optional>

namespace tamberly
{

namespace routingRow
{

inline constexpr float rowHeight = 32.0f;
inline constexpr float minimumNameWidth = 100.0f;
inline constexpr float trimColumnWidth = 54.0f;
inline constexpr float dropdownWidth = 200.0f;
inline constexpr float gap = 8.0f;
inline constexpr float meterMargin = 3.0f;

// The width of a row's meters: two bars.
float getMetersWidth();
// A component id made of the prefix and the output's name, slashes left out.
juce::String makeRowComponentId(const juce::String& prefix, const juce::String& name);

} // namespace routingRow

class OutputRow : public juce::Component
{
public:
    using ChildComponentIds = componentIds::OutputRowIds;

    OutputRow(const OutputChannel& output, const Model& model, const korvalund::ActionDispatcher& dispatcher);
    ~OutputRow() override;

    // The user chose an item; no source when the model does not know the chosen one.
    std::function<void(const OutputChannel&, const std::optional<RoutingSource>&)> onSourceSelected;
    std::function<void(const OutputChannel&, const utils::Level&)> onTrimChanged;

    float getMinimumWidth() const;
    float getMinimumHeight() const { return routingRow::rowHeight; }

    // Never reported through the callbacks. Without a source nothing is ticked and the meters go.
    void setSelectedSource(const std::optional<RoutingSource>& source);
    // Shown once the user's drag of the control settles, if it came during it.
    void setTrim(const utils::Level& level);
    // A headphone output never shows its trim.
    void setTrimControlVisible(bool shouldBeVisible);
    void setTrimEnabled(bool shouldBeEnabled);
    void setDropdownVisible(bool shouldBeVisible);
    void setMetersVisible(bool shouldBeVisible);

    const OutputChannel& getOutput() const noexcept { return output; }
    const korvalund::Label& getNameLabel() const noexcept { return nameLabel; }
    NumericTextField& getTrimControl() noexcept { return controls.levelControl; }
    RoutingSourcesDropdown& getDropdown() noexcept { return controls.dropdown; }
    MiniMeters& getMeters() noexcept { return controls.meters; }

    void resized() override;
    void lookAndFeelChanged() override;
    void parentHierarchyChanged() override;

private:
    korvalund::BorderedPanel background;
    korvalund::Label nameLabel;
    RoutingRowControls controls;
    const OutputChannel output;
    Model model;
};

} // namespace tamberly
