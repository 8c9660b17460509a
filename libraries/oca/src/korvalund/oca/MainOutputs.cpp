#include "korvalund/oca/MainOutputs.h"

#include <string>
#include <utility>

namespace korvalund::oca::detail
{

using Kind = DeviceControlAdapter::MainOutputsCallbackType;

OcaMainOutputsBlockAdapter::OcaMainOutputsBlockAdapter(
    std::shared_ptr<DeviceControlAdapter> controlAdapter, MainOutputsConfig config)
    : StaticBlockAdapter("MainOutputs")
    , controlAdapter(std::move(controlAdapter))
    , leftMeter("LeftMeter", utils::Decibels(minMeter), utils::Decibels(maxMeter))
    , rightMeter("RightMeter", utils::Decibels(minMeter), utils::Decibels(maxMeter))
{
    auto& control = *this->controlAdapter;
    if (config.activeMonitorGroup)
    {
        std::vector<std::pair<MonitorGroup, std::string>> positions;
        for (auto& state : config.activeMonitorGroup->groups)
            positions.emplace_back(state.group, std::move(state.name));
        activeMonitorGroup = std::make_unique<actuators::Switch<MonitorGroup>>(
            "ActiveMonitorGroup", control.makeMainOutputsCallback<Kind::activeMonitorGroup>(), std::move(positions));
        activeMonitorGroup->update(config.activeMonitorGroup->group);
        activeMonitorGroup->setEnabled(config.activeMonitorGroup->switchingEnabled);
    }
    if (config.mute)
    {
        mute = std::make_unique<actuators::Mute>("Mute", control.makeMainOutputsCallback<Kind::mute>());
        mute->update(*config.mute);
    }
    if (config.dim)
    {
        dim = std::make_unique<actuators::BooleanActuator>("Dim", control.makeMainOutputsCallback<Kind::dim>());
        dim->update(*config.dim);
    }
    if (config.gain)
    {
        gain = std::make_unique<actuators::Gain>("Gain", control.makeMainOutputsCallback<Kind::level>(),
            utils::Decibels(minGain), utils::Decibels(maxGain), *config.gain);
    }
    if (config.sumToMono)
    {
        sumToMono = std::make_unique<actuators::BooleanActuator>(
            "SumToMono", control.makeMainOutputsCallback<Kind::sumToMono>());
        sumToMono->update(config.sumToMono->value);
        sumToMono->setEnabled(config.sumToMono->enabled);
    }
}

std::vector<aes70::device::object*> OcaMainOutputsBlockAdapter::list_members()
{
    std::vector<aes70::device::object*> members;
    if (activeMonitorGroup)
        members.push_back(activeMonitorGroup.get());
    members.push_back(&leftMeter);
    members.push_back(&rightMeter);
    for (aes70::device::object* optional :
        { static_cast<aes70::device::object*>(mute.get()), static_cast<aes70::device::object*>(dim.get()),
            static_cast<aes70::device::object*>(gain.get()), static_cast<aes70::device::object*>(sumToMono.get()) })
        if (optional != nullptr)
            members.push_back(optional);
    return members;
}

void OcaMainOutputsBlockAdapter::updateActiveMonitorGroup(MonitorGroup group)
{
    if (activeMonitorGroup)
        activeMonitorGroup->update(group);
}

void OcaMainOutputsBlockAdapter::updateMonitorSwitchingEnabled(bool enabled)
{
    if (activeMonitorGroup)
        activeMonitorGroup->setEnabled(enabled);
}

void OcaMainOutputsBlockAdapter::updateMute(bool muted)
{
    if (mute)
        mute->update(muted);
}

void OcaMainOutputsBlockAdapter::updateDim(bool dimmed)
{
    if (dim)
        dim->update(dimmed);
}

void OcaMainOutputsBlockAdapter::updateGain(utils::Decibels value)
{
    if (gain)
        gain->update(value);
}

void OcaMainOutputsBlockAdapter::updateSumToMono(bool on)
{
    if (sumToMono)
        sumToMono->update(on);
}

void OcaMainOutputsBlockAdapter::setSumToMonoEnabled(bool enabled)
{
    if (sumToMono)
        sumToMono->setEnabled(enabled);
}

} // namespace korvalund::oca::detail
