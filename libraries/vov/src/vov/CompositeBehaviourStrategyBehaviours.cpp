#include "vov/CompositeBehaviourStrategy.h"

#include "vov/kdp/NotImplementedBehaviours.h"

namespace vov
{

// Each placeholder's holder is its own allocation; built out of line so that the ~80 holder
// instantiations are compiled once.
#define VOV_COMPOSITE_INITIALISE_BEHAVIOUR(member, holder, placeholder) member(placeholder),
CompositeBehaviourStrategy::Behaviours::Behaviours()
    : VOV_COMPOSITE_BEHAVIOURS(VOV_COMPOSITE_INITIALISE_BEHAVIOUR)
        factoryTest(std::make_unique<kdp::NotImplementedFactoryTestBehaviour>())
{
}
#undef VOV_COMPOSITE_INITIALISE_BEHAVIOUR

CompositeBehaviourStrategy::Behaviours::~Behaviours() = default;

} // namespace vov
