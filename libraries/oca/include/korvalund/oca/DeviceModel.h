#pragma once

// The tree that a paired phone sees for the shown interface: for a supported device the full
// tree, for any other device its identity only. Built, updated and destroyed on the
// remote-control server's event-loop thread.

#include "aes70/DeviceImpl.h"
#include "korvalund/oca/AutoGain.h"
#include "korvalund/oca/DeviceConfigs.h"
#include "korvalund/oca/DeviceControlAdapter.h"
#include "korvalund/oca/InputChannel.h"
#include "korvalund/oca/MainOutputs.h"
#include "korvalund/oca/Mix.h"
#include "korvalund/oca/OutputChannel.h"
#include "korvalund/oca/Settings.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace korvalund::oca
{

class DeviceModel
{
public:
    virtual ~DeviceModel() = default;

    // Blocks are kept under the caller's index, in the order they were added; an index that is
    // taken gives none and changes nothing. A block's role comes from the number of blocks of
    // its kind added before it.
    virtual std::shared_ptr<InputChannel> addInputChannel(int index, InputChannelConfig config) = 0;
    virtual std::shared_ptr<OutputChannel> addOutputChannel(
        int index, OutputChannelConfig config, RoutingSources sources)
        = 0;
    virtual std::shared_ptr<Mix> addMix(int index, MixConfig config) = 0;
    // None when the mix does not exist or already has the channel.
    virtual std::shared_ptr<MixerChannel> addMixerChannel(int mixIndex, int channelIndex, MixerChannelConfig config)
        = 0;
    // False when the mix or the channel does not exist.
    virtual bool removeMixerChannel(int mixIndex, int channelIndex) = 0;
    virtual std::shared_ptr<InputChannel> findInputChannel(int index) = 0;
    virtual std::shared_ptr<OutputChannel> findOutputChannel(int index) = 0;
    virtual std::shared_ptr<Mix> findMix(int index) = 0;
    virtual std::shared_ptr<MixerChannel> findMixChannel(int mixIndex, int channelIndex) = 0;
    // "Mixes" is announced only on a change; the mixes under it keep their own flags.
    virtual void setMixerEnabled(bool enabled) = 0;
    // In the order the blocks were added.
    virtual void forEachMix(const std::function<void(int, Mix&)>& visit) = 0;
    virtual void forEachInputChannel(const std::function<void(int, InputChannel&)>& visit) = 0;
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
