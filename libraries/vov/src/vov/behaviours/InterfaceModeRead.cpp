/*
 * Turns the boolean app-space member into an interface mode with its options, and any failure to
 * read it into one fixed error.
 */
#include "vov/behaviours/InterfaceModeRead.h"

#include "vov/behaviours/Context.h"

#include "kdp/AppSpace.h"

namespace vov::kdp
{

Result<ValueWithOptions<InterfaceModeType>> readInterfaceMode(const Context& context)
{
    const auto expansion
        = context.device().appSpace().get<bool>("adatExpansionMode", ::kdp::appspace::indexOfFirstElement);
    if (! expansion)
        return result::error("Device does not support interface mode");
    // True gives adatExpansion and false gives main; the options are the same two in either case.
    return ValueWithOptions<InterfaceModeType> { *expansion ? InterfaceModeType::adatExpansion
                                                            : InterfaceModeType::main,
        { { InterfaceModeType::main, Available(true) }, { InterfaceModeType::adatExpansion, Available(true) } } };
}

} // namespace vov::kdp
