/*
 * Progress flows from a timer through a Transition's notifyPhaseFunction into an Animation, which
 * offers it to subclasses through virtual hooks, to its holder through std::function members and
 * to listeners. An Animation owns its Transition. AnimationChain and AnimationGroup own further
 * animations and are animations themselves, so they can be nested. The component animations keep
 * only a reference, so their component must outlive them, and their targets are set before the run
 * that should use them.
 */
#pragma once

// The kit's animations: an Animation says what changes, a Transition supplies the progress (the
// phase, 0 to 1) over time. EasingTransition drives the phase from a clock with a 60 Hz timer and
// shapes it with a sampled cubic Bezier curve. Message thread only: every hook, callback and
// listener call happens in the timer's callback or in the caller of start and finish.

#include "utils/ListenerList.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

namespace korvalund
{

enum class EasingType
{
    linear = 0,
    ease = 1,
    easeIn = 2,
    easeOut = 3,
    easeInOut = 4,
};

// t is the curve's parameter, not its x. From (0, 0) through (0.42, 0) and (1, 1) to (1, 1), t =
// 0.5 gives x = (1.26 + 3 + 1) / 8 = 0.6575 and y = (0 + 3 + 1) / 8 = 0.5.
juce::Point<double> cubicBezier(
    double t, juce::Point<double> p0, juce::Point<double> p1, juce::Point<double> p2, juce::Point<double> p3);

// The curve from (0, 0) through p1, p2 to (1, 1) sampled at t = i / n for i < n.
std::vector<juce::Point<double>> createCurve(int numberOfPoints, juce::Point<double> p1, juce::Point<double> p2);

class EasingCurve
{
public:
    // An easing type outside the enumeration gives an empty curve, which reads as linear.
    EasingCurve(EasingType type, int numberOfPoints);

    // Samples evenly spaced in t are not evenly spaced in x, so x cannot simply be scaled to an
    // index. Sampling at i / n also stops short of the end: with four points the last t is 0.75,
    // and an x near 1 lies past the last sample.
    double getValue(double x) const;
    int getNumberOfPoints() const noexcept { return static_cast<int>(points.size()); }
    const std::vector<juce::Point<double>>& getPoints() const noexcept { return points; }

private:
    std::vector<juce::Point<double>> points;
};

// Where the transitions read the time; tests replace it.
using Clock = std::function<juce::Time()>;

class AnimationTimer : private juce::Timer
{
public:
    static constexpr double defaultFrequency = 60.0;

    std::function<void(const juce::Time&)> callback;

    // Stopped here, while callback and clock still exist; the base class's destructor runs only
    // after they are gone.
    ~AnimationTimer() override { stopTimer(); }

    void start();
    void stop();
    bool isRunning() const noexcept { return isTimerRunning(); }
    void setFrequency(double hertz);
    double getFrequency() const noexcept { return frequency; }
    // An empty Clock brings back the system time, since now() tests the function before calling
    // it.
    void setClock(Clock newClock) { clock = std::move(newClock); }
    juce::Time now() const { return clock ? clock() : juce::Time::getCurrentTime(); }

private:
    void timerCallback() override;

    double frequency = defaultFrequency;
    Clock clock;
};

class Transition
{
public:
    // Holds a single receiver: assigning another replaces the one before.
    std::function<void(double)> notifyPhaseFunction;

    virtual ~Transition() = default;
    virtual void start() = 0;
    // Reports phase 1.0 once, when a notification is installed.
    virtual void finish();
    virtual juce::RelativeTime getDuration() const = 0;
};

class EasingTransition : public Transition
{
public:
    EasingTransition(const juce::RelativeTime& duration, EasingType type);

    void start() override;
    void finish() override;
    juce::RelativeTime getDuration() const override { return duration; }

    // The member duration is const, so getDuration() goes on returning the constructor's value
    // whatever is passed here.
    void resetEasingCurve(const juce::RelativeTime& newDuration);
    // Public and handed the time, so a step can be driven without waiting for the timer.
    void onTimerCallback(const juce::Time& now);
    void notifyPhase(double phase);

    void setClock(Clock clock) { timer.setClock(std::move(clock)); }
    bool isRunning() const noexcept { return timer.isRunning(); }
    // Borrowed from the transition: the pointer is dead once the curve is replaced or the
    // transition destroyed.
    const EasingCurve* getCurve() const noexcept { return curve.get(); }

private:
    juce::Time startTime;
    juce::Time endTime;
    const juce::RelativeTime duration;
    const EasingType easingType;
    std::unique_ptr<EasingCurve> curve;
    // Declared last and so destroyed first: the timer has stopped before the curve and the times
    // go.
    AnimationTimer timer;
};

class Animation
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void animationStarted(Animation&) { }
        // The one call a listener has to implement; the start and the updates are optional.
        virtual void animationFinished(Animation&) = 0;
        virtual void animationUpdated(Animation&) { }
    };

    std::function<void()> onStart;
    std::function<void(double)> onUpdate;
    std::function<void()> onFinish;

    explicit Animation(std::unique_ptr<Transition> transition);
    virtual ~Animation();
    Animation(const Animation&) = delete;
    Animation& operator=(const Animation&) = delete;

    void start();
    void finish();
    virtual juce::RelativeTime getDuration() const;

    // Takes a plain pointer, so the listener stays the caller's and should be removed before it is
    // destroyed.
    void addListener(Listener* listener) { listeners.add(listener); }
    void removeListener(Listener* listener) { listeners.remove(listener); }

    Transition* getTransition() const noexcept { return transition.get(); }

protected:
    // These three hooks do nothing here, so a subclass overrides only those it needs.
    virtual void aboutToStart() { }
    virtual void aboutToFinish() { }
    virtual void update(double /*phase*/) { }

private:
    void handlePhase(double phase);
    void finishWithoutTransition();

    std::unique_ptr<Transition> transition;
    utils::ListenerList<Listener> listeners;
};

// Listens to its children, privately, so that the end of one reaches the chain; AnimationGroup has
// no such link.
class AnimationChain : public Animation, private Animation::Listener
{
public:
    explicit AnimationChain(std::unique_ptr<Transition> transition);
    ~AnimationChain() override;

    void addAnimation(std::unique_ptr<Animation> animation);
    juce::RelativeTime getDuration() const override;

protected:
    void aboutToStart() override;
    void aboutToFinish() override;

private:
    void animationFinished(Animation& child) override;

    // Members go before base classes, so the chain's Listener part still exists while its children
    // are destroyed.
    std::vector<std::unique_ptr<Animation>> animations;
};

class AnimationGroup : public Animation
{
public:
    explicit AnimationGroup(std::unique_ptr<Transition> transition);

    void addAnimation(std::unique_ptr<Animation> animation);
    juce::RelativeTime getDuration() const override;

protected:
    void aboutToStart() override;
    void aboutToFinish() override;

private:
    std::vector<std::unique_ptr<Animation>> animations;
};

// The child with the longest duration (the first of equals), or end() when there is none.
std::vector<std::unique_ptr<Animation>>::const_iterator findLongestAnimation(
    const std::vector<std::unique_ptr<Animation>>& animations);

struct ColourWithId
{
    int id;
    juce::Colour colour;
};

using ColourState = juce::Array<ColourWithId>;

struct ColourTransition
{
    juce::Colour from;
    juce::Colour to;
};

class ComponentColourAnimation : public Animation
{
public:
    ComponentColourAnimation(juce::Component& component, std::unique_ptr<Transition> transition);

    // Only stores the target; the component's colours are not touched by this call.
    void setTargetColourState(const ColourState& colours) { target = colours; }
    void animateTo(const ColourState& colours);
    static juce::Colour animateColour(const ColourTransition& transition, double phase);

protected:
    void aboutToStart() override;
    void update(double phase) override;
    void aboutToFinish() override;

private:
    ColourState target;
    juce::Component& component;
    // Keyed by colour id, so an id has one transition at a time, even when the target lists it
    // twice.
    std::unordered_map<int, ColourTransition> running;
};

class ComponentOpacityAnimation : public Animation
{
public:
    ComponentOpacityAnimation(juce::Component& component, std::unique_ptr<Transition> transition);

    void setTargetOpacity(float opacity) { targetOpacity = opacity; }
    void show();
    void hide();

protected:
    void aboutToStart() override;
    void update(double phase) override;
    void aboutToFinish() override;

private:
    juce::Component& component;
    // Turns a proportion into an opacity: a range of 0.2 to 1.0 gives 0.6 at 0.5. The framework
    // expects a range's start to lie below its end, so a fade-out cannot be written as a range
    // from 1 to 0.
    juce::NormalisableRange<float> range { 0.0f, 1.0f };
    float targetOpacity = 1.0f;
};

struct PositionTransition
{
    juce::Point<int> start;
    juce::Point<int> end;
};

class ComponentPositionAnimation : public Animation
{
public:
    ComponentPositionAnimation(juce::Component& component, std::unique_ptr<Transition> transition);

    void setTargetTopLeftPosition(juce::Point<int> position) { targetPosition = position; }
    void animateTo(juce::Point<int> position);
    // The result is in whole units: halfway from 0 to 3 is 1.5, which a Point<int> cannot hold, so
    // short slow moves advance in visible steps.
    static juce::Point<int> animationPosition(PositionTransition transition, double phase);

protected:
    void aboutToStart() override;
    void update(double phase) override;
    void aboutToFinish() override;

private:
    juce::Component& component;
    juce::Point<int> startPosition;
    // Starts as (0, 0), the parent's top left, until a target is given.
    juce::Point<int> targetPosition;
};

} // namespace korvalund
