/*
 * Passes stage changes inward: the outer block hands each one to its adapter, which holds the
 * inner block by value, and the inner block's adapter owns the stage sensor. The control adapter
 * takes the same path once, at construction, and is kept by the inner adapter. The duration stays
 * in the outer one.
 */
#pragma once

// The "AutoGain" block: how long an auto gain run lasts, and the nested "MultiChannelAutoGain"
// block with the stage of a multi-channel run and the commands that drive it.

#include "korvalund/oca/Actuators.h"
#include "korvalund/oca/DeviceControlAdapter.h"
#include "korvalund/oca/Sensors.h"
#include "korvalund/oca/StaticBlock.h"

#include <chrono>
#include <memory>
#include <vector>

namespace korvalund::oca
{

namespace detail
{

class OcaMultiChannelAutoGainBlockAdapter : public StaticBlockAdapter
{
public:
    explicit OcaMultiChannelAutoGainBlockAdapter(std::shared_ptr<DeviceControlAdapter> controlAdapter);
    std::vector<aes70::device::object*> list_members();

    void updateAutoGainStage(MultiChannelAutoGainStage stage);

private:
    // Declared ahead of the commands, so it is initialised before them and released after them.
    std::shared_ptr<DeviceControlAdapter> controlAdapter;
    sensors::StringSensor stage { "AutoGainStage" };
    // A command reads back as false even during a run, so among these members only the stage tells
    // a phone how far it has got.
    actuators::Command _startAutoGain;
    actuators::Command _cancelAutoGain;
    actuators::Command _beginChannelSelection;
};

} // namespace detail

class MultiChannelAutoGain : public StaticBlock<detail::OcaMultiChannelAutoGainBlockAdapter>
{
public:
    using Base = StaticBlock<detail::OcaMultiChannelAutoGainBlockAdapter>;

    explicit MultiChannelAutoGain(std::shared_ptr<DeviceControlAdapter> controlAdapter)
        : Base(std::move(controlAdapter))
    {
    }

    void updateAutoGainStage(MultiChannelAutoGainStage stage) { adapter().updateAutoGainStage(stage); }
};

namespace detail
{

// Holds the inner block by value, so this class must follow the complete definition of
// MultiChannelAutoGain.
class OcaAutoGainBlockAdapter : public StaticBlockAdapter
{
public:
    OcaAutoGainBlockAdapter(std::shared_ptr<DeviceControlAdapter> controlAdapter, std::chrono::milliseconds duration);
    std::vector<aes70::device::object*> list_members();

    void updateAutoGainStage(MultiChannelAutoGainStage stage) { multiChannel.updateAutoGainStage(stage); }

private:
    // Given by the constructor's duration; no method declared here changes it later.
    sensors::Uint32Sensor durationMs { "DurationMs" };
    MultiChannelAutoGain multiChannel;
};

} // namespace detail

class AutoGain : public StaticBlock<detail::OcaAutoGainBlockAdapter>
{
public:
    using Base = StaticBlock<detail::OcaAutoGainBlockAdapter>;

    AutoGain(std::shared_ptr<DeviceControlAdapter> controlAdapter, std::chrono::milliseconds duration)
        : Base(std::move(controlAdapter), duration)
    {
    }

    void updateAutoGainStage(MultiChannelAutoGainStage stage) { adapter().updateAutoGainStage(stage); }
};

} // namespace korvalund::oca
