#include "RunningContent.h"

#include "app/AboutContent.h"
#include "app/ApplicationWindow.h"
#include "app/PreferencesComponent.h"
#include "app/ToolWindow.h"
#include "app/WindowController.h"

#include "device/Firmware.h"
#include "device/models/VirtualDuon4thGen.h"
#include "device/models/VirtualVesk4thGen.h"
#include "device/testsupport/FirmwareBundles.h"
#include "model/actions/ApplicationActions.h"
#include "model/actions/FirmwareUpdateActions.h"
#include "model/actions/PageActions.h"
#include "model/testsupport/ActionRecorder.h"

#include "testsupport/JuceLogCapture.h"
#include "testsupport/MessageLoop.h"
#include "testsupport/WindowManager.h"
#include "ui/pages/firmware/DeviceFirmwareUpdatePage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <future>
#include <ostream>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

namespace firmwareUpdateFlowTests
{

namespace
{

using namespace tamberly;

// Runs the simulated device's completion as soon as it is scheduled, instead of seconds after its
// reset; true once the update has come to an end either way.
bool completeSimulatedUpdate(test::RunningContent& running, const std::function<bool()>& ended)
{
    const auto onDevice = [&running](auto work)
    {
        const auto device = running.mediator->getConnectedVirtualDevice().lock();
        return device != nullptr && device->getTaskSequencer().push([&] { return work(*device); }).get();
    };
    const auto scheduled
        = [&] { return onDevice([](VirtualDevice& d) { return d.isFirmwareUpdateCompletionScheduled(); }); };
    if (! testsupport::runMessageLoopUntil([&] { return ended() || scheduled(); }))
        return false;
    onDevice(
        [](VirtualDevice& d)
        {
            if (d.isFirmwareUpdateCompletionScheduled())
                d.resolveVirtualFirmwareUpdate();
            return true;
        });
    return testsupport::runMessageLoopUntil(ended);
}

// The running content on the display with a carried image newer than the simulated Duon's own.
class FirmwareUpdateFlowTest : public testing::Test, protected test::RunningContent
{
protected:
    // Consent given, so the consent page does not come first.
    FirmwareUpdateFlowTest() { model.setAnalyticsConsent(korvalund::analytics::Model::Consent::granted); }

    DeviceFirmwareUpdatePage& updatePage()
    {
        return dynamic_cast<DeviceFirmwareUpdatePage&>(
            *content->getPageSwitcher().getPageComponent(Page::deviceFirmwareUpdatePage));
    }

    bool click(const juce::Component& target)
    {
        return testsupport::clickAt(parent, parent.getLocalPoint(&target, target.getLocalBounds().getCentre()));
    }

    const bundledFirmware::ScopedFirmware carried { 0x4E19, Firmware { juce::MemoryBlock("image", 5), "9.9.9.9" } };
};

TEST_F(FirmwareUpdateFlowTest, ADoubleClickedUpdateRunsOnceToTheQuickwellNotification)
{
    testsupport::JuceLogCapture log;
    test::ActionRecorder recorder(bus);
    start();
    putOnDisplay();
    auto options = getTamberlyDuon4thGenOptions(VirtualDevice::InitialState::defaults).withFirmwareVersion("1.0.0.0");
    options.serialNumber = "TDVD0000000110";
    ASSERT_TRUE(connectSimulated(options, [&] { return content->getCurrentPage() == Page::deviceFirmwareUpdatePage; }))
        << page::serialise(model.getActivePage());
    auto& page = updatePage();
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return page.getAvailablePanel().isShowing(); }));
    EXPECT_EQ(page.getAvailablePanel().getTitleLabel().getText(), "Update available for your Tamberly Duon");
    EXPECT_TRUE(testsupport::saveScreenshot(parent, juce::File("firmware-update-available-page.png")));

    // Two clicks on Update before the first has been answered.
    ASSERT_TRUE(click(page.getAvailablePanel().getStartButton()));
    ASSERT_TRUE(click(page.getAvailablePanel().getStartButton()));
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return page.getInProgressPanel().isShowing(); }));
    ASSERT_TRUE(testsupport::runMessageLoopUntil(
        [&] { return page.getInProgressPanel().getTimeRemainingLabel().isVisible(); }));
    EXPECT_TRUE(page.getInProgressPanel().getTimeRemainingLabel().getText().endsWith("remaining"));

    ASSERT_TRUE(completeSimulatedUpdate(*this, [&] { return page.getSucceededPanel().isShowing(); }));
    EXPECT_EQ(recorder.all<actions::TriggerFirmwareUpdate>().size(), 2u);
    const auto lines = log.lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), juce::String("Firmware update: Uploading firmware")), 1);

    ASSERT_TRUE(click(page.getSucceededPanel().getContinueButton()));
    auto& notification = content->getQuickwellNotification();
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return notification.isShowing(); }));
    EXPECT_EQ(recorder.all<actions::ShowQuickwellNotification>().size(), 1u);
    EXPECT_NE(content->getCurrentPage(), Page::deviceFirmwareUpdatePage);
    // At the top right, below the header.
    EXPECT_GE(notification.getY(), content->getHeader().getBottom());
    EXPECT_LE(notification.getRight(), content->getWidth());
    EXPECT_GT(notification.getX(), content->getWidth() / 2);

    bus.dispatch<actions::ShowRatingNotification>();
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return content->getRatingNotification().isShowing(); }));
    EXPECT_TRUE(testsupport::saveScreenshot(parent, juce::File("notifications-over-the-inputs-page.png")));

    ASSERT_TRUE(click(notification.getCloseButton()));
    ASSERT_TRUE(testsupport::runMessageLoopUntil(
        [&] { return recorder.single<actions::NotifyQuickwellNotificationClosed>() != nullptr; }));
    EXPECT_EQ(recorder.single<actions::NotifyQuickwellNotificationClosed>()->reason,
        actions::NotifyQuickwellNotificationClosed::Reason::closeButton);
    EXPECT_FALSE(notification.isVisible());
}

std::string describe(const juce::Component* focused)
{
    return focused == nullptr ? std::string("nothing")
                              : typeid(*focused).name() + (" " + focused->getComponentID().toStdString());
}

// Where the keyboard is when the running update takes its next step.
enum class Holder
{
    panelDescription, // another control of the main window, reached with Tab
    preferences, // the preferences window, opened with its key
    about, // the About window, shown by its own showing
    nothing,
};

struct KeyboardCase
{
    const char* name;
    Holder holder;
};

void PrintTo(const KeyboardCase& c, std::ostream* out)
{
    *out << c.name;
}

// The application's real windows round the running content, moved by their controller, with a
// simulated Vesk 4th Gen offered a bundle: its update reports each step as the device layer's
// updater does, and the time left changes with the steps.
class FirmwareUpdateInTheWindows : public testing::TestWithParam<KeyboardCase>, protected test::RunningContent
{
protected:
    FirmwareUpdateInTheWindows()
    {
        model.setAnalyticsConsent(korvalund::analytics::Model::Consent::granted);
        start();
        parent.removeFromDesktop();
        window = std::make_unique<ApplicationWindow>(model, bus, *content);
        preferencesWindow = std::make_unique<PreferencesWindow>(bus, preferences);
        aboutWindow = std::make_unique<ToolWindow>(bus, aboutContent, juce::String(), Window::about);
        controller = std::make_unique<WindowController>(
            *window, *preferencesWindow, *aboutWindow, model, bus, commands, target);
        commands.registerAndAddTarget(&target);
    }

    ~FirmwareUpdateInTheWindows() override
    {
        release();
        controller.reset();
        aboutWindow.reset();
        preferencesWindow.reset();
        window.reset();
    }

    DeviceFirmwareUpdatePage& updatePage()
    {
        return dynamic_cast<DeviceFirmwareUpdatePage&>(
            *content->getPageSwitcher().getPageComponent(Page::deviceFirmwareUpdatePage));
    }

    // The Vesk shown with its update offered, the main window holding the keyboard; then the
    // user's click on Update. Returns once the running update's panel shows, the device's later
    // steps held back on its own thread until release().
    void startTheUpdate()
    {
        auto options = getTamberlyVesk4thGenOptions(VirtualDevice::InitialState::defaults);
        options.serialNumber = "TVVD0000000333";
        ASSERT_TRUE(
            connectSimulated(options, [&] { return content->getCurrentPage() == Page::deviceFirmwareUpdatePage; }));
        auto& page = updatePage();
        ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return page.getAvailablePanel().isShowing(); }));
        window->toFront(true);
        ASSERT_TRUE(testsupport::waitForDisplayFocus(*window));
        const auto& start = page.getAvailablePanel().getStartButton();
        ASSERT_TRUE(testsupport::clickAt(*window, testsupport::centreIn(*window, start)));
        ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return page.getInProgressPanel().isShowing(); }));
        testsupport::drainMessageLoop();
        // Not before the click: starting the update waits for the device's thread.
        hold();
        ASSERT_EQ(model.getFirmwareUpdateTimeRemaining(), juce::RelativeTime::minutes(2))
            << "a step that changes the time came before the user's move";
    }

    // Keeps the simulated device's thread busy, so that the steps it schedules wait.
    void hold()
    {
        const auto device = mediator->getConnectedVirtualDevice().lock();
        ASSERT_NE(device, nullptr);
        held = std::make_shared<std::promise<void>>();
        device->getTaskSequencer().push(
            [released = held->get_future().share()]
            {
                // Never longer than a test could wait: a hold left behind must not stop the device.
                released.wait_for(std::chrono::seconds(20));
            });
    }

    void release()
    {
        if (held != nullptr)
            std::exchange(held, nullptr)->set_value();
    }

    bool press(juce::Component& where, const juce::KeyPress& key)
    {
        const auto pressed = testsupport::pressKey(where, key);
        testsupport::drainMessageLoop();
        return pressed;
    }

    // Puts the keyboard where the case says, as the user would; returns what has it then.
    juce::Component* giveTheKeyboardTo(Holder holder)
    {
        const auto& description = updatePage().getInProgressPanel().getDescriptionLabel();
        switch (holder)
        {
            case Holder::panelDescription:
                for (int press = 0; press < 6 && ! description.hasKeyboardFocus(false); ++press)
                    EXPECT_TRUE(this->press(*window, juce::KeyPress(juce::KeyPress::tabKey)));
                EXPECT_TRUE(description.hasKeyboardFocus(false));
                break;
            case Holder::preferences:
                EXPECT_TRUE(press(*window, juce::KeyPress(',', juce::ModifierKeys::commandModifier, 0)));
                EXPECT_TRUE(testsupport::waitForDisplayFocus(*preferencesWindow));
                EXPECT_TRUE(testsupport::runMessageLoopUntil(
                    [&] { return preferences.isParentOf(juce::Component::getCurrentlyFocusedComponent()); }));
                break;
            case Holder::about:
                bus.dispatch<actions::ShowAbout>();
                EXPECT_TRUE(testsupport::waitForDisplayFocus(*aboutWindow));
                EXPECT_TRUE(testsupport::runMessageLoopUntil(
                    [&] { return aboutContent.isParentOf(juce::Component::getCurrentlyFocusedComponent()); }));
                break;
            case Holder::nothing:
                // As when the control that had it goes away and no other takes it.
                juce::Component::unfocusAllComponents();
                break;
        }
        testsupport::drainMessageLoop();
        return juce::Component::getCurrentlyFocusedComponent();
    }

    const bundledFirmware::ScopedFirmware carried { 0x4E1D, mediationkit::makeFirmwareBundle("0x4E1D", "9.9.9.9") };
    PreferencesComponent preferences { model, bus };
    AboutContent aboutContent { model };
    std::unique_ptr<ApplicationWindow> window;
    std::unique_ptr<PreferencesWindow> preferencesWindow;
    std::unique_ptr<ToolWindow> aboutWindow;
    std::unique_ptr<WindowController> controller;
    std::shared_ptr<std::promise<void>> held;
};

// A step of the update and its end are no moves of the user's: the control that has the keyboard
// keeps it, whichever window it is in. The time left takes it only where nothing has it, and the
// panel that tells of the end only from the main window, where the running update's panel went.
TEST_P(FirmwareUpdateInTheWindows, TheUpdatesStepsAndItsEndLeaveTheKeyboardWithTheControlThatHasIt)
{
    startTheUpdate();
    const auto holder = GetParam().holder;
    auto* holding = giveTheKeyboardTo(holder);
    ASSERT_EQ(holding == nullptr, holder == Holder::nothing) << describe(holding);
    // The device's category may leave the preferences as the device restarts: by the end, the
    // window is what must still hold the keyboard.
    const auto* holdingWindow = holding != nullptr ? holding->getTopLevelComponent() : nullptr;
    auto& page = updatePage();
    const auto& timeLabel = page.getInProgressPanel().getTimeRemainingLabel();
    ASSERT_NE(holding, &timeLabel);

    release();
    ASSERT_TRUE(testsupport::runMessageLoopUntil(
        [&] { return model.getFirmwareUpdateTimeRemaining() == juce::RelativeTime::minutes(0); }))
        << "the device's step changes the time left";
    ASSERT_TRUE(page.getInProgressPanel().isShowing()) << "the update still runs";
    const juce::Component* expected = holder == Holder::nothing ? &timeLabel : holding;
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    EXPECT_EQ(focused, expected) << "after the step the keyboard is with " << describe(focused);

    ASSERT_TRUE(completeSimulatedUpdate(*this, [&] { return page.getSucceededPanel().isShowing(); }));
    testsupport::drainMessageLoop();
    focused = juce::Component::getCurrentlyFocusedComponent();
    const auto inAnotherWindow = holder == Holder::preferences || holder == Holder::about;
    EXPECT_TRUE(inAnotherWindow ? focused != nullptr && focused->getTopLevelComponent() == holdingWindow
                                : page.getSucceededPanel().isParentOf(focused))
        << "at the end the keyboard is with " << describe(focused);
}

const KeyboardCase keyboardCases[] = {
    { "AnotherControlOfTheMainWindow", Holder::panelDescription },
    { "ThePreferencesWindow", Holder::preferences },
    { "TheAboutWindow", Holder::about },
    { "Nothing", Holder::nothing },
};

INSTANTIATE_TEST_SUITE_P(KeyboardHeldBy, FirmwareUpdateInTheWindows, testing::ValuesIn(keyboardCases),
    [](const testing::TestParamInfo<KeyboardCase>& info) { return std::string(info.param.name); });

} // namespace

} // namespace firmwareUpdateFlowTests
