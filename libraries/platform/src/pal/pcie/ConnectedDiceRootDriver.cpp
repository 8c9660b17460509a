#include "pal/pcie/ConnectedDiceRootDriver.h"

#include "pal/DcpProtocol.h"
#include "pal/LittleEndian.h"
#include "pal/SystemLog.h"
#include "pal/pcie/DiceDriverProtocol.h"

#include <stdexcept>
#include <string>

namespace Pal
{
ConnectedDiceRootDriver::ConnectedDiceRootDriver(
    SystemDelegate* delegate, DiceDriverServices::ServiceId service, std::unique_ptr<DiceDriverConnection> connection)
    : DiceRootDriver(delegate)
    , service(service)
    , connection(std::move(connection))
{
}

ConnectedDiceRootDriver::~ConnectedDiceRootDriver()
{
    shutdown();
}

ConnectedDiceRootDriver::NotificationSlots& ConnectedDiceRootDriver::notificationSlots()
{
    static NotificationSlots slots;
    return slots;
}

std::uint64_t ConnectedDiceRootDriver::makeReference(std::uint16_t generation, std::uint16_t slot) noexcept
{
    const auto value = static_cast<std::int32_t>((std::uint32_t(generation) << 16) | slot);
    return static_cast<std::uint64_t>(static_cast<std::int64_t>(value));
}

void ConnectedDiceRootDriver::initialise()
{
    std::lock_guard lock(mutex);
    shutdown();

    if (connection->open() != DiceDriverConnection::success)
        throw std::runtime_error("Unable to open connection to IOService");
    connected = true;

    std::array<std::uint8_t, 16> version {};
    if (connection->getVersion(version) != DiceDriverConnection::success)
        throw std::runtime_error("Unable to get driver version using: kIoctl_GetVersion");
    const auto minimum = littleEndian::read<std::uint32_t>(version.data() + diceDriver::versionMinimumOffset);
    if (minimum > diceDriver::palApiVersion)
        throw std::runtime_error("PAL API version is incompatible with driver. PAL is at "
            + std::to_string(diceDriver::palApiVersion) + ", Driver minimum: " + std::to_string(minimum));

    driverCommand(diceDriver::command::open, nullptr, 0, nullptr, nullptr);
    registerForNotifications();
    DiceRootDriver::initialise();
}

void ConnectedDiceRootDriver::registerForNotifications()
{
    auto& slots = notificationSlots();
    std::lock_guard slotLock(slots.s_notificationLock);

    if (connection->setNotificationPort(true) != DiceDriverConnection::success)
        throw std::runtime_error("Unable to set notification port on kext connection");

    std::uint16_t free = noSlot;
    for (std::uint16_t i = 0; i < slotCount; ++i)
        if (slots.s_notificationRefCons[i].owner == nullptr)
        {
            free = i;
            break;
        }
    if (free == noSlot)
        throw std::runtime_error("Maximum number of notification slots have been used");

    const auto generation = slots.s_notificationRefConGenerationCount++;
    slots.s_notificationRefCons[free] = { this, generation };
    slotIndex = free;
    registeredGeneration = generation;

    std::array<std::uint8_t, diceDriver::registration::size> record {};
    littleEndian::write(record.data(),
        static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(&ConnectedDiceRootDriver::driverCallback)));
    littleEndian::write(record.data() + diceDriver::registration::reference, makeReference(generation, free));
    littleEndian::write(record.data() + diceDriver::registration::argumentCount, diceDriver::registration::arguments);
    try
    {
        driverCommand(diceDriver::command::registerNotifications, record.data(), record.size(), nullptr, nullptr);
    }
    catch (const std::exception&)
    {
        // The root works on without notifications.
        slots.s_notificationRefCons[free] = {};
        slotIndex = noSlot;
    }
}

void ConnectedDiceRootDriver::shutdown()
{
    std::lock_guard lock(mutex);
    if (! connected)
        return;

    auto& slots = notificationSlots();
    std::lock_guard slotLock(slots.s_notificationLock);
    if (slotIndex < slotCount)
    {
        slots.s_notificationRefCons[slotIndex] = {};
        slotIndex = noSlot;
        const std::array<std::uint8_t, diceDriver::registration::size> cancel {};
        try
        {
            driverCommand(diceDriver::command::registerNotifications, cancel.data(), cancel.size(), nullptr, nullptr);
        }
        catch (const std::exception&)
        {
        }
    }
    connection->setNotificationPort(false);
    try
    {
        driverCommand(diceDriver::command::close, nullptr, 0, nullptr, nullptr);
    }
    catch (const std::exception&)
    {
    }
    connection->close();
    connected = false;
}

std::uint32_t ConnectedDiceRootDriver::dcpCommand(std::uint64_t deviceId, std::uint16_t category, std::uint16_t command,
    const void* request, std::size_t requestSize, void* response, std::size_t* responseSize)
{
    if (request == nullptr && requestSize != 0)
        throw std::invalid_argument("Expected " + std::to_string(requestSize) + " bytes");
    if (response == nullptr && responseSize != nullptr)
        throw std::invalid_argument("No destination provided for response");
    if (response != nullptr && responseSize == nullptr)
        throw std::invalid_argument("No response size provided");

    std::uint64_t deviceStatus = 1;
    const auto result
        = connection->callDcp(deviceId, category, command, request, requestSize, response, responseSize, deviceStatus);
    // A connection that is not open has done nothing: that is a failure, never a success with
    // an empty answer.
    if (result == DiceDriverConnection::notOpen)
        return static_cast<std::uint32_t>(result);
    if (result == DiceDriverConnection::badArgument)
        throw std::invalid_argument("IOConnectCallMethod returned kIOReturnBadArgument");
    if (result != DiceDriverConnection::success)
        throw std::runtime_error("IOConnectCallMethod returned error: " + std::to_string(result));
    if (deviceStatus != 0)
        throw std::runtime_error("Device returned error code: " + std::to_string(std::uint32_t(deviceStatus)));
    return 0;
}

void ConnectedDiceRootDriver::driverCallback(
    std::uint64_t reference, std::int32_t, const std::uint64_t* arguments, std::uint32_t count)
{
    if (count != 3 || arguments == nullptr)
        return;

    // The owner is kept alive by a strong reference rather than by the slot lock, so the lock is
    // not held while the owner's own lock is taken: initialise and shutdown take the two the
    // other way round.
    std::shared_ptr<DiceRootDriver> owner;
    {
        auto& slots = notificationSlots();
        std::lock_guard slotLock(slots.s_notificationLock);
        const auto slot = std::uint16_t(reference & 0xFFFF);
        const auto generation = std::uint16_t((reference >> 16) & 0xFFFF);
        if (slot >= slotCount)
            return;
        const auto& entry = slots.s_notificationRefCons[slot];
        if (entry.owner == nullptr || entry.generation != generation)
            return;
        owner = entry.owner->weak_from_this().lock();
    }
    if (owner != nullptr)
        static_cast<ConnectedDiceRootDriver&>(*owner).handleNotification(
            reference, arguments[0], arguments[1], arguments[2]);
}

void ConnectedDiceRootDriver::handleNotification(
    std::uint64_t reference, std::uint64_t flags, std::uint64_t bits, std::uint64_t deviceId)
{
    std::lock_guard lock(mutex);
    // Shut down (and its slot perhaps reused) since the slot was looked up.
    if (! connected || slotIndex >= slotCount || reference != makeReference(registeredGeneration, slotIndex))
        return;
    if ((flags & diceDriver::notificationFlag::devicesChanged) != 0)
        busConfigDirty = devicesDirty = true;
    if ((flags & diceDriver::notificationFlag::busConfigChanged) != 0)
        busConfigDirty = true;

    try
    {
        if ((flags & diceDriver::notificationFlag::applyChanges) != 0)
        {
            if (busConfigDirty)
                refreshBusConfig();
            if (devicesDirty)
                refreshDevices();
            if (busConfigDirty)
            {
                notifyDevicesofBusUpdates();
                busConfigDirty = false;
            }
            if (devicesDirty)
            {
                sendDeviceNotifications();
                devicesDirty = false;
            }
        }
        if ((flags & diceDriver::notificationFlag::deviceNotification) != 0)
        {
            refreshDevice(deviceId, static_cast<std::uint32_t>(bits));
            sendDeviceNotifications();
        }
    }
    catch (...)
    {
        Pal::syslog::error("Unhandled error in driver notification handler");
    }
}

} // namespace Pal
