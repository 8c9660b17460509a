/*
 * Turns timer ticks into eased phases from 0 to 1 and applies them to a component's colours,
 * opacity or position, singly or in chains and groups. An EasingTransition looks up its progress
 * on a sampled Bézier curve and passes the result to the Animation that owns it, which updates
 * itself, then calls its callback and its listeners. With a transition, a phase of 1 is what ends
 * the animation, whether time ran out or finish() was called. The component animations record
 * where they begin in aboutToStart(), so start() has to come before an update.
 */
#include "korvalund/widgets/Animation.h"

#include <algorithm>
#include <cmath>

namespace korvalund
{

juce::Point<double> cubicBezier(
    double t, juce::Point<double> p0, juce::Point<double> p1, juce::Point<double> p2, juce::Point<double> p3)
{
    const auto u = 1.0 - t;
    return p0 * (u * u * u) + p1 * (3.0 * u * u * t) + p2 * (3.0 * u * t * t) + p3 * (t * t * t);
}

std::vector<juce::Point<double>> createCurve(int numberOfPoints, juce::Point<double> p1, juce::Point<double> p2)
{
    std::vector<juce::Point<double>> points;
    if (numberOfPoints <= 0)
        return points;
    points.reserve(static_cast<std::size_t>(numberOfPoints));
    for (int i = 0; i < numberOfPoints; ++i)
    {
        // Dividing by the count leaves out t = 1: with 4 points the last sample is at t = 0.75.
        // EasingCurve::getValue() supplies the end point (1, 1) itself.
        const auto t = static_cast<double>(i) / numberOfPoints;
        points.push_back(cubicBezier(t, {}, p1, p2, { 1.0, 1.0 }));
    }
    return points;
}

EasingCurve::EasingCurve(EasingType type, int numberOfPoints)
{
    struct ControlPoints
    {
        juce::Point<double> p1, p2;
    };
    // The enumerator's value picks the row, so the order here must follow EasingType. The x values
    // stay within 0 to 1, which keeps the sampled x rising, as the binary search in getValue()
    // needs.
    static constexpr ControlPoints controlPoints[] = {
        { { 0.0, 0.0 }, { 1.0, 1.0 } },
        { { 0.25, 0.1 }, { 0.25, 1.0 } },
        { { 0.42, 0.0 }, { 1.0, 1.0 } },
        { { 0.0, 0.0 }, { 0.58, 1.0 } },
        { { 0.42, 0.0 }, { 0.58, 1.0 } },
    };
    const auto index = static_cast<int>(type);
    if (index >= 0 && index < static_cast<int>(std::size(controlPoints)))
        points = createCurve(numberOfPoints, controlPoints[index].p1, controlPoints[index].p2);
}

double EasingCurve::getValue(double x) const
{
    if (x >= 1.0)
        return 1.0;
    if (x <= 0.0)
        return 0.0;
    // Without sampled points there is no shape to follow.
    if (points.empty())
        return x;

    // Finds the first sample beyond x, so the one before it is at or below x and the divisor below
    // is above zero. Past the last sample the line runs to (1, 1): with samples (0, 0) and (0.5,
    // 0.5), x = 0.75 gives u = 0.5 and the value 0.75.
    const auto upper = std::upper_bound(
        points.begin(), points.end(), x, [](double value, const juce::Point<double>& p) { return value < p.x; });
    if (upper == points.begin())
        return x;
    const auto lower = *std::prev(upper);
    const auto next = upper == points.end() ? juce::Point<double>(1.0, 1.0) : *upper;
    const auto u = (x - lower.x) / (next.x - lower.x);
    return u * next.y + (1.0 - u) * lower.y;
}

void AnimationTimer::start()
{
    startTimerHz(juce::roundToInt(frequency));
}

void AnimationTimer::stop()
{
    stopTimer();
}

void AnimationTimer::setFrequency(double hertz)
{
    frequency = hertz;
    if (isTimerRunning())
        start();
}

void AnimationTimer::timerCallback()
{
    // The copy keeps the function alive while it runs, even if it replaces the callback.
    const auto copy = callback;
    if (copy)
        copy(now());
}

void Transition::finish()
{
    if (const auto copy = notifyPhaseFunction)
        copy(1.0);
}

EasingTransition::EasingTransition(const juce::RelativeTime& duration, EasingType type)
    : duration(duration)
    , easingType(type)
{
    timer.callback = [this](const juce::Time& now) { onTimerCallback(now); };
}

void EasingTransition::resetEasingCurve(const juce::RelativeTime& newDuration)
{
    // One sample for each expected tick: 0.25 s at 60 Hz gives 15. A changed timer frequency
    // therefore reaches the curve at the next start().
    const auto count = static_cast<int>(std::ceil(newDuration.inSeconds() * timer.getFrequency()));
    if (curve != nullptr && curve->getNumberOfPoints() == count)
        return;
    curve = std::make_unique<EasingCurve>(easingType, count);
}

void EasingTransition::start()
{
    // The curve must exist before the timer runs, since onTimerCallback() reads it unchecked.
    // Starting again during a run begins anew from phase 0.
    resetEasingCurve(duration);
    startTime = timer.now();
    endTime = startTime + duration;
    timer.start();
}

void EasingTransition::onTimerCallback(const juce::Time& now)
{
    if (now >= endTime)
    {
        finish();
        return;
    }
    const auto total = (endTime - startTime).inSeconds();
    // A tick stamped earlier than the start is held at 0.
    const auto progress = juce::jlimit(0.0, 1.0, total > 0.0 ? (now - startTime).inSeconds() / total : 1.0);
    const auto eased = progress >= 1.0 ? 1.0 : progress <= 0.0 ? 0.0 : curve->getValue(progress);
    notifyPhase(eased);
}

void EasingTransition::finish()
{
    startTime = juce::Time();
    endTime = juce::Time();
    // Stopped before the last phase goes out, so that a receiver which starts the transition again
    // does not have its new run stopped here.
    timer.stop();
    notifyPhase(1.0);
}

void EasingTransition::notifyPhase(double phase)
{
    if (const auto copy = notifyPhaseFunction)
        copy(phase);
}

Animation::Animation(std::unique_ptr<Transition> transitionToUse)
    : transition(std::move(transitionToUse))
{
    // The function holds this object's address, so the animation must stay where it was built for
    // as long as the transition can call it.
    if (transition != nullptr)
        transition->notifyPhaseFunction = [this](double phase) { handlePhase(phase); };
}

Animation::~Animation()
{
    // The transition's timer may hold a last tick: it must not reach a half-destroyed animation.
    if (transition != nullptr)
        transition->notifyPhaseFunction = nullptr;
}

juce::RelativeTime Animation::getDuration() const
{
    return transition != nullptr ? transition->getDuration() : juce::RelativeTime();
}

void Animation::start()
{
    // The starting state is recorded before onStart runs, so what that callback does to the
    // component does not alter it. Without a transition no phases follow, and the animation waits
    // for finish().
    aboutToStart();
    if (const auto copy = onStart)
        copy();
    if (transition != nullptr)
        transition->start();
    listeners.call([this](Listener& listener) { listener.animationStarted(*this); });
}

void Animation::finish()
{
    // The transition answers with phase 1, which comes back through handlePhase(): the final
    // update is made first, then the finishing steps.
    if (transition != nullptr)
        transition->finish();
    else
        finishWithoutTransition();
}

void Animation::handlePhase(double phase)
{
    update(phase);
    if (const auto copy = onUpdate)
        copy(phase);
    listeners.call([this](Listener& listener) { listener.animationUpdated(*this); });
    if (phase >= 1.0)
        finishWithoutTransition();
}

void Animation::finishWithoutTransition()
{
    aboutToFinish();
    if (const auto copy = onFinish)
        copy();
    listeners.call([this](Listener& listener) { listener.animationFinished(*this); });
}

AnimationChain::AnimationChain(std::unique_ptr<Transition> transition)
    : Animation(std::move(transition))
{
}

AnimationChain::~AnimationChain()
{
    for (auto& animation : animations)
        animation->removeListener(this);
}

void AnimationChain::addAnimation(std::unique_ptr<Animation> animation)
{
    // Being told when a child finishes is how the chain knows to start the next one. The child
    // must not be null.
    animation->addListener(this);
    animations.push_back(std::move(animation));
}

juce::RelativeTime AnimationChain::getDuration() const
{
    juce::RelativeTime total;
    for (const auto& animation : animations)
        total += animation->getDuration();
    return total;
}

void AnimationChain::aboutToStart()
{
    if (! animations.empty())
        animations.front()->start();
}

void AnimationChain::aboutToFinish()
{
    // Finishing one child starts the next through animationFinished(), and the loop then finishes
    // that one too. With children A, B and C, A's end starts B, B's end starts C, and C is
    // finished last.
    for (auto& animation : animations)
        animation->finish();
}

void AnimationChain::animationFinished(Animation& child)
{
    const auto found = std::find_if(
        animations.begin(), animations.end(), [&](const auto& animation) { return animation.get() == &child; });
    if (found != animations.end() && std::next(found) != animations.end())
        (*std::next(found))->start();
}

AnimationGroup::AnimationGroup(std::unique_ptr<Transition> transition)
    : Animation(std::move(transition))
{
}

void AnimationGroup::addAnimation(std::unique_ptr<Animation> animation)
{
    animations.push_back(std::move(animation));
}

juce::RelativeTime AnimationGroup::getDuration() const
{
    // The children run side by side, so 200 ms and 300 ms give 300 ms, where a chain gives 500 ms.
    const auto longest = findLongestAnimation(animations);
    return longest == animations.end() ? juce::RelativeTime() : (*longest)->getDuration();
}

void AnimationGroup::aboutToStart()
{
    for (auto& animation : animations)
        animation->start();
}

void AnimationGroup::aboutToFinish()
{
    for (auto& animation : animations)
        animation->finish();
}

std::vector<std::unique_ptr<Animation>>::const_iterator findLongestAnimation(
    const std::vector<std::unique_ptr<Animation>>& animations)
{
    auto longest = animations.end();
    // Only a strictly longer duration replaces the one found, so the first of equals wins: 200,
    // 300, 300 gives the second. An empty list gives end(), which the caller must check before
    // reading it.
    for (auto it = animations.begin(); it != animations.end(); ++it)
        if (longest == animations.end() || (*it)->getDuration() > (*longest)->getDuration())
            longest = it;
    return longest;
}

ComponentColourAnimation::ComponentColourAnimation(juce::Component& component, std::unique_ptr<Transition> transition)
    : Animation(std::move(transition))
    , component(component)
{
}

void ComponentColourAnimation::animateTo(const ColourState& colours)
{
    // Already showing these colours, or on the way to them: starting again would repaint the
    // component at every step of a transition that changes nothing. A peak indicator asked for
    // its colours at every new peak, and its repaints cost more than the meters' own.
    const auto isShown = [this](const ColourWithId& colour) { return component.findColour(colour.id, false) == colour.colour; };
    const auto isTarget = [this](const ColourWithId& colour)
    {
        return std::any_of(target.begin(), target.end(),
            [&colour](const ColourWithId& aimed) { return aimed.id == colour.id && aimed.colour == colour.colour; });
    };
    // During a run the component shows in-between colours, so the request is compared with the
    // target instead. The sizes must match too, or a request for only some of the target's colours
    // would pass as the same.
    const auto alreadyThere = running.empty() ? std::all_of(colours.begin(), colours.end(), isShown)
                                              : colours.size() == target.size() && std::all_of(colours.begin(), colours.end(), isTarget);
    if (alreadyThere)
        return;
    setTargetColourState(colours);
    start();
}

juce::Colour ComponentColourAnimation::animateColour(const ColourTransition& transition, double phase)
{
    return transition.from.interpolatedWith(transition.to, static_cast<float>(phase));
}

void ComponentColourAnimation::aboutToStart()
{
    // Drops ids left from an interrupted run. The colours read next may be in-between ones, so a
    // new run carries on from what is shown, without a jump.
    running.clear();
    for (const auto& [id, colour] : target)
        running[id] = { component.findColour(id, false), colour };
}

void ComponentColourAnimation::update(double phase)
{
    for (const auto& [id, transition] : running)
        component.setColour(id, animateColour(transition, phase));
    // An empty map means at rest, which animateTo() relies on. Cleared here, it also leaves
    // aboutToFinish() nothing to set again after a full run.
    if (phase >= 1.0)
        running.clear();
    component.repaint();
}

void ComponentColourAnimation::aboutToFinish()
{
    for (const auto& [id, transition] : running)
        component.setColour(id, transition.to);
    running.clear();
}

ComponentOpacityAnimation::ComponentOpacityAnimation(juce::Component& component, std::unique_ptr<Transition> transition)
    : Animation(std::move(transition))
    , component(component)
{
}

void ComponentOpacityAnimation::show()
{
    setTargetOpacity(1.0f);
    start();
}

void ComponentOpacityAnimation::hide()
{
    setTargetOpacity(0.0f);
    start();
}

void ComponentOpacityAnimation::aboutToStart()
{
    // Read from the component, not assumed: hide() called when show() has reached 0.6 fades from
    // 0.6, and is at 0.3 at phase 0.5.
    range.start = component.getAlpha();
    range.end = targetOpacity;
}

void ComponentOpacityAnimation::update(double phase)
{
    component.setAlpha(range.start + (range.end - range.start) * static_cast<float>(phase));
}

void ComponentOpacityAnimation::aboutToFinish()
{
    // Sets the target itself, so finish() arrives there even without a transition to send phase 1.
    component.setAlpha(targetOpacity);
}

ComponentPositionAnimation::ComponentPositionAnimation(
    juce::Component& component, std::unique_ptr<Transition> transition)
    : Animation(std::move(transition))
    , component(component)
{
}

void ComponentPositionAnimation::animateTo(juce::Point<int> position)
{
    setTargetTopLeftPosition(position);
    start();
}

juce::Point<int> ComponentPositionAnimation::animationPosition(PositionTransition transition, double phase)
{
    // The cast drops the fraction towards the start: from 10 to 15 at phase 0.5 gives 12, and from
    // 15 to 10 gives 13. Phase 1 lands exactly on the end.
    const auto along = [phase](int from, int to) { return from + static_cast<int>((to - from) * phase); };
    return { along(transition.start.x, transition.end.x), along(transition.start.y, transition.end.y) };
}

void ComponentPositionAnimation::aboutToStart()
{
    // Later steps are worked out from this point, not from the last position, so the dropped
    // fractions do not add up.
    startPosition = component.getPosition();
}

void ComponentPositionAnimation::update(double phase)
{
    component.setTopLeftPosition(animationPosition({ startPosition, targetPosition }, phase));
}

void ComponentPositionAnimation::aboutToFinish()
{
    component.setTopLeftPosition(targetPosition);
}

} // namespace korvalund
