/*
 * Tests the sliders, knob and numeric field for what they report to their owner, what they show,
 * and how keys, wheel and mouse move them. The central rule is the throttled report: a user's
 * change goes out at once, later ones wait for a timer, and a value set from outside meanwhile
 * must not disturb the user's move. Tests that need exact times install a manual clock and advance
 * it; the others run the message loop until the report timer has stopped. Mouse input is either
 * handed straight to a control's handlers or sent through an on-screen window, where focus and hit
 * testing take part.
 */
#include "ThemedWindow.h"
#include "testsupport/MessageLoop.h"
#include "ui/look/FocusOutline.h"
#include "ui/look/LookAndFeel.h"
#include "ui/sliders/HorizontalSlider.h"
#include "ui/sliders/Knob.h"
#include "ui/sliders/LevelSlider.h"
#include "ui/sliders/PanSlider.h"
#include "ui/text/NumericTextField.h"
#include "utils/Haptics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

namespace sliderTests
{

namespace
{

using namespace tamberly;
using korvalund::analytics::ManualClock;

using Themed = test::ThemedWindow;

// Builds a left-button event in the component's own coordinates. It counts as dragged as soon as
// the position differs from where the button went down, and it has a click count of one, so no
// sequence of these makes a double-click.
juce::MouseEvent mouseEvent(juce::Component& component, juce::Point<float> position, juce::Point<float> downPosition)
{
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), position,
        juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier), 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &component,
        &component, juce::Time::getCurrentTime(), downPosition, juce::Time::getCurrentTime(), 1,
        position != downPosition);
}

// Presses, drags and releases through the component's own mouse handlers.
struct Pointer
{
    // The component is held by reference and must outlive the pointer. A drag or release is built
    // from the position of the last press, so press has to come first.
    juce::Component& component;
    juce::Point<float> downAt;

    void press(juce::Point<float> at)
    {
        downAt = at;
        component.mouseDown(mouseEvent(component, at, at));
    }
    void dragTo(juce::Point<float> at) { component.mouseDrag(mouseEvent(component, at, downAt)); }
    void release(juce::Point<float> at) { component.mouseUp(mouseEvent(component, at, downAt)); }
};

struct Report
{
    // Time on the test's clock at which the owner was told. The defaulted equality lets whole
    // report lists be compared at once.
    juce::int64 ms;
    double value;
    friend bool operator==(const Report&, const Report&) = default;
};

// GoogleTest finds this by argument-dependent lookup and uses it in failure messages instead of
// printing raw bytes.
void PrintTo(const Report& report, std::ostream* out)
{
    *out << report.value << " at " << report.ms << " ms";
}

// One scripted input at an absolute time. The key is read for key events and the value for the
// other two kinds. Times in a list must not go backwards, since the clock is advanced by the
// difference.
struct Event
{
    enum class Kind
    {
        user,
        key,
        setValue,
    };
    juce::int64 ms;
    Kind kind;
    double value = 0.0;
    int key = 0;
};

Event user(juce::int64 ms, double value)
{
    return { ms, Event::Kind::user, value };
}

Event key(juce::int64 ms, int code)
{
    return { ms, Event::Kind::key, 0.0, code };
}

Event setValue(juce::int64 ms, double value)
{
    return { ms, Event::Kind::setValue, value };
}

// The final value is kept apart from the reports because an outside value can be the last one
// shown without having been reported.
struct ThrottleCase
{
    const char* name;
    std::vector<Event> events;
    std::vector<Report> expected;
    double finalValue;
};

std::vector<ThrottleCase> throttleCases()
{
    ThrottleCase burst { "changes 10 ms apart for one second", {}, {}, 101.0 };
    // The change at i * 10 ms has the value i + 1, so the values run from 1 at 0 ms to 101 at 1000
    // ms.
    for (int i = 0; i <= 100; ++i)
        burst.events.push_back(user(i * 10, i + 1.0));
    // The first at once, then the value of each timer tick, the settled value last.
    burst.expected.push_back({ 0, 1.0 });
    // A tick reports what was set before it: at 100 ms the latest change is the one from 90 ms,
    // with the value 10. The change due at 100 ms itself is made after the tick.
    for (int tick = 1; tick <= 10; ++tick)
        burst.expected.push_back({ tick * 100, tick * 10.0 });
    // The change to 101 comes just after the tick at 1000 ms and so waits for the one at 1100.
    burst.expected.push_back({ 1100, 101.0 });

    // Two cases end with fewer reports than inputs because nothing new is left to say: the drag is
    // back at 5 when the tick comes, and the held down arrow can't go below 0. In the last case
    // the reports hold just the user's 5 and 6; the 40 set at 300 ms, with the timer idle, is what
    // the slider ends on.
    return {
        burst,
        { "two changes 10 ms apart", { user(0, 5.0), user(10, 6.0) }, { { 0, 5.0 }, { 100, 6.0 } }, 6.0 },
        { "a drag back to the value last reported", { user(0, 5.0), user(30, 7.0), user(60, 5.0) }, { { 0, 5.0 } },
            5.0 },
        { "one arrow press", { key(0, juce::KeyPress::upKey) }, { { 0, 1.0 } }, 1.0 },
        { "down arrow held at the range start",
            { key(0, juce::KeyPress::downKey), key(30, juce::KeyPress::downKey), key(60, juce::KeyPress::downKey) }, {},
            0.0 },
        { "an outside value during the burst is dropped, after it applied",
            { user(0, 5.0), setValue(50, 40.0), user(60, 6.0), setValue(150, 41.0), setValue(300, 40.0) },
            { { 0, 5.0 }, { 100, 6.0 } }, 40.0 },
    };
}

TEST(SliderReports, UserChangesReachTheOwnerThrottled)
{
    for (const auto& c : throttleCases())
    {
        SCOPED_TRACE(c.name);
        auto clock = std::make_shared<ManualClock>(0);
        Slider slider(juce::NormalisableRange<double>(0.0, 200.0, 1.0));
        slider.setClock(clock);
        std::vector<Report> reports;
        slider.onValueChange = [&](double value) { reports.push_back({ clock->nowMs(), value }); };
        for (const auto& event : c.events)
        {
            // The clock moves before the input is made, so a timer due at the same millisecond
            // fires first. The burst's expected values depend on this order.
            clock->advance(std::chrono::milliseconds(event.ms - clock->nowMs()));
            switch (event.kind)
            {
                case Event::Kind::user:
                    // Setting the inner slider with a synchronous notification stands for a change
                    // by the user; the outer setValue below stands for one by the model.
                    slider.getInnerSlider().setValue(event.value, juce::sendNotificationSync);
                    break;
                case Event::Kind::key:
                    slider.getInnerSlider().keyPressed(juce::KeyPress(event.key));
                    break;
                case Event::Kind::setValue:
                    slider.setValue(event.value, Slider::CalloutBehaviour::noCallout);
                    break;
            }
        }
        // A further second lets the throttle run out. After it no report may be waiting and no
        // call may be left on the clock, or an idle slider would keep a timer alive.
        clock->advance(std::chrono::seconds(1));
        EXPECT_EQ(reports, c.expected);
        EXPECT_EQ(slider.getValue(), c.finalValue);
        EXPECT_FALSE(slider.isReportTimerRunning());
        EXPECT_EQ(clock->pendingCalls(), 0u);
    }
}

// Records what the base hands its kinds.
struct RecordingSlider : Slider
{
    using Slider::Slider;
    // Holds the behaviour of each change passed to the subclass hook, in order; its size is the
    // number of real changes.
    std::vector<CalloutBehaviour> changes;
    void valueChanged(CalloutBehaviour behaviour) override { changes.push_back(behaviour); }
};

TEST(SliderReports, OutsideValuesAndRangesTellTheKindOnlyOfRealChanges)
{
    RecordingSlider slider(juce::NormalisableRange<double>(0.0, 10.0, 1.0));
    int reports = 0;
    slider.onValueChange = [&](double) { ++reports; };

    // The slider starts at 0, so this sets the value it already has and must not count as a
    // change.
    slider.setValue(0.0, Slider::CalloutBehaviour::showCallout);
    slider.setValue(-3.0, Slider::CalloutBehaviour::showCallout); // clamped to the current 0
    EXPECT_TRUE(slider.changes.empty());
    slider.setValue(4.0, Slider::CalloutBehaviour::noCallout);
    EXPECT_EQ(slider.changes, std::vector { Slider::CalloutBehaviour::noCallout });

    int rangeChanges = 0;
    slider.onNormalisableRangeChange = [&] { ++rangeChanges; };
    // 4 lies inside 0 to 20, so the owner of the range hears of it but the value hook is not
    // called again.
    slider.setNormalisableRange(juce::NormalisableRange<double>(0.0, 20.0, 1.0));
    EXPECT_EQ(rangeChanges, 1);
    EXPECT_EQ(slider.changes.size(), 1u);
    // The new start of 6 pushes the value up from 4. That is a real change and shows the callout,
    // yet the owner gets no report, since the user did not make it.
    slider.setNormalisableRange(juce::NormalisableRange<double>(6.0, 20.0, 1.0));
    EXPECT_EQ(rangeChanges, 2);
    EXPECT_EQ(slider.getValue(), 6.0);
    EXPECT_EQ(slider.changes.back(), Slider::CalloutBehaviour::showCallout);
    EXPECT_EQ(reports, 0);
}

TEST(SliderAnimations, MoveValueAndRingButLeaveADragAlone)
{
    auto clock = std::make_shared<ManualClock>(0);
    Slider slider(juce::NormalisableRange<double>(0.0, 100.0, 0.0));
    slider.setClock(clock);
    auto transition = std::make_unique<korvalund::EasingTransition>(
        juce::RelativeTime::milliseconds(100), korvalund::EasingType::linear);
    // The transition moves into the animation below. This reference is kept to drive its phases by
    // hand and is valid as long as the animation lives.
    auto& phases = *transition;
    SliderValueAnimation animation(slider, std::move(transition));
    animation.setTargetSliderValue(80.0);

    slider.getInnerSlider().setValue(10.0, juce::sendNotificationSync); // the user holds it at 10
    animation.start();
    // The animation runs to its end while the user's change is still settling, so neither phase
    // may move the slider from 10. Its end value is held back until the clock has gone on.
    phases.notifyPhase(0.5);
    phases.notifyPhase(1.0);
    EXPECT_EQ(slider.getValue(), 10.0);
    clock->advance(std::chrono::milliseconds(200));
    EXPECT_EQ(slider.getValue(), 80.0) << "where the animation ended, once the user's move settled";

    animation.setTargetSliderValue(20.0);
    animation.start();
    // With no user move in the way the phases show at once: half way from 80 to 20 is 50.
    phases.notifyPhase(0.5);
    EXPECT_EQ(slider.getValue(), 50.0);
    phases.notifyPhase(1.0);
    EXPECT_EQ(slider.getValue(), 20.0);

    Lumbrel ring;
    auto ringTransition = std::make_unique<korvalund::EasingTransition>(
        juce::RelativeTime::milliseconds(100), korvalund::EasingType::linear);
    auto& ringPhases = *ringTransition;
    KnobLumbrelAnimation fill(ring, std::move(ringTransition));
    ring.setFillAmount(0.2f);
    fill.setTargetLumbrelFillAmount(0.6f);
    fill.start();
    // A quarter of the way from 0.2 to 0.6 is 0.3. The comparison allows for float rounding.
    ringPhases.notifyPhase(0.25);
    EXPECT_FLOAT_EQ(ring.getFillAmount(), 0.3f);
    ringPhases.notifyPhase(1.0);
    EXPECT_FLOAT_EQ(ring.getFillAmount(), 0.6f);
}

TEST(SliderKeys, ArrowsStepAndBackspaceOrDeleteReturnToTheDefault)
{
    HorizontalSlider slider(juce::NormalisableRange<double>(-50.0, 50.0, 1.0));
    // Gives this slider a default of 0, which Backspace and Delete go back to.
    slider.getInnerSlider().setDoubleClickReturnValue(true, 0.0);
    const auto before = utils::Haptics::getNumberOfAlignmentRequests();
    // As the framework dispatches a key: the focused inner slider first, then up to the mapper.
    const auto press = [&](int key)
    {
        const juce::KeyPress keyPress(key);
        return slider.getInnerSlider().keyPressed(keyPress) || slider.getKeyMapper().keyPressed(keyPress, &slider);
    };

    struct Case
    {
        int key;
        double from, expected;
    };
    // The left arrow at -50 has nowhere to go, but the press must still count as handled, or the
    // key would travel on to other components.
    const Case cases[] = {
        { juce::KeyPress::upKey, 0.0, 1.0 },
        { juce::KeyPress::rightKey, 49.0, 50.0 },
        { juce::KeyPress::downKey, 0.0, -1.0 },
        { juce::KeyPress::leftKey, -50.0, -50.0 },
        { juce::KeyPress::backspaceKey, 37.0, 0.0 },
        { juce::KeyPress::deleteKey, -12.0, 0.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.key);
        // An outside value set while the last case's report timer runs would not show at once, and
        // the case would begin from the wrong value.
        ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return ! slider.isReportTimerRunning(); }));
        slider.setValue(c.from, Slider::CalloutBehaviour::noCallout);
        EXPECT_TRUE(press(c.key));
        EXPECT_TRUE(testsupport::runMessageLoopUntil([&] { return slider.getValue() == c.expected; }));
    }
    // A key the slider has no use for is refused by both handlers, leaving it to the rest of the
    // window.
    EXPECT_FALSE(press(juce::KeyPress::pageUpKey));
    // Keys land on the ends and the default without a tick.
    EXPECT_EQ(utils::Haptics::getNumberOfAlignmentRequests(), before);
}

// Backspace and Delete on the focused control, through the window: a control that states a default
// goes back to it; one that states none keeps its value and sends nothing, since the framework's
// unset default, 0, is the top of an output's or the talkback's level range.
TEST(SliderKeys, BackspaceAndDeleteReturnOnlyToADefaultTheControlStates)
{
    Themed window;
    window.setBounds(0, 0, 560, 200);
    // The knob and the talkback slider are given no default. Their ranges end at 0, so a jump to 0
    // would send the loudest level.
    Knob outputLevel { juce::NormalisableRange<double>(-127.0, 0.0, 1.0) };
    HorizontalSlider talkbackLevel { juce::NormalisableRange<double>(-49.0, 0.0, 1.0) };
    LevelSlider fader { juce::NormalisableRange<double>(-60.0, 6.0, 1.0) };
    PanSlider pan;
    NumericTextField field;
    talkbackLevel.setTrackLength(100.0f);
    fader.setTrackLength(100.0f);
    pan.setTrackLength(100.0f);
    field.setSuffix("dB");
    for (juce::Component* each : std::initializer_list<juce::Component*> { &outputLevel, &talkbackLevel, &fader, &pan, &field })
        window.addAndMakeVisible(*each);
    outputLevel.setBounds(10, 20, 120, 120);
    talkbackLevel.setBounds(140, 20, 108, 18);
    fader.setBounds(260, 20, 32, 131);
    pan.setBounds(300, 20, 108, 18);
    field.setBounds(420, 20, 80, 32);
    std::vector<double> sent;
    for (Slider* slider : std::initializer_list<Slider*> { &outputLevel, &talkbackLevel, &fader, &pan })
        slider->onValueChange = [&](double value) { sent.push_back(value); };
    field.onValueChange = [&](double value) { sent.push_back(value); };
    window.putOnScreen();
    testsupport::drainMessageLoop();

    struct Case
    {
        // The slider takes the keys and holds the value, while the clicked component is what gets
        // the mouse. For the numeric field they differ: the overlay is the slider and the field
        // itself is clicked and set.
        const char* name;
        Slider& slider;
        juce::Component& clicked;
        std::function<void(double)> setFromModel;
        double from;
        std::optional<double> stated; // the default the control states
    };
    // Returns a function that sets the slider as the model would. It keeps a reference, so the
    // slider must outlive the case.
    const auto setter = [](Slider& slider)
    { return [&slider](double v) { slider.setValue(v, Slider::CalloutBehaviour::noCallout); }; };
    const Case cases[] = {
        { "output level knob", outputLevel, outputLevel.getCap(), setter(outputLevel), -39.0, std::nullopt },
        { "talkback level", talkbackLevel, talkbackLevel.getThumb(), setter(talkbackLevel), -30.0, std::nullopt },
        { "output level field", field.getOverlay(), field, [&](double v) { field.setValue(v); }, -39.0, std::nullopt },
        { "fader, at unity by default", fader, fader.getThumb(), setter(fader), -20.0, 0.0 },
        { "pan, centred by default", pan, pan.getThumb(), setter(pan), 40.0, 0.0 },
    };
    for (const auto& c : cases)
        for (const auto key : { juce::KeyPress::backspaceKey, juce::KeyPress::deleteKey })
        {
            SCOPED_TRACE(juce::String(c.name) + (key == juce::KeyPress::backspaceKey ? ", Backspace" : ", Delete"));
            ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return ! c.slider.isReportTimerRunning(); }));
            // One click each: a second one soon after would be a double-click.
            if (! c.slider.getInnerSlider().hasKeyboardFocus(false))
            {
                // The click gives the focus, but it may also move the value and start a report, so
                // that has to settle before the starting value is set.
                ASSERT_TRUE(window.clickOn(c.clicked));
                testsupport::drainMessageLoop();
                ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return ! c.slider.isReportTimerRunning(); }));
            }
            c.setFromModel(c.from);
            ASSERT_TRUE(c.slider.getInnerSlider().hasKeyboardFocus(false));
            // Reports caused by the click are dropped here, so the list below holds just what the
            // key sent.
            sent.clear();

            ASSERT_TRUE(testsupport::pressKey(window, juce::KeyPress(key)));
            ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return ! c.slider.isReportTimerRunning(); }));
            testsupport::drainMessageLoop();
            EXPECT_EQ(c.slider.getValue(), c.stated.value_or(c.from));
            // A stated default must be sent exactly once; without one the list must be empty, not
            // hold the unchanged value.
            EXPECT_EQ(sent, c.stated.has_value() ? std::vector<double> { *c.stated } : std::vector<double> {});
            if (&c.slider == &field.getOverlay())
            {
                EXPECT_EQ(field.getTextField().getText(), toDefaultDecimalText(c.from)) << "the field shows what it has";
            }
        }
}

// A wheel turn over a control steps it as its arrow keys do: by the interval, or, for a continuous
// control, by the framework slider's own step of 1 % of the range, never by nothing.
TEST(SliderWheel, AWheelTurnStepsAsTheArrowKeysDoEvenOnAContinuousControl)
{
    struct Case
    {
        const char* name;
        juce::NormalisableRange<double> range;
        double step;
    };
    // The step of 0.63 is 1 % of the span from 7 to 70. An interval of 0 means the range is
    // continuous, so a step taken from the interval would be nothing.
    const Case cases[] = {
        { "whole decibels", { 0.0, 69.0, 1.0 }, 1.0 },
        { "continuous", { 7.0, 70.0, 0.0 }, 0.63 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Themed window;
        window.setBounds(0, 0, 160, 160);
        Knob knob { c.range };
        std::vector<double> sent;
        knob.onValueChange = [&](double value) { sent.push_back(value); };
        window.addAndMakeVisible(knob);
        knob.setBounds(20, 20, 120, 120);
        // 21 lies well inside both ranges, so none of the steps is cut short at an end.
        knob.setValue(21.0, Slider::CalloutBehaviour::noCallout);
        window.putOnScreen();
        testsupport::drainMessageLoop();
        const auto centre = testsupport::centreIn(window, knob.getCap());
        ASSERT_TRUE(testsupport::moveMouseTo(window, centre));
        ASSERT_TRUE(window.clickOn(knob.getCap()));
        testsupport::drainMessageLoop();
        ASSERT_TRUE(knob.getInnerSlider().hasKeyboardFocus(false));

        const auto settle = [&] { return testsupport::runMessageLoopUntil([&] { return ! knob.isReportTimerRunning(); }); };
        auto expected = 21.0;
        for (const auto turn : { 1.0f, 1.0f, -1.0f })
        {
            // The wheel amount of 0.2 is a fraction of a full turn and must still give one whole
            // step.
            ASSERT_TRUE(testsupport::scrollAt(window, centre, turn * 0.2f));
            ASSERT_TRUE(settle());
            // The expected value adds up like the knob's: 21, 22, 23, 22 for whole decibels and
            // 21, 21.63, 22.26, 21.63 for the continuous range. Sums of 0.63 are not exact in
            // binary, hence the tolerance.
            expected += turn * c.step;
            EXPECT_NEAR(knob.getValue(), expected, 1e-9) << "a wheel turn";
        }
        for (const auto key : { juce::KeyPress::upKey, juce::KeyPress::downKey, juce::KeyPress::upKey })
        {
            ASSERT_TRUE(testsupport::pressKey(window, juce::KeyPress(key)));
            ASSERT_TRUE(settle());
            expected += key == juce::KeyPress::upKey ? c.step : -c.step;
            EXPECT_NEAR(knob.getValue(), expected, 1e-9) << "an arrow key";
        }
        ASSERT_FALSE(sent.empty());
        // The knob's last report must match what it shows, so the owner does not lag behind after
        // mixed wheel and key steps.
        EXPECT_NEAR(sent.back(), expected, 1e-9);
    }
}

// The value controls the pages build on, side by side in a window of the standard theme.
struct ValueControls : testing::Test
{
    // Declared first, so the window outlives the controls that are its children.
    Themed window;
    LevelSlider fader { juce::NormalisableRange<double>(-60.0, 6.0, 1.0) };
    Knob knob { juce::NormalisableRange<double>(0.0, 69.0, 1.0) };
    PanSlider pan;
    NumericTextField field;

    ValueControls()
    {
        window.setBounds(0, 0, 420, 200);
        fader.setTrackLength(100.0f);
        pan.setTrackLength(100.0f);
        field.setSuffix("dB");
        // No focus order is set here, so Tab goes by where the controls lie: the fader, the knob,
        // the pan, then the field, from left to right.
        window.addAndMakeVisible(fader);
        window.addAndMakeVisible(knob);
        window.addAndMakeVisible(pan);
        window.addAndMakeVisible(field);
        fader.setBounds(10, 20, 32, 131);
        knob.setBounds(60, 20, 120, 120);
        pan.setBounds(200, 20, 108, 18);
        field.setBounds(330, 20, 80, 32);
    }
};

// The model moves a control away from what the user last sent; the user's way back to that value
// is news to the model and must reach it, or the control shows a value the device does not have.
TEST_F(ValueControls, AUserReturnToTheLastReportedValueAfterTheModelMovedTheControlReachesTheOwner)
{
    std::vector<double> reported;
    for (Slider* slider : { static_cast<Slider*>(&fader), static_cast<Slider*>(&knob), static_cast<Slider*>(&pan) })
        slider->onValueChange = [&](double value) { reported.push_back(value); };
    field.onValueChange = [&](double value) { reported.push_back(value); };
    window.putOnScreen();
    testsupport::drainMessageLoop();

    struct Case
    {
        const char* name;
        Slider& slider;
        juce::Component& clicked;
        std::function<void(double)> setFromModel;
    };
    const Case cases[] = {
        { "fader", fader, fader.getThumb(), [&](double v) { fader.setValue(v, Slider::CalloutBehaviour::noCallout); } },
        { "knob", knob, knob.getCap(), [&](double v) { knob.setValue(v, Slider::CalloutBehaviour::noCallout); } },
        { "pan", pan, pan.getThumb(), [&](double v) { pan.setValue(v, Slider::CalloutBehaviour::noCallout); } },
        { "numeric field", field.getOverlay(), field, [&](double v) { field.setValue(v); } },
    };
    const auto settled = [](Slider& slider)
    { return testsupport::runMessageLoopUntil([&] { return ! slider.isReportTimerRunning(); }); };
    const auto press = [&](int key)
    {
        testsupport::pressKey(window, juce::KeyPress(key));
        testsupport::drainMessageLoop();
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Twenty above the range start is -40 for the fader and 20 for the knob, which leaves room
        // for steps down in each control.
        c.setFromModel(c.slider.getNormalisableRange().start + 20.0);
        ASSERT_TRUE(window.clickOn(c.clicked));
        testsupport::drainMessageLoop();
        ASSERT_TRUE(c.slider.getInnerSlider().hasKeyboardFocus(false));
        ASSERT_TRUE(settled(c.slider));
        const auto step = c.slider.getNormalisableRange().interval;
        // Read after the click rather than computed, because the click that gave the focus may
        // have moved the value.
        const auto start = c.slider.getValue();
        reported.clear();

        press(juce::KeyPress::downKey);
        ASSERT_TRUE(settled(c.slider));
        // The knob, for example, goes from 20 to 19 and reports 19. That becomes the last reported
        // value, which a throttle would normally not send twice.
        EXPECT_EQ(reported, std::vector<double> { start - step });

        // A phone, MIDI or a preset puts the value one step up again; the user steps down.
        c.setFromModel(start);
        EXPECT_EQ(c.slider.getValue(), start);
        press(juce::KeyPress::downKey);
        ASSERT_TRUE(settled(c.slider));
        // The second 19 equals the last report but must go out again, since the model's 20 came in
        // between. The throttle therefore can't compare with its own last report alone; an outside
        // value has to make it forget that one.
        EXPECT_EQ(reported, (std::vector<double> { start - step, start - step }));
    }
}

// The owner decides whether a slider is outlined: one whose owner said nothing shows no outline
// when Tab brings the keyboard to it, and shows it at once when the owner asks.
TEST_F(ValueControls, ASliderTabbedToShowsTheOutlineOnlyOnceItsOwnerAsks)
{
    // A local of the test, so it is gone before the fixture's window; it is taken out of the
    // window at the end.
    tamberly::FocusOutline outline;
    window.addAndMakeVisible(outline);
    outline.setBounds(window.getLocalBounds());
    window.putOnScreen();
    ASSERT_TRUE(window.clickOn(knob.getCap()));
    testsupport::drainMessageLoop();
    ASSERT_TRUE(knob.getInnerSlider().hasKeyboardFocus(false));

    testsupport::pressKey(window, juce::KeyPress(juce::KeyPress::tabKey));
    // The outline follows the focus to the pan slider's inner component even though it draws
    // nothing there, which is why it can appear without another change of focus.
    ASSERT_TRUE(
        testsupport::runMessageLoopUntil([&] { return outline.getOutlinedComponent() == &pan.getInnerSlider(); }));
    EXPECT_FALSE(outline.isOutlineShowing());
    pan.setFocusOutlineBehaviour(korvalund::FocusOutline::Target::FocusOutlineBehaviour::show);
    EXPECT_TRUE(outline.isOutlineShowing());
    window.removeChildComponent(&outline);
}

// The owner points the knob at another target while the user still drags it (another output is
// picked, from the keyboard or a phone): the move's last value reaches the old target, the rest
// of the drag moves nothing, and the next press starts from the new target's value.
TEST_F(ValueControls, AKnobPointedAtAnotherTargetMidDragSendsTheMoveToTheOldOneAndThenStartsFromTheNew)
{
    auto clock = std::make_shared<ManualClock>(0);
    // With the clock standing still the report timer can't fire, so the drag's last value is
    // certain to be waiting when the target changes.
    knob.setClock(clock);
    knob.setValue(20.0, Slider::CalloutBehaviour::noCallout);
    std::vector<double> toOld;
    std::vector<double> toNew;
    knob.onValueChange = [&](double value) { toOld.push_back(value); };
    window.putOnScreen();
    testsupport::drainMessageLoop();

    auto pointer = testsupport::centreIn(window, knob.getCap());
    testsupport::HeldDrag drag(window, pointer);
    // The pointer adds up its moves and goes ten pixels further up each time, because the drag
    // takes positions in the window, not distances.
    ASSERT_TRUE(drag.moveTo(pointer += juce::Point<int>(0, -10)));
    ASSERT_TRUE(drag.moveTo(pointer += juce::Point<int>(0, -10)));
    testsupport::drainMessageLoop();
    const auto moved = knob.getValue();
    ASSERT_GT(moved, 20.0);
    // Makes sure there is a value still waiting; without one the test would pass even if the
    // change of target dropped it.
    ASSERT_TRUE(knob.isReportTimerRunning());

    // The waiting value goes out during this call, through the handler set at that moment. The
    // call must come before the new handler is installed, or the old target's value would be sent
    // to the new one.
    knob.pointAtAnotherTarget(50.0, Slider::CalloutBehaviour::noCallout);
    knob.onValueChange = [&](double value) { toNew.push_back(value); };
    ASSERT_FALSE(toOld.empty());
    EXPECT_EQ(toOld.back(), moved);
    EXPECT_EQ(knob.getValue(), 50.0);
    // The button is still down, so this move belongs to the drag that began on the old target and
    // must have no effect on the new value of 50.
    ASSERT_TRUE(drag.moveTo(pointer += juce::Point<int>(0, -10)));
    ASSERT_TRUE(drag.release());
    clock->advance(std::chrono::seconds(1));
    testsupport::drainMessageLoop();
    EXPECT_EQ(knob.getValue(), 50.0);
    EXPECT_TRUE(toNew.empty());

    testsupport::pressKey(window, juce::KeyPress(juce::KeyPress::upKey));
    clock->advance(std::chrono::seconds(1));
    testsupport::drainMessageLoop();
    // A fresh key press counts as a new move: it starts from 50 and reports 51 to the new handler.
    EXPECT_EQ(toNew, std::vector<double> { 51.0 });
}

// What the control shows, when, while the model changes from elsewhere during a move of the user's
// or just after it: the device keeps the value under a limit, a phone moves it, its replies come
// late. Times are milliseconds from the user's first step; a shown value is an offset from where
// the control started, or none for the value the pointer made.
struct ElsewhereStep
{
    enum class Kind
    {
        upKey,
        drag, // pressed, moved and released at once
        flick, // the same in one move
        press, // pressed and moved, then held
        moveOn,
        release,
        phone,
    };
    // Times should be multiples of 10, because the test moves its clock in steps of 10 ms, and
    // must not go backwards within a case.
    juce::int64 ms;
    Kind kind;
    // Read for phone steps; keys and drags make their own value.
    double offset = 0.0;
};

struct Shown
{
    juce::int64 ms;
    // With no value given just the time of the change is checked, since the value a drag makes
    // depends on the size of the control.
    std::optional<double> offset;
};

struct ElsewhereCase
{
    const char* name;
    std::vector<ElsewhereStep> steps;
    std::vector<Shown> shown;
    // The device takes the smaller of the sent value and the start plus this offset. With no limit
    // it takes what it is sent.
    std::optional<double> deviceLimit = std::nullopt; // as an offset
    juce::int64 echoDelayMs = 0;
};

std::vector<ElsewhereCase> elsewhereCases()
{
    using K = ElsewhereStep::Kind;
    const auto up = [](juce::int64 ms) { return ElsewhereStep { ms, K::upKey }; };
    // Expects one step up per key at the time of the key, followed by the given later changes.
    // keys({ 0, 30 }, { { 130, 10.0 } }) becomes 1 at 0 ms, 2 at 30 ms and 10 at 130 ms.
    const auto keys = [](std::initializer_list<juce::int64> times, std::vector<Shown> after)
    {
        std::vector<Shown> shown;
        double offset = 0.0;
        for (const auto ms : times)
            shown.push_back({ ms, offset += 1.0 });
        shown.insert(shown.end(), after.begin(), after.end());
        return shown;
    };
    // An outside value shows 100 ms after the user's last step: keys that end at 120 ms give way
    // at 220. A drag in several moves still has its last value waiting at 50 ms, which goes out
    // later and overrides the phone. A flick is one move, reported at once, so nothing follows the
    // phone's value and it shows at 100. Late replies to earlier keys must not pull the control
    // back, so that case expects no further change.
    return {
        { "the device keeps the keys' value under its limit", { up(0), up(30), up(60), up(90), up(120) },
            keys({ 0, 30, 60, 90, 120 }, { { 220, 2.0 } }), 2.0 },
        { "a phone moves it just after the last key", { up(0), up(30), { 110, K::phone, 10.0 } },
            keys({ 0, 30 }, { { 130, 10.0 } }) },
        { "a phone moves it between keys: the later keys win", { up(0), { 50, K::phone, 10.0 }, up(60), up(90) },
            keys({ 0, 60, 90 }, {}) },
        { "the device's replies come 60 ms late", { up(0), up(30), up(60), up(90), up(120) },
            keys({ 0, 30, 60, 90, 120 }, {}), std::nullopt, 60 },
        { "a drag past the device's limit", { { 0, K::drag } }, { { 0, std::nullopt }, { 100, 2.0 } }, 2.0 },
        { "a phone moves it before the drag's last value went out: the drag wins",
            { { 0, K::drag }, { 50, K::phone, 10.0 } }, { { 0, std::nullopt } } },
        { "a phone moves it just after a flick", { { 0, K::flick }, { 50, K::phone, 10.0 } },
            { { 0, std::nullopt }, { 100, 10.0 } } },
        { "a phone moves it while the pointer holds the control still",
            { { 0, K::press }, { 150, K::phone, 10.0 }, { 200, K::release } }, { { 0, std::nullopt }, { 200, 10.0 } } },
        { "a phone moves it while the pointer holds the control, and the pointer moves on",
            { { 0, K::press }, { 150, K::phone, 10.0 }, { 200, K::moveOn }, { 210, K::release } },
            { { 0, std::nullopt }, { 200, std::nullopt } } },
    };
}

TEST_F(ValueControls, AChangeFromElsewhereDuringOrJustAfterAMoveShowsOnceTheMoveSettlesAndTheNextMoveStartsFromIt)
{
    auto clock = std::make_shared<ManualClock>(0);
    // Each slider shares the one clock. The numeric field gets it through its overlay, the slider
    // that does its reporting.
    for (Slider* slider : { static_cast<Slider*>(&fader), static_cast<Slider*>(&knob), static_cast<Slider*>(&pan),
             static_cast<Slider*>(&field.getOverlay()) })
        slider->setClock(clock);
    window.putOnScreen();
    testsupport::drainMessageLoop();

    struct Kind
    {
        // What the common script needs to know of a control. The field is set and listened to
        // through its own functions, so that its text is part of the test.
        const char* name;
        Slider& slider;
        juce::Component& grabbed;
        // Up for the fader, the knob and the field, but to the right for the pan slider, which
        // lies flat.
        juce::Point<int> up; // ten pixels the way that raises the value
        std::function<void(double)> setFromModel;
        std::function<void(std::function<void(double)>)> onUserValue;
    };
    const Kind kinds[] = {
        { "fader", fader, fader.getThumb(), { 0, -10 },
            [&](double v) { fader.setValue(v, Slider::CalloutBehaviour::noCallout); },
            [&](auto callback) { fader.onValueChange = callback; } },
        { "knob", knob, knob.getCap(), { 0, -10 },
            [&](double v) { knob.setValue(v, Slider::CalloutBehaviour::noCallout); },
            [&](auto callback) { knob.onValueChange = callback; } },
        { "pan", pan, pan.getThumb(), { 10, 0 },
            [&](double v) { pan.setValue(v, Slider::CalloutBehaviour::noCallout); },
            [&](auto callback) { pan.onValueChange = callback; } },
        { "numeric field", field.getOverlay(), field, { 0, -10 }, [&](double v) { field.setValue(v); },
            [&](auto callback) { field.onValueChange = callback; } },
    };
    const auto settle = [&] { clock->advance(std::chrono::seconds(1)); };
    for (const auto& kind : kinds)
    {
        SCOPED_TRACE(kind.name);
        ASSERT_TRUE(window.clickOn(kind.grabbed));
        testsupport::drainMessageLoop();
        ASSERT_TRUE(kind.slider.getInnerSlider().hasKeyboardFocus(false));
        // The cases run one after another on the same control, without a new window. Each must
        // therefore settle what the last one left and set its own start.
        for (const auto& c : elsewhereCases())
        {
            SCOPED_TRACE(c.name);
            settle();
            const auto start = kind.slider.getNormalisableRange().start + 20.0;
            const auto step = kind.slider.getNormalisableRange().interval;
            // The model holds what the device last said; the device takes what the user sends, up
            // to its limit, and says so at once or a while later.
            double model = start;
            const auto fromDevice = [&](double value)
            {
                model = value;
                kind.setFromModel(value);
            };
            fromDevice(start);
            std::vector<double> sent;
            std::vector<std::unique_ptr<korvalund::analytics::Clock::Call>> replies;
            // The handler refers to variables of this round of the loop, so it has to be taken off
            // the control before the round ends.
            kind.onUserValue(
                [&](double value)
                {
                    sent.push_back(value);
                    // With a start of 20 and a limit of 2, a sent 25 is taken as 22, and the
                    // control is told 22.
                    const auto taken = c.deviceLimit.has_value() ? std::min(value, start + *c.deviceLimit) : value;
                    if (c.echoDelayMs == 0)
                        fromDevice(taken);
                    else
                        replies.push_back(clock->callAfter(
                            std::chrono::milliseconds(c.echoDelayMs), [&, taken] { fromDevice(taken); }));
                });

            // The clock runs on through the cases, so times are counted from here.
            const auto origin = clock->nowMs();
            std::vector<std::pair<juce::int64, double>> shown;
            // Notes a value when it differs from the last one noted, or from the start if there is
            // none yet. A control that stays put adds nothing, and one that flickers back adds an
            // entry the comparison catches.
            const auto look = [&]
            {
                const auto value = kind.slider.getValue();
                if ((shown.empty() && value != start) || (! shown.empty() && shown.back().second != value))
                    shown.emplace_back(clock->nowMs() - origin, value);
            };
            std::unique_ptr<testsupport::HeldDrag> drag;
            juce::Point<int> pointer;
            // Worked out anew at each use, because the thumb moves along with the value.
            const auto grabPoint = [&] { return testsupport::centreIn(window, kind.grabbed); };
            for (const auto& each : c.steps)
            {
                // Small steps with a look after each give a change the time at which it happened;
                // a single jump would date it to the next input.
                while (clock->nowMs() - origin < each.ms)
                {
                    clock->advance(std::chrono::milliseconds(10));
                    look();
                }
                using K = ElsewhereStep::Kind;
                switch (each.kind)
                {
                    case K::upKey:
                        testsupport::pressKey(window, juce::KeyPress(juce::KeyPress::upKey));
                        break;
                    case K::drag:
                    case K::flick:
                        // The last argument is what sets the two apart: a flick is made in one
                        // move, a drag in eight, so a drag still has values waiting for the report
                        // timer when it ends.
                        ASSERT_TRUE(testsupport::dragFrom(
                            window, grabPoint(), grabPoint() + kind.up, each.kind == K::flick ? 1 : 8));
                        break;
                    case K::press:
                        pointer = grabPoint();
                        drag = std::make_unique<testsupport::HeldDrag>(window, pointer);
                        // The drag object keeps the button down after this step; a later step
                        // moves it on or releases it.
                        ASSERT_TRUE(drag->moveTo(pointer += kind.up));
                        break;
                    case K::moveOn:
                        ASSERT_TRUE(drag->moveTo(pointer += kind.up));
                        break;
                    case K::release:
                        ASSERT_TRUE(drag->release());
                        break;
                    case K::phone:
                        fromDevice(start + each.offset);
                        break;
                }
                // The input has to be worked through before the look, or its effect would be dated
                // 10 ms late.
                testsupport::drainMessageLoop();
                look();
            }
            // Goes on for the rest of the second, to catch a late change that should not be there
            // as well as the expected settling.
            while (clock->nowMs() - origin < 1000)
            {
                clock->advance(std::chrono::milliseconds(10));
                look();
            }
            replies.clear();

            juce::String timeline;
            for (const auto& [ms, value] : shown)
                timeline << value - start << " at " << ms << " ms; ";
            EXPECT_EQ(shown.size(), c.shown.size()) << "the control showed " << timeline;
            // Runs to the shorter of the two lists, so a wrong count fails above without reading
            // past an end.
            for (std::size_t i = 0; i < std::min(shown.size(), c.shown.size()); ++i)
            {
                EXPECT_EQ(shown[i].first, c.shown[i].ms) << "the control showed " << timeline;
                if (const auto offset = c.shown[i].offset)
                {
                    EXPECT_EQ(shown[i].second, start + *offset) << "the control showed " << timeline;
                }
            }
            // However the move and the outside change were mixed, the control must end on the
            // value the device holds.
            EXPECT_EQ(kind.slider.getValue(), model) << "what the device has";
            if (&kind.slider == &field.getOverlay())
            {
                EXPECT_EQ(field.getTextField().getText(), toDefaultDecimalText(model));
            }

            sent.clear();
            // Copied before the key, since the handler changes the model when the step is sent.
            const auto settled = model;
            testsupport::pressKey(window, juce::KeyPress(juce::KeyPress::downKey));
            testsupport::drainMessageLoop();
            // If the fader started at -40 and the device kept it at -38, one step down must send
            // -39. The report is expected without moving the clock, because the first change after
            // a quiet time goes out at once.
            EXPECT_EQ(sent, std::vector<double> { settled - step }) << "the next step starts from the device's value";
            settle();
            replies.clear();
            // Takes off the handler before the variables it refers to go out of scope.
            kind.onUserValue(nullptr);
        }
    }
}

TEST(SliderHaptics, ADragTicksOnceOnEachEndAndOnTheDefault)
{
    Themed window;
    window.setBounds(0, 0, 200, 60);
    HorizontalSlider slider(juce::NormalisableRange<double>(-50.0, 50.0, 1.0));
    slider.getInnerSlider().setDoubleClickReturnValue(true, 0.0);
    // A track of 100 pixels for a range of 100 makes one pixel one unit, so 20 pixels from the
    // track's left edge is -30.
    slider.setTrackLength(100.0f);
    window.addAndMakeVisible(slider);
    slider.setBounds(0, 0, 108, 18);
    const auto counted = [] { return utils::Haptics::getNumberOfAlignmentRequests(); };
    const auto y = 9.0f;
    const auto trackX = static_cast<float>(slider.getTrack().getX());

    Pointer pointer { slider, {} };
    auto before = counted();
    pointer.press({ trackX + 20.0f, y }); // -30: off the thumb, jumps
    EXPECT_EQ(slider.getValue(), -30.0);
    pointer.dragTo({ trackX - 30.0f, y }); // past the start: -50
    pointer.dragTo({ trackX - 40.0f, y }); // still -50: no change, no tick
    // This goes from -50 straight to 50 and passes 0 without stopping there; a default that is
    // merely passed gives no tick.
    pointer.dragTo({ trackX + 100.0f, y }); // the end
    pointer.dragTo({ trackX + 80.0f, y }); // 30
    pointer.dragTo({ trackX + 50.0f, y }); // the default, 0
    pointer.release({ trackX + 50.0f, y });
    EXPECT_EQ(slider.getValue(), 0.0);
    // One tick each for landing on -50, on 50 and on 0.
    EXPECT_EQ(counted() - before, 3);

    before = counted();
    // The outside values below would be held back while the drag's report is still settling, and
    // the ends would not be reached.
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return ! slider.isReportTimerRunning(); }));
    slider.setValue(50.0, Slider::CalloutBehaviour::noCallout);
    slider.setValue(-50.0, Slider::CalloutBehaviour::noCallout);
    // The keys go from -50 to -49 and back, so the second one lands on an end. Like the outside
    // values before, it must not tick.
    slider.getInnerSlider().keyPressed(juce::KeyPress(juce::KeyPress::upKey));
    slider.getInnerSlider().keyPressed(juce::KeyPress(juce::KeyPress::downKey));
    EXPECT_EQ(counted(), before);
}

TEST(LinearSliders, APressOffTheThumbJumpsAndOnItMovesNothingUntilTheMouseMoves)
{
    Themed window;
    window.setBounds(0, 0, 200, 200);
    HorizontalSlider horizontal(juce::NormalisableRange<double>(0.0, 100.0, 1.0));
    horizontal.setTrackLength(100.0f);
    LevelSlider level(juce::NormalisableRange<double>(-100.0, 0.0, 0.5));
    level.setTrackLength(100.0f);
    window.addAndMakeVisible(horizontal);
    window.addAndMakeVisible(level);
    horizontal.setBounds(0, 0, 108, 18);
    level.setBounds(150, 20, 32, 131);

    struct Case
    {
        const char* name;
        Slider& slider;
        const Thumb& thumb;
        juce::Point<float> offThumb;
        // The value expected after the press off the thumb, which is also where the press on the
        // thumb must leave it.
        double jumped;
        juce::Point<float> drag;
        double dragged;
    };
    const auto hTrack = horizontal.getTrack().getBounds().toFloat();
    const auto lTrack = level.getTrack().getBounds().toFloat();
    // One pixel is one unit on both tracks. The horizontal press at 75 pixels gives 75, and 10 to
    // the left gives 65. The level track counts down from 0 at its top, so 25 pixels down is -25
    // and 10 more is -35.
    const Case cases[] = {
        { "horizontal", horizontal, horizontal.getThumb(), { hTrack.getX() + 75.0f, 9.0f }, 75.0, { -10.0f, 0.0f },
            65.0 },
        { "level", level, level.getThumb(), { 16.0f, lTrack.getY() + 25.0f }, -25.0, { 0.0f, 10.0f }, -35.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Pointer pointer { c.slider, {} };
        c.slider.mouseMove(mouseEvent(c.slider, c.offThumb, c.offThumb));
        pointer.press(c.offThumb);
        pointer.release(c.offThumb);
        EXPECT_EQ(c.slider.getValue(), c.jumped);

        // One pixel off the centre on purpose: a level slider that jumped to the pointer would
        // show -26 here, not -25.
        const auto onThumb = c.thumb.getBounds().toFloat().getCentre() + juce::Point<float>(0.0f, 1.0f);
        c.slider.mouseMove(mouseEvent(c.slider, onThumb, onThumb));
        pointer.press(onThumb);
        EXPECT_EQ(c.slider.getValue(), c.jumped);
        pointer.dragTo(onThumb + c.drag);
        pointer.release(onThumb + c.drag);
        // The drag counts from the press, so the pixel between pointer and thumb centre is not
        // added to the result.
        EXPECT_EQ(c.slider.getValue(), c.dragged);
    }
}

TEST(LinearSliders, DisabledSlidersIgnorePresses)
{
    Themed window;
    window.setBounds(0, 0, 300, 200);
    PanSlider pan;
    LevelSlider level(juce::NormalisableRange<double>(-100.0, 0.0, 0.5));
    window.addAndMakeVisible(pan);
    window.addAndMakeVisible(level);
    pan.setBounds(10, 10, 58, 18);
    level.setBounds(150, 20, 32, 131);
    for (auto [slider, thumb, callout] :
        { std::tuple<Slider*, Thumb*, CalloutWindow*> { &pan, &pan.getThumb(), &pan.getCallout() },
            std::tuple<Slider*, Thumb*, CalloutWindow*> { &level, &level.getThumb(), &level.getCallout() } })
    {
        // Disabled after its bounds are set, so the press below is refused for being disabled and
        // not for want of a size.
        slider->setEnabled(false);
        const auto before = slider->getValue();
        Pointer pointer { *slider, {} };
        pointer.press({ 12.0f, 9.0f });
        EXPECT_EQ(slider->getValue(), before);
        EXPECT_FALSE(callout->isShown());
        EXPECT_EQ(slider->determineCurrentOverlayVisibility(), Slider::OverlayVisibility::none);
        // Runs whatever the press may have queued, so that an overlay appearing late would be seen
        // too.
        testsupport::drainMessageLoop();
        EXPECT_EQ(thumb->getPressedOverlay().getAlpha(), 0.0f);
        pointer.release({ 12.0f, 9.0f });
    }
}

TEST(SliderTexts, LevelPanAndKnobReadAsTheUserExpects)
{
    LevelSlider level(juce::NormalisableRange<double>(-128.0, 6.0, 0.5));
    PanSlider pan;
    Knob knob(juce::NormalisableRange<double>(0.0, 69.0, 0.1));
    struct Case
    {
        Slider& slider;
        double value;
        const char* text;
    };
    // The level keeps its half decibels, while the knob rounds to whole ones with halves going to
    // the even number: 12.5 reads 12 and 13.5 reads 14.
    const Case cases[] = {
        { level, -128.0, "-128 dB" },
        { level, -10.5, "-10.5 dB" },
        { level, -0.5, "-0.5 dB" },
        { pan, -100.0, "100% L" },
        { pan, -1.0, "1% L" },
        { pan, 0.0, "Centre" },
        { pan, 100.0, "100% R" },
        { knob, 12.5, "12 dB" },
        { knob, 13.5, "14 dB" },
        { knob, 31.6, "32 dB" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        c.slider.setValue(c.value, Slider::CalloutBehaviour::noCallout);
        // The three text functions have different names, so the case's slider is recognised by its
        // address.
        const auto text = &c.slider == &level
            ? level.getCurrentLevelText()
            : (&c.slider == &pan ? pan.getCurrentPanText() : knob.getCurrentLevelText());
        EXPECT_EQ(text, c.text);
    }

    // Screen readers hear the side after the number.
    for (const auto& [value, suffix] : { std::pair { -35.0, "% left" }, { 35.0, "% right" }, { 0.0, "" } })
    {
        pan.setValue(value, Slider::CalloutBehaviour::noCallout);
        EXPECT_EQ(pan.getInnerSlider().getTextValueSuffix(), suffix);
    }

    pan.setValue(50.0, Slider::CalloutBehaviour::noCallout);
    ASSERT_TRUE(pan.getValueAsPanPosition().has_value());
    // The slider's scale is a hundred times the pan position: 50 is 0.5, and -0.25 is -25.
    EXPECT_FLOAT_EQ(pan.getValueAsPanPosition()->value(), 0.5f);
    pan.setValueFromPanPosition(*vov::PanPosition::construct(-0.25f), Slider::CalloutBehaviour::noCallout);
    EXPECT_EQ(pan.getValue(), -25.0);
}

TEST(SliderTexts, TheLevelCalloutIsNeverNarrowerThanTheSilenceLevel)
{
    Themed window;
    window.setBounds(0, 0, 200, 200);
    LevelSlider level(juce::NormalisableRange<double>(-128.0, 6.0, 0.5));
    window.addAndMakeVisible(level);
    level.setValue(-1.0, Slider::CalloutBehaviour::noCallout);
    auto& callout = level.getCallout();
    // The value is -1, whose text is short, but the callout must keep room for the longest text so
    // that it does not change width while the user drags.
    EXPECT_GE(callout.getContent().getMinimumWidth(),
        callout.calculateValueTextWidth("-128 dB") + callout.getPadding().getLeftAndRight());
    EXPECT_GT(callout.calculateValueTextWidth("-128 dB"), callout.calculateValueTextWidth("-1 dB"));
}

TEST(SliderGeometry, FillsFollowTheProportionAndAZeroWidthRangeFillsNothing)
{
    Themed window;
    window.setBounds(0, 0, 300, 200);
    HorizontalSlider bidirectional(juce::NormalisableRange<double>(-100.0, 100.0, 1.0));
    bidirectional.setBidirectional(true);
    // Start and end are equal, so the position within the range would be 0 divided by 0 if it were
    // not handled.
    HorizontalSlider flat(juce::NormalisableRange<double>(10.0, 10.0, 0.0));
    HorizontalSlider plain(juce::NormalisableRange<double>(0.0, 100.0, 1.0));
    LevelSlider flatLevel(juce::NormalisableRange<double>(10.0, 10.0, 0.0));
    for (auto* slider : { &bidirectional, &flat, &plain })
    {
        window.addAndMakeVisible(*slider);
        slider->setSize(58, 18);
    }
    window.addAndMakeVisible(flatLevel);
    flatLevel.setSize(32, 131);

    bidirectional.setValue(0.0, Slider::CalloutBehaviour::noCallout);
    // With a bidirectional slider the fill grows from the middle, so the middle value leaves it
    // empty and the glow hidden.
    EXPECT_TRUE(bidirectional.getFilledArea().isEmpty());
    EXPECT_FALSE(bidirectional.getFillGlow().isVisible());
    bidirectional.setValue(-50.0, Slider::CalloutBehaviour::noCallout);
    // On a track 50 pixels wide -50 lies at a quarter, 12.5, and 0 at 25. The fill runs from 13 to
    // 25, which gives a width of 12.
    EXPECT_EQ(bidirectional.getFilledArea(), juce::Rectangle<int>(13, 1, 12, 2));
    EXPECT_TRUE(bidirectional.getFillGlow().isVisible());

    plain.setValue(0.0, Slider::CalloutBehaviour::noCallout);
    EXPECT_EQ(plain.getFilledArea().getWidth(), 0);
    EXPECT_EQ(plain.getThumb().getBounds().getCentreX(), plain.getTrack().getX());
    plain.setValue(100.0, Slider::CalloutBehaviour::noCallout);
    EXPECT_EQ(plain.getThumb().getBounds().getCentreX(), plain.getTrack().getRight());

    EXPECT_EQ(getProportionOfRange(juce::NormalisableRange<double>(10.0, 10.0, 0.0), 10.0), 0.0);
    // The result is a y position counted from the top, so 100 is the bottom of the track, where a
    // range starts.
    EXPECT_EQ(getHeightOnTrackForValue(10.0, { 0, 0, 4, 100 }, juce::NormalisableRange<double>(10.0, 10.0, 0.0)), 100);
    EXPECT_TRUE(flat.getFilledArea().isEmpty());
    EXPECT_EQ(flat.getThumb().getBounds().getCentreX(), flat.getTrack().getX());

    // The level fill of a zero-width range paints as a fader at its range start: no fill.
    LevelSlider atStart(juce::NormalisableRange<double>(10.0, 20.0, 0.0));
    window.addAndMakeVisible(atStart);
    atStart.setSize(32, 131);
    atStart.setValue(10.0, Slider::CalloutBehaviour::noCallout);
    const auto flatImage = flatLevel.createComponentSnapshot(flatLevel.getLocalBounds());
    const auto startImage = atStart.createComponentSnapshot(atStart.getLocalBounds());
    // Both sliders have the same size, so one image's bounds serve for the other. ASSERT stops at
    // the first pixel that differs rather than reporting thousands.
    for (int y = 0; y < flatImage.getHeight(); ++y)
        for (int x = 0; x < flatImage.getWidth(); ++x)
            ASSERT_EQ(flatImage.getPixelAt(x, y).getARGB(), startImage.getPixelAt(x, y).getARGB()) << x << "," << y;

    // A level range above 0 puts the ticks at the bottom of the track.
    LevelSlider above(juce::NormalisableRange<double>(10.0, 20.0, 0.0));
    above.setSize(32, 131);
    // 0 lies below this range of 10 to 20, and its marker must stop at the end of the track
    // instead of landing outside it.
    EXPECT_EQ(above.getLeftMarker().getY(), above.getTrack().getBottom());
}

TEST(Thumb, StartsWithoutOverlaysAndWithItsMarker)
{
    Thumb thumb;
    EXPECT_EQ(thumb.getHoverOverlay().getAlpha(), 0.0f);
    EXPECT_EQ(thumb.getPressedOverlay().getAlpha(), 0.0f);
    EXPECT_TRUE(thumb.getMarker().isVisible());
    // Set to true first, so that the false checked below must have come from the thumb. It lets
    // presses through to the slider beneath, which decides between a jump and a drag.
    bool clicks = true, childClicks = true;
    thumb.getInterceptsMouseClicks(clicks, childClicks);
    EXPECT_FALSE(clicks);
}

} // namespace

} // namespace sliderTests
