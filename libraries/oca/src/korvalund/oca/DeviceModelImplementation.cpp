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
