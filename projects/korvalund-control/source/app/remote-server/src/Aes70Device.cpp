#include "app/remote/Aes70Device.h"

#include <algorithm>
#include <chrono>

namespace tamberly
{

namespace
{
constexpr std::chrono::milliseconds autoGainDuration { 10'000 };
} // namespace

Aes70Device::UpdateGuard::UpdateGuard(aes70::dynamic_device::device_impl& device)
    : device(device)
{
    device.cork();
}

Aes70Device::UpdateGuard::~UpdateGuard()
{
    device.uncork();
}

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

int Aes70Device::inputIndexOf(InputBlockKind kind, int number) const
{
    const auto found = std::find(inputKeys.begin(), inputKeys.end(), std::pair(kind, number));
    return found == inputKeys.end() ? -1 : static_cast<int>(found - inputKeys.begin());
}

std::shared_ptr<korvalund::oca::InputChannel> Aes70Device::addInputChannel(
    int number, korvalund::oca::InputChannelConfig config)
{
    const auto kind
        = config.type == korvalund::oca::InputChannelType::loopback ? InputBlockKind::loopback : InputBlockKind::input;
    if (inputIndexOf(kind, number) >= 0)
        return nullptr;
    auto block = model->addInputChannel(static_cast<int>(inputKeys.size()), std::move(config));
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

std::unique_ptr<Aes70Device::UpdateGuard> Aes70Device::queueUpdates()
{
    return std::make_unique<UpdateGuard>(device);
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
    current = std::make_shared<Aes70Device>(device, std::move(controlAdapter), std::move(configuration.deviceInfo),
        std::move(configuration.settings), std::move(configuration.mainOutputs));
    auto& built = *current;
    korvalund::oca::addInputChannelsToDevice(built, std::move(configuration.inputs));
    korvalund::oca::addOutputChannelsToDevice(
        built, std::move(configuration.outputs), std::move(configuration.routingSources));
    korvalund::oca::addMixesToDevice(built, std::move(configuration.mixes));
    korvalund::oca::addMixerChannelsToDevice(built, std::move(configuration.mixerChannels));
}

} // namespace tamberly
