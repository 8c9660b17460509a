/*
 * Ties one USB interface to the audio device that Core Audio shows for it, then reads, changes and
 * watches that device's sample rate and clock source. subscribeToCoreAudioDevices searches, claims
 * a match in a process-wide list and installs the property listeners; detach undoes this. Both
 * values live in atomic caches that the getters fill on first use and the notifications refresh,
 * while the setters write to the service and leave the caches to those notifications. Without a
 * claimed device the setters throw, and so do the getters unless a cached value answers.
 */
#include "pal/usb/UsbAudioDeviceLink.h"

#include "pal/SystemLog.h"
#include "pal/usb/StreamFormats.h"

#include <algorithm>
#include <condition_variable>
#include <sstream>
#include <stdexcept>

namespace Pal
{
namespace
{

// The audio devices claimed by some interface of this process. Changed from the USB worker
// thread, the thread that shuts the system down and the audio service's thread at once.
struct MappedDevices
{
    std::mutex mutex;
    std::vector<utils::AudioObjectId> s_mappedDevices;
};

// A function-local static is built on first use, and the language lets one thread build it while
// others that arrive together wait.
MappedDevices& mappedDevices()
{
    static MappedDevices devices;
    return devices;
}

// Only one clock-source change waits for its confirmation at a time, whatever the device.
std::mutex& clockChangeMutex()
{
    static std::mutex mutex;
    return mutex;
}

[[noreturn]] void throwDeviceNotFound()
{
    throw std::runtime_error("Device not found in Core Audio");
}

} // namespace

// Bit 32 says whether a value is there and the low 32 bits hold it, so one atomic load reads both
// together. A rate of 48000 (0xBB80) is stored as 0x10000BB80, and the narrowing cast drops the
// flag again. A stored 0 is 0x100000000, which stays distinct from the empty word 0.
std::optional<std::uint32_t> UsbAudioDeviceLink::OptionalValue::get() const noexcept
{
    const auto w = word.load();
    if ((w & present) == 0)
        return std::nullopt;
    return std::uint32_t(w);
}

// Stores the new value and hands back the old one in a single step, so of two notifications
// running at once each compares with the value it really replaced.
std::optional<std::uint32_t> UsbAudioDeviceLink::OptionalValue::exchange(std::uint32_t value) noexcept
{
    const auto w = word.exchange(present | value);
    if ((w & present) == 0)
        return std::nullopt;
    return std::uint32_t(w);
}

// Succeeds only on the empty word. A value read earlier from the service therefore cannot
// overwrite a newer one that a notification has stored in the meantime.
void UsbAudioDeviceLink::OptionalValue::fillIfEmpty(std::uint32_t value) noexcept
{
    std::uint64_t expected = 0;
    word.compare_exchange_strong(expected, present | value);
}

UsbAudioDeviceLink::UsbAudioDeviceLink(std::shared_ptr<utils::AudioDeviceService> service, Identity identity,
    ChangeCallbacks callbacks, UsbTimeouts timeouts)
    : service(std::move(service))
    , identity(std::move(identity))
    , callbacks(std::move(callbacks))
    , timeouts(timeouts)
{
}

// The property listeners capture this, so they have to be removed before the members go away.
UsbAudioDeviceLink::~UsbAudioDeviceLink()
{
    detach();
}

// The answer is a snapshot: the claim can change as soon as the lock is released. Code that wants
// to claim a device must use the result of addCAMapping instead of asking here first.
bool UsbAudioDeviceLink::isMapped(utils::AudioObjectId device)
{
    auto& mapped = mappedDevices();
    std::lock_guard lock(mapped.mutex);
    return std::find(mapped.s_mappedDevices.begin(), mapped.s_mappedDevices.end(), device)
        != mapped.s_mappedDevices.end();
}

// Looks and inserts under one lock, so two interfaces that match the same audio device cannot both
// get it. The loser receives false and findCoreAudioObject goes on to the next candidate.
bool UsbAudioDeviceLink::addCAMapping(utils::AudioObjectId device)
{
    auto& mapped = mappedDevices();
    std::lock_guard lock(mapped.mutex);
    if (std::find(mapped.s_mappedDevices.begin(), mapped.s_mappedDevices.end(), device) != mapped.s_mappedDevices.end())
        return false;
    mapped.s_mappedDevices.push_back(device);
    return true;
}

void UsbAudioDeviceLink::removeCAMapping(utils::AudioObjectId device)
{
    auto& mapped = mappedDevices();
    std::lock_guard lock(mapped.mutex);
    std::erase(mapped.s_mappedDevices, device);
}

void UsbAudioDeviceLink::subscribeToCoreAudioDevices()
{
    const Pal::syslog::Trace trace("Pal::USBDevice::subscribeToCoreAudioDevices()");
    // Listening starts before the first search. In the opposite order a device that appears
    // between the two steps would be neither found nor announced.
    const auto arrivals = service->addListener(utils::audioSystemObject, utils::AudioProperty::devices,
        [this]
        {
            const Pal::syslog::Trace arrivalTrace("Pal::USBDevice::subscribeToCoreAudioDeivces"
                                                  "::deviceArrivalCallback()");
            findCoreAudioObject();
        });
    findCoreAudioObject();
    // A service that cannot tell of new audio devices would only make the wait run out.
    if (audioDevice.get() == 0 && arrivals)
        waitForCoreAudioDevice();
    if (arrivals)
        service->removeListener(*arrivals);
}

// Runs both directly from subscribeToCoreAudioDevices and from the arrival callback. findMutex
// puts the two in order, and the check for 0 makes every search after a successful one do nothing,
// so an interface holds at most one claim and one set of listeners.
void UsbAudioDeviceLink::findCoreAudioObject()
{
    const Pal::syslog::Trace trace("Pal::USBDevice::findCoreAudioObject()");
    std::lock_guard lock(findMutex);
    const auto devices = service->getDevices();
    if (devices && audioDevice.get() == 0)
    {
        for (const auto device : *devices)
        {
            // The match is tested first because addCAMapping has a lasting effect: the other way
            // round, unrelated devices would end up claimed.
            if (! audioDeviceMatches(device) || ! addCAMapping(device))
                continue;
            audioDevice.set(device);
            rememberCurrentProperties(device);
            // A listener that cannot be added is skipped. The device stays claimed, but changes of
            // that property are then not announced. The ids are kept for detach.
            for (const auto property : { utils::AudioProperty::nominalSampleRate, utils::AudioProperty::clockSource })
                if (auto id = service->addListener(device, property, [this] { audioPropertiesChanged(); }))
                    propertyListeners.push_back(*id);
            Pal::syslog::info("Subscribing to CoreAudio device: %u", device);
            break;
        }
    }
}

// A change is told against the value it replaces. Without a value known before the first
// notification, the first change after connecting would go unheard by anyone who had not read the
// rate or clock source yet. Read before listening, so that every notification has a true value to
// compare with. A value that cannot be read stays unknown: that is no reason to refuse the device.
void UsbAudioDeviceLink::rememberCurrentProperties(utils::AudioObjectId device)
{
    if (const auto rate = service->getNominalSampleRate(device))
        cachedSampleRate.fillIfEmpty(static_cast<std::uint32_t>(*rate));
    if (const auto source = service->getClockSource(device))
        cachedClockSource.fillIfEmpty(*source >> 24);
}

// Product and manufacturer must be equal; a name that cannot be read is compared as an empty one.
// With a serial number the device's UID must also contain it, and an unreadable UID rejects the
// device. Without one the names decide alone, and the claim list keeps identical interfaces apart.
bool UsbAudioDeviceLink::audioDeviceMatches(utils::AudioObjectId device)
{
    const auto name = service->getName(device).value_or(std::string {});
    const auto manufacturer = service->getManufacturer(device).value_or(std::string {});
    if (name != identity.product || manufacturer != identity.manufacturer)
        return false;
    if (identity.serialNumber.empty())
        return true;
    const auto uid = service->getUid(device);
    return uid && uid->find(identity.serialNumber) != std::string::npos;
}

// Must be called without findMutex: the value it waits for is set by findCoreAudioObject on the
// service's thread, which needs that mutex. The time limit is timeouts.audioDeviceArrival.
bool UsbAudioDeviceLink::waitForCoreAudioDevice()
{
    const Pal::syslog::Trace trace("Pal::USBDevice::waitForCoreAudioDevice()");
    const auto [found, device] = audioDevice.waitForMatchingCondition(
        [](utils::AudioObjectId d) { return d != 0; }, timeouts.audioDeviceArrival);
    (void)device;
    if (! found)
        Pal::syslog::error("Timeout waiting for Core Audio object to arrive");
    return found;
}

// Can be repeated: the listener list is empty after the first call, and exchange(0) then yields 0,
// so a claim is given back once.
void UsbAudioDeviceLink::detach()
{
    std::lock_guard lock(findMutex);
    for (const auto id : propertyListeners)
        service->removeListener(id);
    propertyListeners.clear();
    const auto device = audioDevice.exchange(0);
    if (device != 0)
        removeCAMapping(device);
}

utils::AudioObjectId UsbAudioDeviceLink::requireAudioDevice() const
{
    const auto device = audioDevice.get();
    if (device == 0)
    {
        Pal::syslog::error("Device not found in Core Audio");
        throwDeviceNotFound();
    }
    return device;
}

std::uint32_t UsbAudioDeviceLink::readSampleRate(utils::AudioObjectId device)
{
    const auto rate = service->getNominalSampleRate(device);
    if (! rate)
    {
        Pal::syslog::error("Error getting device sample rate: %d", int(rate.error()));
        throw std::runtime_error("Error getting device sample rate: " + CoreAudioErrorCodeToString(rate.error()));
    }
    return static_cast<std::uint32_t>(*rate);
}

std::uint32_t UsbAudioDeviceLink::readClockSource(utils::AudioObjectId device)
{
    const auto source = service->getClockSource(device);
    if (! source)
    {
        Pal::syslog::error("Error getting device clock source: %d", int(source.error()));
        throw std::runtime_error("Error getting device clock source: " + CoreAudioErrorCodeToString(source.error()));
    }
    // The top byte is the number used by the rest of the class: 0x02000000 becomes 2.
    // toCoreAudioClockSourceId goes the other way.
    return *source >> 24;
}

std::uint32_t UsbAudioDeviceLink::getSampleRate()
{
    if (const auto cached = cachedSampleRate.get())
        return *cached;
    const auto rate = readSampleRate(requireAudioDevice());
    cachedSampleRate.fillIfEmpty(rate);
    // Reads the cache again instead of returning rate, because a notification may have stored a
    // newer value since the first look. The dereference holds since no operation of OptionalValue
    // empties it again.
    return *cachedSampleRate.get();
}

std::uint32_t UsbAudioDeviceLink::getClockSource()
{
    if (const auto cached = cachedClockSource.get())
        return *cached;
    const auto source = readClockSource(requireAudioDevice());
    cachedClockSource.fillIfEmpty(source);
    return *cachedClockSource.get();
}

// Changes the format of each stream that is not yet at the requested rate. A failure throws at
// once, so streams handled before it keep their new format. The cached rate is not touched here;
// audioPropertiesChanged updates it when the service reports the change.
void UsbAudioDeviceLink::setSampleRate(std::uint32_t rate)
{
    const auto device = audioDevice.get();
    if (device == 0)
    {
        Pal::syslog::error("Attempt to change sample rate of device that hasn't been found in CoreAudio");
        throwDeviceNotFound();
    }

    utils::AudioStreamFormat target;
    target.sampleRate = rate;
    for (const auto stream : getStreamIdsForDevice(*service, device))
    {
        const auto current = service->getStreamFormat(stream);
        if (! current)
            throw std::runtime_error("Unable to change stream format: " + CoreAudioErrorCodeToString(current.error()));
        if (current->sampleRate == target.sampleRate)
            continue;
        // The search asks for the stream's present bit depth, taken afresh for each stream, so
        // that a change of rate does not ask for another depth.
        target.bitsPerChannel = current->bitsPerChannel;
        auto formats = findMatchingFormats(getAvailableFormatRangesForStream(*service, stream), target);
        if (formats.empty())
        {
            Pal::syslog::error("Error no suitable format found for samplerate: %f", target.sampleRate);
            std::ostringstream text;
            text << "Error no suitable format found for samplerate: " << target.sampleRate;
            throw std::runtime_error(text.str());
        }
        // Puts the most channels first, and the stable sort keeps the order of findMatchingFormats
        // among equals. With channel counts 2, 8, 8 the first of the two 8-channel formats is
        // chosen.
        std::stable_sort(formats.begin(), formats.end(),
            [](const auto& a, const auto& b) { return a.channelsPerFrame > b.channelsPerFrame; });
        const auto& chosen = formats.front();
        const auto status = setFormatForStream(*service, stream, chosen);
        if (status != utils::AudioStatus::ok)
        {
            Pal::syslog::error("Error setting Core Audio stream format to samplerate %f channels %i bit-depth %i: %i",
                chosen.sampleRate, int(chosen.channelsPerFrame), int(chosen.bitsPerChannel), int(status));
            throw std::runtime_error("Unable to change stream format: " + CoreAudioErrorCodeToString(status));
        }
    }
}

// Asks the service once and keeps the list for the life of the object. A failed query throws with
// the list still unset, so the next call asks again. Takes clockSourcesMutex itself, so a caller
// must not hold it.
void UsbAudioDeviceLink::cacheAvailableClockSources()
{
    std::lock_guard lock(clockSourcesMutex);
    if (availableClockSources)
        return;
    const auto device = audioDevice.get();
    if (device == 0)
    {
        Pal::syslog::error("Attempt to query clock source IDs for a device that hasn't been found in CoreAudio");
        throwDeviceNotFound();
    }
    const auto sources = service->getClockSources(device);
    if (! sources)
    {
        Pal::syslog::error("Unable to query clock source IDs: %i", int(sources.error()));
        throw std::runtime_error(
            "Unabled to query available clock source IDs: " + CoreAudioErrorCodeToString(sources.error()));
    }
    availableClockSources = *sources;
}

// Finds the full id whose top byte is the requested number. With ids 0x01000000 and 0x02000000,
// source 2 gives 0x02000000, while source 5 matches nothing and falls back to the first,
// 0x01000000. An empty list gives 0.
std::uint32_t UsbAudioDeviceLink::toCoreAudioClockSourceId(std::uint32_t source)
{
    cacheAvailableClockSources();
    std::lock_guard lock(clockSourcesMutex);
    const auto& sources = *availableClockSources;
    for (const auto id : sources)
        if ((id >> 24) == source)
            return id;
    return sources.empty() ? 0 : sources.front();
}

void UsbAudioDeviceLink::setClockSource(std::uint32_t source)
{
    const auto device = audioDevice.get();
    if (device == 0)
        throwDeviceNotFound();
    // An empty cache compares unequal to any number, so an unknown current source leads to a
    // write.
    if (cachedClockSource.get() == source)
        return;

    const auto id = toCoreAudioClockSourceId(source);

    struct Confirmation
    {
        std::mutex mutex;
        std::condition_variable changed;
        bool seen = false;
    };
    // Shared with the listener's closure, so the closure does not depend on this call's stack
    // frame.
    auto confirmation = std::make_shared<Confirmation>();
    // Registered before the write, so that a quick confirmation is not missed. If it comes before
    // the wait begins, seen is already true and the wait ends at once.
    const auto listener = service->addListener(device, utils::AudioProperty::clockSource,
        [confirmation]
        {
            std::lock_guard lock(confirmation->mutex);
            confirmation->seen = true;
            confirmation->changed.notify_all();
        });
    // Without a listener the write is not attempted, and the listener's error is the one thrown
    // below.
    std::int32_t status = listener ? utils::AudioStatus::ok : listener.error();
    if (listener)
    {
        const auto written = service->setClockSource(device, id);
        if (written)
        {
            std::lock_guard serialise(clockChangeMutex());
            std::unique_lock lock(confirmation->mutex);
            // No confirmation in time is no error: the change may simply be slow to show.
            confirmation->changed.wait_for(lock, timeouts.clockSourceChange, [&] { return confirmation->seen; });
        }
        else
        {
            status = written.error();
        }
        service->removeListener(*listener);
    }
    if (status != utils::AudioStatus::ok)
    {
        Pal::syslog::error("Error setting clock source to %i: %i", int(id), int(status));
        throw std::runtime_error("Unable to change clock source: " + CoreAudioErrorCodeToString(status));
    }
}

// Serves both properties: it reads both and lets the comparison tell which one changed. With 48000
// cached and 96000 read, sampleRateChanged is called. A first value replaces nothing, so value_or
// makes old and new equal and no callback runs. The catch keeps a failed read, or a device already
// given up, from throwing into the service's thread.
void UsbAudioDeviceLink::audioPropertiesChanged()
{
    const Pal::syslog::Trace trace("Pal::USBDevice::hardwareListenerProc()");
    try
    {
        const auto device = requireAudioDevice();
        const auto rate = readSampleRate(device);
        const auto previousRate = cachedSampleRate.exchange(rate).value_or(rate);
        if (previousRate != rate)
        {
            Pal::syslog::info("Sample rate changed: %u->%u", previousRate, rate);
            if (callbacks.sampleRateChanged)
                callbacks.sampleRateChanged();
        }

        const auto source = readClockSource(device);
        const auto previousSource = cachedClockSource.exchange(source).value_or(source);
        if (previousSource != source)
        {
            Pal::syslog::info("Clock source ID changed: %u->%u", previousSource, source);
            if (callbacks.clockSourceChanged)
                callbacks.clockSourceChanged();
        }
    }
    catch (const std::exception&)
    {
        Pal::syslog::error("Error getting audio properties from device");
    }
}

} // namespace Pal
