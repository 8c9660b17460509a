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
// What vendorDcpCommand answers when the transport threw: any status but success.
constexpr std::uint32_t failedExchangeStatus = 1;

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

// The error's neutral stand-in: a value, or a function that makes it (or fills the output).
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
        if constexpr (std::is_invocable_v<Neutral>)
            return neutral();
        else
            return neutral;
    }
}

template <typename Call, typename Neutral>
auto logged(const char* message, Neutral&& neutral, Call&& call) -> std::invoke_result_t<Call>
{
    return orNeutral(captured(message, std::forward<Call>(call)), std::forward<Neutral>(neutral));
}

template <typename Call>
void logged(const char* message, Call&& call)
{
    logged(
        message, [] {}, std::forward<Call>(call));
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

void PalDeviceProxy::setDelegate(Pal::DeviceDelegate* delegate)
{
    device->setDelegate(delegate);
}

bool PalDeviceProxy::supportsDcpCategory(std::uint16_t category) const
{
    return logged(
        "error checking DCP category support: {}", false, [&] { return device->supportsDcpCategory(category); });
}

std::uint32_t PalDeviceProxy::resetDevice()
{
    return device->resetDevice();
}

std::uint32_t PalDeviceProxy::getFirmwareBuild() const
{
    return logged("error fetching firmware build: {}", 0u, [&] { return device->getFirmwareBuild(); });
}

std::uint32_t PalDeviceProxy::getProductId() const
{
    return checked().getProductId().value_or(0u);
}

std::uint32_t PalDeviceProxy::getVendorId() const
{
    return logged("error fetching vendor id: {}", 0u, [&] { return device->getVendorId(); });
}

bool PalDeviceProxy::canSampleRate(std::uint32_t rate)
{
    return logged("error checking sample rate support: {}", false, [&] { return device->canSampleRate(rate); });
}

void PalDeviceProxy::setSampleRate(std::uint32_t rate)
{
    (void)checked().setSampleRate(rate);
}

std::uint32_t PalDeviceProxy::getSampleRate()
{
    return checked().getSampleRate().value_or(0u);
}

void PalDeviceProxy::setClockSource(std::uint32_t clockSource)
{
    (void)checked().setClockSource(clockSource);
}

std::uint32_t PalDeviceProxy::getClockSource()
{
    return checked().getClockSource().value_or(0u);
}

bool PalDeviceProxy::isClockLocked()
{
    return logged("error checking clock lock status: {}", false, [&] { return device->isClockLocked(); });
}

bool PalDeviceProxy::routerIsSupported() const
{
    return logged("error checking router support: {}", false, [&] { return device->routerIsSupported(); });
}

std::uint32_t PalDeviceProxy::numRoutes(DCP_ROUTER_BUFFER buffer) const
{
    return logged("error fetching number of routes: {}", 0u, [&] { return device->numRoutes(buffer); });
}

void PalDeviceProxy::setRouter(
    DCP_ROUTER_BUFFER buffer, std::uint32_t first, const std::uint32_t* routes, std::uint32_t count)
{
    (void)checked().setRouter(buffer, first, routes, count);
}

void PalDeviceProxy::getRouter(
    DCP_ROUTER_BUFFER buffer, std::uint32_t first, std::uint32_t* routes, std::uint32_t count)
{
    (void)checked().getRouter(buffer, first, routes, count);
}

bool PalDeviceProxy::mixerIsSupported() const
{
    return logged("error checking mixer support: {}", false, [&] { return device->mixerIsSupported(); });
}

std::uint32_t PalDeviceProxy::numMixerOutputs() const
{
    return logged("error fetching number of mixer outputs: {}", 0u, [&] { return device->numMixerOutputs(); });
}

std::uint32_t PalDeviceProxy::numMixerInputs() const
{
    return logged("error fetching number of mixer inputs: {}", 0u, [&] { return device->numMixerInputs(); });
}

std::uint32_t PalDeviceProxy::mixerBitResolution() const
{
    return logged("error fetching mixer bit resolution: {}", 0u, [&] { return device->mixerBitResolution(); });
}

bool PalDeviceProxy::mixerIsSigned() const
{
    return logged("error checking mixer sign: {}", false, [&] { return device->mixerIsSigned(); });
}

std::uint32_t PalDeviceProxy::mixerUnityGainCoeff() const
{
    return logged("error fetching mixer unity gain coefficient: {}", 0u, [&] { return device->mixerUnityGainCoeff(); });
}

void PalDeviceProxy::setMixerCoeffs(std::uint32_t firstInput, std::uint32_t output, float* gains, std::uint32_t count)
{
    (void)checked().setMixerCoeffs(firstInput, output, gains, count);
}

void PalDeviceProxy::getMixerCoeffs(std::uint32_t firstInput, std::uint32_t output, float* gains, std::uint32_t count)
{
    if (! checked().getMixerCoeffs(firstInput, output, gains, count))
        std::fill_n(gains, count, 0.0f);
}

bool PalDeviceProxy::peakIsSupported() const
{
    return logged("error checking peak support: {}", false, [&] { return device->peakIsSupported(); });
}

std::uint32_t PalDeviceProxy::numPeaks() const
{
    return logged("error fetching number of peaks: {}", 0u, [&] { return device->numPeaks(); });
}

std::uint32_t PalDeviceProxy::peakBitResolution() const
{
    return logged("error fetching peak bit resolution: {}", 0u, [&] { return device->peakBitResolution(); });
}

void PalDeviceProxy::getPeaks(std::uint32_t first, std::uint32_t* peaks, std::uint32_t count, bool reset)
{
    if (! checked().getPeaks(first, peaks, count, reset))
        std::fill_n(peaks, count, 0u);
}

bool PalDeviceProxy::isNvmSupported() const
{
    return logged("error checking NVM support: {}", false, [&] { return device->isNvmSupported(); });
}

std::uint32_t PalDeviceProxy::nvmSize() const
{
    return logged("error fetching NVM size: {}", 0u, [&] { return device->nvmSize(); });
}

std::uint32_t PalDeviceProxy::numNvmSegments() const
{
    return logged("error fetching number of NVM segments: {}", 0u, [&] { return device->numNvmSegments(); });
}

std::uint32_t PalDeviceProxy::getSegmentIndex(const std::string& name) const
{
    return logged("error fetching NVM segment index: {}", noSegment, [&] { return device->getSegmentIndex(name); });
}

std::string PalDeviceProxy::getSegmentName(std::uint32_t index) const
{
    return logged("error fetching NVM segment name: {}", std::string(), [&] { return device->getSegmentName(index); });
}

std::uint32_t PalDeviceProxy::getSegmentSize(std::uint32_t index) const
{
    return logged("error fetching NVM segment size: {}", 0u, [&] { return device->getSegmentSize(index); });
}

void PalDeviceProxy::eraseNvmSegment(std::uint32_t index)
{
    if (auto result = retry([&] { device->eraseNvmSegment(index); }); ! result)
        result.error().throwException();
}

void PalDeviceProxy::programNvmSegment(std::uint32_t index, const std::uint8_t* data, std::uint32_t size, bool verify)
{
    if (auto result = retry([&] { device->programNvmSegment(index, data, size, verify); }); ! result)
        result.error().throwException();
}

std::uint32_t PalDeviceProxy::downloadNvm(std::vector<std::uint8_t>& out, std::uint32_t index, std::uint32_t length)
{
    auto result = retry([&] { return device->downloadNvm(out, index, length); });
    if (! result)
        result.error().throwException();
    return *result;
}

std::uint32_t PalDeviceProxy::calculateNvmCrc32(std::uint32_t index, std::uint32_t length)
{
    return checked().calculateNvmCrc32(index, length).value_or(0u);
}

std::uint32_t PalDeviceProxy::vendorDcpCommand(std::uint16_t category, std::uint16_t command, const void* data,
    std::size_t dataSize, void* response, std::size_t* responseSize)
{
    // A swallowed failure must not read as success: callers check the status.
    return logged("error executing vendor DCP command: {}", failedExchangeStatus,
        [&] { return device->vendorDcpCommand(category, command, data, dataSize, response, responseSize); });
}

std::string PalDeviceProxy::getSerialNumber() const
{
    return checked().getSerialNumber().value_or(std::string());
}

std::uint32_t PalDeviceProxy::getMinBufferSize()
{
    return checked().getMinBufferSize().value_or(0u);
}

std::uint32_t PalDeviceProxy::getMaxBufferSize()
{
    return checked().getMaxBufferSize().value_or(0u);
}

std::uint32_t PalDeviceProxy::getBufferSize()
{
    return checked().getBufferSize().value_or(0u);
}

void PalDeviceProxy::setBufferSize(std::uint32_t frames)
{
    (void)checked().setBufferSize(frames);
}

std::uint32_t PalDeviceProxy::maxDcpTransferSize() const
{
    return logged("error fetching maximum DCP transfer size: {}", 0u, [&] { return device->maxDcpTransferSize(); });
}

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

utils::Result<std::uint32_t> CheckedDevice::getProductId() const
{
    return captured("error fetching product id: {}", [&] { return device.getProductId(); });
}

utils::Result<void> CheckedDevice::setSampleRate(std::uint32_t rate) const
{
    return captured("error setting sample rate: {}", [&] { device.setSampleRate(rate); });
}

utils::Result<std::uint32_t> CheckedDevice::getSampleRate() const
{
    return captured("error fetching sample rate: {}", [&] { return device.getSampleRate(); });
}

utils::Result<void> CheckedDevice::setClockSource(std::uint32_t clockSource) const
{
    return captured("error setting clock source: {}", [&] { device.setClockSource(clockSource); });
}

utils::Result<std::uint32_t> CheckedDevice::getClockSource() const
{
    return captured("error fetching clock source: {}", [&] { return device.getClockSource(); });
}

utils::Result<void> CheckedDevice::setRouter(
    Pal::Device::DCP_ROUTER_BUFFER buffer, std::uint32_t first, const std::uint32_t* routes, std::uint32_t count) const
{
    return captured("error setting router: {}", [&] { device.setRouter(buffer, first, routes, count); });
}

utils::Result<void> CheckedDevice::getRouter(
    Pal::Device::DCP_ROUTER_BUFFER buffer, std::uint32_t first, std::uint32_t* routes, std::uint32_t count) const
{
    auto read = captured("error fetching router: {}", [&] { device.getRouter(buffer, first, routes, count); });
    if (! read)
        std::fill_n(routes, count, 0u);
    return read;
}

utils::Result<void> CheckedDevice::setMixerCoeffs(
    std::uint32_t firstInput, std::uint32_t output, float* gains, std::uint32_t count) const
{
    return captured(
        "error setting mixer coefficients: {}", [&] { device.setMixerCoeffs(firstInput, output, gains, count); });
}

utils::Result<void> CheckedDevice::getMixerCoeffs(
    std::uint32_t firstInput, std::uint32_t output, float* gains, std::uint32_t count) const
{
    return captured(
        "error fetching mixer coefficients: {}", [&] { device.getMixerCoeffs(firstInput, output, gains, count); });
}

utils::Result<void> CheckedDevice::getPeaks(
    std::uint32_t first, std::uint32_t* peaks, std::uint32_t count, bool reset) const
{
    return captured("error fetching peaks: {}", [&] { device.getPeaks(first, peaks, count, reset); });
}

utils::Result<std::uint32_t> CheckedDevice::calculateNvmCrc32(std::uint32_t index, std::uint32_t length) const
{
    return captured("error calculating NVM CRC32: {}", [&] { return device.calculateNvmCrc32(index, length); });
}

utils::Result<std::string> CheckedDevice::getSerialNumber() const
{
    return retried([&] { return device.getSerialNumber(); });
}

utils::Result<std::uint32_t> CheckedDevice::getMinBufferSize() const
{
    return captured("error fetching minimum buffer size: {}", [&] { return device.getMinBufferSize(); });
}

utils::Result<std::uint32_t> CheckedDevice::getMaxBufferSize() const
{
    return captured("error fetching maximum buffer size: {}", [&] { return device.getMaxBufferSize(); });
}

utils::Result<std::uint32_t> CheckedDevice::getBufferSize() const
{
    return captured("error fetching buffer size: {}", [&] { return device.getBufferSize(); });
}

utils::Result<void> CheckedDevice::setBufferSize(std::uint32_t frames) const
{
    return captured("error setting buffer size: {}", [&] { device.setBufferSize(frames); });
}

} // namespace kdp
