/*
 * Turns one DeviceState into a juce::ValueTree snapshot. buildDeviceTree makes the root, puts the
 * plain device values on it as properties and hangs the fresh nodes returned by the other builders
 * under it. An unset optional leaves its property or child out, so a reader can tell unknown from
 * false or zero. The functions keep nothing between calls and pass a null undo manager, so none of
 * the writes can be undone.
 */
#include "model/DeviceTree.h"

#include "model/StoredLevel.h"
#include "model/TreeSchema.h"

#include "vov/VariantConverters.h"

#include "utils/Log.h"
#include <array>
#include <utility>

namespace tamberly
{

namespace
{

namespace device = deviceTreeConstants;

// The length is passed explicitly, so the text need not end in a null character; the cast is there
// because JUCE takes the length as an int.
juce::String fromUtf8(const std::string& text)
{
    return juce::String::fromUTF8(text.data(), static_cast<int>(text.size()));
}

// Value is deduced from the optional, and if constexpr keeps just the branch that fits it. Strings
// go through fromUtf8, levels through storedLevel, bool and int go in as they are, and any other
// type depends on juce::VariantConverter being able to turn it into a var.
template <typename Value>
void writeIfPresent(juce::ValueTree& node, const juce::Identifier& property, const std::optional<Value>& value)
{
    // This tests presence, not truth: an optional holding false still writes false, while an empty
    // one leaves the node without the property.
    if (! value)
        return;
    if constexpr (std::is_same_v<Value, std::string>)
        node.setProperty(property, fromUtf8(*value), nullptr);
    else if constexpr (std::is_same_v<Value, utils::Level>)
        node.setProperty(property, storedLevel::toVar(*value), nullptr);
    else if constexpr (std::is_same_v<Value, bool> || std::is_same_v<Value, int>)
        node.setProperty(property, *value, nullptr);
    else
        node.setProperty(property, juce::VariantConverter<Value>::toVar(*value), nullptr);
}

void writeEnabledWithAvailability(juce::ValueTree& node, const juce::Identifier& enabled,
    const juce::Identifier& available, const std::optional<vov::ValueWithAvailability<vov::Enabled>>& value)
{
    // Both properties are written or neither, so a reader that finds the enabled flag finds the
    // availability flag too.
    if (! value)
        return;
    node.setProperty(enabled, static_cast<bool>(value->value), nullptr);
    node.setProperty(available, static_cast<bool>(value->available), nullptr);
}

void writeGainLumbrelColours(juce::ValueTree& node, const DeviceState& state)
{
    const std::array<std::pair<vov::GainLumbrelState, juce::Identifier>, 3> properties { {
        { vov::GainLumbrelState::low, device::gainLumbrelGoodColour },
        { vov::GainLumbrelState::high, device::gainLumbrelPreClipColour },
        { vov::GainLumbrelState::clip, device::gainLumbrelClipColour },
    } };
    // Each row ties a gain state to its property. A state missing from the map is skipped, and
    // fromVov yields an optional, so an empty result also ends as a missing property.
    for (const auto& [gainState, property] : properties)
    {
        const auto colour = state.gainLumbrelColours.find(gainState);
        if (colour == state.gainLumbrelColours.end())
            continue;
        writeIfPresent(node, property, gainLumbrelColour::fromVov(colour->second));
    }
}

// The list becomes one node with a child per item, in array order, and an empty list still gives a
// node of the given type. RoutingSourceGroup converts itself through a member call; the other item
// types need a static toValueTree that takes the item.
template <typename Item>
juce::ValueTree listTree(const juce::Identifier& type, const juce::Array<Item>& items)
{
    juce::ValueTree node(type);
    for (const auto& item : items)
    {
        if constexpr (std::is_same_v<Item, RoutingSourceGroup>)
            node.appendChild(item.toValueTree(), nullptr);
        else
            node.appendChild(Item::toValueTree(item), nullptr);
    }
    return node;
}

juce::ValueTree monitorSwitchingTree(const DeviceState::MonitorSwitching& switching)
{
    // std::visit needs the same return type for each alternative, so a type added to
    // MonitorSwitching must have a const toValueTree() that returns a juce::ValueTree.
    return std::visit([](const auto& held) { return held.toValueTree(); }, switching);
}

} // namespace

juce::ValueTree buildDeviceTree(const DeviceState& state)
{
    juce::ValueTree node(device::deviceTreeType);
    node.setProperty(device::productId, static_cast<juce::int64>(state.productId), nullptr);
    node.setProperty(device::powerMode, DevicePowerMode::toValueTreeString(state.powerMode), nullptr);
    // A freshly built tree starts as not restarting; the value is fixed here and not taken from
    // the state.
    node.setProperty(device::deviceIsRestarting, false, nullptr);

    writeIfPresent(node, device::productName, state.productName);
    writeIfPresent(node, device::serialNumber, state.serialNumber);
    writeIfPresent(node, device::firmwareVersion, state.firmwareVersion);
    writeIfPresent(node, device::driverVersion, state.driverVersion);
    writeIfPresent(node, device::firmwareIsEncrypted, state.firmwareIsEncrypted);
    writeIfPresent(node, device::msdMode, state.msdMode);
    writeIfPresent(node, device::needsFirmwareUpdate, state.needsFirmwareUpdate);
    // Not an optional, so unlike its neighbours this property is present in every tree.
    node.setProperty(device::needsAppUpdate, state.needsAppUpdate, nullptr);

    writeIfPresent(node, device::sampleRate, state.sampleRate);
    writeIfPresent(node, device::directMonitorEnabled, state.directMonitorEnabled);
    writeIfPresent(node, device::directMonitorMode, state.directMonitorMode);
    writeIfPresent(node, commonTreeConstants::selectedInputId, state.selectedInput);
    writeIfPresent(node, device::videoCallModeEnabled, state.videoCallModeEnabled);
    writeIfPresent(node, device::streamingMode, state.streamingMode);
    writeIfPresent(node, device::phantomPowerPersist, state.phantomPowerPersist);
    writeIfPresent(node, device::mainOutputsLevel, state.mainOutputsLevel);
    writeIfPresent(node, device::mainOutputsMuted, state.mainOutputsMuted);
    writeIfPresent(node, device::mainOutputsDimmed, state.mainOutputsDimmed);
    writeEnabledWithAvailability(
        node, device::mainOutputMonoEnabled, device::mainOutputMonoAvailable, state.mainOutputMono);
    writeIfPresent(node, device::ledBrightness, state.ledBrightness);
    writeIfPresent(node, device::ledSleepEnabled, state.ledSleep);
    writeIfPresent(node, device::autoGainTargetLevel, state.autoGainTargetLevel);
    writeGainLumbrelColours(node, state);
    node.setProperty(device::supportsMultiChannelAutoGain, state.supportsMultiChannelAutoGain, nullptr);
    writeIfPresent(node, device::autoGainCountIn, state.autoGainCountIn);

    // From here on some children are conditional. A reader must expect the interface mode, digital
    // I/O, clocks, talkback and monitor switching nodes to be absent, while inputs, outputs,
    // routing sources, routings, mixer and custom names are there even when empty.
    if (state.interfaceMode)
        node.appendChild(buildInterfaceModeTree(state), nullptr);
    // The list of modes decides, not the active mode: with no modes listed, a set digitalIoMode is
    // not written either.
    if (! state.availableDigitalIoModes.empty())
        node.appendChild(buildDigitalIoTree(state), nullptr);
    // Without clocks the whole node goes, and with it the clock source, the sync state and the
    // external clock follow flags that buildClocksTree would write.
    if (! state.clocks.empty())
        node.appendChild(buildClocksTree(state), nullptr);
    node.appendChild(listTree(inputsTreeConstants::inputsTreeType, state.inputGroups), nullptr);
    node.appendChild(listTree(outputsTreeConstants::outputsTreeType, state.outputGroups), nullptr);
    node.appendChild(listTree(routingSourcesTreeConstants::routingSourcesTreeType, state.routingSourceGroups), nullptr);
    node.appendChild(buildRoutingsTree(state.routings), nullptr);
    node.appendChild(buildMixerTree(state), nullptr);
    if (state.talkback)
        node.appendChild(Talkback::toValueTree(*state.talkback), nullptr);
    if (state.monitorSwitching)
        node.appendChild(monitorSwitchingTree(*state.monitorSwitching), nullptr);
    node.appendChild(buildCustomChannelNamesTree(state.customNames), nullptr);

    node.setProperty(device::hasMetering, state.hasMetering, nullptr);
    return node;
}

juce::ValueTree buildRoutingsTree(const juce::Array<Routing>& routings)
{
    juce::ValueTree node(routingsTreeConstants::routingsTreeType);
    // Children follow the order from getSortedRoutings, not the order in the array passed in.
    for (const auto& routing : getSortedRoutings(routings))
    {
        // With three routings of which one has an unset output, the node gets two children and the
        // log one warning.
        if (routing.inputId.isValid() && routing.outputId.isValid())
            node.appendChild(Routing::toValueTree(routing), nullptr);
        else
            utils::log::warning("model", "A routing with an unset end was not written");
    }
    return node;
}

juce::ValueTree buildMixerTree(const DeviceState& state)
{
    // The mixes become the children and the three mixer values sit on the same node. They are
    // written even with no mixes, so an unavailable mixer shows as isAvailable false and not as a
    // missing node.
    auto node = listTree(mixerTreeConstants::mixerTreeType, state.mixes);
    node.setProperty(commonTreeConstants::isAvailable, state.mixerAvailable, nullptr);
    node.setProperty(mixerTreeConstants::hasRoutableSources, state.mixerHasRoutableSources, nullptr);
    node.setProperty(mixerTreeConstants::remainingChannels, state.mixerChannelsRemaining, nullptr);
    return node;
}

juce::ValueTree buildInterfaceModeTree(const DeviceState& state)
{
    namespace mode = interfaceModeTreeConstants;
    juce::ValueTree node(mode::interfaceModeTreeType);
    // buildDeviceTree asks before calling, but a direct caller may not; it gets an empty node, and
    // the dereferences below stay valid.
    if (! state.interfaceMode)
        return node;
    node.setProperty(
        mode::activeMode, juce::VariantConverter<vov::InterfaceModeType>::toVar(state.interfaceMode->value), nullptr);
    for (const auto& option : state.interfaceMode->options)
    {
        juce::ValueTree child(mode::interfaceModeOption);
        child.setProperty(mode::modeName, juce::VariantConverter<vov::InterfaceModeType>::toVar(option.value), nullptr);
        child.setProperty(mode::available, static_cast<bool>(option.available), nullptr);
        node.appendChild(child, nullptr);
    }
    return node;
}

juce::ValueTree buildDigitalIoTree(const DeviceState& state)
{
    namespace digitalIo = digitalIoTreeConstants;
    juce::ValueTree node(digitalIo::digitalIoTreeType);
    // The property name is shared with the interface mode node, so the node's type tells the two
    // apart. The active mode is not checked against the listed modes.
    writeIfPresent(node, interfaceModeTreeConstants::activeMode, state.digitalIoMode);
    for (const auto mode : state.availableDigitalIoModes)
    {
        juce::ValueTree child(digitalIo::modeTreeType);
        child.setProperty(
            interfaceModeTreeConstants::modeName, juce::VariantConverter<vov::DigitalIoMode>::toVar(mode), nullptr);
        node.appendChild(child, nullptr);
    }
    return node;
}

juce::ValueTree buildClocksTree(const DeviceState& state)
{
    namespace clocks = digitalIoTreeConstants;
    juce::ValueTree node(clocks::clocksTreeType);
    // Written in the same int64 form as clockId below, so the source can be matched to a clock by
    // number.
    if (state.clockSource)
        node.setProperty(device::clockSource, static_cast<juce::int64>(state.clockSource->value()), nullptr);
    writeIfPresent(node, device::clockSyncState, state.clockSyncState);
    writeEnabledWithAvailability(
        node, device::externalClockFollowEnabled, device::externalClockFollowAvailable, state.externalClockFollow);
    for (const auto& clock : state.clocks)
    {
        juce::ValueTree child(clocks::clockTreeType);
        child.setProperty(clocks::clockName, fromUtf8(clock.name), nullptr);
        child.setProperty(clocks::clockId, static_cast<juce::int64>(clock.id.value()), nullptr);
        // Three outcomes: no property when there is no lock status, true for locked, false for any
        // other status.
        if (clock.lockStatus)
            child.setProperty(clocks::clockLocked, *clock.lockStatus == vov::Clock::LockStatus::locked, nullptr);
        node.appendChild(child, nullptr);
    }
    return node;
}

juce::ValueTree buildCustomChannelNamesTree(const std::vector<customChannelName::Entry>& entries)
{
    namespace names = customChannelNamesTreeConstants;
    // Entries hang one level down, under an inputs node, and both nodes exist even when there are
    // no entries. A reader has to go through that node to reach the names.
    juce::ValueTree inputs(names::inputsSubtreeType);
    for (const auto& entry : entries)
        inputs.appendChild(customChannelName::toValueTree(entry), nullptr);
    juce::ValueTree node(names::customChannelNamesTreeType);
    node.appendChild(inputs, nullptr);
    return node;
}

} // namespace tamberly
