/*
 * Converts bytes to hexadecimal text and back with libsodium, and looks for a candidate in a list
 * of strings.
 */
#include "crypto/Hex.h"

#include <sodium.h>

namespace korvalund::crypto
{

std::string stringToHex(std::string_view bytes)
{
    // sodium_bin2hex also writes a terminating zero, which needs the extra character and is
    // removed again below.
    std::string text(bytes.size() * 2 + 1, '\0');
    sodium_bin2hex(text.data(), text.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    text.pop_back();
    return text;
}

std::optional<std::string> hexToString(std::string_view text)
{
    // sodium_hex2bin would stop quietly before a last unpaired digit.
    if (text.size() % 2 != 0)
        return std::nullopt;
    std::string bytes(text.size() / 2, '\0');
    std::size_t length = 0;
    const char* end = nullptr;
    // No characters are ignored, so decoding stops at the first one that is not a digit; the
    // length and end checks refuse such a partial result.
    if (sodium_hex2bin(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(), text.data(), text.size(), nullptr,
            &length, &end)
            != 0
        || length != bytes.size() || end != text.data() + text.size())
        return std::nullopt;
    return bytes;
}

bool matchesAnyOf(std::string_view candidate, std::span<const std::string> list) noexcept
{
    bool matched = false;
    for (const auto& entry : list)
    {
        if (entry.size() != candidate.size())
            continue;
        // The loop goes on after a match, so its duration does not show which entry matched.
        matched |= sodium_memcmp(entry.data(), candidate.data(), candidate.size()) == 0;
    }
    return matched;
}

} // namespace korvalund::crypto
