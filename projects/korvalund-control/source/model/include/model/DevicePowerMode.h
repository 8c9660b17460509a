#pragma once

// Whether the shown device runs normally or in one of its low-power states.

#include "vov/DeviceState.h"

#include <juce_core/juce_core.h>

namespace tamberly
{

class DevicePowerMode
{
public:
    enum class Mode
    {
        normalPower,
        lowPower,
    };

    DevicePowerMode(Mode mode) noexcept
        : mode(mode)
    {
    }

    // Each of the device's low-power states is low power to the model.
    static DevicePowerMode fromVovPowerMode(vov::PowerMode powerMode) noexcept;

    bool isInLowPowerMode() const noexcept { return mode == Mode::lowPower; }
    bool isInNormalMode() const noexcept { return mode == Mode::normalPower; }

    // "lowPower" reads as low power; every other text, the empty text included, as normal.
    static DevicePowerMode fromValueTreeString(const juce::String& text);
    static juce::String toValueTreeString(const DevicePowerMode& powerMode);

    friend bool operator==(const DevicePowerMode&, const DevicePowerMode&) = default;

private:
    Mode mode;
};

} // namespace tamberly
