#pragma once

#include "pal/ThreadSafeValue.h"
#include "pal/usb/UsbTimeouts.h"
#include "utils/AudioDeviceService.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace Pal
{

// The operating system's audio device that belongs to one USB interface: finding and claiming
// it, its sample rate and clock source, and their changes. Found on the USB worker thread during
// initialisation; the service's listeners run on its own notification thread and touch only the
// audio device value, the two caches and the change callbacks; rate and clock calls come from
// the device layer's threads.
class UsbAudioDeviceLink
{
public:
    struct Identity
    {
        std::string manufacturer;
        std::string product;
        std::string serialNumber;
    };

    struct ChangeCallbacks
    {
        std::function<void()> sampleRateChanged;
        std::function<void()> clockSourceChanged;
    };

    UsbAudioDeviceLink(std::shared_ptr<utils::AudioDeviceService> service, Identity identity, ChangeCallbacks callbacks,
        UsbTimeouts timeouts);
    ~UsbAudioDeviceLink();
    UsbAudioDeviceLink(const UsbAudioDeviceLink&) = delete;
    UsbAudioDeviceLink& operator=(const UsbAudioDeviceLink&) = delete;

    // Finds the audio device, waiting for it to appear when the service can say that it did.
    // A device that does not appear in time is logged; the interface works on without it and
    // only its rate and clock operations fail.
    void subscribeToCoreAudioDevices();
    // Stops listening and gives the audio device up for other interfaces.
    void detach();

    utils::AudioObjectId getAudioDevice() const { return audioDevice.get(); }

    std::uint32_t getSampleRate();
    void setSampleRate(std::uint32_t rate);
    std::uint32_t getClockSource();
    void setClockSource(std::uint32_t source);

    // Whether some interface of this process has claimed the audio device.
    static bool isMapped(utils::AudioObjectId device);

private:
    class OptionalValue
    {
    public:
        std::optional<std::uint32_t> get() const noexcept;
        std::optional<std::uint32_t> exchange(std::uint32_t value) noexcept;
        void fillIfEmpty(std::uint32_t value) noexcept;

    private:
        static constexpr std::uint64_t present = std::uint64_t(1) << 32;
        std::atomic<std::uint64_t> word { 0 };
    };

    void findCoreAudioObject();
    bool waitForCoreAudioDevice();
    bool audioDeviceMatches(utils::AudioObjectId device);
    void rememberCurrentProperties(utils::AudioObjectId device);
    void audioPropertiesChanged();
    utils::AudioObjectId requireAudioDevice() const;
    std::uint32_t readSampleRate(utils::AudioObjectId device);
    std::uint32_t readClockSource(utils::AudioObjectId device);
    void cacheAvailableClockSources();
    std::uint32_t toCoreAudioClockSourceId(std::uint32_t source);

    static bool addCAMapping(utils::AudioObjectId device);
    static void removeCAMapping(utils::AudioObjectId device);

    const std::shared_ptr<utils::AudioDeviceService> service;
    const Identity identity;
    const ChangeCallbacks callbacks;
    const UsbTimeouts timeouts;

    std::mutex findMutex;
    ThreadSafeValue<utils::AudioObjectId> audioDevice { 0 };
    std::vector<utils::AudioDeviceService::ListenerId> propertyListeners; // under findMutex
    OptionalValue cachedSampleRate;
    OptionalValue cachedClockSource;
    std::mutex clockSourcesMutex;
    std::optional<std::vector<std::uint32_t>> availableClockSources; // under clockSourcesMutex
};

} // namespace Pal
