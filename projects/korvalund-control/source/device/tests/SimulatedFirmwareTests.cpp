/*
 * Drives simulated devices through firmware upload, reset and factory defaults, and checks both
 * what they answer and what they post. Tests call a connected device and block on its answers,
 * while restarts, update completions and upload progress arrive as actions that PostedActions
 * gathers once the message loop is pumped. What a reset leads to depends on what came before it:
 * after an accepted upload it schedules the completion of that update, otherwise a restart.
 * Firmware has to be carried for the product id before an upload can succeed.
 */
#include "SimulatedDeviceFixture.h"

#include "device/Firmware.h"
#include "device/models/VirtualDuon4thGen.h"
#include "device/models/VirtualHexor4thGen.h"
#include "device/models/VirtualQuarn4thGen.h"
#include "device/models/VirtualVesk4thGen.h"
#include "device/models/VirtualZeqZenth.h"

#include "model/actions/FirmwareUpdateActions.h"

#include "testsupport/MessageLoop.h"

#include <fmt/format.h>
#include <gmock/gmock.h>

namespace tamberly
{
namespace simulatedFirmwareTests
{

namespace
{

using devicetest::messageOf;
using testing::ElementsAreArray;
using InitialState = VirtualDevice::InitialState;
using SimulatedFirmware = devicetest::SimulatedDeviceFixture;

const vov::FirmwareSegment upgradeSegment { "App_Upgrade" };
// The content is arbitrary, but it must not be empty: an upload without bytes is refused as an
// invalid image.
const std::vector<std::byte> image { std::byte { 1 }, std::byte { 2 } };

// The explicit length of 5 keeps the literal's terminating zero out of the payload. Tests tell one
// image from another by its version.
Firmware carriedImage(const char* version)
{
    Firmware firmware;
    firmware.data.append("image", 5);
    firmware.version = version;
    return firmware;
}

// What the simulated devices post on the bus, in order of delivery.
class PostedActions : private korvalund::ActionDispatcher::Listener
{
public:
    // Listening starts here, so a test creates this object before the device can post; an earlier
    // action would be missed. The destructor must unregister through the same dispatcher member
    // that registered.
    explicit PostedActions(const korvalund::ActionDispatcher& bus)
        : dispatcher(bus)
    {
        dispatcher.addListener(*this);
    }
    ~PostedActions() override { dispatcher.removeListener(*this); }

    // One line per report, such as "ESP32 ESP32 15 1/3": component, segment, percent, then
    // component index and count. A whole upload can then be compared as a list of strings.
    std::vector<std::string> progress;
    std::vector<VirtualDevice::Options> restarts;
    std::vector<VirtualDevice::Options> updates;

private:
    void handleAction(const korvalund::Action& action) override
    {
        if (const auto* report = action.to<actions::ReportVovFirmwareUpdateStatus>())
        {
            // std::get throws if the status holds another alternative, so a report of a different
            // kind cannot pass as a progress step.
            const auto& step = std::get<vov::firmwareUpdate::UpdatingSegmentProgress>(report->status);
            progress.push_back(fmt::format("{} {} {} {}/{}", step.component, step.segment, step.percent,
                step.componentIndex, step.componentCount));
        }
        else if (const auto* restart = action.to<actions::ResolveVirtualDeviceRestart>())
            restarts.push_back(restart->options);
        else if (const auto* update = action.to<actions::ResolveVirtualDeviceFirmwareUpdate>())
            updates.push_back(update->options);
    }

    korvalund::ActionDispatcher dispatcher;
};

TEST_F(SimulatedFirmware, AnUploadIsCheckedForCarriedFirmwareThenImageThenSegment)
{
    auto& device = connect(getTamberlyDuon4thGenOptions(InitialState::defaults));
    const vov::FirmwareSegment wrongSegment { "ESP32" };
    // The segment is wrong and the image empty as well, yet the missing firmware is what gets
    // reported, which puts that check first.
    EXPECT_EQ(messageOf(device.updateFirmwareSegment(wrongSegment, {}).get()),
        "No firmware was found for the virtual device with pid 19993");

    // 0x4E19 is 19993, the pid in the message above. The device was connected before this image
    // was carried, so the lookup has to happen at upload time.
    const bundledFirmware::ScopedFirmware carried(0x4E19, carriedImage("3.0.9999.0"));
    struct Case
    {
        const vov::FirmwareSegment& segment;
        std::vector<std::byte> image;
        std::string expected;
    };
    // The first case is wrong in both ways and fails on the image, so the image is checked before
    // the segment. The second has a usable image, which leaves the segment as the cause.
    const Case cases[] = {
        { wrongSegment, {}, "Firmware image is invalid" },
        { wrongSegment, image, "Tried to update the wrong segment on a virtual device" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(messageOf(device.updateFirmwareSegment(c.segment, c.image).get()), c.expected);
        // A reset is what turns a pending update into a scheduled completion, so it has to come
        // before asking whether one was scheduled.
        ASSERT_TRUE(device.reset().get().has_value());
        EXPECT_FALSE(onDevice([](VirtualDevice& d) { return d.isFirmwareUpdateCompletionScheduled(); }))
            << "a refused upload leaves no update pending";
    }

    ASSERT_EQ(messageOf(device.updateFirmwareSegment(upgradeSegment, image).get()), "success");
    ASSERT_TRUE(device.reset().get().has_value());
    EXPECT_TRUE(onDevice([](VirtualDevice& d) { return d.isFirmwareUpdateCompletionScheduled(); }));
    // The completion takes the pending update: a second reset is a restart.
    ASSERT_TRUE(device.reset().get().has_value());
    EXPECT_TRUE(onDevice([](VirtualDevice& d) { return d.isRestartScheduled(); }));
}

TEST_F(SimulatedFirmware, TheCompletionCarriesTheVersionThatTheSabotageLeaves)
{
    const bundledFirmware::ScopedFirmware carried(0x4E19, carriedImage("3.0.9999.0"));
    PostedActions posted(dispatcher);
    const std::pair<FirmwareUpdateSabotageMethod, const char*> cases[] = {
        { FirmwareUpdateSabotageMethod::noSabotage, "3.0.9999.0" },
        { FirmwareUpdateSabotageMethod::errorDuringUpload, "0.0.0.0" },
        { FirmwareUpdateSabotageMethod::failToUpdateDevice, "0.0.0.0" },
        { FirmwareUpdateSabotageMethod::timeout, "0.0.0.0" },
    };
    auto options = getTamberlyDuon4thGenOptions(InitialState::defaults);
    for (const auto& [method, version] : cases)
    {
        options.firmwareUpdateSabotageMethod = method;
        connect(options);
        onDevice(
            [](VirtualDevice& d)
            {
                // Resolves the update directly, with no upload, reset or delay, so the outcome
                // depends on the connected options and the carried image.
                d.resolveVirtualFirmwareUpdate();
                return 0;
            });
        ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return ! posted.updates.empty(); }));
        EXPECT_EQ(posted.updates.back().firmwareVersion, version);
        // Putting the starting version back into the posted options must give the connected ones
        // again, which would expose a change to another setting.
        EXPECT_EQ(posted.updates.back().withFirmwareVersion("3.0.2452.0"), options) << "only the version differs";
        // Without this the next wait would end at once on the action left from this round.
        posted.updates.clear();
    }
}

TEST_F(SimulatedFirmware, TheBundleModelReportsItsEighteenStepsInOrderOverThreeSeconds)
{
    const bundledFirmware::ScopedFirmware carried(0x4E1D, carriedImage("5.0.0.0"));
    PostedActions posted(dispatcher);
    auto& device = connect(getTamberlyVesk4thGenOptions(InitialState::defaults));
    // One bootstrap step, sixteen steps from 15 to 90 percent ((90 - 15) / 5 + 1), and one final
    // step make the eighteen.
    std::vector<std::string> expected { "Bootstrap Bootstrap 5 0/3" };
    for (int percentage = 15; percentage <= 90; percentage += 5)
        expected.push_back(fmt::format("ESP32 ESP32 {} 1/3", percentage));
    expected.push_back("App XMOS 95 2/3");

    const auto started = std::chrono::steady_clock::now();
    ASSERT_EQ(messageOf(device.updateFirmwareSegment(upgradeSegment, image).get()), "success");
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return posted.progress.size() >= 18; }));
    // A lower bound only: it fails if the steps come in a burst, while a slow machine cannot break
    // it. The clock starts before the upload, so the measured time is never too short.
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(2850));
    EXPECT_THAT(posted.progress, ElementsAreArray(expected));

    // Another model's upload reports nothing.
    const bundledFirmware::ScopedFirmware duonImage(0x4E19, carriedImage("3.0.9999.0"));
    auto& duon = connect(getTamberlyDuon4thGenOptions(InitialState::defaults));
    ASSERT_EQ(messageOf(duon.updateFirmwareSegment(upgradeSegment, image).get()), "success");
    // Whether an upload reports steps is decided by product id, so the predicate is asked here and
    // nothing has to be waited for.
    EXPECT_FALSE(onDevice([](VirtualDevice& d) { return usesVovFirmwareUpdater(d.getOptions().productId); }));
    EXPECT_EQ(getFirmwareProgressSteps().size(), 18u);
}

TEST_F(SimulatedFirmware, AResetRestartsTheDeviceASecondLaterWithItsSettings)
{
    PostedActions posted(dispatcher);
    auto& device = connect(getTamberlyQuarn4thGenOptions(InitialState::defaults));
    const vov::MixId mix { 0x302 };
    ASSERT_EQ(messageOf(device.setMixMute(mix, true).get()), "success");
    const auto serial = device.getSerialNumber().get().value();

    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(device.reset().get().has_value());
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return ! posted.restarts.empty(); }));
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(1000));
    // Nothing was uploaded, so the reset must end as a restart and not as an update completion.
    EXPECT_TRUE(posted.updates.empty());

    // Connects a new device from the posted options alone. The mute set above survives only if
    // those options carry the mixer state along with the serial number.
    auto& back = connect(posted.restarts.front());
    EXPECT_EQ(back.getSerialNumber().get().value(), serial);
    EXPECT_EQ(back.getMixMute(mix).get().value(), true);
}

TEST_F(SimulatedFirmware, FactoryDefaultsReplaceTheStateSilently)
{
    auto options = getTamberlyHexor4thGenOptions(InitialState::allControlsEnabled);
    options.msdMode = true;
    auto& device = connect(options);
    std::size_t mark = 0;
    // The result is dropped on purpose: the call moves the mark past what connecting announced, so
    // the next call returns only what the restore adds.
    announcedSince(mark);

    ASSERT_TRUE(device.restoreFactoryDefaults().get().has_value());
    EXPECT_TRUE(announcedSince(mark).empty());
    EXPECT_NEAR(device.getMainOutputLevel().get().value().toDecibels(), -12.0f, 1e-4f);
    EXPECT_EQ(device.getActiveMonitorGroup().get().value(), vov::MonitorGroup::main);
    EXPECT_EQ(device.getMsdMode().get().value(), false);

    // With the option unset the device lacks the mass storage control, and restoring defaults must
    // not give it one.
    options.msdMode.reset();
    auto& withoutMassStorage = connect(options);
    ASSERT_TRUE(withoutMassStorage.restoreFactoryDefaults().get().has_value());
    EXPECT_TRUE(devicetest::isNotImplemented(withoutMassStorage.getMsdMode().get()));
}

TEST_F(SimulatedFirmware, FactoryDefaultsRestoreTheRateTheDeviceStartedFrom)
{
    PostedActions posted(dispatcher);
    auto& device = connect(getTamberlyVesk4thGenOptions(InitialState::defaults));
    const auto factoryRate = device.getSampleRate().get().value();
    ASSERT_TRUE(device.setSampleRate(utils::Hertz { 96000 }).get().has_value());

    ASSERT_TRUE(device.restoreFactoryDefaults().get().has_value());
    EXPECT_EQ(device.getSampleRate().get().value(), factoryRate);
    // The restart that ends a reset builds the device again from what it holds.
    ASSERT_TRUE(device.reset().get().has_value());
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return ! posted.restarts.empty(); }));
    // Checks the options as well as the getter, since a rate restored only in the running device
    // would be lost at the restart.
    EXPECT_EQ(posted.restarts.front().sampleRate, factoryRate);
}

TEST_F(SimulatedFirmware, AZeqZenthGetsItsRoutingsBackInOrder)
{
    auto& device = connect(getZeqZenthOptions(InitialState::defaults));
    const auto routings = device.getRoutings().get().value();
    // Stops the test before the indexing below if the list is shorter than expected.
    ASSERT_EQ(routings.size(), 107u);
    ASSERT_TRUE(device.clearRoutings({ routings[0], routings[50] }).get().has_value());
    ASSERT_TRUE(device.setRoutings({ routings[3] }).get().has_value());
    // Proves that the edits changed the list; otherwise the comparison after the restore would
    // pass without a restore. Both comparisons cover the order as well as the content.
    ASSERT_NE(device.getRoutings().get().value(), routings);

    ASSERT_TRUE(device.restoreFactoryDefaults().get().has_value());
    EXPECT_EQ(device.getRoutings().get().value(), routings);
}

} // namespace

} // namespace simulatedFirmwareTests
} // namespace tamberly
