#include "ui/sliders/Slider.h"

#include "utils/FloatComparison.h"
#include "utils/Haptics.h"

#include <cmath>
#include <cstdio>
#include <utility>

namespace tamberly
{

namespace
{

constexpr std::chrono::milliseconds reportInterval { 100 };

} // namespace

Slider::Slider(const juce::NormalisableRange<double>& range)
    : clock(korvalund::analytics::Clock::system())
{
    innerSlider.onValueChange = [this] { handleUserValueChange(); };
    setUpSlider(innerSlider, range);
    addAndMakeVisible(innerSlider);
}

Slider::~Slider()
{
    reportTask.reset();
    reportTimer.reset();
}

double Slider::getValue() const
{
    return innerSlider.getValue();
}

void Slider::setValue(double value, CalloutBehaviour behaviour)
{
    // An echo of an older value must not pull the control away from under the pointer; what the
    // owner says last shows once the move settles.
    if (isUserMovingIt())
    {
        valueWaitingForTheUser = WaitingValue { value, behaviour };
        return;
    }
    valueWaitingForTheUser.reset();
    const auto oldValue = innerSlider.getValue();
    innerSlider.setValue(value, juce::dontSendNotification);
    const auto newValue = innerSlider.getValue();
    // What the control shows now came from the owner: a later move of the user's back to the value
    // reported before is a change the owner has not heard of, and must reach it.
    lastNotifiedValue = newValue;
    if (utils::approximatelyEqual(oldValue, newValue))
        return;
    if (auto* handler = innerSlider.getAccessibilityHandler())
        handler->notifyAccessibilityEvent(juce::AccessibilityEvent::valueChanged);
    valueChanged(behaviour);
}

void Slider::pointAtAnotherTarget(double value, CalloutBehaviour behaviour)
{
    if (endMoveForItsTarget())
        setValue(value, behaviour);
}

bool Slider::endMoveForItsTarget()
{
    // Only a move under way owes its target anything: a value the range clamped was never the
    // user's.
    if (! isUserMovingIt())
        return true;
    reportTask.reset();
    reportTimer.reset();
    pressLeftItsTarget = pressLeftItsTarget || pressedByUser;
    pressedByUser = false;
    valueWaitingForTheUser.reset();
    const juce::Component::SafePointer<Slider> alive(this);
    notifyIfChanged();
    return alive != nullptr;
}

double Slider::getStep() const
{
    // The framework slider's own step for its arrow keys: a continuous control has no interval to
    // add, and its wheel would then never move it.
    const auto interval = innerSlider.getInterval();
    return interval > 0.0 ? interval : (innerSlider.getMaximum() - innerSlider.getMinimum()) * 0.01;
}

void Slider::increment()
{
    innerSlider.setValue(innerSlider.getValue() + getStep(), juce::sendNotificationAsync);
}

void Slider::decrement()
{
    innerSlider.setValue(innerSlider.getValue() - getStep(), juce::sendNotificationAsync);
}

void Slider::mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    if (! isEnabled())
        return;
    const auto along = std::abs(wheel.deltaX) > std::abs(wheel.deltaY) ? -wheel.deltaX : wheel.deltaY;
    const auto delta = wheel.isReversed ? -along : along;
    if (delta > 0.0f)
        increment();
    else if (delta < 0.0f)
        decrement();
}

void Slider::resetValue()
{
    // Only a default the control states: the framework's unset one is 0, the top of a level's range.
    if (innerSlider.isDoubleClickReturnEnabled())
        innerSlider.setValue(innerSlider.getDoubleClickReturnValue(), juce::sendNotificationAsync);
}

juce::NormalisableRange<double> Slider::getNormalisableRange() const
{
    juce::NormalisableRange<double> range { innerSlider.getMinimum(), innerSlider.getMaximum(),
        innerSlider.getInterval() };
    range.skew = innerSlider.getSkewFactor();
    return range;
}

void Slider::setNormalisableRange(const juce::NormalisableRange<double>& range)
{
    const auto oldValue = innerSlider.getValue();
    innerSlider.setNormalisableRange(range);
    if (const auto callback = onNormalisableRangeChange)
        callback();
    if (innerSlider.getValue() != oldValue)
        valueChanged(CalloutBehaviour::showCallout);
}

double Slider::getProportion(double value) const
{
    return getProportionOfRange(getNormalisableRange(), value);
}

void Slider::setSliderTitle(const juce::String& title)
{
    innerSlider.setTitle(title);
}

void Slider::setSliderNumberOfDecimalPlaces(int places)
{
    innerSlider.setNumDecimalPlacesToDisplay(places);
}

void Slider::setFocusOutlineBehaviour(korvalund::FocusOutline::Target::FocusOutlineBehaviour behaviour)
{
    innerSlider.focusOutlineBehaviour = behaviour;
    if (innerSlider.updateFocusOutline)
        innerSlider.updateFocusOutline();
}

void Slider::setFocusOutlineArea(juce::Rectangle<int> area)
{
    if (area == innerSlider.focusOutlineArea)
        return;
    innerSlider.focusOutlineArea = area;
    if (innerSlider.updateFocusOutline)
        innerSlider.updateFocusOutline();
}

Slider::OverlayVisibility Slider::determineCurrentOverlayVisibility() const
{
    if (! isEnabled())
        return OverlayVisibility::none;
    if (pressedByUser)
        return OverlayVisibility::pressed;
    if (isMouseOver(true))
        return OverlayVisibility::hover;
    return OverlayVisibility::none;
}

bool Slider::shouldTriggerHapticFeedback() const
{
    // The press is tracked here rather than read from the desktop's mouse: a button held on
    // another component, or a key press while the mouse merely hovers, must never tick.
    if (! pressedByUser)
        return false;
    const auto value = getValue();
    return utils::approximatelyEqual(value, innerSlider.getMinimum())
        || utils::approximatelyEqual(value, innerSlider.getMaximum())
        || (innerSlider.isDoubleClickReturnEnabled()
            && utils::approximatelyEqual(value, innerSlider.getDoubleClickReturnValue()));
}

void Slider::setClock(std::shared_ptr<korvalund::analytics::Clock> newClock)
{
    reportTask.reset();
    reportTimer.reset();
    clock = std::move(newClock);
}

void Slider::timerCallback()
{
    notifyIfChanged();
}

void Slider::resized()
{
    innerSlider.setBounds(getLocalBounds());
}

void Slider::mouseMove(const juce::MouseEvent& e)
{
    innerSlider.mouseMove(e.getEventRelativeTo(&innerSlider));
}

void Slider::mouseEnter(const juce::MouseEvent& e)
{
    innerSlider.mouseEnter(e.getEventRelativeTo(&innerSlider));
}

void Slider::mouseExit(const juce::MouseEvent& e)
{
    innerSlider.mouseExit(e.getEventRelativeTo(&innerSlider));
}

void Slider::mouseDown(const juce::MouseEvent& e)
{
    pressLeftItsTarget = false;
    pressedByUser = isEnabled();
    innerSlider.mouseDown(e.getEventRelativeTo(&innerSlider));
}

void Slider::mouseDrag(const juce::MouseEvent& e)
{
    if (pressLeftItsTarget)
        return;
    innerSlider.mouseDrag(e.getEventRelativeTo(&innerSlider));
}

void Slider::mouseUp(const juce::MouseEvent& e)
{
    // Forwarded even for a press that left its target: it ends the framework slider's drag.
    innerSlider.mouseUp(e.getEventRelativeTo(&innerSlider));
    pressLeftItsTarget = false;
    pressedByUser = false;
    showValueWaitingForTheUser();
}

void Slider::mouseDoubleClick(const juce::MouseEvent& e)
{
    innerSlider.mouseDoubleClick(e.getEventRelativeTo(&innerSlider));
}

void Slider::handleUserValueChange()
{
    if (! isReportTimerRunning())
    {
        // The owner may delete the slider from inside its value callback (a mixer strip rebuilt by
        // what the callback did): nothing of it may be touched after that.
        const juce::Component::SafePointer<Slider> alive(this);
        notifyIfChanged();
        if (alive == nullptr)
            return;
        reportTimer = clock->callEvery(reportInterval, [this] { timerCallback(); });
    }
    reportTask = clock->callAfter(reportInterval, [this] { finishReportBurst(); });
    valueChanged(CalloutBehaviour::showCallout);
    if (shouldTriggerHapticFeedback())
        utils::Haptics::triggerAlignmentFeedback();
}

void Slider::finishReportBurst()
{
    reportTimer.reset();
    const juce::Component::SafePointer<Slider> alive(this);
    notifyIfChanged();
    if (alive != nullptr)
        showValueWaitingForTheUser();
}

void Slider::showValueWaitingForTheUser()
{
    if (isUserMovingIt())
        return;
    if (const auto waiting = std::exchange(valueWaitingForTheUser, std::nullopt))
        setValue(waiting->value, waiting->behaviour);
}

void Slider::notifyIfChanged()
{
    const auto value = getValue();
    if (lastNotifiedValue.has_value() && *lastNotifiedValue == value)
        return;
    lastNotifiedValue = value;
    // What the owner said before it hears this value is older than the user's move, which the
    // device takes after it: only what the owner says from now on may replace the user's value.
    valueWaitingForTheUser.reset();
    // A copy: the callback may replace or clear itself.
    if (const auto callback = onValueChange)
        callback(value);
}

void increment(Slider& slider)
{
    slider.increment();
}

void decrement(Slider& slider)
{
    slider.decrement();
}

void reset(Slider& slider)
{
    slider.resetValue();
}

void setUpSlider(juce::Slider& slider, const juce::NormalisableRange<double>& range)
{
    slider.setTextBoxStyle(juce::Slider::NoTextBox, true, 0, 0);
    slider.setNormalisableRange(range);
    slider.setInterceptsMouseClicks(false, false);
    slider.setScrollWheelEnabled(false);
    slider.setWantsKeyboardFocus(true);
    slider.setAlpha(0.0f);
    slider.setComponentID("juceSlider");
}

double getProportionOfRange(const juce::NormalisableRange<double>& range, double value)
{
    if (! (range.end > range.start) || ! std::isfinite(value))
        return 0.0;
    const auto proportion = range.convertTo0to1(juce::jlimit(range.start, range.end, value));
    return std::isfinite(proportion) ? juce::jlimit(0.0, 1.0, proportion) : 0.0;
}

juce::String toDefaultDecimalText(double value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%g", value);
    return juce::String(text);
}

SliderValueAnimation::SliderValueAnimation(Slider& slider, std::unique_ptr<korvalund::Transition> transition)
    : korvalund::Animation(std::move(transition))
    , slider(slider)
{
}

void SliderValueAnimation::aboutToStart()
{
    range.start = slider.getValue();
    range.end = targetValue;
}

void SliderValueAnimation::update(double progress)
{
    // NormalisableRange cannot map onto a falling range, so the linear step is spelled out.
    slider.setValue(range.start + (range.end - range.start) * progress, Slider::CalloutBehaviour::showCallout);
}

void SliderValueAnimation::aboutToFinish()
{
    slider.setValue(targetValue, Slider::CalloutBehaviour::showCallout);
}

int getHeightOnTrackForValue(
    double value, const juce::Rectangle<int>& track, const juce::NormalisableRange<double>& range)
{
    return track.getBottom() - static_cast<int>(track.getHeight() * getProportionOfRange(range, value));
}

juce::Path getTrackPath(const juce::Rectangle<float>& bounds)
{
    juce::Path path;
    path.addRoundedRectangle(bounds, bounds.getWidth() / 2.0f);
    return path;
}

juce::Path getMarkerPath(const juce::Rectangle<float>& bounds)
{
    juce::Path path;
    path.addRoundedRectangle(bounds, bounds.getHeight() / 2.0f);
    return path;
}

} // namespace tamberly
