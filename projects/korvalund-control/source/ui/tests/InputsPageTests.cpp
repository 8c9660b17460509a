/*
 * Tests the inputs page as a whole: its sizes, the alignment and locking of its strips, peak
 * indicators, keyboard focus, renaming and the auto gain panel. The tests show a device first,
 * which builds a new page on the model, and then change the model or click and look at the strips.
 * Requests leave through the dispatcher and are read from the recorder, while the tests themselves
 * make the changes that a device would report. The auto gain tests replace the clock, so a
 * countdown is checked at exact times without waiting.
 */
#include "ThemedWindow.h"
#include "korvalund/actions/ActionDispatcher.h"
#include "model/testsupport/Ids.h"
#include "model/actions/AutoGainActions.h"
#include "model/actions/CustomNameActions.h"
#include "model/actions/InputActions.h"
#include "model/testsupport/ActionRecorder.h"
#include "model/testsupport/PageFixture.h"
#include "testsupport/MessageLoop.h"
#include "testsupport/WindowManager.h"
#include "ui/look/LookAndFeel.h"
#include "ui/inputs/AutoGainControls.h"
#include "ui/inputs/InputsPage.h"

#include <gtest/gtest.h>

namespace inputsPageTests
{

namespace
{

using namespace tamberly;
using Mode = InputChannel::Mode;

using test::decibels;

// A microphone preamp with a gain knob, +48V and auto gain.
InputChannel preamp(int id, const juce::String& name)
{
    // The gain range starts at a linear level of 1.0, which is 0 dB, and ends at 60 dB. The ring's
    // fill in the last test is worked out from these two ends. Phantom power is present but off,
    // so a click on its button asks for on.
    InputChannel input;
    input.id = vov::SourceId { id };
    input.name = name;
    input.supportsAutoGain = true;
    input.availableInputModes = { { Mode::mic, vov::Available { true } } };
    input.controls.mode = Mode::mic;
    input.controls.phantomPower = false;
    input.controls.preampGain = decibels(20.0);
    input.controls.preampGainRange = vov::GainRange { utils::Level { 1.0f }, decibels(60.0) };
    return input;
}

// A digital input without preamp controls: its strip is the narrower kind.
InputChannel digital(int id, const juce::String& name)
{
    // Mode, gain and phantom power are left unset, and auto gain is not switched on. In the width
    // test such a strip counts 108 against 114 for a preamp.
    InputChannel input;
    input.id = vov::SourceId { id };
    input.name = name;
    input.type = InputChannel::Type::spdif;
    return input;
}

// The page is held by pointer because it is built in show, after the device is known, and can be
// replaced by another within one test.
struct InputsPageFixture : testing::Test
{
    Model model;
    korvalund::ActionDispatcher dispatcher;
    test::ActionRecorder recorder { dispatcher };
    test::ThemedWindow window;
    std::unique_ptr<InputsPage> page;

    // Shows the device on a page of the given size, with metering unless told otherwise.
    void show(DeviceState state, int width = 900, int height = 640)
    {
        // The state was passed by value, so these additions do not reach the caller's copy. A
        // sample rate of 0 is replaced by 48000, any other is kept.
        state.hasMetering = true;
        if (state.sampleRate == 0)
            state.sampleRate = 48000;
        model.setDevice(state);
        // The model already holds the device when the page is built, so the strips are there from
        // the start.
        page = std::make_unique<InputsPage>(model, dispatcher);
        window.addAndMakeVisible(*page);
        window.setSize(width, height);
        page->setBounds(window.getLocalBounds());
        // Lets everything that building the page has queued run, then empties the recorder, so a
        // test sees just the actions that it causes itself.
        testsupport::drainMessageLoop();
        recorder.clear();
    }

    ~InputsPageFixture() override
    {
        // Detaches the page from the window and deletes it while the model, the dispatcher and the
        // window are still alive.
        window.removeAllChildren();
        page.reset();
    }

    // These shortcuts dereference without a check, so they need an earlier call of show with a
    // device that has strips. The index counts from 0 along the row, with the loopbacks behind the
    // inputs.
    InputChannelStripGroup& group() { return *page->getPanel().getChannelStripGroup(); }
    InputChannelStrip& strip(int index) { return *group().getStrip(index); }
    // Returns the number that the strip displays, which can differ from its index when a strip
    // before it is unavailable.
    juce::String number(int index) { return strip(index).getControls().getNumberLabel().getText(); }

    juce::Rectangle<int> inWindow(juce::Component& component)
    {
        // A component's bounds are relative to its parent, so the conversion starts from the
        // parent. Starting from the component itself would count its own position twice.
        return window.getLocalArea(component.getParentComponent(), component.getBounds());
    }
};

TEST_F(InputsPageFixture, WidthsCountStripsAndGapsAndThePageAsksForAFifthMoreThanTheAnalogueChannels)
{
    // The analogue group's strips are 114 wide (preamp controls), two digital ones 108.
    struct Case
    {
        int analogue;
        float idealWidth;
        float minimumWidth;
    };
    // The ideal width covers one strip beyond the analogue ones, the first digital: for 2 channels
    // 228 + 108 + two gaps of 2 + 48 = 388. The minimum covers the analogue strips alone, but no
    // more than four: 5 channels give 456 + 6 + 48 = 510, not 626.
    const Case cases[] = {
        { 2, 114 * 2 + 108 + 2 * 2 + 48, 114 * 2 + 2 + 48 },
        { 3, 114 * 3 + 108 + 3 * 2 + 48, 114 * 3 + 2 * 2 + 48 },
        { 5, 114 * 5 + 108 + 5 * 2 + 48, 114 * 4 + 3 * 2 + 48 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.analogue);
        DeviceState state;
        InputGroup analogue { "Analogue", {} };
        for (int i = 1; i <= c.analogue; ++i)
            analogue.channels.add(preamp(i, "Analogue " + juce::String(i)));
        state.inputGroups.add(analogue);
        // Two digital channels are present, yet one of them enters the ideal width. This shows
        // that the page does not simply ask for room for everything.
        state.inputGroups.add(InputGroup { "Digital", { digital(20, "S/PDIF 1"), digital(21, "S/PDIF 2") } });
        show(state);
        EXPECT_EQ(getNumChannelsInAnalogueGroup(model), c.analogue);
        EXPECT_FLOAT_EQ(page->getIdealWidth(), c.idealWidth);
        EXPECT_FLOAT_EQ(page->getMinimumWidth(), c.minimumWidth);
        // A fraction of a strip is rounded up to a whole one, so 0.2 needs the full 114 of the
        // first strip.
        EXPECT_FLOAT_EQ(group().getRequiredWidthToDisplayNumChannels(0.2f), 114.0f);
        EXPECT_FLOAT_EQ(page->getIdealHeight(),
            group().getIdealHeight() + 16 + page->getPanel().getScrollContainer().getScrollBarThickness() + 32);
        // Empties the window before the next round replaces the page.
        window.removeAllChildren();
    }

    // Three narrow strips: 2.2 channels need as much as 3.
    show(test::PageFixture()
             .input(digital(1, "S/PDIF 1"))
             .input(digital(2, "S/PDIF 2"))
             .input(digital(3, "ADAT 1"))
             .build());
    // Three strips of 108 and two gaps of 2 make 328. 2.2 is rounded up to 3 channels, hence the
    // same result.
    EXPECT_FLOAT_EQ(group().getRequiredWidthToDisplayNumChannels(2.2f), 328.0f);
    EXPECT_FLOAT_EQ(group().getRequiredWidthToDisplayNumChannels(3.0f), 328.0f);
    EXPECT_FLOAT_EQ(page->getMinimumWidth(), 48.0f) << "no \"Analogue 1\": the minimum covers no strip";

    // A group without strips asks for no width at all, even with padding, while its height keeps
    // the padding: 6 above and 6 below make 12.
    InputChannelStripGroup empty(model, dispatcher, {});
    empty.setPadding(juce::BorderSize<int>(6));
    EXPECT_FLOAT_EQ(empty.getRequiredWidthToDisplayAllChannels(), 0.0f);
    EXPECT_FLOAT_EQ(empty.getRequiredWidthToDisplayNumChannels(2.2f), 0.0f);
    EXPECT_FLOAT_EQ(empty.getMinimumHeight(), 12.0f);
}

TEST_F(InputsPageFixture, StripsOfOneDeviceLineUpTheirMetersAndToggleRows)
{
    // One input with Console, Drive, Velvane and four toggles that stand two abreast; one with only
    // +48V.
    auto full = preamp(1, "Analogue 1");
    // Console, Drive and Velvane take a row each and the four small toggles share two, which makes
    // the 5 rows expected below. Phantom power is removed so that it does not add a toggle of its
    // own.
    full.controls.console = vov::Console { vov::Enabled { false }, { 0, 0, 10 } };
    full.controls.drive = vov::Drive { vov::Enabled { false }, { 0, 0, 10 } };
    full.controls.velvane = false;
    full.controls.peakward = false;
    full.controls.pad = false;
    full.controls.highPassFilter = false;
    full.controls.insert = false;
    full.controls.phantomPower.reset();
    auto plain = preamp(2, "Analogue 2");
    // Short enough that the meters are below their maximum height and reach down to the rows.
    show(test::PageFixture().input(full).input(plain).build(), 600, 700);

    auto& first = strip(0).getControls();
    auto& second = strip(1).getControls();
    EXPECT_EQ(first.getNumDevicePreampToggleRows(), 5);
    const auto firstMeter = inWindow(first.getMeter());
    const auto secondMeter = inWindow(second.getMeter());
    // Rules out meters squeezed to almost nothing, for which the equal positions and heights below
    // would say little.
    EXPECT_GT(firstMeter.getHeight(), 100);
    EXPECT_EQ(firstMeter.getY(), secondMeter.getY());
    EXPECT_EQ(firstMeter.getHeight(), secondMeter.getHeight());
    EXPECT_EQ(inWindow(first.getKnob()).getY(), inWindow(second.getKnob()).getY());
    // The lone +48V stands on the line of the last row: four empty rows of 27 above it.
    EXPECT_EQ(inWindow(second.getPhantomPowerButton()).getY(), inWindow(first.getPadButton()).getY());
    // The strip with a single row keeps the space of the four it lacks: 10 + 4 * 27 = 118 between
    // the meter and its button. Without that space its meter would reach further down than its
    // neighbour's.
    EXPECT_EQ(inWindow(second.getPhantomPowerButton()).getY() - secondMeter.getBottom(), 10 + 4 * 27);
    // Four toggles two abreast, high-pass filter and Insert above Safe and Pad; Velvane, whose text
    // and drop-down need more than half a row, on a row of its own above them.
    EXPECT_EQ(inWindow(first.getHighPassFilterButton()).getY(), inWindow(first.getInsertButton()).getY());
    EXPECT_LT(inWindow(first.getHighPassFilterButton()).getY(), inWindow(first.getPadButton()).getY());
    EXPECT_LT(inWindow(first.getVelvaneButton()).getBottom(), inWindow(first.getHighPassFilterButton()).getY());
    // The minimum is rounded up because widths are whole numbers. Rounded down, the button could
    // end up slightly too narrow for its contents.
    EXPECT_GE(first.getVelvaneButton().getWidth(), std::ceil(first.getVelvaneButton().getMinimumWidth()));
    EXPECT_EQ(first.getPadButton().getWidth(), 48);
    EXPECT_EQ(first.getPadButton().getHeight(), 25);
    // The picture is there to be looked at. The test checks that it could be saved, not what it
    // shows.
    EXPECT_TRUE(testsupport::saveScreenshot(window, juce::File("inputs-page-aligned-rows.png")));
}

TEST_F(InputsPageFixture, AvailabilityNumbersTheAvailableStripsAndASingleRunLocksTheOthersOut)
{
    // A product with global phantom power and loopback strips.
    auto state = test::PageFixture()
                     .product(0x4E13)
                     .input(preamp(1, "Analogue 1"))
                     .input(preamp(2, "Analogue 2"))
                     .input(preamp(3, "Analogue 3"))
                     .input(preamp(4, "Analogue 4"))
                     .output(30, "Loopback 1", OutputType::host)
                     .build();
    show(state);
    // Four preamps and one loopback, so index 4 is the loopback in all that follows.
    ASSERT_EQ(group().getNumStrips(), 5);
    EXPECT_FALSE(strip(4).isInput()) << "the loopback follows the last preamp input";
    auto& phantom = group().getGlobalPhantomPowerButton();
    EXPECT_TRUE(phantom.isVisible());
    // The shared button takes over from the ones in the strips, which stay hidden on such a
    // product.
    EXPECT_FALSE(strip(0).getControls().getPhantomPowerButton().isVisible());

    // The third input becomes unavailable and loses its place in the count, so the strip at index
    // 3 moves up from number 4 to number 3.
    model.setInputAvailable(vov::SourceId { 3 }, false);
    EXPECT_FALSE(strip(2).isEnabled());
    EXPECT_EQ((juce::StringArray { number(0), number(1), number(3) }), juce::StringArray({ "1", "2", "3" }));

    // Inputs 1 and 2 take part in the session. Input 4 is available but not part of it, so it is
    // locked for as long as the session lasts, and the shared phantom power button with it.
    model.startSingleTriggerAutoGainSession({ vov::SourceId { 1 }, vov::SourceId { 2 } }, AutoGainState::countingIn);
    EXPECT_TRUE(strip(0).isEnabled());
    EXPECT_TRUE(strip(1).isEnabled());
    EXPECT_FALSE(strip(3).isEnabled());
    EXPECT_FALSE(strip(4).isEnabled()) << "loopback strips too";
    EXPECT_FALSE(phantom.isEnabled());
    EXPECT_FALSE(strip(0).getControls().isVisible()) << "the panel takes the controls' place";
    ASSERT_NE(strip(0).getAutoGainControls(), nullptr);
    EXPECT_TRUE(strip(0).getAutoGainControls()->isVisible());
    // A strip that is locked out keeps its ordinary controls in view. The panel appears just where
    // auto gain is running.
    EXPECT_TRUE(strip(3).getControls().isVisible());

    // Ending the session lifts its own lock and nothing more. A strip is enabled when it is both
    // available and not locked out, so input 3 stays disabled.
    model.clearAutoGainSession();
    EXPECT_TRUE(strip(3).isEnabled());
    EXPECT_TRUE(strip(4).isEnabled());
    EXPECT_FALSE(strip(2).isEnabled()) << "still unavailable";
    EXPECT_TRUE(phantom.isEnabled());
    EXPECT_TRUE(strip(0).getControls().isVisible());

    window.clickOn(phantom);
    testsupport::drainMessageLoop();
    const auto* sent = recorder.single<actions::SetPhantomPower>();
    ASSERT_NE(sent, nullptr);
    // One click on the shared button leads to a request that names the first input, and asks for
    // on because phantom power was off.
    EXPECT_EQ(sent->channel, vov::SourceId { 1 });
    EXPECT_TRUE(sent->enabled);
}

TEST_F(InputsPageFixture, PeakIndicatorsClearWhenTheResetComesBackAndAltClearsThemAll)
{
    show(test::PageFixture().input(preamp(1, "Analogue 1")).input(preamp(2, "Analogue 2")).build());
    auto& first = strip(0).getControls().getMeter();
    auto& second = strip(1).getControls().getMeter();
    const auto clip = utils::Level { 1.0f };
    // Lights both indicators again before each step, since the step before has cleared at least
    // one of them.
    const auto fill = [&]
    {
        first.setPeakIndicatorLevel(clip);
        second.setPeakIndicatorLevel(clip);
    };

    fill();
    window.clickOn(*first.getPeakIndicator());
    // The click itself clears nothing. The indicator goes out when the action has travelled
    // through the message loop, so before the drain it must still be lit.
    EXPECT_TRUE(first.getPeakIndicator()->hasSignal()) << "cleared before the action came back";
    testsupport::drainMessageLoop();
    EXPECT_FALSE(first.getPeakIndicator()->hasSignal());
    EXPECT_TRUE(second.getPeakIndicator()->hasSignal());

    fill();
    // With Alt held, one click leads to a single action for all indicators rather than one action
    // for each strip.
    window.clickOn(*first.getPeakIndicator(), juce::ModifierKeys::altModifier);
    testsupport::drainMessageLoop();
    EXPECT_FALSE(first.getPeakIndicator()->hasSignal());
    EXPECT_FALSE(second.getPeakIndicator()->hasSignal());
    EXPECT_EQ(recorder.all<actions::ResetAllPeakIndicators>().size(), 1u);

    // The auto-reset time follows the model's setting while running.
    model.setPeakAutoResetDuration(PeakAutoResetDuration::off);
    // With the auto-reset off, a new peak must not start a timer. The level is then set a second
    // time, because the pending reset is looked for on a peak that arrives under the new duration.
    first.setPeakIndicatorLevel(clip);
    EXPECT_FALSE(first.isAutoResetPending());
    // The duration is made from its text form by the same kind of converter that the count-in test
    // uses.
    model.setPeakAutoResetDuration(juce::VariantConverter<PeakAutoResetDuration>::fromVar(juce::var("5s")));
    first.setPeakIndicatorLevel(clip);
    EXPECT_TRUE(first.isAutoResetPending());

    // A disabled strip shows silence, not its last level.
    model.setInputAvailable(vov::SourceId { 2 }, false);
    // The disabled strip is still handed a full level, so the 0 read from its bar after the
    // refresh comes from the strip being disabled and not from a lack of input.
    second.setPeakIndicatorLevel(clip);
    strip(1).getControls().refreshMeter();
    EXPECT_FLOAT_EQ(second.getBar().getLevel().toGain(), 0.0f);
}

TEST_F(InputsPageFixture, DeviceSelectionMovesFocusToItsStripButNeverOutOfANameBeingTyped)
{
    show(test::PageFixture().input(preamp(1, "Analogue 1")).input(preamp(2, "Analogue 2")).build());
    // Keyboard focus needs a real window on the desktop. The other tests in this file that look at
    // focus or editing do the same.
    window.addToDesktop(0);
    window.setVisible(true);
    // The window has the display's focus (a change from elsewhere never takes it from another
    // program) and nothing in it has the keyboard, as once the control that had it went.
    window.toFront(true);
    ASSERT_TRUE(testsupport::waitForDisplayFocus(window));
    // Starts from a state in which no component has the focus, so the strip can have received it
    // from nothing but the selection.
    juce::Component::unfocusAllComponents();
    model.setSelectedInputChannel(vov::SourceId { 2 });
    // Checked without draining the message loop: the focus moves within the call that changes the
    // selection.
    EXPECT_TRUE(strip(1).hasKeyboardFocus(false));
    // The selection is also part of the title, so that a screen reader can announce it.
    EXPECT_TRUE(strip(1).getTitle().endsWith(", selected"));

    auto& name = strip(0).getControls().getNameField();
    name.beginEditing();
    ASSERT_EQ(name.getState(), TextField::State::editing);
    name.getEditor().insertTextAtCaret("Half");
    // Selects the very strip whose name is being edited, the case in which moving the focus to the
    // strip would take it away from the editor inside.
    model.setSelectedInputChannel(vov::SourceId { 1 });
    testsupport::drainMessageLoop();
    EXPECT_EQ(name.getState(), TextField::State::editing) << "the selection took the focus from the name";
    // The unfinished text must not have been sent as a name either.
    EXPECT_TRUE(recorder.all<actions::SetMonoCustomName>().empty());
    // Takes the window off the desktop again before the fixture dismantles the page.
    window.removeFromDesktop();
}

TEST_F(InputsPageFixture, TabWhileRenamingMovesToTheNextStripsNameAndNeverWrapsRound)
{
    auto loopback = test::PageFixture()
                        .product(0x4E1D)
                        .input(preamp(1, "Analogue 1"))
                        .input(preamp(2, "Analogue 2"))
                        .output(30, "Loopback 1", OutputType::host)
                        .build();
    show(loopback);
    window.addToDesktop(0);
    window.setVisible(true);
    ASSERT_EQ(group().getNumStrips(), 3);
    auto& first = strip(0).getControls().getNameField();
    auto& second = strip(1).getControls().getNameField();
    // The traverser is asked directly instead of pressing Tab. It is given the editor inside the
    // name field, since that is what holds the keyboard focus during a rename.
    InputChannelStripTraverser traverser;

    first.beginEditing();
    ASSERT_TRUE(first.getEditor().hasKeyboardFocus(false));
    EXPECT_EQ(traverser.getNextComponent(&first.getEditor()), &second);
    // What comes before the first name is left open, even null would do. It just must not be a
    // name from the far end of the row.
    const auto* previous = traverser.getPreviousComponent(&first.getEditor());
    EXPECT_NE(previous, &second) << "wrapped round";
    EXPECT_NE(previous, &strip(2).getControls().getNameField()) << "wrapped round";
    // Ends the first rename before the second begins, so that one name at a time is being edited.
    first.deactivate();

    // The loopback's name is read-only: renaming the last input leads nowhere further.
    second.beginEditing();
    auto* next = traverser.getNextComponent(&second.getEditor());
    // Two wrong answers are excluded here: going back to the first name, and moving on to the
    // loopback's, which cannot be edited.
    EXPECT_NE(next, &first);
    EXPECT_NE(next, &strip(2).getControls().getNameField());
    second.deactivate();
    window.removeFromDesktop();
}

struct AutoGainFixture : InputsPageFixture
{
    // A fixed point in time from which the tests count. Months start at 0 in this constructor, so
    // this is noon on the first of January.
    const juce::Time started { 2026, 0, 1, 12, 0 };
    // The clocks given to the panel and the ring read this member at each call, so a test moves
    // time forward by assigning to it.
    juce::Time now = started;

    AutoGainControls& panel() { return *strip(0).getAutoGainControls(); }

    // Steps the countdown to a moment counted from the start, not from the previous call, and
    // returns the number then on show. It needs a session that is counting in, and a clock that
    // read the start time when the countdown began. The cast to a reference throws if the
    // transition is of another type.
    juce::String shownAfter(double seconds)
    {
        auto& transition = dynamic_cast<korvalund::EasingTransition&>(*panel().getCountdown()->getTransition());
        transition.onTimerCallback(started + juce::RelativeTime::seconds(seconds));
        return panel().getCountdownNumberLabel().getText();
    }
};

TEST_F(AutoGainFixture, CountInShowsEverySecondDownToOneAndTheButtonCancels)
{
    auto state = test::PageFixture().input(preamp(1, "Analogue 1")).input(preamp(2, "Analogue 2")).build();
    state.autoGainCountIn = juce::VariantConverter<AutoGainCountIn>::fromVar(juce::var("5s"));
    show(state);
    // The clock has to be in place before the session starts, because the countdown takes its
    // starting time from it. The panel already exists at this point, without a session.
    panel().setClock([this] { return now; });
    model.startSingleTriggerAutoGainSession({ vov::SourceId { 1 } }, AutoGainState::countingIn);
    EXPECT_EQ(panel().getComponentID(), "autoGainCountInPanelId");
    EXPECT_EQ(panel().getTitleLabel().getText(), "Auto Gain will start in...");
    EXPECT_FALSE(panel().getDescriptionLabel().isVisible());
    ASSERT_NE(panel().getCountdown(), nullptr);
    std::vector<juce::String> shown;
    // The seconds left are rounded up: after 1.05 of 5 there are 3.95 left, shown as 4. After 4.95
    // the number is still 1, and at 6.0, past the end, it stays at 1 and never drops to 0.
    for (const auto seconds : { 0.05, 1.05, 2.05, 3.05, 4.05, 4.95, 6.0 })
    {
        shown.push_back(shownAfter(seconds));
        if (shown.back() == "3")
        {
            // The label's title carries the whole sentence with the number, for assistive
            // technology, while its visible text stays the same throughout.
            EXPECT_EQ(panel().getTitleLabel().getTitle(), "Auto Gain will start in 3 seconds");
        }
    }
    EXPECT_EQ(shown, (std::vector<juce::String> { "5", "4", "3", "2", "1", "1", "1" }));

    window.setSize(600, 640);
    // The page does not follow the window's size by itself here, so it is given its new bounds by
    // hand.
    page->setBounds(window.getLocalBounds());
    EXPECT_TRUE(testsupport::saveScreenshot(window, juce::File("inputs-page-strip-counting-in.png")));
    // The ring stands exactly where the knob was.
    EXPECT_EQ(panel().getRing().getBounds().getCentre(), strip(0).getControls().getKnob().getBounds().getCentre());

    // The button asks for the cancellation through an action. The session in the model is not
    // touched by the test.
    window.clickOn(panel().getActionButton());
    testsupport::drainMessageLoop();
    EXPECT_EQ(recorder.all<actions::CancelAutoGain>().size(), 1u);
}

TEST_F(AutoGainFixture, TheContentsFollowTheStateAndTheRingShowsProgressAndTheNewGain)
{
    show(test::PageFixture().input(preamp(1, "Analogue 1")).build());
    // The ring has a clock of its own, apart from the panel's, and it too is set before the
    // session starts.
    panel().getRing().setClock([this] { return now; });
    model.startSingleTriggerAutoGainSession({ vov::SourceId { 1 } }, AutoGainState::inProgress);
    EXPECT_EQ(panel().getComponentID(), "autoGainInProgressPanelId");
    EXPECT_EQ(panel().getDescriptionLabel().getText(), "Perform like you're recording");
    now = now + juce::RelativeTime::seconds(5.0);
    // Moving the clock alone repaints nothing, so the ring is told to catch up. 5 seconds fill
    // half of it, so a full ring stands for 10 seconds.
    panel().getRing().advanceCountdownTo(now);
    EXPECT_NEAR(panel().getRing().getLumbrel().getFillAmount(), 0.5f, 1e-3f);

    // The same panel object changes its ID, texts, button and icon with the state, so panel() can
    // be read again after each event.
    model.applyAutoGainEvent(vov::SourceId { 1 }, AutoGainEvent::fail);
    EXPECT_EQ(panel().getComponentID(), "autoGainFailedPanelId");
    EXPECT_EQ(panel().getDescriptionLabel().getText(), "We didn't detect any usable signal");
    EXPECT_EQ(panel().getActionButton().getButtonText(), "Dismiss");
    EXPECT_TRUE(panel().getRing().getFailureIcon().isVisible());
    window.clickOn(panel().getActionButton());
    testsupport::drainMessageLoop();
    const auto* dismissed = recorder.single<actions::DismissSingleAutoGainResults>();
    ASSERT_NE(dismissed, nullptr);
    // The dismissal names the channel whose result is to go, since others may have results of
    // their own.
    EXPECT_EQ(dismissed->channel, vov::SourceId { 1 });

    // Success shows where the new gain stands in the range: 0 dB to 60 dB here.
    struct Case
    {
        double gain;
        float fill;
    };
    // The fill is the gain's share of the range: 30 of 60 dB gives 0.5. A gain of -20 lies below
    // the range and is held at 0 instead of going negative.
    for (const auto& c : { Case { 0.0, 0.0f }, Case { 60.0, 1.0f }, Case { 30.0, 0.5f }, Case { -20.0, 0.0f } })
    {
        SCOPED_TRACE(c.gain);
        // Each round needs a fresh session, as the previous one still holds its result. The gain
        // is set before the session starts, so the ring finds it in place when success is shown.
        model.clearAutoGainSession();
        model.setPreampGain(vov::SourceId { 1 }, decibels(c.gain));
        model.startSingleTriggerAutoGainSession({ vov::SourceId { 1 } }, AutoGainState::success);
        EXPECT_EQ(panel().getComponentID(), "autoGainSucceededPanelId");
        EXPECT_FALSE(panel().getDescriptionLabel().isVisible());
        EXPECT_NEAR(panel().getRing().getLumbrel().getFillAmount(), c.fill, 1e-3f);
    }
    EXPECT_TRUE(panel().getRing().getSuccessIcon().isVisible());

    // The result on show follows the gain when something else moves it: the linked partner's knob,
    // a phone, or the device's own report coming after the result.
    model.setPreampGain(vov::SourceId { 1 }, decibels(45.0));
    // 45 of 60 dB is 0.75. The session was not restarted, so the ring must have followed the
    // change in the model while the success icon stayed.
    EXPECT_NEAR(panel().getRing().getLumbrel().getFillAmount(), 0.75f, 1e-3f);
    EXPECT_TRUE(panel().getRing().getSuccessIcon().isVisible());
}

} // namespace

} // namespace inputsPageTests
