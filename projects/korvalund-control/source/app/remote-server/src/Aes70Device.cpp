/*
 * Presents one device as a tree of control blocks and feeds the level sensors in it. Calls for
 * mixes, outputs and mixer channels pass straight to the model, while input channels are first
 * translated from kind and number to the model's index through inputKeys. Level batches take a
 * path of their own: updateLevels looks up the sensors of a plan entry once, remembers them in
 * levelSinks and then writes readings without a search until the plan changes. buildAes70Device
 * fills a new device while an UpdateGuard holds its updates back.
 */
#include "app/remote/Aes70Device.h"

#include <algorithm>
#include <chrono>

namespace tamberly
{

namespace
{
constexpr std::chrono::milliseconds autoGainDuration { 10'000 };
} // namespace

// Keeps the device corked for as long as the guard lives. It holds only a reference, so the device
// must outlive it; as the destructor uncorks, an exception that leaves the scope cannot leave the
// device corked.
Aes70Device::UpdateGuard::UpdateGuard(aes70::dynamic_device::device_impl& device)
    : device(device)
{
    device.cork();
}

Aes70Device::UpdateGuard::~UpdateGuard()
{
    device.uncork();
}

// The parameter controlAdapter has been moved from by the time the model is built, which is why
// the model is given this->controlAdapter. That holds only while the member is declared before
// model, since members are initialised in the order of their declaration.
Aes70Device::Aes70Device(aes70::dynamic_device::device_impl& device,
    std::shared_ptr<korvalund::oca::DeviceControlAdapter> controlAdapter, korvalund::oca::DeviceInfoConfig deviceInfo,
    korvalund::oca::SettingsConfig settings, std::optional<korvalund::oca::MainOutputsConfig> mainOutputs)
    : device(device)
    , controlAdapter(std::move(controlAdapter))
    , model(korvalund::oca::makeDeviceModel(device, this->controlAdapter, std::move(deviceInfo), std::move(settings),
          std::move(mainOutputs), autoGainDuration))
{
}

Aes70Device::~Aes70Device() = default;

// The position of a key in inputKeys is the index the model knows the channel by, so keys must not
// be reordered or removed. Gives -1 when the kind and number were not added.
int Aes70Device::inputIndexOf(InputBlockKind kind, int number) const
{
    const auto found = std::find(inputKeys.begin(), inputKeys.end(), std::pair(kind, number));
    return found == inputKeys.end() ? -1 : static_cast<int>(found - inputKeys.begin());
}

// Inputs and loopbacks share one run of indices: input 1, input 2 and loopback 1, added in that
// order, become 0, 1 and 2. A kind and number that is already there gives nullptr and leaves the
// first block as it is.
std::shared_ptr<korvalund::oca::InputChannel> Aes70Device::addInputChannel(
    int number, korvalund::oca::InputChannelConfig config)
{
    const auto kind
        = config.type == korvalund::oca::InputChannelType::loopback ? InputBlockKind::loopback : InputBlockKind::input;
    if (inputIndexOf(kind, number) >= 0)
        return nullptr;
    auto block = model->addInputChannel(static_cast<int>(inputKeys.size()), std::move(config));
    // The key is stored only for a block that exists; after a failed add the next channel takes
    // the same index, and keys and indices stay in step.
    if (block != nullptr)
        inputKeys.emplace_back(kind, number);
    return block;
}

std::shared_ptr<korvalund::oca::OutputChannel> Aes70Device::addOutputChannel(
    int destination, korvalund::oca::OutputChannelConfig config, korvalund::oca::RoutingSources sources)
{
    return model->addOutputChannel(destination, std::move(config), std::move(sources));
}

std::shared_ptr<korvalund::oca::Mix> Aes70Device::addMix(int mix, korvalund::oca::MixConfig config)
{
    return model->addMix(mix, std::move(config));
}

std::shared_ptr<korvalund::oca::MixerChannel> Aes70Device::addMixerChannel(
    int mix, int source, korvalund::oca::MixerChannelConfig config)
{
    return model->addMixerChannel(mix, source, std::move(config));
}

bool Aes70Device::removeMixerChannel(int mix, int source)
{
    return model->removeMixerChannel(mix, source);
}

std::shared_ptr<korvalund::oca::InputChannel> Aes70Device::findInputChannel(InputBlockKind kind, int number)
{
    const auto index = inputIndexOf(kind, number);
    return index < 0 ? nullptr : model->findInputChannel(index);
}

std::shared_ptr<korvalund::oca::OutputChannel> Aes70Device::findOutputChannel(int destination)
{
    return model->findOutputChannel(destination);
}

std::shared_ptr<korvalund::oca::Mix> Aes70Device::findMix(int mix)
{
    return model->findMix(mix);
}

std::shared_ptr<korvalund::oca::MixerChannel> Aes70Device::findMixChannel(int mix, int source)
{
    return model->findMixChannel(mix, source);
}

void Aes70Device::setMixerEnabled(bool enabled)
{
    model->setMixerEnabled(enabled);
}

void Aes70Device::forEachMix(const std::function<void(int, korvalund::oca::Mix&)>& visit)
{
    model->forEachMix(visit);
}

void Aes70Device::forEachInputChannel(
    const std::function<void(InputBlockKind, int, korvalund::oca::InputChannel&)>& visit)
{
    model->forEachInputChannel(
        [this, &visit](int index, korvalund::oca::InputChannel& block)
        {
            // The model visits by index, which is turned back into the kind and number given to
            // addInputChannel. An index without a key makes at() throw rather than read past the
            // end.
            const auto& [kind, number] = inputKeys.at(static_cast<std::size_t>(index));
            visit(kind, number, block);
        });
}

korvalund::oca::AutoGain& Aes70Device::getAutoGain()
{
    return model->getAutoGain();
}

korvalund::oca::Settings& Aes70Device::getSettings()
{
    return model->getSettings();
}

std::shared_ptr<korvalund::oca::MainOutputs> Aes70Device::getMainOutputs()
{
    return model->getMainOutputs();
}

// The updates stay queued until the caller lets go of the returned guard.
std::unique_ptr<Aes70Device::UpdateGuard> Aes70Device::queueUpdates()
{
    return std::make_unique<UpdateGuard>(device);
}

// Resolves one sensor for repeated writing. The sink holds a bare pointer, so the block is also
// put in levelBlocks, which keeps it alive even if it leaves the tree; the range is read here once
// and used for each later reading. A null block gives a sink without a sensor, which updateLevels
// passes over.
template <class Block, class Sensor>
Aes70Device::LevelSink Aes70Device::sinkOf(std::shared_ptr<Block> block, Sensor sensor)
{
    if (block == nullptr)
        return {};
    LevelSink sink { &(*block.*sensor)() };
    sink.range = sink.sensor->adapter().getRange();
    levelBlocks.push_back(std::move(block));
    return renumber(sink);
}

// A sensor that is not in this device's tree gets the number none: its reading is still stored,
// but no change is sent for it.
Aes70Device::LevelSink& Aes70Device::renumber(LevelSink& sink) const noexcept
{
    if (sink.sensor != nullptr)
        sink.number = sink.sensor->get_device() == &device ? sink.sensor->get_ono() : aes70::object_numbers::none;
    return sink;
}

// The leading true marks the entry as looked up, also when no block was found, so a missing
// channel is not searched for again with each batch.
Aes70Device::LevelSinks Aes70Device::findLevelSinks(const Aes70LevelUpdate& update)
{
    using korvalund::oca::InputChannel;
    using korvalund::oca::MainOutputs;
    using korvalund::oca::Mix;
    using korvalund::oca::MixerChannel;
    using korvalund::oca::OutputChannel;
    using Target = Aes70LevelUpdate::Target;
    switch (update.target)
    {
        case Target::input:
            return { true, sinkOf(findInputChannel(InputBlockKind::input, update.number), &InputChannel::getLevelSensor) };
        case Target::loopback:
            return { true,
                sinkOf(findInputChannel(InputBlockKind::loopback, update.number), &InputChannel::getLevelSensor) };
        case Target::output:
            return { true, sinkOf(findOutputChannel(update.number), &OutputChannel::getLevelSensor) };
        case Target::mix:
        {
            const auto mix = findMix(update.number);
            return { true, sinkOf(mix, &Mix::getLeftMeter), sinkOf(mix, &Mix::getRightMeter) };
        }
        case Target::mainOutputs:
        {
            const auto outputs = getMainOutputs();
            return { true, sinkOf(outputs, &MainOutputs::getLeftMeter), sinkOf(outputs, &MainOutputs::getRightMeter) };
        }
        // Left is the main source, right the linked one. For a channel without a link the plan
        // gives 0 as linked source and no right reading, so nothing is written to what the second
        // lookup finds.
        case Target::mixerChannel:
            return { true, sinkOf(findMixChannel(update.number, update.source), &MixerChannel::getLevelSensor),
                sinkOf(findMixChannel(update.number, update.linkedSource), &MixerChannel::getLevelSensor) };
    }
    return { true };
}

namespace
{

// The sensors of a batch lie apart in memory and have left the processor's cache in the 33 ms
// since the last batch: asking for those a few updates ahead lets the waits overlap instead of
// adding up, one or two per sensor.
constexpr std::size_t prefetchDistance = 8;

// An update writes its sensor's reading.
void prefetch(korvalund::oca::sensors::LevelSensor* sensor) noexcept
{
    if (sensor != nullptr)
        __builtin_prefetch(&sensor->adapter(), 1);
}

} // namespace

void Aes70Device::updateLevels(const Aes70LevelBatch& batch)
{
    // The tree's blocks change only after the model has, and the plan read from the changed model
    // comes with a number of its own.
    if (batch.plan != levelPlan || levelSinks.size() != batch.planEntries)
    {
        levelPlan = batch.plan;
        levelSinks.assign(batch.planEntries, {});
        // Goes together with levelSinks: the sinks' pointers rely on these blocks, so neither may
        // be emptied without the other.
        levelBlocks.clear();
        levelTreeChanges = device.get_object_changes();
    }
    // A sensor that left the tree is not announced, nor one that came back, by the number it had.
    if (levelTreeChanges != device.get_object_changes())
    {
        levelTreeChanges = device.get_object_changes();
        for (auto& sinks : levelSinks)
        {
            renumber(sinks.left);
            renumber(sinks.right);
        }
    }
    // Stores the value first and announces what store() returned, not the raw value.
    const auto announce = [this](const LevelSink& sink, utils::Decibels value)
    {
        const auto reading = sink.sensor->adapter().store(value, sink.range);
        if (sink.number != aes70::object_numbers::none)
            levelChanges.add(sink.number, aes70::classes::level_sensor::reading, reading);
    };
    const auto& updates = batch.updates;
    for (std::size_t index = 0; index < updates.size(); ++index)
    {
        // Update 0 asks for the sensors of update 8, update 1 for those of update 9; the last
        // eight have nothing ahead. An entry not looked up yet has null sensors, which prefetch
        // ignores.
        if (const auto ahead = index + prefetchDistance;
            ahead < updates.size() && updates[ahead].entry < levelSinks.size())
        {
            const auto& coming = levelSinks[updates[ahead].entry];
            prefetch(coming.left.sensor);
            prefetch(coming.right.sensor);
        }
        const auto& update = updates[index];
        // Entry is an index into the plan; one outside planEntries is dropped.
        if (update.entry >= levelSinks.size())
            continue;
        auto& sinks = levelSinks[update.entry];
        if (! sinks.found)
            sinks = findLevelSinks(update);
        if (update.left && sinks.left.sensor != nullptr)
            announce(sinks.left, *update.left);
        if (update.right && sinks.right.sensor != nullptr)
            announce(sinks.right, *update.right);
    }
    // The whole batch leaves in one call, and the list is then emptied so that the next batch does
    // not send these readings again.
    device.send_property_changes(levelChanges);
    levelChanges.clear();
}

Aes70UnsupportedDevice::Aes70UnsupportedDevice(
    aes70::dynamic_device::device_impl& device, korvalund::oca::UnsupportedDeviceInfoConfig config)
    : model(korvalund::oca::makeUnsupportedDeviceModel(device, std::move(config)))
{
}

void buildAes70Device(std::shared_ptr<Aes70Device>& current, aes70::dynamic_device::device_impl& device,
    std::shared_ptr<korvalund::oca::DeviceControlAdapter> controlAdapter,
    korvalund::oca::RemoteDeviceConfiguration configuration)
{
    // Corked before the first object exists: the fixed blocks leave with the rest, also when a
    // step fails.
    const Aes70Device::UpdateGuard guard(device);
    // The caller's pointer is replaced before the channels are added, so if a later step throws,
    // current holds the partly filled device.
    current = std::make_shared<Aes70Device>(device, std::move(controlAdapter), std::move(configuration.deviceInfo),
        std::move(configuration.settings), std::move(configuration.mainOutputs));
    auto& built = *current;
    korvalund::oca::addInputChannelsToDevice(built, std::move(configuration.inputs));
    korvalund::oca::addOutputChannelsToDevice(
        built, std::move(configuration.outputs), std::move(configuration.routingSources));
    // Mixes come before mixer channels, since a mixer channel is added under the number of its
    // mix.
    korvalund::oca::addMixesToDevice(built, std::move(configuration.mixes));
    korvalund::oca::addMixerChannelsToDevice(built, std::move(configuration.mixerChannels));
}

} // namespace tamberly
