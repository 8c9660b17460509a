#include "DeviceModelImplementation.h"

#include <utility>

namespace korvalund::oca
{

DeviceModelImplementation::DeviceModelImplementation(aes70::dynamic_device::device_impl& device,
    std::shared_ptr<DeviceControlAdapter> controlAdapter, DeviceInfoConfig deviceInfoConfig,
    SettingsConfig settingsConfig, std::optional<MainOutputsConfig> mainOutputsConfig,
    std::chrono::milliseconds autoGainDuration)
    : controlAdapter(std::move(controlAdapter))
    , deviceInfo(device, std::make_shared<DeviceInfo>(deviceInfoConfig))
    , inputs(device, std::make_shared<DynamicBlock>("Inputs"))
    , outputs(device, std::make_shared<DynamicBlock>("Outputs"))
    , mixes(device, std::make_shared<DynamicBlock>("Mixes"))
    , settings(device, std::make_shared<Settings>(this->controlAdapter, std::move(settingsConfig)))
    , autoGain(device, std::make_shared<AutoGain>(this->controlAdapter, autoGainDuration))
{
    if (mainOutputsConfig)
        mainOutputs = DeviceMemberContext<MainOutputs>(
            device, std::make_shared<MainOutputs>(this->controlAdapter, std::move(*mainOutputsConfig)));
}

std::shared_ptr<InputChannel> DeviceModelImplementation::addInputChannel(int index, InputChannelConfig config)
{
    if (find(inputList, index))
        return nullptr;
    auto block = std::make_shared<InputChannel>(controlAdapter, static_cast<int>(inputList.size()), std::move(config));
    if (! inputs.get()->add(block))
        return nullptr;
    inputList.emplace_back(index, block);
    return block;
}

std::shared_ptr<OutputChannel> DeviceModelImplementation::addOutputChannel(
    int index, OutputChannelConfig config, RoutingSources sources)
{
    if (find(outputList, index))
        return nullptr;
    auto block = std::make_shared<OutputChannel>(
        controlAdapter, static_cast<int>(outputList.size()), std::move(config), std::move(sources));
    if (! outputs.get()->add(block))
        return nullptr;
    outputList.emplace_back(index, block);
    return block;
}

std::shared_ptr<Mix> DeviceModelImplementation::addMix(int index, MixConfig config)
{
    if (find(mixList, index))
        return nullptr;
    auto block = std::make_shared<Mix>(controlAdapter, static_cast<int>(mixList.size()), std::move(config));
    if (! mixes.get()->add(block))
        return nullptr;
    mixList.emplace_back(index, block);
    return block;
}

std::shared_ptr<MixerChannel> DeviceModelImplementation::addMixerChannel(
    int mixIndex, int channelIndex, MixerChannelConfig config)
{
    const auto mix = find(mixList, mixIndex);
    return mix ? mix->addChannel(channelIndex, std::move(config)) : nullptr;
}

bool DeviceModelImplementation::removeMixerChannel(int mixIndex, int channelIndex)
{
    const auto mix = find(mixList, mixIndex);
    return mix && mix->removeChannel(channelIndex);
}

std::shared_ptr<MixerChannel> DeviceModelImplementation::findMixChannel(int mixIndex, int channelIndex)
{
    const auto mix = find(mixList, mixIndex);
    return mix ? mix->findChannel(channelIndex) : nullptr;
}

void DeviceModelImplementation::forEachMix(const std::function<void(int, Mix&)>& visit)
{
    for (const auto& [index, mix] : mixList)
        visit(index, *mix);
}

void DeviceModelImplementation::forEachInputChannel(const std::function<void(int, InputChannel&)>& visit)
{
    for (const auto& [index, channel] : inputList)
        visit(index, *channel);
}

void DeviceModelImplementation::setMixerEnabled(bool enabled)
{
    mixes.get()->setEnabled(enabled);
}

UnsupportedDeviceModelImplementation::UnsupportedDeviceModelImplementation(
    aes70::dynamic_device::device_impl& device, UnsupportedDeviceInfoConfig config)
    : deviceInfo(device, std::make_shared<UnsupportedDeviceInfo>(config))
{
}

std::shared_ptr<DeviceModel> makeDeviceModel(aes70::dynamic_device::device_impl& device,
    std::shared_ptr<DeviceControlAdapter> controlAdapter, DeviceInfoConfig deviceInfo, SettingsConfig settings,
    std::optional<MainOutputsConfig> mainOutputs, std::chrono::milliseconds autoGainDuration)
{
    return std::make_shared<DeviceModelImplementation>(device, std::move(controlAdapter), std::move(deviceInfo),
        std::move(settings), std::move(mainOutputs), autoGainDuration);
}

std::shared_ptr<UnsupportedDeviceModel> makeUnsupportedDeviceModel(
    aes70::dynamic_device::device_impl& device, UnsupportedDeviceInfoConfig config)
{
    return std::make_shared<UnsupportedDeviceModelImplementation>(device, std::move(config));
}

} // namespace korvalund::oca
