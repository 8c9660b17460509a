#include "RunningContent.h"

#include "device/Firmware.h"
#include "device/models/VirtualDuon4thGen.h"
#include "model/actions/FirmwareUpdateActions.h"
#include "model/actions/PageActions.h"
#include "model/testsupport/ActionRecorder.h"

#include "testsupport/JuceLogCapture.h"
#include "testsupport/MessageLoop.h"
#include "ui/pages/firmware/DeviceFirmwareUpdatePage.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace firmwareUpdateFlowTests
{

namespace
{

using namespace tamberly;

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

    // Runs the simulated device's completion as soon as it is scheduled, instead of seconds after
    // its reset; true once the update has come to an end either way.
    bool completeSimulatedUpdate(const std::function<bool()>& ended)
    {
        const auto onDevice = [this](auto work)
        {
            const auto device = mediator->getConnectedVirtualDevice().lock();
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

    ASSERT_TRUE(completeSimulatedUpdate([&] { return page.getSucceededPanel().isShowing(); }));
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

} // namespace

} // namespace firmwareUpdateFlowTests
