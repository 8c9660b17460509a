#pragma once

// The handle's forwarding operations, defined one slice of the operation list per translation
// unit (DeviceHandleOperations1.cpp to 5): each body queues a task of its own type, and all of
// them in one file made it the slowest compile of the build by far.

#include "vov/Device.h"

#define VOV_DEFINE_HANDLE_OPERATION(name, constness, parameterTypes, ...)                                              \
    AsyncResult<__VA_ARGS__> Device::name(VOV_NAMED_PARAMETERS(parameterTypes)) constness                              \
    {                                                                                                                  \
        return invoke(&DeviceInterface<Result>::name VOV_LEADING_ARGUMENT_NAMES(parameterTypes));                      \
    }
