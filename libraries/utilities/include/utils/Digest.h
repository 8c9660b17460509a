#pragma once

// Message digests of byte buffers (OpenSSL's libcrypto).

#include <array>
#include <cstddef>
#include <memory>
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

using Sha1 = std::array<std::byte, 20>;

// SHA-1 (FIPS 180-4) fed in pieces, for a value that arrives in parts and is not kept (the
// WebSocket accept key). Only for protocols that prescribe it, never for anything secret.
class Sha1Stream
{
public:
    Sha1Stream();
    ~Sha1Stream();
    Sha1Stream(const Sha1Stream&) = delete;
    Sha1Stream& operator=(const Sha1Stream&) = delete;

    void update(std::span<const std::byte> bytes);
    // The digest of everything fed since the last restart; the stream then starts again.
    Sha1 finish();
    void restart();

private:
    struct Context;
    std::unique_ptr<Context> context;
};

} // namespace utils
