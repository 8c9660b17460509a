#include "pal/pcie/DiceRootDriver.h"

#include "pal/DcpProtocol.h"
#include "pal/LittleEndian.h"
#include "pal/SystemDelegate.h"
#include "pal/SystemLog.h"
#include "pal/pcie/DiceDevice.h"
#include "pal/pcie/DiceDriverProtocol.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>

namespace Pal
{
namespace
{

const void* deviceAddress(const std::shared_ptr<DiceDevice>& device)
{
    return static_cast<const void*>(device.get());
}

} // namespace

DiceRootDriver::DiceRootDriver(SystemDelegate* delegate)
    : delegate(delegate)
{
}

DiceRootDriver::~DiceRootDriver() = default;

void DiceRootDriver::initialise()
{
    const Pal::syslog::Trace trace("Pal::DiceRootDriver::initialise()");
    refreshBusConfig();
    refreshDevices();
    notifyDevicesofBusUpdates();
    sendDeviceNotifications();
}

void DiceRootDriver::driverCommand(
    std::uint16_t command, const void* request, std::size_t requestSize, void* response, std::size_t* responseSize)
{
    const auto status = dcpCommand(0, dcp::category::driver, command, request, requestSize, response, responseSize);
    if (status != 0)
        throw std::runtime_error("IOConnectCallMethod returned error: " + std::to_string(std::int32_t(status)));
}

void DiceRootDriver::refreshBusConfig()
{
    const Pal::syslog::Trace trace("Pal::DiceRootDriver::refreshBusConfig()");
    tcat::tDcpPAL_BusConfigGet fresh = getBusConfig();
    std::size_t size = fresh.bytes.size();
    driverCommand(diceDriver::command::busConfig, nullptr, 0, fresh.bytes.data(), &size);
    {
        std::lock_guard lock(busConfigMutex);
        busConfig = fresh;
    }
}

bool DiceRootDriver::deviceIsAvailable(const std::shared_ptr<DiceDevice>& device) const
{
    const auto config = getBusConfig();
    for (std::uint32_t i = 0; i < config.deviceCount(); ++i)
        if (config.deviceId(i) == device->getDeviceId())
            return true;
    return false;
}

bool DiceRootDriver::refreshDevices()
{
    const Pal::syslog::Trace trace("Pal::DiceRootDriver::refreshDevices()");
    bool changed = false;

    for (auto it = devices.begin(); it != devices.end();)
    {
        if (deviceIsAvailable(*it))
        {
            ++it;
            continue;
        }
        auto device = *it;
        Pal::syslog::info("Removing device: @%p", deviceAddress(device));
        device->DeviceBase::shutdown();
        if (delegate != nullptr)
            delegate->deviceRemoved(device);
        it = devices.erase(it);
        changed = true;
    }

    for (const auto id : getIdsOfNewDevices(getBusConfig(), devices))
    {
        auto device = std::make_shared<DiceDevice>(weak_from_this(), id);
        if (delegate == nullptr)
            continue;
        if (! shouldAddDevice(getProductIdForDevice(*device), *delegate))
            continue;

        Pal::syslog::info("Adding device: @%p", deviceAddress(device));
        try
        {
            delegate->deviceAdded(device);
            device->initialise();
        }
        catch (...)
        {
            Pal::syslog::error("Error creating device: @%p", deviceAddress(device));
            delegate->deviceRemoved(device);
            continue;
        }
        devices.push_back(device);
        changed = true;
    }

    return changed;
}

bool DiceRootDriver::notifyDevicesofBusUpdates()
{
    const Pal::syslog::Trace trace("Pal::DiceRootDriver::notifyDevicesofBusUpdates()");
    const auto current = getBusConfig();
    const auto& previous = previousBusConfig;

    if (current.clockSource() != previous.clockSource())
    {
        Pal::syslog::info(
            "Clock source ID changed from %d to %d", int(previous.clockSource()), int(current.clockSource()));
        for (const auto& device : devices)
            device->clockSourceChanged();
    }
    if (current.sampleRate() != previous.sampleRate())
    {
        Pal::syslog::info("Sample rate changed from %d to %d", int(previous.sampleRate()), int(current.sampleRate()));
        for (const auto& device : devices)
            device->sampleRateChanged();
    }
    if (current.bufferSize() != previous.bufferSize())
        for (const auto& device : devices)
            device->bufferSizeChanged();

    const bool changed = current.clockSource() != previous.clockSource()
        || current.sampleRate() != previous.sampleRate() || current.busValue() != previous.busValue();
    previousBusConfig = current;
    return changed;
}

void DiceRootDriver::sendDeviceNotifications()
{
    const Pal::syslog::Trace trace("Pal::DiceRootDriver::sendDeviceNotifications()");
    for (const auto& device : devices)
        device->notifyUpdates();
}

void DiceRootDriver::refreshDevice(std::uint64_t deviceId, std::uint32_t bits)
{
    const Pal::syslog::Trace trace(
        Pal::syslog::format("Pal::DiceRootDriver::refreshDevice(%lld, %u)", static_cast<long long>(deviceId), bits),
        "Pal::DiceRootDriver::refreshDevice()");
    for (const auto& device : devices)
        if (device->getDeviceId() == deviceId)
        {
            device->onDcpNotification(bits);
            break;
        }
}

tcat::tDcpPAL_BusConfigGet DiceRootDriver::getBusConfig() const
{
    std::lock_guard lock(busConfigMutex);
    return busConfig;
}

std::uint32_t DiceRootDriver::getSampleRate() const
{
    return getBusConfig().sampleRate();
}

std::uint32_t DiceRootDriver::getClockSource() const
{
    return getBusConfig().clockSource();
}

std::uint32_t DiceRootDriver::getBufferSize() const
{
    return getBusConfig().bufferSize();
}

std::uint32_t DiceRootDriver::getMinBufferSize() const
{
    return getBusConfig().minBufferSize();
}

std::uint32_t DiceRootDriver::getMaxBufferSize() const
{
    return getBusConfig().maxBufferSize();
}

bool DiceRootDriver::canSampleRate(std::uint32_t rate)
{
    std::array<std::uint8_t, 4> request {};
    std::array<std::uint8_t, 4> answer {};
    littleEndian::write(request.data(), rate);
    std::size_t size = answer.size();
    driverCommand(diceDriver::command::canSampleRate, request.data(), request.size(), answer.data(), &size);
    return littleEndian::read<std::uint32_t>(answer.data()) != 0;
}

void DiceRootDriver::setSampleRate(std::uint32_t rate)
{
    std::array<std::uint8_t, 4> request {};
    littleEndian::write(request.data(), rate);
    driverCommand(diceDriver::command::sampleRate, request.data(), request.size(), nullptr, nullptr);
}

void DiceRootDriver::setClockSource(std::uint32_t source)
{
    std::array<std::uint8_t, 4> request {};
    littleEndian::write(request.data(), source);
    driverCommand(diceDriver::command::clockSource, request.data(), request.size(), nullptr, nullptr);
}

void DiceRootDriver::setBufferSize(std::uint32_t frames)
{
    std::array<std::uint8_t, 4> request {};
    littleEndian::write(request.data(), frames);
    driverCommand(diceDriver::command::bufferSize, request.data(), request.size(), nullptr, nullptr);
}

bool isUsbDevice(std::uint32_t productId)
{
    return productId != 2;
}

bool shouldAddDevice(std::uint32_t productId, SystemDelegate& delegate)
{
    if (productId == 2)
        return true;
    return delegate.supportsUsb() && delegate.supportsUsbDevice(productId);
}

std::vector<std::uint64_t> getIdsOfNewDevices(
    const tcat::tDcpPAL_BusConfigGet& busConfig, const std::vector<std::shared_ptr<DiceDevice>>& devices)
{
    std::vector<std::uint64_t> ids;
    for (std::uint32_t i = 0; i < busConfig.deviceCount(); ++i)
    {
        const auto id = busConfig.deviceId(i);
        const bool known = std::any_of(
            devices.begin(), devices.end(), [&](const auto& device) { return device->getDeviceId() == id; });
        if (! known)
            ids.push_back(id);
    }
    return ids;
}

std::uint32_t getProductIdForDevice(DiceDevice& device)
{
    std::array<std::uint8_t, dcp::systemInfo::size> info {};
    std::size_t size = info.size();
    const auto status
        = device.dcpCommand(dcp::category::system, dcp::systemCommand::info, nullptr, 0, info.data(), &size);
    if (status != 0)
        throw std::runtime_error("Error getting system info: " + std::to_string(status));
    return littleEndian::read<std::uint32_t>(info.data() + dcp::systemInfo::productId);
}

} // namespace Pal
