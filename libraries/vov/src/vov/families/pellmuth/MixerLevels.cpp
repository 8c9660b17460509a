#include "vov/families/pellmuth/MixerLevels.h"

#include "vov/families/pellmuth/ElementIndex.h"

#include "kdp/PalDeviceProxy.h"

#include <cmath>

namespace vov
{

namespace
{
constexpr auto levelsMember = "mixerLevels";
constexpr auto bluetoothMember = "bluetoothVolume";
constexpr std::int32_t bluetoothLeft = 4;
constexpr std::int32_t bluetoothRight = 5;
constexpr double wholeDecibelTolerance = 1e-4;
constexpr std::int32_t quietestStoredDecibels = -127;
} // namespace

bool isBluetoothIndex(std::int32_t index) noexcept
{
    return index == bluetoothLeft || index == bluetoothRight;
}

bool isBluetoothLevel(bool isTwo, std::int32_t index) noexcept
{
    return isTwo && isBluetoothIndex(index);
}

bool shouldIgnoreLevelParams(bool isTwo, MixId mix, std::int32_t source) noexcept
{
    return isTwo && (source == bluetoothRight || (source == bluetoothLeft && mix.value() != 0));
}

std::optional<MixerLevelType> getMixerLevelType(bool isTwo, MixId mix, std::int32_t source) noexcept
{
    if (shouldIgnoreLevelParams(isTwo, mix, source))
        return std::nullopt;
    if (isTwo && source == bluetoothLeft)
        return MixerLevelType::Bluetooth;
    return MixerLevelType::Mixer;
}

utils::Result<void> setBluetoothLevel(::kdp::AppSpace& appSpace, const utils::Level& level)
{
    return appSpace.set<std::int32_t>(bluetoothMember, ::kdp::appspace::wholeDecibelsFromLevel(level));
}

utils::Result<void> setDeviceMixerLevel(Pal::Device& device, MixId mix, std::int32_t source, const utils::Level& level)
{
    auto gain = level.toGain();
    return ::kdp::CheckedDevice(device).setMixerCoeffs(
        static_cast<std::uint32_t>(source), static_cast<std::uint32_t>(mix.value()), &gain, 1);
}

std::int32_t toStoredMixerDecibels(const utils::Level& level)
{
    const auto decibels = static_cast<double>(level.toDecibels());
    const auto nearest = std::round(decibels);
    if (std::abs(decibels - nearest) < wholeDecibelTolerance)
        return static_cast<std::int32_t>(nearest);
    return static_cast<std::int32_t>(std::trunc(decibels));
}

utils::Level fromStoredMixerDecibels(std::int32_t decibels)
{
    if (decibels < quietestStoredDecibels)
        return utils::Level(0.0f);
    return utils::Level::fromDecibels(decibels, utils::minusInfinityDecibels);
}

utils::Result<void> syncBluetoothAppSpaceLevels(::kdp::AppSpace& appSpace)
{
    if (! appSpace.hasMember(levelsMember))
        return {};
    const auto level = appSpace.get<std::int32_t>(bluetoothMember);
    if (! level)
        return utils::unexpected(level.error());
    for (const auto source : { bluetoothLeft, bluetoothRight })
    {
        auto written = pellmuth::checkElementIndices(appSpace, levelsMember, { source })
                           .and_then([&](const std::vector<int>& indices)
                               { return appSpace.set<std::int32_t>(levelsMember, *level, indices); });
        if (! written)
            return written;
    }
    return appSpace.saveToFlashDeferred();
}

} // namespace vov
