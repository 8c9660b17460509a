/*
 * Supplies the role, name, model description and enabled flag for the aes70 device manager
 * template, which is instantiated with this adapter. There are no setters, so the values stay as
 * the constructor left them.
 */
#pragma once

// The device manager (object 1) of the device that paired phones control.

#include "aes70/LeafClasses.h"
#include "korvalund/oca/DeviceConfigs.h"

#include <string>
#include <string_view>

namespace korvalund::oca
{

namespace details
{
class DeviceManagerAdapter
{
public:
    explicit DeviceManagerAdapter(DeviceManagerConfig config);

    // A view into the adapter's own string, valid only while the adapter lives.
    std::string_view get_role() const noexcept { return role; }
    const std::string& GetDeviceName() const noexcept { return deviceName; }
    const aes70::model_description& GetModelDescription() const noexcept { return description; }
    bool GetEnabled() const noexcept { return enabled; }

private:
    std::string role;
    std::string deviceName;
    aes70::model_description description;
    bool enabled;
};
} // namespace details

using DeviceManager = aes70::device::OcaDeviceManager<details::DeviceManagerAdapter>;

} // namespace korvalund::oca
