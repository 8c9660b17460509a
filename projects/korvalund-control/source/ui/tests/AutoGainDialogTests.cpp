/*
 * Tests the dialogs of an auto gain run: choosing channels, watching progress, reading results,
 * and the sizes and description height they share. A typed fixture puts a device of numbered
 * inputs into a Model and shows one dialog in a test window. From there a test either changes the
 * model and reads the dialog's components, or clicks and reads the actions that the recorder took
 * from the dispatcher. A click alone changes no channel's state in these tests: the test applies
 * the matching event to the model itself. The message loop is drained after clicks, before the
 * recorder is read.
 */
#include "ThemedWindow.h"
#include "testsupport/MessageLoop.h"
#include "ui/look/ColourPalette.h"
#include "ui/look/LookAndFeel.h"
#include "ui/inputs/autogain/AutoGainCountInDialog.h"
#include "ui/inputs/autogain/AutoGainInProgressDialog.h"
#include "ui/inputs/autogain/AutoGainResultsDialog.h"
#include "ui/inputs/autogain/SelectAutoGainChannelsDialog.h"

#include "model/testsupport/Ids.h"
#include "model/actions/AutoGainActions.h"
#include "model/testsupport/ActionRecorder.h"
#include "model/testsupport/PageFixture.h"

#include <gtest/gtest.h>

namespace autoGainDialogTests
{

namespace
{

using namespace tamberly;
using Event = AutoGainEvent;

using test::source;

// The gain stands at the bottom of its range, so a test that looks at a ring's fill sets its own
// range and gain first.
InputChannel autoGainInput(int id)
{
    InputChannel channel;
    channel.id = source(id);
    channel.name = "Analogue " + juce::String(id);
    channel.shortName = juce::String(id);
    channel.supportsAutoGain = true;
    channel.controls.linked = false;
    channel.controls.preampGain = utils::Level { 1.0f };
    channel.controls.preampGainRange = vov::GainRange { utils::Level { 1.0f }, utils::Level { 10.0f } };
    return channel;
}

// Inputs 1 to n with auto gain, named "Analogue n" and "n", unlinked, on a device that runs
// multi-select sessions.
DeviceState autoGainDevice(int inputs)
{
    test::PageFixture fixture;
    // The inputs land in the first input group in the order of their ids, so index 5 there is
    // input 6. Tests that edit a DeviceState directly count on this.
    for (int id = 1; id <= inputs; ++id)
        fixture.input(autoGainInput(id));
    auto state = fixture.build();
    state.supportsMultiChannelAutoGain = true;
    // With no count-in, a start event takes a channel straight to in progress. The progress tests
    // need this, as they expect lit indicators right after Event::start.
    state.autoGainCountIn = AutoGainCountIn::off;
    return state;
}

// A dialog of the run under the standard theme, laid out at its least size.
template <typename Dialog>
class AutoGainDialogTest : public ::testing::Test
{
protected:
    // Four inputs make two pairs, 1 with 2 and 3 with 4, which is what the tests mean by the first
    // and second pair.
    explicit AutoGainDialogTest(int inputs = 4)
    {
        // The device goes in before the dialog is built, so the dialog finds its channels at
        // construction.
        model.setDevice(autoGainDevice(inputs));
        // The theme is set before the dialog is measured in layOut, because minimum sizes depend
        // on the fonts that the look and feel supplies.
        window.setLookAndFeel(theme.get());
        window.setBounds(0, 0, 600, 400);
        dialog = std::make_unique<Dialog>(model, dispatcher);
        window.addAndMakeVisible(*dialog);
        layOut();
    }

    // Takes the dialog apart while the model, dispatcher and theme it was built with still exist,
    // then lets the window go of the theme before the theme is destroyed.
    ~AutoGainDialogTest() override
    {
        if (window.isOnDesktop())
            window.removeFromDesktop();
        // As the last member the dialog would go first anyway, but resetting it here means that
        // messages posted during its destruction are still handled by the drain below and can't
        // run in a later test.
        dialog.reset();
        window.setLookAndFeel(nullptr);
        testsupport::drainMessageLoop();
    }

    // The width is rounded up so that the dialog never gets less than its minimum, and the height
    // is asked for that width because text wraps. The window only grows past 600 by 400: a dialog
    // of 400 by 272 leaves it at that size.
    void layOut()
    {
        const auto width = static_cast<int>(std::ceil(dialog->getMinimumWidth()));
        dialog->setBounds(0, 0, width, static_cast<int>(dialog->getMinimumHeight(static_cast<float>(width))));
        window.setSize(std::max(600, dialog->getWidth()), std::max(400, dialog->getHeight()));
    }

    // Events reach the model in the listed order. The first one the model refuses ends this helper
    // but not the calling test, since a fatal gtest assertion only leaves the function it stands
    // in, so later expectations still run.
    void apply(std::initializer_list<std::pair<int, Event>> events)
    {
        for (const auto& [channel, event] : events)
            ASSERT_TRUE(model.applyAutoGainEvent(source(channel), event)) << channel;
    }

    // Members are destroyed from the bottom up: dialog, window, theme, recorder, dispatcher,
    // model. Keep that order, as the recorder is built from the dispatcher and the dialog from
    // both the model and the dispatcher.
    Model model;
    korvalund::ActionDispatcher dispatcher;
    test::ActionRecorder recorder { dispatcher };
    std::unique_ptr<LookAndFeel> theme = LookAndFeel::standard();
    test::ThemedWindow window;
    std::unique_ptr<Dialog> dialog;
};

StereoInputPair pairOf(int left, int right, bool linked)
{
    auto pair = StereoInputPair { autoGainInput(left), autoGainInput(right) };
    // Only the left channel carries the flag. That is enough for the summary to treat the pair as
    // linked.
    pair.left.controls.linked = linked;
    return pair;
}

// Writes states straight into a session without going through model events, so a test can combine
// any of them. A channel that isn't listed has no entry, and one listed twice keeps its last
// state.
MultiSelectAutoGain sessionOf(std::initializer_list<std::pair<int, AutoGainState>> states)
{
    MultiSelectAutoGain session;
    for (const auto& [channel, state] : states)
        session.states[source(channel)] = state;
    return session;
}

// Only channels in progress are named; counting in, success and failure are not. A linked pair
// gives one entry made of the left name and the right short name, while an unlinked pair gives one
// entry for each running channel.
TEST(AutoGainSummary, NamesTheInputsInProgressAndNeverEndsInASeparator)
{
    using S = AutoGainState;
    // Channel 5 is in progress in the case that uses this pair, yet it isn't named, because its
    // partner 6 takes no auto gain.
    auto withoutAutoGain = pairOf(5, 6, false);
    withoutAutoGain.right.supportsAutoGain = false;
    struct Case
    {
        const char* name;
        std::vector<StereoInputPair> pairs;
        MultiSelectAutoGain session;
        const char* expected;
    };
    // In the second case channel 1 has no state and 4 has failed, so one channel of each pair
    // remains and the separator stands only between the two names. With none running, the prefix
    // stays without a trailing space or comma.
    const Case cases[] = {
        { "a linked pair once, left full name and right short name", { pairOf(1, 2, true), pairOf(3, 4, false) },
            sessionOf({ { 1, S::inProgress }, { 2, S::inProgress }, { 3, S::success } }),
            "Auto Gain in progress on Analogue 1 - 2" },
        { "two single channels of two pairs", { pairOf(1, 2, false), pairOf(3, 4, false) },
            sessionOf({ { 2, S::inProgress }, { 3, S::inProgress }, { 4, S::failure } }),
            "Auto Gain in progress on Analogue 2, Analogue 3" },
        { "none running", { pairOf(1, 2, false) }, sessionOf({ { 1, S::success }, { 2, S::countingIn } }),
            "Auto Gain in progress on" },
        { "a pair with one channel without auto gain is left out", { withoutAutoGain, pairOf(1, 2, false) },
            sessionOf({ { 5, S::inProgress }, { 2, S::inProgress } }), "Auto Gain in progress on Analogue 2" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(buildInProgressSummary(c.pairs, c.session), c.expected);
    }
}

using InProgress = AutoGainDialogTest<AutoGainInProgressDialog>;

// Follows one run from selection to results and checks after each report that the indicators and
// the group's title agree with the model. The component ids end in _lit or _unlit, so the state
// can be read without painting.
TEST_F(InProgress, LightsTheRunningChannelsAndSummarisesThemForScreenReaders)
{
    const auto& pairs = dialog->getGroup().getPairs();
    ASSERT_EQ(pairs.size(), 2u);
    EXPECT_EQ(pairs[0]->getLeft().getComponentID(), "autoGainInProgressIndicator1_unlit");

    model.setLinked(source(1), true);
    // The session has to be open before the select events, and apply fails if the model refuses
    // one of them. Channel 4 is never selected, so it stays unlit beside its running partner 3.
    ASSERT_TRUE(model.startMultiSelectAutoGainSession());
    apply({ { 1, Event::select }, { 2, Event::select }, { 3, Event::select } });
    apply({ { 1, Event::start }, { 2, Event::start }, { 3, Event::start } });
    EXPECT_EQ(pairs[0]->getLeft().getComponentID(), "autoGainInProgressIndicator1_lit");
    EXPECT_EQ(pairs[0]->getRight().getComponentID(), "autoGainInProgressIndicator2_lit");
    EXPECT_TRUE(pairs[0]->getLinkedIcon().isVisible());
    EXPECT_FALSE(pairs[1]->getLinkedIcon().isVisible());
    EXPECT_EQ(pairs[1]->getLeft().getComponentID(), "autoGainInProgressIndicator3_lit");
    EXPECT_EQ(pairs[1]->getRight().getComponentID(), "autoGainInProgressIndicator4_unlit");
    // The true makes the lookup climb through the parents, so the colour may be set on the panel
    // or on a component around it.
    EXPECT_EQ(pairs[0]->getLeft().getPanel().findColour(korvalund::borderedPanelBackgroundColourId, true),
        colourPalette::lightBlue400);
    EXPECT_EQ(dialog->getGroup().getTitle(), "Auto Gain in progress on Analogue 1 - 2, Analogue 3");

    // The last report before the results: nothing runs, so screen readers hear nothing.
    apply({ { 1, Event::succeed }, { 2, Event::succeed } });
    EXPECT_EQ(dialog->getGroup().getTitle(), "Auto Gain in progress on Analogue 3");
    apply({ { 3, Event::fail } });
    // The title becomes empty here, although buildInProgressSummary on its own returns the bare
    // prefix when nothing runs.
    EXPECT_EQ(dialog->getGroup().getTitle(), "");
    EXPECT_EQ(pairs[1]->getLeft().getComponentID(), "autoGainInProgressIndicator3_unlit");

    // A run started on one strip lights its channel too.
    model.clearAutoGainSession();
    // This kind of session is given its channel and state directly, with no select or start event,
    // so the indicator has to follow the session itself.
    ASSERT_TRUE(model.startSingleTriggerAutoGainSession({ source(4) }, AutoGainState::inProgress));
    EXPECT_EQ(pairs[1]->getRight().getComponentID(), "autoGainInProgressIndicator4_lit");
    model.clearAutoGainSession();
    EXPECT_EQ(pairs[1]->getRight().getComponentID(), "autoGainInProgressIndicator4_unlit");
}

// Time is passed in by hand, so nothing waits. Over ten seconds, 2.5 seconds leave 1 - 2.5 / 10 =
// 0.75 of the bar, and 12 seconds stop at 0 instead of going to -0.2.
TEST_F(InProgress, TheBarDrainsOverTenSecondsFromEachInProgressReport)
{
    const juce::Time started { 2026, 0, 1, 12, 0 };
    // The clock is replaced before the start event, because the drain is timed from the moment the
    // in-progress report arrives.
    dialog->setClock([&] { return started; });
    ASSERT_TRUE(model.startMultiSelectAutoGainSession());
    apply({ { 1, Event::select }, { 1, Event::start } });
    dialog->getBarTransition().onTimerCallback(started);
    EXPECT_FLOAT_EQ(dialog->getProgressBar().getNormalisedProgress(), 1.0f);
    dialog->getBarTransition().onTimerCallback(started + juce::RelativeTime::seconds(2.5));
    EXPECT_NEAR(dialog->getProgressBar().getNormalisedProgress(), 0.75f, 1e-3);
    dialog->getBarTransition().onTimerCallback(started + juce::RelativeTime::seconds(12.0));
    EXPECT_FLOAT_EQ(dialog->getProgressBar().getNormalisedProgress(), 0.0f);

    window.clickOn(dialog->getCancelButton());
    testsupport::drainMessageLoop();
    EXPECT_NE(recorder.single<actions::CancelMultiAutoGain>(), nullptr);
    EXPECT_EQ(dialog->getCancelButton().getComponentID(), "autoGainInProgressDialogCancelButton");
}

// Six inputs: three pairs, of which the last has an input that takes no auto gain.
class InProgressWithSixInputs : public AutoGainDialogTest<AutoGainInProgressDialog>
{
protected:
    // gtest creates a fixture through its default constructor, so another number of inputs needs a
    // subclass that passes it on.
    InProgressWithSixInputs()
        : AutoGainDialogTest(6)
    {
    }
};

// Two pairs fit in a row, so the third starts a second row below the first. Once input 6 loses
// auto gain, the whole pair of 5 and 6 goes, not just one indicator.
TEST_F(InProgressWithSixInputs, ThreePairsTakeTwoRowsAndAPairWithoutAutoGainHasNoIndicators)
{
    const auto& group = dialog->getGroup();
    ASSERT_EQ(group.getPairs().size(), 3u);
    const auto& pairs = group.getPairs();
    EXPECT_EQ(pairs[0]->getY(), pairs[1]->getY());
    EXPECT_GT(pairs[2]->getY(), pairs[0]->getBottom());
    EXPECT_LE(pairs[2]->getBottom(), group.getHeight());
    // Each row takes the pair's minimum height plus 16, cut to whole pixels before it is doubled.
    // A pair 40 high would give 2 * 56 = 112.
    EXPECT_EQ(group.getGroupHeight(), 2 * static_cast<int>(pairs[0]->getMinimumHeight() + 16));

    auto state = autoGainDevice(6);
    state.inputGroups.getReference(0).channels.getReference(5).supportsAutoGain = false;
    // Setting a device while the dialog is open makes the group build its pairs again, so the
    // count is read afresh afterwards.
    model.setDevice(state);
    EXPECT_EQ(group.getPairs().size(), 2u);
}

// The fill is linear in decibels: (gain - start) / (end - start). 25 dB in 0 to 50 gives 0.5, and
// 60 dB gives 1.2, as the function itself doesn't clamp. A range without width gives 0, so nothing
// is divided by zero.
TEST(AutoGainResultFill, WhereTheGainStandsInItsRange)
{
    const auto dB = [](double value) { return utils::Decibels { value }.toLevel(); };
    struct Case
    {
        const char* name;
        utils::Level level;
        vov::GainRange range;
        float expected;
    };
    // In the last case a level of 0 is taken as -128 dB: (-128 + 28) / (72 + 28) = -1.
    const Case cases[] = {
        { "half way", dB(25.0), { dB(0.0), dB(50.0) }, 0.5f },
        { "at the end", dB(50.0), { dB(0.0), dB(50.0) }, 1.0f },
        { "an empty range", dB(25.0), { dB(10.0), dB(10.0) }, 0.0f },
        { "no range at all", dB(25.0), {}, 0.0f },
        { "above the range, left to the ring to clamp", dB(60.0), { dB(0.0), dB(50.0) }, 1.2f },
        { "a missing gain counts as -128 dB", utils::Level { 0.0f }, { dB(-28.0), dB(72.0) }, -1.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The tolerance covers the rounding of the way from decibels to level and back.
        EXPECT_NEAR(calculateLumbrelFillAmount(c.level, c.range), c.expected, 1e-4);
    }
}

// Takes one indicator on its own through success, a running state, failure and clearing. Each step
// starts from what the last one left behind, so the order of the steps matters.
TEST(AutoGainResultIndicatorTest, ShowsTheResultInItsIdRingIconsAndTitle)
{
    AutoGainResultIndicator indicator("Analogue 1", "1");
    EXPECT_EQ(indicator.getComponentID(), "autoGainResultIndicator1_unlit");
    EXPECT_FALSE(indicator.getRing().isVisible());

    const auto dB = [](double value) { return utils::Decibels { value }.toLevel(); };
    updateIndicatorResult(indicator, AutoGainState::success, dB(25.0), { dB(0.0), dB(50.0) });
    EXPECT_EQ(indicator.getComponentID(), "autoGainResultIndicator1_success");
    EXPECT_TRUE(indicator.getRing().isVisible());
    EXPECT_TRUE(indicator.getTickIcon().isVisible());
    EXPECT_NEAR(indicator.getRing().getFillAmount(), 0.5f, 1e-4);
    // Only the start and the end of the title are compared, which leaves the number of decimals
    // open.
    EXPECT_TRUE(indicator.getTitle().startsWith("Auto Gain successful, Analogue 1: 25")) << indicator.getTitle();
    EXPECT_TRUE(indicator.getTitle().endsWith(" dB"));

    // The gain of 0 dB and the missing range passed here must leave no trace, as only success and
    // failure are results.
    updateIndicatorResult(indicator, AutoGainState::inProgress, dB(0.0), {});
    EXPECT_EQ(indicator.getComponentID(), "autoGainResultIndicator1_success") << "a running state changes nothing";

    updateIndicatorResult(indicator, AutoGainState::failure, dB(0.0), {});
    EXPECT_EQ(indicator.getComponentID(), "autoGainResultIndicator1_failure");
    // Failure hides the ring that the success above had shown, and the title no longer gives a
    // gain.
    EXPECT_FALSE(indicator.getRing().isVisible());
    EXPECT_TRUE(indicator.getExclamationIcon().isVisible());
    EXPECT_EQ(indicator.getTitle(), "Auto Gain failed, Analogue 1");

    indicator.clearResult();
    EXPECT_EQ(indicator.getComponentID(), "autoGainResultIndicator1_unlit");
    EXPECT_EQ(indicator.getTitle(), "Analogue 1");
}

using Results = AutoGainDialogTest<AutoGainResultsDialog>;

// Results appear together: channel 1 has succeeded, but its indicator stays unlit until channel 3
// is resolved too. Channel 2 took no part and stays unlit to the end.
TEST_F(Results, IndicatorsShowEachChannelOnceTheRunIsResolved)
{
    const auto dB = [](double value) { return utils::Decibels { value }.toLevel(); };
    // Events carry only an outcome, so the gain that the ring shows has to be in the model before
    // the run is resolved.
    model.setPreampGainRange(source(1), { dB(0.0), dB(50.0) });
    model.setPreampGain(source(1), dB(25.0));
    const auto& pairs = dialog->getGroup().getPairs();
    ASSERT_EQ(pairs.size(), 2u);
    ASSERT_TRUE(model.startMultiSelectAutoGainSession());
    apply({ { 1, Event::select }, { 3, Event::select }, { 1, Event::start }, { 3, Event::start } });
    apply({ { 1, Event::succeed } });
    EXPECT_EQ(pairs[0]->getLeft().getComponentID(), "autoGainResultIndicator1_unlit") << "not resolved yet";
    apply({ { 3, Event::fail } });
    EXPECT_EQ(pairs[0]->getLeft().getComponentID(), "autoGainResultIndicator1_success");
    EXPECT_NEAR(pairs[0]->getLeft().getRing().getFillAmount(), 0.5f, 1e-3);
    EXPECT_EQ(pairs[0]->getRight().getComponentID(), "autoGainResultIndicator2_unlit");
    EXPECT_EQ(pairs[1]->getLeft().getComponentID(), "autoGainResultIndicator3_failure");
    EXPECT_EQ(dialog->getHeader().getTitle().getText(), "Auto Gain complete");
}

using Selection = AutoGainDialogTest<SelectAutoGainChannelsDialog>;

// Gives the channels of the latest selection action, or an empty list if there was none. The two
// can't be told apart when a selection of nothing is sent, so compare it with lists that have
// channels in them.
std::vector<vov::SourceId> sent(const test::ActionRecorder& recorder)
{
    const auto all = recorder.all<actions::SetSelectedMultiAutoGainChannels>();
    return all.empty() ? std::vector<vov::SourceId> {} : all.back()->channels;
}

// Follows a tick on its round trip: the click sends the selection out, the model reports the
// channel as selected, and only then can the run be started.
TEST_F(Selection, TicksGoOutAsTheSelectionAndComeBackFromTheModel)
{
    auto& group = dialog->getGroup();
    ASSERT_EQ(group.getPairs().size(), 2u);
    auto& first = *group.getPairs()[0];
    EXPECT_EQ(first.getComponentID(), "autoGainCheckboxPairAnalogue 1 - 2");
    EXPECT_EQ(first.getLeftCheckbox().getComponentID(), "autoGainCheckboxAnalogue 1");
    EXPECT_EQ(first.getLeftCheckbox().getTitle(), "Analogue 1");
    auto& start = dialog->getFooter().getPrimaryButton();
    EXPECT_EQ(start.getButtonText(), "Start Auto Gain");
    EXPECT_FALSE(start.isEnabled());

    ASSERT_TRUE(model.startMultiSelectAutoGainSession());
    window.clickOn(first.getLeftCheckbox());
    testsupport::drainMessageLoop();
    EXPECT_EQ(sent(recorder), std::vector<vov::SourceId> { source(1) });
    EXPECT_TRUE(recorder.all<actions::SabotageAutoGain>().empty());
    EXPECT_FALSE(start.isEnabled()) << "until the model reports the tick";

    apply({ { 1, Event::select } });
    EXPECT_TRUE(start.isEnabled());
    EXPECT_TRUE(first.getLeftCheckbox().getToggleState());
    window.clickOn(start);
    // No model event lies between the two clicks, so the cancel button has to work right after
    // start was pressed.
    window.clickOn(dialog->getFooter().getSecondaryButton());
    testsupport::drainMessageLoop();
    EXPECT_NE(recorder.single<actions::StartMultiAutoGain>(), nullptr);
    EXPECT_NE(recorder.single<actions::CancelMultiAutoGain>(), nullptr);

    // The model is the only source of ticks: a deselection it reports unticks the box.
    apply({ { 1, Event::deselect } });
    EXPECT_FALSE(first.getLeftCheckbox().getToggleState());
    EXPECT_FALSE(start.isEnabled());
}

// A linked pair is clicked as a whole and sends both of its channels. Linking drops the tick that
// channel 1 already had, even though the model still holds it as selected.
TEST_F(Selection, ALinkedPairIsOneBoxAndLinkingClearsItsTicks)
{
    auto& first = *dialog->getGroup().getPairs()[0];
    ASSERT_TRUE(model.startMultiSelectAutoGainSession());
    apply({ { 1, Event::select } });
    model.setLinked(source(1), true);
    EXPECT_TRUE(first.isLinked());
    EXPECT_TRUE(first.getLinkedIcon().isVisible());
    EXPECT_FALSE(first.getLeftCheckbox().getToggleState()) << "cleared until the model's next report";
    EXPECT_FALSE(first.getLeftCheckbox().isAccessible());

    window.clickOn(first);
    testsupport::drainMessageLoop();
    EXPECT_EQ(sent(recorder), (std::vector<vov::SourceId> { source(1), source(2) }));
    // The click ticks the boxes at once, before the model has confirmed the selection.
    EXPECT_TRUE(first.getRightCheckbox().getToggleState());

    // The model takes both, then drops them: the next click asks for them again, not for none.
    apply({ { 2, Event::select } });
    // Channel 1 was still selected from before the link, so the select of channel 2 completed the
    // pair. Both are now dropped again.
    apply({ { 1, Event::deselect }, { 2, Event::deselect } });
    EXPECT_FALSE(first.getLeftCheckbox().getToggleState());
    // The first click sent the same two channels, so without this the check below could pass on
    // the old action.
    recorder.clear();
    window.clickOn(first);
    testsupport::drainMessageLoop();
    EXPECT_EQ(sent(recorder), (std::vector<vov::SourceId> { source(1), source(2) }));
}

// The click ticks channel 3 beside 1 and 2. Ctrl then sabotages all three; Ctrl with Alt takes
// every second one of the ticked list, starting with the first, which gives 1 and 3. Alt alone
// does nothing.
TEST_F(Selection, CtrlSabotagesEveryTickedChannelAndCtrlAltEveryOther)
{
    ASSERT_TRUE(model.startMultiSelectAutoGainSession());
    apply({ { 1, Event::select }, { 2, Event::select } });
    auto& second = *dialog->getGroup().getPairs()[1];
    struct Case
    {
        const char* name;
        int modifiers;
        std::vector<vov::SourceId> sabotaged;
    };
    const Case cases[] = {
        { "no modifier", 0, {} },
        { "Ctrl", juce::ModifierKeys::ctrlModifier, { source(1), source(2), source(3) } },
        { "Ctrl and Alt", juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::altModifier,
            { source(1), source(3) } },
        { "Alt alone", juce::ModifierKeys::altModifier, {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        recorder.clear();
        // Unticks channel 3 silently, so that the click ticks it in every case. The model never
        // reports it as selected here, and without this the second case's click would untick it.
        second.getLeftCheckbox().setToggleState(false, juce::dontSendNotification);
        // The modifiers are set both globally and on the click. The global ones stay until the
        // loop is drained, in case they are read while a message is handled, and are then reset so
        // they don't leak into the next case or test.
        juce::ModifierKeys::currentModifiers = juce::ModifierKeys(c.modifiers);
        window.clickOn(second.getLeftCheckbox(), c.modifiers);
        testsupport::drainMessageLoop();
        juce::ModifierKeys::currentModifiers = juce::ModifierKeys();
        std::vector<vov::SourceId> sabotaged;
        for (const auto* action : recorder.all<actions::SabotageAutoGain>())
            sabotaged.push_back(action->channel);
        EXPECT_EQ(sabotaged, c.sabotaged);
        const auto names = recorder.names();
        // Has to be fatal, since back() on an empty list is undefined.
        ASSERT_FALSE(names.empty());
        EXPECT_EQ(names.back(), "SetSelectedMultiAutoGainChannels") << "the selection goes out last";
        EXPECT_EQ(sent(recorder), (std::vector<vov::SourceId> { source(1), source(2), source(3) }));
    }
}

// Input 2 changes between mic and line while the dialog is open. The left box follows the right
// channel both ways, though input 1 never changes.
TEST_F(Selection, ARightChannelWithoutAutoGainDisablesTheWholePair)
{
    // Line on an input that offers mic takes no part in auto gain.
    model.setDevice(
        [&]
        {
            auto state = autoGainDevice(4);
            auto& right = state.inputGroups.getReference(0).channels.getReference(1);
            // Both modes are offered because the rule is about line on an input that could also be
            // mic.
            right.availableInputModes = { { InputChannel::Mode::line }, { InputChannel::Mode::mic } };
            right.controls.mode = InputChannel::Mode::mic;
            return state;
        }());
    // Fetched after setDevice, which can build the pairs anew. The reference is then kept across
    // the mode changes, which update the existing pair.
    auto& pair = *dialog->getGroup().getPairs()[0];
    EXPECT_TRUE(pair.getLeftCheckbox().isEnabled());
    model.setInputMode(source(2), InputChannel::Mode::line);
    EXPECT_FALSE(pair.getRightCheckbox().isEnabled());
    EXPECT_FALSE(pair.getLeftCheckbox().isEnabled()) << "the pair takes its right channel's state";
    model.setInputMode(source(2), InputChannel::Mode::mic);
    EXPECT_TRUE(pair.getLeftCheckbox().isEnabled());
}

class SelectionWithSixInputs : public AutoGainDialogTest<SelectAutoGainChannelsDialog>
{
protected:
    SelectionWithSixInputs()
        : AutoGainDialogTest(6)
    {
    }
};

// Pairs 1 - 2 and 3 - 4 share the first row and 5 - 6 takes the second. The group must be tall
// enough for both and start below the description.
TEST_F(SelectionWithSixInputs, ThreePairsTakeTwoRowsInsideTheGroup)
{
    auto& group = dialog->getGroup();
    const auto& pairs = group.getPairs();
    ASSERT_EQ(pairs.size(), 3u);
    EXPECT_EQ(pairs[0]->getY(), pairs[1]->getY());
    EXPECT_GT(pairs[2]->getY(), pairs[0]->getBottom());
    EXPECT_LE(pairs[2]->getBottom(), group.getHeight());
    EXPECT_GE(group.getY(), dialog->getDescription().getBottom());
}

// The dialogs share one least size, so a step from one to the next needn't change it. They stand
// in no window here, so each gets the theme directly, and the model has no device.
TEST(AutoGainDialogSize, EachDialogOfTheRunIsAtLeast400By272AndWidensForALongTitle)
{
    Model model;
    korvalund::ActionDispatcher dispatcher;
    const auto theme = LookAndFeel::standard();
    const auto check = [&](ModalDialog& dialog, const char* name)
    {
        SCOPED_TRACE(name);
        dialog.setLookAndFeel(theme.get());
        EXPECT_FLOAT_EQ(dialog.getMinimumWidth(), 400.0f);
        EXPECT_FLOAT_EQ(dialog.getMinimumHeight(400.0f), 272.0f);
        // The height is the same at 400 and at 900, so more width doesn't take it below 272.
        EXPECT_FLOAT_EQ(dialog.getMinimumHeight(900.0f), 272.0f);
        // Eight repeats make a title of 160 characters, which no longer fits in 400 pixels.
        dialog.setHeaderText(juce::String::repeatedString("A much longer title ", 8));
        EXPECT_GT(dialog.getMinimumWidth(), 400.0f);
        dialog.setLookAndFeel(nullptr);
    };
    SelectAutoGainChannelsDialog selection(model, dispatcher);
    AutoGainCountInDialog countIn(model, dispatcher);
    AutoGainInProgressDialog inProgress(model, dispatcher);
    AutoGainResultsDialog results(model, dispatcher);
    check(selection, "selection");
    check(countIn, "count-in");
    check(inProgress, "in progress");
    check(results, "results");
}

// The shared height must hold the tallest text at any width a dialog gets. It is compared with one
// long results text, wrapped at three widths, and must shrink when wider lines leave fewer of
// them.
TEST(AutoGainDescriptionHeight, IsTheTallestOfTheRunsDescriptions)
{
    const auto theme = LookAndFeel::standard();
    // A bare component is enough here, as it only supplies the look and feel for measuring.
    juce::Component dialog;
    dialog.setLookAndFeel(theme.get());
    korvalund::Label longest(
        juce::String("Auto Gain couldn't set the gain for your inputs because we didn't detect usable signal"),
        AutoGainResultsDialog::descriptionFontId);
    // Without wrapping the label would measure one line at each width and the comparison would
    // prove little.
    longest.setWrappingEnabled(true);
    longest.setLookAndFeel(theme.get());
    for (const auto width : { 200, 368, 1000 })
        EXPECT_GE(autoGainDialog::getMaxDescriptionHeight(dialog, width, AutoGainResultsDialog::descriptionFontId),
            longest.getMinimumHeight(static_cast<float>(width)))
            << width;
    longest.setLookAndFeel(nullptr);
    EXPECT_GT(autoGainDialog::getMaxDescriptionHeight(dialog, 200, AutoGainResultsDialog::descriptionFontId),
        autoGainDialog::getMaxDescriptionHeight(dialog, 1000, AutoGainResultsDialog::descriptionFontId));
    dialog.setLookAndFeel(nullptr);
}

} // namespace

} // namespace autoGainDialogTests
