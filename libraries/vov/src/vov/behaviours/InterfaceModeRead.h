#pragma once

// The device's interface mode as the device stores it ("adatExpansionMode"), read on its own
// so that the behaviours that only look at the mode need not depend on the behaviour that
// switches it.

#include "vov/DeviceModes.h"
#include "vov/Result.h"
#include "vov/ValueWrappers.h"

namespace vov::kdp
{

class Context;

// Both modes are always offered. A device without the member fails with "Device does not
// support interface mode".
Result<ValueWithOptions<InterfaceModeType>> readInterfaceMode(const Context& context);

} // namespace vov::kdp
