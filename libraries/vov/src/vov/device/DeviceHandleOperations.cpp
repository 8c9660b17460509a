#include "vov/Device.h"

namespace vov
{

// Each operation of the handle queues the implementation's synchronous operation of the same name.
#define VOV_DEFINE_HANDLE_OPERATION(name, constness, parameterTypes, ...)                                              \
    AsyncResult<__VA_ARGS__> Device::name(VOV_NAMED_PARAMETERS(parameterTypes)) constness                              \
    {                                                                                                                  \
        return invoke(&DeviceInterface<Result>::name VOV_LEADING_ARGUMENT_NAMES(parameterTypes));                      \
    }

VOV_DEVICE_OPERATIONS(VOV_DEFINE_HANDLE_OPERATION)

#undef VOV_DEFINE_HANDLE_OPERATION

} // namespace vov
