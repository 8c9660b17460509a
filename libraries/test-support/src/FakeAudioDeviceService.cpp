/*
 * Simulates audio devices and their streams in memory, so that code using the audio service can be
 * tested without hardware. One mutex guards all the state. The service's operations first pass
 * through begin, which records the call and may return a scripted failure; the methods meant for
 * the test itself skip that step. Changes to the device list, a sample rate or a clock source
 * queue a notification, and a background thread hands it to the matching listeners with the mutex
 * released. A test that checks the effects of a notification calls waitUntilIdle first.
 */
#include "testsupport/FakeAudioDeviceService.h"

#include <algorithm>
#include <stdexcept>

namespace testsupport
{

using utils::AudioObjectId;
using utils::AudioProperty;
using utils::AudioStatus;

namespace
{
template <typename T>
utils::AudioDeviceService::Result<T> failure(std::int32_t status)
{
    return utils::unexpected(status);
}

// Compares everything but the rate by copying the range's rate into the format first. A range
// whose own rate is 0 takes any rate between its limits, both included: with limits 44100 and
// 96000, 48000 fits and 192000 does not. A range with a rate of its own takes exactly that rate.
bool offers(const utils::AudioStreamFormatRange& range, const utils::AudioStreamFormat& format)
{
    auto withoutRate = format;
    withoutRate.sampleRate = range.format.sampleRate;
    const bool rateFits = range.format.sampleRate == 0.0
        ? format.sampleRate >= range.minimumSampleRate && format.sampleRate <= range.maximumSampleRate
        : format.sampleRate == range.format.sampleRate;
    return withoutRate == range.format && rateFits;
}
} // namespace

// The thread starts inside the initialiser list and uses the mutex, the queue and the flags at
// once, so the class must declare those members before notificationThread.
FakeAudioDeviceService::FakeAudioDeviceService()
    : notificationThread([this] { deliverNotifications(); })
{
}

FakeAudioDeviceService::~FakeAudioDeviceService()
{
    {
        // Set under the mutex, so that the thread cannot miss the flag between testing its wait
        // condition and falling asleep. The lock is released before the join because the thread
        // needs it to finish.
        const std::lock_guard lock(mutex);
        stopping = true;
    }
    wakeUp.notify_all();
    notificationThread.join();
}

AudioObjectId FakeAudioDeviceService::addDevice(Device device)
{
    const std::lock_guard lock(mutex);
    // Devices and streams draw from one counter, so their ids never clash. If it stands at 10, a
    // device with two streams becomes 10, its streams 11 and 12, and the next device 13.
    const auto id = nextObjectId++;
    DeviceState state { std::move(device), {} };
    for (std::size_t i = 0; i < state.device.streams.size(); ++i)
    {
        const auto streamId = nextObjectId++;
        state.streamIds.push_back(streamId);
        // Stores the owner and the position, not a pointer; findStream follows them to the stream
        // inside the device.
        streams[streamId] = { id, i };
    }
    devices.emplace(id, std::move(state));
    notify(utils::audioSystemObject, AudioProperty::devices);
    return id;
}

void FakeAudioDeviceService::removeDevice(AudioObjectId device)
{
    const std::lock_guard lock(mutex);
    const auto found = devices.find(device);
    if (found == devices.end())
        return;
    // The stream entries go first: their ids are held in the device's state, and an entry left
    // behind would make findStream throw on the missing owner. Listeners registered on the device
    // stay registered.
    for (const auto stream : found->second.streamIds)
        streams.erase(stream);
    devices.erase(found);
    notify(utils::audioSystemObject, AudioProperty::devices);
}

std::vector<AudioObjectId> FakeAudioDeviceService::streamsOf(AudioObjectId device) const
{
    const std::lock_guard lock(mutex);
    const auto found = devices.find(device);
    return found == devices.end() ? std::vector<AudioObjectId> {} : found->second.streamIds;
}

// A scripted failure is not used up by a call; it applies to each matching call until
// clearFailures. With anyObject it matches whatever object the call names.
void FakeAudioDeviceService::failOperation(Operation operation, std::int32_t status, AudioObjectId object)
{
    const std::lock_guard lock(mutex);
    failures.emplace(operation, std::pair { object, status });
}

void FakeAudioDeviceService::clearFailures()
{
    const std::lock_guard lock(mutex);
    failures.clear();
}

// Plays a change that comes from outside the code under test: it is not recorded as a call and
// scripted failures do not touch it. An unknown device or an unchanged rate does nothing, so no
// notification follows.
void FakeAudioDeviceService::changeNominalSampleRate(AudioObjectId device, double rate)
{
    const std::lock_guard lock(mutex);
    if (auto* state = findDevice(device); state != nullptr && state->device.nominalSampleRate != rate)
    {
        state->device.nominalSampleRate = rate;
        notify(device, AudioProperty::nominalSampleRate);
    }
}

// Unlike setClockSource, this does not check the source against the device's list.
void FakeAudioDeviceService::changeClockSource(AudioObjectId device, std::uint32_t source)
{
    const std::lock_guard lock(mutex);
    if (auto* state = findDevice(device); state != nullptr && state->device.clockSource != source)
    {
        state->device.clockSource = source;
        notify(device, AudioProperty::clockSource);
    }
}

// Takes effect when a change is made, not when it is delivered: notifications already queued still
// go out, and changes made while disabled are not announced later.
void FakeAudioDeviceService::setNotificationsEnabled(bool enabled)
{
    const std::lock_guard lock(mutex);
    notificationsEnabled = enabled;
}

FakeAudioDeviceService::Device FakeAudioDeviceService::device(AudioObjectId device) const
{
    const std::lock_guard lock(mutex);
    // An unknown id throws std::out_of_range, as it does in streamFormat, where the service's own
    // operations return a status.
    return devices.at(device).device;
}

utils::AudioStreamFormat FakeAudioDeviceService::streamFormat(AudioObjectId stream) const
{
    const std::lock_guard lock(mutex);
    const auto& where = streams.at(stream);
    return devices.at(where.device).device.streams.at(where.index).format;
}

std::vector<FakeAudioDeviceService::Call> FakeAudioDeviceService::calls() const
{
    const std::lock_guard lock(mutex);
    return recordedCalls;
}

void FakeAudioDeviceService::clearCalls()
{
    const std::lock_guard lock(mutex);
    recordedCalls.clear();
}

std::size_t FakeAudioDeviceService::listenerCount() const
{
    const std::lock_guard lock(mutex);
    return registrations.size();
}

void FakeAudioDeviceService::waitUntilIdle()
{
    std::unique_lock lock(mutex);
    // An empty queue is not enough, because a notification leaves it before its listeners run. A
    // listener must not call this: delivering stays true until that listener returns, so the wait
    // would never end.
    idle.wait(lock, [this] { return pending.empty() && ! delivering; });
}

// The caller holds the mutex. The call is recorded before failures are looked up, so calls() also
// shows the ones that failed.
std::optional<std::int32_t> FakeAudioDeviceService::begin(Operation operation, AudioObjectId object)
{
    recordedCalls.push_back({ operation, object });
    const auto [first, last] = failures.equal_range(operation);
    for (auto it = first; it != last; ++it)
        if (it->second.first == anyObject || it->second.first == object)
            return it->second.second;
    return std::nullopt;
}

// The caller holds the mutex, and the pointer is good only while it does, since another thread may
// then remove the device.
FakeAudioDeviceService::DeviceState* FakeAudioDeviceService::findDevice(AudioObjectId device)
{
    const auto found = devices.find(device);
    return found == devices.end() ? nullptr : &found->second;
}

FakeAudioDeviceService::Stream* FakeAudioDeviceService::findStream(AudioObjectId stream)
{
    const auto found = streams.find(stream);
    if (found == streams.end())
        return nullptr;
    return &devices.at(found->second.device).device.streams.at(found->second.index);
}

// The caller holds the mutex, so the delivery thread cannot act on the entry until the change that
// caused it is complete.
void FakeAudioDeviceService::notify(AudioObjectId object, AudioProperty property)
{
    if (! notificationsEnabled)
        return;
    pending.push_back({ object, property });
    wakeUp.notify_all();
}

void FakeAudioDeviceService::deliverNotifications()
{
    std::unique_lock lock(mutex);
    for (;;)
    {
        wakeUp.wait(lock, [this] { return stopping || ! pending.empty(); });
        // Awake with an empty queue means stopping is set. Testing the queue rather than the flag
        // delivers what is still pending before the thread ends.
        if (pending.empty())
            return;
        const auto notification = pending.front();
        pending.pop_front();
        delivering = true;

        // Ids are collected first because listeners may add or remove registrations while the
        // mutex is free, which could invalidate an iterator. A listener added during this delivery
        // does not get this notification.
        std::vector<ListenerId> targets;
        for (const auto& [id, registration] : registrations)
            if (registration.object == notification.object && registration.property == notification.property)
                targets.push_back(id);
        for (const auto id : targets)
        {
            const auto found = registrations.find(id);
            if (found == registrations.end())
                continue; // removed by an earlier listener
            // Sharing ownership keeps the callable alive when the listener removes its own
            // registration while it runs.
            const auto listener = found->second.listener;
            runningListener = id;
            // Listeners run unlocked so that they can call back into the service, whose methods
            // take this same mutex.
            lock.unlock();
            (*listener)();
            lock.lock();
            runningListener = 0;
            // Wakes a removeListener waiting for this listener, which need not wait for the
            // remaining targets.
            idle.notify_all();
        }
        delivering = false;
        idle.notify_all();
    }
}

// The service's operations.

FakeAudioDeviceService::Result<std::vector<AudioObjectId>> FakeAudioDeviceService::getDevices()
{
    const std::lock_guard lock(mutex);
    if (const auto status = begin(Operation::getDevices, utils::audioSystemObject))
        return failure<std::vector<AudioObjectId>>(*status);
    std::vector<AudioObjectId> ids;
    for (const auto& [id, state] : devices)
        ids.push_back(id);
    return ids;
}

// Defines one getter: record the call, return a scripted failure if there is one, then
// unknownObject for a missing device, else the field. The last argument is a path inside
// DeviceState, so it is device.name for a property but plain streamIds for the stream list.
#define KC_FAKE_AUDIO_DEVICE_FIELD(operation, Type, field)                                                             \
    FakeAudioDeviceService::Result<Type> FakeAudioDeviceService::operation(AudioObjectId device)                       \
    {                                                                                                                  \
        const std::lock_guard lock(mutex);                                                                             \
        if (const auto status = begin(Operation::operation, device))                                                   \
            return failure<Type>(*status);                                                                             \
        const auto* state = findDevice(device);                                                                        \
        if (state == nullptr)                                                                                          \
            return failure<Type>(AudioStatus::unknownObject);                                                          \
        return state->field;                                                                                           \
    }

KC_FAKE_AUDIO_DEVICE_FIELD(getName, std::string, device.name)
KC_FAKE_AUDIO_DEVICE_FIELD(getManufacturer, std::string, device.manufacturer)
KC_FAKE_AUDIO_DEVICE_FIELD(getUid, std::string, device.uid)
KC_FAKE_AUDIO_DEVICE_FIELD(getNominalSampleRate, double, device.nominalSampleRate)
KC_FAKE_AUDIO_DEVICE_FIELD(getClockSource, std::uint32_t, device.clockSource)
KC_FAKE_AUDIO_DEVICE_FIELD(getClockSources, std::vector<std::uint32_t>, device.clockSources)
KC_FAKE_AUDIO_DEVICE_FIELD(getStreams, std::vector<AudioObjectId>, streamIds)
#undef KC_FAKE_AUDIO_DEVICE_FIELD

FakeAudioDeviceService::Result<void> FakeAudioDeviceService::setNominalSampleRate(AudioObjectId device, double rate)
{
    const std::lock_guard lock(mutex);
    if (const auto status = begin(Operation::setNominalSampleRate, device))
        return failure<void>(*status);
    auto* state = findDevice(device);
    if (state == nullptr)
        return failure<void>(AudioStatus::unknownObject);
    // Any rate is accepted. Setting the current one succeeds but sends no notification, so a test
    // waiting for one would wait in vain.
    if (state->device.nominalSampleRate != rate)
    {
        state->device.nominalSampleRate = rate;
        notify(device, AudioProperty::nominalSampleRate);
    }
    return {};
}

FakeAudioDeviceService::Result<void> FakeAudioDeviceService::setClockSource(AudioObjectId device, std::uint32_t source)
{
    const std::lock_guard lock(mutex);
    if (const auto status = begin(Operation::setClockSource, device))
        return failure<void>(*status);
    auto* state = findDevice(device);
    if (state == nullptr)
        return failure<void>(AudioStatus::unknownObject);
    // An empty list accepts any source. With sources 1 and 2, asking for 3 gives illegalOperation
    // and leaves the current source alone.
    const auto& sources = state->device.clockSources;
    if (! sources.empty() && std::find(sources.begin(), sources.end(), source) == sources.end())
        return failure<void>(AudioStatus::illegalOperation);
    if (state->device.clockSource != source)
    {
        state->device.clockSource = source;
        notify(device, AudioProperty::clockSource);
    }
    return {};
}

FakeAudioDeviceService::Result<utils::AudioStreamFormat> FakeAudioDeviceService::getStreamFormat(AudioObjectId stream)
{
    const std::lock_guard lock(mutex);
    if (const auto status = begin(Operation::getStreamFormat, stream))
        return failure<utils::AudioStreamFormat>(*status);
    const auto* state = findStream(stream);
    if (state == nullptr)
        return failure<utils::AudioStreamFormat>(AudioStatus::unknownObject);
    return state->format;
}

// A stream with no available formats refuses every format. Success sends no notification and
// leaves the device's nominal sample rate as it was.
FakeAudioDeviceService::Result<void> FakeAudioDeviceService::setStreamFormat(
    AudioObjectId stream, const utils::AudioStreamFormat& format)
{
    const std::lock_guard lock(mutex);
    if (const auto status = begin(Operation::setStreamFormat, stream))
        return failure<void>(*status);
    auto* state = findStream(stream);
    if (state == nullptr)
        return failure<void>(AudioStatus::unknownObject);
    // Like a real service, a stream takes only a format it offers.
    if (std::none_of(state->availableFormats.begin(), state->availableFormats.end(),
            [&](const auto& range) { return offers(range, format); }))
        return failure<void>(AudioStatus::unsupportedFormat);
    state->format = format;
    return {};
}

FakeAudioDeviceService::Result<std::vector<utils::AudioStreamFormatRange>>
FakeAudioDeviceService::getAvailableStreamFormats(AudioObjectId stream)
{
    const std::lock_guard lock(mutex);
    if (const auto status = begin(Operation::getAvailableStreamFormats, stream))
        return failure<std::vector<utils::AudioStreamFormatRange>>(*status);
    const auto* state = findStream(stream);
    if (state == nullptr)
        return failure<std::vector<utils::AudioStreamFormatRange>>(AudioStatus::unknownObject);
    return state->availableFormats;
}

FakeAudioDeviceService::Result<FakeAudioDeviceService::ListenerId> FakeAudioDeviceService::addListener(
    AudioObjectId object, AudioProperty property, Listener listener)
{
    const std::lock_guard lock(mutex);
    if (const auto status = begin(Operation::addListener, object))
        return failure<ListenerId>(*status);
    const bool isSystem = object == utils::audioSystemObject;
    if (! isSystem && findDevice(object) == nullptr)
        return failure<ListenerId>(AudioStatus::unknownObject);
    // The device list belongs to the system object alone, and the other properties to devices
    // alone. Both mismatches end here: nominalSampleRate on the system object, and devices on a
    // device.
    if (isSystem != (property == AudioProperty::devices))
        return failure<ListenerId>(AudioStatus::unknownProperty);
    const auto id = nextListenerId++;
    registrations.emplace(id, Registration { object, property, std::make_shared<Listener>(std::move(listener)) });
    return id;
}

FakeAudioDeviceService::Result<void> FakeAudioDeviceService::removeListener(ListenerId id)
{
    std::unique_lock lock(mutex);
    // The listener id takes the object's place, so a failure can be scripted for one listener. A
    // scripted failure leaves the registration in place.
    if (const auto status = begin(Operation::removeListener, static_cast<AudioObjectId>(id)))
        return failure<void>(*status);
    if (registrations.erase(id) == 0)
        return failure<void>(AudioStatus::illegalOperation);
    // Once this returns on another thread, the listener is neither running nor called again, so
    // what it refers to may be destroyed. The caller must not hold a lock the listener needs. On
    // the notification thread the wait is skipped, since a listener removing itself would wait for
    // its own return.
    if (std::this_thread::get_id() != notificationThread.get_id())
        idle.wait(lock, [this, id] { return runningListener != id; });
    return {};
}

} // namespace testsupport
