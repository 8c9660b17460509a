/*
 * Answers the simulated device's output calls for level, split to mono, hardware control and
 * headphone mute from the values in options.state. A call first finds its output, link or map
 * entry, then reads or writes it, and the setters tell the listeners after the write. A control is
 * lacking when its value is unset or its map is empty; the getters then return an error rather
 * than a made-up value.
 */
#include "device/VirtualDevice.h"

#include "OperationSignatures.h"
#include "StereoLinks.h"

#include "vov/ChannelFinders.h"

namespace tamberly
{

namespace
{

using signatures::notImplemented;

// The entry of a destination in a map of the state; an unset identifier has none (it cannot
// be hashed).
template <typename Map>
auto findEntry(Map& map, const vov::DestinationId& destination)
{
    return destination.isValid() ? map.find(destination) : map.end();
}

} // namespace

DeviceOutput* VirtualDevice::findOutput(const vov::DestinationId& destination)
{
    // The const overload does the search. Casting its const away is allowed because this object is
    // not const.
    return const_cast<DeviceOutput*>(std::as_const(*this).findOutput(destination));
}

const DeviceOutput* VirtualDevice::findOutput(const vov::DestinationId& destination) const
{
    // The pointer returned refers into options.state.outputs, so it must not be kept across a
    // change to that list.
    const auto output = DeviceOutput::findWithId(options.state.outputs, destination);
    return output == options.state.outputs.end() ? nullptr : &*output;
}

vov::Result<void> VirtualDevice::setOutputLevelForChannel(vov::DestinationId destination, const utils::Level& level)
{
    auto* output = findOutput(destination);
    // An output the device lacks answers as one without the control, with the accessor's error.
    if (output == nullptr)
        return DeviceOutput {}.setLevel(level);
    // Listeners hear of the level only when the output took it; a failed write returns its error
    // and stays silent.
    auto stored = output->setLevel(level);
    if (stored)
        notifyListeners(
            [destination, level](Listener& listener) { listener.onOutputLevelChanged(destination, level); });
    return stored;
}

vov::Result<utils::Level> VirtualDevice::getOutputLevelForChannel(vov::DestinationId destination) const
{
    const auto* output = findOutput(destination);
    return output == nullptr ? DeviceOutput {}.getLevel() : output->getLevel();
}

vov::Result<void> VirtualDevice::setSplitToMonoForChannel(vov::DestinationId destination, bool split)
{
    // A destination without an output link is refused before anything changes, because split to
    // mono is set on both sides of a pair.
    const auto link = findStereoLink(options.state.outputLinks, destination);
    if (! link)
        return vov::result::error("Link not found for channel");
    // An output of the pair without the control is passed over.
    for (const auto& id : { link->getMainId(), link->getLinkedId() })
        if (auto* output = findOutput(id); output != nullptr && output->setSplitToMono(split))
            notifyListeners([id, split](Listener& listener) { listener.onSplitToMonoChanged(id, split); });
    // Success is returned even when neither output of the pair has the control.
    return {};
}

vov::Result<bool> VirtualDevice::getSplitToMonoForChannel(vov::DestinationId destination) const
{
    const auto* output = findOutput(destination);
    return output == nullptr ? DeviceOutput {}.getSplitToMono() : output->getSplitToMono();
}

vov::Result<void> VirtualDevice::setOutputHardwareControlForChannel(vov::DestinationId destination, bool controlled)
{
    auto& controls = options.state.outputHardwareControl;
    // An empty map means the device as a whole has no such control, while a filled map without
    // this key means that this output lacks it; the two cases return different errors. Nothing is
    // inserted here, so the set of controllable outputs stays as the state gave it.
    if (controls.empty())
        return notImplemented(signatures::of("setOutputHardwareControlForChannel"));
    const auto entry = findEntry(controls, destination);
    if (entry == controls.end())
        return vov::result::error("Output hardware control not supported for this channel");
    entry->second = controlled;
    notifyListeners([destination, controlled](Listener& listener)
        { listener.onOutputHardwareControlChanged(destination, controlled); });
    return {};
}

vov::Result<bool> VirtualDevice::getOutputHardwareControlForChannel(vov::DestinationId destination) const
{
    const auto& controls = options.state.outputHardwareControl;
    if (controls.empty())
        return notImplemented(signatures::of("getOutputHardwareControlForChannel"));
    const auto entry = findEntry(controls, destination);
    if (entry == controls.end())
        return vov::result::error("Output hardware control not supported for this channel");
    return entry->second;
}

// Mutes a headphone pair as one: either side may be passed and both get the same value, once the
// output is known to exist, to be a headphone output and to belong to a link.
vov::Result<void> VirtualDevice::setHeadphoneMute(vov::DestinationId destination, bool muted)
{
    auto& mutes = options.state.headphoneMutes;
    if (mutes.empty())
        return notImplemented(signatures::of("setHeadphoneMute"));
    const auto* output = findOutput(destination);
    if (output == nullptr || ! vov::isHeadphoneOutput(output->destination))
        return vov::result::error("Destination not a headphone channel");
    const auto link = findStereoLink(options.state.outputLinks, destination);
    if (! link)
        return vov::result::error("Expected destination to be part of a linked pair, but no link found");

    // A pair the model did not list gets its entries now; an unset side has none.
    for (const auto& id : { link->getMainId(), link->getLinkedId() })
        if (id.isValid())
            mutes[id] = muted;
    // One notice goes out for the pair, under the main identifier even when the caller passed the
    // linked one.
    notifyListeners(
        [main = link->getMainId(), muted](Listener& listener) { listener.onHeadphoneMuteChanged(main, muted); });
    return {};
}

vov::Result<bool> VirtualDevice::getHeadphoneMute(vov::DestinationId destination) const
{
    const auto& mutes = options.state.headphoneMutes;
    if (mutes.empty())
        return notImplemented(signatures::of("getHeadphoneMute"));
    // The lookup does not go through the link, so a pair without entries gives an error until
    // setHeadphoneMute has created them.
    const auto entry = findEntry(mutes, destination);
    if (entry == mutes.end())
        return vov::result::error("Headphone destination not found in mutes map");
    return entry->second;
}

} // namespace tamberly
