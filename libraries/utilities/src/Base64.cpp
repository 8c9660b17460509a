/*
 * Converts bytes to padded Base64 text in the standard alphabet and back. Encoding packs three
 * bytes into four characters and pads the last group with '='. Decoding looks each character up in
 * a reverse table built at compile time and shifts its six bits through a small buffer, from which
 * whole bytes are taken.
 */
#include "utils/Base64.h"

#include "utils/Strings.h"

#include <array>
#include <cstdint>

namespace utils::base64
{

namespace
{
constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Inverts the alphabet: a character's entry is its position there, so 'A' gives 0 and '/' gives
// 63, while -1 marks every byte outside it.
constexpr std::array<std::int8_t, 256> makeReverseTable()
{
    std::array<std::int8_t, 256> table {};
    table.fill(-1);
    for (int i = 0; i < 64; ++i)
        table[static_cast<unsigned char>(alphabet[i])] = static_cast<std::int8_t>(i);
    return table;
}

constexpr auto reverseTable = makeReverseTable();
} // namespace

std::string encode(std::span<const std::byte> bytes)
{
    std::string text;
    // Rounds up to whole groups: 4 bytes need (4 + 2) / 3 * 4 = 8 characters.
    text.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3)
    {
        const auto group = std::to_integer<unsigned>(bytes[i]) << 16 | std::to_integer<unsigned>(bytes[i + 1]) << 8
            | std::to_integer<unsigned>(bytes[i + 2]);
        text.push_back(alphabet[group >> 18 & 0x3f]);
        text.push_back(alphabet[group >> 12 & 0x3f]);
        text.push_back(alphabet[group >> 6 & 0x3f]);
        text.push_back(alphabet[group & 0x3f]);
    }
    const auto remaining = bytes.size() - i;
    if (remaining > 0)
    {
        // One or two bytes are left, and the bits they don't fill stay zero. The single byte 0x4D
        // splits into 19 and 16 and gives "TQ==".
        auto group = std::to_integer<unsigned>(bytes[i]) << 16;
        if (remaining == 2)
            group |= std::to_integer<unsigned>(bytes[i + 1]) << 8;
        text.push_back(alphabet[group >> 18 & 0x3f]);
        text.push_back(alphabet[group >> 12 & 0x3f]);
        text.push_back(remaining == 2 ? alphabet[group >> 6 & 0x3f] : '=');
        text.push_back('=');
    }
    return text;
}

std::string encode(std::string_view text)
{
    return encode(string::asBytesWithoutNullTerminator(text));
}

expected<std::vector<std::byte>, DecodeError> decode(std::string_view text)
{
    if (text.empty())
        return std::vector<std::byte> {};
    if (text.size() % 4 != 0)
        return unexpected(DecodeError { InvalidLength { text.size() } });

    std::vector<std::byte> bytes;
    bytes.reserve(text.size() / 4 * 3);
    unsigned buffer = 0;
    int bitCount = 0;
    for (const char c : text)
    {
        if (c == '=')
            continue;
        const auto value = reverseTable[static_cast<unsigned char>(c)];
        if (value < 0)
            return unexpected(DecodeError { InvalidCharacter { c } });
        // No more than 12 bits are ever pending after the shift, so the mask drops only bits that
        // have already been written out.
        buffer = (buffer << 6 | static_cast<unsigned>(value)) & 0xffffu;
        bitCount += 6;
        if (bitCount >= 8)
        {
            // Over four characters the count runs 6, 12, 10, 8 before this subtraction, so three
            // bytes come out and none of the bits are left over.
            bitCount -= 8;
            bytes.push_back(static_cast<std::byte>(buffer >> bitCount & 0xffu));
        }
    }
    return bytes;
}

expected<std::string, DecodeError> decodeString(std::string_view text)
{
    return decode(text).map([](const std::vector<std::byte>& bytes)
        { return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()); });
}

} // namespace utils::base64
