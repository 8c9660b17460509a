#pragma once

// The table of a routing section: a header with the column titles over its rows, a thin line
// between neighbouring rows, in a rounded panel. It owns its rows; its owner fills it, lays it out
// and hears through onHeightChanged whenever rows come or go or a row's height moves with its
// split animation. Message thread only.

#include "ui/routing/MainAltRow.h"
#include "ui/routing/SplittableOutputRow.h"

#include "korvalund/widgets/BorderedPanel.h"
#include "korvalund/widgets/Label.h"

#include <functional>
#include <memory>
#include <variant>
#include <vector>

namespace tamberly
{

class RoutingList : public juce::Component
{
public:
    using Row = std::variant<std::unique_ptr<SplittableOutputRow>, std::unique_ptr<MainAltRow>>;

    static constexpr float headerHeight = 24.0f;

    class Header : public korvalund::BorderedPanel
    {
    public:
        class RoutingTableHeaderLabel : public korvalund::Label
        {
        public:
            explicit RoutingTableHeaderLabel(const juce::String& text);
        };

        Header();

        void setTrimHeadingVisible(bool shouldBeVisible);

        const RoutingTableHeaderLabel& getOutputHeading() const noexcept { return outputHeading; }
        const RoutingTableHeaderLabel& getTrimHeading() const noexcept { return trimHeading; }
        const RoutingTableHeaderLabel& getSourceHeading() const noexcept { return sourceHeading; }

        void resized() override;

    private:
        RoutingTableHeaderLabel outputHeading;
        RoutingTableHeaderLabel trimHeading;
        RoutingTableHeaderLabel sourceHeading;
    };

    class Separator : public juce::Component
    {
    public:
        Separator();
        void paint(juce::Graphics& g) override;
    };

    RoutingList();
    ~RoutingList() override;

    std::function<void()> onHeightChanged;

    void addRow(Row row);
    void clearRows();
    void forEachRow(const std::function<void(Row&)>& visit);
    int getNumRows() const noexcept { return static_cast<int>(rows.size()); }
    const std::vector<Row>& getRows() const noexcept { return rows; }
    const std::vector<std::unique_ptr<Separator>>& getSeparators() const noexcept { return separators; }
    const Header& getHeader() const noexcept { return header; }

    // The column keeps its place while its title is hidden.
    void setTrimHeadingVisible(bool shouldBeVisible);

    float getMinimumWidth() const;
    float getMinimumHeight() const;

    void resized() override;
    void paint(juce::Graphics& g) override;
    void lookAndFeelChanged() override;
    void parentHierarchyChanged() override;
    virtual void layoutRows(juce::Rectangle<int> area);

private:
    void notifyHeightChanged();
    void layOutIfSized();

    korvalund::BorderedPanel background;
    // The page's colour, behind the rounded corners.
    juce::Colour behind;
    Header header;
    std::vector<Row> rows;
    std::vector<std::unique_ptr<Separator>> separators;
};

// The height a list gives the row: a split row's animated height, never below its button's.
float getRoutingRowHeight(const RoutingList::Row& row);

} // namespace tamberly
