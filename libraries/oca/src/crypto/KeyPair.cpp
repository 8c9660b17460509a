/*
 * Wraps libsodium's public-key functions: authenticated boxes between two known keys, sealed boxes
 * for one recipient, and session keys shared with a phone. A KeyPair combines its own secret key
 * with the other side's PublicKey, and makeSharedKey yields a SharedKey with one key per
 * direction. Both KeyPair constructors initialise libsodium first. Input of the wrong length and
 * boxes that do not open give an empty optional, and the destructors wipe the secret arrays.
 */
#include "crypto/KeyPair.h"

#include "crypto/Hex.h"

#include <sodium.h>

#include <stdexcept>

namespace korvalund::crypto
{

namespace
{

const unsigned char* bytesOf(std::string_view text)
{
    return reinterpret_cast<const unsigned char*>(text.data());
}

unsigned char* bytesOf(std::string& text)
{
    return reinterpret_cast<unsigned char*>(text.data());
}

std::string asString(const std::array<std::uint8_t, keyBytes>& key)
{
    return std::string(reinterpret_cast<const char*>(key.data()), key.size());
}

} // namespace

void initialiseSodium()
{
    // The static is set once, even with several threads, and sodium_init returns 1 if the library
    // was already initialised. After a failure, each later call throws as well.
    static const bool ready = sodium_init() >= 0;
    if (! ready)
        throw std::runtime_error("libsodium could not be initialised");
}

std::optional<PublicKey> PublicKey::fromBytes(std::string_view bytes) noexcept
{
    if (bytes.size() != keyBytes)
        return std::nullopt;
    std::array<std::uint8_t, keyBytes> key;
    std::copy(bytes.begin(), bytes.end(), key.begin());
    return PublicKey(key);
}

std::string PublicKey::seal(std::string_view message) const
{
    initialiseSodium();
    std::string sealed(message.size() + sealOverhead, '\0');
    // An empty string signals failure. It can't be mistaken for a result, since even an empty
    // message grows by sealOverhead bytes.
    if (crypto_box_seal(bytesOf(sealed), bytesOf(message), message.size(), key.data()) != 0)
        return {};
    return sealed;
}

std::string PublicKey::toHexString() const
{
    return stringToHex(asString(key));
}

SharedKey::SharedKey(
    const std::array<std::uint8_t, keyBytes>& transmit, const std::array<std::uint8_t, keyBytes>& receive) noexcept
    : transmit(transmit)
    , receive(receive)
{
}

SharedKey::~SharedKey()
{
    sodium_memzero(transmit.data(), transmit.size());
    sodium_memzero(receive.data(), receive.size());
}

std::string SharedKey::getTransmitKey() const
{
    return asString(transmit);
}

std::string SharedKey::getReceiveKey() const
{
    return asString(receive);
}

std::string SharedKey::transmitKeyToHexString() const
{
    return stringToHex(asString(transmit));
}

std::string SharedKey::receiveKeyToHexString() const
{
    return stringToHex(asString(receive));
}

KeyPair::KeyPair()
{
    initialiseSodium();
    crypto_box_keypair(publicKey.data(), secretKey.data());
}

KeyPair::KeyPair(const std::array<std::uint8_t, keyBytes>& secret)
    : secretKey(secret)
{
    initialiseSodium();
    // The public key is computed from the secret one, so the same secret gives the same pair each
    // time.
    crypto_scalarmult_base(publicKey.data(), secretKey.data());
}

KeyPair::~KeyPair()
{
    sodium_memzero(secretKey.data(), secretKey.size());
}

// This side takes the server role, so the phone must derive its keys in the client role; its
// receive key then equals the transmit key here. An unacceptable public key from the phone gives
// no result.
std::optional<SharedKey> KeyPair::makeSharedKey(const PublicKey& phone) const
{
    std::array<std::uint8_t, keyBytes> receive, transmit;
    if (crypto_kx_server_session_keys(
            receive.data(), transmit.data(), publicKey.data(), secretKey.data(), phone.get().data())
        != 0)
        return std::nullopt;
    // libsodium fills receive before transmit, but SharedKey takes transmit first. Swapped
    // arguments would still compile, as both arrays have the same type.
    SharedKey shared(transmit, receive);
    // SharedKey has its own copies, so these local ones are wiped before they go out of scope.
    sodium_memzero(receive.data(), receive.size());
    sodium_memzero(transmit.data(), transmit.size());
    return shared;
}

std::optional<std::pair<std::string, std::string>> KeyPair::encryptFor(
    const PublicKey& recipient, std::string_view message) const
{
    initialiseSodium();
    std::string nonce(nonceBytes, '\0');
    // A nonce must not repeat for the same two keys, so each message gets a fresh random one. It
    // is returned second in the pair, because decryptFrom needs it to open the box.
    randombytes_buf(nonce.data(), nonce.size());
    std::string ciphertext(message.size() + boxOverhead, '\0');
    if (crypto_box_easy(bytesOf(ciphertext), bytesOf(message), message.size(), bytesOf(nonce), recipient.get().data(),
            secretKey.data())
        != 0)
        return std::nullopt;
    return std::pair(std::move(ciphertext), std::move(nonce));
}

std::optional<std::string> KeyPair::decryptFrom(
    const PublicKey& sender, std::string_view ciphertext, std::string_view nonce) const
{
    // A shorter ciphertext would make the subtraction below wrap, and libsodium reads a fixed
    // number of nonce bytes whatever the view's length.
    if (ciphertext.size() < boxOverhead || nonce.size() != nonceBytes)
        return std::nullopt;
    std::string message(ciphertext.size() - boxOverhead, '\0');
    if (crypto_box_open_easy(bytesOf(message), bytesOf(ciphertext), ciphertext.size(), bytesOf(nonce),
            sender.get().data(), secretKey.data())
        != 0)
        return std::nullopt;
    return message;
}

std::optional<std::string> KeyPair::unseal(std::string_view sealed) const
{
    if (sealed.size() < sealOverhead)
        return std::nullopt;
    // Input of exactly sealOverhead bytes can open to an empty message, which differs from the
    // empty optional for failure.
    std::string message(sealed.size() - sealOverhead, '\0');
    if (crypto_box_seal_open(bytesOf(message), bytesOf(sealed), sealed.size(), publicKey.data(), secretKey.data()) != 0)
        return std::nullopt;
    return message;
}

} // namespace korvalund::crypto
