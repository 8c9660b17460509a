#pragma once

// The operating system's audio devices as the device layer needs them: find the audio device
// of an interface, read and change its nominal sample rate, stream formats and clock source,
// and follow their changes. Each platform supplies a back end; tests use a scriptable fake.
//
// Results carry a status code on failure: a 32-bit code that reads as four characters when
// written from its most significant byte down. Operations a platform cannot perform report
// AudioStatus::notSupported rather than failing in some other way.

#include "utils/Expected.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace utils
{

using AudioObjectId = std::uint32_t;

// The object whose `devices` property lists the audio devices.
inline constexpr AudioObjectId audioSystemObject = 1;

constexpr std::int32_t audioStatusFromCharacters(const char (&code)[5]) noexcept
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<unsigned char>(code[0])) << 24
        | static_cast<std::uint32_t>(static_cast<unsigned char>(code[1])) << 16
        | static_cast<std::uint32_t>(static_cast<unsigned char>(code[2])) << 8
        | static_cast<std::uint32_t>(static_cast<unsigned char>(code[3])));
}

struct AudioStatus
{
    static constexpr std::int32_t ok = 0;
    static constexpr std::int32_t notSupported = audioStatusFromCharacters("unop");
    static constexpr std::int32_t unknownObject = audioStatusFromCharacters("!obj");
    static constexpr std::int32_t unknownProperty = audioStatusFromCharacters("who?");
    static constexpr std::int32_t unsupportedFormat = audioStatusFromCharacters("!dat");
    static constexpr std::int32_t illegalOperation = audioStatusFromCharacters("nope");
};

struct AudioStreamFormat
{
    double sampleRate = 0.0;
    std::uint32_t formatId = 0;
    std::uint32_t formatFlags = 0;
    std::uint32_t bytesPerPacket = 0;
    std::uint32_t framesPerPacket = 0;
    std::uint32_t bytesPerFrame = 0;
    std::uint32_t channelsPerFrame = 0;
    std::uint32_t bitsPerChannel = 0;

    friend bool operator==(const AudioStreamFormat&, const AudioStreamFormat&) = default;
};

// A format that a stream offers, for any sample rate from the minimum to the maximum. A
// format sample rate of 0 stands for any rate of the range.
struct AudioStreamFormatRange
{
    AudioStreamFormat format;
    double minimumSampleRate = 0.0;
    double maximumSampleRate = 0.0;

    friend bool operator==(const AudioStreamFormatRange&, const AudioStreamFormatRange&) = default;
};

// The properties whose changes can be listened to: `devices` of the system object, the other
// two of a device.
enum class AudioProperty
{
    devices,
    nominalSampleRate,
    clockSource,
};

// Called from any thread. Listeners run on the service's own notification thread.
class AudioDeviceService
{
public:
    template <typename T>
    using Result = expected<T, std::int32_t>;
    using Listener = std::function<void()>;
    using ListenerId = std::uint64_t;

    virtual ~AudioDeviceService() = default;

    virtual Result<std::vector<AudioObjectId>> getDevices() = 0;
    virtual Result<std::string> getName(AudioObjectId device) = 0;
    virtual Result<std::string> getManufacturer(AudioObjectId device) = 0;
    virtual Result<std::string> getUid(AudioObjectId device) = 0;

    virtual Result<double> getNominalSampleRate(AudioObjectId device) = 0;
    virtual Result<void> setNominalSampleRate(AudioObjectId device, double rate) = 0;
    virtual Result<std::uint32_t> getClockSource(AudioObjectId device) = 0;
    virtual Result<void> setClockSource(AudioObjectId device, std::uint32_t source) = 0;
    virtual Result<std::vector<std::uint32_t>> getClockSources(AudioObjectId device) = 0;

    virtual Result<std::vector<AudioObjectId>> getStreams(AudioObjectId device) = 0;
    virtual Result<AudioStreamFormat> getStreamFormat(AudioObjectId stream) = 0;
    virtual Result<void> setStreamFormat(AudioObjectId stream, const AudioStreamFormat& format) = 0;
    virtual Result<std::vector<AudioStreamFormatRange>> getAvailableStreamFormats(AudioObjectId stream) = 0;

    // Once removeListener has returned, the listener is not running (unless removeListener was
    // called from inside it) and is never called again.
    virtual Result<ListenerId> addListener(AudioObjectId object, AudioProperty property, Listener listener) = 0;
    virtual Result<void> removeListener(ListenerId id) = 0;
};

// A service without devices, for platforms (or builds) that have no audio back end: it lists
// nothing, and every other operation reports AudioStatus::notSupported. Back ends that can do
// only part of the job derive from it and override what they support.
class NoAudioDeviceService : public AudioDeviceService
{
public:
    Result<std::vector<AudioObjectId>> getDevices() override { return std::vector<AudioObjectId> {}; }
    Result<std::string> getName(AudioObjectId) override { return notSupported(); }
    Result<std::string> getManufacturer(AudioObjectId) override { return notSupported(); }
    Result<std::string> getUid(AudioObjectId) override { return notSupported(); }
    Result<double> getNominalSampleRate(AudioObjectId) override { return notSupported(); }
    Result<void> setNominalSampleRate(AudioObjectId, double) override { return notSupported(); }
    Result<std::uint32_t> getClockSource(AudioObjectId) override { return notSupported(); }
    Result<void> setClockSource(AudioObjectId, std::uint32_t) override { return notSupported(); }
    Result<std::vector<std::uint32_t>> getClockSources(AudioObjectId) override { return notSupported(); }
    Result<std::vector<AudioObjectId>> getStreams(AudioObjectId) override { return notSupported(); }
    Result<AudioStreamFormat> getStreamFormat(AudioObjectId) override { return notSupported(); }
    Result<void> setStreamFormat(AudioObjectId, const AudioStreamFormat&) override { return notSupported(); }
    Result<std::vector<AudioStreamFormatRange>> getAvailableStreamFormats(AudioObjectId) override
    {
        return notSupported();
    }
    Result<ListenerId> addListener(AudioObjectId, AudioProperty, Listener) override { return notSupported(); }
    Result<void> removeListener(ListenerId) override { return notSupported(); }

protected:
    static unexpected<std::int32_t> notSupported() { return unexpected(AudioStatus::notSupported); }
};

// The process-wide service: the platform's back end once installed, NoAudioDeviceService until then.
std::shared_ptr<AudioDeviceService> getAudioDeviceService();
// Installs the process-wide service; nullptr restores NoAudioDeviceService.
void setAudioDeviceService(std::shared_ptr<AudioDeviceService> service);

} // namespace utils
