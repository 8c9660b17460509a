/*
 * Decodes typed values from a byte buffer and measures how much of a text fits a counted string. A
 * read that finds too few bytes returns false and leaves position where it was, so nothing is half
 * consumed. Larger types check their full size first and are then put together from the smaller
 * reads.
 */
#include "aes70/Encoding.h"

namespace aes70::ocp1
{

// Stops at 65535 characters, the most a 16-bit count can hold, or before a character that has no
// valid length or is cut off by the end of the text. The extent therefore covers whole characters.
string_extent measure_string(std::string_view text) noexcept
{
    string_extent extent;
    while (extent.bytes < text.size() && extent.characters < 0xFFFF)
    {
        const auto length = utf8_character_length(static_cast<std::uint8_t>(text[extent.bytes]));
        if (length == 0 || extent.bytes + static_cast<std::size_t>(length) > text.size())
            break;
        extent.bytes += static_cast<std::size_t>(length);
        ++extent.characters;
    }
    return extent;
}

bool reader::read(bool& value) noexcept
{
    std::uint8_t byte = 0;
    if (! read(byte))
        return false;
    value = byte != 0;
    return true;
}

bool reader::read(std::uint8_t& value) noexcept
{
    if (remaining() < 1)
        return false;
    value = *position++;
    return true;
}

bool reader::read(std::uint16_t& value) noexcept
{
    if (remaining() < 2)
        return false;
    value = read_u16(position);
    position += 2;
    return true;
}

bool reader::read(std::uint32_t& value) noexcept
{
    if (remaining() < 4)
        return false;
    value = read_u32(position);
    position += 4;
    return true;
}

bool reader::read(float& value) noexcept
{
    std::uint32_t bits = 0;
    if (! read(bits))
        return false;
    value = std::bit_cast<float>(bits);
    return true;
}

bool reader::read(OcaMethodID& value) noexcept
{
    // With all four bytes checked here, neither of the two reads below can fail halfway.
    if (remaining() < 4)
        return false;
    read(value.level);
    read(value.index);
    return true;
}

bool reader::read(OcaEventID& value) noexcept
{
    if (remaining() < 4)
        return false;
    read(value.level);
    read(value.index);
    return true;
}

bool reader::read(OcaEvent& value) noexcept
{
    if (remaining() < 8)
        return false;
    read(value.emitter);
    read(value.id);
    return true;
}

bool reader::read(OcaMethod& value) noexcept
{
    if (remaining() < 8)
        return false;
    read(value.ono);
    read(value.id);
    return true;
}

bool reader::read(blob& value) noexcept
{
    if (remaining() < 2)
        return false;
    const auto length = read_u16(position);
    if (remaining() - 2 < length)
        return false;
    value.bytes = { position + 2, length };
    position += 2 + length;
    return true;
}

bool reader::read(std::string_view& value) noexcept
{
    if (remaining() < 2)
        return false;
    // The count is in characters, so the byte length is found by stepping through them: a count of
    // 2 before a two-byte and a one-byte character gives a 3-byte view and moves position by 5.
    const auto characters = read_u16(position);
    const auto* const first = position + 2;
    const auto* p = first;
    for (std::uint16_t i = 0; i < characters; ++i)
    {
        if (p >= end)
            return false;
        const auto length = utf8_character_length(*p);
        if (length == 0 || end - p < length)
            return false;
        p += length;
    }
    // The view points into the buffer, so it is valid only as long as those bytes are.
    value = { reinterpret_cast<const char*>(first), static_cast<std::size_t>(p - first) };
    position = p;
    return true;
}

} // namespace aes70::ocp1
