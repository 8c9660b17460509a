/*
 * Holds the settings of one output, each behind a setter and getter that pass the field and the
 * method's own name to the shared replace and read helpers and return their result unchanged. The
 * static functions turn a list of outputs into plain destination channels and back, and find an
 * output by its destination id.
 */
#include "device/DeviceOutput.h"

#include "RecordFields.h"

#include <algorithm>

namespace tamberly
{

using records::read;
using records::replace;

vov::Result<void> DeviceOutput::setSplitToMono(bool value)
{
    return replace(splitToMono, value, "setSplitToMono");
}
vov::Result<bool> DeviceOutput::getSplitToMono() const
{
    return read(splitToMono, "getSplitToMono");
}
vov::Result<void> DeviceOutput::setLevel(const utils::Level& value)
{
    return replace(level, value, "setLevel");
}
vov::Result<utils::Level> DeviceOutput::getLevel() const
{
    return read(level, "getLevel");
}

vov::Result<void> DeviceOutput::setHardwareControlled(bool value)
{
    return replace(hardwareControlled, value, "setHardwareControlled");
}

vov::Result<bool> DeviceOutput::getHardwareControlled() const
{
    return read(hardwareControlled, "getHardwareControlled");
}

vov::Result<void> DeviceOutput::setHeadphoneMute(bool value)
{
    return replace(headphoneMute, value, "setHeadphoneMute");
}

vov::Result<bool> DeviceOutput::getHeadphoneMute() const
{
    return read(headphoneMute, "getHeadphoneMute");
}

// Keeps the order of the list but carries over only the destination; level, mono split, hardware
// control and headphone mute stay behind.
std::vector<vov::Channel<vov::DestinationId>> DeviceOutput::toDestinations(const List& outputs)
{
    std::vector<vov::Channel<vov::DestinationId>> channels;
    channels.reserve(outputs.size());
    for (const auto& output : outputs)
        channels.push_back(output.destination);
    return channels;
}

// Each output is built from its channel alone, so a list sent through toDestinations and back
// loses the settings made on the originals.
DeviceOutput::List DeviceOutput::fromDestinations(const std::vector<vov::Channel<vov::DestinationId>>& channels)
{
    List outputs;
    outputs.reserve(channels.size());
    for (const auto& channel : channels)
        outputs.push_back(DeviceOutput { channel });
    return outputs;
}

// Returns outputs.end() when no id matches, so compare before dereferencing; with duplicate ids
// the first one wins.
DeviceOutput::List::const_iterator DeviceOutput::findWithId(const List& outputs, const vov::DestinationId& id)
{
    return std::find_if(
        outputs.begin(), outputs.end(), [&](const DeviceOutput& output) { return output.getId() == id; });
}

DeviceOutput::List::iterator DeviceOutput::findWithId(List& outputs, const vov::DestinationId& id)
{
    return std::find_if(
        outputs.begin(), outputs.end(), [&](const DeviceOutput& output) { return output.getId() == id; });
}

} // namespace tamberly
