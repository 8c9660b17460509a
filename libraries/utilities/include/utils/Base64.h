#pragma once

// Standard base64 (RFC 4648 alphabet, "=" padding).

#include "utils/Expected.h"

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace utils::base64
{

struct InvalidCharacter
{
    char character;
    friend bool operator==(const InvalidCharacter&, const InvalidCharacter&) = default;
};

struct InvalidLength
{
    std::size_t length;
    friend bool operator==(const InvalidLength&, const InvalidLength&) = default;
};

using DecodeError = std::variant<InvalidCharacter, InvalidLength>;

std::string encode(std::span<const std::byte> bytes);
std::string encode(std::string_view text);

// The length must be a multiple of 4. Every "=" is skipped wherever it stands, and bits left
// over at the end (fewer than 8) are dropped.
expected<std::vector<std::byte>, DecodeError> decode(std::string_view text);
expected<std::string, DecodeError> decodeString(std::string_view text);

} // namespace utils::base64
