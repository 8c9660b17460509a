/*
 * Checks easing curves, the transitions that sample them, and the animations, chains and groups
 * those transitions drive. Most animation tests take their transitions from makeTransition, which
 * ties them to a clock that moves only when the test advances it. After an advance the test either
 * runs the message loop until the expected effect shows or hands the time to the transition's
 * timer callback itself. Calling finish() needs neither, as it jumps to the end at once.
 */
#include "korvalund/widgets/Animation.h"
#include "testsupport/MessageLoop.h"

#include <gtest/gtest.h>

namespace animationTests
{

namespace
{

using korvalund::EasingType;

TEST(EasingCurve, FollowsTheCubicBezierOfEachEasing)
{
    // Values of the CSS curves at x, found by bisection on the Bezier's x(t) by a short script.
    struct Case
    {
        EasingType type;
        // One value for each entry of xs, in the same order.
        double values[5];
    };
    const double xs[] = { 0.1, 0.25, 0.5, 0.75, 0.9 };
    // easeOut mirrors easeIn, which helps when checking a changed number: easeIn gives 0.017027 at
    // 0.1, and easeOut gives 1 - 0.017027 = 0.982973 at 0.9.
    const Case cases[] = {
        { EasingType::linear, { 0.1, 0.25, 0.5, 0.75, 0.9 } },
        { EasingType::ease, { 0.094796, 0.408511, 0.802403, 0.960459, 0.994316 } },
        { EasingType::easeIn, { 0.017027, 0.093465, 0.315357, 0.621862, 0.839428 } },
        { EasingType::easeOut, { 0.160572, 0.378138, 0.684643, 0.906535, 0.982973 } },
        { EasingType::easeInOut, { 0.019722, 0.129162, 0.5, 0.870838, 0.980278 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.type));
        // The tolerance of 1e-3 below leaves room for a curve held as 30 points instead of being
        // solved exactly at each x.
        const korvalund::EasingCurve curve(c.type, 30);
        for (int i = 0; i < 5; ++i)
            EXPECT_NEAR(curve.getValue(xs[i]), c.values[i], 1e-3) << "x " << xs[i];
        // Input outside 0 to 1 is clamped, and both ends are compared exactly, so an animation can
        // rely on a last phase of precisely 1.
        EXPECT_EQ(curve.getValue(-0.5), 0.0);
        EXPECT_EQ(curve.getValue(0.0), 0.0);
        EXPECT_EQ(curve.getValue(1.0), 1.0);
        EXPECT_EQ(curve.getValue(7.0), 1.0);
    }

    // Points are spaced evenly in the Bezier's parameter t, not in x. With four points t is 0,
    // 0.25, 0.5 and 0.75, and 3t² - 2t³ gives 0.1875 - 0.03125 = 0.15625 for the second. The end
    // point (1, 1) is not among them.
    const korvalund::EasingCurve linear(EasingType::linear, 4);
    const std::vector<juce::Point<double>> expected { { 0, 0 }, { 0.15625, 0.15625 }, { 0.5, 0.5 },
        { 0.84375, 0.84375 } };
    EXPECT_EQ(linear.getPoints(), expected);
    // 0.9 lies beyond the last stored point, 0.84375, so this covers the stretch from there to the
    // end of the curve.
    EXPECT_DOUBLE_EQ(linear.getValue(0.9), 0.9);
}

TEST(EasingCurve, AnEmptyCurveIsLinear)
{
    // 9 matches none of the easings tested above; the curve then has no points and returns its
    // input.
    const korvalund::EasingCurve unknown(static_cast<EasingType>(9), 30);
    EXPECT_EQ(unknown.getNumberOfPoints(), 0);
    EXPECT_DOUBLE_EQ(unknown.getValue(0.3), 0.3);
    // The fallback is told apart from the real curve here: ease already reaches 0.802403 at 0.5,
    // so it could not give 0.7 at 0.7.
    const korvalund::EasingCurve none(EasingType::ease, 0);
    EXPECT_DOUBLE_EQ(none.getValue(0.7), 0.7);
}

TEST(EasingTransition, SamplesOnePointPerTimerPeriod)
{
    struct Case
    {
        int milliseconds;
        int points;
    };
    // The counts follow 60 points per second: 500 ms gives 30 and 200 ms gives 12. One millisecond
    // comes to 0.06 of a point and still gets one, while a zero duration gets none.
    for (const auto c : { Case { 500, 30 }, Case { 200, 12 }, Case { 0, 0 }, Case { 1, 1 } })
    {
        SCOPED_TRACE(c.milliseconds);
        korvalund::EasingTransition transition(juce::RelativeTime::milliseconds(c.milliseconds), EasingType::easeOut);
        transition.resetEasingCurve(transition.getDuration());
        // Asserted rather than expected, because the next line dereferences the curve.
        ASSERT_NE(transition.getCurve(), nullptr);
        EXPECT_EQ(transition.getCurve()->getNumberOfPoints(), c.points);
    }
}

// A clock the test moves by hand.
struct ManualClock
{
    juce::Time now { juce::Time(1'000'000) };
    // The returned function holds a pointer to this object, so the ManualClock must stay where it
    // is and outlive every transition using it. The tests declare it before their animations for
    // that reason.
    korvalund::Clock clock() const
    {
        return [this] { return now; };
    }
    void advance(int milliseconds) { now += juce::RelativeTime::milliseconds(milliseconds); }
};

// Linear easing makes the phase equal to the elapsed share of the duration, so 50 of 100 ms is
// phase 0.5 and expected values can be worked out by hand.
std::unique_ptr<korvalund::EasingTransition> makeTransition(const ManualClock& clock, int milliseconds)
{
    auto transition = std::make_unique<korvalund::EasingTransition>(
        juce::RelativeTime::milliseconds(milliseconds), EasingType::linear);
    transition->setClock(clock.clock());
    return transition;
}

// Records its hooks, callbacks and listener calls in order.
struct RecordingAnimation : korvalund::Animation, korvalund::Animation::Listener
{
    // Owned by the test and shared by reference, so it has to outlive the animation.
    std::vector<juce::String>& events;
    juce::String name;

    RecordingAnimation(
        std::vector<juce::String>& events, juce::String name, std::unique_ptr<korvalund::Transition> transition)
        : Animation(std::move(transition))
        , events(events)
        , name(std::move(name))
    {
        onStart = [this] { record("onStart"); };
        onFinish = [this] { record("onFinish"); };
        addListener(this);
    }
    // The Listener base is destroyed before the Animation base, so without this the animation
    // would still hold a pointer to a dead listener during its own destruction.
    ~RecordingAnimation() override { removeListener(this); }

    void record(const char* what) { events.push_back(name + " " + what); }
    void aboutToStart() override { record("aboutToStart"); }
    void aboutToFinish() override { record("aboutToFinish"); }
    void update(double phase) override
    {
        // Earlier phases are left out, since how many arrive depends on timing and the log is
        // compared as a whole.
        if (phase >= 1.0)
            record("update 1");
    }
    void animationFinished(Animation&) override { record("finished"); }
};

TEST(Animation, FinishDeliversTheLastPhaseThenFinishesOnce)
{
    ManualClock clock;
    std::vector<juce::String> events;
    RecordingAnimation animation(events, "a", makeTransition(clock, 500));
    animation.start();
    // Drops what start() recorded, leaving only the finishing sequence to compare.
    events.clear();
    animation.finish();
    const std::vector<juce::String> expected { "a update 1", "a aboutToFinish", "a onFinish", "a finished" };
    EXPECT_EQ(events, expected);
    EXPECT_FALSE(dynamic_cast<korvalund::EasingTransition*>(animation.getTransition())->isRunning());
}

TEST(Animation, AZeroLengthTransitionDeliversOnlyTheLastPhase)
{
    ManualClock clock;
    korvalund::Animation animation(makeTransition(clock, 0));
    std::vector<double> phases;
    animation.onUpdate = [&](double phase) { phases.push_back(phase); };
    animation.start();
    // The clock is never advanced: a zero duration is over as soon as it starts, and no phase 0
    // comes before the 1.
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return ! phases.empty(); }));
    EXPECT_EQ(phases, std::vector<double> { 1.0 });
}

TEST(AnimationChain, RunsItsChildrenOneAfterAnother)
{
    ManualClock clock;
    std::vector<juce::String> events;
    // The chain is given no transition of its own; its duration is the sum of its children's, 3 *
    // 100 = 300 ms.
    korvalund::AnimationChain chain(nullptr);
    for (const auto* name : { "a", "b", "c" })
    {
        auto child = std::make_unique<korvalund::Animation>(makeTransition(clock, 100));
        child->onStart = [&events, name] { events.push_back(juce::String(name) + " start"); };
        child->onFinish = [&events, name] { events.push_back(juce::String(name) + " finish"); };
        chain.addAnimation(std::move(child));
    }
    EXPECT_EQ(chain.getDuration().inMilliseconds(), 300);

    chain.start();
    for (int step = 1; step <= 3; ++step)
    {
        clock.advance(100);
        // Each step completes one child, so after step 2 there are four events. The test is for at
        // least that many because the next child may already have started.
        ASSERT_TRUE(
            testsupport::runMessageLoopUntil([&] { return events.size() >= static_cast<std::size_t>(2 * step); }));
    }
    const std::vector<juce::String> expected { "a start", "a finish", "b start", "b finish", "c start", "c finish" };
    EXPECT_EQ(events, expected);

    korvalund::AnimationChain empty(nullptr);
    empty.start();
    EXPECT_EQ(empty.getDuration().inMilliseconds(), 0);
}

TEST(AnimationGroup, RunsItsChildrenTogetherAndLastsAsLongAsTheLongest)
{
    ManualClock clock;
    std::vector<juce::String> events;
    korvalund::AnimationGroup group(nullptr);
    for (const auto& [name, length] : { std::pair { "short", 100 }, std::pair { "long", 300 } })
    {
        auto child = std::make_unique<korvalund::Animation>(makeTransition(clock, length));
        // The init-capture copies the name, as a structured binding cannot be captured directly in
        // C++17.
        child->onStart = [&events, name = name] { events.push_back(juce::String(name) + " start"); };
        child->onFinish = [&events, name = name] { events.push_back(juce::String(name) + " finish"); };
        group.addAnimation(std::move(child));
    }
    EXPECT_EQ(group.getDuration().inMilliseconds(), 300);

    group.start();
    // Both children start inside start() itself, in the order they were added, before the message
    // loop has run.
    EXPECT_EQ(events, (std::vector<juce::String> { "short start", "long start" }));
    clock.advance(150);
    // At 150 ms the 100 ms child is over and the 300 ms one is halfway, so exactly three events
    // are due.
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return events.size() == 3; }));
    EXPECT_EQ(events.back(), juce::String("short finish"));
    clock.advance(150);
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return events.size() == 4; }));
    EXPECT_EQ(events.back(), juce::String("long finish"));
}

TEST(ComponentAnimations, ColourOpacityAndPositionReachTheirTargets)
{
    ManualClock clock;
    juce::Component component;

    korvalund::ComponentColourAnimation colours(component, makeTransition(clock, 100));
    component.setColour(1, juce::Colours::black);
    korvalund::ColourState target;
    // The same colour id is added twice, and the later entry, blue, is the one that counts.
    target.add(korvalund::ColourWithId { 1, juce::Colours::red }, korvalund::ColourWithId { 1, juce::Colours::blue });
    colours.animateTo(target);
    colours.finish();
    EXPECT_EQ(component.findColour(1), juce::Colours::blue);

    korvalund::ComponentOpacityAnimation opacity(component, makeTransition(clock, 100));
    auto& fade = dynamic_cast<korvalund::EasingTransition&>(*opacity.getTransition());
    opacity.hide();
    clock.advance(50);
    // Drives the timer step by hand, so no message loop is needed. The tolerance is one step of
    // the 8 bits in which a juce::Component keeps its alpha.
    fade.onTimerCallback(clock.now);
    EXPECT_NEAR(component.getAlpha(), 0.5f, 1.0f / 255);
    // Shown again midway, the fade continues from where it is.
    opacity.show();
    EXPECT_NEAR(component.getAlpha(), 0.5f, 1.0f / 255);
    // Showing again takes a full 100 ms from the current alpha, so 50 ms covers half of what
    // remains: 0.5 + 0.5 * 0.5 = 0.75.
    clock.advance(50);
    fade.onTimerCallback(clock.now);
    EXPECT_NEAR(component.getAlpha(), 0.75f, 1.0f / 255);
    opacity.finish();
    EXPECT_NEAR(component.getAlpha(), 1.0f, 1.0f / 255);

    // Positions are cut towards zero, not rounded: 5.5 becomes 5 and -5.5 becomes -5.
    EXPECT_EQ(korvalund::ComponentPositionAnimation::animationPosition({ { 0, 0 }, { 10, -10 } }, 0.55),
        juce::Point<int>(5, -5));
    korvalund::ComponentPositionAnimation position(component, makeTransition(clock, 100));
    position.animateTo({ 40, 20 });
    clock.advance(100);
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return component.getPosition() == juce::Point<int>(40, 20); }));
}

// A colour animation asked for the colours the component shows, or for those it is already on
// its way to, does not start again: each start repaints the component at every step.
TEST(ComponentAnimations, AColourAnimationStartsOnlyForAChange)
{
    ManualClock clock;
    juce::Component component;
    korvalund::ComponentColourAnimation colours(component, makeTransition(clock, 100));
    auto starts = 0;
    colours.onStart = [&starts] { ++starts; };
    component.setColour(1, juce::Colours::black);
    korvalund::ColourState black;
    black.add(korvalund::ColourWithId { 1, juce::Colours::black });
    korvalund::ColourState red;
    red.add(korvalund::ColourWithId { 1, juce::Colours::red });

    struct Step
    {
        const char* name;
        const korvalund::ColourState& target;
        int expectedStarts;
    };
    // The steps build on one another and the counts are cumulative, so their order matters. The
    // clock stands still throughout; in the last step black counts as a change because the
    // animation is heading for red.
    const Step steps[] = {
        { "the colours shown", black, 0 },
        { "a new colour", red, 1 },
        { "the colour it is on its way to", red, 1 },
        { "back midway", black, 2 },
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.name);
        colours.animateTo(step.target);
        EXPECT_EQ(starts, step.expectedStarts);
    }
    colours.finish();
    EXPECT_EQ(component.findColour(1), juce::Colours::black);
    // With nothing under way any more, the request is judged by the colours the component shows.
    colours.animateTo(black);
    EXPECT_EQ(starts, 2) << "finished, it shows its target";
    colours.animateTo(red);
    EXPECT_EQ(starts, 3);
}

} // namespace

} // namespace animationTests
