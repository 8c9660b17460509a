#pragma once

// The device's parameter memory (its app space), served over the vendor category: command 0
// reads bytes, command 1 writes them, command 2 takes a notification id. A change on the
// device's side raises the notify-client bits of the members it touches, and a notification id
// of a member set through the parameter buffer applies the buffer to that member first, as the
// firmware does.

#include "deviceemulator/DeviceEmulator.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace deviceemulator
{

// One member as the device knows it.
struct AppSpaceRegion
{
    std::string name;
    std::uint32_t offset = 0;
    std::uint32_t size = 0;
    // The host's notification bits that mark the member as changed.
    std::uint32_t notifyClient = 0;
    // The id the host sends after writing the member.
    std::uint32_t notifyDevice = 0;
    // For a member set through the parameter buffer, the bytes of one element; 0 otherwise.
    std::uint32_t parameterBufferElementSize = 0;
};

// The element position (int32) goes to the index member, the value to the value member.
struct AppSpaceParameterBuffer
{
    std::uint32_t indexOffset = 0;
    std::uint32_t valueOffset = 0;
    std::uint32_t valueSize = 0;
};

struct AppSpaceLayout
{
    std::size_t size = 0;
    std::vector<AppSpaceRegion> regions;
    std::optional<AppSpaceParameterBuffer> parameterBuffer;
};

inline constexpr std::uint16_t appSpaceRead = 0;
inline constexpr std::uint16_t appSpaceWrite = 1;
inline constexpr std::uint16_t appSpaceNotify = 2;

// Thread-safe. The emulator it serves must outlive it.
class AppSpaceMemory
{
public:
    AppSpaceMemory(DeviceEmulator& emulator, AppSpaceLayout layout);

    std::vector<std::uint8_t> bytes() const;
    std::vector<std::uint8_t> read(std::size_t offset, std::size_t size) const;

    // A change made on the device, as when the user turns a knob on the hardware: the bytes are
    // written and one notification carries the notify-client bits of every member they touch.
    // Bytes beyond the memory throw std::out_of_range.
    void writeFromDevice(std::size_t offset, std::span<const std::uint8_t> bytes);
    // The same without telling the host.
    void writeSilently(std::size_t offset, std::span<const std::uint8_t> bytes);

    // The ids the host has sent with command 2, in order.
    std::vector<std::uint32_t> getReceivedNotifications() const;
    void clearReceivedNotifications();

    Reply read(const Request& request);
    Reply write(const Request& request);
    Reply notify(const Request& request);

private:
    std::uint32_t writeLocked(std::size_t offset, std::span<const std::uint8_t> bytes);
    std::uint32_t applyParameterBuffer(const AppSpaceRegion& region);

    DeviceEmulator& emulator;
    const AppSpaceLayout layout;
    mutable std::mutex mutex;
    std::vector<std::uint8_t> memory;
    std::vector<std::uint32_t> receivedNotifications;
};

// Installs the three commands on the emulator; the returned memory is the device's state.
std::shared_ptr<AppSpaceMemory> serveAppSpace(DeviceEmulator& emulator, AppSpaceLayout layout);

} // namespace deviceemulator
