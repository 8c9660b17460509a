/*
 * Checks what a bare strategy answers and how the single-processor strategy writes, reads and
 * lists firmware segments. In the fixture a listener hangs on a handle to the owner, and the
 * strategy reports to that owner through its broadcaster. Reports pass through the owner's task
 * sequencer, so heard() drains it before the texts are compared. Written bytes are looked up in
 * the emulator's own state, apart from what the strategy says about them.
 */
#include "vov/firmware/FirmwareSegments.h"
#include "vov/strategy/KdpDeviceStrategy.h"
#include "vov/strategy/SingleProcessorDeviceStrategy.h"

#include "EmulatedDeviceFixture.h"
#include "TestDevice.h"

#include "deviceemulator/Fault.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace strategyBaseTests
{

namespace
{

using testdevice::RecordingListener;
using testdevice::TestDevice;
using Heard = std::vector<std::string>;

std::vector<std::byte> bytes(std::initializer_list<int> values)
{
    std::vector<std::byte> result;
    for (const auto value : values)
        result.push_back(static_cast<std::byte>(value));
    return result;
}

TEST(KdpDeviceStrategy, ABareStrategyImplementsNothingAndIsNotMetered)
{
    vov::KdpDeviceStrategy strategy { vov::KdpDevice::ChangeBroadcaster {} };

    // The error's text is the name of the operation that was called, which tells a caller what is
    // not implemented.
    EXPECT_EQ(strategy.getInputs().error().what(), "getInputs");
    EXPECT_TRUE(strategy.getProductName().error().is<vov::NotImplemented>());
    EXPECT_EQ(strategy.getMetadata(), std::nullopt);
    EXPECT_EQ(strategy.getMeterReadFrequency(), std::nullopt);
    // These calls return nothing to compare. They pass if they get through without throwing while
    // the broadcaster has no device behind it.
    strategy.userDcpReceived(0x80000001u);
    strategy.sampleRateChanged();
    strategy.onClockSourceChanged();
    strategy.notifyListeners(&vov::DeviceListener::onSampleRateChanged, utils::Hertz { 48000 });
}

// A single-processor strategy over an emulated device whose owner is a device with a listener.
class SingleProcessorStrategy : public EmulatedDeviceFixture
{
protected:
    void SetUp() override { handle.addListener(listener); }
    void TearDown() override { handle.removeListener(listener); }

    // Starts the emulated device as well, so changes to its segments that a test needs from the
    // outset come before this call.
    vov::SingleProcessorDeviceStrategy makeStrategy(bool withOwner = true)
    {
        return vov::SingleProcessorDeviceStrategy(
            start(), withOwner ? vov::KdpDevice::ChangeBroadcaster(owner.get()) : vov::KdpDevice::ChangeBroadcaster {});
    }

    const Heard& heard()
    {
        testdevice::drain(owner->getTaskSequencer());
        return listener.heard;
    }

    std::vector<std::uint8_t> segmentBytes(const std::string& name, std::size_t count)
    {
        // The name must be that of an existing segment with at least count bytes, since neither is
        // checked here.
        return state(
            [&](auto& s)
            {
                const auto& segment = s.nvm.findSegment(name)->bytes;
                return std::vector<std::uint8_t>(segment.begin(), segment.begin() + static_cast<std::ptrdiff_t>(count));
            });
    }

    std::shared_ptr<TestDevice> owner = std::make_shared<TestDevice>();
    vov::Device handle { owner };
    RecordingListener listener;
};

TEST_F(SingleProcessorStrategy, TheDeviceIsOperationalEvenWhenItDoesNotAnswer)
{
    auto strategy = makeStrategy();
    // Injected after the strategy is made, so starting the device still works and only later
    // requests meet the fault.
    emulator->injectFault(deviceemulator::Fault::exception("no answer").always());

    EXPECT_EQ(strategy.getDeviceState().value(), vov::DeviceState::operational);
}

TEST_F(SingleProcessorStrategy, SegmentsAreListedInIndexOrder)
{
    // Neither this order nor its reverse is alphabetical, so a list sorted by name would not
    // match.
    state([](auto& s) { s.nvm.segments = { { "App_Upgrade", {} }, { "App_Env", {} }, { "ESP32", {} } }; });
    const auto strategy = makeStrategy();

    EXPECT_EQ(strategy.getFirmwareSegments().value(),
        (std::vector<vov::FirmwareSegment> { { "App_Upgrade" }, { "App_Env" }, { "ESP32" } }));
}

TEST_F(SingleProcessorStrategy, AWrittenImageIsReportedBeforeAndAfterAndReadsBack)
{
    auto strategy = makeStrategy();
    const auto image = bytes({ 1, 2, 3, 4, 5 });

    EXPECT_TRUE(strategy.updateFirmwareSegment({ "App_Upgrade" }, image).has_value());

    EXPECT_EQ(heard(), (Heard { "App_Upgrade progress 0", "App_Upgrade progress 100", "App_Upgrade succeeded" }));
    EXPECT_EQ(segmentBytes("App_Upgrade", 5), (std::vector<std::uint8_t> { 1, 2, 3, 4, 5 }));
    const auto downloaded = strategy.downloadFirmwareSegment({ "App_Upgrade" }).value();
    // The download may be longer than the five bytes written, so only its beginning is compared
    // with the image.
    ASSERT_GE(downloaded.size(), image.size());
    EXPECT_EQ(std::vector<std::byte>(downloaded.begin(), downloaded.begin() + 5), image);
}

TEST_F(SingleProcessorStrategy, AnEmptyImageReportsNoProgressBeforeSuccess)
{
    auto strategy = makeStrategy();

    EXPECT_TRUE(strategy.updateFirmwareSegment({ "App_Settings" }, {}).has_value());
    // With no bytes to write the second report is 0 as well and never reaches 100. Only the
    // success callback tells that the update is over.
    EXPECT_EQ(heard(), (Heard { "App_Settings progress 0", "App_Settings progress 0", "App_Settings succeeded" }));
}

TEST_F(SingleProcessorStrategy, AFailedWriteIsReportedWithItsError)
{
    auto strategy = makeStrategy();

    // The first progress report goes out before the segment turns out to be missing. The failure
    // then takes the place of both the second report and the success.
    const auto result = strategy.updateFirmwareSegment({ "Nowhere" }, bytes({ 1 }));
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().what(), "invalid segment index");
    EXPECT_EQ(heard(), (Heard { "Nowhere progress 0", "Nowhere failed: invalid segment index" }));
}

TEST_F(SingleProcessorStrategy, WithoutAnOwnerNothingIsReportedAndTheResultIsTheSame)
{
    auto strategy = makeStrategy(false);

    EXPECT_TRUE(strategy.updateFirmwareSegment({ "App_Upgrade" }, bytes({ 9 })).has_value());
    EXPECT_EQ(strategy.updateFirmwareSegment({ "Nowhere" }, bytes({ 9 })).error().what(), "invalid segment index");
    EXPECT_TRUE(heard().empty());
    // Shows that the write did take place, although nobody was told of it.
    EXPECT_EQ(segmentBytes("App_Upgrade", 1), std::vector<std::uint8_t> { 9 });
}

TEST_F(SingleProcessorStrategy, AFailedDownloadComesBackAsTheFacadesError)
{
    const auto strategy = makeStrategy();
    EXPECT_EQ(strategy.downloadFirmwareSegment({ "Nowhere" }).error().what(), "invalid segment index");
}

} // namespace

} // namespace strategyBaseTests
