#pragma once

// The monitor groups of alternate monitor switching: which group is active, and each group's
// outputs with the source each plays and its trim. The groups' outputs are the device's
// analogue destinations, in the device's order, at most 16 of them (one bit each in a group's
// map). An output that leaves a group and belongs to no other group gets the group's route
// written into the router, so that it keeps playing the same source.
//
// Built in place in their holders (their subscriptions refer to them) and owned by the
// device's task sequencer thread, like the context they run against.

#include "vov/Channel.h"
#include "vov/MonitorGroup.h"
#include "vov/Result.h"
#include "vov/behaviours/BehaviourHolders.h"
#include "vov/behaviours/Context.h"
#include "vov/conversions/OutputGroupEntry.h"
#include "vov/routing/MonitorGroupIndexMap.h"

#include "utils/Subscription.h"

#include <string>
#include <unordered_set>
#include <vector>

namespace kdp
{
class AppSpace;
}

namespace vov::kdp
{

// "outputGroupMain", "outputGroupAlt", "outputGroupAlt2"; empty for any other value.
std::string getMemberNameForMonitorGroup(MonitorGroup group);
Result<OutputGroupEntry> getOutputGroupEntry(const Context& context, MonitorGroup group);
// The groups whose member the device has.
std::unordered_set<MonitorGroup> getAvailableMonitorGroups(const ::kdp::AppSpace& appSpace);

// "altSwitch": false is the main group, true the alternate one. The second alternate group
// cannot be selected this way.
class StandardActiveMonitorGroupBehaviour
{
public:
    explicit StandardActiveMonitorGroupBehaviour(Context& context);
    // The subscription holds this object's address: built in place, it never moves.
    StandardActiveMonitorGroupBehaviour(const StandardActiveMonitorGroupBehaviour&) = delete;
    StandardActiveMonitorGroupBehaviour& operator=(const StandardActiveMonitorGroupBehaviour&) = delete;

    Result<MonitorGroup> get(const Context& context) const;
    Result<void> set(Context& context, MonitorGroup group);
    void notify(Context& context, const Context::Device::AppspaceMemberChanged& change);

private:
    utils::Subscription subscription;
};

class StandardMonitorGroupEntriesBehaviour
{
public:
    // The outputs and the source numbering are taken now; later channel changes are not seen.
    StandardMonitorGroupEntriesBehaviour(Context& context, RoutingBehaviour routing);

    // Outputs whose source index does not resolve are left out.
    Result<MonitorGroupEntries> get(const Context& context, MonitorGroup group) const;
    // Entries for destinations that are not outputs of the groups are left out of the device's
    // record but still reported.
    Result<void> set(Context& context, MonitorGroup group, const MonitorGroupEntries& entries);
    // Writes the route of each removed entry that had a source and whose output is in no other
    // group; a failed write is not reported.
    void restoreRoutingsForRemovedDestinations(
        Context& context, MonitorGroup group, const MonitorGroupEntries& removed);

private:
    bool isInAnotherGroup(const Context& context, MonitorGroup group, DestinationId destination) const;

    monitors::MonitorGroupIndexMap indexMap;
    std::vector<Channel<DestinationId>> outputs;
    RoutingBehaviour routing;
};

struct StandardMonitorGroupBehaviours
{
    MonitorGroupSwitchingEnabledBehaviour switchingEnabled;
    ActiveMonitorGroupBehaviour activeGroup;
    MonitorGroupEntriesBehaviour entries;
};

// The whole standard set: switching enablement on "talkbackEnable" (changes kept in the device's
// memory only), the active group, and the group entries over the given routing behaviour.
StandardMonitorGroupBehaviours makeStandardMonitorGroupBehaviours(Context& context, RoutingBehaviour routing);

} // namespace vov::kdp
