#pragma once

#include "pal/DeviceOperations.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Pal
{

class DeviceDelegate;

// One of the maker's interfaces, whatever the transport that reaches it. Operations that talk
// to the device throw std::runtime_error on failure; a DCP exchange that the device refuses is
// not an exception but a non-zero status. May be called from any thread; the transport
// serialises its DCP exchanges, but a multi-exchange operation is not atomic against other
// callers, so a device's users issue its operations from one thread. The operations are listed,
// with what each means, in DeviceOperations.h.
class Device
{
public:
    // One router table per sample-rate band. Other values are accepted and have no routes.
    enum DCP_ROUTER_BUFFER : std::uint32_t
    {
        routerBufferUpTo48k = 0,
        routerBufferUpTo96k = 1,
        routerBufferAbove96k = 2,
    };

    // Returned by getSegmentIndex for a name that no segment has.
    static constexpr std::uint32_t noSegment = 0xFFFFFFFF;

    virtual ~Device() = default;

#define PAL_DECLARE_DEVICE_OPERATION(name, constness, parameterTypes, value, ...)                                      \
    virtual value name(UTILS_PARAMETER_TYPES(parameterTypes)) constness = 0;
    PAL_DEVICE_OPERATIONS(PAL_DECLARE_DEVICE_OPERATION)
#undef PAL_DECLARE_DEVICE_OPERATION
};

} // namespace Pal
