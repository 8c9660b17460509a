/*
 * Tests the dialog that connects virtual devices at three depths: alone on a bus that is merely
 * listened to, with a real mediator and model behind the bus, and inside the modal host in a
 * window. A model button sends a connect action and then a close action, and the mediator turns
 * the first into a connected device. Actions and clicks arrive through the message loop, so the
 * tests drain it or run it until a condition holds before they read state. The command line is put
 * in place before the dialog or host is built, because --auto-connect is read during construction.
 */
#include "ThemedWindow.h"

#include "testsupport/MessageLoop.h"
#include "ui/look/LookAndFeel.h"
#include "ui/modal/MainModalHost.h"

#include "device/VovMediator.h"
#include "device/models/VirtualDuon4thGen.h"
#include "device/testsupport/MediationKit.h"

#include <korvalund/platform/CommandLine.h>

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>

namespace connectVirtualDeviceDialogTests
{

namespace
{

using namespace tamberly;
using namespace std::chrono_literals;

// What the bus delivered: the options of each connection and the kind of each dialog closed.
class ActionLog : private korvalund::ActionDispatcher::Listener
{
public:
    explicit ActionLog(const korvalund::ActionDispatcher& bus)
        : dispatcher(bus)
    {
        dispatcher.addListener(*this);
    }
    // Unregisters while the entries still exist, so no action can reach a log that is half
    // destroyed.
    ~ActionLog() override { dispatcher.removeListener(*this); }

    std::vector<std::variant<VirtualDevice::Options, Modal::Dialog>> entries;

private:
    void handleAction(const korvalund::Action& action) override
    {
        // Other kinds of action are ignored, so the size of the list counts connections and
        // closings alone, in the order they arrived.
        if (const auto* connect = action.to<actions::ConnectVirtualDevice>())
            entries.emplace_back(connect->options);
        else if (const auto* close = action.to<actions::CloseModalDialog>())
            entries.emplace_back(close->dialog);
    }

    // A copy of the dispatcher still shares its listeners with the original: the dialog sends
    // through the test's object and the log hears it here.
    korvalund::ActionDispatcher dispatcher;
};

// Everything written to the standard error stream while it lives.
class ErrorCapture
{
public:
    ErrorCapture()
        : previous(std::cerr.rdbuf(captured.rdbuf()))
    {
    }
    // Puts the old buffer back before the captured one is destroyed; otherwise std::cerr would go
    // on writing to a dead buffer.
    ~ErrorCapture() { std::cerr.rdbuf(previous); }
    std::string text() const { return captured.str(); }

private:
    // Must stay declared before previous, whose initialiser already uses this stream's buffer.
    // Members are built in order of declaration, whatever the constructor lists.
    std::ostringstream captured;
    std::streambuf* previous;
};

using Themed = test::ThemedWindow;

// Finds a button by its exact label within one section, where 0 is the first section shown. A
// missing label throws with its name, which fails the test at once instead of returning a bad
// reference.
SecondaryButton& buttonOf(const ConnectVirtualDeviceDialog& dialog, std::size_t section, const juce::String& text)
{
    for (const auto& button : dialog.getSections()[section].buttons)
        if (button->getLabel().getText() == text)
            return *button;
    throw std::runtime_error("no button " + text.toStdString());
}

// The dialog in a window tall enough that none of its content scrolls away from the pointer.
void showWhole(Themed& window, ConnectVirtualDeviceDialog& dialog)
{
    window.addAndMakeVisible(dialog);
    window.setBounds(0, 0, 700, 400);
    dialog.setBounds(window.getLocalBounds());
    // The first layout at 400 is there to measure how much content does not fit. If the content
    // were 700 high in a container of 300, the window would grow by 400; content that already fits
    // leaves it at 400.
    const auto hidden = dialog.getContentComponent().getHeight() - dialog.getContentScrollContainer().getHeight();
    window.setSize(700, 400 + std::max(0, hidden));
    dialog.setBounds(window.getLocalBounds());
    window.putOnScreen();
}

TEST(ConnectVirtualDeviceDialog, SectionsTogglesAndLists)
{
    // An empty command line keeps the automatic connection out of this test.
    const korvalund::ScopedCommandLine commandLine({});
    korvalund::ActionDispatcher dispatcher;
    ConnectVirtualDeviceDialog dialog(dispatcher);
    Themed window;
    showWhole(window, dialog);

    std::vector<std::pair<juce::String, std::size_t>> sections;
    for (const auto& section : dialog.getSections())
        sections.emplace_back(section.label.getText(), section.buttons.size());
    const std::vector<std::pair<juce::String, std::size_t>> expected { { "Tamberly 4th Gen", 7 },
        { "Tamberly 3rd Gen", 1 }, { "Tamberly 2nd Gen", 2 }, { "Vorsten", 2 }, { "Zeq", 1 },
        { "Unsupported Devices", 1 } };
    EXPECT_EQ(sections, expected);

    for (auto* toggle : { &dialog.getAppUpdateToggle(), &dialog.getFirmwareUpdateToggle(),
             &dialog.getMeterSweepToggle(), &dialog.getLowPowerModeToggle(), &dialog.getMsdModeToggle() })
    {
        SCOPED_TRACE(toggle->getLabel().getText());
        EXPECT_FALSE(toggle->getToggleState());
    }
    EXPECT_EQ(dialog.getInitialStateList().getNumItems(), 2);
    EXPECT_EQ(dialog.getSabotageList().getNumItems(), 4);
    EXPECT_EQ(dialog.getInitialStateList().getSelectedItems().front().id, 1);
    EXPECT_EQ(dialog.getSabotageList().getSelectedItems().front().id, 1);

    // The sabotage list follows the firmware update toggle: disabled at first, enabled by one
    // click and disabled again by the next.
    EXPECT_FALSE(dialog.getSabotageList().isEnabled());
    window.clickOn(dialog.getFirmwareUpdateToggle());
    testsupport::drainMessageLoop();
    EXPECT_TRUE(dialog.getSabotageList().isEnabled());
    window.clickOn(dialog.getFirmwareUpdateToggle());
    testsupport::drainMessageLoop();
    EXPECT_FALSE(dialog.getSabotageList().isEnabled());

    EXPECT_GE(dialog.getMinimumWidth(), 600.0f);
    EXPECT_EQ(dialog.getMinimumHeight(600.0f), 320.0f + 40.0f + 32.0f);
}

TEST(ConnectVirtualDeviceDialog, AModelButtonConnectsWithTheTogglesAppliedThenCloses)
{
    const korvalund::ScopedCommandLine commandLine({});
    korvalund::ActionDispatcher dispatcher;
    ActionLog log(dispatcher);
    ConnectVirtualDeviceDialog dialog(dispatcher);
    Themed window;
    showWhole(window, dialog);
    window.clickOn(dialog.getAppUpdateToggle());
    window.clickOn(dialog.getFirmwareUpdateToggle());
    testsupport::drainMessageLoop();

    window.clickOn(buttonOf(dialog, 0, "Duon"));
    // Waits for both the connection and the closing. It is an ASSERT because the lines below index
    // into the list.
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return log.entries.size() == 2; }));
    const auto& options = std::get<VirtualDevice::Options>(log.entries[0]);
    // The options as built without any toggle serve as the baseline: the product and the sabotage
    // method must match it, while the firmware version must be the one the toggles put in.
    const auto built = getTamberlyDuon4thGenOptions(VirtualDevice::InitialState::defaults);
    EXPECT_EQ(options.productId, built.productId);
    EXPECT_EQ(options.firmwareVersion, "9.9.9.9");
    EXPECT_EQ(options.firmwareUpdateSabotageMethod, built.firmwareUpdateSabotageMethod);
    EXPECT_EQ(std::get<Modal::Dialog>(log.entries[1]), Modal::Dialog::connectVirtualDevice)
        << "the dialog closes itself, and no other";

    // Emptied so that the count of two holds again. The toggles are still on from the first half,
    // which the last check relies on.
    log.entries.clear();
    window.clickOn(buttonOf(dialog, 5, "1G Sefra"));
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return log.entries.size() == 2; }));
    const auto& unsupported = std::get<VirtualDevice::Options>(log.entries[0]);
    EXPECT_EQ(unsupported.productId, 0x4C12u);
    EXPECT_TRUE(juce::String(unsupported.serialNumber).startsWith("XY"));
    EXPECT_FALSE(unsupported.firmwareVersion == "9.9.9.9") << "the toggles do not apply to it";
}

// The real mediation behind the bus, without the USB transport.
class AutoConnect : public ::testing::Test
{
protected:
    AutoConnect() { mediator = VovMediator::create(model, dispatcher, { mediationkit::makeRegistryWithoutTransport, nullptr }); }
    ~AutoConnect() override
    {
        // The mediator goes first, so that messages still waiting run after it is gone but while
        // the model and the dispatcher are alive.
        mediator.reset();
        testsupport::drainMessageLoop();
    }

    Model model;
    korvalund::ActionDispatcher dispatcher;
    std::shared_ptr<VovMediator> mediator;
};

TEST_F(AutoConnect, TheNamedModelIsShownAboutASecondAfterTheHostIsBuilt)
{
    const korvalund::ScopedCommandLine commandLine({ "--bypass-analytics", "--auto-connect=Vesk" });
    // Taken before the host is built, because the delay starts during its construction.
    const auto start = std::chrono::steady_clock::now();
    const MainModalHost host(model, dispatcher);
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return model.getProductId() == 0x4E1Du; }));
    // The limit is a little under the second, to leave room for timer inaccuracy while still
    // catching a connection made at once.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 900ms);
}

// A dialog gone before the delay took its connection with it.
TEST_F(AutoConnect, AnUnknownOrEmptyTokenOrADialogGoneBeforeTheDelayConnectsNothing)
{
    struct Case
    {
        const char* argument;
        std::string message;
    };
    const Case cases[] = {
        { "--auto-connect=zenth", "You requested zenth which isn't a device we virtualize\n" },
        { "--auto-connect=", "" },
        { "--auto-connect=Vesk", "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.argument);
        // The first of the two arguments decides: with zenth in front the message is about zenth,
        // although a valid name follows. An empty token is passed over without a message.
        const korvalund::ScopedCommandLine commandLine({ c.argument, "--auto-connect=Vesk" });
        // The capture has to be in place before the dialog, which writes its message while it is
        // being constructed.
        ErrorCapture errors;
        // The dialog dies at the end of each pass, long before its delay is over.
        ConnectVirtualDeviceDialog dialog(dispatcher);
        EXPECT_EQ(errors.text(), c.message);
    }
    // The condition is never true, so this simply runs the loop for 1.5 seconds, longer than the
    // delay of about one second. A connection that outlived its dialog would show up in the checks
    // below.
    testsupport::runMessageLoopUntil([] { return false; }, 1500ms);
    EXPECT_FALSE(model.hasDevice());
    EXPECT_TRUE(mediator->getRegistry()->getConnectedDevices().empty());
}

// The connection made at start (as `make run` starts the program) and one made from the dialog's
// own button both close that dialog alone: a notice that the settings were not saved, shown
// meanwhile, stays for the user to close, and comes back over the dialog opened above it.
TEST_F(AutoConnect, AConnectionLeavesANoticeOfLostSettingsForTheUserToClose)
{
    const korvalund::ScopedCommandLine commandLine({ "--bypass-analytics", "--auto-connect=Vesk" });
    model.setActivePage(Page::deviceDisconnectedPage);
    Themed window;
    window.setBounds(0, 0, 1000, 700);
    MainModalHost host(model, dispatcher);
    // The host is added without being made visible. It shows itself when a dialog is requested,
    // which the checks with isShowing depend on.
    window.addChildComponent(host);
    host.setBounds(window.getLocalBounds());
    window.putOnScreen();
    // Requests a dialog over the bus, as the program does, and drains the loop so that it is
    // already up when the call returns.
    const auto show = [this](Modal::Dialog kind)
    {
        Modal modal;
        modal.dialog = kind;
        dispatcher.dispatch<actions::ShowModalDialog>(modal);
        testsupport::drainMessageLoop();
    };
    auto& notice = host.getSettingsNotSavedDialog();
    show(Modal::Dialog::settingsNotSaved);
    ASSERT_TRUE(notice.isShowing());

    // The notice is put up within the delay, so this connection arrives while it is showing, which
    // is the situation under test.
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return model.getProductId() == 0x4E1Du; }));
    testsupport::drainMessageLoop();
    EXPECT_TRUE(notice.isShowing()) << "the connection made at start";
    EXPECT_EQ(model.getCurrentModalDialog(), Modal::Dialog::settingsNotSaved);

    // As the developer key opens it.
    show(Modal::Dialog::connectVirtualDevice);
    auto& connect = host.getConnectVirtualDeviceDialog();
    ASSERT_TRUE(connect.isShowing());
    EXPECT_FALSE(notice.isVisible()) << "covered by the dialog opened above it";
    ASSERT_TRUE(window.clickOnShown(buttonOf(connect, 0, "Duon")));
    // The device connected at start is still in the registry, so the one from the button makes
    // two.
    ASSERT_TRUE(
        testsupport::runMessageLoopUntil([&] { return mediator->getRegistry()->getConnectedDevices().size() == 2; }));
    testsupport::drainMessageLoop();
    EXPECT_FALSE(connect.isVisible());
    EXPECT_TRUE(notice.isShowing()) << "the connection made from the dialog's own button";
    EXPECT_EQ(model.getCurrentModalDialog(), Modal::Dialog::settingsNotSaved);

    // The notice leaves only on this click, and with nothing left beneath it the model has no
    // current dialog any more.
    ASSERT_TRUE(window.clickOnShown(notice.getFooter().getPrimaryButton()));
    EXPECT_FALSE(notice.isVisible()) << "the user's click on Done closes it";
    EXPECT_FALSE(model.hasCurrentModalDialog());
    window.removeChildComponent(&host);
}

TEST(ConnectVirtualDeviceDialog, Screenshot)
{
    const korvalund::ScopedCommandLine commandLine({});
    Model model;
    model.setActivePage(Page::inputsPage);
    korvalund::ActionDispatcher dispatcher;
    Themed window;
    window.setBounds(0, 0, 1000, 700);
    MainModalHost host(model, dispatcher);
    window.addChildComponent(host);
    host.setBounds(window.getLocalBounds());
    window.addToDesktop(0);
    window.setVisible(true);

    Modal modal;
    modal.dialog = Modal::Dialog::connectVirtualDevice;
    dispatcher.dispatch<actions::ShowModalDialog>(modal);
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return host.getConnectVirtualDeviceDialog().isShowing(); }));
    // Turning the toggle on makes the picture show the sabotage list in its enabled state.
    window.clickOn(host.getConnectVirtualDeviceDialog().getFirmwareUpdateToggle());
    testsupport::drainMessageLoop();
    EXPECT_TRUE(testsupport::saveScreenshot(window, juce::File("connect-virtual-device-dialog.png")));
    auto& dialog = host.getConnectVirtualDeviceDialog();
    // The full content height lies beyond the last scroll position, so the view comes to rest at
    // the bottom and the second picture shows the end of the dialog.
    dialog.getContentScrollContainer().setViewPosition(0, dialog.getContentComponent().getHeight());
    EXPECT_TRUE(testsupport::saveScreenshot(window, juce::File("connect-virtual-device-dialog-scrolled.png")));
    window.removeChildComponent(&host);
}

} // namespace

} // namespace connectVirtualDeviceDialogTests
