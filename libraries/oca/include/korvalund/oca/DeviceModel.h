#pragma once

// The tree that a paired phone sees for the shown interface: for a supported device the full
// tree, for any other device its identity only. Built, updated and destroyed on the
// remote-control server's event-loop thread.

#include "aes70/DeviceImpl.h"
#include "korvalund/oca/AutoGain.h"
#include "korvalund/oca/DeviceConfigs.h"
#include "korvalund/oca/DeviceControlAdapter.h"
#include "korvalund/oca/MainOutputs.h"
#include "korvalund/oca/Settings.h"

#include <chrono>
#include <memory>
#include <optional>

namespace korvalund::oca
{

class DeviceModel
{
public:
    virtual ~DeviceModel() = default;

    // "Mixes" is announced only on a change; the mixes under it keep their own flags.
    virtual void setMixerEnabled(bool enabled) = 0;
    virtual AutoGain& getAutoGain() = 0;
    virtual Settings& getSettings() = 0;
    // Empty when the device has no main outputs.
    virtual std::shared_ptr<MainOutputs> getMainOutputs() = 0;
};

class UnsupportedDeviceModel
{
public:
    virtual ~UnsupportedDeviceModel() = default;
};

// The root block's children, in this order: "DeviceInfo", "Inputs", "Outputs", "Mixes",
// "Settings", "AutoGain", then "MainOutputs" when its configuration is given. Destroying the
// model takes them off the device in the reverse order. The control adapter must not be null.
std::shared_ptr<DeviceModel> makeDeviceModel(aes70::dynamic_device::device_impl& device,
    std::shared_ptr<DeviceControlAdapter> controlAdapter, DeviceInfoConfig deviceInfo, SettingsConfig settings,
    std::optional<MainOutputsConfig> mainOutputs, std::chrono::milliseconds autoGainDuration);

// One root child, "UnsupportedDeviceInfo".
std::shared_ptr<UnsupportedDeviceModel> makeUnsupportedDeviceModel(
    aes70::dynamic_device::device_impl& device, UnsupportedDeviceInfoConfig config);

} // namespace korvalund::oca
