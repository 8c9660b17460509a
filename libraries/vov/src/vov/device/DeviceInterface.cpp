#include "vov/DeviceInterface.h"

namespace vov
{

template class DeviceInterface<Result>;

} // namespace vov
