#pragma once

#include "korvalund/oca/DeviceInfo.h"
#include "korvalund/oca/DeviceMemberContext.h"
#include "korvalund/oca/DeviceModel.h"
#include "korvalund/oca/DynamicBlock.h"

#include <utility>
#include <vector>

namespace korvalund::oca
{

class DeviceModelImplementation : public DeviceModel
{
public:
    DeviceModelImplementation(aes70::dynamic_device::device_impl& device,
        std::shared_ptr<DeviceControlAdapter> controlAdapter, DeviceInfoConfig deviceInfo, SettingsConfig settings,
        std::optional<MainOutputsConfig> mainOutputs, std::chrono::milliseconds autoGainDuration);

    std::shared_ptr<InputChannel> addInputChannel(int index, InputChannelConfig config) override;
    std::shared_ptr<OutputChannel> addOutputChannel(
        int index, OutputChannelConfig config, RoutingSources sources) override;
    std::shared_ptr<Mix> addMix(int index, MixConfig config) override;
    std::shared_ptr<MixerChannel> addMixerChannel(int mixIndex, int channelIndex, MixerChannelConfig config) override;
    bool removeMixerChannel(int mixIndex, int channelIndex) override;
    std::shared_ptr<InputChannel> findInputChannel(int index) override { return find(inputList, index); }
    std::shared_ptr<OutputChannel> findOutputChannel(int index) override { return find(outputList, index); }
    std::shared_ptr<Mix> findMix(int index) override { return find(mixList, index); }
    std::shared_ptr<MixerChannel> findMixChannel(int mixIndex, int channelIndex) override;
    void setMixerEnabled(bool enabled) override;
    void forEachMix(const std::function<void(int, Mix&)>& visit) override;
    void forEachInputChannel(const std::function<void(int, InputChannel&)>& visit) override;
    AutoGain& getAutoGain() override { return *autoGain.get(); }
    Settings& getSettings() override { return *settings.get(); }
    std::shared_ptr<MainOutputs> getMainOutputs() override { return mainOutputs.get(); }

private:
    template <class Block>
    using IndexList = std::vector<std::pair<int, std::shared_ptr<Block>>>;

    // The first entry with the index.
    template <class Block>
    static std::shared_ptr<Block> find(const IndexList<Block>& list, int index)
    {
        for (const auto& [key, block] : list)
            if (key == index)
                return block;
        return nullptr;
    }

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
    // Emptied before the root's children go.
    IndexList<InputChannel> inputList;
    IndexList<OutputChannel> outputList;
    IndexList<Mix> mixList;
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
