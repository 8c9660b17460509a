#pragma once

// The emulated device's settings segment ("App_Settings"), as tests of factory restores look at
// it: filled with zeros before, all 0xFF once erased.

#include "deviceemulator/DeviceEmulator.h"
#include "deviceemulator/DeviceState.h"

#include <algorithm>

namespace settingstest
{

inline void fillSettingsSegment(deviceemulator::DeviceEmulator& emulator)
{
    emulator.withState(
        [](deviceemulator::DeviceState& state)
        {
            for (auto& segment : state.nvm.segments)
                if (segment.name == "App_Settings")
                    std::fill(segment.bytes.begin(), segment.bytes.end(), 0);
        });
}

inline bool isSettingsSegmentErased(deviceemulator::DeviceEmulator& emulator)
{
    return emulator.withState(
        [](deviceemulator::DeviceState& state)
        {
            for (const auto& segment : state.nvm.segments)
                if (segment.name == "App_Settings")
                    return std::all_of(segment.bytes.begin(), segment.bytes.end(), [](auto b) { return b == 0xFF; });
            return false;
        });
}

} // namespace settingstest
