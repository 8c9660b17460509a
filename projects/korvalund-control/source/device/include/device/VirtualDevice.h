#pragma once

// A simulated interface. Its description is one value record, VirtualDevice::Options: identity,
// fixed configuration and two complete device states (the one it runs with and the one that a
// factory reset restores). Every optional field is also a feature switch: an empty field is a
// feature the simulated model lacks, and the operations that need it fail as not implemented.

#include "device/DeviceInput.h"
#include "device/DeviceOutput.h"
#include "device/VirtualMixer.h"

#include "model/actions/SimulatedDeviceActions.h"

#include "vov/AutoGain.h"
#include "vov/Channel.h"
#include "vov/Clock.h"
#include "vov/ControlValues.h"
#include "vov/DeviceModes.h"
#include "vov/MixerControls.h"
#include "vov/MonitorGroup.h"
#include "vov/Routing.h"
#include "vov/StaticChannelAvailabilitySpecs.h"

#include "utils/Hertz.h"
#include "utils/Level.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace vov
{
class Device;
} // namespace vov

namespace tamberly
{

// How a simulated firmware update ends. Every method but noSabotage brings the device back
// (when it comes back) with firmware "0.0.0.0"; timeout keeps it away.
enum class FirmwareUpdateSabotageMethod : std::int32_t
{
    noSabotage = 1,
    errorDuringUpload = 2,
    failToUpdateDevice = 3,
    timeout = 4,
};

class VirtualDevice
{
public:
    // What an options builder starts `state` from; the connect dialog's list uses the same numbers.
    enum class InitialState : std::int32_t
    {
        defaults = 1,
        allControlsEnabled = 2,
    };

    struct Options
    {
        // Everything a user can change on the device. Copying replaces every field whole, so an
        // empty optional in the source leaves the target's empty too.
        struct State
        {
            std::optional<bool> directMonitorEnabled;
            std::optional<vov::DirectMonitorMode> directMonitorMode;
            DeviceInput::List inputs;
            std::vector<vov::ChannelLink<vov::Channel<vov::SourceId>>> inputLinks;
            DeviceOutput::List outputs;
            std::vector<vov::ChannelLink<vov::Channel<vov::DestinationId>>> outputLinks;
            std::optional<vov::Routings> routings;
            std::optional<VirtualMixer> mixer;
            std::optional<bool> videoCallModeEnabled;
            std::optional<vov::StreamingMode> streamingMode;
            std::optional<vov::Clock> clockSource;
            std::optional<vov::Enabled> externalClockFollow;
            std::optional<utils::Level> mainOutputLevel;
            std::optional<bool> mainOutputMute;
            std::optional<bool> mainOutputDim;
            std::optional<vov::MainOutputMono> mainOutputMono;
            std::optional<bool> talkbackEnabled;
            std::optional<bool> talkbackActive;
            std::optional<std::vector<vov::MixId>> talkbackDestinations;
            std::optional<vov::TalkbackSourceLevel> talkbackSourceLevel;
            std::optional<bool> alternateMonitorSwitchingEnabled;
            std::optional<vov::MonitorGroup> activeMonitorGroup;
            std::optional<std::map<vov::MonitorGroup, std::vector<vov::MonitorGroupEntry>>> monitorGroups;
            std::optional<vov::MultiAutoGainState> multiAutoGainState;
            std::optional<std::vector<vov::SourceId>> multiAutoGainChannels;
            std::optional<vov::DigitalIoMode> digitalIoMode;
            std::optional<vov::InterfaceModeType> interfaceMode;
            std::optional<bool> phantomPowerPersist;
            // Keyed by the first channel of an input link.
            std::optional<std::map<vov::SourceId, bool>> mixerSplitToMono;
            std::optional<vov::LedBrightness> ledBrightness;
            std::optional<vov::Enabled> ledSleep;
            // An empty map: the model has no such control.
            std::unordered_map<vov::DestinationId, bool> outputHardwareControl;
            std::unordered_map<vov::DestinationId, bool> headphoneMutes;
            std::optional<utils::Level> autoGainTargetLevel;

            friend bool operator==(const State&, const State&) = default;
        };

        std::optional<vov::ProductId> productId;
        std::optional<utils::SampleRate> sampleRate;
        // Four numbers joined by points, such as "4.0.2827.0".
        std::optional<std::string> firmwareVersion;
        std::optional<bool> firmwareIsEncrypted;
        // Mass-storage mode.
        std::optional<bool> msdMode;
        std::optional<std::string> productName;
        // Empty: the device has none.
        std::string serialNumber;
        std::vector<vov::Mix> mixes;
        std::optional<vov::Clocks> clocks;
        std::vector<vov::DigitalIoMode> availableDigitalIoModes;
        std::vector<vov::InterfaceModeType> availableInterfaceModes;
        // The default limits nothing: no table, and mixer sources in every band.
        vov::StaticChannelAvailabilitySpecs channelAvailability { .mixerSourcesAvailableInHighBand = true };
        State state;
        // What restoring factory defaults copies over `state`.
        State factoryDefaultState;
        // Phantom power switches the chosen input with its linked partner, rather than in groups.
        bool phantomPowerPerChannel = false;
        // Inputs with phantom power that share one switch, counted in order; below 1: one switch for all.
        std::int32_t phantomPowerGroupSize = 0;
        bool lowPowerMode = false;
        // 0 the stored levels, 1 random levels, any other value the stepped sweep.
        std::int32_t meteringMode = 0;
        FirmwareUpdateSabotageMethod firmwareUpdateSabotageMethod = FirmwareUpdateSabotageMethod::noSabotage;

        friend bool operator==(const Options&, const Options&) = default;

        Options withFirmwareVersion(std::string version) const;
    };

    // The two-character prefix, "VD" and a process-wide running number of at least ten digits,
    // starting at 1. Safe from any thread.
    static std::string generateSerialNumber(const std::string& prefix);

    // More than 4 characters with "VD" third and fourth: the model's rule for a simulated device.
    static bool isVirtualDevice(const std::string& serialNumber);
    // Reads the serial number through the handle and waits for it (false when the read fails).
    // It blocks until the device's sequencer answers: never call it on that sequencer, and
    // prefer the serial-number form on the message thread.
    static bool isVirtualDevice(const vov::Device& device);
};

// The options the connect dialog dispatches: `base` with the dialog's toggles applied. An app
// update wins over a firmware update; the mass-storage mode is always present afterwards.
VirtualDevice::Options getVirtualDeviceOptionsToConnect(VirtualDevice::Options base, bool appUpdate,
    bool firmwareUpdate, FirmwareUpdateSabotageMethod sabotageMethod, bool meterSweep, bool lowPower, bool msdMode);

namespace actions
{
using ConnectVirtualDevice = ConnectVirtualDeviceWith<VirtualDevice::Options>;
using ResolveVirtualDeviceRestart = ResolveVirtualDeviceRestartWith<VirtualDevice::Options>;
using ResolveVirtualDeviceFirmwareUpdate = ResolveVirtualDeviceFirmwareUpdateWith<VirtualDevice::Options>;
} // namespace actions

} // namespace tamberly
