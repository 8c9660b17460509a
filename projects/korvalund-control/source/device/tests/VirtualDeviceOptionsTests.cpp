/*
 * Checks the options a simulated device is built from and the serial numbers that mark a device as
 * simulated. The options tests take default values or builderOptions(), pass them through
 * getVirtualDeviceOptionsToConnect, withFirmwareVersion or a state assignment, and compare the
 * resulting fields. The serial number tests treat a generated serial as a four-character prefix
 * followed by a decimal running number. That number is shared by the whole process, so the tests
 * compare numbers with each other and not with fixed values.
 */
#include "device/VirtualDevice.h"

#include "vov/Device.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace tamberly
{
namespace virtualDeviceOptionsTests
{

namespace
{

using Options = VirtualDevice::Options;
using Sabotage = FirmwareUpdateSabotageMethod;

// No case of the dialog test passes failToUpdateDevice as its own argument, so finding it in a
// result proves that the builder's value was kept. Low power starts as true for a similar reason:
// a result of false can only come from the toggle.
Options builderOptions()
{
    Options options;
    options.productId = 0x4E1B;
    options.firmwareVersion = "4.0.2827.0";
    options.meteringMode = 1;
    options.lowPowerMode = true;
    options.firmwareUpdateSabotageMethod = Sabotage::failToUpdateDevice;
    return options;
}

// Answers only its serial number, from the device's own sequencer.
class SerialNumberDevice final : public vov::Device::Implementation
{
public:
    explicit SerialNumberDevice(std::optional<std::string> serialNumber)
        : serialNumber(std::move(serialNumber))
    {
    }

    vov::Result<std::string> getSerialNumber() const override
    {
        // An empty optional stands for a device whose read fails. It gives an error and not an
        // empty string, so that the caller's error path is exercised.
        if (! serialNumber)
            return vov::result::error<vov::NotImplemented>("getSerialNumber");
        return *serialNumber;
    }

private:
    std::optional<std::string> serialNumber;
};

std::int64_t runningNumber(const std::string& serial)
{
    // Skips the two-letter prefix and the "VD" mark, then reads the zero-padded rest as decimal:
    // "THVD0000000042" gives 42. A serial shorter than four characters, or one without a number
    // after them, throws and fails the test.
    return std::stoll(serial.substr(4));
}

} // namespace

TEST(VirtualDeviceOptions, DefaultOptionsDescribeADeviceWithoutFeatures)
{
    const Options options;
    // msdMode and firmwareVersion are optionals, so the chain asks for presence, not value: a
    // stored false or an empty version would fail here too.
    EXPECT_FALSE(options.productId || options.sampleRate || options.firmwareVersion || options.firmwareIsEncrypted
        || options.msdMode || options.productName || options.clocks);
    EXPECT_TRUE(options.serialNumber.empty());
    EXPECT_EQ(options.state, Options::State {});
    EXPECT_EQ(options.factoryDefaultState, Options::State {});
    EXPECT_FALSE(options.channelAvailability.playbackChannels || options.channelAvailability.adatChannels
        || options.channelAvailability.dualAdatChannels);
    // The one availability field read here that starts switched on.
    EXPECT_TRUE(options.channelAvailability.mixerSourcesAvailableInHighBand);
    EXPECT_FALSE(options.phantomPowerPerChannel);
    EXPECT_EQ(options.phantomPowerGroupSize, 0);
    EXPECT_FALSE(options.lowPowerMode);
    EXPECT_EQ(options.meteringMode, 0);
    EXPECT_EQ(options.firmwareUpdateSabotageMethod, Sabotage::noSabotage);
}

TEST(VirtualDeviceOptions, TheConnectDialogsTogglesAdjustTheBuildersOptions)
{
    struct Case
    {
        const char* name;
        bool appUpdate;
        bool firmwareUpdate;
        Sabotage sabotage;
        bool meterSweep;
        bool lowPower;
        bool msdMode;
        std::string firmwareVersion;
        Sabotage expectedSabotage;
        int meteringMode;
    };
    const Case cases[] = {
        { "no toggles", false, false, Sabotage::timeout, false, false, false, "4.0.2827.0",
            Sabotage::failToUpdateDevice, 1 },
        { "app update wins over firmware update", true, true, Sabotage::timeout, false, false, false, "9.9.9.9",
            Sabotage::failToUpdateDevice, 1 },
        { "firmware update with a time-out", false, true, Sabotage::timeout, false, true, true, "0.0.0.0",
            Sabotage::timeout, 1 },
        { "meter sweep", false, false, Sabotage::noSabotage, true, false, true, "4.0.2827.0",
            Sabotage::failToUpdateDevice, 2 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto options = getVirtualDeviceOptionsToConnect(
            builderOptions(), c.appUpdate, c.firmwareUpdate, c.sabotage, c.meterSweep, c.lowPower, c.msdMode);
        EXPECT_EQ(options.firmwareVersion, c.firmwareVersion);
        EXPECT_EQ(options.firmwareUpdateSabotageMethod, c.expectedSabotage);
        EXPECT_EQ(options.meteringMode, c.meteringMode);
        // The toggle replaces the builder's true and is not combined with it, so three of the four
        // rows expect false.
        EXPECT_EQ(options.lowPowerMode, c.lowPower);
        // Present whatever the toggle says: every device connected through the dialog has the mode.
        EXPECT_EQ(options.msdMode, std::optional<bool>(c.msdMode));
        EXPECT_EQ(options.productId, builderOptions().productId);
    }
}

TEST(VirtualDeviceOptions, WithFirmwareVersionFillsACopy)
{
    const Options source;
    const auto changed = source.withFirmwareVersion("1.2.3.4");
    EXPECT_EQ(changed.firmwareVersion, "1.2.3.4");
    EXPECT_EQ(source, Options {});
    // An empty argument must end as a present but empty version. Comparing with an optional that
    // holds "" tells this apart from an unset version.
    EXPECT_EQ(changed.withFirmwareVersion({}).firmwareVersion, std::optional<std::string>(""));
}

TEST(VirtualDeviceOptions, AssigningAStateReplacesEveryFieldWhole)
{
    // The target's optionals and containers are filled first, so an assignment that merged, or
    // skipped what is empty in the source, would leave something behind to be found.
    Options::State target;
    target.directMonitorEnabled = true;
    target.mixer = VirtualMixer {};
    target.mixer->mixes[vov::MixId { 1 }].level = utils::Level { 1.0f };
    target.routings = vov::Routings { { vov::ValidSourceId { 1 }, vov::ValidDestinationId { 2 } } };
    target.monitorGroups
        = std::map<vov::MonitorGroup, std::vector<vov::MonitorGroupEntry>> { { vov::MonitorGroup::main, {} } };
    target.headphoneMutes[vov::DestinationId { 3 }] = true;
    target.inputs.push_back(DeviceInput {}.withPad(true));

    Options::State source;
    source.ledBrightness = vov::LedBrightness::high;

    target = source;
    EXPECT_FALSE(target.directMonitorEnabled);
    EXPECT_FALSE(target.mixer);
    EXPECT_FALSE(target.routings);
    EXPECT_FALSE(target.monitorGroups);
    EXPECT_TRUE(target.headphoneMutes.empty());
    EXPECT_TRUE(target.inputs.empty());
    EXPECT_EQ(target, source);

    // Assigning equal values over themselves must change nothing.
    const auto copy = target;
    target = copy;
    EXPECT_EQ(target, source);
}

TEST(VirtualDeviceSerialNumbers, OnlyVDAsThirdAndFourthOfMoreThanFourCharactersMarksASimulatedDevice)
{
    struct Case
    {
        const char* serial;
        bool simulated;
    };
    // "ABVDx" is the shortest accepted form: the mark in third and fourth place and one character
    // after it. "ABVD" has the mark but nothing behind it, and lower-case "vd" does not count.
    const Case cases[] = {
        { "P9VD0000000001", true },
        { "ABVDx", true },
        { "ABVD", false },
        { "VDAB1234", false },
        { "", false },
        { "ABvd12345", false },
        { "S4123456789", false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.serial);
        EXPECT_EQ(VirtualDevice::isVirtualDevice(std::string(c.serial)), c.simulated);
    }
}

TEST(VirtualDeviceSerialNumbers, GeneratedNumbersRunOnByOneAndStayDistinctAcrossThreads)
{
    const auto first = VirtualDevice::generateSerialNumber("TH");
    const auto second = VirtualDevice::generateSerialNumber("TH");
    ASSERT_EQ(first.size(), 14u);
    EXPECT_EQ(first.substr(0, 4), "THVD");
    EXPECT_EQ(runningNumber(second), runningNumber(first) + 1);
    EXPECT_TRUE(VirtualDevice::isVirtualDevice(first));

    constexpr int threadCount = 4;
    constexpr int perThread = 500;
    // Sized before the threads start, so each thread appends to its own vector through a reference
    // that stays valid, and no lock is needed.
    std::vector<std::vector<std::string>> made(threadCount);
    {
        // The inner block ends the life of the jthreads, which joins them. Without it the vectors
        // would be read while still being filled.
        std::vector<std::jthread> threads;
        for (auto& serials : made)
            threads.emplace_back(
                [&serials]
                {
                    for (int i = 0; i < perThread; ++i)
                        serials.push_back(VirtualDevice::generateSerialNumber("QU"));
                });
    }
    // The set drops duplicates, so its size reaches 2000 only if no serial was handed out twice.
    std::set<std::string> distinct;
    for (const auto& serials : made)
        distinct.insert(serials.begin(), serials.end());
    EXPECT_EQ(distinct.size(), std::size_t(threadCount * perThread));
    // The 4 * 500 calls took one number each and this call takes the next, so a second serial of 2
    // would give 2003 here. The count runs on from "TH" to "QU", which shows that prefixes share
    // one counter.
    EXPECT_EQ(
        runningNumber(VirtualDevice::generateSerialNumber("QU")), runningNumber(second) + threadCount * perThread + 1);
}

TEST(VirtualDeviceSerialNumbers, ADeviceIsAskedForItsSerialNumberAndAFailedReadIsNotSimulated)
{
    struct Case
    {
        const char* name;
        std::optional<std::string> serial;
        bool simulated;
    };
    const Case cases[] = {
        { "simulated serial", "THVD0000000042", true },
        { "hardware serial", "S4K1234567890", false },
        { "no serial number", std::nullopt, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Held in a named shared_ptr so that the implementation lives through the call.
        const auto implementation = std::make_shared<SerialNumberDevice>(c.serial);
        EXPECT_EQ(VirtualDevice::isVirtualDevice(vov::Device(implementation)), c.simulated);
    }
    // An empty weak_ptr gives a device with no implementation behind it, which must answer false
    // as a failed read does.
    EXPECT_FALSE(VirtualDevice::isVirtualDevice(vov::Device(std::weak_ptr<vov::Device::Implementation> {})));
}

} // namespace virtualDeviceOptionsTests
} // namespace tamberly
