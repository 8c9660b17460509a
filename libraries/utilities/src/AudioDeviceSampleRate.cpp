/*
 * Reads and changes the nominal sample rate of an audio device that the caller names, through an
 * AudioDeviceService. Both operations first resolve the name to a device id, and a failing device
 * or stream call comes back as an error string that carries its status code. Changing the rate
 * takes two stages: the device's nominal rate is set first, then each stream still at another rate
 * is given a matching format. The overloads without a service argument run the same code on the
 * process-wide service.
 */
#include "utils/AudioDeviceSampleRate.h"

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace utils
{

namespace
{
unexpected<std::string> failed(const char* what, std::int32_t status)
{
    return unexpected(std::string(what) + " failed, error code: " + std::to_string(status));
}

// Rates come from the platform as doubles; one that no int can hold (NaN, huge) has no
// whole-hertz value rather than an undefined one.
std::optional<int> truncatedRate(double rate)
{
    // The bounds lie one outside the int limits because the cast truncates toward zero:
    // 2147483647.9 still fits as 2147483647. The condition is negated as a whole so that NaN,
    // which fails both comparisons, is turned away too.
    if (! (rate > -2147483649.0 && rate < 2147483648.0))
        return std::nullopt;
    return static_cast<int>(rate);
}

expected<AudioObjectId, std::string> findDevice(AudioDeviceService& service, std::string_view name)
{
    const auto devices = service.getDevices();
    if (! devices)
        return failed("fetching device ids", devices.error());
    for (const auto device : *devices)
    {
        const auto deviceName = service.getName(device);
        // A device whose name can't be read is skipped and doesn't end the search. When two
        // devices share a name, the first in the service's order wins.
        if (deviceName && *deviceName == name)
            return device;
    }
    return unexpected(std::string("no device found with provided name"));
}
} // namespace

expected<Hertz, std::string> getSampleRate(AudioDeviceService& service, std::string_view deviceName)
{
    const auto device = findDevice(service, deviceName);
    if (! device)
        return unexpected(device.error());
    const auto rate = service.getNominalSampleRate(*device);
    if (! rate)
        return failed("fetching nominal sample rate", rate.error());
    const auto hertz = truncatedRate(*rate);
    // Zero passes, a negative rate doesn't. The fraction is already cut off here, so 44100.5 reads
    // as 44100.
    if (! hertz || *hertz < 0)
        return unexpected(std::string("invalid sample rate"));
    return Hertz(*hertz);
}

expected<void, std::string> setSampleRate(AudioDeviceService& service, std::string_view deviceName, Hertz rate)
{
    const auto device = findDevice(service, deviceName);
    if (! device)
        return unexpected(device.error());
    // The device rate changes before the streams are looked at, and later errors don't restore it:
    // a failed call can leave the device at the new rate.
    if (const auto set = service.setNominalSampleRate(*device, rate.value); ! set)
        return failed("setting nominal sample rate", set.error());

    const auto streams = service.getStreams(*device);
    if (! streams)
        return failed("fetching all the device streams", streams.error());
    // Every format is read before the first stream is written, so an unreadable stream stops the
    // call with all streams unchanged. Entry i belongs to stream i.
    std::vector<AudioStreamFormat> currentFormats;
    for (const auto stream : *streams)
    {
        const auto format = service.getStreamFormat(stream);
        if (! format)
            return failed("fetching stream description", format.error());
        currentFormats.push_back(*format);
    }

    const auto requested = static_cast<double>(rate.value);
    for (std::size_t i = 0; i < streams->size(); ++i)
    {
        const auto& current = currentFormats[i];
        // Compared in whole hertz: a stream at 48000.4 already counts as 48000. A current rate
        // that no int can hold gives nullopt, which equals no request, so that stream is set anew.
        if (truncatedRate(current.sampleRate) == rate.value)
            continue;
        const auto available = service.getAvailableStreamFormats((*streams)[i]);
        if (! available)
            return failed("fetching all the formats", available.error());
        // Points into available, so it is valid only within this pass of the loop. The first
        // listed range that contains the rate and keeps the stream's bit depth is taken.
        const AudioStreamFormatRange* match = nullptr;
        for (const auto& range : *available)
            if (range.minimumSampleRate <= requested && range.maximumSampleRate >= requested
                && range.format.bitsPerChannel == current.bitsPerChannel)
            {
                match = &range;
                break;
            }
        if (match == nullptr)
            return unexpected(std::string("no matching format found"));
        // A listed format of a continuous range carries no rate (0) or one end of the range:
        // the stream must get the requested rate.
        auto format = match->format;
        format.sampleRate = requested;
        if (const auto set = service.setStreamFormat((*streams)[i], format); ! set)
            return failed("setting the stream format", set.error());
    }
    return {};
}

expected<Hertz, std::string> getSampleRate(std::string_view deviceName)
{
    // The temporary shared_ptr lives until the call has returned, so the service stays alive even
    // if another thread installs a new one meanwhile.
    return getSampleRate(*getAudioDeviceService(), deviceName);
}

expected<void, std::string> setSampleRate(std::string_view deviceName, Hertz rate)
{
    return setSampleRate(*getAudioDeviceService(), deviceName, rate);
}

} // namespace utils
