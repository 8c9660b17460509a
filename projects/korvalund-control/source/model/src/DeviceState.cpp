/*
 * Builds a DeviceState snapshot from a device's ValueTree node. DeviceState::build reads the plain
 * properties itself and hands groups, clocks, modes and colours to the helpers above it. Absence
 * is kept where the field is optional, so a setting the node lacks stays distinct from one stored
 * as false or 0; plain fields get a default instead. Missing sections need no checks of their own,
 * since looking up a child or property on an invalid ValueTree yields another invalid tree or a
 * void value.
 */
#include "model/DeviceState.h"

#include "model/Model.h"

#include "model/StoredLevel.h"
#include "model/StoredNames.h"
#include "model/TreeSchema.h"

#include "vov/VariantConverters.h"

#include "TreeValues.h"
#include "vov/StoredNumber.h"

#include <algorithm>
#include <array>
#include <limits>
#include <utility>

namespace tamberly
{

namespace
{

namespace common = commonTreeConstants;
namespace device = deviceTreeConstants;

// A property stored as empty text still counts as present; only a missing one gives nothing.
std::optional<std::string> readText(const juce::ValueTree& node, const juce::Identifier& property)
{
    if (! node.hasProperty(property))
        return std::nullopt;
    return node[property].toString().toStdString();
}

std::optional<int> readInt(const juce::ValueTree& node, const juce::Identifier& property)
{
    if (! node.hasProperty(property))
        return std::nullopt;
    // A present value that is not a usable number becomes 0 rather than nothing.
    return vov::storedNumber::toIntOr(node[property], 0);
}

// Nothing for a number that a 32-bit unsigned value cannot hold.
std::optional<std::uint32_t> readUnsigned(const juce::ValueTree& node, const juce::Identifier& property)
{
    if (! node.hasProperty(property))
        return std::nullopt;
    // Read as 64 bits so that the range test sees the real number: 3000000000 would not fit an int
    // but is kept, while -1 and 4294967296 give nothing.
    const auto number = vov::storedNumber::toInt64Or(node[property], 0);
    if (number < 0 || number > std::numeric_limits<std::uint32_t>::max())
        return std::nullopt;
    return static_cast<std::uint32_t>(number);
}

// Tests for the property first, because fromVar would otherwise be handed a void value and its
// result would look like a stored one.
template <typename Value>
std::optional<Value> readConverted(const juce::ValueTree& node, const juce::Identifier& property)
{
    if (! node.hasProperty(property))
        return std::nullopt;
    return juce::VariantConverter<Value>::fromVar(node[property]);
}

// The enabled property decides whether there is a value at all. A missing availability property
// counts as available, but one that is present and unreadable counts as unavailable.
std::optional<vov::ValueWithAvailability<vov::Enabled>> readEnabledWithAvailability(
    const juce::ValueTree& node, const juce::Identifier& enabled, const juce::Identifier& available)
{
    if (! node.hasProperty(enabled))
        return std::nullopt;
    return vov::ValueWithAvailability<vov::Enabled> { vov::Enabled {
                                                          vov::storedNumber::toBoolOr(node[enabled], false) },
        vov::Available { vov::storedNumber::toBoolOr(node.getProperty(available, true), false) } };
}

// Keeps the children's order and skips those for which read returns nothing. An invalid section
// has no children and so gives an empty array.
template <typename Item, typename Read>
juce::Array<Item> readChildren(const juce::ValueTree& section, Read read)
{
    juce::Array<Item> items;
    for (const auto& child : section)
        if (auto item = read(child))
            items.add(*item);
    return items;
}

void readGainLumbrelColours(const juce::ValueTree& node, DeviceState& state)
{
    // Pairs each meter state with the property that stores its colour. A state whose property
    // yields no colour gets no entry in the map, so look-ups must allow for a missing key.
    const std::array<std::pair<vov::GainLumbrelState, juce::Identifier>, 3> properties { {
        { vov::GainLumbrelState::low, device::gainLumbrelGoodColour },
        { vov::GainLumbrelState::high, device::gainLumbrelPreClipColour },
        { vov::GainLumbrelState::clip, device::gainLumbrelClipColour },
    } };
    // A name that is no colour is left out rather than read as some colour.
    for (const auto& [gainState, property] : properties)
        if (const auto colour = storedNames::fromString(storedNames::gainLumbrelColour, node[property].toString()))
            state.gainLumbrelColours.emplace(gainState, gainLumbrelColour::toVov(*colour));
}

void readClocks(const juce::ValueTree& deviceNode, DeviceState& state)
{
    const auto clocks = deviceNode.getChildWithName(digitalIoTreeConstants::clocksTreeType);
    // The source stays empty when the property is missing or outside the 32-bit range.
    if (const auto source = readUnsigned(clocks, device::clockSource))
        state.clockSource = vov::Clock::Id { *source };
    state.clockSyncState = readConverted<ClockSyncState>(clocks, device::clockSyncState);
    state.externalClockFollow
        = readEnabledWithAvailability(clocks, device::externalClockFollowEnabled, device::externalClockFollowAvailable);
    // Takes the device node, not the clocks section found above.
    state.clocks = Model::getAvailableClocks(deviceNode);
}

void readModes(const juce::ValueTree& node, DeviceState& state)
{
    namespace mode = interfaceModeTreeConstants;
    // The section's presence alone sets the interface mode: the active mode is converted without
    // checking that its property exists. The digital mode below stays empty when its property is
    // missing.
    if (const auto interfaceMode = node.getChildWithName(mode::interfaceModeTreeType); interfaceMode.isValid())
    {
        vov::ValueWithOptions<vov::InterfaceModeType> value {
            juce::VariantConverter<vov::InterfaceModeType>::fromVar(interfaceMode[mode::activeMode]), {}
        };
        // Children of other types are passed over. An option without an availability flag counts
        // as unavailable, the opposite of the default in readEnabledWithAvailability.
        for (const auto& option : interfaceMode)
            if (option.hasType(mode::interfaceModeOption))
                value.options.push_back(
                    { juce::VariantConverter<vov::InterfaceModeType>::fromVar(option[mode::modeName]),
                        vov::Available { vov::storedNumber::toBoolOr(option[mode::available], false) } });
        state.interfaceMode = std::move(value);
    }

    if (const auto digitalIo = node.getChildWithName(digitalIoTreeConstants::digitalIoTreeType); digitalIo.isValid())
    {
        // The active mode and the list are read independently, so the active mode is not checked
        // against the available ones.
        state.digitalIoMode = readConverted<vov::DigitalIoMode>(digitalIo, mode::activeMode);
        for (const auto& available : digitalIo)
            if (available.hasType(digitalIoTreeConstants::modeTreeType))
                state.availableDigitalIoModes.push_back(
                    juce::VariantConverter<vov::DigitalIoMode>::fromVar(available[mode::modeName]));
    }
}

} // namespace

DeviceState DeviceState::build(const juce::ValueTree& node)
{
    DeviceState state;
    // A missing, negative or too large id becomes 0. DeviceState::controlsMatch compares this
    // field first.
    state.productId = readUnsigned(node, device::productId).value_or(0);
    state.productName = readText(node, device::productName);
    state.serialNumber = readText(node, device::serialNumber);
    state.firmwareVersion = readText(node, device::firmwareVersion);
    state.driverVersion = readText(node, device::driverVersion);
    // These three stay optional, so "not stored" can be told from false; needsAppUpdate is a plain
    // flag and turns absence into false.
    state.firmwareIsEncrypted = treeValues::readOptionalBool(node, device::firmwareIsEncrypted);
    state.msdMode = treeValues::readOptionalBool(node, device::msdMode);
    state.needsFirmwareUpdate = treeValues::readOptionalBool(node, device::needsFirmwareUpdate);
    state.needsAppUpdate = treeValues::readOptionalBool(node, device::needsAppUpdate).value_or(false);

    // Each child of the inputs section is taken as a group without a type check, and so are those
    // of the outputs and routing sources. Routings and mixes do check the type, because a child of
    // another kind must not be read as one.
    state.inputGroups = readChildren<InputGroup>(node.getChildWithName(inputsTreeConstants::inputsTreeType),
        [](const juce::ValueTree& group) {
            return std::optional<InputGroup> { { group[common::groupName].toString(),
                inputChannelsFromValueTree(group) } };
        });
    state.outputGroups = readChildren<OutputGroup>(node.getChildWithName(outputsTreeConstants::outputsTreeType),
        [](const juce::ValueTree& group)
        {
            return std::optional<OutputGroup> { { group[common::groupName].toString(),
                treeValues::readIntOrZero(group, common::groupType), outputChannelsFromValueTree(group) } };
        });
    state.routingSourceGroups
        = readChildren<RoutingSourceGroup>(node.getChildWithName(routingSourcesTreeConstants::routingSourcesTreeType),
            [](const juce::ValueTree& group) { return std::optional { RoutingSourceGroup::fromValueTree(group) }; });
    state.routings = readChildren<Routing>(node.getChildWithName(routingsTreeConstants::routingsTreeType),
        [](const juce::ValueTree& routing)
        {
            return routing.hasType(routingNodeConstants::routingNodeType)
                ? std::optional { Routing::fromValueTree(routing) }
                : std::nullopt;
        });
    // Kept in a variable because the mixer's own flags and remaining channel count are read from
    // the same node further down.
    const auto mixer = node.getChildWithName(mixerTreeConstants::mixerTreeType);
    state.mixes = readChildren<Mix>(mixer,
        [](const juce::ValueTree& mix) {
            return mix.hasType(mixTreeConstants::mixTreeType) ? std::optional { Mix::fromValueTree(mix) }
                                                              : std::nullopt;
        });

    // A rate of 0 or below is no rate a device runs at: it reads as 0 Hz, still present.
    if (const auto rate = readInt(node, device::sampleRate))
        state.sampleRate = std::max(*rate, 0);
    // Not optional: a node without the property reads as normal power, as fromValueTreeString does
    // for any text but "lowPower".
    state.powerMode = DevicePowerMode::fromValueTreeString(node[device::powerMode].toString());
    state.directMonitorEnabled = treeValues::readOptionalBool(node, device::directMonitorEnabled);
    state.directMonitorMode = readConverted<vov::DirectMonitorMode>(node, device::directMonitorMode);
    // Only an input the node holds is selected.
    if (const auto selected = Model::getSelectedInputChannel(node))
        state.selectedInput = selected->id;
    state.videoCallModeEnabled = treeValues::readOptionalBool(node, device::videoCallModeEnabled);
    state.streamingMode = readConverted<vov::StreamingMode>(node, device::streamingMode);
    state.phantomPowerPersist = treeValues::readOptionalBool(node, device::phantomPowerPersist);
    // storedLevel::fromVar is given the raw value without a presence check, so a missing property
    // reaches it as a void value.
    state.mainOutputsLevel = storedLevel::fromVar(node[device::mainOutputsLevel]);
    state.mainOutputsMuted = treeValues::readOptionalBool(node, device::mainOutputsMuted);
    state.mainOutputsDimmed = treeValues::readOptionalBool(node, device::mainOutputsDimmed);
    state.mainOutputMono
        = readEnabledWithAvailability(node, device::mainOutputMonoEnabled, device::mainOutputMonoAvailable);

    readClocks(node, state);
    // Without its active flag a stored talkback says nothing about the device's.
    if (node.getChildWithName(talkbackTreeConstants::talkbackTreeType).hasProperty(talkbackTreeConstants::isActive))
        state.talkback = getTalkback(node);
    // The static form is tried first, and the dynamic one is read only when that gives nothing, so
    // the state holds at most one kind. monitorSwitchingMatches in the comparison relies on the
    // variant to know which.
    if (const auto fixed = StaticMonitorSwitching::fromValueTree(
            node.getChildWithName(staticMonitorSwitchingTreeConstants::monitorSwitchingTreeType)))
        state.monitorSwitching = *fixed;
    else if (const auto dynamic = DynamicMonitorSwitching::fromValueTree(
                 node.getChildWithName(dynamicMonitorSwitchingTreeConstants::monitorSwitchingTreeType)))
        state.monitorSwitching = *dynamic;
    readModes(node, state);

    state.ledBrightness = readConverted<vov::LedBrightness>(node, device::ledBrightness);
    state.ledSleep = readConverted<vov::Enabled>(node, device::ledSleepEnabled);
    // Only the inputs subtree is read. If either level is missing, the loop has nothing to visit
    // and customNames stays empty.
    const auto names = node.getChildWithName(customChannelNamesTreeConstants::customChannelNamesTreeType)
                           .getChildWithName(customChannelNamesTreeConstants::inputsSubtreeType);
    for (const auto& entry : names)
        if (auto read = customChannelName::fromValueTree(entry))
            state.customNames.push_back(std::move(*read));
    readGainLumbrelColours(node, state);
    state.autoGainTargetLevel = storedLevel::fromVar(node[device::autoGainTargetLevel]);
    state.autoGainCountIn = readConverted<AutoGainCountIn>(node, device::autoGainCountIn);
    state.supportsMultiChannelAutoGain
        = treeValues::readOptionalBool(node, device::supportsMultiChannelAutoGain).value_or(false);
    // The mixer's flags default to false and the remaining channels to 0, so a device without a
    // mixer node reads as having no mixer and no room.
    state.mixerAvailable = treeValues::readOptionalBool(mixer, common::isAvailable).value_or(false);
    state.mixerHasRoutableSources
        = treeValues::readOptionalBool(mixer, mixerTreeConstants::hasRoutableSources).value_or(false);
    state.hasMetering = treeValues::readOptionalBool(node, device::hasMetering).value_or(false);
    state.mixerChannelsRemaining = treeValues::readIntOrZero(mixer, mixerTreeConstants::remainingChannels);
    return state;
}

} // namespace tamberly
