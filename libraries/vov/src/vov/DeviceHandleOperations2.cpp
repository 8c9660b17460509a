/*
 * Defines the second slice of the handle's operations, forwarding their arguments unchanged.
 */
#include "vov/DeviceHandleOperations.h"

namespace vov
{

VOV_DEVICE_OPERATIONS_2(VOV_DEFINE_HANDLE_OPERATION)

} // namespace vov
