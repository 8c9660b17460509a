#include "korvalund/actions/ActionBusHandle.h"

#include <juce_events/juce_events.h>

namespace korvalund
{

ActionBusHandle::Owner::Owner(const ActionDispatcher& original)
    : bus(std::make_shared<ActionDispatcher>(original))
{
}

ActionBusHandle::Owner::~Owner()
{
    // Posted after everything the bus dispatched, so it is delivered after all of it; without a
    // message queue nothing is delivered anyway and the bus goes at once.
    juce::MessageManager::callAsync([keep = std::move(bus)] {});
}

ActionBusHandle::ActionBusHandle(const ActionDispatcher& bus)
    : owner(std::make_shared<Owner>(bus))
{
}

} // namespace korvalund
