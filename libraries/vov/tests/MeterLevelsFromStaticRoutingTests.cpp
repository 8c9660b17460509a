#include "vov/behaviours/KdpContext.h"
#include "vov/behaviours/PropertyBehaviour.h"
#include "vov/metering/MeterLevelsFromStaticRouting.h"

#include "ContextFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace meterLevelsFromStaticRoutingTests
{

namespace
{

using namespace contexttest;

class StaticMeterLevels : public DescribedDevice
{
protected:
    // Meter i reads i + 1 sixteenths of full scale at 24 bits, so each reading tells its index.
    void setPeaks(std::uint8_t bits)
    {
        state(
            [bits](deviceemulator::DeviceState& s)
            {
                s.peaks.bitResolution = bits;
                s.peaks.meters.assign(16, 0);
                for (std::size_t i = 0; i < s.peaks.meters.size(); ++i)
                    s.peaks.meters[i] = static_cast<std::uint32_t>((i + 1) * (0xFFFFFFu / 16));
            });
        start();
        context
            = std::make_unique<vov::kdp::KdpContext>(*device, appSpace, metadata, vov::KdpDevice::ChangeBroadcaster());
    }

    static utils::Level levelOfMeter(std::size_t index)
    {
        return utils::Level(static_cast<float>((index + 1) * (0xFFFFFFu / 16)) * vov::getFloatConversionFactor(24));
    }

    std::unique_ptr<vov::kdp::KdpContext> context;
};

TEST_F(StaticMeterLevels, LabelsTheDescribedPeakIndicesAndDropsTheRest)
{
    setPeaks(24);
    const vov::kdp::MeterLevelsFromStaticRouting meters(*context);

    // Index 2 is claimed by Analogue 2 and Line 2: the source, named first, keeps it. Index 3
    // belongs to a channel of unknown type, so nobody.
    const std::vector<vov::MeterLevel> expected {
        { source(128), levelOfMeter(0) },
        { source(129), levelOfMeter(2) },
        { destination(128), levelOfMeter(5) },
        { destination(130), levelOfMeter(7) },
    };
    EXPECT_EQ(meters.get(*context), expected);

    // Every reading reads the device again.
    state([](deviceemulator::DeviceState& s) { s.peaks.meters[0] = 0xFFFFFF; });
    const auto again = meters.get(*context);
    ASSERT_TRUE(again);
    ASSERT_EQ(again->size(), 4u);
    EXPECT_EQ(again->front(), (vov::MeterLevel { source(128), utils::Level(1.0f) }));
}

TEST_F(StaticMeterLevels, APeakResolutionOfZeroReadsSilence)
{
    setPeaks(0);
    const vov::kdp::MeterLevelsFromStaticRouting meters(*context);

    const auto readings = meters.get(*context);
    ASSERT_TRUE(readings);
    ASSERT_EQ(readings->size(), 4u);
    for (const auto& reading : *readings)
        EXPECT_EQ(reading.level.toGain(), 0.0f);
}

// The meter-levels slot of a strategy holds it; copies of the holder share the one built map.
TEST_F(StaticMeterLevels, ServesAReadOnlyHolder)
{
    setPeaks(24);
    using MeterLevelsHolder = vov::kdp::ReadonlyPropertyBehaviour<vov::kdp::Getter<std::vector<vov::MeterLevel>>>;
    const MeterLevelsHolder holder(std::in_place_type<vov::kdp::MeterLevelsFromStaticRouting>, *context);
    const MeterLevelsHolder copy = holder;

    const auto readings = copy.get(*context);
    ASSERT_TRUE(readings);
    EXPECT_EQ(readings->size(), 4u);
    EXPECT_EQ(readings->front(), (vov::MeterLevel { source(128), levelOfMeter(0) }));
}

TEST_F(StaticMeterLevels, ADeviceWithoutPeaksReadsAnEmptyList)
{
    state([](deviceemulator::DeviceState& s) { s.peaks.meters.clear(); });
    start();
    context = std::make_unique<vov::kdp::KdpContext>(*device, appSpace, metadata, vov::KdpDevice::ChangeBroadcaster());
    const vov::kdp::MeterLevelsFromStaticRouting meters(*context);

    EXPECT_EQ(meters.get(*context), std::vector<vov::MeterLevel> {});
}

} // namespace

} // namespace meterLevelsFromStaticRoutingTests
