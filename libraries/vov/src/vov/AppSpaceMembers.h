#pragma once

// Names of the app-space members that the device code reads and writes, exactly as the device
// descriptions spell them. A constant's name gives the member's role; its text may differ.

namespace vov::appSpaceMember
{

// [mix position][mixer input]: the user's level, pan, mute and solo of every mixer input.
inline constexpr char mixerState[] = "mixerState";
// One element per mixer output: the level and mute of every mix bus side.
inline constexpr char mixBusStates[] = "mixBusStates";

} // namespace vov::appSpaceMember
