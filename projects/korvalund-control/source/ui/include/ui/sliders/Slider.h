#pragma once

// The base of every continuous control: an invisible framework slider holds the value, takes the
// keyboard focus and speaks to screen readers, while the kinds paint what is seen. User changes
// reach the owner throttled (the first at once, then at most one per 100 ms, and the settled value
// 0.1 s after the last change); a value set from outside while the user moves the control waits
// until the move settles, so model echoes never fight a drag and the control then shows what the
// owner said last. A move belongs to the target the control stood for while it was made: pointed at
// another target, the control sends what it still owes there at once. Message thread only.

#include "korvalund/analytics/AnalyticsClock.h"
#include "korvalund/widgets/Animation.h"
#include "korvalund/widgets/FocusOutline.h"
#include "korvalund/widgets/KeyMapper.h"

#include <functional>
#include <memory>
#include <optional>

namespace tamberly
{

class Slider : public juce::Component
{
public:
    enum class CalloutBehaviour
    {
        showCallout = 0,
        noCallout = 1,
    };

    enum class OverlayVisibility
    {
        none = 0,
        hover = 1,
        pressed = 2,
    };

    // Takes the keyboard and is the target of the shared outline, which shows only once the owner
    // asks for it: every owner that puts a slider in the Tab order asks, and says round what.
    class SliderWithFocusOutline : public juce::Slider, public korvalund::FocusOutline::Target
    {
    public:
        FocusOutlineBehaviour getFocusOutlineBehaviour() const override { return focusOutlineBehaviour; }
        // The owner names the area in its own coordinates; this slider may be placed anywhere
        // inside it.
        juce::Rectangle<int> getFocusOutlineArea() const override
        {
            return focusOutlineArea.isEmpty() ? focusOutlineArea : focusOutlineArea - getPosition();
        }

    private:
        friend class tamberly::Slider;
        FocusOutlineBehaviour focusOutlineBehaviour = FocusOutlineBehaviour::hide;
        juce::Rectangle<int> focusOutlineArea;
    };

    std::function<void(double)> onValueChange;
    std::function<void()> onNormalisableRangeChange;

    explicit Slider(const juce::NormalisableRange<double>& range);
    ~Slider() override;

    double getValue() const;
    void setValue(double value, CalloutBehaviour behaviour);
    // The control stands for another target from now on (another output, mix or channel): what the
    // user's last move still owes the old one reaches it now, through the callback in place, which
    // the owner replaces afterwards; the rest of a press still held moves nothing; and the control
    // shows the new target's value at once, so that the next move starts from it.
    void pointAtAnotherTarget(double value, CalloutBehaviour behaviour);
    // Asynchronous, as a user's key press: the change comes back through the report path. A step
    // is the one the framework slider takes for an arrow key (getStep).
    void increment();
    void decrement();
    // Back to the default the control states (its double-click value); a control that states none
    // keeps its value.
    void resetValue();
    // The interval, or 1 % of the range for a continuous control.
    double getStep() const;

    juce::NormalisableRange<double> getNormalisableRange() const;
    void setNormalisableRange(const juce::NormalisableRange<double>& range);
    // The value's place in the range, 0 to 1; 0 for a range without width.
    double getProportion() const { return getProportion(getValue()); }
    double getProportion(double value) const;

    void setSliderTitle(const juce::String& title);
    void setSliderNumberOfDecimalPlaces(int places);
    void setFocusOutlineBehaviour(korvalund::FocusOutline::Target::FocusOutlineBehaviour behaviour);
    // What the focus outline goes round, in the slider's coordinates; all of it when empty.
    void setFocusOutlineArea(juce::Rectangle<int> area);

    OverlayVisibility determineCurrentOverlayVisibility() const;
    bool shouldTriggerHapticFeedback() const;

    // The report timer and the final report run on this clock; tests move it by hand.
    void setClock(std::shared_ptr<korvalund::analytics::Clock> clock);
    // Runs from the user's first change of a burst until 0.1 s after the last one.
    bool isReportTimerRunning() const noexcept { return reportTimer != nullptr; }
    // While the report timer runs or a press of the user's holds the control: values set from
    // outside wait.
    bool isUserMovingIt() const noexcept { return isReportTimerRunning() || pressedByUser; }
    void timerCallback();

    korvalund::KeyMapper& getKeyMapper() noexcept { return keyMapper; }
    SliderWithFocusOutline& getInnerSlider() noexcept { return innerSlider; }
    const SliderWithFocusOutline& getInnerSlider() const noexcept { return innerSlider; }

    void resized() override;
    void mouseMove(const juce::MouseEvent& e) override;
    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;
    // Each turn of the wheel steps the value as an arrow key does: up or right raises it.
    void mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;

protected:
    virtual void valueChanged(CalloutBehaviour) { }

    // Whether a press that started on this slider is still held.
    bool isPressedByUser() const noexcept { return pressedByUser; }

private:
    void handleUserValueChange();
    // Sends the report the move still owes, ends its burst and lets go of a press: the move is
    // over for the target it was made for. False when the owner deleted the slider meanwhile.
    bool endMoveForItsTarget();
    void notifyIfChanged();
    void finishReportBurst();
    void showValueWaitingForTheUser();

    SliderWithFocusOutline innerSlider;
    korvalund::SliderKeyMapper<Slider> keyMapper { *this };
    std::shared_ptr<korvalund::analytics::Clock> clock;
    std::unique_ptr<korvalund::analytics::Clock::Call> reportTimer;
    std::unique_ptr<korvalund::analytics::Clock::Call> reportTask;
    // The value the owner last heard of, from the user's reports or its own setValue.
    std::optional<double> lastNotifiedValue;
    struct WaitingValue
    {
        double value;
        CalloutBehaviour behaviour;
    };
    // The owner's last value while the user moved the control, unless a later report of the
    // user's made it old.
    std::optional<WaitingValue> valueWaitingForTheUser;
    bool pressedByUser = false;
    // A press whose target the control no longer stands for: its drags move nothing.
    bool pressLeftItsTarget = false;
};

void increment(Slider& slider);
void decrement(Slider& slider);
void reset(Slider& slider);

// The framework slider as the kit's sliders use it: no text box, no mouse of its own (the owner
// forwards it), no wheel, keyboard focus, invisible.
void setUpSlider(juce::Slider& slider, const juce::NormalisableRange<double>& range);

// (value - start) / (end - start) clamped to 0..1 and skewed; 0 for a range without width, whose
// division would give NaN and an undefined pixel position.
double getProportionOfRange(const juce::NormalisableRange<double>& range, double value);

// The framework's default text of a double: up to six significant digits, no trailing zeros.
juce::String toDefaultDecimalText(double value);

// Moves a slider's value to a target through setValue, so that a drag in progress wins.
class SliderValueAnimation : public korvalund::Animation
{
public:
    SliderValueAnimation(Slider& slider, std::unique_ptr<korvalund::Transition> transition);

    void setTargetSliderValue(double value) { targetValue = value; }

protected:
    void aboutToStart() override;
    void update(double progress) override;
    void aboutToFinish() override;

private:
    juce::NormalisableRange<double> range { 0.0, 1.0 };
    double targetValue = 0.0;
    Slider& slider;
};

// Geometry shared by the slider family.
int getHeightOnTrackForValue(
    double value, const juce::Rectangle<int>& track, const juce::NormalisableRange<double>& range);
// A vertical track: corner radius half its width.
juce::Path getTrackPath(const juce::Rectangle<float>& bounds);
// A horizontal tick: corner radius half its height.
juce::Path getMarkerPath(const juce::Rectangle<float>& bounds);

} // namespace tamberly
