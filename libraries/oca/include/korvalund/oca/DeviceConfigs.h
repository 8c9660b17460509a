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
#include <utility>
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

struct InputChannelConfig
{
    struct AutoGain
    {
        AutoGainState state = AutoGainState::off;
        // Carried along; the tree shows only the state.
        float value = 0.0f;
    };

    struct Velvane
    {
        bool on = false;
        std::optional<VelvaneMode> mode;
        // The role of the on/off member: "VelvaneOn", or the product's own name for it.
        std::string role;
    };

    struct InputModeConfig
    {
        InputMode mode = InputMode::mic;
        std::vector<InputMode> availableModes;
    };

    struct Gain
    {
        double minimum = 0.0;
        double maximum = 0.0;
        double value = 0.0;
    };

    struct Amount
    {
        bool on = false;
        std::uint32_t minimum = 0;
        std::uint32_t maximum = 0;
        std::uint32_t amount = 0;
    };

    int id = 0;
    std::string name;
    std::string customName;
    InputChannelType type = InputChannelType::preamp;
    std::optional<bool> safe;
    std::optional<bool> phantomPower;
    std::optional<bool> pad;
    std::optional<AutoGain> autoGain;
    std::optional<Velvane> velvane;
    std::optional<bool> instrument;
    std::optional<bool> insert;
    std::optional<bool> highPassFilter;
    std::optional<InputModeConfig> inputMode;
    // 1 when the channel cannot be linked.
    std::uint32_t linkUnavailable = 0;
    ChannelLinkMode linkMode = ChannelLinkMode::mono;
    std::optional<Gain> gain;
    std::optional<ImpedanceMode> impedance;
    std::optional<Amount> console;
    std::optional<Amount> drive;
};

// The routed source an output shows when nothing is routed to it.
inline constexpr int unroutedSourceId = 0;

struct OutputChannelConfig
{
    int id = 0;
    std::string name;
    OutputChannelType type = OutputChannelType::line;
    std::optional<int> routedSource;
    bool splitToMono = false;
    bool enabled = true;
    std::optional<utils::Decibels> gain;
    std::optional<bool> mute;
};

// The sources that outputs can be routed from: (source identifier, name), in position order.
using RoutingSources = std::vector<std::pair<int, std::string>>;

struct MixConfig
{
    int id = 0;
    std::string name;
    std::string customName;
    std::optional<utils::Decibels> gain;
    std::optional<bool> mute;
};

struct MixerChannelConfig
{
    struct LinkModeConfig
    {
        // 1 when the link mode cannot be changed.
        int fixed = 0;
        ChannelLinkMode mode = ChannelLinkMode::mono;
    };

    std::string name;
    std::string customName;
    std::string group;
    LinkModeConfig linkMode;
    // 1 when the pan cannot be changed.
    int panFixed = 0;
    int mixId = 0;
    int sourceId = 0;
    int order = 0;
    bool mute = false;
    bool solo = false;
    bool effectiveMute = false;
    utils::Decibels gain;
    std::optional<float> pan;
};

} // namespace korvalund::oca
