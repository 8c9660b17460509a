#pragma once

// Small display controls: the pill-shaped status badge with a text and a coloured dot, and the
// application's progress bar, which can creep towards a target for waits of open length.
// Message thread only.

#include "korvalund/widgets/BorderedPanel.h"
#include "korvalund/widgets/Canvas.h"
#include "korvalund/widgets/Label.h"
#include "korvalund/widgets/ProgressBar.h"

#include <chrono>
#include <functional>

namespace tamberly
{

class StatusIndicator : public korvalund::IgnoredComponent
{
public:
    StatusIndicator();

    void setText(const juce::String& text);
    juce::String getText() const { return label.getText(); }
    void setFontId(int fontId);
    void setPadding(juce::BorderSize<float> newPadding);
    void setDotSize(float size);
    void setSpacing(float newSpacing);
    void setDotVisible(bool shouldBeVisible);

    float getMinimumWidth() const;
    float getMinimumHeight() const;

    const korvalund::Label& getLabel() const noexcept { return label; }
    const korvalund::Canvas& getDot() const noexcept { return dot; }
    const korvalund::BorderedPanel& getPanel() const noexcept { return panel; }

    void resized() override;
    void lookAndFeelChanged() override;
    void parentHierarchyChanged() override;

private:
    void layoutIfSized();

    juce::BorderSize<float> padding { 0.0f, 12.0f, 0.0f, 12.0f };
    float dotSize = 8.0f;
    float spacing = 8.0f;
    korvalund::BorderedPanel panel;
    korvalund::Label label;
    korvalund::Canvas dot;
    korvalund::Canvas dotOutline;
};

class ProgressBar : public korvalund::ProgressBar, private juce::Timer
{
public:
    using Clock = std::function<juce::Time()>;

    // The clock is injectable so the perpetual animation can be followed in tests.
    explicit ProgressBar(Clock clock = [] { return juce::Time::getCurrentTime(); });
    ~ProgressBar() override;

    void animatePerpetuallyTo(float target, std::chrono::duration<double> duration);
    void stopPerpetualAnimation();
    bool isAnimatingPerpetually() const { return isTimerRunning(); }

    // One step of the animation: the progress for the clock's current time.
    void updatePerpetualProgress();
    static float getPerpetualProgress(double elapsedSeconds, double durationSeconds, float target);

private:
    void timerCallback() override { updatePerpetualProgress(); }

    Clock clock;
    juce::Time startTime;
    float targetProgress = 1.0f;
    double duration = 10.0;
};

} // namespace tamberly
