#pragma once

// The two notification numbers of an app-space member. In the metadata both are numbers or null;
// null reads as 0.

#include <nlohmann/json_fwd.hpp>

#include <cstdint>

namespace kdp::appspace
{

// The id sent to the device after a member is written; 0 sends nothing.
struct NotificationToDevice
{
    std::uint32_t value = 0;
    friend bool operator==(const NotificationToDevice&, const NotificationToDevice&) = default;
};

// The mask of the device's notification bits that mark a member as changed; 0 matches none.
struct NotificationFromDevice
{
    std::uint32_t value = 0;
    friend bool operator==(const NotificationFromDevice&, const NotificationFromDevice&) = default;
};

void from_json(const nlohmann::json& json, NotificationToDevice& notification);
void from_json(const nlohmann::json& json, NotificationFromDevice& notification);
void to_json(nlohmann::json& json, const NotificationToDevice& notification);
void to_json(nlohmann::json& json, const NotificationFromDevice& notification);

} // namespace kdp::appspace
