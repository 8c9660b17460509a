/*
 * Converts the power mode between the device's value, the stored text and this type. The defaults
 * differ: a device value other than normal becomes low power, while text other than "lowPower",
 * including missing text, becomes normal power.
 */
#include "model/DevicePowerMode.h"

namespace tamberly
{

DevicePowerMode DevicePowerMode::fromVovPowerMode(vov::PowerMode powerMode) noexcept
{
    return powerMode == vov::PowerMode::normal ? Mode::normalPower : Mode::lowPower;
}

DevicePowerMode DevicePowerMode::fromValueTreeString(const juce::String& text)
{
    return text == "lowPower" ? Mode::lowPower : Mode::normalPower;
}

juce::String DevicePowerMode::toValueTreeString(const DevicePowerMode& powerMode)
{
    return powerMode.isInLowPowerMode() ? "lowPower" : "normalPower";
}

} // namespace tamberly
