#pragma once

// Message digests of byte buffers (OpenSSL's libcrypto).

#include <array>
#include <cstddef>
#include <span>

namespace utils
{

using Sha256 = std::array<std::byte, 32>;

struct Md5
{
    std::array<std::byte, 16> bytes {};
    friend bool operator==(const Md5&, const Md5&) = default;
};

// SHA-256 (FIPS 180-4).
Sha256 sha256(std::span<const std::byte> bytes);

// MD5 (RFC 1321).
Md5 md5(std::span<const std::byte> bytes);

} // namespace utils
