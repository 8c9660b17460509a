/*
 * Exercises two longer processes the model keeps track of, a factory reset and a firmware update.
 * Both have to be started before their later steps mean anything: a second start of the reset is
 * ignored, and an update status without a record is dropped. The tests walk through each course,
 * then check what is left after clearing and how many callbacks were raised along the way. The
 * device cache gets its own test because it outlives the update record it is stored beside.
 */
#include "model/Model.h"

#include "model/testsupport/RecordingModelListener.h"

#include "SectionFixture.h"

#include <gtest/gtest.h>

namespace tamberly
{
namespace modelProcessesTests
{

namespace
{

using test::RecordingModelListener;
using Names = std::vector<std::string>;
using Stage = FactoryResetProcess::Stage;

TEST(FactoryReset, StartsOnceMovesByStageAndOutlivesTheDevice)
{
    Model model;
    model.setDevice(test::sectionsFixture());
    // Attached after the device is loaded, so loading adds nothing to the counts.
    RecordingModelListener listener(model);
    EXPECT_FALSE(model.getFactoryResetState());

    const FactoryResetProcess process { Stage::required, true };
    model.startFactoryResetProcess(process);
    // A reset is already running, so this start is ignored and the first process stays.
    model.startFactoryResetProcess({ Stage::inProgress, false });
    EXPECT_EQ(model.getFactoryResetState(), process);
    // The stage is already required, so this is silent. The start and the move to inProgress make
    // the 2 callbacks.
    model.updateFactoryResetStage(Stage::required);
    model.updateFactoryResetStage(Stage::inProgress);
    EXPECT_EQ(listener.count("onFactoryResetStageChanged"), 2u);

    model.clearDevice();
    // The stage is the updated one, while the true flag still comes from the first start. The
    // reset is therefore not lost with the device.
    EXPECT_EQ(model.getFactoryResetState(), (FactoryResetProcess { Stage::inProgress, true }));
    model.clearFactoryResetProcess();
    model.clearFactoryResetProcess();
    EXPECT_EQ(listener.count("onFactoryResetStageChanged"), 3u);
}

TEST(FactoryReset, StoredFormReadsBack)
{
    // Four stages with two flag values give 8 combinations, each written to a tree and read back.
    for (const auto stage : { Stage::required, Stage::inProgress, Stage::succeeded, Stage::timedOut })
        for (const auto initial : { false, true })
            EXPECT_EQ(FactoryResetProcess::fromValueTree(FactoryResetProcess { stage, initial }.toValueTree()),
                (FactoryResetProcess { stage, initial }));
    // An unknown stage text still yields a process, at the stage required, rather than an empty
    // result.
    juce::ValueTree unknown("FactoryResetProcess");
    unknown.setProperty("stage", "unknown", nullptr);
    EXPECT_EQ(FactoryResetProcess::fromValueTree(unknown)->stage, Stage::required);
}

TEST(FirmwareUpdateState, ACourseOfAnUpdateLeavesOnlyTheDeviceCache)
{
    Model model;
    auto state = test::sectionsFixture();
    // Set explicitly, because the update record and the cache lookup below both use S100.
    state.serialNumber = "S100";
    model.setDevice(state);
    RecordingModelListener listener(model);

    model.setFirmwareUpdateStatus(firmwareUpdate::InProgress {});
    EXPECT_FALSE(model.getDeviceFirmwareUpdateTree().isValid()) << "no status without a record";

    model.setFirmwareUpdate({ "S100", "Tamberly Duon 4th Gen", "2.1", false, FirmwareUpdate::Handler::vov });
    // The same kind of call that was dropped above now takes effect, since the record exists.
    model.setFirmwareUpdateStatus(firmwareUpdate::Available {});
    EXPECT_TRUE(model.isFirmwareUpdateAvailable());
    model.setFirmwareUpdateProgress(0.0f);
    model.setFirmwareUpdateTimeRemaining(juce::RelativeTime::minutes(2));
    model.setFirmwareUpdateStatus(firmwareUpdate::InProgress {});
    // Without an argument the current device is stored. The check keeps an earlier entry for the
    // same serial number from being overwritten.
    if (! model.hasFirmwareUpdateDeviceCache("S100"))
        model.storeFirmwareUpdateDeviceCache();
    model.setFirmwareUpdateProgress(0.5f);
    model.setFirmwareUpdateProgress(0.5f);
    model.setFirmwareUpdateTimeRemaining(juce::RelativeTime::seconds(90));
    model.setFirmwareUpdateTimeRemaining(juce::RelativeTime::seconds(90));
    // The time is stored in milliseconds, so 90 seconds become 90000.
    EXPECT_EQ(static_cast<juce::int64>(model.getDeviceFirmwareUpdateTree()["time-remaining"]), 90000);
    EXPECT_EQ(model.getFirmwareUpdateHandler(), FirmwareUpdate::Handler::vov);
    model.setFirmwareUpdateStatus(firmwareUpdate::Succeeded {});
    // Takes away the record's properties and its status but leaves the node, because the cache is
    // a child of it.
    model.clearFirmwareUpdate();

    const auto node = model.getDeviceFirmwareUpdateTree();
    ASSERT_TRUE(node.isValid());
    EXPECT_EQ(node.getNumProperties(), 0);
    ASSERT_EQ(node.getNumChildren(), 1);
    EXPECT_TRUE(node.getChild(0).hasType("DeviceCache"));
    EXPECT_FALSE(model.getFirmwareUpdateStatus());
    EXPECT_FALSE(model.isFirmwareUpdateInProgress());
    // Progress and time remaining are each set three times, the last time with an unchanged value.
    // The counts of 3 and 2 show that they do not report alike.
    EXPECT_EQ(listener.count("onDeviceFirmwareUpdateProgressChanged"), 3u);
    EXPECT_EQ(listener.count("onDeviceFirmwareUpdateTimeRemainingChanged"), 2u);
    EXPECT_EQ(listener.count("onDeviceFirmwareUpdateStatusChanged"), 4u);
    EXPECT_EQ(listener.count("onDeviceFirmwareUpdateCacheUpdated"), 1u);
}

TEST(FirmwareUpdateState, TheCacheHoldsOneEntryPerSerialNumber)
{
    Model model;
    RecordingModelListener listener(model);
    // Builds a minimal device node. The sample rate only serves to tell two entries with the same
    // serial number apart.
    const auto deviceNode = [](const char* serialNumber, int sampleRate)
    {
        juce::ValueTree device("Device");
        device.setProperty("serialNumber", serialNumber, nullptr);
        device.setProperty("sampleRate", sampleRate, nullptr);
        return device;
    };
    // Neither a device nor an update record is needed to store an entry.
    model.storeFirmwareUpdateDeviceCache(deviceNode("A1", 44100));
    model.storeFirmwareUpdateDeviceCache(deviceNode("B2", 48000));
    // The second A1 takes the place of the first, so there are 2 entries, the rate reads 96000 and
    // the position stays 0.
    model.storeFirmwareUpdateDeviceCache(deviceNode("A1", 96000));
    const auto node = model.getDeviceFirmwareUpdateTree();
    ASSERT_EQ(node.getNumChildren(), 2);
    EXPECT_EQ(static_cast<int>(model.getFirmwareUpdateDeviceCache("A1")["sampleRate"]), 96000);
    EXPECT_EQ(node.indexOf(model.getFirmwareUpdateDeviceCache("A1")), 0) << "replaced in place";
    EXPECT_FALSE(model.hasFirmwareUpdateDeviceCache("a1"));

    // With a serial number one entry goes and A1 stays; without one the whole cache is cleared.
    model.clearFirmwareUpdateDeviceCache("B2");
    model.clearFirmwareUpdateDeviceCache("B2");
    EXPECT_FALSE(model.hasFirmwareUpdateDeviceCache("B2"));
    EXPECT_TRUE(model.hasFirmwareUpdateDeviceCache("A1"));
    model.clearFirmwareUpdateDeviceCache();
    model.clearFirmwareUpdateDeviceCache();
    // The listener was never cleared, so this total spans the three stores and the four clears.
    EXPECT_EQ(listener.count("onDeviceFirmwareUpdateCacheUpdated"), 2u);
}

TEST(FirmwareUpdateState, AStatusWithoutItsPropertyIsAnOffer)
{
    Model model;
    // An empty record alone offers nothing, since it has no status child.
    model.setFirmwareUpdate({});
    EXPECT_FALSE(model.isFirmwareUpdateAvailable());
    model.getDeviceFirmwareUpdateTree().appendChild(juce::ValueTree("FirmwareUpdateStatus"), nullptr);
    EXPECT_TRUE(model.isFirmwareUpdateAvailable());
    // The value 7 matches no handler, so the result is empty instead of some default.
    model.getDeviceFirmwareUpdateTree().setProperty("handler", 7, nullptr);
    EXPECT_FALSE(model.getFirmwareUpdateHandler());
}

} // namespace

} // namespace modelProcessesTests
} // namespace tamberly
