#include "device/VirtualDevice.h"

#include "device/SimulatedMeters.h"

#include "OperationSignatures.h"

#include "vov/ChannelFinders.h"

#include <juce_core/juce_core.h>

#include <ctime>

namespace tamberly
{

namespace
{

using signatures::notImplemented;

// The clock whose choice turns external clock follow off, by its exact name.
bool isInternalClock(const vov::Clock& clock)
{
    return clock.name == "Internal";
}

// A whole number of milliseconds near 30 ticks a second.
constexpr std::chrono::milliseconds meterInterval { 1000 / 30 };

// The local second changes only with the system clock's whole second (zone offsets are whole
// seconds): the calendar is asked once a second, not at each of the 30 readings in it, which cost
// less than asking it.
int localSecondOfMinute()
{
    thread_local std::time_t asked = -1;
    thread_local int second = 0;
    const auto now = std::time(nullptr);
    if (now != asked)
    {
        asked = now;
        second = juce::Time(static_cast<juce::int64>(now) * 1000).getSeconds();
    }
    return second;
}

template <typename Channel>
int positionAmongItsType(const std::vector<Channel>& channels, typename std::vector<Channel>::const_iterator channel)
{
    return static_cast<int>(std::count_if(
        channels.begin(), channel, [&](const Channel& other) { return other.getType() == channel->getType(); }));
}

template <typename Record, typename Id>
auto findRecord(const std::vector<Record>& records, const Id& id)
{
    return std::find_if(records.begin(), records.end(), [&](const Record& record) { return record.getId() == id; });
}

} // namespace

VirtualDevice::VirtualDevice(
    Options options, const utils::TaskSequencer& sequencer, korvalund::ActionDispatcher dispatcher)
    : options(std::move(options))
    , sequencer(sequencer)
    , dispatcher(std::move(dispatcher))
    , secondOfMinute(localSecondOfMinute)
{
    // Auto gain runs on the inputs the device is built with; the first of a repeated id counts.
    for (const auto& input : this->options.state.inputs)
        autoGainRuns.try_emplace(input.getId());
}

VirtualDevice::~VirtualDevice()
{
    detach();
}

void VirtualDevice::addListener(Listener& listener)
{
    const std::lock_guard lock(listenersMutex);
    listeners.add(listener);
}

void VirtualDevice::removeListener(Listener& listener)
{
    const std::lock_guard lock(listenersMutex);
    listeners.remove(listener);
}

VirtualDevice::Options VirtualDevice::getOptions() const
{
    return options;
}

void VirtualDevice::setMeterLevels(const std::vector<vov::MeterLevel>& levels)
{
    if (! isAttached())
        return;
    sequencer.post(
        [self = weak_from_this(), levels]
        {
            if (const auto device = self.lock())
                device->meterLevels = levels;
        });
}

void VirtualDevice::setSecondOfMinute(SecondOfMinute source)
{
    secondOfMinute = std::move(source);
}

void VirtualDevice::detach()
{
    std::vector<std::uint64_t> pending;
    {
        const std::lock_guard lock(tasksMutex);
        if (! attached.exchange(false))
            return;
        pending.assign(scheduledTasks.begin(), scheduledTasks.end());
        scheduledTasks.clear();
        meterTask.reset();
    }
    for (const auto id : pending)
        sequencer.cancel(utils::TaskId { id });
}

std::optional<utils::TaskId> VirtualDevice::schedule(const std::function<utils::TaskId(std::function<void()>)>& push,
    std::function<void(VirtualDevice&)> work, bool once)
{
    const std::lock_guard lock(tasksMutex);
    if (! attached)
        return std::nullopt;
    // The task learns its own number only after it was pushed; it reads it under the same lock.
    auto number = std::make_shared<std::uint64_t>(0);
    const auto id = push(
        [self = weak_from_this(), work = std::move(work), once, number]
        {
            const auto device = self.lock();
            if (device == nullptr)
                return;
            if (once)
            {
                const std::lock_guard lock(device->tasksMutex);
                device->scheduledTasks.erase(*number);
            }
            if (device->isAttached())
                work(*device);
        });
    *number = id.value;
    scheduledTasks.insert(id.value);
    return id;
}

std::optional<utils::TaskId> VirtualDevice::runDelayed(
    std::function<void(VirtualDevice&)> work, std::chrono::milliseconds delay)
{
    return schedule([&](std::function<void()> task) { return sequencer.pushDelayed(std::move(task), delay).first; },
        std::move(work), true);
}

std::optional<utils::TaskId> VirtualDevice::runRepeating(
    std::function<void(VirtualDevice&)> work, std::chrono::milliseconds interval)
{
    return schedule([&](std::function<void()> task) { return sequencer.pushRepeating(std::move(task), interval); },
        std::move(work), false);
}

void VirtualDevice::cancelTask(utils::TaskId id)
{
    {
        const std::lock_guard lock(tasksMutex);
        if (scheduledTasks.erase(id.value) == 0)
            return;
    }
    sequencer.cancel(id);
}

vov::Result<std::uint32_t> VirtualDevice::getProductId() const
{
    if (! options.productId)
        return notImplemented(signatures::of("getProductId"));
    return *options.productId;
}

vov::Result<std::string> VirtualDevice::getProductName() const
{
    if (! options.productName)
        return notImplemented(signatures::of("getProductName"));
    return *options.productName;
}

vov::Result<std::string> VirtualDevice::getSerialNumber() const
{
    if (options.serialNumber.empty())
        return notImplemented(signatures::of("getSerialNumber"));
    return options.serialNumber;
}

vov::Result<vov::FirmwareVersion> VirtualDevice::getFirmwareVersion() const
{
    if (! options.firmwareVersion)
        return notImplemented(signatures::of("getFirmwareVersion"));
    const auto version = utils::Version::fromString(*options.firmwareVersion);
    if (! version)
        return vov::result::error("Invalid firmware version \"{}\"", *options.firmwareVersion);
    return vov::FirmwareVersion { vov::FirmwareAppType::unspecified, *version };
}

vov::Result<bool> VirtualDevice::getFirmwareIsEncrypted(const vov::FirmwareSegment&) const
{
    if (! options.firmwareIsEncrypted)
        return notImplemented(signatures::of("getFirmwareIsEncrypted"));
    return *options.firmwareIsEncrypted;
}

vov::Result<std::vector<vov::Channel<vov::SourceId>>> VirtualDevice::getInputs() const
{
    return DeviceInput::toSources(options.state.inputs);
}

vov::Result<std::vector<vov::ChannelLink<vov::Channel<vov::SourceId>>>> VirtualDevice::getInputLinks() const
{
    return options.state.inputLinks;
}

vov::Result<std::vector<vov::Channel<vov::DestinationId>>> VirtualDevice::getOutputs() const
{
    return DeviceOutput::toDestinations(options.state.outputs);
}

vov::Result<std::vector<vov::ChannelLink<vov::Channel<vov::DestinationId>>>> VirtualDevice::getOutputLinks() const
{
    return options.state.outputLinks;
}

vov::Result<std::vector<vov::Mix>> VirtualDevice::getMixes() const
{
    return options.mixes;
}

vov::Result<void> VirtualDevice::setSampleRate(utils::Hertz rate)
{
    options.sampleRate = rate;
    notifyListeners([rate](Listener& listener) { listener.onSampleRateChanged(rate); });
    updateMainOutputMonoAvailability();
    return {};
}

vov::Result<utils::Hertz> VirtualDevice::getSampleRate() const
{
    if (! options.sampleRate)
        return notImplemented(signatures::of("getSampleRate"));
    return *options.sampleRate;
}

void VirtualDevice::updateMainOutputMonoAvailability()
{
    const auto group = getActiveMonitorGroup();
    if (! group)
        return;
    const auto entries = getMonitorGroupEntries(*group);
    auto& mono = options.state.mainOutputMono;
    if (! entries || ! mono || ! options.sampleRate)
        return;

    const bool available = options.sampleRate->value <= 96000 && entries->size() == 2;
    mono->available = vov::Available { available };
    if (! available)
        mono->value = vov::Enabled { false };
    notifyListeners([value = *mono](Listener& listener) { listener.onMainOutputMonoChanged(value); });
}

vov::Result<vov::Clocks> VirtualDevice::getClocks() const
{
    if (! options.clocks)
        return notImplemented(signatures::of("getClocks"));
    return *options.clocks;
}

vov::Result<vov::Clock> VirtualDevice::getClockSource() const
{
    if (! options.state.clockSource)
        return notImplemented(signatures::of("getClockSource"));
    return *options.state.clockSource;
}

vov::Result<void> VirtualDevice::setClockSource(vov::Clock::Id id)
{
    if (! options.state.clockSource || ! options.clocks)
        return notImplemented(signatures::of("setClockSource"));
    const auto chosen = std::find_if(
        options.clocks->begin(), options.clocks->end(), [&](const vov::Clock& clock) { return clock.id == id; });
    if (chosen == options.clocks->end())
        return notImplemented(signatures::of("setClockSource"));

    const auto clock = *chosen;
    if (isInternalClock(clock))
        (void)setExternalClockFollow(vov::Enabled { false });
    options.state.clockSource = clock;

    // Read when delivered: the clock and the follow setting as they stand then.
    notifyListeners(
        [this](Listener& listener)
        {
            if (options.state.clockSource)
                listener.onClockSourceChanged(*options.state.clockSource);
            if (const auto follow = getExternalClockFollow())
                listener.onExternalClockFollowChanged(*follow);
        });
    return {};
}

vov::Result<void> VirtualDevice::setExternalClockFollow(vov::Enabled enabled)
{
    const auto clock = getClockSource();
    if (! options.state.externalClockFollow || ! clock)
        return notImplemented(signatures::of("setExternalClockFollow"));
    if (isInternalClock(*clock))
        return vov::result::error("External clock follow is unavailable when using the internal clock");

    options.state.externalClockFollow = enabled;
    if (const auto follow = getExternalClockFollow())
        notifyListeners([value = *follow](Listener& listener) { listener.onExternalClockFollowChanged(value); });
    return {};
}

vov::Result<vov::ExternalClockFollow> VirtualDevice::getExternalClockFollow() const
{
    const auto clock = getClockSource();
    if (! options.state.externalClockFollow || ! clock)
        return notImplemented(signatures::of("getExternalClockFollow"));
    return vov::ExternalClockFollow { *options.state.externalClockFollow,
        vov::Available { ! isInternalClock(*clock) } };
}

vov::Result<vov::DigitalIoConfig> VirtualDevice::getDigitalIoConfig() const
{
    if (! options.state.digitalIoMode)
        return notImplemented(signatures::of("getDigitalIoConfig"));
    vov::DigitalIoConfig config { *options.state.digitalIoMode, {} };
    for (const auto mode : options.availableDigitalIoModes)
        config.options.push_back({ mode, vov::Available { true } });
    return config;
}

vov::Result<vov::MonitorGroup> VirtualDevice::getActiveMonitorGroup() const
{
    if (! options.state.activeMonitorGroup)
        return notImplemented(signatures::of("getActiveMonitorGroup"));
    return *options.state.activeMonitorGroup;
}

vov::Result<std::vector<vov::MonitorGroupEntry>> VirtualDevice::getMonitorGroupEntries(vov::MonitorGroup group) const
{
    const auto& groups = options.state.monitorGroups;
    if (! groups)
        return notImplemented(signatures::of("getMonitorGroupEntries"));
    const auto entries = groups->find(group);
    if (entries == groups->end())
        return notImplemented(signatures::of("getMonitorGroupEntries"));
    return entries->second;
}

vov::Result<int> VirtualDevice::getDspPresetIndexForChannel(vov::SourceId) const
{
    return notImplemented(signatures::of("getDspPresetIndexForChannel"));
}

vov::Result<vov::Available> VirtualDevice::getAvailabilityForChannel(vov::SourceOrDestinationId channel) const
{
    const bool available = std::visit(
        [this](const auto& id)
        {
            if constexpr (std::is_same_v<std::decay_t<decltype(id)>, vov::SourceId>)
                return isSourceAvailable(id);
            else
                return isDestinationAvailable(id);
        },
        channel);
    return vov::Available { available };
}

bool VirtualDevice::isAdatChannelAvailable(int position) const
{
    const auto config = getDigitalIoConfig();
    if (! config)
        return true;
    const bool offersDualAdat = std::any_of(config->options.begin(), config->options.end(),
        [](const auto& option) { return option.value == vov::DigitalIoMode::dualAdat && bool(option.available); });
    if (! offersDualAdat && config->value == vov::DigitalIoMode::opticalSpdif)
        return false;

    const auto& specs = options.channelAvailability;
    const auto& counts = config->value == vov::DigitalIoMode::dualAdat ? specs.dualAdatChannels : specs.adatChannels;
    const auto band = utils::toSampleRateBand(*options.sampleRate);
    if (! counts)
        return true;
    const auto count = counts->find(band);
    return count == counts->end() || position < count->second;
}

bool VirtualDevice::isSourceAvailable(const vov::SourceId& source) const
{
    const auto inputs = DeviceInput::toSources(options.state.inputs);
    const auto input = findRecord(inputs, source);
    if (input == inputs.end())
        return false;
    if (! options.sampleRate)
        return true;

    const auto band = utils::toSampleRateBand(*options.sampleRate);
    const auto& specs = options.channelAvailability;
    switch (input->getType())
    {
        case vov::ChannelType::adat:
            return isAdatChannelAvailable(positionAmongItsType(inputs, input));
        case vov::ChannelType::spdif:
        {
            if (band == utils::SampleRateBand::high)
                return false;
            const auto config = getDigitalIoConfig();
            return ! config || config->value != vov::DigitalIoMode::dualAdat;
        }
        case vov::ChannelType::host:
        {
            if (! specs.playbackChannels)
                return true;
            const auto count = specs.playbackChannels->find(band);
            return count == specs.playbackChannels->end() || positionAmongItsType(inputs, input) < count->second;
        }
        case vov::ChannelType::mixer:
            return band != utils::SampleRateBand::high || specs.mixerSourcesAvailableInHighBand;
        default:
            return true;
    }
}

bool VirtualDevice::isDestinationAvailable(const vov::DestinationId& destination) const
{
    const auto outputs = DeviceOutput::toDestinations(options.state.outputs);
    const auto output = findRecord(outputs, destination);
    if (output == outputs.end())
        return false;
    if (options.state.interfaceMode == vov::InterfaceModeType::adatExpansion)
        return vov::isHeadphoneOutput(*output);
    if (output->getType() != vov::ChannelType::adat || ! options.sampleRate)
        return true;
    return isAdatChannelAvailable(positionAmongItsType(outputs, output));
}

vov::Result<std::vector<vov::MeterLevel>> VirtualDevice::getMeterLevels() const
{
    if (options.meteringMode == 0)
        return meterLevels;
    if (! meterPlan)
        meterPlan.emplace(options.state.inputs, options.mixes, options.state.mixer ? &*options.state.mixer : nullptr);
    const auto second = secondOfMinute();
    if (options.meteringMode != 1)
        return meterPlan->read([gain = steppedSweepGain(second)] { return gain; });
    if (! randomActivity.isActiveAt(second))
        return meterPlan->read([] { return 0.0f; });
    return meterPlan->read([this] { return randomActivity.next(); });
}

vov::Result<void> VirtualDevice::startMetering()
{
    (void)stopMetering();
    const auto tick = runRepeating(
        [](VirtualDevice& device)
        {
            auto levels = device.getMeterLevels().value_or(std::vector<vov::MeterLevel> {});
            device.postAnnouncement(
                [levels = std::move(levels)](Listener& listener) { listener.onMeterLevelsChanged(levels); });
        },
        meterInterval);
    const std::lock_guard lock(tasksMutex);
    meterTask = tick;
    return {};
}

vov::Result<void> VirtualDevice::stopMetering()
{
    std::optional<utils::TaskId> tick;
    {
        const std::lock_guard lock(tasksMutex);
        tick = std::exchange(meterTask, std::nullopt);
    }
    if (tick)
        cancelTask(*tick);
    return {};
}

} // namespace tamberly
