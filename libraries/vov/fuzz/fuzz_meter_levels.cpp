// Whatever peak resolution, meter values and router table a device reports, metering must
// neither crash nor produce a level that is not a finite gain.
#include "vov/metering/MeterLevels.h"

#include "deviceemulator/DeviceEmulator.h"
#include "deviceemulator/EmulatedDevice.h"

#include "testsupport/FuzzInput.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{

// The finite test is needed beside the sign test because NaN < 0 is false. A gain of zero is
// allowed.
void check(const std::vector<vov::MeterLevel>& readings)
{
    for (const auto& reading : readings)
        if (! std::isfinite(reading.level.toGain()) || reading.level.toGain() < 0.0f)
            std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Values are drawn in a fixed order, so adding or moving a draw changes what existing inputs
    // mean.
    testsupport::FuzzInput input(data, size);

    auto state = deviceemulator::makeStandardDevice();
    state.peaks.bitResolution = input.next();
    state.peaks.meters.resize(input.next());
    for (auto& meter : state.peaks.meters)
        meter = input.next32();
    // The number of routes is drawn separately from the number of meters, so the two need not
    // match.
    auto& routes = state.router.tables[0];
    routes.resize(input.next());
    for (auto& route : routes)
        route = input.next32();

    std::vector<vov::Channel<vov::SourceId>> sources;
    std::vector<vov::Channel<vov::DestinationId>> destinations;
    // Counts down from at most 15 to 1, so identifiers are positive and unique, while the 16-bit
    // numbers may repeat.
    for (int i = input.next() % 16; i > 0; --i)
        sources.push_back({ vov::SourceId { i }, vov::ChannelType::analogue, input.next16(), "", "" });
    for (int i = input.next() % 16; i > 0; --i)
        destinations.push_back({ vov::DestinationId { i }, vov::ChannelType::analogue, input.next16(), "", "" });
    vov::PeakIndexMap peakIndices;
    // A drawn peak index may lie beyond the last meter.
    for (int i = input.next() % 16; i > 0; --i)
        peakIndices.emplace(input.next(), vov::SourceId { i });

    // Takes over the state, so everything must be filled in before this.
    deviceemulator::EmulatedDevice device(std::make_shared<deviceemulator::DeviceEmulator>(std::move(state)));
    device.initialise();
    const auto router = kdp::router::getRouter(device, Pal::Device::routerBufferUpTo48k);
    // The same device is metered twice, first through its router table and then through the fixed
    // peak map.
    check(
        vov::getMeterLevelsFromDevice(device, vov::makeMeterLevelsBasedOnRouterLayout(router, sources, destinations)));
    check(vov::getMeterLevelsFromDevice(device, vov::makeMeterLevelsBasedOnStaticLayout(peakIndices)));
    return 0;
}
