/*
 * Gives each behaviour slot in the macro's list a placeholder when the composite is built, then
 * lets a caller swap in a whole group of slots, routing or mixer, from one bundle. A slot that is
 * not assigned keeps its placeholder.
 */
#include "vov/strategy/CompositeBehaviourStrategy.h"

#include "vov/behaviours/MixBusBehaviours.h"
#include "vov/behaviours/NotImplementedBehaviours.h"
#include "vov/behaviours/RoutingBehaviours.h"

namespace vov
{

// Each placeholder's holder is its own allocation; built out of line so that the ~80 holder
// instantiations are compiled once.
#define VOV_COMPOSITE_INITIALISE_BEHAVIOUR(member, holder, placeholder) member(placeholder),
// The macro leaves a comma after each entry, so factoryTest is initialised by hand at the end to
// close the list.
CompositeBehaviourStrategy::Behaviours::Behaviours()
    : VOV_COMPOSITE_BEHAVIOURS(VOV_COMPOSITE_INITIALISE_BEHAVIOUR)
        factoryTest(std::make_unique<kdp::NotImplementedFactoryTestBehaviour>())
{
}
#undef VOV_COMPOSITE_INITIALISE_BEHAVIOUR

CompositeBehaviourStrategy::Behaviours::~Behaviours() = default;

void CompositeBehaviourStrategy::Behaviours::setRouting(const kdp::RoutingBehaviours& routings)
{
    routing = routings.routing;
    routingAtSampleRateBand = routings.routingAtSampleRateBand;
    clearRouting = routings.clearRouting;
    clearRoutingAtSampleRateBand = routings.clearRoutingAtSampleRateBand;
}

// The bundle is only read, and a second call replaces what the first one set.
void CompositeBehaviourStrategy::Behaviours::setMixer(const kdp::MixerBehaviours& mixer)
{
    mixerLevel = mixer.mixerLevel;
    mixerPan = mixer.mixerPan;
    mixerMute = mixer.mixerMute;
    mixerSolo = mixer.mixerSolo;
    mixerEffectiveMute = mixer.mixerEffectiveMute;
    mixerParameters = mixer.mixerParameters;
    mixLevel = mixer.mixLevel;
    mixMute = mixer.mixMute;
}

} // namespace vov
