/*
 * Takes multi-channel auto gain from the selection dialog through the count-in and the run to the
 * results, using the real content and a simulated device. A test connects the device, opens the
 * selection from a channel strip, ticks boxes and presses the primary button. It then ends the two
 * waits itself: the count-in by firing its delay, the run by resolving it on the device. Each
 * dialog has to be awaited before its controls are used, because the model and the device report
 * back through the message loop.
 */
#include "RunningContent.h"

#include "app/ApplicationContent.h"
#include "app/ViewMediator.h"

#include "device/VovMediator.h"
#include "device/models/VirtualVesk4thGen.h"
#include "device/testsupport/MediationKit.h"
#include "model/actions/AutoGainActions.h"
#include "model/actions/InputActions.h"
#include "model/actions/SimulatedDeviceActions.h"
#include "model/testsupport/ActionRecorder.h"
#include "ui/look/LookAndFeel.h"
#include "ui/inputs/InputChannelControls.h"
#include "ui/inputs/InputChannelStripGroup.h"
#include "ui/inputs/InputsPage.h"
#include "ui/inputs/PreampControls.h"

#include "korvalund/platform/CommandLine.h"

#include "testsupport/MessageLoop.h"
#include "testsupport/Process.h"

#include <gtest/gtest.h>

#include <cmath>

namespace multiAutoGainRunTests
{

namespace
{

using namespace tamberly;
using Dialog = Modal::Dialog;

// The application's content with a simulated Vesk 4th Gen behind the real view mediator and device
// mediation; count-in delays fire when the test says, and the device's runs end when it says.
class MultiAutoGainRun : public testing::Test, protected test::RunningContent
{
protected:
    MultiAutoGainRun() { start(); }

    ~MultiAutoGainRun() override
    {
        // JUCE keeps the current modifiers in a static shared by the whole process, so keys left
        // held would reach the next test.
        juce::ModifierKeys::currentModifiers = juce::ModifierKeys();
        strip.reset();
    }

    // Only reports whether the connection succeeded; callers assert on it.
    bool connectVesk()
    {
        auto options = getTamberlyVesk4thGenOptions(VirtualDevice::InitialState::defaults);
        options.serialNumber = "TVSK0000000401";
        // Four capable inputs are awaited, since the tests tick boxes in two pairs and take the
        // first channel of the list without checking that there is one.
        const auto connected = connectSimulated(options,
            [&] { return model.deviceSupportsMultiChannelAutoGain() && model.getChannelsWhichSupportAutoGain().size() >= 4; });
        // Past the pages a new device may bring first, to its inputs.
        model.setActivePage(Page::inputsPage);
        testsupport::drainMessageLoop();
        return connected;
    }

    MainModalHost& host() { return content->getModalHost(); }

    // Succeeds at once when the dialog is already up, so it also serves to check that a dialog is
    // still showing.
    bool waitForDialog(Dialog kind)
    {
        return testsupport::runMessageLoopUntil(
            [&] { return host().getCurrentModal().has_value() && host().getCurrentModal()->dialog == kind; });
    }

    // Ends the device's multi-channel run at once, as its timer would.
    void endDeviceRun()
    {
        const auto device = mediator->getConnectedVirtualDevice().lock();
        ASSERT_NE(device, nullptr);
        // Resolving runs on the device's own sequencer and get() waits for it. The outcome still
        // has to travel to the model, so callers wait for the results dialog afterwards.
        device->getTaskSequencer()
            .push([&] { device->resolveMultiAutoGain(device->getPendingMultiAutoGainRun().value_or(0)); })
            .get();
    }

    // Ticks the box the way a user does, then waits for the device to have taken the selection.
    void tick(Checkbox& box, int modifiers = 0)
    {
        // The selection goes out as a message: the keys stay held until it has.
        juce::ModifierKeys::currentModifiers = juce::ModifierKeys(modifiers);
        testsupport::clickAt(parent, testsupport::centreIn(parent, box), modifiers);
        // Until the device has reported this selection: an older report arriving later would
        // untick boxes before the next click reads them.
        const auto ticked = testsupport::runMessageLoopUntil(
            [&]
            {
                // After a third tick the group shows three channels, so the model must hold three
                // before the wait ends. Comparing counts is enough because a call ticks one box.
                const auto shown = host().getSelectAutoGainChannelsDialog().getGroup().getAllSelectedChannels();
                return box.getToggleState() && getChannels(model.getAutoGainState()).size() == shown.size();
            });
        testsupport::drainMessageLoop();
        juce::ModifierKeys::currentModifiers = juce::ModifierKeys();
        // Asserted last, so that the keys are released even when the tick never arrived.
        ASSERT_TRUE(ticked);
    }

    // Opens the selection as a user does, from the first strip's "Auto Gain multiple..." item.
    void openSelection()
    {
        const auto first = model.getChannelsWhichSupportAutoGain().front();
        // Kept in a member so that the strip outlives this function and the dialog it opens.
        strip = InputChannelControls::create(GenericChannel { first }, InputChannelStripOptions {}, model, bus, 0);
        // The item is picked by number, so its text is checked too: in a reordered menu, 2 would
        // trigger some other action.
        auto* item = strip->getAutoGainButton().getActionList().getItem(2);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->text, "Auto Gain multiple...");
        strip->getAutoGainButton().getActionList().triggerMenuItemActionById(2);
        ASSERT_TRUE(waitForDialog(Dialog::selectAutoGainChannels)) << static_cast<int>(model.getActivePage());
    }

    // The number the count-in shows that long after its start.
    juce::String countInShownAfter(double seconds)
    {
        // Moves the countdown by handing its transition a chosen time, so no real time passes. The
        // dialog's clock must return the same start, which the test arranges with setClock()
        // before the count-in opens. Times may also go backwards.
        auto& dialog = host().getAutoGainCountInDialog();
        auto& transition = dynamic_cast<korvalund::EasingTransition&>(*dialog.getCountdown()->getTransition());
        transition.onTimerCallback(started + juce::RelativeTime::seconds(seconds));
        return dialog.getNumberLabel().getText();
    }

    test::ActionRecorder recorder { bus };
    std::shared_ptr<InputChannelControls> strip;
    // JUCE counts months from zero, so the 0 is January. The tests need only a fixed instant to
    // reckon from.
    const juce::Time started { 2026, 0, 1, 12, 0 };
};

TEST_F(MultiAutoGainRun, SelectionCountInProgressAndResultsOfOneInput)
{
    ASSERT_TRUE(connectVesk());
    bus.dispatch<actions::SetAutoGainCountIn>(AutoGainCountIn::fiveSeconds);
    // The setting has to be in the model before the run is started, as it decides how long the
    // count-in lasts.
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return model.getAutoGainCountIn() == AutoGainCountIn::fiveSeconds; }));
    host().getAutoGainCountInDialog().setClock([&] { return started; });

    openSelection();
    auto& selection = host().getSelectAutoGainChannelsDialog();
    ASSERT_TRUE(selection.isVisible());
    auto& start = selection.getFooter().getPrimaryButton();
    // With nothing ticked there is nothing to run on, so the button stays disabled until the model
    // has a selected channel.
    EXPECT_FALSE(start.isEnabled());
    ASSERT_GE(selection.getGroup().getPairs().size(), 2u);
    auto& firstPair = *selection.getGroup().getPairs()[0];
    tick(firstPair.getLeftCheckbox());
    EXPECT_TRUE(testsupport::runMessageLoopUntil([&] { return start.isEnabled(); })) << "once the model has the tick";
    EXPECT_TRUE(testsupport::showAndSaveScreenshot(parent, juce::File("autogain-run-selection.png")));

    testsupport::clickAt(parent, testsupport::centreIn(parent, start));
    ASSERT_TRUE(waitForDialog(Dialog::autoGainCountIn));
    std::vector<juce::String> shown;
    // Samples lie 50 ms past each full second, clear of the moment when the number changes: 0.05
    // shows 5, 1.05 shows 4, and 4.05 shows 1. At 5.5 the number stays at 1 and does not reach 0.
    for (const auto seconds : { 0.05, 1.05, 2.05, 3.05, 4.05, 5.5 })
        shown.push_back(countInShownAfter(seconds));
    EXPECT_EQ(shown, (std::vector<juce::String> { "5", "4", "3", "2", "1", "1" }));
    // The number and the end of the count-in are separate: although 5.5 seconds have been shown,
    // the run still waits for this delay of 5000 ms.
    const auto pending = delays->getPending();
    EXPECT_NE(std::find(pending.begin(), pending.end(), std::chrono::milliseconds(5000)), pending.end());
    // Puts the number back to 3 for the picture.
    countInShownAfter(2.05);
    EXPECT_TRUE(testsupport::showAndSaveScreenshot(parent, juce::File("autogain-run-count-in.png")));

    EXPECT_EQ(delays->fire(std::chrono::milliseconds(5000)), 1);
    ASSERT_TRUE(waitForDialog(Dialog::autoGainInProgress));
    const auto& progressPair = *host().getAutoGainInProgressDialog().getGroup().getPairs()[0];
    // Only the left input was ticked, so its indicator lights up while its neighbour's stays dark.
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return progressPair.getLeft().isLit(); }));
    EXPECT_FALSE(progressPair.getRight().isLit());
    EXPECT_TRUE(host().getAutoGainInProgressDialog().getGroup().getTitle().startsWith("Auto Gain in progress on "));

    endDeviceRun();
    ASSERT_TRUE(waitForDialog(Dialog::autoGainResults));
    auto& results = host().getAutoGainResultsDialog();
    // The dialog may be up before its title has settled, so the text is awaited instead of read
    // once.
    ASSERT_TRUE(testsupport::runMessageLoopUntil(
        [&] { return results.getHeader().getTitle().getText() == "Auto Gain successful"; }));
    EXPECT_TRUE(results.getGroup().getPairs()[0]->getLeft().getComponentID().endsWith("_success"));

    testsupport::clickAt(parent, testsupport::centreIn(parent, results.getFooter().getPrimaryButton()));
    // Closing the results clears the auto gain state in the model, and with it the dialog.
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return ! model.getAutoGainState().has_value(); }));
    EXPECT_FALSE(host().getCurrentModal().has_value());
    EXPECT_EQ(recorder.all<actions::DismissMultiAutoGainResults>().size(), 1u);
}

// While the selection shows, a ticked input's knob follows a gain a phone sets: no run moves that
// gain yet, and the knob the user comes back to shows what the device has.
TEST_F(MultiAutoGainRun, WhileInputsAreBeingTickedATickedInputsKnobFollowsAGainFromAPhone)
{
    // Past the consent page, to the inputs page with its strips.
    model.setAnalyticsConsent(korvalund::analytics::Model::Consent::denied);
    ASSERT_TRUE(connectVesk());
    openSelection();
    auto& selection = host().getSelectAutoGainChannelsDialog();
    ASSERT_FALSE(selection.getGroup().getPairs().empty());
    tick(selection.getGroup().getPairs()[0]->getLeftCheckbox());
    const auto ticked = getChannels(model.getAutoGainState());
    ASSERT_EQ(ticked.size(), 1u);
    const auto input = *ticked.begin();
    // The input is selected but not yet running, the state in which its knob must keep following
    // the device.
    ASSERT_EQ(model.getAutoGainState(input), AutoGainState::selected);
    // The inputs page's knob of that input, behind the dialog.
    const auto findKnob = [&]() -> Knob*
    {
        auto* page = content->getInputsPage();
        auto* strips = page != nullptr ? page->getPanel().getChannelStripGroup() : nullptr;
        // Gives null while the page, its strips or the matching strip is missing, so it can be
        // polled. Strips that show something other than an input channel are passed over.
        for (int index = 0; strips != nullptr && index < strips->getNumStrips(); ++index)
            if (const auto shown = strips->getStrip(index)->getChannel();
                std::holds_alternative<InputChannel>(shown) && std::get<InputChannel>(shown).id == input)
                return &strips->getStrip(index)->getControls().getKnob();
        return nullptr;
    };
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return findKnob() != nullptr; }))
        << "no strip for the ticked input on page " << static_cast<int>(model.getActivePage());
    auto* knob = findKnob();

    // The second gain is lower than the first, so a knob that stuck at 33 fails in the second
    // round.
    for (const auto decibels : { 33.0, 12.0 })
    {
        SCOPED_TRACE(decibels);
        bus.dispatch<actions::SetPreampGain>(input, utils::Level::fromDecibels(decibels, -128.0f));
        // Gains pass through a level conversion, hence the tolerance of 0.01 dB instead of
        // equality.
        ASSERT_TRUE(testsupport::runMessageLoopUntil(
            [&] { return std::abs(toKnobDecibels(model.getPreampGain(input).value_or(utils::Level {})) - decibels) < 0.01; }));
        testsupport::drainMessageLoop();
        EXPECT_NEAR(knob->getValue(), decibels, 0.01) << "the knob behind the selection shows the device's gain";
        EXPECT_TRUE(waitForDialog(Dialog::selectAutoGainChannels)) << "the selection still shows";
    }
}

TEST_F(MultiAutoGainRun, CtrlAltSabotagesEveryOtherTickedInputAndRetrySendsThemAll)
{
    ASSERT_TRUE(connectVesk());
    // With the count-in off, the button leads straight to the progress dialog and no delay has to
    // be fired.
    bus.dispatch<actions::SetAutoGainCountIn>(AutoGainCountIn::off);
    testsupport::drainMessageLoop();
    openSelection();
    auto& selection = host().getSelectAutoGainChannelsDialog();
    ASSERT_GE(selection.getGroup().getPairs().size(), 2u);
    auto& firstPair = *selection.getGroup().getPairs()[0];
    auto& secondPair = *selection.getGroup().getPairs()[1];
    tick(firstPair.getLeftCheckbox());
    tick(firstPair.getRightCheckbox());
    // Cleared after the plain ticks, so that the sabotages counted below come from the third tick
    // alone.
    recorder.clear();
    tick(secondPair.getLeftCheckbox(), juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::altModifier);
    const auto selected = selection.getGroup().getAllSelectedChannels();
    ASSERT_EQ(selected.size(), 3u);
    const auto sabotages = recorder.all<actions::SabotageAutoGain>();
    ASSERT_EQ(sabotages.size(), 2u);
    // Every other one of the three selected inputs, starting with the first: indices 0 and 2, the
    // left inputs of both pairs. Index 1, the right input of the first pair, is spared.
    EXPECT_EQ(sabotages[0]->channel, selected[0]);
    EXPECT_EQ(sabotages[1]->channel, selected[2]);

    testsupport::clickAt(parent, testsupport::centreIn(parent, selection.getFooter().getPrimaryButton()));
    ASSERT_TRUE(waitForDialog(Dialog::autoGainInProgress));
    endDeviceRun();
    ASSERT_TRUE(waitForDialog(Dialog::autoGainResults));
    auto& results = host().getAutoGainResultsDialog();
    // With failures among the results the title reads "complete" instead of "successful".
    ASSERT_TRUE(testsupport::runMessageLoopUntil(
        [&] { return results.getHeader().getTitle().getText() == "Auto Gain complete"; }));
    const auto& indicators = *results.getGroup().getPairs()[0];
    // The results mirror the sabotage: left failed, right succeeded, and the second pair's left
    // failed.
    EXPECT_TRUE(indicators.getLeft().getComponentID().endsWith("_failure"));
    EXPECT_TRUE(indicators.getRight().getComponentID().endsWith("_success"));
    EXPECT_TRUE(results.getGroup().getPairs()[1]->getLeft().getComponentID().endsWith("_failure"));
    EXPECT_TRUE(testsupport::showAndSaveScreenshot(parent, juce::File("autogain-run-mixed-results.png")));

    // With failures, the primary button retries instead of dismissing, so the recorder is cleared
    // to catch that action.
    recorder.clear();
    testsupport::clickAt(parent, testsupport::centreIn(parent, results.getFooter().getPrimaryButton()));
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return recorder.single<actions::RetryMultiAutoGain>() != nullptr; }));
    // A copy, so that sorting leaves the recorded action as it was. Both lists are sorted because
    // only the set of channels matters, and it includes the input that had succeeded.
    auto retried = recorder.single<actions::RetryMultiAutoGain>()->channels;
    std::sort(retried.begin(), retried.end());
    auto expected = selected;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(retried, expected);
}

} // namespace

} // namespace multiAutoGainRunTests
