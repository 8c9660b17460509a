/*
 * Tests an outputs panel in a window on screen, in both directions. A test builds a device state,
 * changes what it needs and hands it to open(), which fills the model and shows a new panel; the
 * panel reference it returns is what the checks read. Changes made on the model must show up in
 * the controls, while simulated clicks, drags, scrolls and keys must come out as actions on the
 * bus, where a recorder collects them. Both paths can finish on a later turn of the message loop,
 * so the loop has to run before results are read. Tests that walk a table of cases share one
 * window and model, and take the panel down after each case.
 */
#include "ThemedWindow.h"
#include "ui/outputs/OutputsPanel.h"
#include "ui/text/TextField.h"

#include "model/actions/InputActions.h"
#include "model/actions/OutputActions.h"
#include "model/testsupport/ActionRecorder.h"
#include "model/testsupport/Ids.h"
#include "model/testsupport/PageFixture.h"

#include "testsupport/MessageLoop.h"
#include "testsupport/PopupMenus.h"
#include "testsupport/Process.h"
#include "testsupport/WindowManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace outputsPanelTests
{

namespace
{

using namespace tamberly;
using test::decibels;
using test::destination;

// Only the test of the other button order puts this id in its state; the other tests keep the id
// that makeOutputsDevice() sets.
constexpr std::uint32_t zeqZenthProduct = 0x4E1E;

// Line outputs 0-1 and 2-3, headphones 4-5 and 6-7 (each with a level and a mute), the main
// outputs' level, mute, dim and mono, a routed talkback and fixed Main/Alt speaker switching.
DeviceState makeOutputsDevice()
{
    auto state = test::PageFixture()
                     .product(0x4E1D)
                     .outputPair(0, 1, "Line 1 - 2")
                     .outputPair(2, 3, "Line 3 - 4")
                     .outputPair(4, 5, "Headphones 1", OutputType::headphones)
                     .outputPair(6, 7, "Headphones 2", OutputType::headphones)
                     .staticMonitorSwitching({ 0, 1 }, { 2, 3 })
                     .build();
    // The loop takes the outputs by reference, because it edits the state that is about to be
    // returned. A pair has one mute but a level on each side, so the level is written twice.
    for (auto& output : state.outputGroups.getReference(0).channels)
        if (auto* pair = std::get_if<StereoOutputChannel>(&output); pair->left.type == OutputType::headphones)
        {
            pair->controls.isMuted = false;
            pair->left.controls.level = decibels(-12.0);
            pair->right.controls.level = decibels(-12.0);
        }
    // The main outputs start at -20 dB and the headphones at -12 dB, so the knob's value alone
    // tells which output it is bound to.
    state.mainOutputsLevel = decibels(-20.0);
    state.mainOutputsMuted = false;
    state.mainOutputsDimmed = false;
    // Mono carries two facts: it is off, and it can be used. Resetting the whole optional is how a
    // test says the device has no mono.
    state.mainOutputMono = vov::ValueWithAvailability<vov::Enabled> { vov::Enabled { false }, vov::Available { true } };
    state.mixerAvailable = true;
    // Talkback is off but routed to mix 0. That route and the available mixer are both needed for
    // the Talk button to be enabled; the cases further down take away one at a time.
    state.talkback = Talkback { false, { { vov::MixId { 0 }, true } }, std::nullopt };
    return state;
}

// Owns everything a panel needs and gives the tests their user gestures. No panel exists until
// open() is called, and the gesture helpers that reach into the panel need one.
class OutputsPanelFixture : public ::testing::Test
{
protected:
    // Open menus go first, and the loop runs until they are gone, because a dismissed menu closes
    // on a later turn. The panel is then detached from the window, which does not delete it, and
    // destroyed while the model and the bus it refers to still exist.
    ~OutputsPanelFixture() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        testsupport::runMessageLoopUntil([] { return testsupport::numberOfOpenMenus() == 0; });
        window.removeAllChildren();
        panel.reset();
    }

    // The model gets its state before the panel is built, so the panel's first reading is already
    // of that device. The returned reference ends with panel.reset() or with the next open(), so a
    // test that loops over cases has to fetch it anew each time.
    OutputsPanel& open(const DeviceState& state)
    {
        model.setDevice(state);
        panel = std::make_unique<OutputsPanel>(model, bus);
        window.setBounds(0, 0, 400, 640);
        window.addAndMakeVisible(*panel);
        // Shows the panel at its narrowest, the hardest width for the layout. The minimum is
        // rounded up to whole pixels, since cutting off the fraction would go below it: 200.3
        // becomes 201, not 200.
        panel->setBounds(0, 0, static_cast<int>(std::ceil(panel->getMinimumWidth())), 640);
        window.putOnScreen();
        testsupport::drainMessageLoop();
        return *panel;
    }

    // Actions reach the bus's listeners on a later turn of the message loop.
    bool click(juce::Component& target)
    {
        const auto clicked = window.clickOn(target);
        testsupport::drainMessageLoop();
        return clicked;
    }

    // A fatal assertion in a helper returns from the helper only, and needs it to return void.
    // Callers therefore wrap the call in ASSERT_NO_FATAL_FAILURE; without that a test would go on
    // with the wrong output shown.
    void showOutput(const juce::String& name)
    {
        ASSERT_TRUE(testsupport::chooseInMenu(window, panel->getOutputDropDown().getOpener(), { name }));
    }

    // Drags the knob's cap up by a few pixels, as a user raises the level.
    bool raiseKnob()
    {
        auto& knob = panel->getLevelKnob();
        const auto centre = testsupport::centreIn(window, knob.getCap());
        // Screen coordinates grow downwards, so -30 is a move up.
        const auto dragged = testsupport::dragFrom(window, centre, centre.translated(0, -30));
        testsupport::drainMessageLoop();
        return dragged;
    }

    // The order of these members matters. The recorder is constructed from the bus and has to
    // follow it, and the panel comes last so that it is destroyed before the model, bus and window
    // declared above it.
    Model model;
    korvalund::ActionDispatcher bus;
    test::ActionRecorder recorder { bus };
    test::ThemedWindow window;
    std::unique_ptr<OutputsPanel> panel;
};

TEST_F(OutputsPanelFixture, TheMainOutputsShowEveryControlInTheStandardOrder)
{
    auto& shown = open(makeOutputsDevice());
    EXPECT_EQ(shown.getTitleLabel().getText(), "Outputs");
    EXPECT_EQ(shown.getTitle(), "Main outputs");
    EXPECT_EQ(shown.getOutputDropDown().getComponentID(), "outputsDropDown");
    EXPECT_EQ(shown.getLevelKnob().getComponentID(), "outputLevelKnob");
    // Four pairs give three entries: the main outputs and the two headphone pairs. The line pairs
    // get no entry of their own.
    ASSERT_EQ(shown.getOutputDropDown().getEntries().size(), 3u);
    EXPECT_EQ(shown.getOutputDropDown().getEntries()[1].name, "Headphones 1");
    EXPECT_NEAR(shown.getLevelKnob().getValue(), -20.0, 1e-6);

    // isShowing() also needs every parent to be visible, which isVisible() would not tell. The
    // bounds check catches a control that is visible but laid out past the panel's edge at this
    // minimum width.
    for (auto* control : std::initializer_list<juce::Component*> { &shown.getLevelKnob(), &shown.getMonitorGroupPicker(),
             &shown.getTalkButton(), &shown.getMonoButton(), &shown.getMuteButton(), &shown.getDimButton() })
    {
        SCOPED_TRACE(control->getComponentID());
        EXPECT_TRUE(control->isShowing());
        EXPECT_TRUE(shown.getLocalBounds().contains(control->getBoundsInParent()));
    }
    // Converts a control's bounds to the panel's coordinates however deeply it is nested. The
    // comparisons below need that common origin, as the knob's cap is reached through the knob.
    const auto at = [&](juce::Component& c) { return shown.getLocalArea(&c, c.getLocalBounds()); };
    EXPECT_LT(at(shown.getTalkButton()).getX(), at(shown.getMonoButton()).getX());
    EXPECT_EQ(at(shown.getTalkButton()).getY(), at(shown.getMonoButton()).getY());
    EXPECT_LT(at(shown.getMuteButton()).getX(), at(shown.getDimButton()).getX());
    // The bottom edge is the first row of pixels below a control, so a strict less-than asks for a
    // gap of at least one pixel: with Talk ending at 500, Mute has to start at 501 or lower.
    EXPECT_LT(at(shown.getTalkButton()).getBottom(), at(shown.getMuteButton()).getY()) << "Talk Mono over Mute Dim";
    EXPECT_LT(at(shown.getMeter()).getBottom(), at(shown.getTalkButton()).getY());
    EXPECT_LT(at(shown.getLevelKnob().getCap()).getBottom(), at(shown.getMonitorGroupPicker()).getY());
    EXPECT_GT(at(shown.getMeter()).getHeight(), 150) << "the meter takes the height left";
}

// Each case takes the full device and changes one aspect, so the other controls also prove that
// they stay. A value the device lacks hides its control; talkback that exists but cannot reach
// anyone keeps its button, disabled and shown as off.
TEST_F(OutputsPanelFixture, ControlsFollowTheModelValuesTheDeviceHas)
{
    using Edit = std::function<void(DeviceState&)>;
    struct Case
    {
        const char* name;
        Edit edit;
        // The cases fill these flags by position, so their order is part of the table. In "no dim"
        // the values true, true, false, true, true, false, true put the second false on
        // dimVisible.
        bool talkVisible, talkEnabled, talkOn, monoVisible, muteVisible, dimVisible, pickerVisible;
    };
    const Case cases[] = {
        { "everything", [](DeviceState&) {}, true, true, false, true, true, true, true },
        { "talkback active", [](DeviceState& s) { s.talkback->isActive = true; }, true, true, true, true, true, true,
            true },
        { "no talkback", [](DeviceState& s) { s.talkback.reset(); }, false, false, false, true, true, true, true },
        { "talkback without a routed destination",
            [](DeviceState& s)
            {
                // Talkback is set active on purpose. The button is still expected to be off, which
                // shows that the missing route decides and not merely an inactive talkback.
                s.talkback->isActive = true;
                s.talkback->destinations = { { vov::MixId { 0 }, false } };
            },
            true, false, false, true, true, true, true },
        { "talkback without a mixer",
            [](DeviceState& s)
            {
                // Active again, so that the off state expected here comes from the missing mixer;
                // the route to mix 0 stays as it was.
                s.talkback->isActive = true;
                s.mixerAvailable = false;
            },
            true, false, false, true, true, true, true },
        { "no mono", [](DeviceState& s) { s.mainOutputMono.reset(); }, true, true, false, false, true, true, true },
        { "no mute", [](DeviceState& s) { s.mainOutputsMuted.reset(); }, true, true, false, true, false, true, true },
        { "no dim", [](DeviceState& s) { s.mainOutputsDimmed.reset(); }, true, true, false, true, true, false, true },
        { "no switching", [](DeviceState& s) { s.monitorSwitching.reset(); }, true, true, false, true, true, true,
            false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto state = makeOutputsDevice();
        c.edit(state);
        auto& shown = open(state);
        EXPECT_EQ(shown.getTalkButton().isVisible(), c.talkVisible);
        // Enablement and toggle state are compared only while the button is visible; for a hidden
        // one the table's values are placeholders.
        if (c.talkVisible)
        {
            EXPECT_EQ(shown.getTalkButton().isEnabled(), c.talkEnabled);
            EXPECT_EQ(shown.getTalkButton().getToggleState(), c.talkOn);
        }
        EXPECT_EQ(shown.getMonoButton().isVisible(), c.monoVisible);
        EXPECT_EQ(shown.getMuteButton().isVisible(), c.muteVisible);
        EXPECT_EQ(shown.getDimButton().isVisible(), c.dimVisible);
        EXPECT_EQ(shown.getMonitorGroupPicker().isVisible(), c.pickerVisible);
        if (! c.talkVisible)
        {
            // Row A holds Mono alone, centred under the panel's controls.
            const auto mono = shown.getLocalArea(&shown.getMonoButton(), shown.getMonoButton().getLocalBounds());
            // The controls have a margin of 8 on each side. For a panel 216 wide the centre is 8 +
            // 200 / 2 = 108, and the tolerance of 1 takes up the rounding of odd widths.
            EXPECT_NEAR(mono.getCentreX(), 8 + (shown.getWidth() - 16) / 2, 1);
        }
        // The window lives as long as the test, so each case takes its panel out before the next
        // one is opened.
        window.removeAllChildren();
        panel.reset();
    }
}

TEST_F(OutputsPanelFixture, SpeakerSwitchesAreWiderWithFewerGroupsAndAskForTheirGroup)
{
    struct Case
    {
        const char* name;
        std::vector<int> secondAlternate;
        int atLeast;
        int below;
    };
    // The two ranges meet at 53 without overlapping: two groups need at least 53, three need 40 to
    // 52. Passing both therefore proves that the switches get wider with fewer groups. The 1000 is
    // far beyond the window's 400 and sets no real limit.
    const Case cases[] = { { "two groups", {}, 53, 1000 }, { "three groups", { 6 }, 40, 53 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto state = makeOutputsDevice();
        DynamicMonitorSwitching switching;
        switching.groups[vov::MonitorGroup::main] = { { destination(0), vov::SourceId::invalid, decibels(0.0) } };
        switching.groups[vov::MonitorGroup::alternate] = { { destination(2), vov::SourceId::invalid, decibels(0.0) } };
        // The third group is added to the map only when the case names an output for it. An absent
        // key, not an empty group, is what makes the picker show two buttons instead of three.
        if (! c.secondAlternate.empty())
            switching.groups[vov::MonitorGroup::alternate2]
                = { { destination(c.secondAlternate.front()), vov::SourceId::invalid, decibels(0.0) } };
        state.monitorSwitching = switching;
        auto& shown = open(state);
        ASSERT_TRUE(shown.getMonitorGroupPicker().isEnabled()) << "an alternate group has outputs";
        const auto& buttons = shown.getMonitorGroupButtons();
        ASSERT_EQ(buttons.size(), c.secondAlternate.empty() ? 2u : 3u);
        for (const auto& [group, button] : buttons)
        {
            SCOPED_TRACE(button->getComponentID());
            EXPECT_TRUE(button->getComponentID().startsWith("speakerSwitch"));
            EXPECT_GE(button->getWidth(), c.atLeast);
            EXPECT_LT(button->getWidth(), c.below);
            EXPECT_GE(button->getHeight(), 24);
        }
        // The state names no active group, so this also checks that main is the one a new
        // switching state starts with.
        EXPECT_TRUE(buttons.at(vov::MonitorGroup::main)->getToggleState());

        // Clearing after open() leaves only what the click causes for the checks below.
        recorder.clear();
        ASSERT_TRUE(click(*buttons.at(vov::MonitorGroup::alternate)));
        const auto* sent = recorder.single<actions::SetActiveMonitorGroup>();
        ASSERT_NE(sent, nullptr);
        EXPECT_EQ(sent->group, vov::MonitorGroup::alternate);
        window.removeAllChildren();
        panel.reset();
    }
}

TEST_F(OutputsPanelFixture, HoldingTalkTalksOnlyWhileHeldAndAShortClickLatches)
{
    struct Case
    {
        int heldMilliseconds;
        std::vector<bool> sent;
    };
    // The cases close in on the limit between a click and a hold. At 300 ms only the switching on
    // is sent and talkback stays latched; at 501 ms the release already sends the switching off,
    // so the limit has to lie between those two.
    const Case cases[] = { { 600, { true, false } }, { 501, { true, false } }, { 300, { true } } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.heldMilliseconds);
        auto& shown = open(makeOutputsDevice());
        recorder.clear();
        ASSERT_TRUE(testsupport::pressAndHoldAt(window, testsupport::centreIn(window, shown.getTalkButton()),
            std::chrono::milliseconds(c.heldMilliseconds)));
        testsupport::drainMessageLoop();
        std::vector<bool> sent;
        // Collected in the order sent, because the comparison is about the sequence: on then off
        // is a hold, the same two values reversed would be a failure.
        for (const auto* action : recorder.all<actions::SetTalkbackActive>())
            sent.push_back(action->active);
        EXPECT_EQ(sent, c.sent);
        window.removeAllChildren();
        panel.reset();
    }
}

// Follows one panel from the main outputs to a headphone pair and back. At each stop it checks
// which controls show, which actions they send and which model changes they follow, so a binding
// left over from the output shown before would be noticed.
TEST_F(OutputsPanelFixture, AHeadphoneOutputRebindsTheKnobAndMuteAndHidesTheMainOutputsControls)
{
    auto& shown = open(makeOutputsDevice());
    ASSERT_NO_FATAL_FAILURE(showOutput("Headphones 1"));
    EXPECT_EQ(shown.getTitle(), "Headphones 1");
    EXPECT_FALSE(shown.getMonitorGroupPicker().isVisible());
    EXPECT_FALSE(shown.getMonoButton().isVisible());
    EXPECT_FALSE(shown.getDimButton().isVisible());
    EXPECT_TRUE(shown.getTalkButton().isVisible()) << "talkback is not the output's";
    EXPECT_TRUE(shown.getMuteButton().isVisible());
    EXPECT_NEAR(shown.getLevelKnob().getValue(), -12.0, 1e-6);

    recorder.clear();
    ASSERT_TRUE(raiseKnob());
    ASSERT_TRUE(click(shown.getMuteButton()));
    const auto levels = recorder.all<actions::SetOutputLevel>();
    ASSERT_FALSE(levels.empty());
    // A joined pair is addressed by one stereo action whose main id is the left side, 4. The knob
    // does not send one action for each side.
    EXPECT_EQ(getMainId(levels.front()->outputToSet), destination(4));
    EXPECT_TRUE(isStereo(levels.front()->outputToSet));
    // A drag can report several levels on its way. The last one is where it ended, and it has to
    // be above the -12 dB it started from.
    EXPECT_GT(levels.back()->outputLevel.toDecibels(), -12.0f);
    const auto* mute = recorder.single<actions::SetHeadphoneMute>();
    ASSERT_NE(mute, nullptr);
    EXPECT_EQ(mute->channel, destination(4));
    EXPECT_TRUE(mute->muted);
    EXPECT_TRUE(recorder.all<actions::SetMainOutputLevel>().empty());
    EXPECT_TRUE(recorder.all<actions::SetMainOutputMute>().empty());

    // The knob takes values from outside again once the drag's last report went.
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return ! shown.getLevelKnob().isReportTimerRunning(); }));
    // Where the drag ends depends on how the knob maps pixels to decibels, so the value is read
    // rather than assumed. It can then be compared exactly after changes that must not move the
    // knob.
    const auto dragged = shown.getLevelKnob().getValue();

    // Another output's changes leave the shown one alone; its own move the controls.
    model.setOutputLevel(destination(6), decibels(-40.0));
    model.setHeadphoneMute(destination(6), false);
    model.setMainOutputsLevel(decibels(-50.0));
    model.setMainOutputsMuted(false);
    EXPECT_TRUE(shown.getMuteButton().getToggleState());
    EXPECT_EQ(shown.getLevelKnob().getValue(), dragged);
    // Going through true first makes the following false a real change, whatever the model held
    // after the click on the button.
    model.setHeadphoneMute(destination(4), true);
    model.setHeadphoneMute(destination(4), false);
    EXPECT_FALSE(shown.getMuteButton().getToggleState());
    // Id 5 is the right side. While the pair is joined, a change that arrives for either id moves
    // its knob; once split, a side ignores the other's level.
    model.setOutputLevel(destination(5), decibels(-30.0));
    EXPECT_NEAR(shown.getLevelKnob().getValue(), -30.0, 1e-6);

    // The level's callout covers the drop-down until it fades.
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return ! shown.getLevelKnob().getCallout().isShowing(); }));
    ASSERT_NO_FATAL_FAILURE(showOutput("Main outputs"));
    EXPECT_TRUE(shown.getMonitorGroupPicker().isVisible());
    EXPECT_TRUE(shown.getMonoButton().isVisible());
    EXPECT_TRUE(shown.getDimButton().isVisible());
    EXPECT_FALSE(shown.getMuteButton().getToggleState());
    // The -50 dB was set while the headphones were shown. Coming back has to read the model
    // afresh, not restore the -20 dB the panel opened with.
    EXPECT_NEAR(shown.getLevelKnob().getValue(), -50.0, 1e-6);
    recorder.clear();
    testsupport::drainMessageLoop();
    ASSERT_TRUE(raiseKnob());
    ASSERT_TRUE(click(shown.getMuteButton()));
    EXPECT_FALSE(recorder.all<actions::SetMainOutputLevel>().empty());
    ASSERT_NE(recorder.single<actions::SetMainOutputMute>(), nullptr);
    EXPECT_TRUE(recorder.single<actions::SetMainOutputMute>()->mute);
    EXPECT_TRUE(recorder.all<actions::SetOutputLevel>().empty());
    EXPECT_TRUE(recorder.all<actions::SetHeadphoneMute>().empty());
}

// A headphone pair split into two mono outputs has a level on each side, set apart from
// elsewhere: the drop-down offers each side, the knob turns the side shown and shows that side's
// level only, and a step moves it by one step. Joined again, the pair is one entry once more.
TEST_F(OutputsPanelFixture, ASplitHeadphonePairIsTurnedSideBySide)
{
    // Finds the pair by its left id and sets the split flag in a fresh copy of the device, so the
    // cases do not affect each other.
    const auto splittable = [](bool split)
    {
        auto state = makeOutputsDevice();
        for (auto& output : state.outputGroups.getReference(0).channels)
            if (auto* pair = std::get_if<StereoOutputChannel>(&output); pair->left.id == destination(4))
                pair->controls.isSplitToMono = split;
        return state;
    };
    struct Case
    {
        const char* name;
        bool splitAtStart;
    };
    const Case cases[] = {
        { "split before the panel shows", true },
        { "split while the pair is shown", false },
    };
    // Reads the level the model holds at the time of the call, not one remembered earlier. The id
    // has to be one with a level, because the result is dereferenced unchecked.
    const auto levelOf
        = [&](const vov::DestinationId& id) { return static_cast<double>(model.getOutputLevel(id)->toDecibels()); };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto& shown = open(splittable(c.splitAtStart));
        if (! c.splitAtStart)
        {
            ASSERT_NO_FATAL_FAILURE(showOutput("Headphones 1"));
            model.setSplitToMono(destination(4), true);
            EXPECT_EQ(shown.getTitle(), "Headphones 1 L") << "the side with the pair's main output stays shown";
        }
        std::vector<juce::String> names;
        for (const auto& entry : shown.getOutputDropDown().getEntries())
            names.push_back(entry.name);
        EXPECT_EQ(
            names, (std::vector<juce::String> { "Main outputs", "Headphones 1 L", "Headphones 1 R", "Headphones 2" }));

        // The phone sets the sides apart.
        model.setOutputLevel(destination(4), decibels(-20.0));
        model.setOutputLevel(destination(5), decibels(-30.0));
        recorder.clear();

        struct Side
        {
            const char* entry;
            vov::DestinationId id;
            vov::DestinationId other;
        };
        for (const auto& side : { Side { "Headphones 1 L", destination(4), destination(5) },
                 Side { "Headphones 1 R", destination(5), destination(4) } })
        {
            SCOPED_TRACE(side.entry);
            auto& knob = shown.getLevelKnob();
            // The kit's clicks reach the window's own peer, where the framework still counts the
            // level's callout as covering what lies under it (a user's click goes through it, as
            // the next test shows): the pick waits for it to fade.
            ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return ! knob.getCallout().isShowing(); }));
            ASSERT_NO_FATAL_FAILURE(showOutput(side.entry));
            EXPECT_NEAR(knob.getValue(), levelOf(side.id), 1e-4);
            // The other side's change from elsewhere is not this side's level.
            model.setOutputLevel(side.other, decibels(levelOf(side.other) - 1.0));
            EXPECT_NEAR(knob.getValue(), levelOf(side.id), 1e-4);

            ASSERT_TRUE(testsupport::scrollAt(window, testsupport::centreIn(window, knob.getCap()), 1.0f));
            // Waits for a first action and also for the report timer to stop, since a later report
            // could still follow and the list would be incomplete.
            ASSERT_TRUE(testsupport::runMessageLoopUntil(
                [&] { return ! recorder.all<actions::SetOutputLevel>().empty() && ! knob.isReportTimerRunning(); }));
            const auto sent = recorder.all<actions::SetOutputLevel>();
            // Every id in every action is checked, so an action addressed to both sides fails on
            // the other id even when its level is right.
            for (const auto* level : sent)
                for (const auto& id : getDestinationIds(level->outputToSet))
                {
                    EXPECT_EQ(id, side.id) << "only the side shown";
                    EXPECT_LE(std::abs(level->outputLevel.toDecibels() - levelOf(id)), 1.0f + 1e-4f)
                        << "never more than a step from its own level";
                }
            // The scroll's action is only recorded, so the model still holds the level from before
            // it. One step up is thus -20 + 1 = -19 dB for the left side and -31 + 1 = -30 dB for
            // the right.
            EXPECT_NEAR(sent.back()->outputLevel.toDecibels(), levelOf(side.id) + 1.0, 1e-4);

            // The mute is the pair's, whichever side is shown.
            ASSERT_TRUE(click(shown.getMuteButton()));
            const auto* mute = recorder.single<actions::SetHeadphoneMute>();
            ASSERT_NE(mute, nullptr);
            EXPECT_EQ(mute->channel, destination(4));
            // The next side looks for its own level and mute actions, and those of this side would
            // otherwise be found with them.
            recorder.clear();
        }

        model.setSplitToMono(destination(4), false);
        ASSERT_EQ(shown.getOutputDropDown().getEntries().size(), 3u);
        EXPECT_EQ(shown.getTitle(), "Headphones 1") << "the side joined its pair";
        ASSERT_TRUE(shown.getOutputDropDown().findSelectedEntry().has_value());
        EXPECT_TRUE(isStereo(*shown.getOutputDropDown().findSelectedEntry()->output));
        window.removeAllChildren();
        panel.reset();
    }
}

// The level's callout only tells: a click on the output drop-down it covers, sent where the
// display sends a user's click (to the window on top at that point of the screen), opens the
// drop-down at once rather than being lost on the callout.
TEST_F(OutputsPanelFixture, TheFirstClickOnTheDropDownUnderTheLevelsCalloutOpensIt)
{
    auto& shown = open(makeOutputsDevice());
    auto& knob = shown.getLevelKnob();
    auto& callout = knob.getCallout();
    ASSERT_TRUE(testsupport::scrollAt(window, testsupport::centreIn(window, knob.getCap()), 1.0f));
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return callout.isOnDesktop(); }));
    testsupport::drainMessageLoop();
    // Both rectangles are in screen coordinates, as the callout is a desktop window of its own.
    // The centre of their overlap is a point that surely lies on the drop-down and under the
    // callout.
    const auto covered
        = shown.getOutputDropDown().getOpener().getScreenBounds().getIntersection(callout.getScreenBounds());
    ASSERT_FALSE(covered.isEmpty()) << "the callout covers the drop-down";
    // The message loop does not run while the tool runs: the callout shows all through the click.
    ASSERT_TRUE(callout.isOnDesktop());
    const auto at = covered.getCentre();
    // The click comes from a separate program through the display, which picks the topmost window
    // at that point by itself. With --sync the pointer has arrived before the button is pressed.
    ASSERT_EQ(testsupport::runProcess(
                  { "xdotool", "mousemove", "--sync", std::to_string(at.x), std::to_string(at.y), "click", "1" })
                  .exitCode,
        0);
    // The click is still waiting in the event queue at this point, so the loop has to run before
    // the menu can open.
    EXPECT_TRUE(
        testsupport::runMessageLoopUntil([] { return testsupport::numberOfOpenMenus() > 0; }, std::chrono::seconds(3)));
}

TEST_F(OutputsPanelFixture, TheMeterWatchesTheShownOutputs)
{
    const auto level = [](int id, float dB) { return vov::MeterLevel { destination(id), decibels(dB) }; };
    // The order of this list counts. The levels run from 13 down to 10, against the order of the
    // group, so taking them in the group's order would give -24 and -18 dB instead of the -12 and
    // -18 expected below.
    const std::vector<vov::MeterLevel> update { level(13, -6.0f), level(12, -12.0f), level(11, -18.0f),
        level(10, -24.0f), level(0, -9.0f), level(1, -15.0f), level(4, -3.0f), level(5, -33.0f) };

    auto dynamicState = makeOutputsDevice();
    dynamicState.outputGroups.getReference(0).channels.add(
        OutputChannel { MonoOutputChannel { "Line 11", "11", destination(10), OutputType::line, {} } });
    DynamicMonitorSwitching switching;
    for (const auto id : { 10, 11, 12, 13 })
        switching.groups[vov::MonitorGroup::main].push_back({ destination(id), vov::SourceId::invalid, {} });
    dynamicState.monitorSwitching = switching;

    struct Case
    {
        const char* name;
        DeviceState state;
        juce::String shown;
        float left, right;
    };
    const Case cases[] = {
        // Four entries: the fourth (13) is not watched, so the first two levels found are 12 and 11.
        { "editable groups watch the active group's first three", dynamicState, "Main outputs", -12.0f, -18.0f },
        { "fixed groups watch the first output pair", makeOutputsDevice(), "Main outputs", -9.0f, -15.0f },
        { "a headphone output watches itself", makeOutputsDevice(), "Headphones 1", -3.0f, -33.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto& shown = open(c.state);
        if (c.shown != "Main outputs")
        {
            ASSERT_NO_FATAL_FAILURE(showOutput(c.shown));
        }
        // One update carries levels for all the cases; which two reach the meter depends only on
        // the output shown and the monitor groups.
        bus.dispatch<actions::UpdateMeterLevels>(update);
        testsupport::drainMessageLoop();
        const auto* monitor = shown.getMeterMonitor();
        ASSERT_NE(monitor, nullptr);
        EXPECT_NEAR(monitor->getLeftLevel().toDecibels(), c.left, 1e-3);
        EXPECT_NEAR(monitor->getRightLevel().toDecibels(), c.right, 1e-3);
        EXPECT_TRUE(shown.getMeterRefreshDriver().isRefreshing()) << "the panel's own driver feeds its meter";
        window.removeAllChildren();
        panel.reset();
    }
}

TEST_F(OutputsPanelFixture, TheZeqZenthShowsDimMuteOverMonoTalkAndSilenceShowsTheKnobsLowestLevel)
{
    auto state = makeOutputsDevice();
    state.productId = zeqZenthProduct;
    // Zero passed straight to Level is silence, unlike decibels(0.0). Silence has no finite
    // decibel value, so the knob has to stop at its lowest one, -127.
    state.mainOutputsLevel = utils::Level { 0.0f };
    auto& shown = open(state);
    const auto at = [&](juce::Component& c) { return shown.getLocalArea(&c, c.getLocalBounds()); };
    // Both rows are mirrored and swapped against the standard order: Dim and Mute on top, Mono and
    // Talk below.
    EXPECT_LT(at(shown.getDimButton()).getX(), at(shown.getMuteButton()).getX());
    EXPECT_LT(at(shown.getMonoButton()).getX(), at(shown.getTalkButton()).getX());
    EXPECT_EQ(at(shown.getDimButton()).getY(), at(shown.getMuteButton()).getY());
    EXPECT_LT(at(shown.getDimButton()).getBottom(), at(shown.getMonoButton()).getY());
    EXPECT_EQ(shown.getLevelKnob().getValue(), -127.0);
}

TEST_F(OutputsPanelFixture, ARemoteChangeMovesFocusToItsControlButNeverOutOfATextBeingTyped)
{
    auto& shown = open(makeOutputsDevice());
    TextField nameField;
    window.addAndMakeVisible(nameField);
    // Placed clear of the panel, so the click that starts the editing cannot land on one of its
    // controls.
    nameField.setBounds(shown.getRight() + 8, 20, 150, 28);
    // The window has the display's focus (a change from elsewhere never takes it from another
    // program) and nothing in it has the keyboard, as once the control that had it went.
    window.toFront(true);
    ASSERT_TRUE(testsupport::waitForDisplayFocus(window));
    juce::Component::unfocusAllComponents();

    model.setMainOutputsDimmed(true);
    EXPECT_TRUE(shown.getDimButton().getToggleState());
    // The toggle state is checked at once, but the focus may move on a later turn of the loop, so
    // it is waited for.
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return shown.getDimButton().hasKeyboardFocus(false); }));

    ASSERT_TRUE(click(nameField));
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return nameField.getState() == TextField::State::editing; }));
    ASSERT_TRUE(testsupport::pressKey(window, juce::KeyPress('v', {}, 'v')));
    // Several changes in a row, as when someone turns the level elsewhere; the knob has to end on
    // the last, -28 dB, without any of them taking the focus.
    for (const auto dB : { -30.0, -29.0, -28.0 })
        model.setMainOutputsLevel(decibels(dB));
    model.setMainOutputsMuted(true);
    // Gives a queued focus change the chance to run. Without it the checks that nothing took the
    // focus could pass too early.
    testsupport::drainMessageLoop();
    EXPECT_NEAR(shown.getLevelKnob().getValue(), -28.0, 1e-6);
    EXPECT_TRUE(shown.getMuteButton().getToggleState());
    EXPECT_EQ(nameField.getState(), TextField::State::editing) << "the typed name is not submitted";
    // The argument true also counts focus on a child of the slider, not just on the slider itself.
    EXPECT_FALSE(shown.getLevelKnob().getInnerSlider().hasKeyboardFocus(true));
    EXPECT_FALSE(shown.getMuteButton().hasKeyboardFocus(false));
}

// Backspace or Delete on the focused level knob leaves the output where it is: the knob states no
// default, and the framework's unset one, 0 dB, is the top of the range.
TEST_F(OutputsPanelFixture, BackspaceOrDeleteOnTheLevelKnobLeavesTheLevelAlone)
{
    auto& shown = open(makeOutputsDevice());
    // A level well away from 0 dB, so a jump to the framework's default would be plain to see.
    model.setMainOutputsLevel(decibels(-39.0));
    auto& knob = shown.getLevelKnob();
    ASSERT_TRUE(click(knob.getCap()));
    ASSERT_TRUE(knob.getInnerSlider().hasKeyboardFocus(false));
    // Cleared after the click, which is there to give the knob the focus; a report it may cause is
    // not what this test is about.
    recorder.clear();
    for (const auto key : { juce::KeyPress::backspaceKey, juce::KeyPress::deleteKey })
    {
        ASSERT_TRUE(testsupport::pressKey(window, juce::KeyPress(key)));
        testsupport::drainMessageLoop();
        // The knob reports through a timer, so an unwanted level could be sent late. Waiting for
        // the timer makes the final check for an empty list meaningful.
        ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return ! knob.isReportTimerRunning(); }));
        EXPECT_NEAR(knob.getValue(), -39.0, 1e-6);
    }
    EXPECT_TRUE(recorder.all<actions::SetMainOutputLevel>().empty());
}

// The panel as a user meets it, beside nothing: the main outputs with three speaker switches and a
// signal on the meter, then the first headphone output.
TEST_F(OutputsPanelFixture, Screenshots)
{
    auto state = makeOutputsDevice();
    DynamicMonitorSwitching switching;
    // With the alternate group active, the meter watches outputs 2 and 3, which is why the feed
    // below has levels for them and not for 0 and 1.
    switching.activeGroup = vov::MonitorGroup::alternate;
    switching.groups[vov::MonitorGroup::main] = { { destination(0), vov::SourceId::invalid, decibels(0.0) },
        { destination(1), vov::SourceId::invalid, decibels(0.0) } };
    switching.groups[vov::MonitorGroup::alternate] = { { destination(2), vov::SourceId::invalid, decibels(0.0) },
        { destination(3), vov::SourceId::invalid, decibels(0.0) } };
    switching.groups[vov::MonitorGroup::alternate2] = { { destination(6), vov::SourceId::invalid, decibels(0.0) } };
    state.monitorSwitching = switching;
    state.mainOutputsDimmed = true;
    auto& shown = open(state);
    // Window and panel get the same size, so the picture holds the panel and no empty space beside
    // it.
    window.setSize(shown.getWidth(), 600);
    shown.setSize(shown.getWidth(), 600);
    // Used once for each picture, because the meter watches other outputs after the switch. The
    // one update serves both: -14 and -20 dB for the alternate group, -8 and -30 dB for the first
    // headphones. refreshNow() brings the levels to the meter without waiting for the driver's
    // next turn.
    const auto feed = [&]
    {
        bus.dispatch<actions::UpdateMeterLevels>(std::vector<vov::MeterLevel> {
            { destination(2), decibels(-14.0) }, { destination(3), decibels(-20.0) },
            { destination(4), decibels(-8.0) }, { destination(5), decibels(-30.0) } });
        testsupport::drainMessageLoop();
        shown.getMeterRefreshDriver().refreshNow();
    };
    feed();
    EXPECT_TRUE(testsupport::showAndSaveScreenshot(window, juce::File::getCurrentWorkingDirectory().getChildFile(
                                                               "outputs-panel-main-three-groups.png")));
    window.putOnScreen();
    ASSERT_NO_FATAL_FAILURE(showOutput("Headphones 1"));
    feed();
    EXPECT_TRUE(testsupport::showAndSaveScreenshot(
        window, juce::File::getCurrentWorkingDirectory().getChildFile("outputs-panel-headphones.png")));
}

} // namespace

} // namespace outputsPanelTests
