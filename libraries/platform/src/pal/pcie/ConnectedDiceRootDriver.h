#pragma once

#include "pal/pcie/DiceDriverConnection.h"
#include "pal/pcie/DiceRootDriver.h"

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>

namespace Pal
{

// The root of one driver instance reached through its user-client connection: opening it, the
// version check, the registration for notifications and their dispatch. Initialised, notified
// and shut down on the thread that handles the driver's notifications; DCP commands come from
// any thread and take no lock here.
class ConnectedDiceRootDriver final : public DiceRootDriver
{
public:
    static constexpr std::uint16_t slotCount = 8;
    static constexpr std::uint16_t noSlot = slotCount;

    ConnectedDiceRootDriver(SystemDelegate* delegate, DiceDriverServices::ServiceId service,
        std::unique_ptr<DiceDriverConnection> connection);
    ~ConnectedDiceRootDriver() override;

    void initialise() override;
    void shutdown() override;
    std::uint32_t dcpCommand(std::uint64_t deviceId, std::uint16_t category, std::uint16_t command, const void* request,
        std::size_t requestSize, void* response, std::size_t* responseSize) override;

    DiceDriverServices::ServiceId getService() const noexcept { return service; }
    std::uint16_t getSlotIndex() const noexcept { return slotIndex; }

    // The driver's notification callback; the reference names the slot and its generation.
    static void driverCallback(
        std::uint64_t reference, std::int32_t result, const std::uint64_t* arguments, std::uint32_t count);
    static std::uint64_t makeReference(std::uint16_t generation, std::uint16_t slot) noexcept;

private:
    struct Slot
    {
        ConnectedDiceRootDriver* owner = nullptr;
        std::uint16_t generation = 0;
    };

    // Process-wide: every root of every driver instance shares the driver's eight slots.
    struct NotificationSlots
    {
        std::recursive_mutex s_notificationLock;
        std::array<Slot, slotCount> s_notificationRefCons {};
        std::uint16_t s_notificationRefConGenerationCount = 2000;
    };
    static NotificationSlots& notificationSlots();

    void registerForNotifications();
    void handleNotification(std::uint64_t reference, std::uint64_t flags, std::uint64_t bits, std::uint64_t deviceId);

    const DiceDriverServices::ServiceId service;
    const std::unique_ptr<DiceDriverConnection> connection;
    bool connected = false;
    std::recursive_mutex mutex;
    std::uint16_t slotIndex = noSlot;
    std::uint16_t registeredGeneration = 0;
    bool busConfigDirty = false;
    bool devicesDirty = false;
};

} // namespace Pal
