#pragma once

// Hexadecimal text of byte strings and the constant-time membership test of authorised keys
// (libsodium).

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace korvalund::crypto
{

// Lower-case digits, two per byte.
std::string stringToHex(std::string_view bytes);
// Upper- and lower-case digits; an odd count or any other character gives nothing.
std::optional<std::string> hexToString(std::string_view text);
// Whether any entry equals the candidate. Every entry of the candidate's length is compared in
// constant time, with no early exit, so the time tells nothing of where or whether one matched.
bool matchesAnyOf(std::string_view candidate, std::span<const std::string> list) noexcept;

} // namespace korvalund::crypto
