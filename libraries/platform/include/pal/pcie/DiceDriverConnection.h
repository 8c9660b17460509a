#pragma once

// What the PCIe/Thunderbolt transport needs of the maker's kernel driver: one user-client
// connection to one driver instance. The results are the driver's own 32-bit return codes.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace Pal
{

// The driver calls this back for each notification, with the reference value it was registered
// with and its arguments (three 64-bit words for every notification the transport handles).
using DiceDriverCallback
    = void (*)(std::uint64_t reference, std::int32_t result, const std::uint64_t* arguments, std::uint32_t count);

// Called from the thread that owns the driver instance's root and from the device layer's
// threads at the same time (DCP commands); implementations are thread-safe.
class DiceDriverConnection
{
public:
    using Result = std::int32_t;
    static constexpr Result success = 0;
    static constexpr Result notOpen = static_cast<Result>(0xE00002CD);
    static constexpr Result badArgument = static_cast<Result>(0xE00002C2);

    virtual ~DiceDriverConnection() = default;

    virtual Result open() = 0;
    virtual void close() = 0;
    // Selector 0: the 16-byte version record.
    virtual Result getVersion(std::array<std::uint8_t, 16>& record) = 0;
    // Selector 2: one DCP command for a device on the bus (0 is the driver instance itself).
    // *responseSize is the capacity on the way in and the answer's size on the way out;
    // deviceStatus is preset to 1 and becomes the device's status.
    virtual Result callDcp(std::uint64_t deviceId, std::uint16_t category, std::uint16_t command, const void* request,
        std::size_t requestSize, void* response, std::size_t* responseSize, std::uint64_t& deviceStatus)
        = 0;
    // Directs the connection's notifications to the transport (or, with false, nowhere).
    virtual Result setNotificationPort(bool enabled) = 0;
};

// The driver instances present on this machine, each a service with an identity.
class DiceDriverServices
{
public:
    using ServiceId = std::uint64_t;

    virtual ~DiceDriverServices() = default;
    virtual std::vector<ServiceId> presentServices() = 0;
    virtual std::unique_ptr<DiceDriverConnection> connect(ServiceId service) = 0;
};

} // namespace Pal
