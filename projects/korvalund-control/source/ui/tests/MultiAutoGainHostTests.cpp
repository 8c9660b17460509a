/*
 * Checks which auto gain dialog the modal host shows while the model moves through a session.
 * run() starts a session, applies events to its channels one by one and drains the message loop;
 * the tests then compare the host's dialog with the state the channels are in together. Input from
 * the user goes the other way, as clicks or dismiss actions through the dispatcher, and the
 * recorder shows which actions came of it. The CountIn fixture adds a clock moved by hand, so that
 * a countdown can be read at a chosen time without waiting.
 */
#include "ThemedWindow.h"

#include "testsupport/MessageLoop.h"
#include "ui/look/LookAndFeel.h"
#include "ui/modal/MainModalHost.h"

#include "model/testsupport/Ids.h"
#include "model/actions/AutoGainActions.h"
#include "model/testsupport/ActionRecorder.h"
#include "model/testsupport/PageFixture.h"
#include "model/testsupport/RecordingModelListener.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace multiAutoGainHostTests
{

namespace
{

using namespace tamberly;
using Method = actions::DismissModalDialog::Method;
using Event = AutoGainEvent;
using Dialog = Modal::Dialog;

using test::source;

// Two analogue inputs with auto gain on a device that runs multi-select sessions.
DeviceState autoGainDevice()
{
    auto state = test::PageFixture().input(1, "Analogue 1").input(2, "Analogue 2").build();
    state.supportsMultiChannelAutoGain = true;
    state.autoGainCountIn = AutoGainCountIn::off;
    for (auto& channel : state.inputGroups.getReference(0).channels)
        channel.supportsAutoGain = true;
    return state;
}

class MultiAutoGainHost : public ::testing::Test
{
protected:
    // The model gets its page and device before the host is built on it. addChildComponent leaves
    // the host hidden, which is right while there is no dialog to show.
    MultiAutoGainHost()
    {
        model.setActivePage(Page::inputsPage);
        model.setDevice(autoGainDevice());
        window.setBounds(0, 0, 900, 700);
        host = std::make_unique<MainModalHost>(model, dispatcher);
        window.addChildComponent(*host);
        host->setBounds(window.getLocalBounds());
    }

    // The host goes first, while the model and the dispatcher it was given still exist; the drain
    // then runs messages that may be left in the queue.
    ~MultiAutoGainHost() override
    {
        host.reset();
        testsupport::drainMessageLoop();
    }

    // Starts a session and moves both channels through the events.
    void run(const std::vector<std::pair<int, Event>>& events)
    {
        // A failed ASSERT leaves run() but not the test that called it. Tests that need a second
        // session clear the first one before they call run() again.
        ASSERT_TRUE(model.startMultiSelectAutoGainSession());
        for (const auto& [channel, event] : events)
            ASSERT_TRUE(model.applyAutoGainEvent(source(channel), event)) << channel;
        testsupport::drainMessageLoop();
    }

    void dismiss(Method method)
    {
        dispatcher.dispatch<actions::DismissModalDialog>(method);
        testsupport::drainMessageLoop();
    }

    Model model;
    korvalund::ActionDispatcher dispatcher;
    test::ActionRecorder recorder { dispatcher };
    test::ThemedWindow window;
    std::unique_ptr<MainModalHost> host;
};

const std::vector<std::pair<int, Event>> selectBoth { { 1, Event::select }, { 2, Event::select } };

// The events, then the next one for both channels.
std::vector<std::pair<int, Event>> then(std::vector<std::pair<int, Event>> events, Event next)
{
    // then(selectBoth, Event::countIn) gives select 1, select 2, count in 1, count in 2. Channel 2
    // comes last, and a later test relies on that when it removes the last event to leave this
    // channel one step behind. The vector is a copy, so the sequence passed in stays as it was.
    events.emplace_back(1, next);
    events.emplace_back(2, next);
    return events;
}

TEST_F(MultiAutoGainHost, OverallStatePicksTheDialogAndWhetherTheUserMayCloseIt)
{
    const auto countingIn = then(selectBoth, Event::countIn);
    const auto running = then(countingIn, Event::start);
    auto mixed = running;
    mixed.emplace_back(1, Event::succeed);
    mixed.emplace_back(2, Event::fail);
    struct Case
    {
        const char* name;
        std::vector<std::pair<int, Event>> events;
        Dialog shown;
        bool dismissible;
    };
    // The channel that is furthest behind picks the dialog: with 1 started and 2 still counting
    // in, the count-in stays, and with 1 succeeded and 2 running, progress stays. The results, and
    // with them the right to close, need both channels resolved.
    const Case cases[] = {
        { "no channel yet", {}, Dialog::selectAutoGainChannels, false },
        { "selected", selectBoth, Dialog::selectAutoGainChannels, false },
        { "counting in", countingIn, Dialog::autoGainCountIn, false },
        { "one channel still counting in",
            [&]
            {
                auto e = running;
                e.pop_back();
                return e;
            }(),
            Dialog::autoGainCountIn, false },
        { "in progress", running, Dialog::autoGainInProgress, false },
        { "one resolved, one running",
            [&]
            {
                auto e = running;
                e.emplace_back(1, Event::succeed);
                return e;
            }(),
            Dialog::autoGainInProgress, false },
        { "mixed results", mixed, Dialog::autoGainResults, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        model.clearAutoGainSession();
        testsupport::drainMessageLoop();
        run(c.events);
        ASSERT_TRUE(host->getCurrentModal().has_value());
        EXPECT_EQ(host->getCurrentModal()->dialog, c.shown);
        EXPECT_EQ(model.getCurrentModalDialog(), c.shown);
        EXPECT_EQ(host->shouldDismissModalDialog(Method::escapeKey), c.dismissible);

        dismiss(Method::escapeKey);
        EXPECT_EQ(host->getCurrentModal().has_value(), ! c.dismissible) << "escape";
    }
}

TEST_F(MultiAutoGainHost, ClosingResolvedResultsEndsTheSessionButRunningStatesStay)
{
    run(then(then(then(selectBoth, Event::countIn), Event::start), Event::succeed));
    ASSERT_EQ(model.getCurrentModalDialog(), Dialog::autoGainResults);
    dismiss(Method::closeButton);
    EXPECT_FALSE(model.getCurrentModalDialog().has_value());
    EXPECT_EQ(recorder.all<actions::DismissMultiAutoGainResults>().size(), 1u);

    model.clearAutoGainSession();
    run(selectBoth);
    for (const auto method : { Method::escapeKey, Method::clickOutside, Method::closeButton })
        dismiss(method);
    EXPECT_EQ(model.getCurrentModalDialog(), Dialog::selectAutoGainChannels);
    // The recorder was not cleared, so this one dismissal is the one from the first half; the
    // three attempts added none.
    EXPECT_EQ(recorder.all<actions::DismissMultiAutoGainResults>().size(), 1u) << "no dismissal while selecting";
}

TEST_F(MultiAutoGainHost, TheSessionGoingAwayClearsItsDialogOnceAndLeavesOtherDialogs)
{
    run(selectBoth);
    // Attached after run(), so that the count covers the clearing of the session and not the
    // opening of the dialog.
    test::RecordingModelListener listener(model);
    model.clearAutoGainSession();
    testsupport::drainMessageLoop();
    EXPECT_FALSE(host->getCurrentModal().has_value());
    EXPECT_FALSE(host->isVisible());
    EXPECT_EQ(listener.count("onModalDialogChanged"), 1u);
    EXPECT_TRUE(recorder.all<actions::DismissMultiAutoGainResults>().empty());

    Modal other;
    other.dialog = Dialog::connectVirtualDevice;
    dispatcher.dispatch<actions::ShowModalDialog>(other);
    testsupport::drainMessageLoop();
    ASSERT_TRUE(model.startSingleTriggerAutoGainSession({ source(1) }, AutoGainState::inProgress));
    model.clearAutoGainSession();
    testsupport::drainMessageLoop();
    EXPECT_EQ(model.getCurrentModalDialog(), Dialog::connectVirtualDevice) << "a single-trigger run shows no dialog";
}

// A count-in read on a hand-moved clock: the transition is stepped to each time directly.
class CountIn : public MultiAutoGainHost
{
protected:
    CountIn()
    {
        // Reads now at each call, so a test moves the clock by assigning to it. The base
        // constructor has already built the host, so the dialog exists here.
        dialog().setClock([this] { return now; });
    }

    AutoGainCountInDialog& dialog() { return host->getAutoGainCountInDialog(); }

    // The number shown that many seconds after the countdown started.
    juce::String shownAfter(double seconds)
    {
        auto* countdown = dialog().getCountdown();
        // No countdown runs when the setting is off; the label is then returned as it stands.
        if (countdown == nullptr)
            return dialog().getNumberLabel().getText();
        auto& transition = dynamic_cast<korvalund::EasingTransition&>(*countdown->getTransition());
        // Steps the transition straight to that moment. Time is counted from started, so the
        // countdown must have begun while now was still equal to it.
        transition.onTimerCallback(started + juce::RelativeTime::seconds(seconds));
        return dialog().getNumberLabel().getText();
    }

    // The setting goes in first and any old session is then cleared, so the next run() begins its
    // countdown with the new length.
    void setCountIn(AutoGainCountIn setting)
    {
        model.setAutoGainCountIn(setting);
        model.clearAutoGainSession();
        testsupport::drainMessageLoop();
    }

    const juce::Time started { 2026, 0, 1, 12, 0 };
    juce::Time now = started;
};

TEST_F(CountIn, CountsDownWholeSecondsNeverBelowOne)
{
    setCountIn(AutoGainCountIn::fiveSeconds);
    EXPECT_EQ(dialog().getNumberLabel().getText(), "X");
    EXPECT_EQ(dialog().getCancelButton().getComponentID(), "autoGainInProgressDialogCancelButton");
    run(then(selectBoth, Event::countIn));
    ASSERT_TRUE(dialog().isVisible());
    std::vector<juce::String> shown;
    // The remaining time is rounded up to whole seconds: after 0.05 s there are 4.95 s left, shown
    // as 5, and after 4.05 s there are 0.95 s left, shown as 1. At 6.0 s, past the end, the number
    // holds at 1 instead of reaching 0.
    for (const auto seconds : { 0.05, 1.05, 2.05, 3.05, 4.05, 4.95, 6.0 })
        shown.push_back(shownAfter(seconds));
    EXPECT_EQ(shown, (std::vector<juce::String> { "5", "4", "3", "2", "1", "1", "1" }));

    window.clickOn(dialog().getCancelButton());
    testsupport::drainMessageLoop();
    EXPECT_EQ(recorder.all<actions::CancelMultiAutoGain>().size(), 1u);

    // The first argument is the part of the countdown that has passed, from 0 to 1: at 0.0 the
    // full 30 seconds are left, and at 1.0 none are, yet the result is 1.
    EXPECT_EQ(AutoGainCountInDialog::getSecondsRemaining(0.0, 30), 30);
    EXPECT_EQ(AutoGainCountInDialog::getSecondsRemaining(1.0, 30), 1);
}

TEST_F(CountIn, AChannelChangingStateRestartsTheCountdown)
{
    setCountIn(AutoGainCountIn::fiveSeconds);
    run({ { 1, Event::select }, { 2, Event::select }, { 1, Event::countIn } });
    EXPECT_EQ(model.getCurrentModalDialog(), Dialog::selectAutoGainChannels) << "one channel still selected";
    ASSERT_TRUE(model.applyAutoGainEvent(source(2), Event::countIn));
    // 3.05 of 5 seconds are gone and 1.95 are left, which rounds up to 2.
    EXPECT_EQ(shownAfter(3.05), "2");
    // The clock moves before the event, so the restarted countdown begins at 3.05 s and has its
    // full 5 seconds left. Channel 2 is still counting in, so the count-in dialog stays.
    now = started + juce::RelativeTime::seconds(3.05);
    ASSERT_TRUE(model.applyAutoGainEvent(source(1), Event::start));
    EXPECT_EQ(dialog().getNumberLabel().getText(), "5");
    // The title is what JUCE offers to screen readers, so it spells out what the bare number
    // means.
    EXPECT_EQ(dialog().getNumberLabel().getTitle(), "Auto Gain will start in 5 seconds");
}

TEST_F(CountIn, OffStartsNoCountdown)
{
    setCountIn(AutoGainCountIn::off);
    run(then(selectBoth, Event::countIn));
    EXPECT_EQ(model.getCurrentModalDialog(), Dialog::autoGainCountIn);
    EXPECT_EQ(dialog().getCountdown(), nullptr);
    EXPECT_EQ(dialog().getNumberLabel().getText(), "X");
}

TEST_F(CountIn, MinimumSizeHoldsForAShortTitle)
{
    EXPECT_FLOAT_EQ(dialog().getMinimumWidth(), 400.0f);
    EXPECT_FLOAT_EQ(dialog().getMinimumHeight(400.0f), 272.0f);
    dialog().setHeaderText(juce::String::repeatedString("A much longer title ", 8));
    EXPECT_GT(dialog().getMinimumWidth(), 400.0f);
}

TEST_F(MultiAutoGainHost, ResultsTellSuccessFailureAndMixedApartAndRetryEveryChannel)
{
    struct Case
    {
        Event first, second;
        const char* title;
        const char* description;
        const char* primary;
        bool secondaryShown;
    };
    // Retry is offered as soon as one channel has failed, together with a second button; Done
    // stands alone when both succeeded. The mixed case has to stay last, because the clicks after
    // the loop work on the dialog it leaves open.
    const Case cases[] = {
        { Event::succeed, Event::succeed, "Auto Gain successful", "Auto Gain has set the gain for your inputs", "Done",
            false },
        { Event::fail, Event::fail, "Auto Gain failed",
            "Auto Gain couldn't set the gain for your inputs because we didn't detect usable signal", "Retry", true },
        { Event::succeed, Event::fail, "Auto Gain complete",
            "Auto Gain failed for some of your channels where we didn't detect usable signal", "Retry", true },
    };
    auto& dialog = host->getAutoGainResultsDialog();
    EXPECT_EQ(dialog.getComponentID(), "autoGainResultsDialogId");
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.title);
        model.clearAutoGainSession();
        auto events = then(then(selectBoth, Event::countIn), Event::start);
        events.emplace_back(1, c.first);
        events.emplace_back(2, c.second);
        run(events);
        ASSERT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.getHeader().getTitle().getText(), c.title);
        EXPECT_EQ(dialog.getDescription().getText(), c.description);
        EXPECT_EQ(dialog.getFooter().getPrimaryButton().getButtonText(), c.primary);
        EXPECT_EQ(dialog.getFooter().getSecondaryButton().isVisible(), c.secondaryShown);
    }

    recorder.clear();
    window.clickOn(dialog.getFooter().getPrimaryButton());
    testsupport::drainMessageLoop();
    const auto retries = recorder.all<actions::RetryMultiAutoGain>();
    ASSERT_EQ(retries.size(), 1u);
    auto retried = retries[0]->channels;
    // Sorted so that the comparison does not depend on the order of the channels in the action.
    std::sort(retried.begin(), retried.end());
    EXPECT_EQ(retried, (std::vector<vov::SourceId> { source(1), source(2) })) << "the succeeded channel too";
    // Retry leaves the dialog up, and the click on the second button below depends on that.
    EXPECT_TRUE(recorder.all<actions::DismissMultiAutoGainResults>().empty()) << "the dialog is still shown";

    window.clickOn(dialog.getFooter().getSecondaryButton());
    testsupport::drainMessageLoop();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(recorder.all<actions::DismissMultiAutoGainResults>().size(), 1u) << "Dismiss ends the session";
}

TEST_F(CountIn, ScreenshotsOfTheCountInAndMixedResultsOverAPage)
{
    setCountIn(AutoGainCountIn::fiveSeconds);
    run(then(selectBoth, Event::countIn));
    ASSERT_TRUE(dialog().isVisible());
    EXPECT_TRUE(testsupport::showAndSaveScreenshot(window, juce::File("autogain-count-in.png")));

    // Applied directly because run() would start another session. Both channels start before
    // either resolves, and one success with one failure ends in the mixed results.
    model.applyAutoGainEvent(source(1), Event::start);
    model.applyAutoGainEvent(source(2), Event::start);
    model.applyAutoGainEvent(source(1), Event::succeed);
    model.applyAutoGainEvent(source(2), Event::fail);
    testsupport::drainMessageLoop();
    ASSERT_TRUE(host->getAutoGainResultsDialog().isVisible());
    EXPECT_TRUE(testsupport::showAndSaveScreenshot(window, juce::File("autogain-mixed-results.png")));
}

// Returns a list and not a single ID, so that a check also catches two ticks at once or none.
std::vector<juce::String> tickedRows(const MenuDialog& dialog)
{
    std::vector<juce::String> ticked;
    for (const auto& entry : dialog.getItems())
        if (entry.item->isToggled())
            ticked.push_back(entry.item->getComponentID());
    return ticked;
}

TEST_F(MultiAutoGainHost, CountInSettingsTickFollowsTheModelNotTheClick)
{
    auto& dialog = host->getAutoGainCountInSettingsDialog();
    EXPECT_EQ(dialog.getComponentID(), "autoGainCountInSettingsDialog");
    EXPECT_EQ(host->getDialogFor(Dialog::autoGainCountInSettings), &dialog);
    EXPECT_EQ(dialog.getHeader().getTitle().getText(), "Auto Gain count-in");
    std::vector<juce::String> texts;
    for (const auto& entry : dialog.getItems())
        texts.push_back(entry.item->getTitleLabel().getText());
    EXPECT_EQ(texts, (std::vector<juce::String> { "Off", "5 seconds", "10 seconds", "20 seconds", "30 seconds" }));
    EXPECT_EQ(tickedRows(dialog), std::vector<juce::String> { "autoGainCountInOff" });

    auto* twenty = dialog.findItem(static_cast<int>(AutoGainCountIn::twentySeconds));
    ASSERT_NE(twenty, nullptr);
    Modal settings;
    settings.dialog = Dialog::autoGainCountInSettings;
    dispatcher.dispatch<actions::ShowModalDialog>(settings);
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return dialog.isVisible(); }));
    window.clickOn(*twenty);
    testsupport::drainMessageLoop();
    const auto requests = recorder.all<actions::SetAutoGainCountIn>();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0]->setting, AutoGainCountIn::twentySeconds);
    EXPECT_EQ(tickedRows(dialog), std::vector<juce::String> { "autoGainCountInOff" }) << "until the device takes it";

    // There is no drain after this, so the tick has to move within the setter's call.
    model.setAutoGainCountIn(AutoGainCountIn::twentySeconds);
    EXPECT_EQ(tickedRows(dialog), std::vector<juce::String> { "autoGainCountIn20s" });

    // Numbers that stand for no setting fall back to the ID of the Off button.
    for (const auto outside : { -1, 5, 99 })
        EXPECT_EQ(
            AutoGainCountInSettingsDialog::getButtonIdFor(static_cast<AutoGainCountIn>(outside)), "autoGainCountInOff")
            << outside;
}

} // namespace

} // namespace multiAutoGainHostTests
