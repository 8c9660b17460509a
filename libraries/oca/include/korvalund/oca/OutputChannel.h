/*
 * Shows one output to phones and keeps it in step with the program. OutputChannel forwards its
 * calls to the block adapter, where each value has its own sensor or actuator. Name, type, level
 * and mono split are sensors, so only the program changes them, while routing, gain and mute are
 * actuators. Updates belong on the event-loop thread.
 */
#pragma once

// One output as a paired phone sees it: name, type, mono split, meter and the source routed to
// it, then gain and mute where the output has them.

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

class OcaOutputChannelBlockAdapter : public StaticBlockAdapter
{
public:
    // The top is 0, so an output can only attenuate, unlike a mixer channel, whose gain goes up to
    // 6.
    static constexpr double minGain = -127.0;
    static constexpr double maxGain = 0.0;

    // The sources are passed apart from the configuration, and they bound what the routing switch
    // can be set to.
    OcaOutputChannelBlockAdapter(std::shared_ptr<DeviceControlAdapter> controlAdapter, int ordinal,
        OutputChannelConfig config, RoutingSources sources);
    std::vector<aes70::device::object*> list_members() { return members; }

    void updateName(std::string text) { name.update(std::move(text)); }
    // The type is published through a string sensor, so the enumeration value has to become text:
    // OutputChannelType::headphones, value 1, has the name "headphones" in the table.
    void updateType(OutputChannelType value);
    void updateSplitToMono(bool on) { splitToMono.update(on); }
    void updateLevel(utils::Decibels value) { level.update(value); }
    // Valid only while this block lives, so a writer that keeps the reference must not outlast the
    // output.
    sensors::LevelSensor& getLevelSensor() noexcept { return level; }
    // A source the output cannot be routed from changes nothing.
    void updateRoutedSource(int source) { routedSource.update(source); }
    void updateGain(utils::Decibels value) { gain.update(value); }
    void updateMute(bool muted) { mute.update(muted); }
    void updateEnablement(bool enabled) { setEnabled(enabled); }

private:
    using Kind = DeviceControlAdapter::OutputChannelCallbackType;

    int output;
    sensors::StringSensor name;
    sensors::StringSensor type;
    sensors::LevelSensor level;
    sensors::BooleanSensor splitToMono;
    actuators::Mute mute;
    // Keyed by the source's number, not by its position in the switch.
    actuators::Switch<int> routedSource;
    actuators::Gain gain;
    // Separate from the fields because gain and mute are constructed for each output, even one
    // that does not have them.
    std::vector<aes70::device::object*> members;
};

} // namespace detail

class OutputChannel : public StaticBlock<detail::OcaOutputChannelBlockAdapter>
{
public:
    using Base = StaticBlock<detail::OcaOutputChannelBlockAdapter>;

    OutputChannel(std::shared_ptr<DeviceControlAdapter> controlAdapter, int ordinal, OutputChannelConfig config,
        RoutingSources sources)
        : Base(std::move(controlAdapter), ordinal, std::move(config), std::move(sources))
    {
    }

    void updateName(std::string text) { adapter().updateName(std::move(text)); }
    void updateType(OutputChannelType value) { adapter().updateType(value); }
    void updateSplitToMono(bool on) { adapter().updateSplitToMono(on); }
    void updateLevel(utils::Decibels value) { adapter().updateLevel(value); }
    // For a writer of many readings at once, which finds the sensor once.
    sensors::LevelSensor& getLevelSensor() noexcept { return adapter().getLevelSensor(); }
    void updateRoutedSource(int source) { adapter().updateRoutedSource(source); }
    void updateGain(utils::Decibels value) { adapter().updateGain(value); }
    void updateMute(bool muted) { adapter().updateMute(muted); }
    void updateEnablement(bool enabled) { adapter().updateEnablement(enabled); }
};

} // namespace korvalund::oca
