#pragma once

// AES70 identifiers as the object runtime and the OCP.1 layer hold them.

#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

namespace aes70
{

using OcaONo = std::uint32_t;

// Method, event and property IDs are (tree level, index) pairs, written level.index.
struct OcaMethodID
{
    std::uint16_t level = 0;
    std::uint16_t index = 0;
    friend constexpr auto operator<=>(const OcaMethodID&, const OcaMethodID&) = default;
};

struct OcaEventID
{
    std::uint16_t level = 0;
    std::uint16_t index = 0;
    friend constexpr auto operator<=>(const OcaEventID&, const OcaEventID&) = default;
};

struct OcaPropertyID
{
    std::uint16_t level = 0;
    std::uint16_t index = 0;
    friend constexpr auto operator<=>(const OcaPropertyID&, const OcaPropertyID&) = default;
};

struct OcaEvent
{
    OcaONo emitter = 0;
    OcaEventID id;
    friend constexpr auto operator<=>(const OcaEvent&, const OcaEvent&) = default;
};

// The subscriber's target of a notification.
struct OcaMethod
{
    OcaONo ono = 0;
    OcaMethodID id;
    friend constexpr auto operator<=>(const OcaMethod&, const OcaMethod&) = default;
};

enum class OcaStatus : std::uint8_t
{
    OK = 0,
    DeviceError = 2,
    Locked = 3,
    BadONo = 5,
    ParameterError = 6,
    NotImplemented = 8,
    InvalidRequest = 9,
};

enum class OcaPropertyChangeType : std::uint8_t
{
    CurrentChanged = 1,
};

// A class ID is a list of 16-bit fields; every class keeps its fields in a static array.
struct OcaClassID
{
    std::span<const std::uint16_t> fields;
};

namespace object_numbers
{
inline constexpr OcaONo none = 0;
inline constexpr OcaONo device_manager = 1;
inline constexpr OcaONo subscription_manager = 4;
inline constexpr OcaONo last_manager = 13;
inline constexpr OcaONo root_block = 100;
// Objects added at run time are numbered from here; the numbers below belong to managers.
inline constexpr OcaONo first_dynamic = 4096;
} // namespace object_numbers

inline constexpr OcaEventID property_changed_event { 1, 1 };

// PropertyChanged carries the context and the event data as its two parameters.
inline constexpr std::uint8_t property_changed_parameter_count = 2;

struct OcaEventHash
{
    std::size_t operator()(const OcaEvent& event) const noexcept
    {
        const auto id = (std::uint64_t { event.id.level } << 16) | event.id.index;
        return std::hash<std::uint64_t> {}((std::uint64_t { event.emitter } << 32) | id);
    }
};

} // namespace aes70
