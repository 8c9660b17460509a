/*
 * Publishes the main outputs to phones and passes the program's states and readings on to them.
 * MainOutputs only forwards: its calls go through adapter() to the block adapter, which owns the
 * meters and controls. The two meters always exist, while the other controls are held by pointer.
 * Sensors build on OcaAdapterBase, so updates belong on the remote-control server's event-loop
 * thread.
 */
#pragma once

// The "MainOutputs" block: the monitor group switch, the two meters, and mute, dim, level and
// mono sum where the device has them.

#include "korvalund/oca/Actuators.h"
#include "korvalund/oca/DeviceConfigs.h"
#include "korvalund/oca/DeviceControlAdapter.h"
#include "korvalund/oca/Sensors.h"
#include "korvalund/oca/StaticBlock.h"

#include <memory>
#include <vector>

namespace korvalund::oca
{

namespace detail
{

class OcaMainOutputsBlockAdapter : public StaticBlockAdapter
{
public:
    // The same gain span as a single output, -127 to 0; mix and mixer channel gains reach up to 6
    // instead.
    static constexpr double minGain = -127.0;
    static constexpr double maxGain = 0.0;
    static constexpr double minMeter = -63.0;
    static constexpr double maxMeter = 0.0;

    OcaMainOutputsBlockAdapter(std::shared_ptr<DeviceControlAdapter> controlAdapter, MainOutputsConfig config);
    std::vector<aes70::device::object*> list_members();

    // MonitorGroup has no enumerators and no name table, so a group is a bare number whose name
    // comes from the configuration.
    void updateActiveMonitorGroup(MonitorGroup group);
    void updateMonitorSwitchingEnabled(bool enabled);
    // A level sensor announces every update, even one that repeats the last value, so the call
    // rate sets the notification rate.
    void updateLeftMeter(utils::Decibels level) { leftMeter.update(level); }
    void updateRightMeter(utils::Decibels level) { rightMeter.update(level); }
    sensors::LevelSensor& getLeftMeter() noexcept { return leftMeter; }
    sensors::LevelSensor& getRightMeter() noexcept { return rightMeter; }
    void updateMute(bool muted);
    void updateDim(bool dimmed);
    void updateGain(utils::Decibels gain);
    void updateSumToMono(bool on);
    // Takes availability, not the value; updateSumToMono carries on or off.
    void setSumToMonoEnabled(bool enabled);

private:
    // Declared first and so destroyed last, after the meters and controls below.
    std::shared_ptr<DeviceControlAdapter> controlAdapter;
    sensors::LevelSensor leftMeter;
    sensors::LevelSensor rightMeter;
    // Only the configured controls exist.
    std::unique_ptr<actuators::Switch<MonitorGroup>> activeMonitorGroup;
    // Null when the control is not configured, so test the pointer before using it.
    std::unique_ptr<actuators::Mute> mute;
    std::unique_ptr<actuators::BooleanActuator> dim;
    std::unique_ptr<actuators::Gain> gain;
    std::unique_ptr<actuators::BooleanActuator> sumToMono;
};

} // namespace detail

class MainOutputs : public StaticBlock<detail::OcaMainOutputsBlockAdapter>
{
public:
    using Base = StaticBlock<detail::OcaMainOutputsBlockAdapter>;

    MainOutputs(std::shared_ptr<DeviceControlAdapter> controlAdapter, MainOutputsConfig config)
        : Base(std::move(controlAdapter), std::move(config))
    {
    }

    void updateActiveMonitorGroup(MonitorGroup group) { adapter().updateActiveMonitorGroup(group); }
    void updateMonitorSwitchingEnabled(bool enabled) { adapter().updateMonitorSwitchingEnabled(enabled); }
    void updateLeftMeter(utils::Decibels level) { adapter().updateLeftMeter(level); }
    void updateRightMeter(utils::Decibels level) { adapter().updateRightMeter(level); }
    // For a writer of many readings at once, which finds the sensors once.
    sensors::LevelSensor& getLeftMeter() noexcept { return adapter().getLeftMeter(); }
    sensors::LevelSensor& getRightMeter() noexcept { return adapter().getRightMeter(); }
    void updateMute(bool muted) { adapter().updateMute(muted); }
    void updateDim(bool dimmed) { adapter().updateDim(dimmed); }
    void updateGain(utils::Decibels gain) { adapter().updateGain(gain); }
    void updateSumToMono(bool on) { adapter().updateSumToMono(on); }
    void setSumToMonoEnabled(bool enabled) { adapter().setSumToMonoEnabled(enabled); }
};

} // namespace korvalund::oca
