/*
 * A channel strip is driven here from two ends: through its controls, by clicks, keys and setter
 * calls whose actions a recorder collects, and through the model, whose changes the strip must
 * show without sending them back. The fixture's show loads a device state into the model, builds
 * the strip on it and empties the recorder, so a later take holds what the steps since then
 * caused. Timed behaviour runs on a clock that the tests advance by hand, while focus and posted
 * work need the message loop to run. The last tests check the texts, the screen reader titles and
 * the drawn layout of the same controls.
 */
#include "ThemedWindow.h"
#include "korvalund/actions/ActionDispatcher.h"
#include "model/actions/AutoGainActions.h"
#include "model/actions/CustomNameActions.h"
#include "model/actions/InputActions.h"
#include "model/testsupport/ActionRecorder.h"
#include "model/testsupport/Ids.h"
#include "model/testsupport/PageFixture.h"
#include "testsupport/MessageLoop.h"
#include "ui/inputs/AmountMenuItem.h"
#include "ui/inputs/InputChannelControls.h"
#include "ui/inputs/PreampControls.h"
#include "ui/look/ColourPalette.h"
#include "ui/look/FocusOutline.h"
#include "ui/look/LookAndFeel.h"

#include <gtest/gtest.h>

#include <cmath>

namespace inputChannelControlsTests
{

namespace
{

using namespace tamberly;
using korvalund::analytics::ManualClock;
using Mode = InputChannel::Mode;

using test::source;
using test::decibels;

// Marks each listed mode as available and keeps the order of the list, which matters because the
// menu tests choose a mode by its row.
std::vector<vov::ValueWithAvailability<Mode>> modes(std::initializer_list<Mode> list)
{
    std::vector<vov::ValueWithAvailability<Mode>> result;
    for (const auto mode : list)
        result.push_back({ mode, vov::Available { true } });
    return result;
}

// A preamp with every control: modes Line, Inst and Mic, in Line.
InputChannel fullInput(int id, const juce::String& name)
{
    InputChannel input;
    input.id = source(id);
    input.name = name;
    input.supportsAutoGain = true;
    // With this order Line is row 1, Inst row 2 and Mic row 3, so selectItem(3) on the mode menu
    // gives Mic.
    input.availableInputModes = modes({ Mode::line, Mode::inst, Mode::mic });
    auto& c = input.controls;
    c.mode = Mode::line;
    c.phantomPower = false;
    c.peakward = false;
    c.velvane = false;
    c.velvaneMode = vov::VelvaneMode::presence;
    c.pad = false;
    c.highPassFilter = false;
    c.insert = false;
    c.linked = false;
    // Console starts enabled and Drive disabled, so the same kind of step flips them opposite
    // ways: Console's first row sends false, a click on Drive sends true.
    c.console = vov::Console { vov::Enabled { true }, { 3, 0, 10 } };
    c.drive = vov::Drive { vov::Enabled { false }, { 2, 0, 10 } };
    c.impedance = vov::ImpedanceMode::low;
    input.availableImpedanceModes = { { vov::ImpedanceMode::low, vov::Available { true } },
        { vov::ImpedanceMode::zeq110, vov::Available { true } },
        { vov::ImpedanceMode::high, vov::Available { true } } };
    // This is the second of the three boost values, so the menu reads +6dB at first and choosing
    // row 3 is a real change, to 12.
    c.lineBoost = decibels(6.0);
    input.availableLineBoostValues = { { decibels(0.0), vov::Available { true } },
        { decibels(6.0), vov::Available { true } }, { decibels(12.0), vov::Available { true } } };
    // Levels are linear: 1.0 is 20 * log10(1) = 0 dB, which is why a fresh knob reads 0.0.
    c.preampGain = utils::Level { 1.0f };
    // The lower end is linear zero, which the knob shows as -128, and the upper end is 60 dB, so
    // the 20, 24, 30 and 50 dB used in the tests all lie inside the range.
    c.preampGainRange = vov::GainRange { utils::Level { 0.0f }, decibels(60.0) };
    return input;
}

// Builds a device running at 48 kHz with the inputs in the order given. Tests that need the texts
// of another product pass its id, the others take the default.
DeviceState deviceWith(const std::vector<InputChannel>& inputs, std::uint32_t productId = 0x8215)
{
    test::PageFixture fixture;
    fixture.product(productId).sampleRate(48000);
    for (const auto& input : inputs)
        fixture.input(input);
    return fixture.build();
}

// What the bus delivered since the last look; the recorder keeps the payloads alive.
struct Recorder
{
    test::ActionRecorder recorder;
    // Counts the actions already handed out by take, so it is also the index of the first new one.
    std::size_t seen = 0;

    explicit Recorder(const korvalund::ActionDispatcher& bus)
        : recorder(bus)
    {
    }

    // Returns what arrived since the previous call and moves the mark on. Two calls in a row give
    // the actions and then an empty list, so a test that needs them twice must keep the result.
    std::vector<const korvalund::Action*> take()
    {
        // Actions may still be on their way through the message loop; without this they would be
        // missed here and counted against the next step.
        testsupport::drainMessageLoop();
        const auto all = recorder.all<korvalund::Action>();
        // The recorder lists everything from the beginning. With seen at 2 and three actions
        // recorded, the copy starts at index 2 and holds just the third.
        std::vector<const korvalund::Action*> result(all.begin() + static_cast<std::ptrdiff_t>(seen), all.end());
        seen = all.size();
        return result;
    }
};

using Themed = test::ThemedWindow;

// Members are destroyed in reverse order, so the model and the dispatcher, which the strip is
// given by reference, must stay declared before controls. The recorder likewise follows the
// dispatcher it listens to.
struct ControlsFixture : testing::Test
{
    Model model;
    korvalund::ActionDispatcher dispatcher;
    Recorder recorder { dispatcher };
    Themed window;
    std::shared_ptr<InputChannelControls> controls;

    // Can be called again within a test: the new strip then replaces the old one, and references
    // into the old one must not be used any more. The state needs an input at inputIndex in its
    // first group.
    void show(const DeviceState& state, int inputIndex = 0, InputChannelStripOptions options = {})
    {
        // The model gets the device before the strip is created, so the strip starts from a model
        // that already holds its channel.
        model.setDevice(state);
        const auto input = state.inputGroups.getReference(0).channels[inputIndex];
        controls = InputChannelControls::create(input, options, model, dispatcher, inputIndex);
        window.addAndMakeVisible(*controls);
        window.setSize(200, 520);
        // Clicks and key presses are aimed at laid-out controls, so the strip needs real bounds
        // before a test touches it.
        controls->setBounds(window.getLocalBounds());
        // Throws away whatever building the strip sent, so that the counts in the tests start from
        // zero.
        recorder.take();
    }

    ~ControlsFixture() override
    {
        // The strip leaves the window and is released while the model and the dispatcher still
        // exist, as those members are destroyed after this body has run.
        window.removeAllChildren();
        controls.reset();
    }

    // A control that was not created and one that is hidden both count as absent. The search
    // covers the strip's direct children, and isVisible reads the control's own flag, so the
    // window need not be on screen.
    bool has(const juce::String& id) const
    {
        const auto* child = controls->findChildWithID(id);
        return child != nullptr && child->isVisible();
    }
};

// The number of modes decides how a mode is chosen: one mode gives neither menu nor button, Line
// with Inst gives the Inst button, and all three give the menu in its place.
TEST_F(ControlsFixture, TheChannelsCapabilitiesDecideWhichControlsExist)
{
    using Ids = InputChannelControls::ChildComponentIds;
    auto onlyLine = fullInput(1, "Line only");
    onlyLine.availableInputModes = modes({ Mode::line });
    auto lineInst = fullInput(2, "Line and Inst");
    lineInst.availableInputModes = modes({ Mode::line, Mode::inst });
    const auto all = fullInput(3, "All modes");
    MonoOutputChannel loopback;
    loopback.id = vov::DestinationId { 9 };
    loopback.name = "Loopback 1";

    struct Case
    {
        const char* name;
        GenericChannel channel;
        // An empty pair of braces means the default options. The phantom power case sets the
        // second flag, and the strip then leaves out its own +48V button although the channel has
        // one.
        InputChannelStripOptions options;
        std::vector<juce::String> present;
        std::vector<juce::String> absent;
    };
    const Case cases[] = {
        { "only Line", onlyLine, {}, { Ids::preampGainKnobId, Ids::phantomPowerToggleButtonId, Ids::lineBoostMenu },
            { Ids::inputModeMenu, Ids::instToggleButtonId } },
        { "Line and Inst", lineInst, {}, { Ids::instToggleButtonId, Ids::lineBoostMenu }, { Ids::inputModeMenu } },
        { "Line, Inst and Mic", all, {},
            { Ids::inputModeMenu, Ids::impedanceMenu, Ids::consoleToggleButtonId, Ids::driveToggleButtonId,
                Ids::peakwardToggleButtonId, Ids::velvaneToggleButtonId, Ids::padToggleButtonId, Ids::hpfToggleButtonId,
                Ids::insertToggleButtonId, Ids::startAutoGainButtonId },
            { Ids::instToggleButtonId } },
        { "phantom power global", all, { false, true, false }, {}, { Ids::phantomPowerToggleButtonId } },
        { "an output", GenericChannel { OutputChannel { loopback } }, {}, { Ids::inputNumberLabelId },
            { Ids::preampGainKnobId, Ids::startAutoGainButtonId, Ids::phantomPowerToggleButtonId, Ids::inputModeMenu,
                Ids::velvaneToggleButtonId, Ids::linkedIconId } },
    };
    model.setDevice(deviceWith({ onlyLine, lineInst, all }));
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The strip is built from the channel in the table and not looked up by position, so an
        // output can be tried although the index passed is 0 each time.
        controls = InputChannelControls::create(c.channel, c.options, model, dispatcher, 0);
        window.addAndMakeVisible(*controls);
        for (const auto& id : c.present)
            EXPECT_TRUE(has(id)) << id;
        for (const auto& id : c.absent)
            EXPECT_FALSE(has(id)) << id;
        // Empties the window before the next round's assignment releases this strip, so strips of
        // different cases are never side by side in it.
        window.removeAllChildren();
    }
}

// The knob works in decibels and the action carries linear gain, so both directions of the
// conversion are checked here, along with the times at which the model's gain must not move the
// knob.
TEST_F(ControlsFixture, TheKnobSendsLinearGainAndFollowsTheModelExceptDuringAutoGain)
{
    auto input = fullInput(1, "Analogue 1");
    input.controls.mode = Mode::mic;
    show(deviceWith({ input }));
    auto& knob = controls->getKnob();
    ASSERT_TRUE(knob.isVisible());
    EXPECT_EQ(knob.getValue(), 0.0);

    // 30 dB is 10^(30 / 20) = 31.6228 as linear gain, the value expected in the action below.
    knob.getInnerSlider().setValue(30.0, juce::sendNotificationSync);
    auto sent = recorder.take();
    ASSERT_EQ(sent.size(), 1u);
    const auto* gain = sent.front()->to<actions::SetPreampGain>();
    ASSERT_NE(gain, nullptr);
    EXPECT_EQ(gain->channel, source(1));
    EXPECT_NEAR(gain->gain.toGain(), 31.6228f, 1e-3f);
    // While a turn settles the knob holds back gains from the model, so the test waits for the
    // report timer to stop before it sets any.
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return ! knob.isReportTimerRunning(); }));

    model.setPreampGain(source(1), utils::Level { 0.0f });
    // Linear zero has no finite decibel value, so the knob shows its floor of -128 for it.
    EXPECT_EQ(knob.getValue(), -128.0);
    model.setPreampGain(source(1), utils::Level { 1.0f });
    EXPECT_EQ(knob.getValue(), 0.0);
    EXPECT_TRUE(knob.getCallout().isShown());
    // A gain from the model opens the callout outside a run. It is hidden here so that the check
    // after the run can tell that it was not opened again.
    knob.getCallout().hide();

    // Auto gain moves the gain on its own: the knob waits for the result.
    model.startSingleTriggerAutoGainSession({ source(1) }, AutoGainState::inProgress);
    model.setPreampGain(source(1), decibels(20.0));
    // The 20 dB set during the run has reached the model, yet the knob still reads the 0 dB from
    // before it.
    EXPECT_EQ(knob.getValue(), 0.0);
    model.applyAutoGainEvent(source(1), AutoGainEvent::succeed);
    model.setPreampGain(source(1), decibels(24.0));
    EXPECT_NEAR(knob.getValue(), 24.0, 1e-3);
    EXPECT_FALSE(knob.getCallout().isShown());
    // Covers all the model changes since the turn: showing a gain must not send it back to the
    // device.
    EXPECT_TRUE(recorder.take().empty());
}

// A channel whose run has ended, or that has left the session, is the user's again while other
// channels of the session run on: its knob shows the gain the device has, quietly, and sends nothing.
TEST_F(ControlsFixture, TheKnobShowsItsChannelsGainOnceItsRunEndsWhateverTheOtherChannelsDo)
{
    using Event = AutoGainEvent;
    struct Case
    {
        const char* name;
        // Chooses how the session is started: by selecting channels one after another, or in a
        // single call with the list of channels.
        bool multiSelect;
        // Applied in order to channel 1 alone; channel 2 gets none of them and must stay as it
        // was.
        std::vector<Event> events;
    };
    const Case cases[] = {
        { "succeeded", false, { Event::succeed } },
        { "failed", false, { Event::fail } },
        { "result dismissed", false, { Event::succeed, Event::dismiss } },
        { "cancelled", false, { Event::cancel } },
        { "succeeded in a multi-channel run", true, { Event::succeed } },
        { "left the selection", true, { Event::deselect } },
    };
    auto first = fullInput(1, "Analogue 1");
    first.controls.mode = Mode::mic;
    auto second = fullInput(2, "Analogue 2");
    second.controls.mode = Mode::mic;
    auto state = deviceWith({ first, second });
    // Set before show hands the state to the model, for the cases that start a multi-select
    // session.
    state.supportsMultiChannelAutoGain = true;
    show(state);
    auto& knob = controls->getKnob();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The previous round leaves channel 2 in its session, so that is cleared first. The gain
        // then goes back to 0 dB, since a knob still at 50 would pass the final check without
        // having followed anything.
        model.clearAutoGainSession();
        model.setPreampGain(source(1), decibels(0.0));
        knob.getCallout().hide();
        recorder.take();
        // Deselecting applies to a channel that is selected but not yet running, so that case
        // stops at selected; the others begin with a run in progress.
        const auto running = c.events.front() == Event::deselect ? AutoGainState::selected : AutoGainState::inProgress;
        if (c.multiSelect)
        {
            ASSERT_TRUE(model.startMultiSelectAutoGainSession().has_value());
            for (const auto id : { 1, 2 })
            {
                // A multi-select session starts without these channels: each must be selected
                // before it can be started.
                model.applyAutoGainEvent(source(id), Event::select);
                if (running == AutoGainState::inProgress)
                    model.applyAutoGainEvent(source(id), Event::start);
            }
        }
        else
        {
            ASSERT_TRUE(model.startSingleTriggerAutoGainSession({ source(1), source(2) }, running).has_value());
        }
        model.setPreampGain(source(1), decibels(50.0));
        if (running == AutoGainState::selected)
        {
            EXPECT_NEAR(knob.getValue(), 50.0, 1e-3) << "no run moves a channel only ticked for one";
        }
        else
        {
            EXPECT_EQ(knob.getValue(), 0.0) << "the knob waits while its channel's run goes on";
        }

        for (const auto event : c.events)
            model.applyAutoGainEvent(source(1), event);
        // Makes sure the session is still going on for channel 2, otherwise the knob might be free
        // just because the whole session had ended.
        ASSERT_EQ(model.getAutoGainState(source(2)), running) << "the other channel runs on";
        // No new gain is set after the events, so in the cases with a run the knob has to catch up
        // by itself with the 50 dB that came while it waited.
        EXPECT_NEAR(knob.getValue(), 50.0, 1e-3);
        EXPECT_FALSE(knob.getCallout().isShown());
        EXPECT_TRUE(recorder.take().empty());
    }
}

// A phone, MIDI or the linked partner sets the gain while the user turns the knob or just after:
// the knob stays under the pointer while it moves, then shows the device's gain, and the next
// small turn goes on from that gain, not from the one the user left.
TEST_F(ControlsFixture, AGainSetFromElsewhereDuringATurnShowsOnceTheTurnSettlesAndTheNextTurnStartsFromIt)
{
    auto input = fullInput(1, "Analogue 1");
    input.controls.mode = Mode::mic;
    show(deviceWith({ input }));
    auto& knob = controls->getKnob();
    auto clock = std::make_shared<ManualClock>(0);
    // From here the time that decides when a turn has settled passes just when the test advances
    // the clock.
    knob.setClock(clock);
    window.putOnScreen();
    model.setPreampGain(source(1), decibels(20.0));
    // The click gives the inner slider keyboard focus, which the Down key at the end of each round
    // relies on.
    ASSERT_TRUE(window.clickOn(knob.getCap()));
    testsupport::drainMessageLoop();
    ASSERT_TRUE(knob.getInnerSlider().hasKeyboardFocus(false));
    const auto centre = testsupport::centreIn(window, knob.getCap());
    // Empties the recorder and gives the gains found in it, in decibels. Each call therefore
    // covers the time since the previous one, and actions of other kinds are dropped.
    const auto sentGains = [&]
    {
        std::vector<double> gains;
        for (const auto* action : recorder.take())
            if (const auto* gain = action->to<actions::SetPreampGain>())
                gains.push_back(toKnobDecibels(gain->gain));
        return gains;
    };

    struct Case
    {
        const char* name;
        bool held; // the pointer holds the knob still when the gain comes
        juce::int64 elsewhereAtMs;
    };
    // Times count from the turn. After the flick, the gain comes at 50 ms and must show by 150.
    // With the pointer held it comes at 150, is still held back at 200, and shows 100 ms after the
    // release, so holding delays it beyond the usual wait.
    const Case cases[] = {
        { "just after a flick of the knob", false, 50 },
        { "while the pointer holds the knob still", true, 150 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Lets the turn of the previous round settle, so that the 20 dB set next is taken up at
        // once.
        clock->advance(std::chrono::seconds(1));
        model.setPreampGain(source(1), decibels(20.0));
        recorder.take();

        auto drag = std::make_unique<testsupport::HeldDrag>(window, centre);
        ASSERT_TRUE(drag->moveTo(centre.translated(0, -5), 1));
        if (! c.held)
            drag->release();
        const auto turned = knob.getValue();
        // The turn must end clearly away from both 20 and 50 dB; otherwise the checks below could
        // not tell the starting gain, the user's gain and the device's gain apart.
        ASSERT_GT(turned, 22.0);
        ASSERT_LT(turned, 40.0);
        ASSERT_EQ(sentGains().size(), 1u);
        clock->advance(std::chrono::milliseconds(c.elsewhereAtMs));
        model.setPreampGain(source(1), decibels(50.0));
        EXPECT_EQ(knob.getValue(), turned) << "the knob stays under the pointer";
        if (c.held)
        {
            clock->advance(std::chrono::milliseconds(50));
            EXPECT_EQ(knob.getValue(), turned) << "the knob stays under the pointer";
            drag->release();
        }
        clock->advance(std::chrono::milliseconds(100));
        EXPECT_NEAR(knob.getValue(), 50.0, 1e-3) << "the gain the device has";
        // The turn's own action was taken before the clock moved, so anything found here would be
        // the device's gain coming back as a new request.
        EXPECT_TRUE(sentGains().empty()) << "the device's own gain is not sent back";

        testsupport::pressKey(window, juce::KeyPress(juce::KeyPress::downKey));
        const auto sent = sentGains();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_LT(sent.front(), 50.0);
        // A step that started from the gain the user left, which is below 40, would fail this; one
        // from 50 lands between 47 and 50.
        EXPECT_GT(sent.front(), 47.0) << "a step down from the device's gain";
    }
}

// The steps run in order on one strip, and each starts where the earlier ones left it: the second
// click on +48V sends false because the first turned it on. Moving or removing a row can change
// what later rows send.
TEST_F(ControlsFixture, EachControlSendsOneActionForTheChannel)
{
    auto input = fullInput(1, "Analogue 1");
    input.controls.mode = Mode::mic;
    show(deviceWith({ input }));
    auto& c = *controls;
    const auto click = [this](juce::Button& button, int keyModifiers = 0)
    {
        window.clickOn(button, keyModifiers);
        testsupport::drainMessageLoop();
    };
    // The second row of this menu is a custom component holding the amount slider, so the cast
    // reaches the slider without opening the menu.
    const auto amountItem = [](DropDownToggleButton& button)
    { return dynamic_cast<AmountMenuItem*>(button.getItem(2)->customComponent.get()); };

    struct Case
    {
        const char* name;
        std::function<void()> step;
        std::function<void(const std::vector<const korvalund::Action*>&)> check;
    };
    const auto one = [](auto check)
    {
        // Wraps a check for a single action. The ASSERT leaves this lambda when the count is
        // wrong, so front is not called on an empty list.
        return [check](const std::vector<const korvalund::Action*>& sent)
        {
            ASSERT_EQ(sent.size(), 1u);
            check(*sent.front());
        };
    };
    // The pointer argument carries nothing but its type, which names the expected action; it is
    // null and is not dereferenced.
    const auto toggle = [&](auto* typeTag, bool expected)
    {
        using Action = std::remove_pointer_t<decltype(typeTag)>;
        return one(
            [expected](const korvalund::Action& action)
            {
                const auto* typed = action.to<Action>();
                ASSERT_NE(typed, nullptr);
                EXPECT_EQ(typed->channel, source(1));
                EXPECT_EQ(typed->enabled, expected);
            });
    };
    // Mic is chosen although the channel is already in Mic and still sends an action. A row beyond
    // the three boost values sends nothing, while row 3 sends 12 dB.
    const Case cases[] = {
        { "+48V on", [&] { click(c.getPhantomPowerButton()); },
            toggle(static_cast<actions::SetPhantomPower*>(nullptr), true) },
        { "+48V off", [&] { click(c.getPhantomPowerButton()); },
            toggle(static_cast<actions::SetPhantomPower*>(nullptr), false) },
        { "Safe on", [&] { click(c.getPeakwardButton()); }, toggle(static_cast<actions::SetPeakward*>(nullptr), true) },
        { "Pad on", [&] { click(c.getPadButton()); }, toggle(static_cast<actions::SetPad*>(nullptr), true) },
        { "high-pass filter on", [&] { click(c.getHighPassFilterButton()); },
            toggle(static_cast<actions::SetHighPassFilter*>(nullptr), true) },
        { "Insert on", [&] { click(c.getInsertButton()); }, toggle(static_cast<actions::SetInsert*>(nullptr), true) },
        { "Velvane on", [&] { click(c.getVelvaneButton()); },
            toggle(static_cast<actions::SetVelvane*>(nullptr), true) },
        { "Velvane Presence & Drive",
            [&] { c.getVelvaneButton().getRadioList().selectItem(2, juce::sendNotification); },
            one(
                [](const korvalund::Action& action)
                {
                    ASSERT_NE(action.to<actions::SetVelvaneMode>(), nullptr);
                    EXPECT_EQ(action.to<actions::SetVelvaneMode>()->mode, vov::VelvaneMode::presenceAndDrive);
                }) },
        { "Console enabled while on",
            [&] { c.getConsoleButton().getRadioList().selectItem(1, juce::sendNotification); },
            toggle(static_cast<actions::SetConsoleEnabled*>(nullptr), false) },
        { "Console amount to 7",
            [&] {
                amountItem(c.getConsoleButton())
                    ->getSlider()
                    .getInnerSlider()
                    .setValue(7.0, juce::sendNotificationSync);
            },
            one(
                [](const korvalund::Action& action)
                {
                    ASSERT_NE(action.to<actions::SetConsoleAmount>(), nullptr);
                    EXPECT_EQ(action.to<actions::SetConsoleAmount>()->amount, 7);
                }) },
        { "Drive on", [&] { click(c.getDriveButton()); },
            toggle(static_cast<actions::SetDriveEnabled*>(nullptr), true) },
        { "Mic chosen", [&] { c.getInputModeMenu().selectItem(3, juce::sendNotification); },
            one(
                [](const korvalund::Action& action)
                {
                    ASSERT_NE(action.to<actions::SetInputMode>(), nullptr);
                    EXPECT_EQ(action.to<actions::SetInputMode>()->mode, Mode::mic);
                }) },
        { "line boost item 4 of three", [&] { c.getLineBoostMenu().onItemSelected(4); },
            [](const std::vector<const korvalund::Action*>& sent) { EXPECT_TRUE(sent.empty()); } },
        { "line boost +12dB", [&] { c.getLineBoostMenu().onItemSelected(3); },
            one(
                [](const korvalund::Action& action)
                {
                    ASSERT_NE(action.to<actions::SetLineBoost>(), nullptr);
                    EXPECT_NEAR(action.to<actions::SetLineBoost>()->boost.value, 12.0, 1e-3);
                }) },
        { "Ctrl-click on Auto Gain",
            [&]
            {
                click(c.getAutoGainButton(), juce::ModifierKeys::ctrlModifier);
            },
            [](const std::vector<const korvalund::Action*>& sent)
            {
                // The one step in the table that sends two actions. They are checked by index, so
                // their order counts as well as their number.
                ASSERT_EQ(sent.size(), 2u);
                ASSERT_NE(sent[0]->to<actions::SabotageAutoGain>(), nullptr);
                EXPECT_EQ(sent[0]->to<actions::SabotageAutoGain>()->channel, source(1));
                ASSERT_NE(sent[1]->to<actions::StartAutoGain>(), nullptr);
                EXPECT_EQ(sent[1]->to<actions::StartAutoGain>()->channel, source(1));
            } },
    };
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.name);
        testCase.step();
        // Taking the actions drains the message loop, so a step's posted work is finished before
        // the next step begins.
        testCase.check(recorder.take());
    }

    // In Line the line boost takes the knob's place and +48V is off limits; the model's answer
    // to Mic turns that back.
    model.setInputMode(source(1), Mode::line);
    // The strip was built in Mic, so this is the first time it has to swap the knob for the boost
    // menu. Auto gain is disabled in Line together with +48V.
    EXPECT_TRUE(c.getLineBoostMenu().isVisible());
    EXPECT_FALSE(c.getKnob().isVisible());
    EXPECT_FALSE(c.getPhantomPowerButton().isEnabled());
    EXPECT_FALSE(c.getAutoGainButton().isEnabled());
    model.setInputMode(source(1), Mode::mic);
    EXPECT_FALSE(c.getLineBoostMenu().isVisible());
    EXPECT_TRUE(c.getKnob().isVisible());
    EXPECT_TRUE(c.getPhantomPowerButton().isEnabled());
    EXPECT_TRUE(recorder.take().empty());

    // Inst on a channel with Line and Inst only.
    auto lineInst = fullInput(2, "Analogue 2");
    lineInst.availableInputModes = modes({ Mode::line, Mode::inst });
    // This replaces the strip that c refers to, so the rest of the test goes through controls.
    show(deviceWith({ lineInst }));
    // The channel starts in Line: the first click on the button asks for Inst, and the second, now
    // from Inst, asks for Line again.
    for (const auto expected : { Mode::inst, Mode::line })
    {
        click(controls->getInstButton());
        const auto sent = recorder.take();
        ASSERT_EQ(sent.size(), 1u);
        ASSERT_NE(sent.front()->to<actions::SetInputMode>(), nullptr);
        EXPECT_EQ(sent.front()->to<actions::SetInputMode>()->mode, expected);
    }
}

TEST_F(ControlsFixture, HighRatesAndPhantomPowerChangesDisableWhatCannotWorkThen)
{
    auto input = fullInput(1, "Analogue 1");
    input.controls.mode = Mode::mic;
    show(deviceWith({ input }));
    auto& c = *controls;
    auto clock = std::make_shared<ManualClock>(0);
    // Must be in place before +48V changes, because the settling time checked below is measured on
    // this clock.
    c.setClock(clock);

    // At 192 kHz these two are disabled and at 48 kHz they come back, so the strip has to follow
    // the rate in both directions.
    model.setSampleRate(utils::Hertz { 192000 });
    EXPECT_FALSE(c.getPeakwardButton().isEnabled());
    EXPECT_FALSE(c.getVelvaneButton().getRadioList().isEnabled());
    model.setSampleRate(utils::Hertz { 48000 });
    EXPECT_TRUE(c.getPeakwardButton().isEnabled());
    EXPECT_TRUE(c.getVelvaneButton().getRadioList().isEnabled());

    // The preamp settles for a while after +48V changes, from here or from the hardware.
    model.setPhantomPower(source(1), true);
    EXPECT_TRUE(c.getPhantomPowerButton().getToggleState());
    EXPECT_FALSE(c.getAutoGainButton().isEnabled());
    // The wait is 3000 ms exactly: at 2999 the button is still disabled and one more millisecond
    // enables it. The message loop is not run in between, so advancing the clock is enough to fire
    // what is due.
    clock->advance(std::chrono::milliseconds(2999));
    EXPECT_FALSE(c.getAutoGainButton().isEnabled());
    clock->advance(std::chrono::milliseconds(1));
    EXPECT_TRUE(c.getAutoGainButton().isEnabled());

    // A report for another input changes nothing here.
    auto other = input;
    other.id = source(2);
    other.controls.phantomPower = false;
    // The copy has +48V off and another id. If the strip did not compare ids, its toggle would
    // drop and the auto gain button could be disabled again.
    c.onModelPhantomPowerChanged(other);
    EXPECT_TRUE(c.getPhantomPowerButton().getToggleState());
    EXPECT_TRUE(c.getAutoGainButton().isEnabled());
    EXPECT_TRUE(recorder.take().empty());
}

TEST_F(ControlsFixture, ModelChangesNeverTakeTheFocusFromATextBeingTyped)
{
    auto input = fullInput(1, "Analogue 1");
    input.controls.mode = Mode::mic;
    show(deviceWith({ input }));
    // JUCE gives keyboard focus to components in a window that is on the desktop and visible, so
    // the focus tests need both calls.
    window.addToDesktop(0);
    window.setVisible(true);
    auto& nameField = controls->getNameField();
    nameField.beginEditing();
    ASSERT_EQ(nameField.getState(), TextField::State::editing);
    // Focus arrives through the message loop, hence the wait. The argument true also counts
    // children, as it is the editor inside the field that gets the focus.
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return nameField.hasKeyboardFocus(true); }));

    // A phone, MIDI or the hardware changes the channel while its name is being typed.
    model.setPreampGain(source(1), decibels(10.0));
    model.setPad(source(1), true);
    model.setPhantomPower(source(1), true);
    model.setConsole(source(1), vov::Console { vov::Enabled { false }, { 4, 0, 10 } });
    // A control that tried to take the focus might do so through a posted message, so these must
    // have run before the checks.
    testsupport::drainMessageLoop();
    EXPECT_TRUE(nameField.hasKeyboardFocus(true));
    EXPECT_EQ(nameField.getState(), TextField::State::editing);
    EXPECT_TRUE(recorder.take().empty()) << "no half-typed name reaches the device";
    // The changes are still shown at once; just the move of the focus is left out while text is
    // being typed.
    EXPECT_NEAR(controls->getKnob().getValue(), 10.0, 1e-3);
    EXPECT_TRUE(controls->getPadButton().getToggleState());

    // Without typing, the control that changed takes the focus, for screen readers.
    nameField.onDeactivated(TextField::DeactivationCause::escapeKey);
    nameField.deactivate();
    // With nothing focused, the focus seen below can have come from the gain change alone.
    juce::Component::unfocusAllComponents();
    model.setPreampGain(source(1), decibels(12.0));
    EXPECT_TRUE(testsupport::runMessageLoopUntil(
        [&] {
            return controls->getKnob().getInnerSlider().hasKeyboardFocus(true)
                || controls->getKnob().hasKeyboardFocus(true);
        }));
}

// The name field is destroyed after the label its owner's callbacks show and hide: a strip closed
// while its name is typed neither touches that label nor sends the half-typed name.
TEST_F(ControlsFixture, AStripDestroyedWhileItsNameIsTypedSendsNothing)
{
    show(deviceWith({ fullInput(1, "Analogue 1") }));
    window.addToDesktop(0);
    window.setVisible(true);
    auto& nameField = controls->getNameField();
    nameField.beginEditing();
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return nameField.getEditor().hasKeyboardFocus(false); }));
    // The typed letter makes the text differ from the channel's name, so there is a changed name
    // that could be sent by mistake.
    testsupport::pressKey(window, juce::KeyPress('x', {}, 'x'));
    ASSERT_EQ(nameField.getState(), TextField::State::editing);
    recorder.take();

    // The strip is destroyed while its field is still being edited and still in the window. The
    // take that follows also drains the loop, so an action posted during destruction would be
    // caught.
    controls.reset();
    EXPECT_TRUE(recorder.take().empty());
}

TEST_F(ControlsFixture, ANameIsSentOnlyWhenItChangesWhatTheChannelIsCalled)
{
    auto input = fullInput(1, "Analogue 1");
    // The input is source 1 and its post-processing source is 101; the custom name Vox is stored
    // under 101, which is also where new names must go.
    input.postDspId = source(101);
    show(test::PageFixture().product(0x8215).sampleRate(48000).input(input).customName(101, "Vox").build());
    EXPECT_TRUE(controls->getDefaultNameLabel().isVisible());
    struct Case
    {
        const char* typed;
        // No value means that no action is expected, whereas an empty string means an action that
        // carries an empty custom name.
        std::optional<juce::String> sent;
    };
    // Typing the name already shown sends nothing. The default name and blank text both remove the
    // custom name, so they send an empty one. Spaces count as blank when there is nothing else; in
    // front of Keys they are kept.
    const Case cases[] = {
        { "Vox", std::nullopt },
        { "Lead vocal", juce::String("Lead vocal") },
        { "Analogue 1", juce::String() },
        { "", juce::String() },
        { " ", juce::String() },
        { "\t  ", juce::String() },
        { " Keys", juce::String(" Keys") },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.typed);
        controls->submitName(c.typed);
        const auto sent = recorder.take();
        ASSERT_EQ(sent.size(), c.sent.has_value() ? 1u : 0u);
        if (! c.sent.has_value())
            continue;
        const auto* name = sent.front()->to<actions::SetMonoCustomName>();
        ASSERT_NE(name, nullptr);
        // The custom name of an input with a post-processing source is kept under that source.
        EXPECT_EQ(name->channel, source(101));
        EXPECT_EQ(name->defaultName, "Analogue 1");
        EXPECT_EQ(name->customName, *c.sent);
    }

    // A name typed and ended by Escape or by a disabling puts the shown name back and sends
    // nothing; ended by Return, it is sent.
    window.addToDesktop(0);
    window.setVisible(true);
    auto& field = controls->getNameField();
    struct Ending
    {
        const char* name;
        std::function<void()> end;
        const char* shown;
        std::size_t sent;
    };
    // Return comes last because it leaves Lead in the field, while the other two must bring back
    // Vox, which submitName above has not replaced.
    const Ending endings[] = {
        { "Escape", [&] { testsupport::pressKey(window, juce::KeyPress(juce::KeyPress::escapeKey)); }, "Vox", 0 },
        { "a disabling",
            [&]
            {
                // Disabling ends the editing; the field is enabled again straight away so that the
                // next round can type into it.
                field.setEnabled(false);
                field.setEnabled(true);
            },
            "Vox", 0 },
        { "Return", [&] { testsupport::pressKey(window, juce::KeyPress(juce::KeyPress::returnKey)); }, "Lead", 1 },
    };
    for (const auto& ending : endings)
    {
        SCOPED_TRACE(ending.name);
        field.beginEditing();
        ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return field.getEditor().hasKeyboardFocus(false); }));
        // With the old text selected, the typed letters replace Vox and are not added to it.
        field.selectAll();
        for (const auto character : juce::String("Lead"))
            testsupport::pressKey(window, juce::KeyPress(static_cast<int>(character), {}, character));
        ending.end();
        testsupport::drainMessageLoop();
        EXPECT_EQ(field.getText(), ending.shown);
        EXPECT_EQ(recorder.take().size(), ending.sent);
    }

    // An empty custom name in the model means there is none: the field falls back to the default
    // name, and the extra label with that same name is hidden.
    model.setMonoCustomName(source(101), "");
    EXPECT_FALSE(controls->getDefaultNameLabel().isVisible());
    EXPECT_EQ(field.getText(), "Analogue 1");
}

TEST(PreampControlTexts, NamesAndColoursOfTheChoices)
{
    EXPECT_EQ(getLineBoostName(decibels(0.0)), "+0dB");
    EXPECT_EQ(getLineBoostName(decibels(6.0)), "+6dB");
    EXPECT_EQ(getLineBoostName(decibels(12.0)), "+12dB");
    EXPECT_EQ(getLineBoostIndicatorColour(decibels(6.0)), colourPalette::lightBlue300);
    // 3 dB is not one of the boost values on offer, so it gets no visible colour.
    EXPECT_EQ(getLineBoostIndicatorColour(decibels(3.0)), juce::Colours::transparentBlack);
    EXPECT_EQ(getImpedanceModeName(vov::ImpedanceMode::zeq110), "110");
    EXPECT_EQ(getInputModeName(Mode::mic), "Mic");
    EXPECT_EQ(toKnobDecibels(utils::Level { 0.0f }), -128.0);
    // The floor of the knob maps back to exactly zero. The plain formula would give 10^(-128 /
    // 20), about 4e-7, which is not silence.
    EXPECT_EQ(fromKnobDecibels(-128.0).toGain(), 0.0f);

    // The text depends on both the channel and the model: with this product, channel 1 reads 430
    // and channel 3 reads Velvane, and with the default product channel 1 is Velvane too.
    Model zenth;
    zenth.setDevice(deviceWith({ fullInput(1, "Analogue 1") }, zenthProductId));
    EXPECT_EQ(getVelvaneButtonText(fullInput(1, "Analogue 1"), zenth), "430, Presence");
    EXPECT_EQ(getVelvaneButtonText(fullInput(3, "Analogue 3"), zenth), "Velvane, Presence");
    Model other;
    other.setDevice(deviceWith({ fullInput(1, "Analogue 1") }));
    EXPECT_EQ(getVelvaneButtonName(GenericChannel { fullInput(1, "Analogue 1") }, other), "Velvane");
}

TEST_F(ControlsFixture, ZenthChannelGallery)
{
    auto input = fullInput(1, "Analogue 1");
    // The channel stays in Line, so the boost menu stands where the knob would be, and with two
    // modes the strip has the Inst button and no mode menu.
    input.availableInputModes = modes({ Mode::line, Mode::inst });
    input.controls.velvane = true;
    show(deviceWith({ input }, zenthProductId));
    window.setSize(200, 560);
    // The strip does not follow the window's size by itself, so after the window grows from 520 to
    // 560 its bounds are set again.
    controls->setBounds(window.getLocalBounds());
    EXPECT_TRUE(controls->getLineBoostMenu().isVisible());
    EXPECT_EQ(controls->getVelvaneButton().getButtonText(), "430, Presence");
    EXPECT_TRUE(testsupport::saveScreenshot(window, juce::File("zenth-input-channel.png")));
}

// A preamp menu's button shows the ticked row and tells a screen reader which menu it opens and
// what is ticked; the description once took the shown text's place, and a 48-wide button showed
// "mod" of "Input mode, Line".
TEST_F(ControlsFixture, APreampMenuShowsItsTickedRowAndTellsItsMenuToAScreenReader)
{
    show(deviceWith({ fullInput(1, "Analogue 1") }));
    struct Case
    {
        const char* title;
        // A reference, so a case is valid just as long as the strip it was taken from.
        RadioPopupMenu& menu;
        const char* ticked;
    };
    // Compares the text on the button with the title given to a screen reader: for Input mode and
    // Line, the button shows Line and the title is "Input mode, Line". A failed ASSERT leaves this
    // lambda, and the next menu is still checked.
    const auto check = [](const Case& c)
    {
        SCOPED_TRACE(c.title);
        ASSERT_TRUE(c.menu.isVisible());
        auto* opener = dynamic_cast<TextButton*>(&c.menu.getOpener());
        ASSERT_NE(opener, nullptr);
        EXPECT_EQ(opener->getLabel().getText(), c.ticked);
        // The handler a screen reader is given once the window is on the desktop.
        const ButtonAccessibilityHandler handler(*opener);
        EXPECT_EQ(handler.getTitle(), juce::String(c.title) + ", " + c.ticked);
    };
    for (const auto& c : { Case { "Input mode", controls->getInputModeMenu(), "Line" },
             Case { "Impedance", controls->getImpedanceMenu(), "Low" },
             Case { "Line input boost", controls->getLineBoostMenu(), "+6dB" } })
        check(c);
    EXPECT_TRUE(testsupport::saveScreenshot(window, juce::File("preamp-menus.png")));

    // A change from the device is shown and told alike.
    model.setInputMode(source(1), Mode::inst);
    check({ "Input mode", controls->getInputModeMenu(), "Inst" });
}

// The focused knob's outline goes round the knob as drawn, clear of the channel's name above it
// and the auto gain button below it, which the room the knob keeps for its shadow overlaps.
TEST_F(ControlsFixture, TheFocusedKnobsOutlineKeepsClearOfTheNameAboveAndTheButtonBelow)
{
    auto input = fullInput(1, "Analogue 1");
    // In Line the boost menu takes the knob's place, so the knob would be hidden and have no
    // outline to measure.
    input.controls.mode = Mode::mic;
    show(deviceWith({ input }));
    tamberly::FocusOutline outline;
    window.addAndMakeVisible(outline);
    // The outline covers the whole window from its origin, so its canvas bounds can be compared
    // with window coordinates.
    outline.setBounds(window.getLocalBounds());
    auto& knob = controls->getKnob();
    ASSERT_TRUE(knob.isVisible());
    // The focus change is reported by hand, so the test needs neither a desktop window nor real
    // keyboard focus.
    outline.globalFocusChanged(&knob.getInnerSlider());
    ASSERT_TRUE(outline.isOutlineShowing());
    const auto ring = outline.getCanvas().getBounds();
    // Each control's bounds are relative to its own parent, and the cap lies inside the knob, so
    // all are converted to window coordinates before they are compared.
    const auto inWindow = [this](juce::Component& c) { return window.getLocalArea(&c, c.getLocalBounds()); };
    // The cap is the part of the knob that is measured here, since the knob's full bounds also
    // hold the room for the shadow and reach over its neighbours.
    EXPECT_TRUE(ring.contains(inWindow(knob.getCap()))) << ring.toString();
    std::vector<std::pair<const char*, juce::Component*>> neighbours { { "name", &controls->getNameField() },
        { "auto gain button", &controls->getAutoGainButton() } };
    for (const auto& [name, neighbour] : neighbours)
        EXPECT_FALSE(ring.intersects(inWindow(*neighbour)))
            << name << ": " << ring.toString() << " meets " << inWindow(*neighbour).toString();
    EXPECT_TRUE(testsupport::saveScreenshot(window, juce::File("focused-input-knob.png")));
    // The outline is local to this test while the window belongs to the fixture, so it is taken
    // out before it goes out of scope.
    window.removeChildComponent(&outline);
}

} // namespace

} // namespace inputChannelControlsTests
