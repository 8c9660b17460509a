#pragma once

// A scriptable stand-in for the operating system's audio devices: tests add and remove
// devices, make operations fail with a status, change rates and clock sources as the hardware
// would, and read back what the code under test did. Listeners run on the fake's own
// notification thread, as they do on a real audio service.
//
// Called from any thread; the state is behind one mutex, never held while a listener runs.

#include "utils/AudioDeviceService.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace testsupport
{

#define KC_FAKE_AUDIO_OPERATIONS(X)                                                                                    \
    X(getDevices)                                                                                                      \
    X(getName)                                                                                                         \
    X(getManufacturer)                                                                                                 \
    X(getUid)                                                                                                          \
    X(getNominalSampleRate)                                                                                            \
    X(setNominalSampleRate)                                                                                            \
    X(getClockSource)                                                                                                  \
    X(setClockSource)                                                                                                  \
    X(getClockSources)                                                                                                 \
    X(getStreams)                                                                                                      \
    X(getStreamFormat)                                                                                                 \
    X(setStreamFormat)                                                                                                 \
    X(getAvailableStreamFormats)                                                                                       \
    X(addListener)                                                                                                     \
    X(removeListener)

class FakeAudioDeviceService final : public utils::AudioDeviceService
{
public:
    struct Stream
    {
        utils::AudioStreamFormat format;
        std::vector<utils::AudioStreamFormatRange> availableFormats;
    };

    struct Device
    {
        std::string name;
        std::string manufacturer;
        std::string uid;
        double nominalSampleRate = 48000.0;
        std::uint32_t clockSource = 0;
        std::vector<std::uint32_t> clockSources;
        std::vector<Stream> streams;
    };

    enum class Operation
    {
#define KC_FAKE_AUDIO_ENUMERATOR(name) name,
        KC_FAKE_AUDIO_OPERATIONS(KC_FAKE_AUDIO_ENUMERATOR)
#undef KC_FAKE_AUDIO_ENUMERATOR
    };

    struct Call
    {
        Operation operation;
        utils::AudioObjectId object; // the device, stream or listener addressed; 0 for none
        friend bool operator==(const Call&, const Call&) = default;
    };

    // Any object: a failure set for this object applies to every object.
    static constexpr utils::AudioObjectId anyObject = 0;

    FakeAudioDeviceService();
    ~FakeAudioDeviceService() override;

    // Adds a device (and its streams) and tells the device-list listeners.
    utils::AudioObjectId addDevice(Device device);
    // Removes a device and tells the device-list listeners; its listeners stay registered.
    void removeDevice(utils::AudioObjectId device);
    std::vector<utils::AudioObjectId> streamsOf(utils::AudioObjectId device) const;

    // From now on the operation fails with the status, for one object or for all.
    void failOperation(Operation operation, std::int32_t status, utils::AudioObjectId object = anyObject);
    void clearFailures();

    // Changes as the hardware makes them, told to the property's listeners when it changes.
    void changeNominalSampleRate(utils::AudioObjectId device, double rate);
    void changeClockSource(utils::AudioObjectId device, std::uint32_t source);
    // With notifications off, changes are made but no listener hears of them.
    void setNotificationsEnabled(bool enabled);

    Device device(utils::AudioObjectId device) const;
    utils::AudioStreamFormat streamFormat(utils::AudioObjectId stream) const;
    std::vector<Call> calls() const;
    void clearCalls();
    std::size_t listenerCount() const;

    // Returns once every change made so far has been told to its listeners.
    void waitUntilIdle();

    Result<std::vector<utils::AudioObjectId>> getDevices() override;
    Result<std::string> getName(utils::AudioObjectId device) override;
    Result<std::string> getManufacturer(utils::AudioObjectId device) override;
    Result<std::string> getUid(utils::AudioObjectId device) override;
    Result<double> getNominalSampleRate(utils::AudioObjectId device) override;
    Result<void> setNominalSampleRate(utils::AudioObjectId device, double rate) override;
    Result<std::uint32_t> getClockSource(utils::AudioObjectId device) override;
    Result<void> setClockSource(utils::AudioObjectId device, std::uint32_t source) override;
    Result<std::vector<std::uint32_t>> getClockSources(utils::AudioObjectId device) override;
    Result<std::vector<utils::AudioObjectId>> getStreams(utils::AudioObjectId device) override;
    Result<utils::AudioStreamFormat> getStreamFormat(utils::AudioObjectId stream) override;
    Result<void> setStreamFormat(utils::AudioObjectId stream, const utils::AudioStreamFormat& format) override;
    Result<std::vector<utils::AudioStreamFormatRange>> getAvailableStreamFormats(utils::AudioObjectId stream) override;
    Result<ListenerId> addListener(
        utils::AudioObjectId object, utils::AudioProperty property, Listener listener) override;
    Result<void> removeListener(ListenerId id) override;

private:
    struct DeviceState
    {
        Device device;
        std::vector<utils::AudioObjectId> streamIds;
    };
    struct StreamState
    {
        utils::AudioObjectId device;
        std::size_t index;
    };
    struct Registration
    {
        utils::AudioObjectId object;
        utils::AudioProperty property;
        std::shared_ptr<Listener> listener;
    };
    struct Notification
    {
        utils::AudioObjectId object;
        utils::AudioProperty property;
    };

    // All with the mutex held.
    std::optional<std::int32_t> begin(Operation operation, utils::AudioObjectId object);
    DeviceState* findDevice(utils::AudioObjectId device);
    Stream* findStream(utils::AudioObjectId stream);
    void notify(utils::AudioObjectId object, utils::AudioProperty property);

    void deliverNotifications();

    mutable std::mutex mutex;
    std::condition_variable wakeUp;
    std::condition_variable idle;
    std::map<utils::AudioObjectId, DeviceState> devices;
    std::map<utils::AudioObjectId, StreamState> streams;
    std::map<ListenerId, Registration> registrations;
    std::multimap<Operation, std::pair<utils::AudioObjectId, std::int32_t>> failures;
    std::vector<Call> recordedCalls;
    std::deque<Notification> pending;
    utils::AudioObjectId nextObjectId = 100;
    ListenerId nextListenerId = 1;
    ListenerId runningListener = 0;
    bool delivering = false;
    bool notificationsEnabled = true;
    bool stopping = false;
    std::thread notificationThread;
};

} // namespace testsupport
