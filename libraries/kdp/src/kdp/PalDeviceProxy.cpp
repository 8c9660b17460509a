#include "kdp/PalDeviceProxy.h"

#include "utils/Log.h"

#include <fmt/format.h>

#include <algorithm>
#include <stdexcept>
#include <thread>
#include <type_traits>

namespace kdp
{
namespace
{

constexpr auto defaultDelay = std::chrono::milliseconds(250);
constexpr int maxAttempts = 5;

// Runs the forwarded call; a standard exception is logged under "pal" with `message` and comes
// back as the error. Other exceptions pass.
template <typename Call>
auto captured(const char* message, Call&& call) -> utils::Result<std::invoke_result_t<Call>>
{
    try
    {
        if constexpr (std::is_void_v<std::invoke_result_t<Call>>)
        {
            call();
            return {};
        }
        else
        {
            return call();
        }
    }
    catch (const std::exception& e)
    {
        utils::log::error("pal", fmt::format(fmt::runtime(message), e.what()));
        return utils::unexpected(utils::Error(std::current_exception()));
    }
}

// The value, or the neutral one that `neutral` gives (after filling any output) for an error.
template <typename Value, typename Neutral>
Value orNeutral(utils::Result<Value> result, Neutral&& neutral)
{
    if constexpr (std::is_void_v<Value>)
    {
        if (! result)
            neutral();
    }
    else
    {
        if (result)
            return std::move(*result);
        return neutral();
    }
}

template <typename Value>
Value orThrown(utils::Result<Value> result)
{
    if (! result)
        result.error().throwException();
    if constexpr (! std::is_void_v<Value>)
        return std::move(*result);
}

utils::Error errorWithText(const std::string& text)
{
    return utils::Error(std::make_exception_ptr(std::runtime_error(text)));
}

} // namespace

PalDeviceProxy::PalDeviceProxy(std::shared_ptr<Pal::Device> wrapped, SleepFunction sleepFunction)
    : device(std::move(wrapped))
    , sleep(std::move(sleepFunction))
{
    if (! sleep)
        sleep = [](std::chrono::milliseconds duration) { std::this_thread::sleep_for(duration); };
}

PalDeviceProxy::~PalDeviceProxy() = default;

void PalDeviceProxy::setInitialDelayForRetries(std::chrono::milliseconds delay)
{
    initialDelay = delay;
}

bool PalDeviceProxy::operator==(const Pal::Device& other) const noexcept
{
    return device.get() == &other;
}

template <typename Operation>
auto PalDeviceProxy::retry(Operation&& operation) const
{
    using Result = std::invoke_result_t<Operation>;
    using Value = std::conditional_t<std::is_void_v<Result>, void, Result>;
    auto delay = initialDelay.value_or(defaultDelay);
    std::string lastError;
    for (int attempt = 0; attempt < maxAttempts; ++attempt)
    {
        try
        {
            if constexpr (std::is_void_v<Result>)
            {
                operation();
                return utils::Result<void> {};
            }
            else
            {
                return utils::Result<Value>(operation());
            }
        }
        catch (const std::exception& e)
        {
            utils::log::error("kdp", fmt::format("error occurred during operation: {}", e.what()));
            lastError = e.what();
            sleep(delay);
            delay *= 2;
        }
    }
    return utils::Result<Value>(
        utils::unexpected(errorWithText(fmt::format("operation exceeded maximum retries: {}", lastError))));
}

// The proxy's answer to a failure, by the operation's handling.
#define KDP_PROXY_ANSWER_forwarded(name, parameterTypes, value, ...) device->name(UTILS_ARGUMENT_NAMES(parameterTypes))
#define KDP_PROXY_ANSWER_logged(name, parameterTypes, value, ...)                                                      \
    orNeutral(checked().name(UTILS_ARGUMENT_NAMES(parameterTypes)),                                                    \
        [&]() -> value { return Pal::neutralValue<value>(__VA_ARGS__); })
#define KDP_PROXY_ANSWER_retried KDP_PROXY_ANSWER_logged
#define KDP_PROXY_ANSWER_thrown(name, parameterTypes, value, ...)                                                      \
    orThrown(checked().name(UTILS_ARGUMENT_NAMES(parameterTypes)))

#define KDP_DEFINE_PROXY_OPERATION(name, constness, parameterTypes, value, handling, message, ...)                     \
    value PalDeviceProxy::name(UTILS_NAMED_PARAMETERS(parameterTypes)) constness                                       \
    {                                                                                                                  \
        return KDP_PROXY_ANSWER_##handling(name, parameterTypes, value, __VA_ARGS__);                                  \
    }
PAL_DEVICE_OPERATIONS(KDP_DEFINE_PROXY_OPERATION)
#undef KDP_DEFINE_PROXY_OPERATION

CheckedDevice PalDeviceProxy::checked() const noexcept
{
    return CheckedDevice(*device, this);
}

CheckedDevice::CheckedDevice(Pal::Device& target) noexcept
    : proxy(dynamic_cast<const PalDeviceProxy*>(&target))
    , device(proxy != nullptr ? *proxy->device : target)
{
}

CheckedDevice::CheckedDevice(Pal::Device& transport, const PalDeviceProxy* owner) noexcept
    : proxy(owner)
    , device(transport)
{
}

template <typename Operation>
auto CheckedDevice::retried(Operation&& operation) const
{
    if (proxy != nullptr)
        return proxy->retry(std::forward<Operation>(operation));
    return utils::captureExceptions(std::forward<Operation>(operation));
}

// How a checked form meets a failure, by the operation's handling.
#define KDP_CHECKED_CALL_forwarded(message, call) utils::captureExceptions(call)
#define KDP_CHECKED_CALL_logged(message, call) captured(message, call)
#define KDP_CHECKED_CALL_retried(message, call) retried(call)
#define KDP_CHECKED_CALL_thrown(message, call) retried(call)

#define KDP_DEFINE_CHECKED_OPERATION(name, constness, parameterTypes, value, handling, message, ...)                   \
    utils::Result<value> CheckedDevice::name(UTILS_NAMED_PARAMETERS(parameterTypes)) const                             \
    {                                                                                                                  \
        return KDP_CHECKED_CALL_##handling(                                                                            \
            message, [&]() -> value { return device.name(UTILS_ARGUMENT_NAMES(parameterTypes)); });                    \
    }
PAL_DEVICE_OPERATIONS(KDP_DEFINE_CHECKED_OPERATION)
#undef KDP_DEFINE_CHECKED_OPERATION

} // namespace kdp
