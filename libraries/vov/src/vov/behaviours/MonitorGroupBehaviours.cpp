/*
 * Keeps the monitor group records in app space and translates between them and lists of entries.
 * The list of analogue outputs captured at construction gives both directions their meaning: an
 * output's position in it picks the bit in a record's map and the element in its sources and
 * trims. Setting a group first writes routes for the outputs that leave it, then rewrites the
 * record, asks for a deferred save and finally tells the listener. The active group is a separate
 * boolean member, whose changes reach the listener through a subscription.
 */
#include "vov/behaviours/MonitorGroupBehaviours.h"

#include "vov/ChannelFinders.h"
#include "vov/behaviours/SimpleDevicePropertyBehaviour.h"
#include "vov/conversions/DeviceValueConversions.h"
#include "vov/routing/OutputGroupDestinations.h"

#include "kdp/AppSpace.h"
#include "utils/Vector.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <limits>
#include <stdexcept>
#include <utility>

namespace vov::kdp
{

namespace
{

using ::kdp::appspace::indexOfFirstElement;

constexpr auto activeGroupMember = "altSwitch";

// One table serves both the name look-up and the search for available groups, so a group without a
// row here never counts as available, and its outputs are not considered when looking for other
// owners of an output.
constexpr std::array<std::pair<MonitorGroup, const char*>, 3> groupMembers { {
    { MonitorGroup::main, "outputGroupMain" },
    { MonitorGroup::alternate, "outputGroupAlt" },
    { MonitorGroup::alternate2, "outputGroupAlt2" },
} };

std::vector<Channel<DestinationId>> analogueOutputs(const Context& context)
{
    return filterChannels(context.device().getDestinations(),
        [](const auto& destination) { return destination.getType() == ChannelType::analogue; });
}

// The record's lists come from the device: an output beyond them is the device's fault, and
// an error rather than an exception out of a notification.
utils::unexpected<utils::Error> beyondRecord(std::size_t position, std::size_t length)
{
    return utils::unexpected(utils::error(std::out_of_range(
        fmt::format("output position {} is beyond the {} outputs of the monitor group record", position, length))));
}

// The two lists may differ in length, so both must hold the position: with 4 sources and 3 trims,
// position 3 does not fit.
bool fitsRecord(const OutputGroupEntry& record, std::size_t position)
{
    return position < record.sources.size() && position < record.trims.size();
}

// Compared as 64-bit unsigned before narrowing, because a plain cast would turn a large index into
// a different number: 2147483647 passes, 2147483648 gives nothing.
std::optional<int> asStoredIndex(std::uint64_t index)
{
    if (index > static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
        return std::nullopt;
    return static_cast<int>(index);
}

} // namespace

std::string getMemberNameForMonitorGroup(MonitorGroup group)
{
    const auto found = std::find_if(
        groupMembers.begin(), groupMembers.end(), [group](const auto& entry) { return entry.first == group; });
    return found == groupMembers.end() ? std::string() : std::string(found->second);
}

Result<OutputGroupEntry> getOutputGroupEntry(const Context& context, MonitorGroup group)
{
    return context.device().appSpace().get<OutputGroupEntry>(getMemberNameForMonitorGroup(group), indexOfFirstElement);
}

std::unordered_set<MonitorGroup> getAvailableMonitorGroups(const ::kdp::AppSpace& appSpace)
{
    std::unordered_set<MonitorGroup> available;
    for (const auto& [group, member] : groupMembers)
        if (appSpace.hasMember(member))
            available.insert(group);
    return available;
}

StandardActiveMonitorGroupBehaviour::StandardActiveMonitorGroupBehaviour(Context& context)
{
    subscription = context.device().subscribeToAppspaceMember(*this, activeGroupMember);
}

Result<MonitorGroup> StandardActiveMonitorGroupBehaviour::get(const Context& context) const
{
    // A boolean has two values only, so the result is never the second alternate group.
    return context.device()
        .appSpace()
        .get<bool>(activeGroupMember, indexOfFirstElement)
        .transform([](bool alternate) { return alternate ? MonitorGroup::alternate : MonitorGroup::main; });
}

Result<void> StandardActiveMonitorGroupBehaviour::set(Context& context, MonitorGroup group)
{
    // Refused before the write: the comparison below would store false for this group and so
    // select the main one.
    if (group == MonitorGroup::alternate2)
        return result::error("'Alt 2' is not supported on this device");
    return context.device().appSpace().set<bool>(
        activeGroupMember, group == MonitorGroup::alternate, indexOfFirstElement);
}

void StandardActiveMonitorGroupBehaviour::notify(Context& context, const Context::Device::AppspaceMemberChanged& change)
{
    if (change.member != activeGroupMember)
        return;
    // A new value that does not convert to a boolean counts as false and is reported as the main
    // group.
    const auto alternate = change.newValue.to<bool>().value_or(false);
    context.listener()->onActiveMonitorGroupChanged(alternate ? MonitorGroup::alternate : MonitorGroup::main);
}

StandardMonitorGroupEntriesBehaviour::StandardMonitorGroupEntriesBehaviour(Context& context, RoutingBehaviour routing)
    : indexMap(context.device().metadata())
    , outputs(analogueOutputs(context))
    , routing(std::move(routing))
{
}

Result<MonitorGroupEntries> StandardMonitorGroupEntriesBehaviour::get(const Context& context, MonitorGroup group) const
{
    const auto record = getOutputGroupEntry(context, group);
    if (! record)
        return result::error("Monitor group does not exist");
    // Decodes the map against the captured outputs. Each active destination comes with its
    // position, which is also its index into the record's sources and trims.
    const auto active = OutputGroupDestinations(record->map, outputs).getActiveDestinations();
    if (! active)
        return utils::unexpected(active.error());

    MonitorGroupEntries entries;
    for (const auto& [position, destination] : *active)
    {
        // The error names the shorter list, since that one sets the limit: 16 sources and 10 trims
        // are reported as 10 outputs.
        if (! fitsRecord(*record, position))
            return beyondRecord(position, std::min(record->sources.size(), record->trims.size()));
        const auto source = indexMap.get(static_cast<std::uint64_t>(record->sources[position]));
        if (! source)
            continue;
        // An index that resolves to something other than a source keeps its output in the group,
        // with a default source id and its trim. Writing such an entry back stores the muted
        // index.
        const auto* valid = std::get_if<ValidSourceId>(&*source);
        entries.push_back({ destination, valid ? SourceId(*valid) : SourceId(), record->trims[position] });
    }
    return entries;
}

Result<void> StandardMonitorGroupEntriesBehaviour::set(
    Context& context, MonitorGroup group, const MonitorGroupEntries& entries)
{
    // Must run before the record is overwritten, because the sources of the leaving outputs are
    // known only from the old record. Going from outputs 1, 2, 3 to 2, 3 leaves output 1 to
    // restore. If the old entries cannot be read, this step is skipped and the set goes on.
    if (const auto current = get(context, group))
        restoreRoutingsForRemovedDestinations(
            context, group, utils::vector::difference(*current, entries, &MonitorGroupEntry::destinationId));

    // The stored record is edited rather than built anew, so positions without an entry keep their
    // old source and trim even when their bit in the map is cleared.
    auto record = getOutputGroupEntry(context, group);
    if (! record)
        return result::error("App Space member missing for monitor group");

    // Starts without reference to the old map, so outputs no longer listed lose their bit. The
    // result is dropped because an entry for a foreign destination is no reason to fail.
    OutputGroupDestinations members(outputs);
    for (const auto& entry : entries)
        (void)members.setDestinationId(entry.destinationId);
    record->map = members.getOutputGroupMap();

    // Walks the outputs instead of the entries because the position is what indexes the record. If
    // two entries name the same output, the first one supplies source and trim.
    for (std::size_t position = 0; position < outputs.size(); ++position)
    {
        const auto entry = std::find_if(entries.begin(), entries.end(),
            [&](const MonitorGroupEntry& e) { return e.destinationId == outputs[position].getId(); });
        if (entry == entries.end())
            continue;
        // An entry without a valid source is stored as muted, which has an index of its own.
        const auto index
            = entry->sourceId.validate() ? indexMap.get(*entry->sourceId.validate()) : indexMap.get(monitors::Muted {});
        if (! index)
            continue;
        const auto stored = asStoredIndex(*index);
        if (! stored)
            continue;
        // Only the local copy has changed up to here, so returning leaves the stored record as it
        // was.
        if (! fitsRecord(*record, position))
            return beyondRecord(position, std::min(record->sources.size(), record->trims.size()));
        record->sources[position] = *stored;
        record->trims[position] = entry->trim;
    }

    // The save follows the write because it is the new record that has to be kept. An error from
    // either returns before the listener is called.
    auto& appSpace = context.device().appSpace();
    if (auto written
        = appSpace.set<OutputGroupEntry>(getMemberNameForMonitorGroup(group), *record, indexOfFirstElement);
        ! written)
        return written;
    if (auto saved = appSpace.saveToFlashDeferred(); ! saved)
        return saved;

    // This class subscribes to nothing, so the listener is told here. It gets the caller's entries
    // ordered by destination id, not by output position; the stable sort keeps entries with equal
    // ids in the order given.
    auto sorted = entries;
    std::stable_sort(sorted.begin(), sorted.end(),
        [](const MonitorGroupEntry& a, const MonitorGroupEntry& b) { return a.destinationId < b.destinationId; });
    context.listener()->onMonitorGroupChanged(group, sorted);
    return {};
}

// Asks the stored records of the other available groups. The group being changed is passed over,
// since its stored record still lists the output while a set is under way. A record that cannot be
// read counts as not holding the output.
bool StandardMonitorGroupEntriesBehaviour::isInAnotherGroup(
    const Context& context, MonitorGroup group, DestinationId destination) const
{
    for (const auto other : getAvailableMonitorGroups(context.device().appSpace()))
    {
        if (other == group)
            continue;
        if (const auto record = getOutputGroupEntry(context, other))
            if (OutputGroupDestinations(record->map, outputs).isDestinationActive(destination))
                return true;
    }
    return false;
}

void StandardMonitorGroupEntriesBehaviour::restoreRoutingsForRemovedDestinations(
    Context& context, MonitorGroup group, const MonitorGroupEntries& removed)
{
    Routings restored;
    for (const auto& entry : removed)
    {
        // An output taken out of the main group but still in the alternate one gets no route.
        if (isInAnotherGroup(context, group, entry.destinationId))
            continue;
        const auto source = entry.sourceId.validate();
        const auto destination = entry.destinationId.validate();
        if (source && destination)
            restored.push_back({ *source, *destination });
    }
    // The routes are collected so that they go out in a single call, and no call is made when
    // there are none. A failure does not stop the change of the group.
    if (! restored.empty())
        (void)routing.set(context, restored);
}

StandardMonitorGroupBehaviours makeStandardMonitorGroupBehaviours(Context& context, RoutingBehaviour routing)
{
    // The routing behaviour goes to the entries behaviour alone, the one member of the set that
    // writes routes.
    return {
        SimpleDevicePropertyBehaviour<bool>::make(
            context, "talkbackEnable", &DeviceListener::onAlternateMonitorSwitchingEnabledChanged, SaveToFlash::no),
        ActiveMonitorGroupBehaviour(std::in_place_type<StandardActiveMonitorGroupBehaviour>, context),
        MonitorGroupEntriesBehaviour(
            std::in_place_type<StandardMonitorGroupEntriesBehaviour>, context, std::move(routing)),
    };
}

} // namespace vov::kdp
