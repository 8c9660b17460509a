#pragma once

// A snapshot of every user-controllable setting of a device, in model terms. The model builds
// its "Device" node from one, presets store one, and the device mediation reads one from a
// device or from a stored node.

#include "model/AutoGainCountIn.h"
#include "model/CustomChannelName.h"
#include "model/DevicePowerMode.h"
#include "model/DeviceSettingValues.h"
#include "model/InputChannel.h"
#include "model/Mix.h"
#include "model/MonitorSwitching.h"
#include "model/OutputChannel.h"
#include "model/Routing.h"
#include "model/Talkback.h"

#include "vov/Clock.h"
#include "vov/DeviceModes.h"
#include "vov/Identifiers.h"
#include "vov/MixerControls.h"
#include "vov/ValueWrappers.h"

#include "utils/Level.h"

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

namespace tamberly
{

struct DeviceState
{
    using MonitorSwitching = std::variant<StaticMonitorSwitching, DynamicMonitorSwitching>;

    // Reads a "Device" node of the model or of a preset back; what is missing stays empty, and
    // the active mix, which the node does not hold, is always empty. A snapshot written with
    // buildDeviceTree reads back equal when it had no active mix.
    static DeviceState build(const juce::ValueTree& deviceNode);

    // Whether the other snapshot holds the same user settings, as a preset is checked against the
    // device: lenient and one-sided. Only what this side holds is looked up in the other; inputs,
    // outputs, mixes and mixer channels that only one side has, and controls that only one side
    // carries, are skipped. Identity, clocking, main outputs and other device-wide settings do not
    // count; named custom-name entries must pair up in any order.
    bool controlsMatch(const DeviceState& other) const;

    // Every member, the active mix and the order of lists included; the gain ring colours
    // whatever their order.
    friend bool operator==(const DeviceState&, const DeviceState&) = default;

    std::uint32_t productId = 0;
    std::optional<std::string> productName;
    std::optional<std::string> serialNumber;
    std::optional<std::string> firmwareVersion;
    std::optional<std::string> driverVersion;
    std::optional<bool> firmwareIsEncrypted;
    std::optional<bool> msdMode;
    std::optional<bool> needsFirmwareUpdate;
    bool needsAppUpdate = false;
    juce::Array<InputGroup> inputGroups;
    juce::Array<OutputGroup> outputGroups;
    juce::Array<RoutingSourceGroup> routingSourceGroups;
    juce::Array<Routing> routings;
    juce::Array<Mix> mixes;
    // Present when read from a device that reports one; the model keeps it in the view, so a
    // snapshot read back from a "Device" node never has one.
    std::optional<vov::MixId> activeMix;
    std::optional<int> sampleRate;
    DevicePowerMode powerMode { DevicePowerMode::Mode::normalPower };
    std::optional<bool> directMonitorEnabled;
    std::optional<vov::DirectMonitorMode> directMonitorMode;
    std::optional<vov::SourceId> selectedInput;
    std::optional<bool> videoCallModeEnabled;
    std::optional<vov::StreamingMode> streamingMode;
    std::optional<bool> phantomPowerPersist;
    std::optional<utils::Level> mainOutputsLevel;
    std::optional<bool> mainOutputsMuted;
    std::optional<bool> mainOutputsDimmed;
    std::optional<vov::ValueWithAvailability<vov::Enabled>> mainOutputMono;
    std::optional<vov::Clock::Id> clockSource;
    vov::Clocks clocks;
    std::optional<ClockSyncState> clockSyncState;
    std::optional<vov::ValueWithAvailability<vov::Enabled>> externalClockFollow;
    std::optional<Talkback> talkback;
    std::optional<MonitorSwitching> monitorSwitching;
    std::optional<vov::DigitalIoMode> digitalIoMode;
    std::vector<vov::DigitalIoMode> availableDigitalIoModes;
    // The active mode and every mode the device offers, each with its availability.
    std::optional<vov::ValueWithOptions<vov::InterfaceModeType>> interfaceMode;
    std::optional<vov::LedBrightness> ledBrightness;
    std::optional<vov::Enabled> ledSleep;
    std::vector<customChannelName::Entry> customNames;
    std::unordered_map<vov::GainLumbrelState, vov::GainLumbrelColour> gainLumbrelColours;
    std::optional<utils::Level> autoGainTargetLevel;
    std::optional<AutoGainCountIn> autoGainCountIn;
    bool supportsMultiChannelAutoGain = false;
    bool mixerAvailable = false;
    bool mixerHasRoutableSources = false;
    bool hasMetering = false;
    int mixerChannelsRemaining = 0;
};

} // namespace tamberly
