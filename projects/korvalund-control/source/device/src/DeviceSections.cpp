/*
 * Builds parts of the device state by reading a device and turning its answers into the
 * application's own types. A failed read never surfaces as an error: it becomes an empty optional,
 * a default or an empty group, depending on the section. Monitor switching is the most involved
 * part, trying monitor group entries first, then a legacy layout derived from output groups and
 * routings, then fixed output names. Reads wait for the device's answer, so callers block
 * meanwhile.
 */
#include "device/DeviceSections.h"

#include "DeviceReads.h"

#include "vov/ChannelFinders.h"
#include "vov/KnownProductIds.h"

#include <algorithm>
#include <array>

namespace tamberly
{

namespace
{

using vov::MonitorGroup;

bool isLegacyMonitorSwitchingProduct(std::uint32_t productId)
{
    // Both ends are included. The fallback id 0 used after a failed read lies outside the range,
    // so an unidentified device is not treated as legacy.
    return productId >= 0x4E18 && productId <= 0x4E1D;
}

std::optional<vov::SourceId> sourceRoutedTo(const juce::Array<Routing>& routings, const vov::DestinationId& output)
{
    // The first routing to this output wins; an output without one gives nothing, which callers
    // must tell apart from a real source.
    for (const auto& routing : routings)
        if (routing.outputId == output)
            return routing.inputId;
    return std::nullopt;
}

vov::MonitorGroupEntry entry(const vov::DestinationId& output, const vov::SourceId& source)
{
    return { output, source, utils::Level { 1.0f } };
}

} // namespace

std::optional<Talkback> buildTalkback(const vov::Device& device, const juce::Array<Mix>& mixes)
{
    constexpr std::array<std::uint32_t, 2> talkbackSuppressedProductIds { 0x4E1B, 0x4E1C };
    // A failed read gives 0, which is not in the suppressed list, so such a device can still get a
    // talkback section.
    const auto productId = deviceReads::valueOr(device.getProductId(), 0u);
    if (std::find(talkbackSuppressedProductIds.begin(), talkbackSuppressedProductIds.end(), productId)
        != talkbackSuppressedProductIds.end())
        return std::nullopt;

    const auto active = deviceReads::valueOf(device.getTalkbackIsActive());
    const auto routed = deviceReads::valueOf(device.getTalkbackDestinations());
    // Both answers are required: without either one the section is left out instead of being shown
    // as inactive.
    if (! active || ! routed)
        return std::nullopt;

    Talkback talkback;
    talkback.isActive = *active;
    // Every mix gets an entry, flagged by whether talkback is routed to it. With mixes A, B and C
    // and only B routed, the flags are false, true, false. A routed destination that is not a mix
    // is dropped.
    for (const auto& mix : mixes)
        talkback.destinations.push_back({ mix.id, std::find(routed->begin(), routed->end(), mix.id) != routed->end() });
    // Optional, unlike the two reads above: a failure leaves the level empty and keeps the
    // section.
    talkback.sourceLevel = deviceReads::valueOf(device.getTalkbackSourceLevel());
    return talkback;
}

// The product checks come before the rate check, so they hold at any rate. Other products have a
// mixer up to and including 96000: 96000 gives true, 176400 gives false.
bool isMixerAvailableAt(vov::ProductId productId, utils::Hertz rate)
{
    if (productId == vov::KnownProductIds::Tamberly_Gen3_Duon || productId == vov::KnownProductIds::Tamberly_Gen3_Pimo)
        return false;
    // A range test on the numeric ids, so it depends on the order of their values: any id between
    // these two counts too.
    if (productId >= vov::KnownProductIds::Tamberly_Gen4_Pimo && productId <= vov::KnownProductIds::Tamberly_Gen4_Quarn)
        return true;
    return rate.value <= 96000;
}

std::optional<vov::SourceId> buildSelectedInput(const vov::Device& device)
{
    const auto index = deviceReads::valueOf(device.getSelectedInput());
    if (! index)
        return std::nullopt;
    return findInputAtIndex(device, *index);
}

std::optional<vov::SourceId> findInputAtIndex(const vov::Device& device, int index)
{
    const auto inputs = deviceReads::valueOf(device.getInputs());
    // Rejects a negative index before it is used as an unsigned one. With four inputs, 0 to 3 give
    // an id, while -1 and 4 give nothing.
    if (! inputs || index < 0 || static_cast<std::size_t>(index) >= inputs->size())
        return std::nullopt;
    return (*inputs)[static_cast<std::size_t>(index)].getId();
}

DevicePowerMode buildDevicePowerMode(const vov::Device& device)
{
    if (const auto mode = deviceReads::valueOf(device.getPowerMode()))
        return DevicePowerMode::fromVovPowerMode(*mode);
    // A device that does not report a power mode is taken to run on normal power.
    return DevicePowerMode::Mode::normalPower;
}

std::optional<bool> buildDirectMonitorState(const vov::Device& device)
{
    // Any non-zero state counts as on, so different active states collapse into true. An empty
    // result means the state could not be read, which is not the same as off.
    if (const auto state = deviceReads::valueOf(device.getDirectMonitor()))
        return static_cast<int>(*state) != 0;
    return std::nullopt;
}

// Picks the first form the device supports, from the most detailed to the simplest. The active
// group is needed by all of them, so without it there is no monitor switching at all.
std::optional<DeviceState::MonitorSwitching> buildMonitorSwitching(
    const vov::Device& device, const juce::Array<OutputGroup>& outputGroups, const juce::Array<Routing>& routings)
{
    const auto active = deviceReads::valueOf(device.getActiveMonitorGroup());
    if (! active)
        return std::nullopt;

    // An answer for the main group decides for the dynamic form. An alternate group that fails to
    // read gets no key in the map, unlike one that answers with no entries.
    if (auto main = deviceReads::valueOf(device.getMonitorGroupEntries(MonitorGroup::main)))
    {
        DynamicMonitorSwitching dynamic { *active, {} };
        dynamic.groups[MonitorGroup::main] = std::move(*main);
        for (const auto group : { MonitorGroup::alternate, MonitorGroup::alternate2 })
            if (auto entries = deviceReads::valueOf(device.getMonitorGroupEntries(group)))
                dynamic.groups[group] = std::move(*entries);
        return dynamic;
    }

    if (isLegacyMonitorSwitchingProduct(deviceReads::valueOr(device.getProductId(), 0u)))
        return DynamicMonitorSwitching { *active,
            buildDynamicGroupsFromLegacyMonitorSwitching(device, outputGroups, routings) };

    if (const auto enabled = deviceReads::valueOf(device.isAlternateMonitorSwitchingEnabled()))
        return StaticMonitorSwitching { *enabled, *active, buildStaticMonitorSwitchingGroups(device) };
    return std::nullopt;
}

// Two kinds of empty result are used: a map without keys when the layout does not fit, and main
// and alternate keys with no entries when the first channel is not stereo or lacks a source.
DynamicMonitorSwitching::Groups buildDynamicGroupsFromLegacyMonitorSwitching(
    const vov::Device& device, const juce::Array<OutputGroup>& outputGroups, const juce::Array<Routing>& routings)
{
    // Presence and value matter separately: a failed read ends here, whereas a false answer still
    // yields the main group with an empty alternate.
    const auto alternateEnabled = deviceReads::valueOf(device.isAlternateMonitorSwitchingEnabled());
    if (! alternateEnabled || outputGroups.isEmpty() || outputGroups[0].channels.size() < 2)
        return {};

    const DynamicMonitorSwitching::Groups emptyGroups { { MonitorGroup::main, {} }, { MonitorGroup::alternate, {} } };
    // Kept in a local because std::get_if returns a pointer into it, which must stay valid while
    // speakers is used below.
    const auto first = outputGroups[0].channels[0];
    const auto* speakers = std::get_if<StereoOutputChannel>(&first);
    if (speakers == nullptr)
        return emptyGroups;
    if (speakers->left.type != OutputType::line)
        return {};

    const auto leftSource = sourceRoutedTo(routings, speakers->left.id);
    const auto rightSource = sourceRoutedTo(routings, speakers->right.id);
    // Both sides need a source; a half-routed pair is not reported as a group.
    if (! leftSource || ! rightSource)
        return emptyGroups;

    DynamicMonitorSwitching::Groups groups {
        { MonitorGroup::main, { entry(speakers->left.id, *leftSource), entry(speakers->right.id, *rightSource) } },
        { MonitorGroup::alternate, {} }
    };
    if (*alternateEnabled)
    {
        // The alternate speakers play what the main speakers play.
        const auto second = outputGroups[0].channels[1];
        if (const auto* alternate = std::get_if<StereoOutputChannel>(&second))
        {
            if (alternate->left.type != OutputType::line)
                return {};
            // Reuses the main pair's sources and ignores the alternate outputs' own routings. If
            // main left and right play sources A and B, alternate left and right are entered with
            // A and B as well.
            groups[MonitorGroup::alternate]
                = { entry(alternate->left.id, *leftSource), entry(alternate->right.id, *rightSource) };
        }
    }
    return groups;
}

StaticMonitorSwitching::Groups buildStaticMonitorSwitchingGroups(const vov::Device& device)
{
    // A failed read gives an empty list, so both groups are still present but hold no ids.
    const auto outputs = deviceReads::valueOr(device.getOutputs(), std::vector<vov::Channel<vov::DestinationId>> {});
    const auto idsOf = [&](std::initializer_list<const char*> names)
    {
        std::vector<vov::DestinationId> ids;
        // Ids follow the order of the names. A name that is not found or has an invalid id is
        // skipped, so a group can hold two, one or no ids.
        for (const auto* name : names)
            if (const auto output = vov::findChannelByName(outputs, name); output && output->getId().isValid())
                ids.push_back(output->getId());
        return ids;
    };
    StaticMonitorSwitching::Groups groups;
    groups[MonitorGroup::alternate] = idsOf({ "Monitor 3", "Monitor 4" });
    groups[MonitorGroup::main] = idsOf({ "Monitor 1", "Monitor 2" });
    return groups;
}

} // namespace tamberly
