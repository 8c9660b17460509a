// The remote devices category as a user meets it: the paired phones by name and state, the
// removal asked through the preferences' own dialog host, and the phone app's dialog asked of the
// main window.

#include "app/preferences/RemoteDevicesCategoryPage.h"

#include "model/WindowDialogs.h"
#include "model/actions/PageActions.h"
#include "model/actions/RemoteDeviceActions.h"
#include "model/testsupport/ActionRecorder.h"
#include "ui/dialogs/PreferencesModalHost.h"
#include "ThemedWindow.h"

#include "testsupport/MessageLoop.h"

#include <gtest/gtest.h>

namespace remoteDevicesCategoryPageTests
{

namespace
{

using namespace tamberly;

// The model's calls and the recorded removal identify a phone by these keys, and the names are
// only what a row shows. The studio phone's key sorts after the tablet's, yet its row is expected
// first, so the tests also fail if rows come in key order.
const juce::String studioPhoneKey = "a1b2c3d4e5f60718293a4b5c6d7e8f90a1b2c3d4e5f60718293a4b5c6d7e8f90";
const juce::String tabletKey = "0f1e2d3c4b5a69788796a5b4c3d2e1f00112233445566778899aabbccddeeff0";

// The page in a themed window on the display, under the preferences' dialog host as the
// preferences window holds it.
class RemoteDevicesCategory : public testing::Test
{
protected:
    // show() takes the page's width from the window, so a test that needs a narrower page resizes
    // the window before it calls show().
    RemoteDevicesCategory() { window.setBounds(0, 0, 480, 520); }

    // Host and page go first, then the queue is drained while the model, the bus and the window
    // still exist, so that a message left behind by either still finds them alive.
    ~RemoteDevicesCategory() override
    {
        host.reset();
        page.reset();
        testsupport::drainMessageLoop();
    }

    // Builds page and host over whatever the model holds at that moment and puts them on screen. A
    // phone added before the call is there from construction, one added after it must arrive
    // through the model's notifications. The fixture keeps ownership of the returned page.
    RemoteDevicesCategoryPage& show()
    {
        // Past the loading page, before which a host keeps every dialog back.
        model.setActivePage(Page::inputsPage);
        page = std::make_unique<RemoteDevicesCategoryPage>(model, bus);
        host = std::make_unique<PreferencesModalHost>(model, bus);
        window.addAndMakeVisible(*page);
        // The height of 10 is provisional: the page gets its width first, and the next line then
        // reads the content height that belongs to that width.
        page->setBounds(0, 0, window.getWidth(), 10);
        page->setSize(window.getWidth(), page->getContentHeight());
        host->setAlwaysOnTop(true);
        // The host is added without being made visible. It lies over the whole window and above
        // the page, so it may show only while it has a dialog to present.
        window.addChildComponent(*host);
        host->setBounds(window.getLocalBounds());
        window.putOnScreen();
        testsupport::drainMessageLoop();
        return *page;
    }

    // A failed ASSERT leaves only this helper, not the test that called it; the test then goes on
    // to its own checks.
    void click(juce::Component& target) { ASSERT_TRUE(window.clickOnShown(target)); }

    static juce::String titleOf(const PreferenceRow& row) { return row.getTitleLabel().getText(); }
    static juce::String stateOf(const PreferenceRow& row) { return row.getDescriptionLabel().getText(); }

    test::ThemedWindow window;
    Model model;
    korvalund::ActionDispatcher bus;
    // Declared after the bus it listens to, so it is built later and destroyed earlier.
    test::ActionRecorder recorder { bus };
    std::unique_ptr<RemoteDevicesCategoryPage> page;
    std::unique_ptr<PreferencesModalHost> host;
};

TEST_F(RemoteDevicesCategory, EachPairedPhoneShowsWhetherItIsConnectedAndFollowsTheModel)
{
    auto& shown = show();
    EXPECT_EQ(shown.getNumberOfPhoneRows(), 0);
    // The page is shown without phones, so this is the height that the first rows must exceed.
    const auto emptyHeight = shown.getHeight();

    model.addRemoteClient(studioPhoneKey, "Studio phone");
    model.addRemoteClient(tabletKey, "Tablet");
    ASSERT_EQ(shown.getNumberOfPhoneRows(), 2);
    EXPECT_GT(shown.getHeight(), emptyHeight) << "the page grows with its rows";
    EXPECT_EQ(titleOf(shown.getPhoneRow(0)), "Studio phone");
    EXPECT_EQ(titleOf(shown.getPhoneRow(1)), "Tablet");

    // The changes build on one another: each case starts from the connection counts that the one
    // before it left.
    struct Case
    {
        const char* what;
        std::function<void(Model&)> change;
        juce::StringArray states;
    };
    // The tablet's count goes 0, 1, 2, 0. At 2 the row still reads "Connected", so the text tells
    // whether there is a connection and not how many; the last case shows that the other row
    // follows its own key.
    const std::vector<Case> cases {
        { "none connected", [](Model&) {}, { "Not connected", "Not connected" } },
        { "the tablet connects", [](Model& m) { m.updateRemoteClientNumConnections(tabletKey, 1); },
            { "Not connected", "Connected" } },
        { "a second connection of the tablet", [](Model& m) { m.updateRemoteClientNumConnections(tabletKey, 2); },
            { "Not connected", "Connected" } },
        { "the tablet goes", [](Model& m) { m.updateRemoteClientNumConnections(tabletKey, 0); },
            { "Not connected", "Not connected" } },
        { "the phone connects", [](Model& m) { m.updateRemoteClientNumConnections(studioPhoneKey, 1); },
            { "Connected", "Not connected" } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        c.change(model);
        ASSERT_EQ(shown.getNumberOfPhoneRows(), 2);
        // Read straight after the change, with no turn of the message loop between: the rows have
        // to follow the model synchronously.
        EXPECT_EQ(juce::StringArray(stateOf(shown.getPhoneRow(0)), stateOf(shown.getPhoneRow(1))), c.states);
    }

    // With the first phone gone the tablet moves up from index 1 to index 0.
    model.removeRemoteClient(studioPhoneKey);
    ASSERT_EQ(shown.getNumberOfPhoneRows(), 1);
    EXPECT_EQ(titleOf(shown.getPhoneRow(0)), "Tablet");
    // Following the model is one way: none of the changes above made the page dispatch an action.
    EXPECT_EQ(recorder.size(), 0u);
}

TEST_F(RemoteDevicesCategory, RemoveAsksThePreferencesHostToConfirmForThatPhoneOnly)
{
    model.addRemoteClient(studioPhoneKey, "Studio phone");
    model.addRemoteClient(tabletKey, "Tablet");
    auto& shown = show();

    // The second row is clicked, so a button that always asked for the first phone would fail on
    // the key below.
    click(shown.getRemoveButton(1));
    ASSERT_EQ(recorder.names(), std::vector<std::string> { "Initiate" });
    EXPECT_EQ(recorder.single<actions::removeRemoteDevice::Initiate>()->publicKey, tabletKey.toStdString());
    // The dialog comes up through the message loop, hence the wait, whereas the action was
    // recorded during the click.
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return host->getRemoveRemoteDeviceDialog().isShowing(); }));
    EXPECT_EQ(windowDialogs::getShown(model, Window::preferences), Modal::Dialog::removeRemoteDeviceConfirmation);
    EXPECT_EQ(shown.getNumberOfPhoneRows(), 2) << "nothing is removed before the confirmation";
    EXPECT_TRUE(testsupport::saveScreenshot(window, juce::File("preferences-remote-devices-removal.png")));
}

TEST_F(RemoteDevicesCategory, ConnectAsksTheMainWindowForThePhoneAppDialog)
{
    auto& shown = show();
    click(shown.getConnectButton());
    ASSERT_EQ(recorder.names(), std::vector<std::string> { "ShowModalDialog" });
    const auto& modal = recorder.single<actions::ShowModalDialog>()->modal;
    EXPECT_EQ(modal.dialog, Modal::Dialog::connectMobileApp);
    EXPECT_EQ(modal.dismissal, Modal::Dismissal::dismissible);
    // The request goes out as a general ShowModalDialog action, and the host in this window must
    // leave it alone.
    EXPECT_FALSE(host->isVisible()) << "the preferences host has no such dialog";
}

TEST_F(RemoteDevicesCategory, APhoneNameIsPlainTextCutToTheRowWithAnEllipsis)
{
    // Mixes several kinds of markup with a length that cannot fit a narrow row, so one name tests
    // both the plain text and the cut.
    const juce::String markup = "**Bold** <b>phone</b> [link](https://example.com) _of_ the studio's very long name";
    model.addRemoteClient(studioPhoneKey, markup);
    model.addRemoteClient(tabletKey, "Tablet");
    window.setSize(360, window.getHeight());
    auto& shown = show();

    const auto& label = shown.getPhoneRow(0).getTitleLabel();
    EXPECT_TRUE(std::holds_alternative<juce::String>(label.getTextValue())) << "never read as markup";
    EXPECT_EQ(label.getText(), markup);
    const auto displayed = label.getDisplayedText();
    EXPECT_TRUE(displayed.endsWith(korvalund::horizontalEllipsisCharacter)) << displayed;
    // Without its last character, the ellipsis, the shown text must be a literal beginning of the
    // name. Had any asterisk or tag been interpreted and dropped, the prefix would no longer
    // match.
    EXPECT_TRUE(markup.startsWith(displayed.dropLastCharacters(1))) << displayed;
    // Both labels are measured at the same width, so a long name that wrapped to a second line
    // would come out taller than "Tablet".
    EXPECT_LE(label.getMinimumHeight(static_cast<float>(label.getWidth())),
        shown.getPhoneRow(1).getTitleLabel().getMinimumHeight(static_cast<float>(label.getWidth())))
        << "one line, as a short name";
    // The button's bounds are relative to its row, so they are shifted by the row's position
    // before they are compared with the row's bounds in the page.
    EXPECT_TRUE(shown.getPhoneRow(0).getBounds().contains(shown.getRemoveButton(0).getBounds().translated(
        shown.getPhoneRow(0).getX(), shown.getPhoneRow(0).getY())));
    EXPECT_TRUE(testsupport::saveScreenshot(window, juce::File("preferences-remote-devices-long-name.png")));
}

// The page says that the server is not running and why, above the phones, which stay listed and
// within reach of a click; once the server runs again the notice goes.
TEST_F(RemoteDevicesCategory, WhileTheServerIsNotRunningThePageSaysWhyAboveThePhones)
{
    model.addRemoteClient(studioPhoneKey, "Studio phone");
    window.setSize(400, window.getHeight());
    auto& shown = show();
    EXPECT_FALSE(shown.getServerStatus().isVisible());
    // The height without a notice, to which the page must return in the last case.
    const auto runningHeight = shown.getHeight();

    using Cause = RemoteServerFailure::Cause;
    struct Case
    {
        const char* what;
        // Empty stands for a running server.
        std::optional<RemoteServerFailure> failure;
        // What the page gives as the reason; empty while the server runs.
        juce::String reason;
        const char* screenshot;
    };
    // For the two keyring causes the page words its own reason and leaves out the failure's
    // technical message; for a general failure it shows that message as it is. The running case
    // comes last because it checks that an earlier notice disappears.
    const Case cases[] = {
        { "the keyring did not give the key",
            RemoteServerFailure { Cause::keyUnavailable,
                "The remote connection key could not be read: the keyring that holds the remote connection key "
                "does not answer (No Secret Service answers on the session bus)" },
            "Remote control needs its key from your keyring, which could not be read. Your remote devices stay "
            "paired: once the keyring runs and is unlocked, restart Korvalund Control 2.",
            "preferences-remote-devices-keyring-away.png" },
        { "the keyring is locked",
            RemoteServerFailure { Cause::keyringLocked,
                "The remote connection key could not be read: The Secret Service's keyring is locked and was not "
                "unlocked" },
            "Remote control needs its key from your keyring, which is locked. Your remote devices stay paired: "
            "unlock the keyring, then restart Korvalund Control 2.",
            "preferences-remote-devices-keyring-locked.png" },
        { "the network thread failed", RemoteServerFailure { Cause::failed, "the network thread failed: broken" },
            "the network thread failed: broken", "preferences-remote-devices-server-failed.png" },
        { "running again", std::nullopt, {}, nullptr },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each round ends with a click and a dispatched close, which would otherwise show up in
        // the next round's list of names.
        recorder.clear();
        model.setRemoteServerFailure(c.failure);
        testsupport::drainMessageLoop();
        const auto& status = shown.getServerStatus();
        ASSERT_EQ(status.isShowing(), c.failure.has_value());
        if (c.failure)
        {
            EXPECT_EQ(shown.getServerStatusTitle().getText(), "Remote control is not running");
            const auto& reason = shown.getServerStatusReason();
            EXPECT_EQ(reason.getText(), c.reason);
            // The label must be at least as tall as its text needs when wrapped at the label's
            // present width.
            EXPECT_GE(reason.getHeight(), static_cast<int>(reason.getMinimumHeight(static_cast<float>(reason.getWidth()))))
                << "the whole reason shows, wrapped";
            EXPECT_EQ(shown.getHeight(), shown.getContentHeight()) << "the page grows with it";
            EXPECT_LE(status.getBottom(), shown.getPhoneRow(0).getY()) << "above the phones, covering none";
        }
        else
        {
            EXPECT_EQ(shown.getHeight(), runningHeight);
        }
        if (c.screenshot != nullptr)
        {
            EXPECT_TRUE(testsupport::saveScreenshot(window, juce::File(c.screenshot)));
        }
        click(shown.getRemoveButton(0));
        EXPECT_EQ(recorder.names(), std::vector<std::string> { "Initiate" });
        // The click opened the confirmation. It is closed, and the host awaited, so that the next
        // round's click reaches the page and not the dialog lying over it.
        bus.dispatch<actions::CloseModalDialog>(Modal::Dialog::removeRemoteDeviceConfirmation);
        ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return ! host->isVisible(); }));
    }
}

} // namespace

} // namespace remoteDevicesCategoryPageTests
