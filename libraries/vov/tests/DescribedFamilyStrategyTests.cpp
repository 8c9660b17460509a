/*
 * Drives two behaviour strategies against an emulated device whose memory layout is built from a
 * description text. A test queues any initial bytes with deviceHolds, builds the device and
 * strategy through makeTolvane or makeZq, calls the strategy, and compares its answers with the
 * raw bytes in memory. The byte offsets follow from the described layout: for the zq device,
 * levels start at 0, mutes at 3 and pans at 6, one byte for each input. Error texts are compared
 * word for word, so they are part of the pinned behaviour. The last test needs no device and calls
 * the pan conversion directly.
 */
#include "vov/families/tolvane/TolvaneStrategy.h"
#include "vov/families/zq/ZqStrategy.h"
#include "vov/strategy/CompositeBehaviourStrategy.h"

#include "kdp/AppSpace.h"
#include "kdp/metadata/Metadata.h"

#include "../../kdp/tests/AppSpaceFixture.h"
#include "DescribedFamilyDescription.h"
#include "SettingsSegment.h"
#include "TestDevice.h"
#include "deviceemulator/DeviceEmulator.h"
#include "deviceemulator/EmulatedDevice.h"
#include "deviceemulator/VendorAppSpace.h"
#include "deviceemulator/VendorMetadata.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace describedFamilyStrategyTests
{

namespace
{

using Bytes = std::vector<std::uint8_t>;
using vov::MixId;
using vov::SourceId;

using describedtest::describedDevice;
using describedtest::pans;
using describedtest::zeroToHundred;

// Turns either outcome into text, so one string comparison catches both a wrong message and a call
// that succeeded where a failure was expected.
template <typename T>
std::string messageOf(const vov::Result<T>& result)
{
    return result ? std::string("no error") : std::string(result.error().what());
}

// Owns the whole chain from emulator to strategy. The strategy is made from a reference to device
// and a raw pointer to owner, neither of which keeps its target alive, so it is let go before
// them, both in the destructor and at the start of serve.
class DescribedFamily : public ::testing::Test
{
protected:
    ~DescribedFamily() override { strategy.reset(); }

    // What the device's memory holds when the next strategy is made. These families take no
    // notifications from the device, so a change shows only in a strategy made after it.
    void deviceHolds(std::size_t at, Bytes bytes) { held.emplace_back(at, std::move(bytes)); }

    // The description is served by the device, which the strategy reads it from.
    void serve(const std::string& text)
    {
        // Goes first because device is replaced further down, and the old strategy was made from
        // the device that is then destroyed.
        strategy.reset();
        const kdp::metadata::Metadata metadata(text);
        // Set before initialise, so every device in a test starts from the same rate and clock
        // source.
        emulator->withState(
            [](deviceemulator::DeviceState& state)
            {
                state.acceptsRateAndClock = true;
                state.sampleRate = 44100;
                state.clockSource = 1;
            });
        // Each call serves fresh memory, so bytes written through an earlier strategy do not carry
        // over: the pan case without a range finds 0 at byte 7, not the 5 of the case before it.
        // The held bytes are then replayed in the order they were added, and a later entry wins
        // where two overlap.
        memory = deviceemulator::serveAppSpace(*emulator, appspacetest::layoutOf(metadata));
        for (const auto& [at, bytes] : held)
            memory->writeSilently(at, bytes);
        // The blob and the memory layout come from the same text, which keeps the offsets the
        // strategy reads from the description in step with the memory behind them.
        deviceemulator::serveMetadata(*emulator, deviceemulator::makeMetadataBlob(text));
        device = std::make_unique<deviceemulator::EmulatedDevice>(emulator);
        device->initialise();
    }

    void makeTolvane(const std::string& text)
    {
        serve(text);
        strategy = vov::makeTolvaneStrategy(*device, vov::KdpDevice::ChangeBroadcaster(owner.get()));
    }

    void makeZq(const std::string& text)
    {
        serve(text);
        strategy = vov::kdp::zq::makeZqDeviceStrategy(*device, vov::KdpDevice::ChangeBroadcaster(owner.get()));
    }

    bool settingsErased() { return settingstest::isSettingsSegmentErased(*emulator); }
    // Call this before a restore. A segment that was empty from the start would let a restore that
    // erases nothing pass.
    void fillSettings() { settingstest::fillSettingsSegment(*emulator); }

    std::shared_ptr<deviceemulator::DeviceEmulator> emulator
        = std::make_shared<deviceemulator::DeviceEmulator>(deviceemulator::makeStandardDevice());
    std::shared_ptr<deviceemulator::AppSpaceMemory> memory;
    std::unique_ptr<deviceemulator::EmulatedDevice> device;
    std::shared_ptr<testdevice::TestDevice> owner = std::make_shared<testdevice::TestDevice>();
    std::unique_ptr<vov::CompositeBehaviourStrategy> strategy;
    std::vector<std::pair<std::size_t, Bytes>> held;
};

TEST_F(DescribedFamily, TolvaneAnswersFromItsDescriptionAndLeavesTheRestUnimplemented)
{
    // The firmware version is read from byte 10 on: 3 comes back below as the major number. The
    // bytes are queued before makeTolvane because serve is what copies them into the device.
    deviceHolds(10, Bytes { 3, 2, 7, 9 });
    makeTolvane(describedDevice("Tolvane 8", zeroToHundred));

    EXPECT_EQ(strategy->getProductName(), "Tolvane 8");
    EXPECT_FALSE(strategy->getMeterReadFrequency().has_value());
    EXPECT_EQ(strategy->getMixes().error().what(), std::string("kdp::MixesBehaviour: getter not implemented"));
    EXPECT_EQ(messageOf(strategy->setPreampGainForChannel(SourceId(128), utils::Level(1.0f))),
        "kdp::GainBehaviour: setter not implemented");
    // Firmware: the version's second number, 2, would make the standard records call it type 2.
    const auto version = strategy->getFirmwareVersion();
    ASSERT_TRUE(version);
    EXPECT_EQ(version->appType, vov::FirmwareAppType::unspecified);
    EXPECT_EQ(version->version.major, 3);
    EXPECT_EQ(messageOf(strategy->getFirmwareIsEncrypted({ "App_Upgrade" })),
        "PAL does not support querying segment attributes");
    // Every channel is available, listed or not.
    EXPECT_EQ(strategy->getAvailabilityForChannel(SourceId(9999)), vov::Available(true));
    EXPECT_EQ(strategy->getInputs()->size(), 7u);
    EXPECT_TRUE(strategy->getRoutings());
}

TEST_F(DescribedFamily, TolvaneFactoryRestoreStopsAtAFailedSettingsErase)
{
    makeTolvane(describedDevice("Tolvane 8", zeroToHundred));
    ASSERT_TRUE(strategy->setStandaloneMode(true));
    EXPECT_EQ(strategy->getStandaloneMode(), true);

    fillSettings();
    ASSERT_TRUE(strategy->restoreFactoryDefaults());
    EXPECT_TRUE(settingsErased());
    // Byte 14 holds the standalone flag: setting the mode writes 1 there, and the restore brings
    // it back to 0.
    EXPECT_EQ(memory->read(14, 1), Bytes { 0 });

    // A device without the segment, as the device finds out when it starts.
    emulator->withState([](deviceemulator::DeviceState& state)
        { std::erase_if(state.nvm.segments, [](const auto& segment) { return segment.name == "App_Settings"; }); });
    makeTolvane(describedDevice("Tolvane 8", zeroToHundred));
    ASSERT_TRUE(strategy->setStandaloneMode(true));
    EXPECT_FALSE(strategy->restoreFactoryDefaults());
    // The flag is still 1, so the restore ends at the failed erase and does not go on to clear it.
    // Clearing the flag regardless would leave the device half restored after a reported failure.
    EXPECT_EQ(memory->read(14, 1), Bytes { 1 });
}

TEST_F(DescribedFamily, ZqPanPositionsSpanTheDescribedRangeWithoutWrapping)
{
    struct Case
    {
        const char* name;
        std::string member;
        float position;
        // The byte expected at offset 7 after the call. Where the setter fails this is 0, the
        // value fresh memory starts with, so a write made in spite of the failure would show.
        std::int8_t written;
        // The position printed with six decimals or, where reading fails, the error text. In the
        // cases without a range it is also the error expected from the setter.
        std::string readBack;
    };
    // The mapping is linear: min + (position + 1) / 2 * (max - min). The centre of 0 to 100 gives
    // 50. The centre of -128 to 127 gives -128 + 127.5 = -0.5, stored as 0, and 0 reads back as 2
    // * 128 / 255 - 1 = 1/255, about 0.0039.
    const Case cases[] = {
        { "left end of 0 to 100", zeroToHundred, -1.0f, 0, "-1.000000" },
        { "centre of 0 to 100", zeroToHundred, 0.0f, 50, "0.000000" },
        { "right end of 0 to 100", zeroToHundred, 1.0f, 100, "1.000000" },
        // -0.5 truncated toward zero: the centre reads back a little right.
        { "centre of -128 to 127", pans("int8", R"(, "range": {"min": -128, "max": 127})"), 0.0f, 0,
            fmt::format("{:f}", 1.0f / 255.0f) },
        { "a range of one value", pans("int8", R"(, "range": {"min": 5, "max": 5})"), -1.0f, 5,
            "pan value 5 is outside the range 5 to 5" },
        { "no range", pans("int8", ""), 0.5f, 0, "no value range found for member 'inputPans'" },
        { "no pan member", "", 0.5f, 0, "Member 'inputPans' does not exist" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        makeZq(describedDevice("zq 4", c.member));
        const auto set = strategy->setMixerPan(MixId(768), SourceId(129), *vov::PanPosition::construct(c.position));
        EXPECT_EQ(static_cast<std::int8_t>(memory->read(7, 1)[0]), c.written);
        // Written through mix 768 and read through mix 770: both reach the same pan byte of an
        // input.
        const auto pan = strategy->getMixerPan(MixId(770), SourceId(129));
        EXPECT_EQ(pan ? fmt::format("{:f}", pan->value()) : std::string(pan.error().what()), c.readBack);
        // A described range is enough for the setter to succeed, even the range of one value,
        // where only the read is refused. Without a range, or without the member, setter and
        // getter fail with the same message.
        if (! c.member.empty() && c.member.find("range") != std::string::npos)
            EXPECT_TRUE(set);
        else
            EXPECT_EQ(messageOf(set), c.readBack);
    }

    // A value the device holds outside the range is refused, not read as a position beyond an end.
    deviceHolds(6, Bytes { 101 });
    // Byte 6 is the pan of input 128, and 101 lies one past the described maximum of 100. The
    // queued byte takes effect only through this new device.
    makeZq(describedDevice("zq 4", zeroToHundred));
    EXPECT_FALSE(strategy->getMixerPan(MixId(768), SourceId(128)));
}

TEST_F(DescribedFamily, ZqLevelsAreHeldBetweenSilenceAndZeroDecibels)
{
    makeZq(describedDevice("zq 4", zeroToHundred));
    struct Case
    {
        const char* name;
        utils::Level level;
        std::int8_t written;
    };
    // The device stores signed whole decibels, with -128 standing for silence. So -6 dB is stored
    // as -6, while -200 dB is below what the byte can hold and becomes silence.
    const Case cases[] = {
        { "unity", utils::Level(1.0f), 0 },
        { "-6 dB", utils::Decibels(-6).toLevel(), -6 },
        { "silence", utils::Level(0.0f), -128 },
        { "far below the floor", utils::Decibels(-200).toLevel(), -128 },
        // Mended: above 0 dB was written as it came, and +130 dB wrapped in the device's byte.
        { "above 0 dB", utils::Decibels(12).toLevel(), 0 },
        { "far above 0 dB", utils::Decibels(130).toLevel(), 0 },
        // Mended: a level that is not a number is silence.
        { "not a number", utils::Level(std::numeric_limits<float>::quiet_NaN()), -128 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // No case expects 55, so the 0 expected for unity proves a write and not memory that was
        // left alone.
        memory->writeSilently(2, Bytes { 55 });
        ASSERT_TRUE(strategy->setMixerLevel(MixId(768), SourceId(384), c.level));
        EXPECT_EQ(static_cast<std::int8_t>(memory->read(2, 1)[0]), c.written);
    }

    // Both mixes address the one element of an input.
    ASSERT_TRUE(strategy->setMixerLevel(MixId(770), SourceId(128), utils::Decibels(-20).toLevel()));
    EXPECT_FLOAT_EQ(strategy->getMixerLevel(MixId(768), SourceId(128))->toDecibels(), -20.0f);
    deviceHolds(0, Bytes { 0x80, 0x81 });
    makeZq(describedDevice("zq 4", zeroToHundred));
    // As signed bytes 0x80 is -128 and 0x81 is -127. The first reads as level 0, not as -128 dB;
    // one step higher is an ordinary level again.
    EXPECT_EQ(strategy->getMixerLevel(MixId(768), SourceId(128)), utils::Level(0.0f));
    EXPECT_FLOAT_EQ(strategy->getMixerLevel(MixId(768), SourceId(129))->toDecibels(), -127.0f);

    ASSERT_TRUE(strategy->setMixerMute(MixId(768), SourceId(129), true));
    // Mutes take bytes 3 to 5, one for each input. Only the middle one, that of input 129, may
    // change.
    EXPECT_EQ(memory->read(3, 3), (Bytes { 0, 1, 0 }));
    EXPECT_EQ(strategy->getMixerMute(MixId(770), SourceId(129)), true);
}

TEST_F(DescribedFamily, ZqRefusesAForeignMixOrInputBeforeAnyWrite)
{
    makeZq(describedDevice("zq 4", zeroToHundred));
    // Nine bytes span the levels, mutes and pans, so comparing them at the end catches a write to
    // any of the three by a refused call.
    const auto before = memory->read(0, 9);
    const auto pan = *vov::PanPosition::construct(0.5f);
    // 769 lies between the accepted mixes 768 and 770, so identifiers are matched one by one and
    // not as a range.
    EXPECT_EQ(messageOf(strategy->setMixerPan(MixId(769), SourceId(128), pan)), "invalid mix id 769");
    EXPECT_EQ(messageOf(strategy->setMixerLevel(MixId(5), SourceId(128), utils::Level(1.0f))), "invalid mix id 5");
    EXPECT_EQ(messageOf(strategy->setMixerMute(MixId(5), SourceId(128), true)), "invalid mix id 5");
    EXPECT_EQ(messageOf(strategy->getMixerMute(MixId(5), SourceId(128))), "invalid mix id 5");
    EXPECT_EQ(
        messageOf(strategy->setMixerMute(MixId(768), SourceId(1), true)), "no channel found with id 'optional(1)'");
    EXPECT_EQ(memory->read(0, 9), before);

    // Nothing but the settings segment is reset.
    fillSettings();
    ASSERT_TRUE(strategy->restoreFactoryDefaults());
    EXPECT_TRUE(settingsErased());
    EXPECT_EQ(messageOf(strategy->getClocks()), "ClocksBehaviour: getter not implemented");
    EXPECT_FALSE(strategy->getMeterReadFrequency().has_value());
}

// Mended: a position outside -1 to +1, or one whose single-precision value lands past an end of
// a wide range, was converted as it came and wrapped in the device's integer.
TEST(ZqPanConversion, PositionsAreHeldToTheirEndsAndValuesToTheRange)
{
    using Range = vov::kdp::zq::PanValueRange;
    constexpr auto lowest = std::numeric_limits<std::int32_t>::min();
    // A float cannot hold 2147483647 exactly and rounds it to 2147483648, one past the largest
    // 32-bit integer. The right end of the widest range therefore needs a limit on the value as
    // well as on the position.
    constexpr auto highest = std::numeric_limits<std::int32_t>::max();
    struct Case
    {
        const char* name;
        Range range;
        float position;
        long long expected;
    };
    // Unlimited, the linear mapping over 0 to 100 would turn 1.5 into 125 and -7 into -300. A
    // position that is not a number counts as the centre, hence 50.
    const Case cases[] = {
        { "beyond the right end", Range { 0, 100 }, 1.5f, 100 },
        { "beyond the left end", Range { 0, 100 }, -7.0f, 0 },
        { "not a number", Range { 0, 100 }, std::numeric_limits<float>::quiet_NaN(), 50 },
        { "right end of the widest range", Range { lowest, highest }, 1.0f, highest },
        { "left end of the widest range", Range { lowest, highest }, -1.0f, lowest },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(vov::kdp::zq::panPositionToPanValue(c.range)(c.position), c.expected);
    }
}

} // namespace

} // namespace describedFamilyStrategyTests
