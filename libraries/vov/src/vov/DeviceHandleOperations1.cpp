/*
 * Defines the first slice of the handle's operations, each forwarding through invoke.
 */
#include "vov/DeviceHandleOperations.h"

namespace vov
{

VOV_DEVICE_OPERATIONS_1(VOV_DEFINE_HANDLE_OPERATION)

} // namespace vov
