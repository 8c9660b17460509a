/*
 * Defines the fourth slice of the handle's operations, built on its own.
 */
#include "vov/DeviceHandleOperations.h"

namespace vov
{

VOV_DEVICE_OPERATIONS_4(VOV_DEFINE_HANDLE_OPERATION)

} // namespace vov
