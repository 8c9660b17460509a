#pragma once

// The speech bubble that shows a control's value while it changes: a temporary desktop window
// with an arrow pointing at the control, shown only where it fits inside the application window,
// shown at once and faded out when hidden. The pointer goes through it to what it covers. Message
// thread only.

#include "korvalund/widgets/Animation.h"
#include "korvalund/widgets/Canvas.h"
#include "korvalund/platform/DelayedTask.h"
#include "korvalund/widgets/Label.h"

#include <chrono>

namespace tamberly
{

class CalloutWindowContent : public juce::Component
{
public:
    CalloutWindowContent();

    korvalund::Label titleLabel;
    korvalund::Label valueLabel;
    juce::BorderSize<float> padding { 6.0f, 8.0f, 6.0f, 8.0f };

    void setMinValueWidth(float width) { minValueWidth = width; }
    void setMaxValueWidth(float width) { maxValueWidth = width; }
    float getMinimumWidth() const;
    float getMinimumHeight() const;

    void resized() override;

private:
    float minValueWidth = 0.0f;
    float maxValueWidth = 1000.0f;
};

float calculateTitleWidth(const korvalund::Label& label);

class CalloutWindow : public juce::Component, private korvalund::Animation::Listener
{
public:
    enum class Placement
    {
        above = 0,
        right = 1,
        below = 2,
        left = 3,
    };

    // Temporary, with a drop shadow, never taking key presses.
    static constexpr int windowFlags = juce::ComponentPeer::windowIsTemporary | juce::ComponentPeer::windowHasDropShadow
        | juce::ComponentPeer::windowIgnoresKeyPresses;

    explicit CalloutWindow(juce::Component& attachTo);
    ~CalloutWindow() override;

    void show();
    void showFor(std::chrono::duration<double> duration);
    void autoHideAfter(std::chrono::duration<double> duration);
    void hide();
    void showOnDesktop();
    bool isOnScreen() const;
    bool isShown() const noexcept { return shown; }
    // What the timer of showFor and autoHideAfter runs: fades a time-limited bubble out.
    void autoHide();
    bool isHeldOpen() const noexcept { return heldOpen; }

    void updatePosition();
    void setComponentToAttachTo(juce::Component& component);
    void setMargin(juce::BorderSize<float> newMargin);
    juce::BorderSize<float> getMargin() const noexcept { return margin; }

    void updateSize();
    void setTitleText(const juce::String& text);
    void setValueText(const juce::String& text);
    void setValueTextOverflow(korvalund::Label::TextOverflow overflow);
    void setArrowSize(float size);
    void setPlacement(Placement newPlacement);
    void setPadding(juce::BorderSize<float> padding);
    void setMinValueTextWidth(float width);
    void setMaxValueTextWidth(float width);
    float calculateIdealWidth() const;
    float calculateIdealHeight() const;
    float calculateValueTextWidth(const juce::String& text) const;
    void setBorderThickness(float thickness);

    float getArrowSize() const noexcept { return arrowSize; }
    Placement getPlacement() const noexcept { return placement; }
    juce::BorderSize<float> getPadding() const noexcept { return content.padding; }
    float getBorderThickness() const noexcept { return borderThickness; }
    const CalloutWindowContent& getContent() const noexcept { return content; }
    // Where the arrow points, in the window's coordinates.
    juce::Point<float> getArrowTip() const;

    void resized() override;

private:
    void animationFinished(korvalund::Animation& animation) override;
    void adoptLookAndFeel();
    void paintBubble(juce::Graphics& g) const;
    void captureBackdrop();

    juce::Component* attachedComponent;
    bool heldOpen = false;
    bool shown = false;
    korvalund::DelayedTask autoHideTask;
    korvalund::Canvas background;
    juce::Image backdrop;
    CalloutWindowContent content;
    Placement placement = Placement::above;
    float arrowSize = 8.0f;
    juce::BorderSize<float> margin { 4.0f };
    float borderThickness = 1.0f;
    korvalund::ComponentOpacityAnimation fade;
};

} // namespace tamberly
