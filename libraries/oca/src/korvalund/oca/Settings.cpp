/*
 * Presents the device settings as a block whose list depends on what the configuration offers:
 * nothing for direct monitoring, its switch alone, or the switch and its mode.
 */
#include "korvalund/oca/Settings.h"

namespace korvalund::oca::detail
{

using SettingKind = DeviceControlAdapter::SettingsCallbackType;

// The parameter shares the member's name and has been moved from by the time the callbacks are
// made, hence this->controlAdapter. The member must be initialised before both settings.
OcaSettingsBlockAdapter::OcaSettingsBlockAdapter(
    std::shared_ptr<DeviceControlAdapter> controlAdapter, SettingsConfig config)
    : StaticBlockAdapter("Settings")
    , controlAdapter(std::move(controlAdapter))
    , directMonitorEnabled(
          "DirectMonitorEnabled", this->controlAdapter->makeSettingsCallback<SettingKind::directMonitorEnabled>())
    , directMonitorMode("DirectMonitorMode",
          this->controlAdapter->makeSettingsCallback<SettingKind::directMonitorMode>(),
          remotePositions<DirectMonitorMode>())
{
    if (! config.directMonitor)
        return;
    updateDirectMonitorEnabled(config.directMonitor->enabled);
    members.push_back(&directMonitorEnabled);
    // A device can have direct monitoring without a choice of mode.
    if (config.directMonitor->mode)
    {
        updateDirectMonitorMode(*config.directMonitor->mode);
        members.push_back(&directMonitorMode);
    }
}

std::vector<aes70::device::object*> OcaSettingsBlockAdapter::list_members()
{
    return members;
}

} // namespace korvalund::oca::detail
