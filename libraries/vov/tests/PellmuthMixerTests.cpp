/*
 * Checks how mixer calls on the device handle turn into stored bytes, notifications and mixer
 * coefficients. A test seeds the emulator, starts the device as one of two models, calls the
 * handle and then looks at what was sent, stored or reported. On the One a level is stored per
 * source and reaches the mixer as a coefficient unless the source is muted; on the Two sources 4
 * and 5 are tied to the bluetooth volume instead. Members the strategy reads while it is built
 * must be seeded before the start.
 */
#include "PellmuthDeviceFixture.h"

#include "vov/families/pellmuth/MixerLevels.h"

#include "pal/DcpProtocol.h"

#include "deviceemulator/Fault.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pellmuthMixerTests
{

namespace
{

using pellmuthtest::outcome;
using pellmuthtest::PellmuthDevice;
using Bytes = std::vector<std::uint8_t>;
using Strings = std::vector<std::string>;

utils::Level decibels(double dB)
{
    return utils::Decibels(dB).toLevel();
}

// Levels are stored as signed whole decibels but compared as unsigned bytes: -6 becomes 250 and
// -20 becomes 236, the numbers that appear in the expected writes.
std::uint8_t byteOf(int decibels)
{
    return static_cast<std::uint8_t>(static_cast<std::int8_t>(decibels));
}

class PellmuthMixer : public PellmuthDevice
{
protected:
    vov::Device& startModel(std::uint32_t productId)
    {
        // The model must be set before the start, because the strategy is built over what the
        // emulator holds then. It replaces the Two that the fixture's constructor chose.
        state([&](deviceemulator::DeviceState& s) { s.system.productId = productId; });
        return startDevice();
    }

    // Counts from the last time the journal was cleared. startDevice() clears it at its end, so
    // writes made while starting are not included.
    std::size_t mixerWrites() const
    {
        return emulator->getJournal(Pal::dcp::category::mixer, Pal::dcp::mixerCommand::write).size();
    }
};

TEST(PellmuthMixerLevels, TheBluetoothInputOfTheTwoTakesItsLevelFromSourceFourInMixZero)
{
    struct Case
    {
        bool isTwo;
        int source;
        int mix;
        std::optional<vov::MixerLevelType> type;
    };
    // An empty type stands for a level that is stored but applied nowhere, as the test on the Two
    // shows for source 5 and for source 4 in mix 1.
    const Case cases[] = {
        { false, 5, 1, vov::MixerLevelType::Mixer },
        { false, 4, 0, vov::MixerLevelType::Mixer },
        { true, 5, 0, std::nullopt },
        { true, 4, 1, std::nullopt },
        { true, 4, 0, vov::MixerLevelType::Bluetooth },
        { true, 3, 1, vov::MixerLevelType::Mixer },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(fmt::format("two {} source {} mix {}", c.isTwo, c.source, c.mix));
        EXPECT_EQ(vov::getMixerLevelType(c.isTwo, vov::MixId(c.mix), c.source), c.type);
    }
}

TEST_F(PellmuthMixer, ALevelIsStoredAsTruncatedDecibelsAndAppliedWithItsOwnGain)
{
    auto& device = startModel(vov::KnownProductIds::Pellmuth_One);
    forget();
    ASSERT_EQ(outcome(device.setMixerLevel(vov::MixId(1), vov::SourceId(2), decibels(-6.4)).get()), "succeeded");
    // -6.4 dB loses its fraction and is stored as -6, byte 250, while the coefficient must match
    // the full -6.4, a gain of about 0.479. The gain of -6 is about 0.501, far outside the
    // tolerance, so applying the stored value would fail here.
    EXPECT_EQ(sent(), (Strings { "mixerLevels+2: 250", "notify 21", "notify 31" }));
    EXPECT_NEAR(coefficient(2, 1), decibels(-6.4).toGain(), 1.0f / 16384);
    // The level is one per source, whatever the mix.
    EXPECT_EQ(device.getMixerLevel(vov::MixId(0), vov::SourceId(2)).get(), decibels(-6));

    // A whole-decibel level stores as itself despite its float error.
    ASSERT_TRUE(device.setMixerLevel(vov::MixId(1), vov::SourceId(2), decibels(-4)).get());
    EXPECT_EQ(bytesOf("mixerLevels")[2], byteOf(-4));
}

TEST_F(PellmuthMixer, OnTheTwoTheBluetoothLevelGoesToItsOwnMemberAndNoCoefficient)
{
    auto& device = startModel(vov::KnownProductIds::Pellmuth_Two);
    forget();
    ASSERT_TRUE(device.setMixerLevel(vov::MixId(0), vov::SourceId(4), decibels(-6.7)).get());
    // -6.7 becomes -7 in this member, where the truncation used for mixerLevels would give -6.
    EXPECT_EQ(bytesOf("bluetoothVolume"), Bytes { byteOf(-7) });
    EXPECT_EQ(mixerWrites(), 0u);
    // The device takes the bluetooth level as its report too, which the stored levels follow.
    EXPECT_TRUE(waitFor("mixer level 0 4 -7.0 dB"));
    EXPECT_EQ(bytesOf("mixerLevels")[4], byteOf(-7));

    struct Case
    {
        int source;
        int mix;
    };
    // These pairs have no level type on the Two, so the level is stored, announced and saved, and
    // nothing else happens.
    for (const auto& c : { Case { 5, 0 }, Case { 5, 1 }, Case { 4, 1 } })
    {
        SCOPED_TRACE(fmt::format("source {} mix {}", c.source, c.mix));
        forget();
        ASSERT_TRUE(device.setMixerLevel(vov::MixId(c.mix), vov::SourceId(c.source), decibels(-20)).get());
        EXPECT_EQ(
            sent(), (Strings { fmt::format("mixerLevels+{}: {}", c.source, byteOf(-20)), "notify 21", "notify 31" }));
        EXPECT_EQ(mixerWrites(), 0u);
    }

    // A mute does not hold back the bluetooth level.
    ASSERT_TRUE(device.setMixerMute(vov::MixId(0), vov::SourceId(4), true).get());
    ASSERT_TRUE(device.setMixerLevel(vov::MixId(0), vov::SourceId(4), decibels(-3)).get());
    EXPECT_EQ(bytesOf("bluetoothVolume"), Bytes { byteOf(-3) });
}

TEST_F(PellmuthMixer, AMutedSourceKeepsItsZeroCoefficientUntilUnmuted)
{
    auto& device = startModel(vov::KnownProductIds::Pellmuth_One);
    ASSERT_TRUE(device.setMixerLevel(vov::MixId(0), vov::SourceId(1), decibels(-2)).get());
    ASSERT_TRUE(device.setMixerMute(vov::MixId(0), vov::SourceId(1), true).get());
    EXPECT_EQ(coefficient(1, 0), 0.0f);
    // The mute is one per source as well: set through mix 0, it reads as on through mix 3.
    EXPECT_EQ(device.getMixerMute(vov::MixId(3), vov::SourceId(1)).get(), true);

    emulator->clearJournal();
    // The level is still stored while the source is muted. Sending its coefficient would make the
    // source audible again, so the write to the mixer waits for the unmute.
    ASSERT_TRUE(device.setMixerLevel(vov::MixId(0), vov::SourceId(1), decibels(-6.4)).get());
    EXPECT_EQ(mixerWrites(), 0u);
    EXPECT_EQ(coefficient(1, 0), 0.0f);

    // Unmuting applies the stored whole decibels.
    ASSERT_TRUE(device.setMixerMute(vov::MixId(0), vov::SourceId(1), false).get());
    EXPECT_NEAR(coefficient(1, 0), decibels(-6).toGain(), 1.0f / 16384);
}

TEST_F(PellmuthMixer, TheBluetoothSourcesMuteThroughTheMixerAndUnmuteThroughTheirLevel)
{
    // Both members hold -9 because the strategy copies the bluetooth volume over sources 4 and 5
    // when it is built. Another volume would replace the -9 in mixerLevels.
    store("mixerLevels", { 0, 0, 0, 0, 0, byteOf(-9) });
    store("bluetoothVolume", { byteOf(-9) });
    // Coefficients lie output by output, here with 16 inputs each, so this is input 5 of output 1.
    // It starts nonzero to give the mute something to clear.
    state([](deviceemulator::DeviceState& s) { s.mixer.coefficients[1 * 16 + 5] = 1000; });
    auto& device = startModel(vov::KnownProductIds::Pellmuth_Two);

    ASSERT_TRUE(device.setMixerMute(vov::MixId(1), vov::SourceId(5), true).get());
    EXPECT_EQ(coefficient(5, 1), 0.0f);

    // With the volume set to 0, finding -9 after the unmute proves that the unmute wrote it.
    store("bluetoothVolume", { 0 });
    emulator->clearJournal();
    ASSERT_TRUE(device.setMixerMute(vov::MixId(1), vov::SourceId(5), false).get());
    EXPECT_EQ(mixerWrites(), 0u);
    EXPECT_EQ(bytesOf("bluetoothVolume"), Bytes { byteOf(-9) });
}

TEST_F(PellmuthMixer, StoredLevelsReadAsWholeDecibelsAndSilenceBelowMinus127)
{
    // -128 reads as silence, a gain of 0, while -127 is still an ordinary level. Levels above 0 dB
    // are kept too.
    store("mixerLevels", { byteOf(-128), byteOf(-127), 6, 0, 0, 0 });
    auto& device = startModel(vov::KnownProductIds::Pellmuth_One);
    EXPECT_EQ(device.getMixerLevel(vov::MixId(0), vov::SourceId(0)).get(), utils::Level(0.0f));
    EXPECT_EQ(device.getMixerLevel(vov::MixId(0), vov::SourceId(1)).get(), decibels(-127));
    EXPECT_EQ(device.getMixerLevel(vov::MixId(0), vov::SourceId(2)).get(), decibels(6));
}

TEST_F(PellmuthMixer, TheDevicesBluetoothLevelIsReportedAndCopiedToBothBluetoothSources)
{
    store("bluetoothVolume", { byteOf(-10) });
    startModel(vov::KnownProductIds::Pellmuth_Two);
    // Made when the strategy was built.
    EXPECT_EQ(bytesOf("mixerLevels"), (Bytes { 0, 0, 0, 0, byteOf(-10), byteOf(-10) }));

    forget();
    // 49 is the offset of bluetoothVolume in the fixture's description and has to follow it.
    memory->writeFromDevice(49, Bytes { byteOf(-20) });
    ASSERT_TRUE(waitFor("mixer level 0 4 -20.0 dB"));
    // Two sources change but one report is expected: the copy to source 5 is not reported.
    // reports() settles the sequencer first, so a second report would show up.
    EXPECT_EQ(reports(), Strings { "mixer level 0 4 -20.0 dB" });
    EXPECT_EQ(bytesOf("mixerLevels"), (Bytes { 0, 0, 0, 0, byteOf(-20), byteOf(-20) }));
    // Each copied level is announced on its own, but a single deferred save follows both.
    EXPECT_EQ(sent(), (Strings { "mixerLevels+4: 236", "notify 21", "mixerLevels+5: 236", "notify 21", "notify 31" }));
}

// A coefficient the device refused leaves the mix as it was: the caller must hear of it.
TEST_F(PellmuthMixer, ARefusedCoefficientIsTheOperationsError)
{
    auto& device = startModel(vov::KnownProductIds::Pellmuth_One);
    emulator->injectFault(
        deviceemulator::Fault::status(7).on(Pal::dcp::category::mixer, Pal::dcp::mixerCommand::write).always());
    EXPECT_NE(outcome(device.setMixerLevel(vov::MixId(0), vov::SourceId(0), decibels(-3)).get()), "succeeded");
    EXPECT_NE(outcome(device.setMixerMute(vov::MixId(0), vov::SourceId(0), true).get()), "succeeded");
}

class PellmuthMixerWithoutMembers : public PellmuthDevice
{
protected:
    PellmuthMixerWithoutMembers()
        : PellmuthDevice(pellmuthtest::description({ "mixerMutes" }))
    {
    }
};

TEST_F(PellmuthMixerWithoutMembers, ALevelIsStoredButNotAppliedWhenTheMuteCannotBeRead)
{
    auto& device = startDevice();
    EXPECT_NE(outcome(device.setMixerLevel(vov::MixId(0), vov::SourceId(0), decibels(-3)).get()), "succeeded");
    // The level is stored before the mute is read, so the byte changes although the operation
    // fails. With the mute unknown no coefficient is sent, since it could open a muted source.
    EXPECT_EQ(bytesOf("mixerLevels")[0], byteOf(-3));
    EXPECT_TRUE(emulator->getJournal(Pal::dcp::category::mixer, Pal::dcp::mixerCommand::write).empty());
}

} // namespace

} // namespace pellmuthMixerTests
