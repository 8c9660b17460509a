#pragma once

// The application's scrolling viewport: slim scroll bars whose thumb brightens under the mouse,
// bars inset from their ends, keyboard focus kept on screen, and a call after every scroll.
// Message thread only.

#include "korvalund/widgets/Animation.h"
#include "korvalund/widgets/BorderedPanel.h"

#include <array>
#include <functional>
#include <utility>

namespace tamberly
{

class ScrollBar : public juce::ScrollBar
{
public:
    explicit ScrollBar(bool vertical);
    ~ScrollBar() override;

    void updateThumbPosition();
    const korvalund::BorderedPanel& getThumbPanel() const noexcept { return thumbPanel; }

    korvalund::ColourState getDefaultColourState() const;
    korvalund::ColourState getHoveredColourState() const;
    korvalund::ColourState getCurrentColourState() const;
    void updateColourState();
    void updateColourStateWithoutTransition();

    void resized() override;
    void paint(juce::Graphics&) override { }
    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void lookAndFeelChanged() override;
    void parentHierarchyChanged() override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

private:
    korvalund::BorderedPanel thumbPanel;
    std::unique_ptr<korvalund::ComponentColourAnimation> colourAnimation;
};

class ScrollContainer : public juce::Viewport, private juce::FocusChangeListener
{
public:
    // The room kept between a focused control and the edge it is scrolled to.
    static constexpr int focusMargin = 4;

    ScrollContainer();
    ~ScrollContainer() override;

    std::function<void()> onScrolled;

    void setScrollBarPadding(int padding);
    void setScrollBarPadding(int start, int end);
    std::pair<int, int> getScrollBarPadding() const noexcept { return scrollBarPadding; }
    void scrollSoComponentIsOnScreen(const juce::Component& component);
    void updateScrollBars();

    void resized() override;
    void scrollBarMoved(juce::ScrollBar* bar, double newRangeStart) override;
    juce::ScrollBar* createScrollBarComponent(bool vertical) override;

private:
    void globalFocusChanged(juce::Component* focused) override;

    std::pair<int, int> scrollBarPadding { 0, 0 };
};

struct ThumbProportion
{
    juce::Point<float> position;
    juce::Point<float> size;
};

// An empty or inverted range gives a hidden thumb of size 0.
ThumbProportion getScrollBarThumbProportion(const juce::ScrollBar& bar);
void updateScrollBarThumbPosition(juce::ScrollBar& bar);
ScrollContainer* findScrollContainerInParentHierarchy(juce::Component& component);
std::function<void()> makeAutoScrollAccessibilityAction(juce::Component& component);

struct ViewedComponentPosition
{
    bool top = false;
    bool bottom = false;
    bool left = false;
    bool right = false;
};

// The sides on which the target sticks out of the visible area.
ViewedComponentPosition getViewedComponentPosition(
    const juce::Rectangle<int>& visibleArea, const juce::Rectangle<int>& target);

} // namespace tamberly
