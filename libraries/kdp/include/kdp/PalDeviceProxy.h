#pragma once

#include "pal/Device.h"
#include "utils/Error.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace kdp
{

class CheckedDevice;

// The Pal::Device through which the device layer reaches one connected interface. Ordinary
// operations never throw a standard exception: a failure is logged under "pal" and a neutral
// value returned. The operations on flash and identity (erase, program, download, serial
// number) are retried five times with a doubling delay, logging each failure under "kdp".
// No lock and no thread of its own: used from the owning device's task sequencer, which a
// retried operation blocks for up to 7.75 s. How each operation meets a failure, its log text
// and its neutral value are columns of the operation list (pal/DeviceOperations.h).
class PalDeviceProxy : public Pal::Device
{
public:
    using SleepFunction = std::function<void(std::chrono::milliseconds)>;

    // `sleep` waits between retries; by default the calling thread sleeps.
    explicit PalDeviceProxy(std::shared_ptr<Pal::Device> device, SleepFunction sleep = {});
    ~PalDeviceProxy() override;

    void setInitialDelayForRetries(std::chrono::milliseconds delay);

    // True exactly when `other` is the wrapped device object itself.
    bool operator==(const Pal::Device& other) const noexcept;

#define KDP_DECLARE_PROXY_OPERATION(name, constness, parameterTypes, value, ...)                                       \
    value name(UTILS_PARAMETER_TYPES(parameterTypes)) constness override;
    PAL_DEVICE_OPERATIONS(KDP_DECLARE_PROXY_OPERATION)
#undef KDP_DECLARE_PROXY_OPERATION

private:
    friend class CheckedDevice;

    // The checked forms over the wrapped device, with this proxy's retries.
    CheckedDevice checked() const noexcept;

    template <typename Operation>
    auto retry(Operation&& operation) const;

    std::shared_ptr<Pal::Device> device;
    std::optional<std::chrono::milliseconds> initialDelay;
    SleepFunction sleep;
};

// The device's operations with a failure returned as an error instead of a neutral value: for
// values that are kept or written back (the zeros of a failed read would otherwise stand for the
// device's settings) and for writes whose failure must be reported. Over a proxy the failures
// are logged and retried as the proxy does; over any other device, a throwing call becomes the
// error. Used from the thread that uses the device.
class CheckedDevice
{
public:
    explicit CheckedDevice(Pal::Device& device) noexcept;

#define KDP_DECLARE_CHECKED_OPERATION(name, constness, parameterTypes, value, ...)                                     \
    utils::Result<value> name(UTILS_PARAMETER_TYPES(parameterTypes)) const;
    PAL_DEVICE_OPERATIONS(KDP_DECLARE_CHECKED_OPERATION)
#undef KDP_DECLARE_CHECKED_OPERATION

private:
    friend class PalDeviceProxy;

    CheckedDevice(Pal::Device& transport, const PalDeviceProxy* proxy) noexcept;

    // Retried as the proxy retries, if there is one; otherwise tried once.
    template <typename Operation>
    auto retried(Operation&& operation) const;

    const PalDeviceProxy* proxy;
    // The transport's device itself: a proxy is looked through, so that its failures arrive here.
    Pal::Device& device;
};

} // namespace kdp
