#include "vov/families/pellmuth/PellmuthKdpDeviceStrategy.h"

#include "vov/families/pellmuth/ElementIndex.h"
#include "vov/families/pellmuth/MixerLevels.h"

// The mixer keeps one level and one mute per source, shared by every mix, in the app space;
// the device mixer's coefficient changes only for the (source, mix) pair of each call.

namespace vov
{

namespace
{
constexpr auto mixerLevelsMember = "mixerLevels";
constexpr auto mutesMember = "mixerMutes";

// The first failure, once everything that could be done is done.
Result<void> firstFailure(Result<void> first, Result<void> second)
{
    return first ? second : first;
}
} // namespace

Result<void> PellmuthKdpDeviceStrategy::setMixerLevel(MixId mix, SourceId source, const utils::Level& level)
{
    const auto index = pellmuth::elementIndexOf(space, mixerLevelsMember, source);
    if (! index)
        return utils::unexpected(index.error());
    if (auto stored = space.set<std::int32_t>(mixerLevelsMember, toStoredMixerDecibels(level), { *index }); ! stored)
        return stored;
    auto saved = space.saveToFlashDeferred();

    const auto muted = pellmuth::elementIndexOf(space, mutesMember, source)
                           .and_then([&](int i) { return space.get<bool>(mutesMember, { i }); });
    if (! muted)
        return utils::unexpected(muted.error());
    // A muted source keeps its zero coefficient until it is unmuted; the bluetooth input's
    // level is its own member, which a mute does not touch.
    if (*muted && ! isBluetoothLevel(isTwo, *index))
        return saved;

    const auto type = getMixerLevelType(isTwo, mix, *index);
    if (! type)
        return saved;
    if (*type == MixerLevelType::Bluetooth)
        return firstFailure(std::move(saved), setBluetoothLevel(space, level));
    return firstFailure(std::move(saved), setDeviceMixerLevel(getDevice(), mix, *index, level));
}

Result<utils::Level> PellmuthKdpDeviceStrategy::getMixerLevel(MixId, SourceId source) const
{
    return pellmuth::elementIndexOf(space, mixerLevelsMember, source)
        .and_then([&](int index) { return space.get<std::int32_t>(mixerLevelsMember, { index }); })
        .transform(fromStoredMixerDecibels);
}

Result<void> PellmuthKdpDeviceStrategy::setMixerMute(MixId mix, SourceId source, bool muted)
{
    const auto index = pellmuth::elementIndexOf(space, mutesMember, source);
    if (! index)
        return utils::unexpected(index.error());
    if (auto stored = space.set(mutesMember, muted, { *index }); ! stored)
        return stored;
    auto saved = space.saveToFlashDeferred();

    // Unmuting applies the stored level: one that cannot be read must not become 0 dB.
    const auto stored = getMixerLevel(mix, source);
    if (! stored)
        return utils::unexpected(stored.error());
    if (isBluetoothLevel(isTwo, *index) && ! muted)
        return firstFailure(std::move(saved), setBluetoothLevel(space, *stored));
    return firstFailure(
        std::move(saved), setDeviceMixerLevel(getDevice(), mix, *index, muted ? utils::Level(0.0f) : *stored));
}

Result<bool> PellmuthKdpDeviceStrategy::getMixerMute(MixId, SourceId source) const
{
    return pellmuth::elementIndexOf(space, mutesMember, source)
        .and_then([&](int index) { return space.get<bool>(mutesMember, { index }); });
}

} // namespace vov
