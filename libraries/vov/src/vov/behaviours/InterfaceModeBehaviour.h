#pragma once

// The interface mode: the computer's main interface, or ADAT expansion of another interface.
// Switching rebuilds the monitor groups, output levels, routings and digital I/O mode to suit
// the new mode through the device's other behaviours, then saves the device's settings.
//
// Built in place in its holder (its subscription refers to it) and owned by the device's task
// sequencer thread, like the context it runs against.

#include "vov/DeviceModes.h"
#include "vov/Result.h"
#include "vov/ValueWrappers.h"
#include "vov/behaviours/BehaviourHolders.h"
#include "vov/behaviours/Context.h"
#include "vov/behaviours/MonitorGroupBehaviours.h"
#include "vov/behaviours/OutputBehaviours.h"

#include "utils/Subscription.h"

namespace vov::kdp
{

class StandardInterfaceModeBehaviour
{
public:
    // The holders share their behaviours with the device's behaviour table.
    StandardInterfaceModeBehaviour(Context& context, DigitalIoModeBehaviour digitalIo, RoutingBehaviour routings,
        ClearRoutingBehaviour clearRoutings, MonitorGroupEntriesBehaviour monitorGroupEntries,
        OutputLevelBehaviour outputLevel);
    // The subscription holds this object's address: built in place, it never moves.
    StandardInterfaceModeBehaviour(const StandardInterfaceModeBehaviour&) = delete;
    StandardInterfaceModeBehaviour& operator=(const StandardInterfaceModeBehaviour&) = delete;

    // Fails with "Device does not support interface mode" on a device without the mode.
    Result<ValueWithOptions<InterfaceModeType>> get(const Context& context) const;
    // Asking for the current mode does nothing. Once the mode is written, every step of the
    // switch is tried in turn whatever the others do; the answer is an error naming the steps
    // that failed, given after the last one.
    Result<void> set(Context& context, InterfaceModeType mode);
    // Reports the mode, then the outputs whose availability follows it.
    void notify(Context& context, const Context::Device::AppspaceMemberChanged& change);

private:
    DigitalIoModeBehaviour digitalIo;
    RoutingBehaviour routings;
    ClearRoutingBehaviour clearRoutings;
    MonitorGroupEntriesBehaviour monitorGroupEntries;
    OutputLevelBehaviour outputLevel;
    utils::Subscription subscription;
};

} // namespace vov::kdp
