/*
 * Publishes the direct monitoring settings, with Settings forwarding the program's updates to the
 * block adapter. Both controls are plain fields and always exist; what the device has decides only
 * whether they are listed. Updates belong on the event-loop thread.
 */
#pragma once

// The "Settings" block: direct monitoring on or off, and mono or stereo. Members are listed
// only for what the device has.

#include "korvalund/oca/Actuators.h"
#include "korvalund/oca/DeviceConfigs.h"
#include "korvalund/oca/DeviceControlAdapter.h"
#include "korvalund/oca/StaticBlock.h"

#include <memory>
#include <vector>

namespace korvalund::oca
{

namespace detail
{
class OcaSettingsBlockAdapter : public StaticBlockAdapter
{
public:
    OcaSettingsBlockAdapter(std::shared_ptr<DeviceControlAdapter> controlAdapter, SettingsConfig config);
    std::vector<aes70::device::object*> list_members();

    // Needs no test for a missing control, unlike the pointers in the main outputs block. The on
    // state and the mode are separate, so changing one leaves the other as it was.
    void updateDirectMonitorEnabled(bool on) { directMonitorEnabled.update(on); }
    void updateDirectMonitorMode(DirectMonitorMode mode) { directMonitorMode.update(mode); }

private:
    std::shared_ptr<DeviceControlAdapter> controlAdapter;
    actuators::BooleanActuator directMonitorEnabled;
    actuators::Switch<DirectMonitorMode> directMonitorMode;
    // Points to controls without owning them.
    std::vector<aes70::device::object*> members;
};
} // namespace detail

class Settings : public StaticBlock<detail::OcaSettingsBlockAdapter>
{
public:
    using Base = StaticBlock<detail::OcaSettingsBlockAdapter>;

    Settings(std::shared_ptr<DeviceControlAdapter> controlAdapter, SettingsConfig config)
        : Base(std::move(controlAdapter), std::move(config))
    {
    }

    void updateDirectMonitorEnabled(bool on) { adapter().updateDirectMonitorEnabled(on); }
    void updateDirectMonitorMode(DirectMonitorMode mode) { adapter().updateDirectMonitorMode(mode); }
};

} // namespace korvalund::oca
