#pragma once

// The node types and property names of the state tree. The tree is a stored format (presets hold
// its "Device" node, the settings file copies parts of it, the model dump writes all of it), so
// every string here is fixed: changing one breaks saved files. A string may stand in several
// areas; a property is known by its string alone.

#include "model/IdentifierConstant.h"

namespace tamberly
{

namespace commonTreeConstants
{
inline constexpr IdentifierConstant<"Controls"> controlsSubTreeType {};
inline constexpr IdentifierConstant<"isAvailable"> isAvailable {};
inline constexpr IdentifierConstant<"channelType"> channelType {};
inline constexpr IdentifierConstant<"channelName"> channelName {};
inline constexpr IdentifierConstant<"shortChannelName"> shortChannelName {};
inline constexpr IdentifierConstant<"isStereo"> isStereo {};
inline constexpr IdentifierConstant<"isSplitToMono"> isSplitToMono {};
inline constexpr IdentifierConstant<"isMuted"> isMuted {};
inline constexpr IdentifierConstant<"groupName"> groupName {};
inline constexpr IdentifierConstant<"groupType"> groupType {};
inline constexpr IdentifierConstant<"inputId"> inputId {};
inline constexpr IdentifierConstant<"stereoLinkedInputId"> stereoLinkedInputId {};
inline constexpr IdentifierConstant<"postDspInputId"> postDspInputId {};
inline constexpr IdentifierConstant<"stereoLinkedPostDspInputId"> stereoLinkedPostDspInputId {};
inline constexpr IdentifierConstant<"outputId"> outputId {};
inline constexpr IdentifierConstant<"selectedInputId"> selectedInputId {};
inline constexpr IdentifierConstant<"activeGroup"> activeGroup {};
inline constexpr IdentifierConstant<"MonitorGroup"> monitorGroupType {};
inline constexpr IdentifierConstant<"MonitorChannel"> monitorChannelType {};
} // namespace commonTreeConstants

namespace applicationTreeConstants
{
inline constexpr IdentifierConstant<"Model"> applicationTreeType {};
// "firstTime" or "subsequent".
inline constexpr IdentifierConstant<"feedbackDue"> feedbackDue {};
} // namespace applicationTreeConstants

// The analytics model keeps its consent and session flag here.
namespace analyticsTreeConstants
{
inline constexpr IdentifierConstant<"Analytics"> analyticsTreeType {};
} // namespace analyticsTreeConstants

// The record of removing the older control software.
namespace Kd1UninstallationTreeConstants
{
inline constexpr IdentifierConstant<"Kd1Uninstallation"> kd1UninstallationTreeType {};
inline constexpr IdentifierConstant<"kd1UninstallationStage"> kd1UninstallationStage {};
} // namespace Kd1UninstallationTreeConstants

// Properties of "Device" unless said otherwise.
namespace deviceTreeConstants
{
inline constexpr IdentifierConstant<"Device"> deviceTreeType {};
inline constexpr IdentifierConstant<"productId"> productId {};
inline constexpr IdentifierConstant<"productName"> productName {};
inline constexpr IdentifierConstant<"serialNumber"> serialNumber {};
inline constexpr IdentifierConstant<"firmwareVersion"> firmwareVersion {};
inline constexpr IdentifierConstant<"driverVersion"> driverVersion {};
inline constexpr IdentifierConstant<"firmwareIsEncrypted"> firmwareIsEncrypted {};
inline constexpr IdentifierConstant<"msdMode"> msdMode {};
inline constexpr IdentifierConstant<"needsFirmwareUpdate"> needsFirmwareUpdate {};
inline constexpr IdentifierConstant<"needsAppUpdate"> needsAppUpdate {};
inline constexpr IdentifierConstant<"sampleRate"> sampleRate {};
inline constexpr IdentifierConstant<"sampleRateChangeSource"> sampleRateChangeSource {};
inline constexpr IdentifierConstant<"powerMode"> powerMode {};
inline constexpr IdentifierConstant<"directMonitorEnabled"> directMonitorEnabled {};
inline constexpr IdentifierConstant<"directMonitorMode"> directMonitorMode {};
inline constexpr IdentifierConstant<"videoCallModeEnabled"> videoCallModeEnabled {};
inline constexpr IdentifierConstant<"streamingMode"> streamingMode {};
inline constexpr IdentifierConstant<"phantomPowerPersist"> phantomPowerPersist {};
inline constexpr IdentifierConstant<"mainOutputsLevel"> mainOutputsLevel {};
inline constexpr IdentifierConstant<"mainOutputsMuted"> mainOutputsMuted {};
inline constexpr IdentifierConstant<"mainOutputsDimmed"> mainOutputsDimmed {};
inline constexpr IdentifierConstant<"mainOutputMonoEnabled"> mainOutputMonoEnabled {};
inline constexpr IdentifierConstant<"mainOutputMonoAvailable"> mainOutputMonoAvailable {};
// Of "Clocks", like the next three.
inline constexpr IdentifierConstant<"clockSource"> clockSource {};
inline constexpr IdentifierConstant<"syncState"> clockSyncState {};
inline constexpr IdentifierConstant<"externalClockFollowEnabled"> externalClockFollowEnabled {};
inline constexpr IdentifierConstant<"externalClockFollowAvailable"> externalClockFollowAvailable {};
inline constexpr IdentifierConstant<"ledBrightness"> ledBrightness {};
inline constexpr IdentifierConstant<"ledSleepEnabled"> ledSleepEnabled {};
inline constexpr IdentifierConstant<"gainLumbrelGoodColour"> gainLumbrelGoodColour {};
inline constexpr IdentifierConstant<"gainLumbrelPreClipColour"> gainLumbrelPreClipColour {};
inline constexpr IdentifierConstant<"gainLumbrelClipColour"> gainLumbrelClipColour {};
inline constexpr IdentifierConstant<"autoGainTargetLevel"> autoGainTargetLevel {};
inline constexpr IdentifierConstant<"supportsMultiChannelAutoGain"> supportsMultiChannelAutoGain {};
inline constexpr IdentifierConstant<"autoGainCountIn"> autoGainCountIn {};
inline constexpr IdentifierConstant<"deviceIsRestarting"> deviceIsRestarting {};
inline constexpr IdentifierConstant<"hasMetering"> hasMetering {};
} // namespace deviceTreeConstants

namespace inputsTreeConstants
{
inline constexpr IdentifierConstant<"Inputs"> inputsTreeType {};
} // namespace inputsTreeConstants

namespace inputGroupTreeConstants
{
inline constexpr IdentifierConstant<"InputGroup"> inputGroupTreeType {};
} // namespace inputGroupTreeConstants

namespace inputNodeConstants
{
inline constexpr IdentifierConstant<"Input"> inputNodeType {};
inline constexpr IdentifierConstant<"availableInputMode"> availableInputModeSubTreeType {};
inline constexpr IdentifierConstant<"impedanceOptions"> impedanceOptionsSubTreeType {};
inline constexpr IdentifierConstant<"availableImpedanceMode"> availableImpedanceModeType {};
inline constexpr IdentifierConstant<"lineBoostOptions"> lineBoostOptionsSubTreeType {};
inline constexpr IdentifierConstant<"availableLineBoost"> availableLineBoostType {};
inline constexpr IdentifierConstant<"consoleEnabled"> consoleEnabled {};
inline constexpr IdentifierConstant<"consoleAmount"> consoleAmount {};
inline constexpr IdentifierConstant<"consoleAmountMin"> consoleAmountMin {};
inline constexpr IdentifierConstant<"consoleAmountMax"> consoleAmountMax {};
inline constexpr IdentifierConstant<"driveEnabled"> driveEnabled {};
inline constexpr IdentifierConstant<"driveAmount"> driveAmount {};
inline constexpr IdentifierConstant<"driveAmountMin"> driveAmountMin {};
inline constexpr IdentifierConstant<"driveAmountMax"> driveAmountMax {};
inline constexpr IdentifierConstant<"phantomPower"> phantomPower {};
inline constexpr IdentifierConstant<"highPassFilter"> highPassFilter {};
inline constexpr IdentifierConstant<"insert"> insert {};
inline constexpr IdentifierConstant<"velvane"> velvane {};
inline constexpr IdentifierConstant<"velvaneMode"> velvaneMode {};
inline constexpr IdentifierConstant<"peakward"> peakward {};
inline constexpr IdentifierConstant<"mode"> mode {};
inline constexpr IdentifierConstant<"impedance"> impedance {};
inline constexpr IdentifierConstant<"lineBoost"> lineBoost {};
inline constexpr IdentifierConstant<"pad"> pad {};
inline constexpr IdentifierConstant<"preampGain"> preampGain {};
inline constexpr IdentifierConstant<"preampGainRangeStart"> preampGainRangeStart {};
inline constexpr IdentifierConstant<"preampGainRangeEnd"> preampGainRangeEnd {};
inline constexpr IdentifierConstant<"supportsAutoGain"> supportsAutoGain {};
inline constexpr IdentifierConstant<"linked"> link {};
} // namespace inputNodeConstants

namespace outputsTreeConstants
{
inline constexpr IdentifierConstant<"Outputs"> outputsTreeType {};
} // namespace outputsTreeConstants

namespace outputGroupTreeConstants
{
inline constexpr IdentifierConstant<"OutputGroup"> outputGroupTreeType {};
} // namespace outputGroupTreeConstants

namespace outputNodeConstants
{
inline constexpr IdentifierConstant<"MonoOutput"> monoOutputNodeType {};
inline constexpr IdentifierConstant<"level"> level {};
inline constexpr IdentifierConstant<"hardwareControlled"> hardwareControlled {};
inline constexpr IdentifierConstant<"StereoOutput"> stereoOutputNodeType {};
} // namespace outputNodeConstants

namespace routingSourcesTreeConstants
{
inline constexpr IdentifierConstant<"RoutingSources"> routingSourcesTreeType {};
inline constexpr IdentifierConstant<"RoutingSourceGroup"> routingSourceGroupTreeType {};
inline constexpr IdentifierConstant<"StereoRoutingSource"> stereoRoutingSourceTreeType {};
inline constexpr IdentifierConstant<"MonoRoutingSource"> monoRoutingSourceTreeType {};
} // namespace routingSourcesTreeConstants

namespace routingsTreeConstants
{
inline constexpr IdentifierConstant<"Routings"> routingsTreeType {};
} // namespace routingsTreeConstants

namespace routingNodeConstants
{
inline constexpr IdentifierConstant<"Routing"> routingNodeType {};
} // namespace routingNodeConstants

namespace mixerTreeConstants
{
inline constexpr IdentifierConstant<"Mixer"> mixerTreeType {};
inline constexpr IdentifierConstant<"hasRoutableSources"> hasRoutableSources {};
// How many more mixer channels can be shown.
inline constexpr IdentifierConstant<"remainingChannels"> remainingChannels {};
} // namespace mixerTreeConstants

namespace mixerClipboardTreeConstants
{
inline constexpr IdentifierConstant<"MixerClipboard"> mixerClipboardType {};
} // namespace mixerClipboardTreeConstants

namespace mixTreeConstants
{
inline constexpr IdentifierConstant<"Mix"> mixTreeType {};
inline constexpr IdentifierConstant<"mixId"> mixId {};
inline constexpr IdentifierConstant<"mixName"> mixName {};
inline constexpr IdentifierConstant<"leftMixerSource"> leftMixerSource {};
inline constexpr IdentifierConstant<"rightMixerSource"> rightMixerSource {};
inline constexpr IdentifierConstant<"fixedRoutingName"> fixedRoutingName {};
inline constexpr IdentifierConstant<"mixColour"> mixColour {};
inline constexpr IdentifierConstant<"mixLevel"> mixLevel {};
inline constexpr IdentifierConstant<"mixMute"> mixMute {};
} // namespace mixTreeConstants

namespace mixerChannelGroupTreeConstants
{
inline constexpr IdentifierConstant<"MixerChannelGroup"> mixerChannelGroupType {};
} // namespace mixerChannelGroupTreeConstants

namespace mixerChannelNodeConstants
{
inline constexpr IdentifierConstant<"MonoMixerChannel"> monoMixerChannelType {};
inline constexpr IdentifierConstant<"StereoMixerChannel"> stereoMixerChannelType {};
inline constexpr IdentifierConstant<"pan"> pan {};
inline constexpr IdentifierConstant<"level"> level {};
inline constexpr IdentifierConstant<"mute"> mute {};
inline constexpr IdentifierConstant<"solo"> solo {};
inline constexpr IdentifierConstant<"effectiveMute"> effectiveMute {};
inline constexpr IdentifierConstant<"hidden"> hidden {};
} // namespace mixerChannelNodeConstants

namespace interfaceModeTreeConstants
{
inline constexpr IdentifierConstant<"InterfaceMode"> interfaceModeTreeType {};
inline constexpr IdentifierConstant<"InterfaceModeOption"> interfaceModeOption {};
// Of "InterfaceMode" and, when a mode is known, of "DigitalIo".
inline constexpr IdentifierConstant<"activeMode"> activeMode {};
// The stored mode name of an "InterfaceModeOption" or an "AvailableMode".
inline constexpr IdentifierConstant<"name"> modeName {};
inline constexpr IdentifierConstant<"available"> available {};
} // namespace interfaceModeTreeConstants

namespace digitalIoTreeConstants
{
inline constexpr IdentifierConstant<"Clocks"> clocksTreeType {};
inline constexpr IdentifierConstant<"Clock"> clockTreeType {};
inline constexpr IdentifierConstant<"DigitalIo"> digitalIoTreeType {};
inline constexpr IdentifierConstant<"AvailableMode"> modeTreeType {};
// Of "Clock".
inline constexpr IdentifierConstant<"name"> clockName {};
inline constexpr IdentifierConstant<"id"> clockId {};
// Of a "Clock" whose lock status the device reported: true when locked.
inline constexpr IdentifierConstant<"locked"> clockLocked {};
} // namespace digitalIoTreeConstants

namespace talkbackTreeConstants
{
inline constexpr IdentifierConstant<"Talkback"> talkbackTreeType {};
inline constexpr IdentifierConstant<"isActive"> isActive {};
inline constexpr IdentifierConstant<"TalkbackDestination"> talkbackDestinationTreeType {};
inline constexpr IdentifierConstant<"isRouted"> isRouted {};
inline constexpr IdentifierConstant<"sourceLevel"> sourceLevel {};
inline constexpr IdentifierConstant<"sourceLevelMin"> sourceLevelMin {};
inline constexpr IdentifierConstant<"sourceLevelMax"> sourceLevelMax {};
} // namespace talkbackTreeConstants

// Monitor groups that the user edits.
namespace dynamicMonitorSwitchingTreeConstants
{
inline constexpr IdentifierConstant<"MonitorSwitching"> monitorSwitchingTreeType {};
inline constexpr IdentifierConstant<"routingSource"> routingSource {};
inline constexpr IdentifierConstant<"trim"> trim {};
} // namespace dynamicMonitorSwitchingTreeConstants

// Fixed monitor groups.
namespace staticMonitorSwitchingTreeConstants
{
inline constexpr IdentifierConstant<"StaticMonitorSwitching"> monitorSwitchingTreeType {};
inline constexpr IdentifierConstant<"isEnabled"> isEnabled {};
} // namespace staticMonitorSwitchingTreeConstants

namespace customChannelNamesTreeConstants
{
inline constexpr IdentifierConstant<"CustomChannelNames"> customChannelNamesTreeType {};
inline constexpr IdentifierConstant<"Inputs"> inputsSubtreeType {};
inline constexpr IdentifierConstant<"StereoEntry"> stereoCustomChannelNameType {};
inline constexpr IdentifierConstant<"MonoEntry"> monoCustomChannelNameType {};
inline constexpr IdentifierConstant<"customName"> customName {};
} // namespace customChannelNamesTreeConstants

namespace viewTreeConstants
{
inline constexpr IdentifierConstant<"View"> viewTreeType {};
inline constexpr IdentifierConstant<"activeWindow"> activeWindow {};
inline constexpr IdentifierConstant<"welcomePageDismissed"> welcomePageDismissed {};
inline constexpr IdentifierConstant<"mixerMetering"> mixerMetering {};
inline constexpr IdentifierConstant<"peakAutoResetDuration"> peakAutoResetDuration {};
} // namespace viewTreeConstants

namespace savedViewSettingsConstants
{
inline constexpr IdentifierConstant<"SavedViewSettings"> savedViewSettingsType {};
inline constexpr IdentifierConstant<"DeviceViewSettings"> deviceViewSettingsType {};
inline constexpr IdentifierConstant<"activePage"> activePage {};
inline constexpr IdentifierConstant<"activeMix"> activeMix {};
} // namespace savedViewSettingsConstants

// Each child is an empty node named after one silenced warning.
namespace skippedWarningModalsConstants
{
inline constexpr IdentifierConstant<"SkippedWarningModals"> skippedWarningModalsType {};
} // namespace skippedWarningModalsConstants

namespace activePageTreeConstants
{
inline constexpr IdentifierConstant<"ActivePage"> activePageTreeType {};
inline constexpr IdentifierConstant<"pageName"> pageName {};
} // namespace activePageTreeConstants

namespace activeMixTreeConstants
{
inline constexpr IdentifierConstant<"ActiveMix"> activeMixTreeType {};
inline constexpr IdentifierConstant<"mixId"> mixId {};
} // namespace activeMixTreeConstants

namespace modalsTreeConstants
{
inline constexpr IdentifierConstant<"Modal"> modalTreeType {};
inline constexpr IdentifierConstant<"modalDialogType"> modalDialogType {};
} // namespace modalsTreeConstants

namespace mobileTreeConstants
{
inline constexpr IdentifierConstant<"Mobile"> mobileTreeType {};
inline constexpr IdentifierConstant<"remoteClientToRemove"> remoteClientToRemove {};
inline constexpr IdentifierConstant<"remoteConnectionKey"> remoteConnectionKey {};
// In the settings file in place of the key: the key lives in a keyring.
inline constexpr IdentifierConstant<"serverKeyInKeyring"> remoteConnectionKeyInKeyring {};
inline constexpr IdentifierConstant<"remoteServerFailureCause"> remoteServerFailureCause {};
inline constexpr IdentifierConstant<"remoteServerFailureReason"> remoteServerFailureReason {};
} // namespace mobileTreeConstants

namespace remoteClientsTreeConstants
{
inline constexpr IdentifierConstant<"RemoteClients"> remoteClientsTreeType {};
inline constexpr IdentifierConstant<"RemoteClient"> remoteClientId {};
inline constexpr IdentifierConstant<"publicKey"> publicKey {};
inline constexpr IdentifierConstant<"name"> name {};
inline constexpr IdentifierConstant<"numConnections"> numConnections {};
inline constexpr IdentifierConstant<"lastAddress"> lastAddress {};
} // namespace remoteClientsTreeConstants

// The client being paired has the node type of a paired one.
namespace pendingRemoteClientTreeConstants
{
inline constexpr IdentifierConstant<"PendingRemoteClient"> pendingRemoteClientTreeType {};
inline constexpr IdentifierConstant<"RemoteClient"> pendingRemoteClientId {};
inline constexpr IdentifierConstant<"publicKey"> publicKey {};
inline constexpr IdentifierConstant<"name"> name {};
inline constexpr IdentifierConstant<"state"> state {};
inline constexpr IdentifierConstant<"token"> token {};
} // namespace pendingRemoteClientTreeConstants

namespace presetsTreeConstants
{
inline constexpr IdentifierConstant<"Presets"> presetsTreeType {};
inline constexpr IdentifierConstant<"activePreset"> activePreset {};
inline constexpr IdentifierConstant<"deviceMatchesActivePreset"> deviceMatchesActivePreset {};
inline constexpr IdentifierConstant<"Preset"> presetSubTreeType {};
inline constexpr IdentifierConstant<"name"> presetName {};
inline constexpr IdentifierConstant<"version"> presetVersion {};
inline constexpr IdentifierConstant<"dateCreated"> dateCreated {};
inline constexpr IdentifierConstant<"dateModified"> dateModified {};
} // namespace presetsTreeConstants

namespace midiTreeConstants
{
inline constexpr IdentifierConstant<"Midi"> midiTreeType {};
inline constexpr IdentifierConstant<"AvailableMidiDevices"> availableMidiDevicesTreeType {};
inline constexpr IdentifierConstant<"SelectedMidiDevice"> selectedMidiDeviceTreeType {};
inline constexpr IdentifierConstant<"midiChannel"> midiChannel {};
inline constexpr IdentifierConstant<"midiPickupEnabled"> midiPickupEnabled {};
inline constexpr IdentifierConstant<"midiActive"> midiActive {};
inline constexpr IdentifierConstant<"MidiDevice"> midiDeviceTreeType {};
// Of "MidiDevice" and "SelectedMidiDevice".
inline constexpr IdentifierConstant<"identifier"> identifier {};
inline constexpr IdentifierConstant<"name"> name {};
} // namespace midiTreeConstants

namespace availableDevicesTreeConstants
{
inline constexpr IdentifierConstant<"AvailableDevices"> availableDevicesTreeType {};
} // namespace availableDevicesTreeConstants

namespace deviceFirmwareUpdateTreeConstants
{
inline constexpr IdentifierConstant<"DeviceFirmwareUpdate"> deviceFirmwareUpdateTreeType {};
inline constexpr IdentifierConstant<"serialNumberOfDeviceBeingUpdated"> serialNumberOfDeviceBeingUpdated {};
inline constexpr IdentifierConstant<"productNameOfDeviceToUpdate"> productNameOfDeviceToUpdate {};
inline constexpr IdentifierConstant<"targetFirmwareVersion"> targetFirmwareVersion {};
inline constexpr IdentifierConstant<"shouldTurnOffMsdMode"> shouldTurnOffMsdMode {};
inline constexpr IdentifierConstant<"handler"> handler {};
inline constexpr IdentifierConstant<"progress"> progress {};
// Milliseconds.
inline constexpr IdentifierConstant<"time-remaining"> timeRemaining {};
inline constexpr IdentifierConstant<"FirmwareUpdateStatus"> statusTreeType {};
// A copy of a "Device" node taken before an update, to put the user's settings back after it.
inline constexpr IdentifierConstant<"DeviceCache"> deviceCacheTreeType {};
} // namespace deviceFirmwareUpdateTreeConstants

// The chosen pre-release update stream.
namespace updateTreeConstants
{
inline constexpr IdentifierConstant<"AutoUpdateStream"> updateTreeType {};
inline constexpr IdentifierConstant<"streamUrl"> streamUrl {};
inline constexpr IdentifierConstant<"streamType"> streamType {};
} // namespace updateTreeConstants

namespace autoGainTreeConstants
{
inline constexpr IdentifierConstant<"SingleTriggerAutoGain"> singleAutoGainTreeType {};
inline constexpr IdentifierConstant<"MultiSelectAutoGain"> multiAutoGainTreeType {};
// A session node has one property per channel: this prefix, then the source number.
inline constexpr char channelPropertyPrefix[] = "ch_";
} // namespace autoGainTreeConstants

namespace factoryResetProcessTreeConstants
{
inline constexpr IdentifierConstant<"FactoryResetProcess"> factoryResetProcessTreeType {};
inline constexpr IdentifierConstant<"stage"> stage {};
inline constexpr IdentifierConstant<"isInitialSetup"> isInitialSetup {};
} // namespace factoryResetProcessTreeConstants

} // namespace tamberly
