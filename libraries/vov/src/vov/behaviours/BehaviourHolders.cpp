/*
 * Fills both halves of a clocking pair with named placeholders, so neither holder is left without
 * a behaviour.
 */
#include "vov/behaviours/BehaviourHolders.h"

#include "vov/behaviours/NotImplementedBehaviours.h"

namespace vov::kdp
{

ClockingBehaviour ClockingBehaviour::notImplemented()
{
    return { NotImplementedReadonlyPropertyBehaviour("ClocksBehaviour"),
        NotImplementedPropertyBehaviour("ClockSourceBehaviour") };
}

} // namespace vov::kdp
