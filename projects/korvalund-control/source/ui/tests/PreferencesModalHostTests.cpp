/*
 * Exercises the modal host of the preferences window by sending it the requests the program sends
 * and clicking its dialogs with simulated mouse input. A request goes through the dispatcher, the
 * model then names a shown dialog for the preferences window, and the host puts the matching
 * component on screen. Much of this needs the message loop, so the helpers run it before anything
 * is checked. The recorder notes the dispatched actions and is emptied before a click, so that
 * what it holds afterwards is the click's own doing.
 */
#include "ThemedWindow.h"

#include "ui/dialogs/PreferencesModalHost.h"

#include "model/WindowDialogs.h"
#include "model/actions/DeviceRestartActions.h"
#include "model/actions/FactoryResetActions.h"
#include "model/actions/RemoteDeviceActions.h"
#include "model/testsupport/ActionRecorder.h"
#include "model/testsupport/PageFixture.h"

#include "testsupport/MessageLoop.h"

#include <gtest/gtest.h>

namespace preferencesModalHostTests
{

namespace
{

using namespace tamberly;
using Dialog = Modal::Dialog;
using Method = actions::DismissModalDialog::Method;

// The preferences window's host over a themed window on the desktop, with a named Duon shown.
class PreferencesHost : public ::testing::Test
{
protected:
    // The host is added hidden and has to show itself once a dialog is asked for. The device is
    // given a product name because the restart texts name it; they say "Tamberly Duon", without
    // the "4th Gen".
    PreferencesHost()
    {
        model.setActivePage(Page::inputsPage);
        auto state = test::PageFixture().product(0x4E19).build();
        state.productName = "Tamberly Duon 4th Gen";
        model.setDevice(state);
        window.setBounds(0, 0, 640, 520);
        window.addChildComponent(host);
        host.setBounds(window.getLocalBounds());
        window.addToDesktop(0);
        window.setVisible(true);
    }

    // Runs before the members are destroyed, so messages still queued are delivered while the
    // model, the dispatcher and the host exist.
    ~PreferencesHost() override
    {
        window.removeChildComponent(&host);
        testsupport::drainMessageLoop();
    }

    // Waits for the model and the component together: the model may name the dialog before it is
    // on screen. The null check comes before isShowing because a kind may have no dialog.
    bool waitForShown(Dialog kind)
    {
        return testsupport::runMessageLoopUntil(
            [&]
            {
                auto* dialog = host.getDialogFor(kind);
                return windowDialogs::getShown(model, Window::preferences) == kind && dialog != nullptr
                    && dialog->isShowing();
            });
    }

    // Turns the button's centre into window coordinates and clicks there. A failed ASSERT leaves
    // this helper alone; the calling test runs on.
    void click(juce::Component& button)
    {
        ASSERT_TRUE(button.isShowing());
        ASSERT_TRUE(testsupport::clickAt(window, window.getLocalPoint(&button, button.getLocalBounds().getCentre())));
    }

    // The actions a click sent, once the dialog has closed.
    std::vector<std::string> namesAfterClosing()
    {
        // EXPECT, because ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(testsupport::runMessageLoopUntil(
            [&] { return ! windowDialogs::getShown(model, Window::preferences).has_value(); }));
        // Lets actions posted by the closing arrive before the names are copied; the recorder is
        // then emptied for the next click.
        testsupport::drainMessageLoop();
        auto names = recorder.names();
        recorder.clear();
        return names;
    }

    // Declared in order of dependence, as members are destroyed in reverse: the host goes before
    // the window, dispatcher and model it works with.
    Model model;
    korvalund::ActionDispatcher dispatcher;
    test::ActionRecorder recorder { dispatcher };
    test::ThemedWindow window;
    PreferencesModalHost host { model, dispatcher };
};

TEST_F(PreferencesHost, EachRequestOpensItsDialogWithItsTextsAndAnswers)
{
    // The braces in the name look like a text placeholder; the expected paragraph shows they must
    // come through unchanged.
    model.addRemoteClient("a1b2", "Anna's {phone}");
    struct Case
    {
        const char* name;
        std::function<void()> request;
        Dialog kind;
        juce::String componentId;
        juce::String title;
        juce::StringArray paragraphs;
        // The first two action names after the click: the answer, then the close.
        std::vector<std::string> cancelled;
        std::vector<std::string> confirmed;
    };
    const Case cases[] = {
        { "factory reset", [&] { dispatcher.dispatch<actions::factoryReset::Initiate>(); },
            Dialog::factoryResetConfirmation, "factoryResetDialogId", "Are you sure?",
            { "Resetting your device will erase all current input, mixer and sample rate settings and restore the "
              "default settings" },
            { "Cancel", "CloseModalDialog" }, { "Confirm", "CloseModalDialog" } },
        { "remove a phone", [&] { dispatcher.dispatch<actions::removeRemoteDevice::Initiate>("a1b2"); },
            Dialog::removeRemoteDeviceConfirmation, "removeRemoteDeviceConfirmationId", "Are you sure?",
            { "Removing 'Anna's {phone}' will disconnect this device from the desktop app and require you to "
              "manually reconnect it" },
            { "Cancel", "CloseModalDialog" }, { "Confirm", "CloseModalDialog" } },
        { "restart", [&] { dispatcher.dispatch<actions::deviceRestart::ShowConfirmationDialog>("Mind the clock."); },
            Dialog::deviceRestartConfirmation, "deviceRestartConfirmationId", "We need to restart your device",
            { "Please don't turn off or disconnect your Tamberly Duon while the restart is in progress.", "Mind the clock." },
            { "Cancel", "CloseModalDialog" }, { "Confirm", "CloseModalDialog" } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        for (const auto confirm : { false, true })
        {
            c.request();
            ASSERT_TRUE(waitForShown(c.kind));
            // waitForShown has ruled out null; a dialog of another type would make this cast
            // throw.
            auto& dialog = dynamic_cast<MessageDialog&>(*host.getDialogFor(c.kind));
            EXPECT_EQ(dialog.getComponentID(), c.componentId);
            EXPECT_EQ(dialog.getHeader().getTitle().getText(), c.title);
            EXPECT_EQ(dialog.getParagraphTexts(), c.paragraphs);
            EXPECT_TRUE(dialog.getHeader().getCloseButton().isVisible());
            // Drops the actions that opened the dialog, so that names[0] below is the button's
            // answer.
            recorder.clear();
            // The cast gives both arms of the conditional the same type.
            click(confirm ? static_cast<juce::Component&>(dialog.getConfirmButton()) : dialog.getCancelButton());
            const auto names = namesAfterClosing();
            // Guards the two indexed reads; further actions may follow them.
            ASSERT_GE(names.size(), 2u);
            EXPECT_EQ((std::vector<std::string> { names[0], names[1] }), confirm ? c.confirmed : c.cancelled);
            EXPECT_EQ(recorder.size(), 0u);
            EXPECT_FALSE(host.isVisible());
        }
    }
}

TEST_F(PreferencesHost, TheRemoveDialogsButtonsCarryTheirOwnIds)
{
    auto& dialog = host.getRemoveRemoteDeviceDialog();
    EXPECT_EQ(dialog.getCancelButton().getComponentID(), "removeRemoteDeviceDialogCancelButton");
    EXPECT_EQ(dialog.getConfirmButton().getComponentID(), "removeRemoteDeviceDialogRemoveButton");
    EXPECT_EQ(dialog.getConfirmButton().getLabel().getText(), "Remove");
}

TEST_F(PreferencesHost, ADoubleClickOnResetConfirmsOnceAndANewShowingAnswersAgain)
{
    // The second round checks that a dialog already answered once can be answered again.
    for (int showing = 0; showing < 2; ++showing)
    {
        dispatcher.dispatch<actions::factoryReset::Initiate>();
        ASSERT_TRUE(waitForShown(Dialog::factoryResetConfirmation));
        recorder.clear();
        auto& reset = host.getFactoryResetDialog().getConfirmButton();
        click(reset);
        // click asks that the button still be showing, so the first click must not take the dialog
        // off the screen at once.
        click(reset);
        namesAfterClosing();
        EXPECT_EQ(recorder.size(), 0u);
    }
}

TEST_F(PreferencesHost, ARestartInProgressBlocksUntilTheRestartEnds)
{
    Modal modal;
    modal.dialog = Dialog::deviceRestartInProgress;
    modal.dismissal = Modal::Dismissal::nonDismissible;
    dispatcher.dispatch<actions::ShowModalDialog>(modal);
    ASSERT_TRUE(waitForShown(Dialog::deviceRestartInProgress));
    auto& dialog = host.getRestartInProgressDialog();
    EXPECT_EQ(dialog.getHeader().getTitle().getText(), "Restart in progress");
    EXPECT_EQ(dialog.getParagraphTexts(), juce::StringArray { "Please don't turn off or disconnect your Tamberly Duon" });
    EXPECT_FALSE(dialog.getHeader().getCloseButton().isVisible());
    EXPECT_FALSE(dialog.getFooter().isVisible());

    // All three ways for a user to dismiss a dialog are tried; a nonDismissible one has to outlast
    // them.
    for (const auto method : { Method::escapeKey, Method::clickOutside, Method::closeButton })
        dispatcher.dispatch<actions::DismissModalDialog>(method);
    model.setDeviceIsRestarting(true);
    testsupport::drainMessageLoop();
    EXPECT_TRUE(dialog.isVisible());
    // No message loop runs between this and the checks, so the dialog has to close within the
    // call.
    model.setDeviceIsRestarting(false);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_FALSE(host.isVisible());
    EXPECT_FALSE(windowDialogs::getShown(model, Window::preferences).has_value());
}

TEST_F(PreferencesHost, RestartConfirmationScreenshot)
{
    dispatcher.dispatch<actions::deviceRestart::ShowConfirmationDialog>(juce::String());
    ASSERT_TRUE(waitForShown(Dialog::deviceRestartConfirmation));
    EXPECT_TRUE(testsupport::saveScreenshot(window, juce::File("device-restart-confirmation.png")));
    // The restart confirmation is still open here; the reset request has to take its place for the
    // wait to succeed.
    dispatcher.dispatch<actions::factoryReset::Initiate>();
    ASSERT_TRUE(waitForShown(Dialog::factoryResetConfirmation));
    EXPECT_TRUE(testsupport::saveScreenshot(window, juce::File("factory-reset-confirmation.png")));
}

} // namespace

} // namespace preferencesModalHostTests
