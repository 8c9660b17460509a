#pragma once

// One mix bus as a paired phone sees it: names, meters, gain and mute where the mix has them,
// and "Channels", whose mixer channels stay ordered by (order value, source identifier).

#include "aes70/DynamicBlock.h"
#include "korvalund/oca/Actuators.h"
#include "korvalund/oca/DeviceConfigs.h"
#include "korvalund/oca/DeviceControlAdapter.h"
#include "korvalund/oca/MixerChannel.h"
#include "korvalund/oca/Sensors.h"
#include "korvalund/oca/StaticBlock.h"

#include <memory>
#include <string>
#include <vector>

namespace korvalund::oca
{

namespace detail
{

class OcaMixBlockAdapter : public StaticBlockAdapter
{
public:
    static constexpr double minGain = -128.0;
    static constexpr double maxGain = 6.0;

    struct ChannelEntry
    {
        int sourceId = 0;
        int order = 0;
        std::shared_ptr<MixerChannel> channel;
    };

    OcaMixBlockAdapter(std::shared_ptr<DeviceControlAdapter> controlAdapter, int ordinal, MixConfig config);
    std::vector<aes70::device::object*> list_members() { return members; }

    // None when the mix already has the source.
    std::shared_ptr<MixerChannel> addChannel(int sourceId, MixerChannelConfig config);
    // The remaining channels keep their order.
    bool removeChannel(int sourceId);
    std::shared_ptr<MixerChannel> findChannel(int sourceId) const;

    void updateCustomName(std::string text) { customName.update(std::move(text)); }
    void updateLeftMeter(utils::Decibels value) { leftMeter.update(value); }
    void updateRightMeter(utils::Decibels value) { rightMeter.update(value); }
    sensors::LevelSensor& getLeftMeter() noexcept { return leftMeter; }
    sensors::LevelSensor& getRightMeter() noexcept { return rightMeter; }
    void updateGain(utils::Decibels value) { gain.update(value); }
    void updateMute(bool muted) { mute.update(muted); }

private:
    using Kind = DeviceControlAdapter::MixCallbackType;

    // The first entry whose source is not below the given one; the list is in source order.
    std::vector<ChannelEntry>::iterator lowerBound(int sourceId);
    void sortMembers();

    std::shared_ptr<DeviceControlAdapter> controlAdapter;
    int mixId;
    sensors::StringSensor name;
    sensors::LevelSensor leftMeter;
    sensors::LevelSensor rightMeter;
    actuators::StringActuator customName;
    actuators::Gain gain;
    actuators::Mute mute;
    std::shared_ptr<aes70::dynamic_device::dynamic_block> channels;
    std::vector<ChannelEntry> entries;
    std::vector<aes70::device::object*> members;
};

} // namespace detail

class Mix : public StaticBlock<detail::OcaMixBlockAdapter>
{
public:
    using Base = StaticBlock<detail::OcaMixBlockAdapter>;

    Mix(std::shared_ptr<DeviceControlAdapter> controlAdapter, int ordinal, MixConfig config)
        : Base(std::move(controlAdapter), ordinal, std::move(config))
    {
    }

    std::shared_ptr<MixerChannel> addChannel(int sourceId, MixerChannelConfig config)
    {
        return adapter().addChannel(sourceId, std::move(config));
    }
    bool removeChannel(int sourceId) { return adapter().removeChannel(sourceId); }
    std::shared_ptr<MixerChannel> findChannel(int sourceId) const { return adapter().findChannel(sourceId); }

    void updateCustomName(std::string text) { adapter().updateCustomName(std::move(text)); }
    void updateLeftMeter(utils::Decibels value) { adapter().updateLeftMeter(value); }
    void updateRightMeter(utils::Decibels value) { adapter().updateRightMeter(value); }
    // For a writer of many readings at once, which finds the sensors once.
    sensors::LevelSensor& getLeftMeter() noexcept { return adapter().getLeftMeter(); }
    sensors::LevelSensor& getRightMeter() noexcept { return adapter().getRightMeter(); }
    void updateGain(utils::Decibels value) { adapter().updateGain(value); }
    void updateMute(bool muted) { adapter().updateMute(muted); }
};

} // namespace korvalund::oca
