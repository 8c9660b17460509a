#include "vov/kdp/BehaviourHolders.h"

#include "vov/kdp/NotImplementedBehaviours.h"

namespace vov::kdp
{

ClockingBehaviour ClockingBehaviour::notImplemented()
{
    return { NotImplementedReadonlyPropertyBehaviour("ClocksBehaviour"),
        NotImplementedPropertyBehaviour("ClockSourceBehaviour") };
}

} // namespace vov::kdp
