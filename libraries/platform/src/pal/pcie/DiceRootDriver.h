#pragma once

#include "pal/pcie/BusConfig.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace Pal
{

class DiceDevice;
class SystemDelegate;

// One bus behind the maker's PCIe/Thunderbolt driver: its configuration (sample rate, clock
// source, buffer size, device list) and the devices on it. Refreshes, device changes and every
// delegate call run on the thread that handles the driver's notifications; the bus getters and
// DCP commands come from the device layer's threads as well.
class DiceRootDriver : public std::enable_shared_from_this<DiceRootDriver>
{
public:
    explicit DiceRootDriver(SystemDelegate* delegate);
    virtual ~DiceRootDriver();
    DiceRootDriver(const DiceRootDriver&) = delete;
    DiceRootDriver& operator=(const DiceRootDriver&) = delete;

    // Reads the bus and announces its devices.
    virtual void initialise();
    virtual void shutdown() { }
    // One DCP command for a device on the bus (0: the driver instance). Returns 0, or a non-zero
    // status when the driver answers that the connection is not open; other failures throw.
    virtual std::uint32_t dcpCommand(std::uint64_t deviceId, std::uint16_t category, std::uint16_t command,
        const void* request, std::size_t requestSize, void* response, std::size_t* responseSize)
        = 0;

    void refreshBusConfig();
    bool refreshDevices();
    bool notifyDevicesofBusUpdates();
    void sendDeviceNotifications();
    void refreshDevice(std::uint64_t deviceId, std::uint32_t bits);
    bool deviceIsAvailable(const std::shared_ptr<DiceDevice>& device) const;

    std::uint32_t getSampleRate() const;
    std::uint32_t getClockSource() const;
    std::uint32_t getBufferSize() const;
    std::uint32_t getMinBufferSize() const;
    std::uint32_t getMaxBufferSize() const;
    bool canSampleRate(std::uint32_t rate);
    void setSampleRate(std::uint32_t rate);
    void setClockSource(std::uint32_t source);
    void setBufferSize(std::uint32_t frames);

    tcat::tDcpPAL_BusConfigGet getBusConfig() const;
    const std::vector<std::shared_ptr<DiceDevice>>& getDevices() const noexcept { return devices; }

protected:
    // A command of the driver's own category to the driver instance; any failure throws.
    void driverCommand(
        std::uint16_t command, const void* request, std::size_t requestSize, void* response, std::size_t* responseSize);

private:
    SystemDelegate* const delegate;
    // Held only to copy the record, so that the device layer's threads never see it half written.
    mutable std::mutex busConfigMutex;
    tcat::tDcpPAL_BusConfigGet busConfig;
    tcat::tDcpPAL_BusConfigGet previousBusConfig;
    std::vector<std::shared_ptr<DiceDevice>> devices;
};

// Whether a device with this product identifier is one of the maker's USB products.
bool isUsbDevice(std::uint32_t productId);
// Product 2 is always announced; others only when the delegate wants USB and that product.
bool shouldAddDevice(std::uint32_t productId, SystemDelegate& delegate);
std::vector<std::uint64_t> getIdsOfNewDevices(
    const tcat::tDcpPAL_BusConfigGet& busConfig, const std::vector<std::shared_ptr<DiceDevice>>& devices);
std::uint32_t getProductIdForDevice(DiceDevice& device);

} // namespace Pal
