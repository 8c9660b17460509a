/*
 * Stacks routing rows under a fixed header, with a thin separator between neighbours. Adding or
 * clearing rows, or a splittable row changing its height, first notifies the owner through
 * onHeightChanged and then lays the list out again if it has a size. The minimum height and the
 * layout take row heights from the same function, so they agree on the space the rows need. The
 * list owns its rows and separators and keeps one separator fewer than it has rows.
 */
#include "ui/routing/RoutingList.h"

#include "localisation/Localise.h"
#include "localisation/Strings.h"
#include "ui/look/ColourId.h"
#include "ui/look/ColourPalette.h"
#include "ui/look/ColourScheme.h"
#include "ui/look/FontId.h"

#include "korvalund/platform/ThreadCheck.h"
#include "korvalund/widgets/SubtreePainter.h"

#include <cmath>

namespace tamberly
{

namespace
{

// The stereo/mono button's column.
constexpr float routingButtonColumnWidth = 32.0f;
constexpr float routingListSideMargin = 1.0f;

} // namespace

// A splittable row is asked for its height each time, since that can change while it is shown; the
// other kind has a fixed height.
float getRoutingRowHeight(const RoutingList::Row& row)
{
    if (const auto* splittable = std::get_if<std::unique_ptr<SplittableOutputRow>>(&row))
        return (*splittable)->getRowHeight();
    return MainAltRow::rowHeight;
}

RoutingList::Header::RoutingTableHeaderLabel::RoutingTableHeaderLabel(const juce::String& text)
    : korvalund::Label(text, bodySmallBoldFontId)
{
    setColour(korvalund::Label::textColourId, colourPalette::grey5);
    setJustificationType(juce::Justification::centredLeft);
}

RoutingList::Header::Header()
    : outputHeading(localise(strings::output))
    , trimHeading(localise(strings::level))
    , sourceHeading(localise(strings::source))
{
    setBorderThickness(1.0f);
    setCornerRadius(4.0f);
    setCornersToRound(buildCornersToRound(true, true, false, false));
    setColour(korvalund::BorderedPanel::backgroundColourId, colourPalette::grey14);
    setColour(korvalund::BorderedPanel::borderColourId, colourPalette::grey13);
    addAndMakeVisible(outputHeading);
    addAndMakeVisible(trimHeading);
    addAndMakeVisible(sourceHeading);
}

void RoutingList::Header::setTrimHeadingVisible(bool shouldBeVisible)
{
    trimHeading.setVisible(shouldBeVisible);
}

void RoutingList::Header::resized()
{
    korvalund::BorderedPanel::resized();
    using namespace routingRow;
    // The widths and gaps repeat those of OutputRow, so each heading stands over its column. The
    // two empty items only hold space, for the button column on the left and the meters on the
    // right.
    juce::FlexBox box;
    box.flexDirection = juce::FlexBox::Direction::row;
    box.items.add(juce::FlexItem().withWidth(routingButtonColumnWidth).withMargin({ 1.0f, gap, 0.0f, 1.0f }));
    box.items.add(juce::FlexItem(outputHeading).withFlex(1.0f).withMargin({ 1.0f, gap, 0.0f, 0.0f }));
    box.items.add(juce::FlexItem(trimHeading).withMinWidth(trimColumnWidth).withMargin({ 1.0f, gap, 0.0f, 0.0f }));
    box.items.add(juce::FlexItem(sourceHeading).withMinWidth(dropdownWidth).withMargin({ 1.0f, 0.0f, 0.0f, 0.0f }));
    box.items.add(juce::FlexItem().withWidth(getMetersWidth()).withMargin(meterMargin));
    box.performLayout(getLocalBounds().toFloat());
}

RoutingList::Separator::Separator()
{
    setAccessible(false);
    setInterceptsMouseClicks(false, false);
}

void RoutingList::Separator::paint(juce::Graphics& g)
{
    // Worked out at the first paint and then shared by all separators, so it does not follow a
    // later change of theme.
    static const auto standard = ColourScheme::getStandardColourScheme();
    g.fillAll(standard.grey1.withAlpha(0.07f));
}

RoutingList::RoutingList()
{
    // Fixed colours: the list looks the same under every theme.
    setColour(korvalund::BorderedPanel::backgroundColourId, colourPalette::grey15);
    setColour(korvalund::BorderedPanel::borderColourId, colourPalette::grey1.withAlpha(0.04f));
    background.setCornerRadius(4.0f);
    background.setBorderThickness(1.0f);
    addAndMakeVisible(background);
    addAndMakeVisible(header);
    // The rows' mini meters change thirty times a second: the list paints what it holds in one
    // walk.
    korvalund::SubtreePainter::install(*this);
}

RoutingList::~RoutingList()
{
    onHeightChanged = nullptr;
    // The rows' lambdas capture this list, so they are cleared before the members start to go.
    for (auto& row : rows)
        if (auto* splittable = std::get_if<std::unique_ptr<SplittableOutputRow>>(&row))
            (*splittable)->onHeightChanged = nullptr;
}

void RoutingList::addRow(Row row)
{
    KC_ASSERT_MESSAGE_THREAD();
    auto& added = rows.emplace_back(std::move(row));
    std::visit([this](auto& component) { addAndMakeVisible(*component); }, added);
    // The lambda captures the list and not the row, so it stays valid when the vector grows and
    // moves its elements.
    if (auto* splittable = std::get_if<std::unique_ptr<SplittableOutputRow>>(&added))
        (*splittable)->onHeightChanged = [this]
        {
            notifyHeightChanged();
            layOutIfSized();
        };
    // The first row adds no separator and each later one adds one, so three rows have two.
    if (rows.size() > 1)
        addAndMakeVisible(*separators.emplace_back(std::make_unique<Separator>()));
    // The owner hears first and may resize the list, which lays it out. If its bounds stay the
    // same JUCE calls no resized, so the list then lays itself out.
    notifyHeightChanged();
    layOutIfSized();
}

void RoutingList::clearRows()
{
    KC_ASSERT_MESSAGE_THREAD();
    while (! rows.empty())
    {
        // Each row loses its callback before it is destroyed, so it cannot call back into a list
        // that is half cleared. The owner is notified once, after all rows and separators are
        // gone.
        if (auto* splittable = std::get_if<std::unique_ptr<SplittableOutputRow>>(&rows.back()))
            (*splittable)->onHeightChanged = nullptr;
        rows.pop_back();
    }
    while (! separators.empty())
        separators.pop_back();
    notifyHeightChanged();
    layOutIfSized();
}

// The visitor must not add or remove rows, as that would invalidate the loop's iterators.
void RoutingList::forEachRow(const std::function<void(Row&)>& visit)
{
    for (auto& row : rows)
        visit(row);
}

void RoutingList::setTrimHeadingVisible(bool shouldBeVisible)
{
    header.setTrimHeadingVisible(shouldBeVisible);
}

float RoutingList::getMinimumWidth() const
{
    auto width = 2.0f;
    for (const auto& row : rows)
        width = std::max(width, std::visit([](const auto& component) { return component->getMinimumWidth(); }, row));
    return width;
}

float RoutingList::getMinimumHeight() const
{
    // One unit per separator and one more on top: three rows take the header's height, 2 for
    // separators, 1 extra and the three row heights.
    auto height = headerHeight + static_cast<float>(separators.size()) + 1.0f;
    for (const auto& row : rows)
        height += getRoutingRowHeight(row);
    return height;
}

void RoutingList::paint(juce::Graphics& g)
{
    // Covers the whole area, as a component that calls itself opaque must paint every pixel of its
    // bounds.
    g.fillAll(behind);
}

void RoutingList::lookAndFeelChanged()
{
    // Opaque, the page's colour in the corners: at every frame the framework searches each parent
    // above a repainted meter for the opaque parts under it, and otherwise walked every control of
    // every row.
    behind = findColour(contentBackgroundColourId, true);
    setOpaque(behind.isOpaque());
    repaint();
}

void RoutingList::parentHierarchyChanged()
{
    // The background colour is looked up through the parents, so a new parent can change both the
    // colour and whether the list is opaque.
    lookAndFeelChanged();
}

void RoutingList::resized()
{
    background.setBounds(getLocalBounds());
    juce::FlexBox box;
    box.flexDirection = juce::FlexBox::Direction::column;
    box.items.add(juce::FlexItem(header).withMinHeight(headerHeight));
    box.items.add(juce::FlexItem().withFlex(1.0f));
    box.performLayout(getLocalBounds().toFloat());
    // The second item is an empty filler that takes what the header leaves. Its bounds are known
    // only after performLayout, and index 1 depends on the order in which the items were added.
    layoutRows(box.items.getReference(1).currentBounds.getSmallestIntegerContainer());
}

void RoutingList::layoutRows(juce::Rectangle<int> area)
{
    juce::FlexBox box;
    box.flexDirection = juce::FlexBox::Direction::column;
    box.justifyContent = juce::FlexBox::JustifyContent::flexStart;
    const juce::FlexItem::Margin sides { 0.0f, routingListSideMargin, 0.0f, routingListSideMargin };
    for (std::size_t i = 0; i < rows.size(); ++i)
    {
        auto* component = std::visit([](auto& row) -> juce::Component* { return row.get(); }, rows[i]);
        // With no growing or shrinking, a row keeps its full height even where the area is too
        // small for all of them.
        box.items.add(
            juce::FlexItem(*component).withHeight(getRoutingRowHeight(rows[i])).withFlex(0.0f, 0.0f).withMargin(sides));
        // Separator i goes below row i. The last row has none, which this test catches.
        if (i < separators.size())
            box.items.add(juce::FlexItem(*separators[i]).withMinHeight(1.0f).withFlex(0.0f, 0.0f).withMargin(sides));
    }
    box.performLayout(area.toFloat());
}

void RoutingList::notifyHeightChanged()
{
    if (const auto callback = onHeightChanged)
        callback();
}

void RoutingList::layOutIfSized()
{
    // Before the first sizing there is nothing to lay out, and the first real setBounds calls
    // resized anyway.
    if (getWidth() > 0 && getHeight() > 0)
        resized();
}

} // namespace tamberly
