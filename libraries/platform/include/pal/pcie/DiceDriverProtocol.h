#pragma once

// What the host and the maker's PCIe/Thunderbolt driver agree on: the driver's own commands
// (DCP category 0x400 to device 0, the driver instance), its notification flags and records.

#include <cstddef>
#include <cstdint>

namespace Pal::diceDriver
{

// The PAL API version of this host; the driver names the lowest it accepts.
inline constexpr std::uint32_t palApiVersion = 0x7000;
// In the 16-byte version record: the lowest accepted PAL API version (u32).
inline constexpr std::size_t versionMinimumOffset = 4;

namespace command
{
inline constexpr std::uint16_t open = 1;
inline constexpr std::uint16_t close = 2;
inline constexpr std::uint16_t registerNotifications = 3; // 24-byte registration record; zeros cancel
inline constexpr std::uint16_t busConfig = 4; // answer: the 88-byte bus configuration
inline constexpr std::uint16_t sampleRate = 5; // u32
inline constexpr std::uint16_t clockSource = 6; // u32
inline constexpr std::uint16_t bufferSize = 9; // u32
inline constexpr std::uint16_t canSampleRate = 11; // u32 -> u32, non-zero when possible
} // namespace command

// Registration record: the callback's address, the reference value and the argument count, u64 each.
namespace registration
{
inline constexpr std::size_t size = 24;
inline constexpr std::size_t callback = 0;
inline constexpr std::size_t reference = 8;
inline constexpr std::size_t argumentCount = 16;
inline constexpr std::uint64_t arguments = 64;
} // namespace registration

// The first argument of a notification.
namespace notificationFlag
{
inline constexpr std::uint64_t devicesChanged = 0x03; // either of bits 0 and 1
inline constexpr std::uint64_t busConfigChanged = 1u << 3;
inline constexpr std::uint64_t applyChanges = 1u << 4;
inline constexpr std::uint64_t deviceNotification = 1u << 5;
} // namespace notificationFlag

} // namespace Pal::diceDriver
