#include "testsupport/FakeDiceDriver.h"

#include "pal/DcpProtocol.h"
#include "pal/LittleEndian.h"
#include "pal/pcie/DiceDriverProtocol.h"

#include <algorithm>
#include <cstring>

namespace testsupport
{
namespace
{

using Result = Pal::DiceDriverConnection::Result;

namespace command = Pal::diceDriver::command;
namespace registration = Pal::diceDriver::registration;

std::uint32_t read32(const std::uint8_t* request, std::size_t size)
{
    return size >= 4 ? Pal::littleEndian::read<std::uint32_t>(request) : 0;
}

} // namespace

class FakeDiceDriver::Connection final : public Pal::DiceDriverConnection
{
public:
    explicit Connection(std::shared_ptr<FakeDiceDriver> driver)
        : driver(std::move(driver))
    {
    }

    Result open() override
    {
        std::lock_guard lock(driver->mutex);
        if (driver->openResult == success)
            driver->open = true;
        return driver->openResult;
    }

    void close() override
    {
        std::lock_guard lock(driver->mutex);
        driver->open = false;
        driver->portEnabled = false;
    }

    Result getVersion(std::array<std::uint8_t, 16>& record) override
    {
        std::lock_guard lock(driver->mutex);
        if (! driver->open)
            return notOpen;
        record.fill(0);
        Pal::littleEndian::write(record.data() + Pal::diceDriver::versionMinimumOffset, driver->minimumPalApiVersion);
        return success;
    }

    Result callDcp(std::uint64_t deviceId, std::uint16_t category, std::uint16_t command, const void* request,
        std::size_t requestSize, void* response, std::size_t* responseSize, std::uint64_t& deviceStatus) override
    {
        return driver->call(deviceId, category, command, request, requestSize, response, responseSize, deviceStatus);
    }

    Result setNotificationPort(bool enabled) override
    {
        std::lock_guard lock(driver->mutex);
        if (! driver->open)
            return notOpen;
        if (enabled && driver->notificationPortResult != success)
            return driver->notificationPortResult;
        driver->portEnabled = enabled;
        return success;
    }

private:
    std::shared_ptr<FakeDiceDriver> driver;
};

FakeDiceDriver::FakeDiceDriver(std::uint32_t minimumPalApiVersion)
    : minimumPalApiVersion(minimumPalApiVersion)
{
}

std::unique_ptr<Pal::DiceDriverConnection> FakeDiceDriver::connect()
{
    return std::make_unique<Connection>(shared_from_this());
}

void FakeDiceDriver::setBus(const Bus& newBus)
{
    std::lock_guard lock(mutex);
    bus = newBus;
}

FakeDiceDriver::Bus FakeDiceDriver::getBus() const
{
    std::lock_guard lock(mutex);
    return bus;
}

void FakeDiceDriver::addDevice(std::uint64_t deviceId, std::shared_ptr<deviceemulator::DeviceEmulator> emulator)
{
    std::lock_guard lock(mutex);
    devices[deviceId] = std::move(emulator);
}

std::shared_ptr<deviceemulator::DeviceEmulator> FakeDiceDriver::getDevice(std::uint64_t deviceId) const
{
    std::lock_guard lock(mutex);
    const auto it = devices.find(deviceId);
    return it != devices.end() ? it->second : nullptr;
}

std::array<std::uint8_t, 88> FakeDiceDriver::busRecord() const
{
    std::array<std::uint8_t, 88> record {};
    Pal::littleEndian::write(record.data() + 8, bus.clockSource);
    Pal::littleEndian::write(record.data() + 12, bus.sampleRate);
    Pal::littleEndian::write(record.data() + 16, bus.busValue);
    Pal::littleEndian::write(record.data() + 20, bus.bufferSize);
    Pal::littleEndian::write(record.data() + 24, bus.minBufferSize);
    Pal::littleEndian::write(record.data() + 28, bus.maxBufferSize);
    for (std::size_t i = 0; i < std::min<std::size_t>(bus.deviceIds.size(), 5); ++i)
        Pal::littleEndian::write(record.data() + 40 + 8 * i, bus.deviceIds[i]);
    Pal::littleEndian::write(record.data() + 80, bus.claimedCount.value_or(std::uint32_t(bus.deviceIds.size())));
    return record;
}

Result FakeDiceDriver::driverCommand(
    std::uint16_t command, const std::uint8_t* request, std::size_t requestSize, std::vector<std::uint8_t>& answer)
{
    if (failingCommands.contains(command))
        return static_cast<Result>(0xE00002BC); // a general error of the driver
    switch (command)
    {
        case command::registerNotifications:
            if (requestSize >= registration::size)
            {
                const auto address = Pal::littleEndian::read<std::uint64_t>(request);
                if (address == 0)
                {
                    reference.reset();
                    callbackAddress = 0;
                }
                else
                {
                    callbackAddress = address;
                    reference = Pal::littleEndian::read<std::uint64_t>(request + registration::reference);
                }
            }
            break;
        case command::busConfig:
        {
            const auto record = busRecord();
            answer.assign(record.begin(), record.end());
            break;
        }
        case command::sampleRate:
            bus.sampleRate = read32(request, requestSize);
            break;
        case command::clockSource:
            bus.clockSource = read32(request, requestSize);
            break;
        case command::bufferSize:
            bus.bufferSize = read32(request, requestSize);
            break;
        case command::canSampleRate:
        {
            const auto rate = read32(request, requestSize);
            answer.assign(4, 0);
            Pal::littleEndian::write(answer.data(), std::uint32_t(rate == 44100 || rate == 48000 || rate == 96000));
            break;
        }
        default:
            break;
    }
    return Pal::DiceDriverConnection::success;
}

Result FakeDiceDriver::call(std::uint64_t deviceId, std::uint16_t category, std::uint16_t command, const void* request,
    std::size_t requestSize, void* response, std::size_t* responseSize, std::uint64_t& deviceStatus)
{
    const auto* bytes = static_cast<const std::uint8_t*>(request);
    std::shared_ptr<deviceemulator::DeviceEmulator> emulator;
    std::vector<std::uint8_t> answer;
    {
        std::lock_guard lock(mutex);
        journal.push_back({ deviceId, category, command, { bytes, bytes + (bytes != nullptr ? requestSize : 0) } });
        if (! open)
            return Pal::DiceDriverConnection::notOpen;
        if (callResult != Pal::DiceDriverConnection::success)
            return callResult;
        if (deviceId == 0 && category == Pal::dcp::category::driver)
        {
            const auto result = driverCommand(command, bytes, requestSize, answer);
            if (result != Pal::DiceDriverConnection::success)
                return result;
            deviceStatus = 0;
        }
        else
        {
            const auto it = devices.find(deviceId);
            if (it == devices.end())
                return Pal::DiceDriverConnection::badArgument;
            emulator = it->second;
        }
    }

    if (emulator != nullptr)
    {
        const auto capacity = responseSize != nullptr ? *responseSize : 0;
        const auto reply
            = emulator->execute(category, command, { bytes, bytes != nullptr ? requestSize : 0 }, capacity);
        deviceStatus = reply.status;
        answer = reply.data;
    }
    if (response != nullptr && responseSize != nullptr)
    {
        const auto kept = std::min(*responseSize, answer.size());
        if (kept > 0)
            std::memcpy(response, answer.data(), kept);
        *responseSize = kept;
    }
    return Pal::DiceDriverConnection::success;
}

void FakeDiceDriver::notify(std::uint64_t flags, std::uint64_t bits, std::uint64_t deviceId)
{
    std::optional<std::uint64_t> ref;
    {
        std::lock_guard lock(mutex);
        ref = reference;
    }
    if (ref)
        notifyWithReference(*ref, { flags, bits, deviceId });
}

void FakeDiceDriver::notifyWithReference(std::uint64_t ref, std::vector<std::uint64_t> arguments)
{
    std::uint64_t address = 0;
    {
        std::lock_guard lock(mutex);
        address = callbackAddress;
    }
    if (address == 0)
        return;
    // What the kernel does with the registration record: call the address it was given.
    const auto callback = reinterpret_cast<Pal::DiceDriverCallback>(static_cast<std::uintptr_t>(address));
    callback(ref, 0, arguments.data(), std::uint32_t(arguments.size()));
}

void FakeDiceDriver::setOpenResult(Result result)
{
    std::lock_guard lock(mutex);
    openResult = result;
}

void FakeDiceDriver::setNotificationPortResult(Result result)
{
    std::lock_guard lock(mutex);
    notificationPortResult = result;
}

void FakeDiceDriver::setCallResult(Result result)
{
    std::lock_guard lock(mutex);
    callResult = result;
}

void FakeDiceDriver::failDriverCommand(std::uint16_t command)
{
    std::lock_guard lock(mutex);
    failingCommands.insert(command);
}

bool FakeDiceDriver::isOpen() const
{
    std::lock_guard lock(mutex);
    return open;
}

bool FakeDiceDriver::notificationPortEnabled() const
{
    std::lock_guard lock(mutex);
    return portEnabled;
}

std::optional<std::uint64_t> FakeDiceDriver::registeredReference() const
{
    std::lock_guard lock(mutex);
    return reference;
}

std::uint64_t FakeDiceDriver::registeredCallbackAddress() const
{
    std::lock_guard lock(mutex);
    return callbackAddress;
}

std::vector<FakeDiceDriver::Command> FakeDiceDriver::commands() const
{
    std::lock_guard lock(mutex);
    return journal;
}

std::vector<std::uint16_t> FakeDiceDriver::driverCommands() const
{
    std::lock_guard lock(mutex);
    std::vector<std::uint16_t> result;
    for (const auto& c : journal)
        if (c.deviceId == 0 && c.category == Pal::dcp::category::driver)
            result.push_back(c.command);
    return result;
}

FakeDiceDriverServices::ServiceId FakeDiceDriverServices::add(std::shared_ptr<FakeDiceDriver> driver)
{
    std::lock_guard lock(mutex);
    const auto id = next++;
    drivers[id] = std::move(driver);
    return id;
}

void FakeDiceDriverServices::remove(ServiceId service)
{
    std::lock_guard lock(mutex);
    drivers.erase(service);
}

std::vector<FakeDiceDriverServices::ServiceId> FakeDiceDriverServices::presentServices()
{
    std::lock_guard lock(mutex);
    std::vector<ServiceId> ids;
    for (const auto& [id, driver] : drivers)
        ids.push_back(id);
    return ids;
}

std::unique_ptr<Pal::DiceDriverConnection> FakeDiceDriverServices::connect(ServiceId service)
{
    std::lock_guard lock(mutex);
    const auto it = drivers.find(service);
    return it != drivers.end() ? it->second->connect() : nullptr;
}

} // namespace testsupport
