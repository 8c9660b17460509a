/*
 * Shows one mixer channel to phones: sensors that they only read, and actuators for what they may
 * also set. The program pushes its state in through MixerChannel, which forwards to the block
 * adapter, and that updates the one object concerned. No update derives another value, so a change
 * that affects several objects takes several calls. Updates belong on the event-loop thread, as
 * for the other adapters.
 */
#pragma once

// One source of a mix as a paired phone sees it, inside the mix's "Channels" block.

#include "korvalund/oca/Actuators.h"
#include "korvalund/oca/DeviceConfigs.h"
#include "korvalund/oca/DeviceControlAdapter.h"
#include "korvalund/oca/Sensors.h"
#include "korvalund/oca/StaticBlock.h"

#include <memory>
#include <string>
#include <vector>

namespace korvalund::oca
{

namespace detail
{

class OcaMixerChannelBlockAdapter : public StaticBlockAdapter
{
public:
    // The same span as the gain of the mix itself, so 6 is in range here but not on an output,
    // which ends at 0.
    static constexpr double minGain = -128.0;
    static constexpr double maxGain = 6.0;

    OcaMixerChannelBlockAdapter(
        std::shared_ptr<DeviceControlAdapter> controlAdapter, int order, MixerChannelConfig config);
    // Returns a copy of the list; the pointers in it refer to objects that this block does not
    // hand over.
    std::vector<aes70::device::object*> list_members() { return members; }

    void updateCustomName(std::string text) { customName.update(std::move(text)); }
    void updateLinkMode(ChannelLinkMode mode) { linkMode.update(mode); }
    void updateLevel(utils::Decibels value) { level.update(value); }
    // The reference is to a field of this block, so a writer that keeps it must drop it before the
    // channel is destroyed, for example after removeChannel.
    sensors::LevelSensor& getLevelSensor() noexcept { return level; }
    void updateGain(utils::Decibels value) { gain.update(value); }
    void updatePan(float position) { pan.update(position); }
    void updateMute(bool muted) { mute.update(muted); }
    void updateSolo(bool soloed) { solo.update(soloed); }
    // Independent of updateMute: a channel with mute off can still report an effective mute of
    // true, and the caller supplies both.
    void updateEffectiveMute(bool muted) { effectiveMute.update(muted); }
    // Acts on the block itself, not on one of its controls.
    void updateEnablement(bool enabled) { setEnabled(enabled); }

private:
    using Kind = DeviceControlAdapter::MixerChannelCallbackType;

    std::shared_ptr<DeviceControlAdapter> controlAdapter;
    int mixId;
    int sourceId;
    sensors::StringSensor name;
    sensors::StringSensor group;
    sensors::LevelSensor level;
    // A sensor, so phones can read the resulting mute but set only the mute actuator below.
    sensors::BooleanSensor effectiveMute;
    actuators::StringActuator customName;
    actuators::Switch<ChannelLinkMode> linkMode;
    actuators::Gain gain;
    actuators::Pan pan;
    actuators::Mute mute;
    actuators::BooleanActuator solo;
    // Raw pointers without ownership, destroyed before the fields above because it is declared
    // last.
    std::vector<aes70::device::object*> members;
};

} // namespace detail

class MixerChannel : public StaticBlock<detail::OcaMixerChannelBlockAdapter>
{
public:
    using Base = StaticBlock<detail::OcaMixerChannelBlockAdapter>;

    MixerChannel(std::shared_ptr<DeviceControlAdapter> controlAdapter, int order, MixerChannelConfig config)
        : Base(std::move(controlAdapter), order, std::move(config))
    {
    }

    void updateCustomName(std::string text) { adapter().updateCustomName(std::move(text)); }
    void updateLinkMode(ChannelLinkMode mode) { adapter().updateLinkMode(mode); }
    void updateLevel(utils::Decibels value) { adapter().updateLevel(value); }
    // For a writer of many readings at once, which finds the sensor once.
    sensors::LevelSensor& getLevelSensor() noexcept { return adapter().getLevelSensor(); }
    void updateGain(utils::Decibels value) { adapter().updateGain(value); }
    void updatePan(float position) { adapter().updatePan(position); }
    void updateMute(bool muted) { adapter().updateMute(muted); }
    void updateSolo(bool soloed) { adapter().updateSolo(soloed); }
    void updateEffectiveMute(bool muted) { adapter().updateEffectiveMute(muted); }
    void updateEnablement(bool enabled) { adapter().updateEnablement(enabled); }
};

} // namespace korvalund::oca
