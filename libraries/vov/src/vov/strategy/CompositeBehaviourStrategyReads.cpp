/*
 * Generates the bodies of the composite's read operations from the shared operation list. Each one
 * forwards its arguments to the get of the holder named in its entry.
 */
#include "vov/strategy/CompositeBehaviourRoutes.h"
#include "vov/strategy/CompositeBehaviourStrategy.h"

#include <utility>

namespace vov
{

// Entries of these kinds expand to nothing here, so only the reads are defined.
#define VOV_COMPOSITE_EMIT_NONE(...)
#define VOV_COMPOSITE_EMIT_OWN(...)
#define VOV_COMPOSITE_EMIT_SET(...)
// The variadic tail is the result type, which may itself contain commas. The argument-name macro
// brings its own leading comma, so none is written after the context.
#define VOV_COMPOSITE_EMIT_GET(holder, name, constness, parameterTypes, ...)                                           \
    Result<__VA_ARGS__> CompositeBehaviourStrategy::name(VOV_NAMED_PARAMETERS(parameterTypes)) constness               \
    {                                                                                                                  \
        return getBehaviours().holder.get(std::as_const(getContext()) VOV_LEADING_ARGUMENT_NAMES(parameterTypes));     \
    }
VOV_DEVICE_OPERATIONS(VOV_COMPOSITE_DISPATCH)

// The sources are compiled in batches: the next one defines these for itself.
#undef VOV_COMPOSITE_EMIT_GET
#undef VOV_COMPOSITE_EMIT_SET
#undef VOV_COMPOSITE_EMIT_OWN
#undef VOV_COMPOSITE_EMIT_NONE

} // namespace vov
