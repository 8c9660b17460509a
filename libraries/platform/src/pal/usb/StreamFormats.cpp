/*
 * Finds the formats a device's streams can take and sets one of them through the audio service.
 * The two lookups turn a service error into an exception, while setting a format returns the
 * status for the caller to judge. Matching treats zero fields of the target as wildcards, and the
 * formats it yields carry a definite rate where the target or the range names one.
 */
#include "pal/usb/StreamFormats.h"

#include <stdexcept>

namespace Pal
{

std::vector<utils::AudioObjectId> getStreamIdsForDevice(utils::AudioDeviceService& service, utils::AudioObjectId device)
{
    auto streams = service.getStreams(device);
    if (! streams)
        throw std::runtime_error("Unable to change stream format: " + CoreAudioErrorCodeToString(streams.error()));
    return *streams;
}

std::vector<utils::AudioStreamFormatRange> getAvailableFormatRangesForStream(
    utils::AudioDeviceService& service, utils::AudioObjectId stream)
{
    auto ranges = service.getAvailableStreamFormats(stream);
    if (! ranges)
        throw std::runtime_error("Unable to change stream format: " + CoreAudioErrorCodeToString(ranges.error()));
    return *ranges;
}

bool doesFormatRangeSupportTargetFormat(
    const utils::AudioStreamFormatRange& range, const utils::AudioStreamFormat& target)
{
    const auto& offered = range.format;
    // Member pointers let one loop compare the integer fields; the sample rate is a floating-point
    // value and is handled separately below.
    const std::uint32_t utils::AudioStreamFormat::*fields[] = {
        &utils::AudioStreamFormat::formatId,
        &utils::AudioStreamFormat::formatFlags,
        &utils::AudioStreamFormat::bytesPerPacket,
        &utils::AudioStreamFormat::framesPerPacket,
        &utils::AudioStreamFormat::bytesPerFrame,
        &utils::AudioStreamFormat::channelsPerFrame,
        &utils::AudioStreamFormat::bitsPerChannel,
    };
    for (const auto field : fields)
        if (target.*field != 0 && target.*field != offered.*field)
            return false;

    // Rates are compared as whole numbers, so 44100.4 and 44100.0 count as the same rate.
    const auto targetRate = static_cast<long long>(target.sampleRate);
    if (targetRate == 0 || targetRate == static_cast<long long>(offered.sampleRate))
        return true;
    // An offered rate of 0 stands for a range: with bounds 44100 to 192000, a target of 96000 is
    // accepted and 32000 is not.
    return offered.sampleRate == 0.0 && target.sampleRate >= range.minimumSampleRate
        && target.sampleRate <= range.maximumSampleRate;
}

std::vector<utils::AudioStreamFormat> findMatchingFormats(
    const std::vector<utils::AudioStreamFormatRange>& ranges, const utils::AudioStreamFormat& target)
{
    std::vector<utils::AudioStreamFormat> formats;
    for (const auto& range : ranges)
    {
        if (! doesFormatRangeSupportTargetFormat(range, target))
            continue;
        auto format = range.format;
        // A range of any rate has 0 here, so the target's rate must be filled in to make the
        // format concrete.
        format.sampleRate = target.sampleRate != 0.0 ? target.sampleRate : range.format.sampleRate;
        formats.push_back(format);
    }
    return formats;
}

std::int32_t setFormatForStream(
    utils::AudioDeviceService& service, utils::AudioObjectId stream, const utils::AudioStreamFormat& format)
{
    const auto result = service.setStreamFormat(stream, format);
    return result ? utils::AudioStatus::ok : result.error();
}

std::string CoreAudioErrorCodeToString(std::int32_t status)
{
    std::string text;
    const auto code = static_cast<std::uint32_t>(status);
    // For example 0x21666D74 yields the bytes 21, 66, 6D, 74 and so "!fmt", while status 0 stops
    // at once and gives an empty string.
    for (int shift = 24; shift >= 0; shift -= 8)
    {
        const auto c = static_cast<char>((code >> shift) & 0xFF);
        if (c == 0)
            break;
        text.push_back(c);
    }
    return text;
}

} // namespace Pal
