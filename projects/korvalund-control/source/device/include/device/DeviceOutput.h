#pragma once

// One output channel of a simulated interface: its channel and its optional controls, under the
// same rule as the inputs (an empty field is a control the output lacks).

#include "vov/Channel.h"
#include "vov/Result.h"

#include "utils/Level.h"

#include <optional>
#include <vector>

namespace tamberly
{

struct DeviceOutput
{
    using List = std::vector<DeviceOutput>;

    vov::Channel<vov::DestinationId> destination { vov::DestinationId {}, vov::ChannelType::analogue, 0, {}, {} };
    std::optional<bool> splitToMono;
    std::optional<utils::Level> level;
    std::optional<bool> hardwareControlled;
    std::optional<bool> headphoneMute;

    friend bool operator==(const DeviceOutput&, const DeviceOutput&) = default;

    const vov::DestinationId& getId() const noexcept { return destination.id; }

    vov::Result<void> setSplitToMono(bool value);
    vov::Result<bool> getSplitToMono() const;
    vov::Result<void> setLevel(const utils::Level& value);
    vov::Result<utils::Level> getLevel() const;
    vov::Result<void> setHardwareControlled(bool value);
    vov::Result<bool> getHardwareControlled() const;
    vov::Result<void> setHeadphoneMute(bool value);
    vov::Result<bool> getHeadphoneMute() const;

    static std::vector<vov::Channel<vov::DestinationId>> toDestinations(const List& outputs);
    // One output per channel, in order, without controls.
    static List fromDestinations(const std::vector<vov::Channel<vov::DestinationId>>& channels);
    // The first output with the identifier, or the end of the list.
    static List::const_iterator findWithId(const List& outputs, const vov::DestinationId& id);
    static List::iterator findWithId(List& outputs, const vov::DestinationId& id);
};

} // namespace tamberly
