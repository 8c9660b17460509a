/*
 * Exercises firmware versions, encryption flags, segment updates, the co-processor updater and the
 * factory restore against an emulated device. Device notifications do not reach the app space by
 * themselves: the delegate queues them and deliverNotifications() feeds them in, so a test decides
 * when an exchange proceeds. A co-processor update starts in set() and then runs on those
 * notifications, each request for a block being answered by sending it. Reports are read from two
 * listeners, one for the behaviours and one for the updater, and stay there until a test clears
 * them.
 */
#include "vov/behaviours/KdpContext.h"
#include "vov/behaviours/StandardFirmwareBehaviour.h"
#include "vov/device/KdpDevice.h"
#include "vov/firmware/Esp32FirmwareUpdater.h"
#include "vov/firmware/FirmwareSegments.h"
#include "vov/notifications/ChangeBroadcastListener.h"

#include "kdp/AppSpace.h"
#include "kdp/metadata/Metadata.h"

#include "../../kdp/tests/AppSpaceFixture.h"
#include "../../kdp/tests/DescriptionText.h"
#include "SettingsSegment.h"
#include "TestDevice.h"
#include "deviceemulator/CoprocessorUpdate.h"
#include "deviceemulator/DeviceEmulator.h"
#include "deviceemulator/EmulatedDevice.h"
#include "deviceemulator/VendorAppSpace.h"
#include "testsupport/LogCapture.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace firmwareBehaviourTests
{

namespace
{

using Strings = std::vector<std::string>;
using vov::FirmwareSegment;

// The version members, the boot record and the co-processor's record. espSpace: firmware
// version bytes [12, 16), request state [16], block number [17, 21), encryption [21],
// protocol version [22], dead flag [23], failure reason [24].
const char* const appSpaceText = R"("enums": {
    "eDfuNotify": {"type": "uint8", "enumerators": {"eNextblock": 0, "eFinish": 1, "eError": 2, "eClear": 3}},
    "eFlashEnc": {"type": "uint8", "enumerators": {"ESP_FLASH_ENC_MODE_DISABLED": 0,
                  "ESP_FLASH_ENC_MODE_DEVELOPMENT": 1, "ESP_FLASH_ENC_MODE_RELEASE": 2}},
    "eFailReason": {"type": "uint8", "enumerators": {"eNoFailure": 0, "eMd5Mismatch": 1}}
  },
  "structs": {
    "bootMode": {"members": {"isFirmwareEncrypted": {"type": "bool", "offset": 0, "size": 1}}},
    "espVersion": {"members": {
      "major": {"type": "uint8", "offset": 0, "size": 1}, "minor": {"type": "uint8", "offset": 1, "size": 1},
      "patch": {"type": "uint8", "offset": 2, "size": 1}, "build": {"type": "uint8", "offset": 3, "size": 1}}},
    "espRecord": {"members": {
      "firmwareVersion": {"type": "espVersion", "offset": 0, "size": 4},
      "DFU_NOTIFY": {"type": "eDfuNotify", "offset": 4, "size": 1},
      "blockId": {"type": "uint32", "offset": 5, "size": 4},
      "encryption": {"type": "eFlashEnc", "offset": 9, "size": 1},
      "ipcProtocolVersion": {"type": "uint8", "offset": 10, "size": 1},
      "ESPIsDead": {"type": "bool", "offset": 11, "size": 1},
      "reasonForFail": {"type": "eFailReason", "offset": 12, "size": 1}}},
    "APP_SPACE": {"members": {
      "versionMajor": {"type": "uint16", "offset": 0, "size": 2, "notify-client": 1},
      "versionMinor": {"type": "uint16", "offset": 2, "size": 2, "notify-client": 1},
      "versionStageRelease": {"type": "uint16", "offset": 4, "size": 2, "notify-client": 1},
      "versionBuildNr": {"type": "uint16", "offset": 6, "size": 2, "notify-client": 1},
      "bootAndJTAGMode": {"type": "bootMode", "offset": 8, "size": 1, "notify-client": 1},
      "standalone": {"type": "uint8", "offset": 9, "size": 1},
      "espSpace": {"type": "espRecord", "offset": 12, "size": 13, "notify-client": 1}
  }}})";

// Start of the co-processor's record in the app space. Offsets within the record are added to it:
// the request state is at 12 + 4 = 16 and the encryption mode at 12 + 9 = 21.
constexpr std::size_t espSpaceOffset = 12;

// Behaviours report through one test device, the co-processor updater through another, so
// that a test sees who reported what.
class Firmware : public ::testing::Test
{
protected:
    // The delegate is attached before the device is initialised and before the app space exists,
    // so notifications from then on are queued and wait for the first delivery.
    void SetUp() override
    {
        emulator->withState(
            [](deviceemulator::DeviceState& state)
            {
                // The starting rate and clock differ from the 48000 Hz and clock 41 that a factory
                // restore sets, so a test can tell whether the restore wrote them.
                state.acceptsRateAndClock = true;
                state.sampleRate = 44100;
                state.clockSource = 1;
            });
        owner->addListener(heard);
        updaterOwner->addListener(heardFromUpdater);
        device->setDelegate(&delegate);
        device->initialise();
        appSpace = std::make_shared<kdp::AppSpace>(*device, metadata);
        context = std::make_unique<vov::kdp::KdpContext>(
            *device, appSpace, metadata, vov::KdpDevice::ChangeBroadcaster(owner.get()));
    }

    // The context goes first, while the device, app space and owner it was built on are still
    // alive.
    void TearDown() override
    {
        context.reset();
        owner->removeListener(heard);
        updaterOwner->removeListener(heardFromUpdater);
    }

    // Writes all four version members at once, each as a little-endian 16-bit number in bytes 0 to
    // 7, then lets the app space hear of it. The patch number goes to versionStageRelease.
    void setVersion(std::uint16_t major, std::uint16_t minor, std::uint16_t patch, std::uint16_t build)
    {
        // The casts keep the low byte, and the shift brings down the high one: 513 becomes 1
        // followed by 2.
        const std::uint8_t bytes[]
            = { std::uint8_t(major), std::uint8_t(major >> 8), std::uint8_t(minor), std::uint8_t(minor >> 8),
                  std::uint8_t(patch), std::uint8_t(patch >> 8), std::uint8_t(build), std::uint8_t(build >> 8) };
        memory->writeFromDevice(0, bytes);
        deliverNotifications();
    }

    // Changes memory as the device itself would, which queues a notification, and delivers it at
    // once. A behaviour called afterwards sees the new bytes.
    void writeFromDevice(std::size_t offset, std::vector<std::uint8_t> bytes)
    {
        memory->writeFromDevice(offset, bytes);
        deliverNotifications();
    }

    // The device's notifications reach the app space in order, one after the other, as the
    // device's sequencer would deliver them.
    void deliverNotifications()
    {
        // Handling one notification may make the device queue another, as when a block sent to the
        // co-processor brings the request for the next. The loop therefore runs until the queue is
        // empty, not for the number it held at the start.
        while (! delegate.pending.empty())
        {
            const auto bits = delegate.pending.front();
            // Taken off the queue before it is handled, so that an entry added meanwhile, or an
            // exception, cannot cause the same one to be delivered twice.
            delegate.pending.pop_front();
            appSpace->notify(bits);
        }
    }

    // Returns everything heard so far and clears nothing. A test that wants only the later reports
    // has to empty the listener's list itself.
    Strings reports(testdevice::RecordingListener& listener, const testdevice::TestDevice& of)
    {
        testdevice::drain(of.getTaskSequencer());
        return listener.heard;
    }

    // The updater reports through updaterOwner instead of owner and owns its timeout delegate, but
    // that delegate shares its state with the fixture, which is how a test can fire the timeout.
    std::unique_ptr<kdp::Esp32FirmwareUpdater> makeUpdater()
    {
        return std::make_unique<kdp::Esp32FirmwareUpdater>(*appSpace, *device,
            std::make_unique<vov::ChangeBroadcastListener>(updaterOwner.get()),
            std::make_unique<ManualTimeout>(timeout));
    }

    // Only the user notifications are kept; the other callbacks have no part in these tests.
    struct Delegate : Pal::DeviceDelegate
    {
        void unmount() override { }
        void userDcpReceived(std::uint32_t bits) override { pending.push_back(bits); }
        void sampleRateChanged() override { }
        void clockSourceChanged() override { }
        void clockLockChanged() override { }
        std::deque<std::uint32_t> pending;
    };

    // Fires only when the test says so.
    struct TimeoutState
    {
        // Empty while no timeout is pending, so it also tells a test whether the updater is
        // waiting.
        std::function<void()> onTimeout;
    };
    struct ManualTimeout : utils::TaskSequencer::TimeoutDelegate
    {
        explicit ManualTimeout(std::shared_ptr<TimeoutState> state)
            : state(std::move(state))
        {
        }
        // Replaces any earlier callback, as a restarted timer would, and ignores the duration; no
        // test has to wait for real seconds.
        void restartTimeout(std::function<void()> onTimeout, std::chrono::seconds) override
        {
            state->onTimeout = std::move(onTimeout);
        }
        void cancelTimeout() override { state->onTimeout = nullptr; }
        std::shared_ptr<TimeoutState> state;
    };

    // Comes before memory, which is laid out from this description while the fixture is being
    // constructed.
    const kdp::metadata::Metadata metadata { kdptest::descriptionText(
        R"({"product-name": "Firmware Interface", "sources": [], "destinations": []})", appSpaceText) };
    std::shared_ptr<deviceemulator::DeviceEmulator> emulator
        = std::make_shared<deviceemulator::DeviceEmulator>(deviceemulator::makeStandardDevice());
    std::shared_ptr<deviceemulator::AppSpaceMemory> memory
        = deviceemulator::serveAppSpace(*emulator, appspacetest::layoutOf(metadata));
    std::unique_ptr<deviceemulator::EmulatedDevice> device = std::make_unique<deviceemulator::EmulatedDevice>(emulator);
    Delegate delegate;
    std::shared_ptr<kdp::AppSpace> appSpace;
    std::shared_ptr<testdevice::TestDevice> owner = std::make_shared<testdevice::TestDevice>();
    std::shared_ptr<testdevice::TestDevice> updaterOwner = std::make_shared<testdevice::TestDevice>();
    testdevice::RecordingListener heard;
    testdevice::RecordingListener heardFromUpdater;
    std::shared_ptr<TimeoutState> timeout = std::make_shared<TimeoutState>();
    std::unique_ptr<vov::kdp::KdpContext> context;
};

// Makes an image whose neighbouring bytes differ, so that shifted or missing data is noticed.
// Values wrap at 256: index 0 gives 3, index 1 gives 10, and index 37 gives 262, stored as 6.
std::vector<std::byte> imageOf(std::size_t size)
{
    std::vector<std::byte> image(size);
    for (std::size_t i = 0; i < size; ++i)
        image[i] = std::byte(i * 7 + 3);
    return image;
}

// Gives success a text as well, so one comparison in a table covers both the cases that must fail
// and those that must not.
std::string errorText(const auto& result)
{
    return result ? std::string("<no error>") : result.error().what();
}

TEST_F(Firmware, VersionAppTypeAndSegmentVersionFollowTheMinorNumber)
{
    const auto firmware = vov::kdp::makeStandardFirmwareBehaviour();
    struct Case
    {
        std::uint16_t minor;
        vov::FirmwareAppType appType;
        const char* segmentVersion;
    };
    // Minor numbers 1 and 2 denote the two app types; 0 and 3 leave the type unspecified. The
    // upgrade segment has a version only in the unspecified case, and with 1 or 2 the very same
    // numbers are refused for it.
    const Case cases[] = {
        { 0, vov::FirmwareAppType::unspecified, "<no error>" },
        { 1, vov::FirmwareAppType::type1, "invalid version number for app upgrade segment" },
        { 2, vov::FirmwareAppType::type2, "invalid version number for app upgrade segment" },
        { 3, vov::FirmwareAppType::unspecified, "<no error>" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.minor);
        // A patch of 513 needs both of its bytes; a reader that took only the low one would return
        // 1.
        setVersion(4, c.minor, 513, 7);
        const auto version = firmware.version.get(*context);
        ASSERT_TRUE(version);
        EXPECT_EQ(*version, (utils::Version { 4, c.minor, 513, 7 }));
        EXPECT_EQ(firmware.appType.get(*version), c.appType);
        const auto segmentVersion = firmware.segmentVersion.get(*context, FirmwareSegment { "App_Upgrade" });
        EXPECT_EQ(errorText(segmentVersion), c.segmentVersion);
        if (segmentVersion)
        {
            EXPECT_EQ(*segmentVersion, (vov::FirmwareSegmentVersion { { "App_Upgrade" }, *version }));
        }
    }
    // The segment exists in the list of segments, but a version is given only for the upgrade
    // segment.
    EXPECT_EQ(errorText(firmware.segmentVersion.get(*context, FirmwareSegment { "App_Gold" })),
        "firmware segment App_Gold is not supported.");
}

// The description lacks versionStageRelease, the member behind the patch number, while the other
// three are there. The version error names the failing part; the segment version replaces it with
// a message about the upgrade version as a whole.
TEST_F(Firmware, AMissingVersionMemberNamesThePartThatFailed)
{
    const kdp::metadata::Metadata partial { kdptest::descriptionText(R"({"sources": [], "destinations": []})",
        R"("enums": {}, "structs": {"APP_SPACE": {"members": {
            "versionMajor": {"type": "uint16", "offset": 0, "size": 2, "notify-client": 1},
            "versionMinor": {"type": "uint16", "offset": 2, "size": 2, "notify-client": 1},
            "versionBuildNr": {"type": "uint16", "offset": 6, "size": 2}}}})") };
    auto partialAppSpace = std::make_shared<kdp::AppSpace>(*device, partial);
    // A broadcaster without a device is enough, since this test expects no reports.
    vov::kdp::KdpContext partialContext(*device, partialAppSpace, partial, vov::KdpDevice::ChangeBroadcaster());

    const auto firmware = vov::kdp::makeStandardFirmwareBehaviour();
    EXPECT_EQ(errorText(firmware.version.get(partialContext)), "failed to get patch version");
    EXPECT_EQ(errorText(firmware.segmentVersion.get(partialContext, FirmwareSegment { "App_Upgrade" })),
        "could not read app upgrade version from app space");
}

// Both behaviours take the app segments' answer from the boot record, and only the one with a
// co-processor also knows ESP32, whose answer comes from the co-processor's record. Each source is
// switched on first, so a false cannot be mistaken for memory that was left at zero.
TEST_F(Firmware, EncryptionFlagPerSegment)
{
    const auto standard = vov::kdp::makeStandardFirmwareBehaviour();
    const auto withCoprocessor = vov::kdp::makeDeviceWithEsp32FirmwareBehaviour(makeUpdater());
    writeFromDevice(8, { 1 });
    writeFromDevice(espSpaceOffset + 9, { 2 });

    struct Case
    {
        const char* segment;
        const char* standardAnswer;
        const char* coprocessorAnswer;
    };
    // App_Disk is reported as not encrypted although the boot flag is set, while App_Settings is
    // refused by both behaviours and so is neither true nor false.
    const Case cases[] = {
        { "App_Upgrade", "true", "true" },
        { "App_Gold", "true", "true" },
        { "App_Disk", "false", "false" },
        { "ESP32", "firmware segment ESP32 is not supported.", "true" },
        { "App_Settings", "firmware segment App_Settings is not supported.",
            "firmware segment App_Settings is not supported." },
    };
    const auto text = [](const vov::Result<bool>& result)
    { return result ? std::string(*result ? "true" : "false") : result.error().what(); };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.segment);
        EXPECT_EQ(text(standard.encrypted.get(*context, FirmwareSegment { c.segment })), c.standardAnswer);
        EXPECT_EQ(text(withCoprocessor.encrypted.get(*context, FirmwareSegment { c.segment })), c.coprocessorAnswer);
    }
    // 1 is the development mode. It does not count as encrypted, unlike the release mode 2 written
    // above, so the enum value must not be treated as a plain flag.
    writeFromDevice(espSpaceOffset + 9, { 1 });
    EXPECT_EQ(withCoprocessor.encrypted.get(*context, kdp::firmwareSegments::esp32), false);
}

// The two versions share no number, so reading one from the other's members would be noticed. The
// minor number is 0 because 1 or 2 would make the upgrade segment's version an error.
TEST_F(Firmware, TheCoprocessorRecordAddsItsSegmentAndItsOwnVersion)
{
    setVersion(1, 0, 9, 9);
    writeFromDevice(espSpaceOffset, { 5, 6, 7, 8 });
    const auto firmware = vov::kdp::makeDeviceWithEsp32FirmwareBehaviour(makeUpdater());

    const auto segments = firmware.segments.get(*context);
    ASSERT_TRUE(segments);
    // The order is part of the expectation, with the co-processor's segment after the app
    // segments.
    EXPECT_EQ(*segments,
        (std::vector<FirmwareSegment> {
            { "App_Upgrade" }, { "App_Settings" }, { "App_Env" }, { "App_Gold" }, { "ESP32" } }));
    EXPECT_EQ(firmware.segmentVersion.get(*context, kdp::firmwareSegments::esp32),
        (vov::FirmwareSegmentVersion { { "ESP32" }, utils::Version { 5, 6, 7, 8 } }));
    EXPECT_EQ(firmware.segmentVersion.get(*context, FirmwareSegment { "App_Upgrade" }),
        (vov::FirmwareSegmentVersion { { "App_Upgrade" }, utils::Version { 1, 0, 9, 9 } }));
}

// A standard update is complete when set() returns, so its progress knows only 0 and 100. A
// failure skips the 100 and reports the same text that the caller gets back.
TEST_F(Firmware, AStandardUpdateReportsNoneThenAllThenSuccessAndAFailedOneNoneThenTheFailure)
{
    auto firmware = vov::kdp::makeStandardFirmwareBehaviour();
    const auto image = imageOf(300);

    EXPECT_TRUE(firmware.segment.set(*context, FirmwareSegment { "App_Upgrade" }, image));
    EXPECT_EQ(reports(heard, *owner),
        (Strings { "App_Upgrade progress 0", "App_Upgrade progress 100", "App_Upgrade succeeded" }));
    const auto downloaded = firmware.segment.get(*context, FirmwareSegment { "App_Upgrade" });
    ASSERT_TRUE(downloaded);
    // Compares the first 300 bytes only, so whatever the segment returns beyond the image does not
    // matter.
    EXPECT_TRUE(std::equal(image.begin(), image.end(), downloaded->begin()));

    // Without this the three reports of the successful update would precede the two expected
    // below.
    heard.heard.clear();
    const auto failed = firmware.segment.set(*context, FirmwareSegment { "App_Missing" }, image);
    ASSERT_FALSE(failed);
    EXPECT_EQ(reports(heard, *owner),
        (Strings { "App_Missing progress 0", "App_Missing failed: " + std::string(failed.error().what()) }));
}

// Adds an emulated co-processor that requests blocks through the app space record, and a behaviour
// whose updater serves those requests when notifications are delivered.
class CoprocessorFirmware : public Firmware
{
protected:
    void SetUp() override
    {
        Firmware::SetUp();
        // The first two numbers place the request state at byte 16 and the block number at byte
        // 17. The last three match eNextblock, eFinish and eError in the description. Since 0
        // means next block, a zeroed record would look like a request, which is why eClear, 3, is
        // written next.
        coprocessor = deviceemulator::serveCoprocessorUpdate(
            *emulator, memory, { espSpaceOffset + 4, espSpaceOffset + 5, 0, 1, 2 });
        // The record starts with no request.
        writeFromDevice(espSpaceOffset + 4, { 3 });
        firmware = std::make_unique<vov::kdp::FirmwareBehaviour>(
            vov::kdp::makeDeviceWithEsp32FirmwareBehaviour(makeUpdater()));
    }

    // The behaviour owns the updater, which was built on the app space and the device, so it is
    // destroyed before the base fixture takes its own parts down.
    void TearDown() override
    {
        firmware.reset();
        Firmware::TearDown();
    }

    std::shared_ptr<deviceemulator::CoprocessorUpdate> coprocessor;
    std::unique_ptr<vov::kdp::FirmwareBehaviour> firmware;
};

// The behaviour hands the image over and reports nothing itself: the updater's own listener
// hears every block and the outcome.
TEST_F(CoprocessorFirmware, AnUpdateGoesToTheUpdaterWhichReportsEachBlockAndTheSuccess)
{
    const auto image = imageOf(2500);
    // Success here means only that the update was announced. The blocks travel during the delivery
    // that follows, and the outcome reaches the updater's listener, not this result.
    ASSERT_TRUE(firmware->segment.set(*context, kdp::firmwareSegments::esp32, image));
    deliverNotifications();

    EXPECT_EQ(reports(heard, *owner), Strings {});
    // 2500 bytes make blocks of 1024, 1024 and 452, so progress is reported after 1024, 2048 and
    // 2500 bytes. The middle texts use makeProgress itself and thus follow its rounding.
    EXPECT_EQ(reports(heardFromUpdater, *updaterOwner),
        (Strings { "ESP32 progress 0",
            fmt::format("ESP32 progress {}", vov::makeProgress({ 1024 }, { 2500 }).percent()),
            fmt::format("ESP32 progress {}", vov::makeProgress({ 2048 }, { 2500 }).percent()), "ESP32 progress 100",
            "ESP32 succeeded" }));
    const auto received = coprocessor->received();
    // Has to come before the comparison, which reads as many bytes from the image as were
    // received.
    ASSERT_EQ(received.size(), image.size());
    EXPECT_TRUE(std::equal(received.begin(), received.end(), reinterpret_cast<const std::uint8_t*>(image.data())));
    EXPECT_EQ(coprocessor->announcedSize(), 2500u);

    // The next update may start once this one has ended.
    EXPECT_TRUE(firmware->segment.set(*context, kdp::firmwareSegments::esp32, imageOf(10)));
}

// Blocks count from 0, so the first one gets through and the second fails. That leaves three
// reports: the initial 0, the progress of block 0 and the failure.
TEST_F(CoprocessorFirmware, TheCoprocessorsFailureEndsTheUpdateAsAFailure)
{
    coprocessor->failAtBlock(1);
    ASSERT_TRUE(firmware->segment.set(*context, kdp::firmwareSegments::esp32, imageOf(2500)));
    deliverNotifications();

    const auto reported = reports(heardFromUpdater, *updaterOwner);
    ASSERT_EQ(reported.size(), 3u);
    EXPECT_EQ(reported.front(), "ESP32 progress 0");
    // Searching backwards from position 0 can match only at the very start, so this checks the
    // prefix and leaves the reason open.
    EXPECT_EQ(reported.back().rfind("ESP32 failed: ", 0), 0u);
}

// The block goes out from inside the app space's notification: a transport failure there ends
// the update as a failure instead of leaving the notification.
TEST_F(CoprocessorFirmware, ABlockTheTransportCannotSendFailsTheUpdate)
{
    // Command 1 of this category carries the blocks and command 0 the announcement. The fault is
    // on the former, so set() still succeeds and the error appears only during delivery.
    emulator->injectFault(deviceemulator::Fault::status(5).on(deviceemulator::coprocessorCategory, 1));
    ASSERT_TRUE(firmware->segment.set(*context, kdp::firmwareSegments::esp32, imageOf(2500)));
    EXPECT_NO_THROW(deliverNotifications());

    const auto reported = reports(heardFromUpdater, *updaterOwner);
    // No block was sent, so there is no progress between the initial 0 and the failure.
    ASSERT_EQ(reported.size(), 2u);
    EXPECT_EQ(reported.front(), "ESP32 progress 0");
    EXPECT_EQ(reported.back().rfind("ESP32 failed: ", 0), 0u);
    // Accepting another image shows that the failure also ended the running state; otherwise the
    // answer would be that an update is already running.
    EXPECT_TRUE(firmware->segment.set(*context, kdp::firmwareSegments::esp32, imageOf(10)));
}

// A block number from the device is checked before the image is read.
TEST_F(CoprocessorFirmware, ARequestBeyondTheImageFailsTheUpdateWithoutSendingAnything)
{
    coprocessor->askBeyondTheImage();
    // 2048 bytes are exactly two blocks, numbered 0 and 1. Block 2 is the first one past the end,
    // which makes this the boundary case.
    ASSERT_TRUE(firmware->segment.set(*context, kdp::firmwareSegments::esp32, imageOf(2048)));
    deliverNotifications();

    EXPECT_EQ(reports(heardFromUpdater, *updaterOwner),
        (Strings { "ESP32 progress 0", "ESP32 failed: the co-processor asked for block 2 of 2" }));
    // The journal has no block command, so the refusal came before anything was sent.
    EXPECT_TRUE(emulator->getJournal(deviceemulator::coprocessorCategory, 1).empty());
}

// The queued notifications are deliberately left undelivered, so to the updater the co-processor
// is silent. The refused second call must neither disturb the first update nor add a report.
TEST_F(CoprocessorFirmware, ASilentCoprocessorTimesOutAndASecondUpdateIsRefusedMeanwhile)
{
    ASSERT_TRUE(firmware->segment.set(*context, kdp::firmwareSegments::esp32, imageOf(10)));
    EXPECT_EQ(errorText(firmware->segment.set(*context, kdp::firmwareSegments::esp32, imageOf(10))),
        "a co-processor update is already running");
    // Makes sure a timeout was armed; calling an empty std::function would throw.
    ASSERT_TRUE(timeout->onTimeout);
    timeout->onTimeout();

    EXPECT_EQ(reports(heardFromUpdater, *updaterOwner),
        (Strings { "ESP32 progress 0", "ESP32 failed: the co-processor stopped answering during its update" }));
}

// Progress 0 is reported only once an update has really begun. Neither a failed announcement nor
// an empty image gets that far, so the caller's result is the only sign of them.
TEST_F(CoprocessorFirmware, AFailedAnnouncementIsTheAnswerAndNothingIsReported)
{
    emulator->injectFault(deviceemulator::Fault::status(5).on(deviceemulator::coprocessorCategory, 0));
    EXPECT_FALSE(firmware->segment.set(*context, kdp::firmwareSegments::esp32, imageOf(10)));
    EXPECT_EQ(errorText(firmware->segment.set(*context, kdp::firmwareSegments::esp32, {})),
        "the co-processor firmware image is empty");
    EXPECT_EQ(reports(heardFromUpdater, *updaterOwner), Strings {});
}

// The standalone setter notes the state of the device at the moment it is called, so one text
// proves that the rate, the clock and the erase were all done by then.
TEST_F(Firmware, FactoryRestoreSetsRateAndClockThenErasesTheSettingsThenLeavesStandalone)
{
    auto steps = std::make_shared<Strings>();
    const auto settingsErased = [this] { return settingstest::isSettingsSegmentErased(*emulator); };
    // Gives the erase something to remove, so that the segment found erased later is the work of
    // the restore.
    settingstest::fillSettingsSegment(*emulator);
    auto standalone = vov::kdp::DevicePropertyBehaviour<bool>::fromFunctions(
        [](const vov::kdp::Context&) -> vov::Result<bool> { return true; },
        [&, steps](vov::kdp::Context&, bool on) -> vov::Result<void>
        {
            // The state is read inside the callback on purpose; looked at after the restore, it
            // would say nothing about the order.
            steps->push_back(fmt::format("standalone {} after erase {} at {} Hz clock {}", on, settingsErased(),
                emulator->getState().sampleRate.value_or(0), device->getClockSource()));
            return {};
        });
    auto restore = vov::kdp::makeRestoreFactoryDefaultBehaviour(*device, standalone);

    EXPECT_TRUE(restore.set(*context));
    EXPECT_EQ(*steps, (Strings { "standalone false after erase true at 48000 Hz clock 41" }));
}

// A USB interface whose audio device is missing throws on the rate and the clock; the settings
// must be erased all the same.
TEST_F(Firmware, FactoryRestoreWhoseRateAndClockAreRefusedStillErasesTheSettingsAndLeavesStandalone)
{
    emulator->withState([](deviceemulator::DeviceState& state) { state.acceptsRateAndClock = false; });
    settingstest::fillSettingsSegment(*emulator);
    // Starts empty to keep apart a setter that was not called and one that was called with false.
    // Comparing an empty optional with false yields unequal.
    std::optional<bool> standaloneWritten;
    auto standalone = vov::kdp::DevicePropertyBehaviour<bool>::fromFunctions(
        [](const vov::kdp::Context&) -> vov::Result<bool> { return true; },
        [&](vov::kdp::Context&, bool on) -> vov::Result<void>
        {
            standaloneWritten = on;
            return {};
        });
    auto restore = vov::kdp::makeRestoreFactoryDefaultBehaviour(*device, standalone);
    // Opened just before the restore, so it holds the restore's own messages, the rate before the
    // clock.
    testsupport::LogCapture log;

    // The refused rate and clock do not turn the result into an error; they appear only in the
    // log.
    EXPECT_TRUE(restore.set(*context));
    EXPECT_TRUE(settingstest::isSettingsSegmentErased(*emulator));
    EXPECT_EQ(standaloneWritten, false);
    EXPECT_EQ(emulator->getState().sampleRate, 44100u);
    EXPECT_EQ(log.messages("vov"),
        (Strings { "factory restore: sample rate not set: Sample rate not implemented",
            "factory restore: clock source not set: Clock source not supported" }));
}

// The rate and clock already set stay set; the standalone mode is not touched.
TEST_F(Firmware, AFailedSettingsEraseIsTheRestoresAnswer)
{
    // Takes the settings segment out of the emulated flash, which makes the erase fail while the
    // rate and clock still work.
    emulator->withState([](deviceemulator::DeviceState& state)
        { std::erase_if(state.nvm.segments, [](const auto& segment) { return segment.name == "App_Settings"; }); });
    // A device initialised after the removal is used here, as the fixture's own was initialised
    // while the segment still existed.
    deviceemulator::EmulatedDevice withoutSettings(emulator);
    withoutSettings.initialise();
    bool standaloneTouched = false;
    auto standalone = vov::kdp::DevicePropertyBehaviour<bool>::fromFunctions(
        [](const vov::kdp::Context&) -> vov::Result<bool> { return true; },
        [&](vov::kdp::Context&, bool) -> vov::Result<void>
        {
            standaloneTouched = true;
            return {};
        });
    auto restore = vov::kdp::makeRestoreFactoryDefaultBehaviour(withoutSettings, standalone);

    // The erase error comes back unchanged and ends the restore before its last step. Rate and
    // clock come earlier and are not rolled back, which the last two checks confirm.
    EXPECT_EQ(errorText(restore.set(*context)), "invalid segment index");
    EXPECT_FALSE(standaloneTouched);
    EXPECT_EQ(emulator->getState().sampleRate, 48000u);
    EXPECT_EQ(withoutSettings.getClockSource(), 41u);
}

} // namespace

} // namespace firmwareBehaviourTests
