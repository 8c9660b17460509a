#pragma once

// The X25519 keys of pairing: the server's key pair, a phone's public key and the session keys
// derived for one phone, with authenticated and sealed boxes (libsodium). Byte strings are held
// in std::string and may hold any byte. Results that can fail are empty optionals. Secret keys
// are wiped when their holders go. The objects take no locks; libsodium may be called from any
// thread.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace korvalund::crypto
{

inline constexpr std::size_t keyBytes = 32;
inline constexpr std::size_t nonceBytes = 24;
inline constexpr std::size_t boxOverhead = 16;
inline constexpr std::size_t sealOverhead = 48;

// libsodium's one-time initialisation; every entry point that draws random bytes calls it.
void initialiseSodium();

class PublicKey
{
public:
    explicit PublicKey(const std::array<std::uint8_t, keyBytes>& bytes) noexcept
        : key(bytes)
    {
    }
    // Only bytes of exactly the key's size make a key.
    static std::optional<PublicKey> fromBytes(std::string_view bytes) noexcept;

    const std::array<std::uint8_t, keyBytes>& get() const noexcept { return key; }
    // A sealed box to this key: 48 bytes longer than the message; empty when sealing fails.
    std::string seal(std::string_view message) const;
    std::string toHexString() const;

    friend bool operator==(const PublicKey&, const PublicKey&) = default;

private:
    std::array<std::uint8_t, keyBytes> key;
};

class SharedKey
{
public:
    SharedKey(
        const std::array<std::uint8_t, keyBytes>& transmit, const std::array<std::uint8_t, keyBytes>& receive) noexcept;
    ~SharedKey();
    SharedKey(const SharedKey&) = default;
    SharedKey& operator=(const SharedKey&) = default;

    std::string getTransmitKey() const;
    std::string getReceiveKey() const;
    std::string transmitKeyToHexString() const;
    std::string receiveKeyToHexString() const;
    const std::array<std::uint8_t, keyBytes>& transmitKey() const noexcept { return transmit; }

private:
    std::array<std::uint8_t, keyBytes> transmit;
    std::array<std::uint8_t, keyBytes> receive;
};

class KeyPair
{
public:
    // A fresh key pair.
    KeyPair();
    // The key pair of a stored secret key.
    explicit KeyPair(const std::array<std::uint8_t, keyBytes>& secret);
    KeyPair(const KeyPair&) = default;
    KeyPair& operator=(const KeyPair&) = default;
    ~KeyPair();

    PublicKey getPublicKey() const noexcept { return PublicKey(publicKey); }
    const std::array<std::uint8_t, keyBytes>& getSecretKey() const noexcept { return secretKey; }

    // The server side of the key exchange with a phone; empty for a key of low order. The
    // transmit key keys the record stream in both directions (the phone's receive key).
    std::optional<SharedKey> makeSharedKey(const PublicKey& phone) const;
    // (ciphertext, nonce): a box from this key pair to the recipient under a fresh nonce.
    std::optional<std::pair<std::string, std::string>> encryptFor(
        const PublicKey& recipient, std::string_view message) const;
    std::optional<std::string> decryptFrom(
        const PublicKey& sender, std::string_view ciphertext, std::string_view nonce) const;
    std::optional<std::string> unseal(std::string_view sealed) const;

private:
    std::array<std::uint8_t, keyBytes> publicKey {};
    std::array<std::uint8_t, keyBytes> secretKey {};
};

} // namespace korvalund::crypto
