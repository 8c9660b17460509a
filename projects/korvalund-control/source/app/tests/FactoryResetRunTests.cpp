/*
 * Plays factory resets and a device restart from end to end: clicks land on components on the
 * desktop, actions travel over the bus, a simulated device answers, and the tests read the outcome
 * from the model and both windows. One fixture puts the main content and a preferences window over
 * the same model and bus, so a dialog confirmed in one can change the page in the other. A test
 * connects its device first, then dispatches or clicks. Delays are fired by hand, and a confirmed
 * reset stays on its progress page until its delay is fired.
 */
#include "RunningContent.h"

#include "app/PreferencesComponent.h"

#include "device/models/VirtualDuon4thGen.h"
#include "device/models/VirtualVesk4thGen.h"
#include "model/WindowDialogs.h"
#include "model/actions/DeviceRestartActions.h"
#include "model/actions/DeviceSettingsActions.h"
#include "model/actions/FactoryResetActions.h"
#include "model/testsupport/ActionRecorder.h"

#include <gtest/gtest.h>

namespace factoryResetRunTests
{

namespace
{

using namespace tamberly;
using namespace std::chrono_literals;
using Dialog = Modal::Dialog;
using Stage = FactoryResetProcess::Stage;

// The running main content and the preferences window's content, each on the desktop, with a
// simulated device shown on its inputs page.
class SimulatedDevicePreferences : public testing::Test, protected test::RunningContent
{
protected:
    SimulatedDevicePreferences()
    {
        start();
        parent.addToDesktop(0);
        parent.setVisible(true);
        // The window borrows the theme's look and feel without owning it, which is why the
        // destructor sets it back to null.
        preferencesWindow.setLookAndFeel(theme.get());
        // Beside the main window, so that a click at one never lands on the other.
        preferencesWindow.setBounds(parent.getRight() + 20, 0, 640, 520);
        preferencesWindow.addAndMakeVisible(preferences);
        preferences.setBounds(preferencesWindow.getLocalBounds());
        preferencesWindow.addToDesktop(0);
        preferencesWindow.setVisible(true);
    }

    // Takes apart what the constructor built while all members are still alive: preferences is a
    // child of preferencesWindow but is owned by this fixture, so it is detached and not deleted.
    ~SimulatedDevicePreferences() override
    {
        preferencesWindow.removeFromDesktop();
        preferencesWindow.removeAllChildren();
        preferencesWindow.setLookAndFeel(nullptr);
        parent.removeFromDesktop();
    }

    bool connectDuon()
    {
        auto options = getTamberlyDuon4thGenOptions(VirtualDevice::InitialState::defaults);
        options.serialNumber = "TDVD0000000111";
        return connectShown(options);
    }

    // Returns whether the inputs arrived in time. The page change and the delays run even when
    // they did not, so callers must assert the result before going on.
    bool connectShown(const VirtualDevice::Options& options)
    {
        // Answered, so that the pages after a reset are the device's own.
        model.setAnalyticsConsent(korvalund::analytics::Model::Consent::denied);
        const auto connected = connectSimulated(options, [&] { return ! model.getInputChannels().isEmpty(); });
        model.setActivePage(Page::inputsPage);
        testsupport::drainMessageLoop();
        delays->fire(1000ms);
        return connected;
    }

    PreferencesModalHost& preferencesHost() { return preferences.getModalHost(); }

    // Waits for three things together: the model names this dialog for the preferences window, the
    // host has a component for it, and that component is on the screen. The model alone could be
    // ahead of the component, and click() needs a target that shows.
    bool waitForPreferencesDialog(Dialog kind)
    {
        return testsupport::runMessageLoopUntil(
            [&]
            {
                auto* dialog = preferencesHost().getDialogFor(kind);
                return windowDialogs::getShown(model, Window::preferences) == kind && dialog != nullptr
                    && dialog->isShowing();
            });
    }

    // The assertions here end only this helper, not the calling test, which runs on with the
    // failure recorded.
    static void click(juce::Component& window, juce::Component& target)
    {
        ASSERT_TRUE(target.isShowing());
        // The centre is taken in the target's own coordinates and converted to the window's: a 100
        // by 30 button whose corner lies at (200, 400) in the window is clicked at (250, 415).
        ASSERT_TRUE(testsupport::clickAt(window, window.getLocalPoint(&target, target.getLocalBounds().getCentre())));
    }

    // Gives the ID of the page the reset currently shows, or an empty string when it shows none,
    // so a test can also check that the reset's content has gone.
    juce::String resetContentId()
    {
        // The local variable hides the member of the same name, hence this-> on the right.
        auto* content = this->content->getFactoryResetPage().getContent();
        return content != nullptr ? content->getComponentID() : juce::String();
    }

    // The user asks for the reset in the preferences and confirms it; true once the device is back.
    bool resetFromThePreferences()
    {
        bus.dispatch<actions::factoryReset::Initiate>();
        if (! waitForPreferencesDialog(Dialog::factoryResetConfirmation))
            return false;
        click(preferencesWindow, preferencesHost().getFactoryResetDialog().getConfirmButton());
        if (! testsupport::runMessageLoopUntil([&] { return model.getActivePage() == Page::factoryResetPage; }))
            return false;
        // Lets the work already queued by the page change run before the delay is fired, since
        // firing can only reach a delay that is pending by then.
        testsupport::drainMessageLoop();
        delays->fire(VovMediator::simulatedFactoryResetDelay);
        return testsupport::runMessageLoopUntil([&] { return resetContentId() == "factoryResetSucceededPage"; });
    }

    // Built before the constructor's body runs, so it is on the bus before start() is called.
    test::ActionRecorder recorder { bus };
    juce::Component preferencesWindow;
    PreferencesComponent preferences { model, bus };
};

// Adds nothing to the fixture but a suite name of its own; the device is chosen in the test's
// body.
class DuonPreferences : public SimulatedDevicePreferences
{
};

class VeskPreferences : public SimulatedDevicePreferences
{
};

TEST_F(DuonPreferences, AResetConfirmedTwiceRunsOnceToItsResultAndContinueReturnsToTheInputs)
{
    ASSERT_TRUE(connectDuon());
    bus.dispatch<actions::factoryReset::Initiate>();
    ASSERT_TRUE(waitForPreferencesDialog(Dialog::factoryResetConfirmation));

    auto& reset = preferencesHost().getFactoryResetDialog().getConfirmButton();
    click(preferencesWindow, reset);
    // click() asserts that the button still shows, so this second click needs the dialog to be up
    // after the first one.
    click(preferencesWindow, reset);
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return model.getActivePage() == Page::factoryResetPage; }));
    testsupport::drainMessageLoop();
    // The recorder counts actions on the bus, so the second click must have been stopped before it
    // dispatched a Confirm.
    EXPECT_EQ(recorder.all<actions::factoryReset::Confirm>().size(), 1u);
    EXPECT_FALSE(preferencesHost().isVisible());
    EXPECT_EQ(content->getPageSwitcher().getPageComponent(Page::factoryResetPage), &content->getFactoryResetPage());
    EXPECT_TRUE(content->getFactoryResetPage().isShowing());
    EXPECT_EQ(resetContentId(), "factoryResetInProgressPage");
    // A reset started twice would leave two delays of this length waiting, even if the page looked
    // the same.
    const auto pending = delays->getPending();
    EXPECT_EQ(std::count(pending.begin(), pending.end(), VovMediator::simulatedFactoryResetDelay), 1);

    EXPECT_EQ(delays->fire(VovMediator::simulatedFactoryResetDelay), 1);
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return resetContentId() == "factoryResetSucceededPage"; }))
        << resetContentId();
    EXPECT_TRUE(testsupport::saveScreenshot(parent, juce::File("factory-reset-run-succeeded.png")));
    EXPECT_FALSE(content->getModalHost().isVisible()) << "no backdrop over the page";

    auto* continueButton = content->getFactoryResetPage().getContent()->findChildWithID(
        componentIds::FactoryResetSucceededComponentIds::button);
    ASSERT_NE(continueButton, nullptr);
    click(parent, *continueButton);
    ASSERT_TRUE(testsupport::runMessageLoopUntil(
        [&] { return ! model.getFactoryResetState().has_value() && model.getActivePage() == Page::inputsPage; }))
        << page::serialise(model.getActivePage());
    EXPECT_EQ(resetContentId(), juce::String());
}

// "Reset complete" answers Return as it appears: the keyboard is on its button, not on its title.
TEST_F(DuonPreferences, ReturnOnTheResetCompletePageContinuesToTheInputsWithoutATabFirst)
{
    ASSERT_TRUE(connectDuon());
    ASSERT_TRUE(resetFromThePreferences());
    testsupport::drainMessageLoop();
    auto* continueButton = content->getFactoryResetPage().getContent()->findChildWithID(
        componentIds::FactoryResetSucceededComponentIds::button);
    ASSERT_NE(continueButton, nullptr);
    // With false, focus on a child of the button would not count: the button itself must have it.
    EXPECT_TRUE(continueButton->hasKeyboardFocus(false));
    ASSERT_TRUE(testsupport::pressKey(parent, juce::KeyPress(juce::KeyPress::returnKey)));
    EXPECT_TRUE(testsupport::runMessageLoopUntil(
        [&] { return ! model.getFactoryResetState().has_value() && model.getActivePage() == Page::inputsPage; }))
        << page::serialise(model.getActivePage());
}

TEST_F(DuonPreferences, ARestartIsConfirmedInThePreferencesAndItsProgressBlocksBothWindowsUntilItEnds)
{
    ASSERT_TRUE(connectDuon());
    bus.dispatch<actions::SetExternalClockFollow>(true);
    ASSERT_TRUE(waitForPreferencesDialog(Dialog::deviceRestartConfirmation));
    auto& dialog = preferencesHost().getDeviceRestartDialog();
    EXPECT_EQ(dialog.getParagraphTexts(),
        juce::StringArray { "Please don't turn off or disconnect your Tamberly Duon while the restart is in progress." });
    EXPECT_TRUE(testsupport::saveScreenshot(preferencesWindow, juce::File("device-restart-run-confirmation.png")));

    click(preferencesWindow, dialog.getConfirmButton());
    ASSERT_TRUE(testsupport::runMessageLoopUntil(
        [&] { return recorder.single<actions::ConfirmExternalClockFollowRestart>() != nullptr; }));
    EXPECT_FALSE(dialog.isVisible());

    // The test shows the progress dialog itself, and marks it as one that the user cannot dismiss.
    Modal inProgress;
    inProgress.dialog = Dialog::deviceRestartInProgress;
    inProgress.dismissal = Modal::Dismissal::nonDismissible;
    bus.dispatch<actions::ShowModalDialog>(inProgress);
    ASSERT_TRUE(waitForPreferencesDialog(Dialog::deviceRestartInProgress));
    EXPECT_TRUE(content->getModalHost().isVisible()) << "the main window is covered too";

    ASSERT_TRUE(testsupport::runMessageLoopUntil(
        [&]
        {
            // Fired again on every pass of the wait, because work with no delay may be queued
            // after an earlier pass has already fired.
            delays->fire(0ms);
            return model.getDeviceIsRestarting();
        }));
    EXPECT_TRUE(preferencesHost().getRestartInProgressDialog().isVisible());
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return ! model.getDeviceIsRestarting(); }));
    EXPECT_FALSE(preferencesHost().isVisible());
    EXPECT_FALSE(content->getModalHost().isVisible());
    EXPECT_FALSE(model.hasCurrentModalDialog());
}

TEST_F(VeskPreferences, AResetAtNinetySixKilohertzBringsTheDeviceBackAtItsFactoryRate)
{
    auto options = getTamberlyVesk4thGenOptions(VirtualDevice::InitialState::defaults);
    const auto factoryRate = options.sampleRate;
    // Were the factory rate 96 kHz already, the rate would not change and the last check would
    // prove nothing.
    ASSERT_NE(factoryRate, utils::Hertz { 96000 });
    options.sampleRate = utils::Hertz { 96000 };
    ASSERT_TRUE(connectShown(options));
    ASSERT_EQ(model.getSampleRate(), utils::Hertz { 96000 });

    ASSERT_TRUE(resetFromThePreferences()) << resetContentId();
    // Waited for separately, so the test does not depend on the rate having arrived by the time
    // the success page shows.
    EXPECT_TRUE(testsupport::runMessageLoopUntil([&] { return model.getSampleRate() == factoryRate; }))
        << (model.getSampleRate() ? model.getSampleRate()->value : 0);
}

} // namespace

} // namespace factoryResetRunTests
