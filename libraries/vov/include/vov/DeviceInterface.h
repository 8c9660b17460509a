#pragma once

// The operations that a device offers, over the kind of result they return: vov::Result for
// the synchronous form that device implementations fulfil, vov::AsyncResult for the device
// handle. An operation that an implementation does not override fails with
// vov::NotImplemented whose message is the operation's name; it touches no device and takes
// no lock, so the defaults may run on any thread.

#include "vov/DeviceOperations.h"
#include "vov/Exception.h"
#include "vov/Result.h"

namespace vov
{

// R<T> is the result of an operation with a value of type T (R<void>: no value); it must be
// constructible from utils::unexpected<utils::Error>.
template <template <typename> class R>
class DeviceInterface
{
public:
    virtual ~DeviceInterface() = default;

#define VOV_DECLARE_DEFAULT_DEVICE_OPERATION(name, constness, parameterTypes, ...)                                     \
    virtual R<__VA_ARGS__> name(VOV_PARAMETER_TYPES(parameterTypes)) constness                                         \
    {                                                                                                                  \
        return R<__VA_ARGS__>(result::error<NotImplemented>(#name));                                                   \
    }
    VOV_DEVICE_OPERATIONS(VOV_DECLARE_DEFAULT_DEVICE_OPERATION)
#undef VOV_DECLARE_DEFAULT_DEVICE_OPERATION
};

// The synchronous form is compiled once, in DeviceInterface.cpp.
extern template class DeviceInterface<Result>;

} // namespace vov
