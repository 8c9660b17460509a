#include "vov/metering/MeterLevels.h"

#include "kdp/PalDeviceProxy.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <unordered_set>

namespace vov
{

namespace
{

template <typename Id>
Id findIdOfPin(const std::vector<Channel<Id>>& channels, std::uint16_t pin)
{
    const auto channel
        = std::find_if(channels.begin(), channels.end(), [&](const auto& c) { return c.routerPin == pin; });
    return channel != channels.end() ? channel->getId() : Id {};
}

template <typename Result>
Result clampedTo(std::uint32_t value)
{
    return static_cast<Result>(std::min<std::uint32_t>(value, std::numeric_limits<Result>::max()));
}

// The protocol carries the count in 16 bits and the resolution in 8.
unsigned short getPeakCount(Pal::Device& device)
{
    return clampedTo<unsigned short>(device.numPeaks());
}

float getPeakConversionFactor(Pal::Device& device)
{
    return getFloatConversionFactor(clampedTo<unsigned char>(device.peakBitResolution()));
}

} // namespace

float getFloatConversionFactor(unsigned char bits)
{
    if (bits == 0)
        return 0.0f;
    // ldexp instead of a shift: resolutions of 64 bits and more stay defined.
    return static_cast<float>(1.0 / (std::ldexp(1.0, bits) - 1.0));
}

std::vector<unsigned int> getRawPeaksFromDevice(Pal::Device& device, unsigned short count)
{
    std::vector<unsigned int> peaks(count, 0);
    device.getPeaks(0, peaks.data(), count, true);
    return peaks;
}

std::vector<utils::Level> getLevelsFromPeaks(const std::vector<unsigned int>& peaks, float factor)
{
    std::vector<utils::Level> levels;
    levels.reserve(peaks.size());
    for (const auto peak : peaks)
        levels.emplace_back(static_cast<float>(peak) * factor);
    return levels;
}

std::vector<utils::Level> getLevelsFromDevice(Pal::Device& device)
{
    const auto count = getPeakCount(device);
    const auto factor = getPeakConversionFactor(device);
    return getLevelsFromPeaks(getRawPeaksFromDevice(device, count), factor);
}

utils::Result<std::vector<utils::Level>> readLevelsFromDevice(Pal::Device& device)
{
    std::vector<unsigned int> peaks(getPeakCount(device), 0);
    const auto factor = getPeakConversionFactor(device);
    const auto count = static_cast<std::uint32_t>(peaks.size());
    if (auto read = ::kdp::CheckedDevice(device).getPeaks(0, peaks.data(), count, true); ! read)
        return utils::unexpected(read.error());
    return getLevelsFromPeaks(peaks, factor);
}

ChannelIdPairs getChannelIdsFromRoutes(const ::kdp::router::Router& router,
    const std::vector<Channel<SourceId>>& sources, const std::vector<Channel<DestinationId>>& destinations)
{
    ChannelIdPairs pairs;
    pairs.reserve(router.size());
    for (const auto& route : router.getRoutes())
        pairs.emplace_back(findIdOfPin(sources, route.sourcePin()), findIdOfPin(destinations, route.destinationPin()));
    return pairs;
}

MeterLevelFunction makeMeterLevelsBasedOnRouterLayout(const ::kdp::router::Router& router,
    const std::vector<Channel<SourceId>>& sources, const std::vector<Channel<DestinationId>>& destinations)
{
    std::unordered_set<SourceOrDestinationId> placed;
    std::unordered_map<unsigned long, SourceId> sourceAt;
    std::unordered_map<unsigned long, DestinationId> destinationAt;

    const auto pairs = getChannelIdsFromRoutes(router, sources, destinations);
    for (unsigned long index = 0; index < pairs.size(); ++index)
    {
        const auto& [source, destination] = pairs[index];
        if (source.isValid() && placed.insert(source).second)
            sourceAt.emplace(index, source);
        if (destination.isValid() && placed.insert(destination).second)
            destinationAt.emplace(index, destination);
    }

    return [sourceAt = std::move(sourceAt), destinationAt = std::move(destinationAt)](
               unsigned long index, utils::Level level)
    {
        std::vector<MeterLevel> readings;
        if (const auto source = sourceAt.find(index); source != sourceAt.end())
            readings.push_back(MeterLevel { source->second, level });
        if (const auto destination = destinationAt.find(index); destination != destinationAt.end())
            readings.push_back(MeterLevel { destination->second, level });
        return readings;
    };
}

MeterLevelFunction makeMeterLevelsBasedOnStaticLayout(PeakIndexMap peakIndexMap)
{
    return [map = std::move(peakIndexMap)](unsigned long index, utils::Level level)
    {
        if (const auto channel = map.find(index); channel != map.end())
            return std::vector { MeterLevel { channel->second, level } };
        return std::vector<MeterLevel> {};
    };
}

std::vector<MeterLevel> levelsToMeterLevels(const std::vector<utils::Level>& levels, const MeterLevelFunction& label)
{
    std::vector<MeterLevel> readings;
    for (unsigned long index = 0; index < levels.size(); ++index)
    {
        auto labelled = label(index, levels[index]);
        readings.insert(readings.end(), labelled.begin(), labelled.end());
    }
    return readings;
}

std::vector<MeterLevel> getMeterLevelsFromDevice(Pal::Device& device, const MeterLevelFunction& label)
{
    return levelsToMeterLevels(getLevelsFromDevice(device), label);
}

} // namespace vov
