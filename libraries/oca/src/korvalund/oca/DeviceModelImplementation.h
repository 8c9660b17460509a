#pragma once

#include "korvalund/oca/DeviceInfo.h"
#include "korvalund/oca/DeviceMemberContext.h"
#include "korvalund/oca/DeviceModel.h"
#include "korvalund/oca/DynamicBlock.h"

namespace korvalund::oca
{

class DeviceModelImplementation : public DeviceModel
{
public:
    DeviceModelImplementation(aes70::dynamic_device::device_impl& device,
        std::shared_ptr<DeviceControlAdapter> controlAdapter, DeviceInfoConfig deviceInfo, SettingsConfig settings,
        std::optional<MainOutputsConfig> mainOutputs, std::chrono::milliseconds autoGainDuration);

    void setMixerEnabled(bool enabled) override;
    AutoGain& getAutoGain() override { return *autoGain.get(); }
    Settings& getSettings() override { return *settings.get(); }
    std::shared_ptr<MainOutputs> getMainOutputs() override { return mainOutputs.get(); }

private:
    // Declared in building order: the members are destroyed in the reverse order, each context
    // taking its child off the root block, and the control adapter goes last.
    std::shared_ptr<DeviceControlAdapter> controlAdapter;
    DeviceMemberContext<DeviceInfo> deviceInfo;
    DeviceMemberContext<DynamicBlock> inputs;
    DeviceMemberContext<DynamicBlock> outputs;
    DeviceMemberContext<DynamicBlock> mixes;
    DeviceMemberContext<Settings> settings;
    DeviceMemberContext<AutoGain> autoGain;
    DeviceMemberContext<MainOutputs> mainOutputs;
};

class UnsupportedDeviceModelImplementation : public UnsupportedDeviceModel
{
public:
    UnsupportedDeviceModelImplementation(
        aes70::dynamic_device::device_impl& device, UnsupportedDeviceInfoConfig config);

private:
    DeviceMemberContext<UnsupportedDeviceInfo> deviceInfo;
};

} // namespace korvalund::oca
