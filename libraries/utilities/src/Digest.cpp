/*
 * Computes SHA-256 and MD5 in one call and SHA-1 over data that arrives in pieces, all through
 * OpenSSL's EVP interface. A Sha1Stream accepts update() as soon as it is constructed, and
 * finish() starts it afresh, so one object can hash several messages in turn. Errors from
 * libcrypto surface as exceptions.
 */
#include "utils/Digest.h"

#include <openssl/evp.h>

#include <new>
#include <stdexcept>

namespace utils
{

namespace
{
// size must equal the digest length of type, or the length check throws.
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

// Owns the OpenSSL context. EVP_MD_CTX_free accepts null, so the destructor also copes with the
// failed allocation that the constructor reports as bad_alloc.
struct Sha1Stream::Context
{
    EVP_MD_CTX* md = EVP_MD_CTX_new();
    ~Context() { EVP_MD_CTX_free(md); }
};

Sha1Stream::Sha1Stream()
    : context(std::make_unique<Context>())
{
    if (context->md == nullptr)
        throw std::bad_alloc();
    restart();
}

Sha1Stream::~Sha1Stream() = default;

void Sha1Stream::restart()
{
    if (EVP_DigestInit_ex(context->md, EVP_sha1(), nullptr) != 1)
        throw std::runtime_error("message digest unavailable");
}

void Sha1Stream::update(std::span<const std::byte> bytes)
{
    if (! bytes.empty() && EVP_DigestUpdate(context->md, bytes.data(), bytes.size()) != 1)
        throw std::runtime_error("message digest unavailable");
}

Sha1 Sha1Stream::finish()
{
    Sha1 result;
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context->md, reinterpret_cast<unsigned char*>(result.data()), &length) != 1
        || length != result.size())
        throw std::runtime_error("message digest unavailable");
    // A finalised context takes no more data until it is initialised again.
    restart();
    return result;
}

} // namespace utils
