#include "utils/Digest.h"

#include <openssl/evp.h>

#include <stdexcept>

namespace utils
{

namespace
{
template <std::size_t size>
std::array<std::byte, size> digest(std::span<const std::byte> bytes, const EVP_MD* type)
{
    std::array<std::byte, size> result;
    unsigned int length = 0;
    // Only a crippled libcrypto (one whose configuration removes the algorithm) fails here.
    if (EVP_Digest(bytes.data(), bytes.size(), reinterpret_cast<unsigned char*>(result.data()), &length, type, nullptr)
            != 1
        || length != size)
        throw std::runtime_error("message digest unavailable");
    return result;
}
} // namespace

Sha256 sha256(std::span<const std::byte> bytes)
{
    return digest<32>(bytes, EVP_sha256());
}

Md5 md5(std::span<const std::byte> bytes)
{
    return { digest<16>(bytes, EVP_md5()) };
}

} // namespace utils
