#pragma once

// The plain value records that carry the initial state of the remote-control tree's blocks from
// the message thread, where they are built from the model, to the server's event-loop thread,
// where the blocks are built from them. An absent optional field means that the phone gets no
// member for it.

#include "korvalund/oca/RemoteValues.h"
#include "utils/Level.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvalund::oca
{

struct DeviceInfoConfig
{
    int productId = 0;
    std::string productName;
    std::vector<std::string> variantAttributes;
    std::string serialNumber;
    std::string firmwareVersion;
};

// The variant attributes that a device publishes: "orvane" for the product 0x4E19 whose serial
// number begins with "SY", none for every other device.
std::vector<std::string> variantAttributesOf(int productId, std::string_view serialNumber);

struct UnsupportedDeviceInfoConfig
{
    std::uint32_t productId = 0;
    // Shown as "Unknown" when absent.
    std::optional<std::string> productName;
};

struct SettingsConfig
{
    struct DirectMonitor
    {
        bool enabled = false;
        std::optional<DirectMonitorMode> mode;
    };

    std::optional<DirectMonitor> directMonitor;
};

struct MainOutputsConfig
{
    struct MonitorGroupState
    {
        MonitorGroup group {};
        std::string name;
    };

    struct ActiveMonitorGroup
    {
        bool switchingEnabled = true;
        MonitorGroup group {};
        std::vector<MonitorGroupState> groups;
    };

    struct SumToMono
    {
        bool value = false;
        bool enabled = true;
    };

    std::optional<ActiveMonitorGroup> activeMonitorGroup;
    std::optional<bool> mute;
    std::optional<bool> dim;
    std::optional<utils::Decibels> gain;
    std::optional<SumToMono> sumToMono;
};

// What the application's device manager answers; the defaults are the application's own.
struct DeviceManagerConfig
{
    std::string deviceName = "Korvalund Control 2";
    // "DeviceManager" when absent.
    std::optional<std::string> role;
    bool enabled = true;
    std::optional<std::string> manufacturer = "Korvalund";
    std::optional<std::string> modelName = "Korvalund Control 2";
    std::optional<std::string> version = "2.0.0";
};

} // namespace korvalund::oca
