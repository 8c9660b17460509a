#pragma once

// Names of the app-space members that the device code reads and writes, exactly as the device
// descriptions spell them. A constant's name gives the member's role; its text may differ.

namespace vov::appSpaceMember
{

// [mix position][mixer input]: the user's level, pan, mute and solo of every mixer input.
inline constexpr char mixerState[] = "mixerState";
// One element per mixer output: the level and mute of every mix bus side.
inline constexpr char mixBusStates[] = "mixBusStates";

// Element 0: the phantom power of the two banks of inputs that share it, "bank1" and "bank2".
inline constexpr char enablePhantomPower[] = "enablePhantomPower";
// One element per input: the Velvane mode the user last chose, kept while Velvane is off.
inline constexpr char previouslySelectedVelvaneMode[] = "previouslySelectedVelvaneMode";
// Element 0: the inputs the device's multi-channel auto gain works on, one bit per source.
inline constexpr char multiAutoGainChannels[] = "magCurrentChannelBitmap";

// Element 0: direct monitoring off (0), on in mono (1) or on in stereo (2).
inline constexpr char directMonitor[] = "directMonitoring";
// Element 0: the mode, mono (1) or stereo (2), that direct monitoring takes when next switched on.
inline constexpr char previouslySelectedDirectMonitorMode[] = "previouslySelectedDirectMonitorMode";
// [side][mixer input]: the direct monitor mix's coefficients for each mode, ready for the device
// to switch between without the host.
inline constexpr char monoDirectMonitorMixCoeffs[] = "monoDirectMonitorMixCoeffs";
inline constexpr char stereoDirectMonitorMixCoeffs[] = "stereoDirectMonitorMixCoeffs";
// One flag per input with auto gain: true while the device is still working on it.
inline constexpr char isAutoGainInProgress[] = "autogainInProgress";
inline constexpr char streamingMode[] = "streamingMode";
inline constexpr char audioConfig[] = "audioConfig";

namespace esp32
{
inline constexpr char espSpace[] = "espSpace";
} // namespace esp32

namespace channels
{
// Element 0 of each: the auto-gain target levels, as positive numbers of decibels below full scale.
inline constexpr char autoGainTargetLevelMean[] = "meanTargetNegDBFS";
inline constexpr char autoGainTargetLevelPeak[] = "peakTargetNegDBFS";
} // namespace channels

} // namespace vov::appSpaceMember
