#pragma once

// Stands in for one instance of the maker's PCIe/Thunderbolt driver: it answers the version
// selector, its own commands (bus configuration, rate, clock, buffer size, notification
// registration) and passes each device's DCP commands to that device's emulator. Notifications
// go to the callback the transport registered, as the kernel would deliver them.

#include "deviceemulator/DeviceEmulator.h"
#include "pal/pcie/DiceDriverConnection.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

namespace testsupport
{

// Thread-safe: connections call it from the transport's threads while the test changes it.
class FakeDiceDriver : public std::enable_shared_from_this<FakeDiceDriver>
{
public:
    struct Bus
    {
        std::uint32_t clockSource = 1;
        std::uint32_t sampleRate = 48000;
        std::uint32_t busValue = 0;
        std::uint32_t bufferSize = 256;
        std::uint32_t minBufferSize = 32;
        std::uint32_t maxBufferSize = 2048;
        std::vector<std::uint64_t> deviceIds;
        // The count the record claims; the number of identifiers unless set.
        std::optional<std::uint32_t> claimedCount;
    };

    struct Command
    {
        std::uint64_t deviceId = 0;
        std::uint16_t category = 0;
        std::uint16_t command = 0;
        std::vector<std::uint8_t> request;
    };

    explicit FakeDiceDriver(std::uint32_t minimumPalApiVersion = 0x7000);

    std::unique_ptr<Pal::DiceDriverConnection> connect();

    // The bus; devices are listed in it by identifier and answered by their emulators.
    void setBus(const Bus& bus);
    Bus getBus() const;
    void addDevice(std::uint64_t deviceId, std::shared_ptr<deviceemulator::DeviceEmulator> emulator);
    std::shared_ptr<deviceemulator::DeviceEmulator> getDevice(std::uint64_t deviceId) const;

    // Delivers a notification through the registered callback, with the registered reference
    // unless one is given; does nothing when nothing is registered.
    void notify(std::uint64_t flags, std::uint64_t bits = 0, std::uint64_t deviceId = 0);
    void notifyWithReference(std::uint64_t reference, std::vector<std::uint64_t> arguments);

    // Faults.
    void setOpenResult(Pal::DiceDriverConnection::Result result);
    void setNotificationPortResult(Pal::DiceDriverConnection::Result result);
    // Every call of selector 2 answers with this result.
    void setCallResult(Pal::DiceDriverConnection::Result result);
    void failDriverCommand(std::uint16_t command);

    // Observations.
    bool isOpen() const;
    bool notificationPortEnabled() const;
    std::optional<std::uint64_t> registeredReference() const;
    std::uint64_t registeredCallbackAddress() const;
    std::vector<Command> commands() const;
    std::vector<std::uint16_t> driverCommands() const;

private:
    class Connection;
    friend class Connection;

    Pal::DiceDriverConnection::Result call(std::uint64_t deviceId, std::uint16_t category, std::uint16_t command,
        const void* request, std::size_t requestSize, void* response, std::size_t* responseSize,
        std::uint64_t& deviceStatus);
    Pal::DiceDriverConnection::Result driverCommand(
        std::uint16_t command, const std::uint8_t* request, std::size_t requestSize, std::vector<std::uint8_t>& answer);
    std::array<std::uint8_t, 88> busRecord() const;

    mutable std::mutex mutex;
    const std::uint32_t minimumPalApiVersion;
    Bus bus;
    std::map<std::uint64_t, std::shared_ptr<deviceemulator::DeviceEmulator>> devices;
    std::optional<std::uint64_t> reference;
    std::uint64_t callbackAddress = 0;
    Pal::DiceDriverConnection::Result openResult = 0;
    Pal::DiceDriverConnection::Result notificationPortResult = 0;
    Pal::DiceDriverConnection::Result callResult = 0;
    std::set<std::uint16_t> failingCommands;
    bool open = false;
    bool portEnabled = false;
    std::vector<Command> journal;
};

// The driver instances of a machine, for the transport's detection passes.
class FakeDiceDriverServices final : public Pal::DiceDriverServices
{
public:
    ServiceId add(std::shared_ptr<FakeDiceDriver> driver);
    void remove(ServiceId service);

    std::vector<ServiceId> presentServices() override;
    std::unique_ptr<Pal::DiceDriverConnection> connect(ServiceId service) override;

private:
    std::mutex mutex;
    std::map<ServiceId, std::shared_ptr<FakeDiceDriver>> drivers;
    ServiceId next = 0x1000;
};

} // namespace testsupport
