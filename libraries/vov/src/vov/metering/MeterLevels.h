#pragma once

// One reading of a device's peak meters turned into labelled meter levels. The router layout
// serves devices whose meter i measures router entry i; the static layout serves devices whose
// description names the channel of each meter index.

#include "vov/Channel.h"
#include "vov/Identifiers.h"
#include "vov/MeterLevel.h"

#include "kdp/router/Router.h"
#include "pal/Device.h"
#include "utils/Error.h"
#include "utils/Level.h"

#include <functional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vov
{

// Labels the level of one meter index: no, one or two readings.
using MeterLevelFunction = std::function<std::vector<MeterLevel>(unsigned long index, utils::Level level)>;

// One pair per router entry, in router order; a pin that matches no channel gives an unset identifier.
using ChannelIdPairs = std::vector<std::pair<SourceId, DestinationId>>;

using PeakIndexMap = std::unordered_map<unsigned long, SourceOrDestinationId>;

// 1 / (2^bits - 1). A resolution of 0, which is also what a failed query reports, gives 0 so
// that every meter reads silence rather than NaN or infinity.
float getFloatConversionFactor(unsigned char bits);

std::vector<unsigned int> getRawPeaksFromDevice(Pal::Device& device, unsigned short count);
std::vector<utils::Level> getLevelsFromPeaks(const std::vector<unsigned int>& peaks, float factor);

// Reads the whole peak array, for meters that are only displayed: transport exceptions pass
// through, and through the proxy a failed read shows silence.
std::vector<utils::Level> getLevelsFromDevice(Pal::Device& device);
// The same for a reading that is handed on: a failed read is the error.
utils::Result<std::vector<utils::Level>> readLevelsFromDevice(Pal::Device& device);

ChannelIdPairs getChannelIdsFromRoutes(const ::kdp::router::Router& router,
    const std::vector<Channel<SourceId>>& sources, const std::vector<Channel<DestinationId>>& destinations);

// Meter i labels the source and the destination of router entry i, each only where no earlier
// entry had that channel.
MeterLevelFunction makeMeterLevelsBasedOnRouterLayout(const ::kdp::router::Router& router,
    const std::vector<Channel<SourceId>>& sources, const std::vector<Channel<DestinationId>>& destinations);

MeterLevelFunction makeMeterLevelsBasedOnStaticLayout(PeakIndexMap peakIndexMap);

std::vector<MeterLevel> levelsToMeterLevels(const std::vector<utils::Level>& levels, const MeterLevelFunction& label);
std::vector<MeterLevel> getMeterLevelsFromDevice(Pal::Device& device, const MeterLevelFunction& label);

} // namespace vov
