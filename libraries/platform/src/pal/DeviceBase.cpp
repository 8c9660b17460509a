#include "pal/DeviceBase.h"

#include "pal/Crc32.h"
#include "pal/LittleEndian.h"
#include "pal/SystemLog.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <thread>

namespace Pal
{
namespace
{

namespace le = littleEndian;

constexpr auto erasePollInterval = std::chrono::milliseconds(100);
constexpr auto defaultEraseTimeout = std::chrono::milliseconds(std::chrono::minutes(2));
constexpr std::uint8_t eraseFinished = 255;
constexpr std::uint32_t maxRoutesPerRead = 128;
// A device reporting more segments than this is broken; reading them all would take for ever.
constexpr std::uint32_t maxNvmSegments = 1024;

// The head of "App_Env" read for the serial number: the key "serial_str=" and 64 characters.
constexpr const char* appEnvSegmentName = "App_Env";
constexpr std::uint32_t appEnvSerialLength = 75;
constexpr const char* serialKeys[] = { "serial_str=", "SERIAL_NO=" };

[[noreturn]] void fail(const std::string& message)
{
    throw std::runtime_error(message);
}

[[noreturn]] void failWithStatus(const char* message, std::uint32_t status)
{
    fail(message + std::to_string(status));
}

// How many items of itemSize fit in one transfer after a fixed header; 0 when none fit.
std::uint32_t itemsPerTransfer(std::uint32_t maxTransfer, std::size_t header, std::size_t itemSize) noexcept
{
    return maxTransfer > header ? static_cast<std::uint32_t>((maxTransfer - header) / itemSize) : 0;
}

// What one transfer must carry for the chunk arithmetic of each category to make progress:
// a device whose maximum is smaller would make the operations loop for ever or underflow.
struct TransferNeed
{
    std::uint16_t category;
    std::size_t header;
    std::size_t itemSize;
};

constexpr TransferNeed transferNeeds[] = {
    { dcp::category::router, dcp::routerWriteRequest::headerSize, 4 },
    { dcp::category::mixer, dcp::mixerRequest::writeHeaderSize, 2 },
    { dcp::category::peak, 0, 4 },
    { dcp::category::nvm, dcp::nvmProgramRequest::headerSize, 1 },
};

std::uint32_t requireItemsPerTransfer(std::uint32_t maxTransfer, std::size_t header, std::size_t itemSize)
{
    const auto items = itemsPerTransfer(maxTransfer, header, itemSize);
    if (items == 0)
        fail("Maximum DCP transfer size too small: " + std::to_string(maxTransfer));
    return items;
}

std::uint32_t percentOf(std::uint64_t part, std::uint64_t whole) noexcept
{
    return static_cast<std::uint32_t>(part * 100 / whole);
}

std::int16_t toCoefficient(float gain, std::uint32_t unity) noexcept
{
    const float scaled = gain * static_cast<float>(unity);
    if (std::isnan(scaled))
        return 0;
    return static_cast<std::int16_t>(std::clamp(scaled, -32768.0f, 32767.0f));
}

} // namespace

DeviceBase::DeviceBase()
    : sleep([](std::chrono::milliseconds duration) { std::this_thread::sleep_for(duration); })
    , eraseTimeout(defaultEraseTimeout)
{
}

DeviceBase::~DeviceBase() = default;

void DeviceBase::setSleepFunction(SleepFunction newSleep)
{
    sleep = std::move(newSleep);
}

void DeviceBase::setEraseTimeout(std::chrono::milliseconds timeout)
{
    eraseTimeout = timeout;
}

std::uint32_t DeviceBase::exchange(std::uint16_t category, std::uint16_t command, const std::uint8_t* request,
    std::size_t requestSize, std::uint8_t* response, std::size_t capacity, std::size_t* received)
{
    if (response == nullptr || capacity == 0)
        return dcpCommand(category, command, request, requestSize, nullptr, nullptr);
    std::size_t size = capacity;
    const auto status = dcpCommand(category, command, request, requestSize, response, &size);
    if (received != nullptr)
        *received = size;
    return status;
}

void DeviceBase::initialise()
{
    const syslog::Trace trace("DeviceBase::initialise()");
    auto expected = State::created;
    if (! state.compare_exchange_strong(expected, State::initialising))
        fail("Trying to re-initialise a device");

    readCategorySupport();
    checkTransferSizeFitsCategories();

    if (const auto status
        = exchange(dcp::category::system, dcp::systemCommand::info, nullptr, 0, systemInfo.data(), systemInfo.size());
        status != 0)
        failWithStatus("Error getting system info: ", status);

    if (routerIsSupported())
    {
        if (const auto status = exchange(dcp::category::router, dcp::routerCommand::capabilities, nullptr, 0,
                routerCapabilities.data(), routerCapabilities.size());
            status != 0)
            failWithStatus("Error getting router capabilities: ", status);
    }

    // A failure here shows as zeroed capabilities.
    if (mixerIsSupported())
        exchange(dcp::category::mixer, dcp::mixerCommand::capabilities, nullptr, 0, mixerCapabilities.data(),
            mixerCapabilities.size());
    if (peakIsSupported())
        exchange(dcp::category::peak, dcp::peakCommand::capabilities, nullptr, 0, peakCapabilities.data(),
            peakCapabilities.size());

    readNvmCapabilities();

    callDelegate([](DeviceDelegate& receiver) { receiver.mount(); });
    expected = State::initialising;
    state.compare_exchange_strong(expected, State::ready);
}

void DeviceBase::readCategorySupport()
{
    for (auto category = dcp::category::firstQueried; category <= dcp::category::lastQueried; ++category)
    {
        bool supported = false;
        try
        {
            std::uint8_t request[2];
            le::write<std::uint16_t>(request, category);
            std::uint8_t answer = 0;
            const auto status = exchange(
                dcp::category::system, dcp::systemCommand::isCategorySupported, request, sizeof(request), &answer, 1);
            supported = status == 0 && answer != 0;
        }
        catch (const std::exception& e)
        {
            syslog::error("Error requesting whether device supports %s: %s",
                std::string(dcp::getCategoryName(category)).c_str(), e.what());
        }
        categorySupport[category] = supported;
    }
}

void DeviceBase::checkTransferSizeFitsCategories() const
{
    const auto maxTransfer = maxTransferSize();
    for (const auto& need : transferNeeds)
        if (supportsDcpCategory(need.category) && itemsPerTransfer(maxTransfer, need.header, need.itemSize) == 0)
            fail("Maximum DCP transfer size too small for the " + std::string(dcp::getCategoryName(need.category))
                + " category: " + std::to_string(maxTransfer));
}

void DeviceBase::readNvmCapabilities()
{
    nvmCapabilities.fill(0);
    m_segmentInfos.clear();
    if (! isNvmSupported())
        return;
    if (exchange(dcp::category::nvm, dcp::nvmCommand::capabilities, nullptr, 0, nvmCapabilities.data(),
            nvmCapabilities.size())
        != 0)
    {
        nvmCapabilities.fill(0);
        return;
    }

    const auto count = le::read<std::uint32_t>(nvmCapabilities.data() + dcp::nvmCapabilities::segmentCount);
    if (count > maxNvmSegments)
        fail("Device reports too many NVM segments: " + std::to_string(count));

    m_segmentInfos.assign(count, {});
    for (std::uint32_t index = 0; index < count; ++index)
    {
        std::uint8_t request[4];
        le::write(request, index);
        auto& info = m_segmentInfos[index];
        exchange(dcp::category::nvm, dcp::nvmCommand::segmentInfo, request, sizeof(request), info.data(), info.size());
        info.back() = 0;
    }
}

void DeviceBase::shutdown()
{
    const syslog::Trace trace("DeviceBase::shutdown()");
    if (state.exchange(State::shutDown) != State::shutDown)
        callDelegate([](DeviceDelegate& receiver) { receiver.unmount(); });
}

std::uint32_t DeviceBase::flushDcp()
{
    syslog::verbose("DeviceBase::flushDcp()");
    return dcpCommand(dcp::category::system, dcp::systemCommand::flush, nullptr, 0, nullptr, nullptr);
}

std::uint32_t DeviceBase::notifyUpdates()
{
    return 0;
}

void DeviceBase::onDcpNotification(std::uint32_t) { }

void DeviceBase::setDelegate(DeviceDelegate* newDelegate)
{
    std::unique_lock lock(delegateMutex);
    delegate = newDelegate;
    const auto self = std::this_thread::get_id();
    delegateCallEnded.wait(lock,
        [&]
        { return std::all_of(delegateCallers.begin(), delegateCallers.end(), [&](auto id) { return id == self; }); });
}

DeviceBase::DelegateCall::DelegateCall(const DeviceBase& device)
    : device(device)
{
    const std::lock_guard lock(device.delegateMutex);
    delegate = device.delegateSilenced ? nullptr : device.delegate;
    if (delegate != nullptr)
        device.delegateCallers.push_back(std::this_thread::get_id());
}

DeviceBase::DelegateCall::~DelegateCall()
{
    if (delegate == nullptr)
        return;
    {
        const std::lock_guard lock(device.delegateMutex);
        const auto self
            = std::find(device.delegateCallers.begin(), device.delegateCallers.end(), std::this_thread::get_id());
        device.delegateCallers.erase(self);
    }
    device.delegateCallEnded.notify_all();
}

bool DeviceBase::supportsDcpCategory(std::uint16_t category) const
{
    const auto found = categorySupport.find(category);
    return found != categorySupport.end() && found->second;
}

std::uint32_t DeviceBase::resetDevice()
{
    return dcpCommand(dcp::category::system, dcp::systemCommand::reset, nullptr, 0, nullptr, nullptr);
}

std::uint32_t DeviceBase::getFirmwareBuild() const
{
    return le::read<std::uint16_t>(systemInfo.data() + dcp::systemInfo::firmwareBuild);
}

std::uint32_t DeviceBase::getProductId() const
{
    return le::read<std::uint32_t>(systemInfo.data() + dcp::systemInfo::productId);
}

std::uint32_t DeviceBase::getVendorId() const
{
    return le::read<std::uint32_t>(systemInfo.data() + dcp::systemInfo::vendorId);
}

bool DeviceBase::canSampleRate(std::uint32_t)
{
    fail("Sample rate not implemented");
}

void DeviceBase::setSampleRate(std::uint32_t)
{
    fail("Sample rate not implemented");
}

std::uint32_t DeviceBase::getSampleRate()
{
    fail("Sample rate not implemented");
}

void DeviceBase::setClockSource(std::uint32_t)
{
    fail("Clock source not supported");
}

std::uint32_t DeviceBase::getClockSource()
{
    fail("Clock source not supported");
}

bool DeviceBase::isClockLocked()
{
    fail("Clock lock not supported");
}

bool DeviceBase::routerIsSupported() const
{
    return supportsDcpCategory(dcp::category::router);
}

void DeviceBase::requireRouter() const
{
    if (! routerIsSupported())
        fail("Routing not supported by this device");
}

std::uint32_t DeviceBase::numRoutes(DCP_ROUTER_BUFFER buffer) const
{
    requireRouter();
    const auto* caps = routerCapabilities.data();
    const auto flags = caps[dcp::routerCapabilities::flags];
    const auto table0 = le::read<std::uint16_t>(caps + dcp::routerCapabilities::routes0);
    switch (buffer)
    {
        case routerBufferUpTo48k:
            return table0;
        case routerBufferUpTo96k:
            return (flags & dcp::routerCapabilities::hasTable1) != 0
                ? le::read<std::uint16_t>(caps + dcp::routerCapabilities::routes1)
                : table0;
        case routerBufferAbove96k:
            return (flags & dcp::routerCapabilities::hasTable2) != 0
                ? le::read<std::uint16_t>(caps + dcp::routerCapabilities::routes2)
                : table0;
    }
    return 0;
}

void DeviceBase::setRouter(
    DCP_ROUTER_BUFFER buffer, std::uint32_t first, const std::uint32_t* routes, std::uint32_t count)
{
    requireRouter();
    const auto perChunk = requireItemsPerTransfer(maxTransferSize(), dcp::routerWriteRequest::headerSize, 4);
    std::vector<std::uint8_t> request;
    for (std::uint32_t done = 0; done < count;)
    {
        const auto n = std::min(count - done, perChunk);
        request.assign(dcp::routerWriteRequest::headerSize + std::size_t { n } * 4, 0);
        le::write(request.data() + dcp::routerWriteRequest::first, static_cast<std::uint16_t>(first + done));
        request[dcp::routerWriteRequest::table] = static_cast<std::uint8_t>(buffer);
        for (std::uint32_t i = 0; i < n; ++i)
            le::write(request.data() + dcp::routerWriteRequest::headerSize + i * 4, routes[done + i]);
        if (const auto status
            = exchange(dcp::category::router, dcp::routerCommand::write, request.data(), request.size(), nullptr, 0);
            status != 0)
            failWithStatus("Encountered an error whilst setting router: ", status);
        done += n;
    }
}

void DeviceBase::getRouter(DCP_ROUTER_BUFFER buffer, std::uint32_t first, std::uint32_t* routes, std::uint32_t count)
{
    requireRouter();
    const auto perChunk = std::min(requireItemsPerTransfer(maxTransferSize(), 0, 4), maxRoutesPerRead);
    std::vector<std::uint8_t> response;
    for (std::uint32_t done = 0; done < count;)
    {
        const auto n = std::min(count - done, perChunk);
        std::uint8_t request[dcp::routerReadRequest::size] {};
        le::write(request + dcp::routerReadRequest::first, static_cast<std::uint16_t>(first + done));
        request[dcp::routerReadRequest::count] = static_cast<std::uint8_t>(n);
        request[dcp::routerReadRequest::table] = static_cast<std::uint8_t>(buffer);
        response.assign(std::size_t { n } * 4, 0);
        std::size_t received = 0;
        if (const auto status = exchange(dcp::category::router, dcp::routerCommand::read, request, sizeof(request),
                response.data(), response.size(), &received);
            status != 0)
            failWithStatus("Encountered an error whilst fetching router: ", status);
        if (received != response.size())
            fail("Didn't receive correct number of routes");
        for (std::uint32_t i = 0; i < n; ++i)
            routes[done + i] = le::read<std::uint32_t>(response.data() + i * 4);
        done += n;
    }
}

bool DeviceBase::mixerIsSupported() const
{
    return supportsDcpCategory(dcp::category::mixer);
}

void DeviceBase::requireMixer() const
{
    if (! mixerIsSupported())
        fail("Mixing not supported by this device");
    // The position arithmetic divides by the number of inputs.
    if (numMixerInputs() == 0)
        fail("Mixer has no inputs");
}

std::uint32_t DeviceBase::numMixerOutputs() const
{
    return mixerCapabilities[dcp::mixerCapabilities::outputs];
}

std::uint32_t DeviceBase::numMixerInputs() const
{
    return mixerCapabilities[dcp::mixerCapabilities::inputs];
}

std::uint32_t DeviceBase::mixerBitResolution() const
{
    return mixerCapabilities[dcp::mixerCapabilities::bitResolution];
}

bool DeviceBase::mixerIsSigned() const
{
    return (mixerCapabilities[dcp::mixerCapabilities::flags] & dcp::mixerCapabilities::signedFlag) != 0;
}

std::uint32_t DeviceBase::mixerUnityGainCoeff() const
{
    return std::uint32_t { 1 } << (mixerCapabilities[dcp::mixerCapabilities::unityGainShift] & 31);
}

void DeviceBase::advanceMixerPosition(std::uint32_t& input, std::uint32_t& output, std::uint32_t count) const
{
    const auto inputs = numMixerInputs();
    const auto position = std::uint64_t { input } + count;
    input = static_cast<std::uint32_t>(position % inputs);
    output += static_cast<std::uint32_t>(position / inputs);
}

void DeviceBase::setMixerCoeffs(std::uint32_t firstInput, std::uint32_t output, float* gains, std::uint32_t count)
{
    requireMixer();
    const auto perChunk = requireItemsPerTransfer(maxTransferSize(), dcp::mixerRequest::writeHeaderSize, 2);
    const auto unity = mixerUnityGainCoeff();
    auto input = firstInput;
    std::vector<std::uint8_t> request;
    for (std::uint32_t done = 0; done < count;)
    {
        const auto n = std::min(count - done, perChunk);
        request.assign(dcp::mixerRequest::writeHeaderSize + std::size_t { n } * 2, 0);
        request[dcp::mixerRequest::output] = static_cast<std::uint8_t>(output);
        request[dcp::mixerRequest::firstInput] = static_cast<std::uint8_t>(input);
        for (std::uint32_t i = 0; i < n; ++i)
            le::write(request.data() + dcp::mixerRequest::writeHeaderSize + i * 2,
                static_cast<std::uint16_t>(toCoefficient(gains[done + i], unity)));
        if (const auto status
            = exchange(dcp::category::mixer, dcp::mixerCommand::write, request.data(), request.size(), nullptr, 0);
            status != 0)
            failWithStatus("Encountered an error whilst setting mixer coefficients: ", status);
        advanceMixerPosition(input, output, n);
        done += n;
    }
}

void DeviceBase::getMixerCoeffs(std::uint32_t firstInput, std::uint32_t output, float* gains, std::uint32_t count)
{
    requireMixer();
    const auto perChunk = std::min<std::uint32_t>(requireItemsPerTransfer(maxTransferSize(), 0, 2), 0xFFFF);
    const float scale = 1.0f / static_cast<float>(mixerUnityGainCoeff());
    auto input = firstInput;
    std::vector<std::uint8_t> response;
    for (std::uint32_t done = 0; done < count;)
    {
        const auto n = std::min(count - done, perChunk);
        std::uint8_t request[dcp::mixerRequest::readSize] {};
        request[dcp::mixerRequest::output] = static_cast<std::uint8_t>(output);
        request[dcp::mixerRequest::firstInput] = static_cast<std::uint8_t>(input);
        le::write(request + dcp::mixerRequest::count, static_cast<std::uint16_t>(n));
        response.assign(std::size_t { n } * 2, 0);
        if (const auto status = exchange(dcp::category::mixer, dcp::mixerCommand::read, request, sizeof(request),
                response.data(), response.size());
            status != 0)
            failWithStatus("Encountered an error whilst fetching mixer coefficients: ", status);
        for (std::uint32_t i = 0; i < n; ++i)
            gains[done + i]
                = static_cast<float>(static_cast<std::int16_t>(le::read<std::uint16_t>(response.data() + i * 2)))
                * scale;
        advanceMixerPosition(input, output, n);
        done += n;
    }
}

bool DeviceBase::peakIsSupported() const
{
    return supportsDcpCategory(dcp::category::peak);
}

std::uint32_t DeviceBase::numPeaks() const
{
    return le::read<std::uint16_t>(peakCapabilities.data() + dcp::peakCapabilities::count);
}

std::uint32_t DeviceBase::peakBitResolution() const
{
    return peakCapabilities[dcp::peakCapabilities::bitResolution];
}

void DeviceBase::getPeaks(std::uint32_t first, std::uint32_t* peaks, std::uint32_t count, bool reset)
{
    const auto perChunk = std::min<std::uint32_t>(requireItemsPerTransfer(maxTransferSize(), 0, 4), 0xFFFF);
    std::vector<std::uint8_t> response;
    for (std::uint32_t done = 0; done < count;)
    {
        const auto n = std::min(count - done, perChunk);
        const bool last = done + n == count;
        std::uint8_t request[dcp::peakRequest::size] {};
        le::write(request + dcp::peakRequest::first, static_cast<std::uint16_t>(first + done));
        le::write(request + dcp::peakRequest::count, static_cast<std::uint16_t>(n));
        le::write<std::uint32_t>(request + dcp::peakRequest::reset, last && reset ? 1 : 0);
        response.assign(std::size_t { n } * 4, 0);
        if (const auto status = exchange(dcp::category::peak, dcp::peakCommand::read, request, sizeof(request),
                response.data(), response.size());
            status != 0)
            failWithStatus("Encountered an error whilst fetching peaks: ", status);
        for (std::uint32_t i = 0; i < n; ++i)
            peaks[done + i] = le::read<std::uint32_t>(response.data() + i * 4);
        done += n;
    }
}

bool DeviceBase::isNvmSupported() const
{
    return supportsDcpCategory(dcp::category::nvm);
}

void DeviceBase::requireNvm() const
{
    if (! isNvmSupported())
        fail("NVM not supported for this device");
}

const std::uint8_t* DeviceBase::segmentInfo(std::uint32_t index) const
{
    requireNvm();
    if (index >= m_segmentInfos.size())
        fail("Invalid NVM segment index: " + std::to_string(index));
    return m_segmentInfos[index].data();
}

std::uint32_t DeviceBase::nvmSize() const
{
    requireNvm();
    return le::read<std::uint32_t>(nvmCapabilities.data() + dcp::nvmCapabilities::totalSize);
}

std::uint32_t DeviceBase::numNvmSegments() const
{
    requireNvm();
    return static_cast<std::uint32_t>(m_segmentInfos.size());
}

std::uint32_t DeviceBase::getSegmentIndex(const std::string& name) const
{
    requireNvm();
    for (std::uint32_t index = 0; index < m_segmentInfos.size(); ++index)
        if (getSegmentName(index) == name)
            return index;
    return noSegment;
}

std::string DeviceBase::getSegmentName(std::uint32_t index) const
{
    const auto* name = reinterpret_cast<const char*>(segmentInfo(index) + dcp::segmentInfo::name);
    return std::string(name, ::strnlen(name, dcp::segmentInfo::nameSize));
}

std::uint32_t DeviceBase::getSegmentSize(std::uint32_t index) const
{
    return le::read<std::uint32_t>(segmentInfo(index) + dcp::segmentInfo::segmentSize);
}

void DeviceBase::reportProgress(std::uint32_t percent, DeviceDelegate::FirmwareOperation operation) const
{
    // Read each time: setDelegate(nullptr) in the middle of an operation silences it from then on.
    callDelegate([&](DeviceDelegate& receiver) { receiver.firmwareProgress(percent, operation); });
}

void DeviceBase::eraseNvmSegment(std::uint32_t index)
{
    segmentInfo(index);
    reportProgress(0, DeviceDelegate::FirmwareOperation::erase);

    std::uint8_t request[dcp::nvmEraseRequest::size] {};
    le::write(request, index);
    // A refusal here shows in the progress poll.
    exchange(dcp::category::nvm, dcp::nvmCommand::erase, request, sizeof(request), nullptr, 0);

    std::chrono::milliseconds waited { 0 };
    for (;;)
    {
        std::uint8_t answer = 0;
        if (const auto status
            = exchange(dcp::category::nvm, dcp::nvmCommand::eraseProgress, request, sizeof(request), &answer, 1);
            status != 0)
            failWithStatus("Encountered an error whilst erasing NVM segment: ", status);
        reportProgress(answer * 99u / 255u, DeviceDelegate::FirmwareOperation::erase);
        sleep(erasePollInterval);
        waited += erasePollInterval;
        if (answer == eraseFinished)
            break;
        // A device that never reports the end must not hold its caller for ever.
        if (waited >= eraseTimeout)
            fail("Timed out whilst erasing NVM segment");
    }
    reportProgress(100, DeviceDelegate::FirmwareOperation::erase);
}

void DeviceBase::programNvmSegment(std::uint32_t index, const std::uint8_t* data, std::uint32_t size, bool verify)
{
    segmentInfo(index);
    const auto perBlock = requireItemsPerTransfer(maxTransferSize(), dcp::nvmProgramRequest::headerSize, 1);
    std::uint32_t expectedCrc = 0;
    if (size != 0 && verify)
        expectedCrc = crc32(data, size);

    reportProgress(0, DeviceDelegate::FirmwareOperation::program);
    std::vector<std::uint8_t> request;
    for (std::uint32_t offset = 0; offset < size;)
    {
        const auto n = std::min(size - offset, perBlock);
        request.assign(dcp::nvmProgramRequest::headerSize + std::size_t { n }, 0);
        le::write(request.data() + dcp::nvmProgramRequest::index, index);
        le::write(request.data() + dcp::nvmProgramRequest::offset, offset);
        std::copy_n(data + offset, n, request.data() + dcp::nvmProgramRequest::headerSize);
        if (const auto status
            = exchange(dcp::category::nvm, dcp::nvmCommand::program, request.data(), request.size(), nullptr, 0);
            status != 0)
            failWithStatus("Encountered an error whilst programming NVM segment: ", status);
        reportProgress(percentOf(offset, size), DeviceDelegate::FirmwareOperation::program);
        offset += n;
    }
    reportProgress(100, DeviceDelegate::FirmwareOperation::program);

    if (verify && calculateNvmCrc32(index, size) != expectedCrc)
        fail("Device CRC doesn't match");
}

std::uint32_t DeviceBase::downloadNvm(std::vector<std::uint8_t>& out, std::uint32_t index, std::uint32_t length)
{
    requireNvm();
    std::uint32_t total = 0;
    if (index < m_segmentInfos.size())
    {
        total = getSegmentSize(index);
        if (length != 0 && length <= total)
            total = length;
    }
    else
    {
        total = nvmSize();
    }
    // The buffer grows with the blocks read rather than all at once: the total is the device's
    // claim, and a device claiming gigabytes must not make the host allocate them up front.
    out.clear();

    const auto perBlock = requireItemsPerTransfer(maxTransferSize(), 0, 1);
    reportProgress(0, DeviceDelegate::FirmwareOperation::download);
    std::uint64_t received = 0;
    for (std::uint32_t offset = 0; offset < total;)
    {
        const auto n = std::min(total - offset, perBlock);
        out.resize(std::size_t { offset } + n, 0);
        std::uint8_t request[dcp::nvmDownloadRequest::size] {};
        le::write(request + dcp::nvmDownloadRequest::index, index);
        le::write(request + dcp::nvmDownloadRequest::offset, offset);
        le::write(request + dcp::nvmDownloadRequest::length, n);
        std::size_t blockReceived = 0;
        if (const auto status = exchange(dcp::category::nvm, dcp::nvmCommand::download, request, sizeof(request),
                out.data() + offset, n, &blockReceived);
            status != 0)
            failWithStatus("Encountered an error whilst downloading NVM segment: ", status);
        received += blockReceived;
        offset += n;
        reportProgress(percentOf(offset, total), DeviceDelegate::FirmwareOperation::download);
    }
    reportProgress(100, DeviceDelegate::FirmwareOperation::download);
    if (received != total)
        fail("Received incorrect amount of data");
    return total;
}

std::uint32_t DeviceBase::calculateNvmCrc32(std::uint32_t index, std::uint32_t length)
{
    segmentInfo(index);
    reportProgress(0, DeviceDelegate::FirmwareOperation::crcCalculation);
    std::uint32_t crc = 0;
    std::uint32_t offset = 0;
    for (auto remaining = length; remaining > 0;)
    {
        std::uint8_t request[dcp::nvmCrcRequest::size] {};
        le::write(request + dcp::nvmCrcRequest::index, index);
        le::write(request + dcp::nvmCrcRequest::offset, offset);
        le::write(request + dcp::nvmCrcRequest::crc, crc);
        le::write(request + dcp::nvmCrcRequest::remaining, remaining);
        std::uint8_t response[dcp::nvmCrcResponse::size] {};
        std::size_t received = 0;
        if (const auto status = exchange(dcp::category::nvm, dcp::nvmCommand::crc, request, sizeof(request), response,
                sizeof(response), &received);
            status != 0)
            failWithStatus("Encountered an error whilst calculating NVM segment CRC: ", status);
        const auto processed = le::read<std::uint32_t>(response + dcp::nvmCrcResponse::processed);
        // An answer that covers nothing would repeat for ever.
        if (received < sizeof(response) || processed == 0 || processed > remaining)
            fail("Device returned invalid CRC32 size");
        crc = le::read<std::uint32_t>(response + dcp::nvmCrcResponse::crc);
        offset += processed;
        remaining -= processed;
        reportProgress(percentOf(offset, length), DeviceDelegate::FirmwareOperation::crcCalculation);
    }
    reportProgress(100, DeviceDelegate::FirmwareOperation::crcCalculation);
    return crc;
}

std::uint32_t DeviceBase::vendorDcpCommand(std::uint16_t category, std::uint16_t command, const void* data,
    std::size_t dataSize, void* response, std::size_t* responseSize)
{
    return dcpCommand(category, command, data, dataSize, response, responseSize);
}

std::string DeviceBase::getSerialNumber() const
{
    if (serialNumber.empty())
        serialNumber = const_cast<DeviceBase*>(this)->readSerialNumber();
    return serialNumber;
}

std::string DeviceBase::readSerialNumber()
{
    const auto usbSerial = std::to_string(le::read<std::uint32_t>(systemInfo.data() + dcp::systemInfo::serialNumber));
    if (! isNvmSupported())
        return usbSerial;

    // Without the segment, downloadNvm would read the whole flash.
    const auto index = getSegmentIndex(appEnvSegmentName);
    if (index >= m_segmentInfos.size())
        return usbSerial;

    std::vector<std::uint8_t> bytes;
    {
        // No progress reports for this internal read.
        struct DelegateSilencer
        {
            explicit DelegateSilencer(DeviceBase& device)
                : device(device)
            {
                const std::lock_guard lock(device.delegateMutex);
                device.delegateSilenced = true;
            }
            ~DelegateSilencer()
            {
                const std::lock_guard lock(device.delegateMutex);
                device.delegateSilenced = false;
            }
            DeviceBase& device;
        } silencer { *this };
        downloadNvm(bytes, index, appEnvSerialLength);
    }

    const std::string text(bytes.begin(), bytes.end());
    syslog::verbose("appEnvString:<%s>", text.c_str());
    auto result = usbSerial;
    for (const std::string_view key : serialKeys)
        if (text.starts_with(key))
        {
            const auto value = std::string_view(text).substr(key.size());
            result = std::string(value.substr(0, value.find('\n')));
        }
    if (result != usbSerial)
        syslog::error("!!!usbSerial(%s) != nvmSerial(%s)", usbSerial.c_str(), result.c_str());
    return result;
}

std::uint32_t DeviceBase::getMinBufferSize()
{
    return 32;
}

std::uint32_t DeviceBase::getMaxBufferSize()
{
    return 2048;
}

std::uint32_t DeviceBase::getBufferSize()
{
    return 0;
}

void DeviceBase::setBufferSize(std::uint32_t) { }

std::uint32_t DeviceBase::maxDcpTransferSize() const
{
    return maxTransferSize();
}

} // namespace Pal
