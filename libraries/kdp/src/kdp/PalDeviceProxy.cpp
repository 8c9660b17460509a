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

// Runs the forwarded call; a standard exception is logged under "pal" with `message` and the
// neutral value comes back instead.
template <typename Call, typename Neutral>
auto logged(const char* message, Neutral&& neutral, Call&& call) -> std::invoke_result_t<Call>
{
    try
    {
        return call();
    }
    catch (const std::exception& e)
    {
        utils::log::error("pal", fmt::format(fmt::runtime(message), e.what()));
        if constexpr (std::is_invocable_v<Neutral>)
            return neutral();
        else
            return neutral;
    }
}

template <typename Call>
void logged(const char* message, Call&& call)
{
    logged(
        message, [] {}, std::forward<Call>(call));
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
                return utils::expected<void, std::string> {};
            }
            else
            {
                return utils::expected<Value, std::string>(operation());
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
    return utils::expected<Value, std::string>(
        utils::unexpected(fmt::format("operation exceeded maximum retries: {}", lastError)));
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

utils::Result<std::uint32_t> PalDeviceProxy::readProductId() const
{
    return logged(
        "error fetching product id: {}",
        []() -> utils::Result<std::uint32_t> { return utils::unexpected(utils::Error(std::current_exception())); },
        [&]() -> utils::Result<std::uint32_t> { return device->getProductId(); });
}

std::uint32_t PalDeviceProxy::getProductId() const
{
    return readProductId().value_or(0u);
}

std::uint32_t PalDeviceProxy::getVendorId() const
{
    return logged("error fetching vendor id: {}", 0u, [&] { return device->getVendorId(); });
}

bool PalDeviceProxy::canSampleRate(std::uint32_t rate)
{
    return logged("error checking sample rate support: {}", false, [&] { return device->canSampleRate(rate); });
}

utils::Result<void> PalDeviceProxy::writeSampleRate(std::uint32_t rate)
{
    return logged(
        "error setting sample rate: {}",
        []() -> utils::Result<void> { return utils::unexpected(utils::Error(std::current_exception())); },
        [&]() -> utils::Result<void>
        {
            device->setSampleRate(rate);
            return {};
        });
}

void PalDeviceProxy::setSampleRate(std::uint32_t rate)
{
    (void)writeSampleRate(rate);
}

std::uint32_t PalDeviceProxy::getSampleRate()
{
    return logged("error fetching sample rate: {}", 0u, [&] { return device->getSampleRate(); });
}

void PalDeviceProxy::setClockSource(std::uint32_t clockSource)
{
    logged("error setting clock source: {}", [&] { device->setClockSource(clockSource); });
}

std::uint32_t PalDeviceProxy::getClockSource()
{
    return logged("error fetching clock source: {}", 0u, [&] { return device->getClockSource(); });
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
    logged("error setting router: {}", [&] { device->setRouter(buffer, first, routes, count); });
}

utils::Result<void> PalDeviceProxy::readRouter(
    DCP_ROUTER_BUFFER buffer, std::uint32_t first, std::uint32_t* routes, std::uint32_t count)
{
    return logged(
        "error fetching router: {}",
        [&]() -> utils::Result<void>
        {
            std::fill_n(routes, count, 0);
            return utils::unexpected(utils::Error(std::current_exception()));
        },
        [&]() -> utils::Result<void>
        {
            device->getRouter(buffer, first, routes, count);
            return {};
        });
}

void PalDeviceProxy::getRouter(
    DCP_ROUTER_BUFFER buffer, std::uint32_t first, std::uint32_t* routes, std::uint32_t count)
{
    (void)readRouter(buffer, first, routes, count);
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
    logged("error setting mixer coefficients: {}", [&] { device->setMixerCoeffs(firstInput, output, gains, count); });
}

void PalDeviceProxy::getMixerCoeffs(std::uint32_t firstInput, std::uint32_t output, float* gains, std::uint32_t count)
{
    logged(
        "error fetching mixer coefficients: {}", [&] { std::fill_n(gains, count, 0.0f); },
        [&] { device->getMixerCoeffs(firstInput, output, gains, count); });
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
    logged(
        "error fetching peaks: {}", [&] { std::fill_n(peaks, count, 0); },
        [&] { device->getPeaks(first, peaks, count, reset); });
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
        throw std::runtime_error(result.error());
}

void PalDeviceProxy::programNvmSegment(std::uint32_t index, const std::uint8_t* data, std::uint32_t size, bool verify)
{
    if (auto result = retry([&] { device->programNvmSegment(index, data, size, verify); }); ! result)
        throw std::runtime_error(result.error());
}

std::uint32_t PalDeviceProxy::downloadNvm(std::vector<std::uint8_t>& out, std::uint32_t index, std::uint32_t length)
{
    auto result = retry([&] { return device->downloadNvm(out, index, length); });
    if (! result)
        throw std::runtime_error(result.error());
    return *result;
}

std::uint32_t PalDeviceProxy::calculateNvmCrc32(std::uint32_t index, std::uint32_t length)
{
    return logged("error calculating NVM CRC32: {}", 0u, [&] { return device->calculateNvmCrc32(index, length); });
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
    return retry([&] { return device->getSerialNumber(); }).value_or(std::string());
}

std::uint32_t PalDeviceProxy::getMinBufferSize()
{
    return logged("error fetching minimum buffer size: {}", 0u, [&] { return device->getMinBufferSize(); });
}

std::uint32_t PalDeviceProxy::getMaxBufferSize()
{
    return logged("error fetching maximum buffer size: {}", 0u, [&] { return device->getMaxBufferSize(); });
}

std::uint32_t PalDeviceProxy::getBufferSize()
{
    return logged("error fetching buffer size: {}", 0u, [&] { return device->getBufferSize(); });
}

void PalDeviceProxy::setBufferSize(std::uint32_t frames)
{
    logged("error setting buffer size: {}", [&] { device->setBufferSize(frames); });
}

std::uint32_t PalDeviceProxy::maxDcpTransferSize() const
{
    return logged("error fetching maximum DCP transfer size: {}", 0u, [&] { return device->maxDcpTransferSize(); });
}

} // namespace kdp
