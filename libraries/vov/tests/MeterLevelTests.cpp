/*
 * Checks the path from raw device peaks to labelled meter readings. A bit resolution gives a
 * conversion factor, the factor scales raw peaks into levels, and a layout function turns a meter
 * index and its level into readings for sources and destinations. The plain tests feed these steps
 * with hand-made routers and levels. The fixture tests prepare the emulated device's peaks through
 * state() and then read them through the device that start() returns.
 */
#include "vov/metering/MeterLevels.h"

#include "EmulatedDeviceFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace meterLevelTests
{

namespace
{

using vov::DestinationId;
using vov::MeterLevel;
using vov::SourceId;
using Readings = std::vector<MeterLevel>;

vov::Channel<SourceId> source(int id, std::uint16_t pin)
{
    return { SourceId { id }, vov::ChannelType::analogue, pin, "Source " + std::to_string(id), "" };
}

vov::Channel<DestinationId> destination(int id, std::uint16_t pin)
{
    return { DestinationId { id }, vov::ChannelType::analogue, pin, "Destination " + std::to_string(id), "" };
}

// The order of the entries matters, since entry i of the router describes meter i. The tests rely
// on that when they match levels to channels by position.
kdp::router::Router routerOf(std::vector<std::pair<std::uint16_t, std::uint16_t>> entries)
{
    std::vector<kdp::router::Route> routes;
    for (const auto& [sourcePin, destinationPin] : entries)
        routes.emplace_back(sourcePin, destinationPin);
    return kdp::router::Router(std::move(routes));
}

std::vector<utils::Level> levels(std::initializer_list<float> gains)
{
    std::vector<utils::Level> result;
    for (const auto gain : gains)
        result.emplace_back(gain);
    return result;
}

TEST(MeterLevels, ConversionFactorIsOneOverFullScale)
{
    struct Case
    {
        unsigned char bits;
        float factor;
    };
    // The factor is 1 / (2^bits - 1), so the largest peak of a resolution scales to 1. At 8 bits
    // that is 1 / 255. The quotients are formed in double and rounded once to float, because the
    // comparison below is exact.
    const Case cases[] = {
        { 1, 1.0f },
        { 8, static_cast<float>(1.0 / 255.0) },
        { 16, static_cast<float>(1.0 / 65535.0) },
        { 24, static_cast<float>(1.0 / 16777215.0) },
        { 32, static_cast<float>(1.0 / 4294967295.0) },
        { 64, static_cast<float>(1.0 / 18446744073709551615.0) },
        // A peak array cannot get this fine; the factor simply vanishes.
        { 255, 0.0f },
        // A resolution of 0 is what a failed query reports: silence, not NaN or infinity.
        { 0, 0.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.bits));
        EXPECT_EQ(vov::getFloatConversionFactor(c.bits), c.factor);
    }
}

TEST(MeterLevels, EveryResolutionGivesFiniteLevelsAndZeroReadsAsSilence)
{
    // The counter is an int because an unsigned char would wrap from 255 to 0 and the loop would
    // never end.
    for (int bits = 0; bits <= 255; ++bits)
    {
        SCOPED_TRACE(bits);
        const auto factor = vov::getFloatConversionFactor(static_cast<unsigned char>(bits));
        // The largest 32-bit peak is paired with every factor, even the coarsest. The results may
        // lie far above 1 but must stay finite.
        const auto read = vov::getLevelsFromPeaks({ 0, 1, 0xFFFFFFFF }, factor);
        ASSERT_EQ(read.size(), 3u);
        for (const auto& level : read)
            EXPECT_TRUE(std::isfinite(level.toGain()) && level.toGain() >= 0.0f);
        EXPECT_EQ(read[0].toGain(), 0.0f);
    }
    EXPECT_EQ(vov::getLevelsFromPeaks({ 16777215 }, vov::getFloatConversionFactor(24)),
        std::vector { utils::Level { 1.0f } });
}

class MeterLevelsFromDevice : public EmulatedDeviceFixture
{
};

TEST_F(MeterLevelsFromDevice, TheWholeArrayIsReadAndScaledAndTheMetersReset)
{
    state(
        [](auto& s)
        {
            s.peaks.bitResolution = 8;
            s.peaks.meters = { 0, 51, 255 };
        });
    auto& device = start();

    // The middle value is written as the same float product, 51 times the factor, rather than as
    // 0.2, because the levels are compared exactly.
    EXPECT_EQ(vov::getLevelsFromDevice(device),
        (std::vector {
            utils::Level { 0.0f }, utils::Level { 51.0f * static_cast<float>(1.0 / 255.0) }, utils::Level { 1.0f } }));
    // The first read reset the meters, so the same three meters now read zero. The list keeps its
    // length.
    EXPECT_EQ(vov::getLevelsFromDevice(device), std::vector<utils::Level>(3, utils::Level { 0.0f }));
}

TEST_F(MeterLevelsFromDevice, AResolutionOfZeroReadsAsSilence)
{
    state(
        [](auto& s)
        {
            s.peaks.bitResolution = 0;
            s.peaks.meters = { 0, 7, 0xFFFFFF };
        });
    EXPECT_EQ(vov::getLevelsFromDevice(start()), std::vector<utils::Level>(3, utils::Level { 0.0f }));
}

TEST_F(MeterLevelsFromDevice, ADeviceWithoutPeaksGivesNoReadings)
{
    state([](auto& s) { s.peaks.meters.clear(); });
    auto& device = start();
    // The layout does map index 0, so the empty result comes from the missing peaks and not from
    // an empty map.
    const auto label = vov::makeMeterLevelsBasedOnStaticLayout({ { 0, SourceId { 1 } } });

    EXPECT_TRUE(vov::getMeterLevelsFromDevice(device, label).empty());
}

TEST_F(MeterLevelsFromDevice, ReadingsAreLabelledByTheLayout)
{
    state(
        [](auto& s)
        {
            s.peaks.bitResolution = 1;
            s.peaks.meters = { 1, 0, 1 };
        });
    // Pins 2 and 3 lead to different outcomes. Meter 1 (pins 2 and 11) matches no channel and
    // gives nothing, while meter 2 matches source 3 although its destination pin 12 is unknown.
    const auto label = vov::makeMeterLevelsBasedOnRouterLayout(
        routerOf({ { 1, 10 }, { 2, 11 }, { 3, 12 } }), { source(1, 1), source(3, 3) }, { destination(10, 10) });

    EXPECT_EQ(vov::getMeterLevelsFromDevice(start(), label),
        (Readings { { SourceId { 1 }, utils::Level { 1.0f } }, { DestinationId { 10 }, utils::Level { 1.0f } },
            { SourceId { 3 }, utils::Level { 1.0f } } }));
}

TEST(MeterLevels, RouterEntriesResolveToTheFirstChannelOnEachPin)
{
    // Sources 1 and 7 share pin 1, and the one listed first wins. Pins 5 and 99 match no channel,
    // yet their entries stay in the result with a default id on that side, so positions still line
    // up with the meters.
    const auto pairs = vov::getChannelIdsFromRoutes(routerOf({ { 1, 10 }, { 5, 11 }, { 2, 99 } }),
        { source(1, 1), source(7, 1), source(2, 2) }, { destination(10, 10), destination(11, 11) });

    EXPECT_EQ(pairs,
        (vov::ChannelIdPairs { { SourceId { 1 }, DestinationId { 10 } }, { SourceId {}, DestinationId { 11 } },
            { SourceId { 2 }, DestinationId {} } }));
}

TEST(MeterLevels, TheRouterLayoutLabelsEachChannelAtItsFirstEntryOnly)
{
    // Entry 1 repeats source 1 and entry 2 repeats destination 10, so meter 1 labels only
    // destination 11 and meter 2 only source 2.
    const auto label = vov::makeMeterLevelsBasedOnRouterLayout(routerOf({ { 1, 10 }, { 1, 11 }, { 2, 10 }, { 9, 12 } }),
        { source(1, 1), source(2, 2) }, { destination(10, 10), destination(11, 11), destination(12, 12) });
    const auto read = vov::levelsToMeterLevels(levels({ 0.1f, 0.2f, 0.3f, 0.4f, 0.5f }), label);

    // Meter 3's source pin matches no source, but its destination is new; meter 4 is beyond the table.
    EXPECT_EQ(read,
        (Readings { { SourceId { 1 }, utils::Level { 0.1f } }, { DestinationId { 10 }, utils::Level { 0.1f } },
            { DestinationId { 11 }, utils::Level { 0.2f } }, { SourceId { 2 }, utils::Level { 0.3f } },
            { DestinationId { 12 }, utils::Level { 0.4f } } }));
}

TEST(MeterLevels, ASourceAndADestinationOfTheSameNumberAreDifferentChannels)
{
    // Both channels have number 5, so a check for repeats that compared bare numbers would drop
    // the destination.
    const auto label
        = vov::makeMeterLevelsBasedOnRouterLayout(routerOf({ { 1, 1 } }), { source(5, 1) }, { destination(5, 1) });

    EXPECT_EQ(label(0, utils::Level { 1.0f }),
        (Readings { { SourceId { 5 }, utils::Level { 1.0f } }, { DestinationId { 5 }, utils::Level { 1.0f } } }));
}

TEST(MeterLevels, TheStaticLayoutLabelsOnlyTheMappedIndices)
{
    // Indices 1 and 2 have no entry, so the levels 0.2 and 0.3 are dropped. The remaining readings
    // follow the index order.
    const auto label = vov::makeMeterLevelsBasedOnStaticLayout({ { 0, SourceId { 4 } }, { 3, DestinationId { 8 } } });

    EXPECT_EQ(vov::levelsToMeterLevels(levels({ 0.1f, 0.2f, 0.3f, 0.4f }), label),
        (Readings { { SourceId { 4 }, utils::Level { 0.1f } }, { DestinationId { 8 }, utils::Level { 0.4f } } }));
}

} // namespace

} // namespace meterLevelTests
