/*
 * Provides a scrolling view that brings a newly focused control into sight, and a scroll bar that
 * draws its thumb as a child panel. Resizing and scrolling go through juce::Viewport first and
 * then updateScrollBars, which places both bars again and refreshes their thumbs. Focus changes
 * arrive from the desktop and, like the accessibility action, end in scrollSoComponentIsOnScreen
 * when something is out of view. The thumb's colours follow the mouse through an animation that
 * exists once lookAndFeelChanged has run.
 */
#include "ui/navigation/ScrollContainer.h"

#include "ui/look/ColourId.h"
#include "ui/look/LookAndFeel.h"

#include "korvalund/widgets/FocusOutline.h"

namespace tamberly
{

ThumbProportion getScrollBarThumbProportion(const juce::ScrollBar& bar)
{
    const auto total = bar.getRangeLimit();
    const auto length = total.getEnd() - total.getStart();
    // Written as a negation so that a NaN length is caught as well as zero, since both would spoil
    // the divisions below.
    if (! (length > 0.0))
        return {};
    const auto visible = bar.getCurrentRange();
    // These are fractions of the whole range: with 0 to 400 in total and 100 to 200 in view, start
    // and size are both 0.25. The other axis gets 0 and 1, so the thumb fills the bar's thickness.
    const auto start = static_cast<float>(visible.getStart() / length);
    const auto size = static_cast<float>(visible.getLength() / length);
    if (bar.isVertical())
        return { { 0.0f, start }, { 1.0f, size } };
    return { { start, 0.0f }, { size, 1.0f } };
}

void updateScrollBarThumbPosition(juce::ScrollBar& bar)
{
    if (auto* ours = dynamic_cast<ScrollBar*>(&bar))
        ours->updateThumbPosition();
}

ScrollContainer* findScrollContainerInParentHierarchy(juce::Component& component)
{
    return component.findParentComponentOfClass<ScrollContainer>();
}

std::function<void()> makeAutoScrollAccessibilityAction(juce::Component& component)
{
    // The action may run after the component is gone, so it holds a SafePointer. It looks for the
    // container only when it runs, so a change of parent in between does no harm.
    return [safe = juce::Component::SafePointer<juce::Component>(&component)]
    {
        if (safe == nullptr)
            return;
        auto* container = findScrollContainerInParentHierarchy(*safe);
        if (container == nullptr)
            return;
        if (! container->getScreenBounds().contains(safe->getScreenBounds()))
            container->scrollSoComponentIsOnScreen(*safe);
    };
}

ViewedComponentPosition getViewedComponentPosition(
    const juce::Rectangle<int>& visibleArea, const juce::Rectangle<int>& target)
{
    // The union grows only on the sides where the target sticks out, and each edge that moved sets
    // its flag, in the order top, bottom, left, right. A view from y 0 to 100 and a target from 80
    // to 120 give a union that ends at 120, so the bottom flag is set and the top one is not. An
    // empty target sets none.
    const auto both = target.isEmpty() ? visibleArea : visibleArea.getUnion(target);
    return { both.getY() != visibleArea.getY(), both.getBottom() != visibleArea.getBottom(),
        both.getX() != visibleArea.getX(), both.getRight() != visibleArea.getRight() };
}

ScrollBar::ScrollBar(bool vertical)
    : juce::ScrollBar(vertical)
{
    thumbPanel.setBorderThickness(1.0f);
    thumbPanel.setCornerRadius(4.0f);
    // Mouse events pass through the panel to the bar, which handles the dragging.
    thumbPanel.setInterceptsMouseClicks(false, false);
    addAndMakeVisible(thumbPanel);
}

ScrollBar::~ScrollBar()
{
    colourAnimation.reset();
}

void ScrollBar::updateThumbPosition()
{
    const auto [position, size] = getScrollBarThumbProportion(*this);
    const auto bounds = getLocalBounds().toFloat();
    // In a vertical bar 10 wide and 200 high, a start and size of 0.25 put the thumb at y 50 with
    // a height of 50.
    thumbPanel.setBounds(juce::roundToInt(bounds.getX() + position.x * bounds.getWidth()),
        juce::roundToInt(bounds.getY() + position.y * bounds.getHeight()), juce::roundToInt(size.x * bounds.getWidth()),
        juce::roundToInt(size.y * bounds.getHeight()));
}

namespace
{

korvalund::ColourState thumbState(const juce::Component& c, int fill, int border)
{
    korvalund::ColourState state;
    state.add({ korvalund::BorderedPanel::backgroundColourId, c.findColour(fill, true) });
    state.add({ korvalund::BorderedPanel::borderColourId, c.findColour(border, true) });
    return state;
}

} // namespace

korvalund::ColourState ScrollBar::getDefaultColourState() const
{
    return thumbState(*this, scrollBarThumbColourId, scrollBarThumbBorderColourId);
}

korvalund::ColourState ScrollBar::getHoveredColourState() const
{
    return thumbState(*this, scrollBarThumbHoveredColourId, scrollBarThumbBorderHoveredColourId);
}

korvalund::ColourState ScrollBar::getCurrentColourState() const
{
    // A held button counts as hovering, so the thumb keeps its colour when a drag strays off the
    // bar.
    return isEnabled() && (isMouseOver(true) || isMouseButtonDown(true)) ? getHoveredColourState()
                                                                         : getDefaultColourState();
}

void ScrollBar::updateColourState()
{
    if (LookAndFeel::isValid(*this) && colourAnimation != nullptr)
        colourAnimation->animateTo(getCurrentColourState());
}

void ScrollBar::updateColourStateWithoutTransition()
{
    if (! LookAndFeel::isValid(*this))
        return;
    for (const auto& [id, colour] : getCurrentColourState())
        setColour(id, colour);
    repaint();
}

void ScrollBar::resized()
{
    juce::ScrollBar::resized();
    updateThumbPosition();
}

void ScrollBar::mouseEnter(const juce::MouseEvent& event)
{
    juce::ScrollBar::mouseEnter(event);
    updateColourState();
}

void ScrollBar::mouseExit(const juce::MouseEvent& event)
{
    juce::ScrollBar::mouseExit(event);
    updateColourState();
}

void ScrollBar::lookAndFeelChanged()
{
    juce::ScrollBar::lookAndFeelChanged();
    colourAnimation = std::make_unique<korvalund::ComponentColourAnimation>(*this,
        std::make_unique<korvalund::EasingTransition>(
            juce::RelativeTime::milliseconds(100), korvalund::EasingType::easeOut));
    updateColourStateWithoutTransition();
}

void ScrollBar::parentHierarchyChanged()
{
    juce::ScrollBar::parentHierarchyChanged();
    lookAndFeelChanged();
}

std::unique_ptr<juce::AccessibilityHandler> ScrollBar::createAccessibilityHandler()
{
    return createIgnoredAccessibilityHandler(*this);
}

ScrollContainer::ScrollContainer()
{
    setWantsKeyboardFocus(false);
    // The first argument is for the vertical bar on the right, the second for the horizontal bar
    // at the bottom, so the vertical bar sits on the left.
    setScrollBarPosition(false, true);
    setFocusContainerType(FocusContainerType::focusContainer);
    // The desktop keeps a plain pointer to the listener, so the destructor has to take it off
    // again.
    juce::Desktop::getInstance().addFocusChangeListener(this);
}

ScrollContainer::~ScrollContainer()
{
    juce::Desktop::getInstance().removeFocusChangeListener(this);
}

void ScrollContainer::setScrollBarPadding(int padding)
{
    setScrollBarPadding(padding, padding);
}

void ScrollContainer::setScrollBarPadding(int start, int end)
{
    scrollBarPadding = { start, end };
    updateScrollBars();
}

void ScrollContainer::updateScrollBars()
{
    const auto bounds = getLocalBounds();
    const auto thickness = getScrollBarThickness();
    const auto [start, end] = scrollBarPadding;

    auto& horizontal = getHorizontalScrollBar();
    const auto barHeight = juce::jmin(bounds.getHeight(), thickness);
    // Padding shortens the bar along its length: a width of 100 with 10 and 20 leaves 70. The
    // limits at zero keep padding larger than the container from giving a negative length.
    horizontal.setBounds(bounds.getX() + start,
        isHorizontalScrollbarAtBottom() ? bounds.getY() + bounds.getHeight() - barHeight : bounds.getY(),
        juce::jmax(0, juce::jmax(0, bounds.getWidth() - start) - end), barHeight);
    // The range can change while the bounds stay the same, and then no resized call reaches the
    // bar, so the thumb is refreshed explicitly.
    updateScrollBarThumbPosition(horizontal);

    auto& vertical = getVerticalScrollBar();
    const auto barWidth = juce::jmin(bounds.getWidth(), thickness);
    vertical.setBounds(isVerticalScrollbarOnTheRight() ? bounds.getX() + bounds.getWidth() - barWidth : bounds.getX(),
        bounds.getY() + start, barWidth, juce::jmax(0, juce::jmax(0, bounds.getHeight() - start) - end));
    updateScrollBarThumbPosition(vertical);
}

void ScrollContainer::scrollSoComponentIsOnScreen(const juce::Component& component)
{
    auto* viewed = getViewedComponent();
    if (viewed == nullptr)
        return;
    // Screen bounds are turned into the viewed component's coordinates, which getViewArea also
    // uses, so the two can be compared.
    const auto target = viewed->getLocalArea(nullptr, component.getScreenBounds()).expanded(focusMargin);
    const auto visible = getViewArea();
    if (visible.contains(target))
        return;
    auto position = visible.getPosition();
    // An axis moves only while its scroll bar is shown.
    if (isHorizontalScrollBarShown())
    {
        if (target.getX() < visible.getX())
            position.x = target.getX();
        if (target.getRight() > visible.getRight())
            position.x = target.getRight() - visible.getWidth();
    }
    if (isVerticalScrollBarShown())
    {
        // The view moves just far enough: if it shows y 0 to 100 and the target spans 130 to 170,
        // y becomes 170 - 100 = 70.
        if (target.getY() < visible.getY())
            position.y = target.getY();
        if (target.getBottom() > visible.getBottom())
            position.y = target.getBottom() - visible.getHeight();
    }
    setViewPosition(position);
}

void ScrollContainer::resized()
{
    // Viewport places the bars itself, so updateScrollBars has to come after it for the padding to
    // take effect.
    juce::Viewport::resized();
    updateScrollBars();
}

void ScrollContainer::scrollBarMoved(juce::ScrollBar* bar, double newRangeStart)
{
    juce::Viewport::scrollBarMoved(bar, newRangeStart);
    updateScrollBars();
    // The callback runs from a copy, so it can replace or clear onScrolled during the call. An
    // empty one is skipped.
    if (const auto copy = onScrolled)
        copy();
}

juce::ScrollBar* ScrollContainer::createScrollBarComponent(bool vertical)
{
    return new ScrollBar(vertical);
}

void ScrollContainer::globalFocusChanged(juce::Component* focused)
{
    auto* viewed = getViewedComponent();
    // The desktop reports focus changes from the whole application, so those outside the viewed
    // component are dropped, as is the null sent when focus is lost.
    if (focused == nullptr || viewed == nullptr || ! viewed->isParentOf(focused))
        return;
    if (getScreenBounds().contains(focused->getScreenBounds()))
        return;
    auto* container = focused->findFocusContainer();
    // A control inside a nested focus container brings that whole container into view. The scroll
    // container is a focus container too, so a control with no nearer one takes the else branch.
    if (container != nullptr && container != this)
        scrollSoComponentIsOnScreen(*container);
    else
        scrollSoComponentIsOnScreen(*focused);
    // A scroll that leaves the control partly out of sight, as one larger than the view stays, hides
    // its focus outline; it was scrolled to so that the user sees it, and the outline with it.
    if (auto* target = dynamic_cast<korvalund::FocusOutline::Target*>(focused))
        if (const auto refresh = target->updateFocusOutline)
            refresh();
}

} // namespace tamberly
