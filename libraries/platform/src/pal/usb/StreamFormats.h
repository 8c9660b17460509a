#pragma once

// Choosing a stream format for a sample rate, and the texts of the audio service's statuses.

#include "utils/AudioDeviceService.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Pal
{

std::vector<utils::AudioObjectId> getStreamIdsForDevice(
    utils::AudioDeviceService& service, utils::AudioObjectId device);
std::vector<utils::AudioStreamFormatRange> getAvailableFormatRangesForStream(
    utils::AudioDeviceService& service, utils::AudioObjectId stream);
// Whether the range offers the target: every non-zero integer field of the target must match,
// and the rate must be the range's own or, for a range of any rate, lie within its bounds.
bool doesFormatRangeSupportTargetFormat(
    const utils::AudioStreamFormatRange& range, const utils::AudioStreamFormat& target);
// The formats of the ranges that accept the target, at the target's rate (or the range's own
// rate when the target has none).
std::vector<utils::AudioStreamFormat> findMatchingFormats(
    const std::vector<utils::AudioStreamFormatRange>& ranges, const utils::AudioStreamFormat& target);
std::int32_t setFormatForStream(
    utils::AudioDeviceService& service, utils::AudioObjectId stream, const utils::AudioStreamFormat& format);
// A status as its four characters, most significant byte first, ending at a zero byte.
std::string CoreAudioErrorCodeToString(std::int32_t status);

} // namespace Pal
