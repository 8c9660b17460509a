#include "vov/DeviceListener.h"

namespace vov
{

// Defined here so that the callback table is emitted once.
DeviceListener::~DeviceListener() = default;

} // namespace vov
