#pragma once

// OCP.1 encodings of the values that objects read and write: big-endian integers, IEEE 754
// singles, booleans as one byte, strings as a 16-bit count of characters and their UTF-8 bytes,
// blobs and lists as a 16-bit count and their items, class IDs as a field count and the fields.
//
// Writers write into space that the caller reserved with encoded_size(); readers never read past
// the end they are given.

#include "aes70/Types.h"

#include <algorithm>
#include <bit>
#include <concepts>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace aes70::ocp1
{

inline std::uint8_t* write_u16(std::uint8_t* p, std::uint16_t v) noexcept
{
    p[0] = static_cast<std::uint8_t>(v >> 8);
    p[1] = static_cast<std::uint8_t>(v);
    return p + 2;
}

inline std::uint8_t* write_u32(std::uint8_t* p, std::uint32_t v) noexcept
{
    p[0] = static_cast<std::uint8_t>(v >> 24);
    p[1] = static_cast<std::uint8_t>(v >> 16);
    p[2] = static_cast<std::uint8_t>(v >> 8);
    p[3] = static_cast<std::uint8_t>(v);
    return p + 4;
}

inline std::uint16_t read_u16(const std::uint8_t* p) noexcept
{
    return static_cast<std::uint16_t>((p[0] << 8) | p[1]);
}

inline std::uint32_t read_u32(const std::uint8_t* p) noexcept
{
    return (std::uint32_t { p[0] } << 24) | (std::uint32_t { p[1] } << 16) | (std::uint32_t { p[2] } << 8) | p[3];
}

// Bytes of the character that starts with this lead byte, 0 for a byte that cannot start one.
constexpr int utf8_character_length(std::uint8_t lead) noexcept
{
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 0;
}

struct string_extent
{
    std::size_t characters = 0;
    std::size_t bytes = 0;
};

// The part of a text that is written: counting stops at a byte that cannot start a character,
// at a character cut off by the end, and at 65535 characters. Only what was counted is written,
// so the count always describes the bytes that follow it and the peer stays in step.
string_extent measure_string(std::string_view text) noexcept;

// Counts are 16 bits wide: a longer blob or list is written up to its first 65535 bytes or
// items, so that the count always describes what follows.
inline constexpr std::size_t largest_count = 0xFFFF;

// An OcaBlob: a 16-bit length and the bytes.
struct blob
{
    std::span<const std::uint8_t> bytes;
};

template <class T>
concept string_like = std::convertible_to<const T&, std::string_view> && ! std::same_as<T, std::nullptr_t>;

template <class T>
struct is_list : std::false_type
{
};
template <class T, class A>
struct is_list<std::vector<T, A>> : std::true_type
{
};
template <class T, std::size_t N>
struct is_list<std::span<T, N>> : std::true_type
{
};

template <class T>
std::size_t encoded_size(const T& value) noexcept
{
    if constexpr (std::same_as<T, bool> || std::same_as<T, std::uint8_t>)
        return 1;
    else if constexpr (std::same_as<T, std::uint16_t>)
        return 2;
    else if constexpr (std::same_as<T, std::uint32_t> || std::same_as<T, float>)
        return 4;
    else if constexpr (std::same_as<T, OcaMethodID> || std::same_as<T, OcaEventID> || std::same_as<T, OcaPropertyID>)
        return 4;
    else if constexpr (std::same_as<T, OcaEvent> || std::same_as<T, OcaMethod>)
        return 8;
    else if constexpr (std::same_as<T, OcaClassID>)
        return 2 + 2 * value.fields.size();
    else if constexpr (std::same_as<T, blob>)
        return 2 + std::min(value.bytes.size(), largest_count);
    else if constexpr (string_like<T>)
        return 2 + measure_string(std::string_view(value)).bytes;
    else if constexpr (is_list<T>::value)
    {
        std::size_t size = 2;
        for (std::size_t i = 0; i < std::min(value.size(), largest_count); ++i)
            size += encoded_size(value[i]);
        return size;
    }
    else
        static_assert(sizeof(T) == 0, "no OCP.1 encoding for this type");
}

template <class T>
std::uint8_t* write(std::uint8_t* p, const T& value) noexcept
{
    if constexpr (std::same_as<T, bool>)
    {
        *p = value ? 1 : 0;
        return p + 1;
    }
    else if constexpr (std::same_as<T, std::uint8_t>)
    {
        *p = value;
        return p + 1;
    }
    else if constexpr (std::same_as<T, std::uint16_t>)
        return write_u16(p, value);
    else if constexpr (std::same_as<T, std::uint32_t>)
        return write_u32(p, value);
    else if constexpr (std::same_as<T, float>)
        return write_u32(p, std::bit_cast<std::uint32_t>(value));
    else if constexpr (std::same_as<T, OcaMethodID> || std::same_as<T, OcaEventID> || std::same_as<T, OcaPropertyID>)
        return write_u16(write_u16(p, value.level), value.index);
    else if constexpr (std::same_as<T, OcaEvent>)
        return write(write_u32(p, value.emitter), value.id);
    else if constexpr (std::same_as<T, OcaMethod>)
        return write(write_u32(p, value.ono), value.id);
    else if constexpr (std::same_as<T, OcaClassID>)
    {
        p = write_u16(p, static_cast<std::uint16_t>(value.fields.size()));
        for (const auto field : value.fields)
            p = write_u16(p, field);
        return p;
    }
    else if constexpr (std::same_as<T, blob>)
    {
        const auto length = std::min(value.bytes.size(), largest_count);
        p = write_u16(p, static_cast<std::uint16_t>(length));
        if (length > 0)
            std::memcpy(p, value.bytes.data(), length);
        return p + length;
    }
    else if constexpr (string_like<T>)
    {
        const std::string_view text(value);
        const auto extent = measure_string(text);
        p = write_u16(p, static_cast<std::uint16_t>(extent.characters));
        if (extent.bytes > 0)
            std::memcpy(p, text.data(), extent.bytes);
        return p + extent.bytes;
    }
    else if constexpr (is_list<T>::value)
    {
        const auto count = std::min(value.size(), largest_count);
        p = write_u16(p, static_cast<std::uint16_t>(count));
        for (std::size_t i = 0; i < count; ++i)
            p = write(p, value[i]);
        return p;
    }
    else
        static_assert(sizeof(T) == 0, "no OCP.1 encoding for this type");
}

// Reads parameters front to back. A read that does not fit fails and leaves the position alone.
class reader
{
public:
    reader(const std::uint8_t* begin, const std::uint8_t* end) noexcept
        : position(begin)
        , end(end)
    {
    }

    std::size_t remaining() const noexcept { return static_cast<std::size_t>(end - position); }
    const std::uint8_t* current() const noexcept { return position; }

    bool read(bool& value) noexcept;
    bool read(std::uint8_t& value) noexcept;
    bool read(std::uint16_t& value) noexcept;
    bool read(std::uint32_t& value) noexcept;
    bool read(float& value) noexcept;
    bool read(OcaMethodID& value) noexcept;
    bool read(OcaEventID& value) noexcept;
    bool read(OcaEvent& value) noexcept;
    bool read(OcaMethod& value) noexcept;
    bool read(blob& value) noexcept;
    // A string's characters are walked by their lead bytes; a byte that cannot lead a character
    // or a character that runs past the end fails. Continuation bytes are not checked.
    bool read(std::string_view& value) noexcept;

private:
    const std::uint8_t* position;
    const std::uint8_t* end;
};

} // namespace aes70::ocp1
