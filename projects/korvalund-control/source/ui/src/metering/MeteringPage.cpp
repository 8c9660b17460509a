/*
 * Stacks the inputs panel above the outputs panel inside a container that scrolls sideways when
 * the page is too narrow, and draws a shadow along the left and right window edges. The
 * constructor fills the panels from the model once; resized() then sizes the content, the panels,
 * the container and the shadows. The height arithmetic in resized() mirrors getMinimumHeight(),
 * and both depend on the same paddings. The shadows sit in an overlay above the scrolled content.
 */
#include "ui/metering/MeteringPage.h"

#include "localisation/Localise.h"
#include "localisation/Strings.h"
#include "ui/look/ColourScheme.h"
#include "ui/metering/MeterGroupBuilders.h"

#include "korvalund/platform/ThreadCheck.h"

#include <algorithm>
#include <cmath>

namespace tamberly
{

namespace
{

constexpr int meteringPagePadding = 16;
constexpr int meteringPageBottomTrim = 8;
// 16 above the inputs, 16 between the panels, 8 below the outputs and the 8 trimmed off the
// bottom of the scroll container.
constexpr float meteringPageVerticalSpace = 48.0f;
constexpr int meteringEdgeShadowRadius = 20;
constexpr int meteringEdgeShadowOffset = 2;

} // namespace

korvalund::DropShadow createWindowEdgeShadow(const juce::Path&, int, Edge edge)
{
    // The same grey under every theme: the edge is the window's, not a control's.
    static const auto colour = ColourScheme::getStandardColourScheme().grey16.withAlpha(0.6f);
    // Each shadow is shifted 2 pixels towards the middle of the page: the left one to the right,
    // the right one to the left.
    const auto offset = edge == Edge::left ? meteringEdgeShadowOffset : -meteringEdgeShadowOffset;
    return korvalund::DropShadow(
        { korvalund::ShadowParameters { colour, meteringEdgeShadowRadius, { offset, 0 }, 0 } });
}

void installWindowEdgeShadow(korvalund::OuterShadowComponent& shadow, const juce::Component& holder, Edge edge)
{
    // The shape is taken from the holder's current size, so the holder needs its final bounds
    // before this call, and the call must be repeated whenever they change.
    juce::Path path;
    path.addRectangle(holder.getLocalBounds());
    shadow.shadow = createWindowEdgeShadow(path, 0, edge);
    shadow.path = path;
    shadow.shadowChanged();
    shadow.updateVisibility();
    shadow.repaint();
}

MeteringPage::MeteringPage(const Model& modelToUse, const korvalund::ActionDispatcher& dispatcherToUse)
    : model(modelToUse)
    , dispatcher(dispatcherToUse)
    , inputsPanel(localise(strings::inputs))
    , outputsPanel(localise(strings::outputs))
{
    KC_ASSERT_MESSAGE_THREAD();
    fillWithContentBackground();
    setComponentID(ChildComponentIds::pageId);
    inputsPanel.setComponentID(ChildComponentIds::inputsPanelId);
    outputsPanel.setComponentID(ChildComponentIds::outputsPanelId);
    for (auto& group : buildInputMeterGroups(model, dispatcher))
        inputsPanel.addGroup(std::move(group));
    for (auto& group : buildOutputMeterGroups(model, dispatcher))
        outputsPanel.addGroup(std::move(group));

    scrollContent.setComponentID(ChildComponentIds::scrollContentId);
    scrollContent.addAndMakeVisible(inputsPanel);
    scrollContent.addAndMakeVisible(outputsPanel);
    scrollContainer.setScrollBarPosition(false, true);
    scrollContainer.setScrollBarPadding(meteringPagePadding);
    // False keeps ownership with the page: the content is a member and must not be deleted by the
    // container.
    scrollContainer.setViewedComponent(&scrollContent, false);
    addAndMakeVisible(scrollContainer);

    // The shadows join the overlay with their holders.
    leftShadow.margin = meteringEdgeShadowRadius + meteringEdgeShadowOffset + 2;
    rightShadow.margin = leftShadow.margin;
    overlay.addAndMakeVisible(leftHolder);
    overlay.addAndMakeVisible(rightHolder);
    // The overlay covers the whole page, so it and its children must let clicks through to the
    // meters below.
    overlay.setInterceptsMouseClicks(false, false);
    overlay.setAccessible(false);
    // Added after the scroll container, so the shadows are painted over the content.
    addAndMakeVisible(overlay);
}

MeteringPage::~MeteringPage()
{
    // Detaches the content before the members are destroyed, so the container is not left pointing
    // at it.
    scrollContainer.setViewedComponent(nullptr, false);
}

float MeteringPage::getMinimumWidth() const
{
    return minimumWidth;
}

float MeteringPage::getMinimumHeight() const
{
    // Room for the scroll bar is counted even when none is needed. With two panels of 244 and a
    // bar of 10 this gives 488 + 48 + 10 = 546; resized() then has 546 - 10 - 8 = 528 for the
    // content and 528 - 24 = 504 for the column, which is both panels and the 16 between them.
    return inputsPanel.getMinimumHeight() + outputsPanel.getMinimumHeight() + meteringPageVerticalSpace
        + static_cast<float>(scrollContainer.getScrollBarThickness());
}

float MeteringPage::calculateContentWidth() const
{
    return std::max(inputsPanel.getMinimumWidth(), outputsPanel.getMinimumWidth()) + 2.0f * meteringPagePadding;
}

int MeteringPage::calculateHeightNeededForScrollBar(int availableWidth) const
{
    // A page exactly as wide as the content needs no bar; one pixel less reserves its full
    // thickness.
    return static_cast<float>(availableWidth) < calculateContentWidth() ? scrollContainer.getScrollBarThickness() : 0;
}

void MeteringPage::resized()
{
    PageComponent::resized();
    const auto safe = getSafeArea();
    const auto scrollBarSpace = calculateHeightNeededForScrollBar(safe.getWidth());
    // The content's width follows the panels, not the page, so a narrower page scrolls instead of
    // squeezing the meters.
    const auto contentWidth = static_cast<int>(std::ceil(calculateContentWidth()));
    const auto contentHeight = std::max(0, safe.getHeight() - scrollBarSpace - meteringPageBottomTrim);
    scrollContent.setBounds(0, 0, contentWidth, contentHeight);

    juce::FlexBox column;
    column.flexDirection = juce::FlexBox::Direction::column;
    // Each panel keeps its own minimum width, while spare height is split equally between the two.
    column.items.add(juce::FlexItem(inputsPanel)
                         .withWidth(inputsPanel.getMinimumWidth())
                         .withMinHeight(inputsPanel.getMinimumHeight())
                         .withFlex(1.0f));
    column.items.add(juce::FlexItem().withHeight(static_cast<float>(meteringPagePadding)));
    column.items.add(juce::FlexItem(outputsPanel)
                         .withWidth(outputsPanel.getMinimumWidth())
                         .withMinHeight(outputsPanel.getMinimumHeight())
                         .withFlex(1.0f));
    column.performLayout(juce::Rectangle<int>(meteringPagePadding, meteringPagePadding,
        std::max(0, contentWidth - 2 * meteringPagePadding),
        std::max(0, contentHeight - meteringPagePadding - meteringPageBottomTrim)));

    // The bottom trim was also taken off the content height above, so the content does not become
    // taller than the container.
    scrollContainer.setBounds(
        safe.getX(), safe.getY(), safe.getWidth(), std::max(0, safe.getHeight() - meteringPageBottomTrim));
    updateSideShadows();
}

void MeteringPage::updateSideShadows()
{
    const auto safe = getSafeArea();
    // The holders lie just outside the safe area with their inner edges on its border, so what
    // reaches the page is the part of the shadow that spills over.
    leftHolder.setBounds(safe.getX() - edgeShadowWidth, safe.getY(), edgeShadowWidth, safe.getHeight());
    rightHolder.setBounds(safe.getRight(), safe.getY(), edgeShadowWidth, safe.getHeight());
    installWindowEdgeShadow(leftShadow, leftHolder, Edge::left);
    installWindowEdgeShadow(rightShadow, rightHolder, Edge::right);
    // The overlay starts at the page's origin, which is why the holders can use the safe area's
    // page coordinates unchanged.
    overlay.setBounds(getLocalBounds());
}

} // namespace tamberly
