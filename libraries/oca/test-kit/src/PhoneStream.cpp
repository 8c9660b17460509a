/*
 * Seals and opens records with libsodium's secretstream, using one key but separate states for
 * sending and receiving. header() must come before the first record(), and since each record
 * advances the state, records must reach the server in the order they were made. On the receiving
 * side receive() only buffers, while take_record() consumes the server's header and then at most
 * one whole record per call.
 */
#include "aes70/testing/PhoneStream.h"

namespace aes70::testing
{

phone_stream::phone_stream(const secretstream::key& key) noexcept
    : key(key)
{
}

phone_stream::~phone_stream()
{
    sodium_memzero(key.data(), key.size());
    sodium_memzero(&push_state, sizeof(push_state));
    sodium_memzero(&pull_state, sizeof(pull_state));
}

phone_stream::bytes phone_stream::header()
{
    bytes out(crypto_secretstream_xchacha20poly1305_HEADERBYTES);
    crypto_secretstream_xchacha20poly1305_init_push(&push_state, out.data(), key.data());
    return out;
}

phone_stream::bytes phone_stream::record(const bytes& plaintext, std::uint8_t tag)
{
    // Sealing adds 17 bytes: a 5-byte plaintext gives a length of 22, written as 0 and 22, and 24
    // bytes in all. The two length bytes hold up to 65535, so the plaintext may have at most
    // 65518.
    const auto length = plaintext.size() + crypto_secretstream_xchacha20poly1305_ABYTES;
    bytes out(2 + length);
    out[0] = static_cast<std::uint8_t>(length >> 8);
    out[1] = static_cast<std::uint8_t>(length);
    crypto_secretstream_xchacha20poly1305_push(
        &push_state, out.data() + 2, nullptr, plaintext.data(), plaintext.size(), nullptr, 0, tag);
    return out;
}

void phone_stream::receive(const std::uint8_t* first, const std::uint8_t* last)
{
    incoming.insert(incoming.end(), first, last);
}

std::optional<phone_stream::bytes> phone_stream::take_record()
{
    if (failed)
        return std::nullopt;
    if (! started)
    {
        if (incoming.size() < crypto_secretstream_xchacha20poly1305_HEADERBYTES)
            return std::nullopt;
        crypto_secretstream_xchacha20poly1305_init_pull(&pull_state, incoming.data(), key.data());
        incoming.erase(incoming.begin(), incoming.begin() + crypto_secretstream_xchacha20poly1305_HEADERBYTES);
        started = true;
    }
    if (incoming.size() < 2)
        return std::nullopt;
    const std::size_t length = (std::size_t { incoming[0] } << 8) | incoming[1];
    if (incoming.size() < 2 + length)
        return std::nullopt;
    bytes plaintext(length);
    unsigned long long size = 0;
    unsigned char tag = 0;
    if (crypto_secretstream_xchacha20poly1305_pull(
            &pull_state, plaintext.data(), &size, &tag, incoming.data() + 2, length, nullptr, 0)
        != 0)
    {
        // Final, as the stream cannot go on past a record that does not open; a length below 17
        // ends here too.
        failed = true;
        return std::nullopt;
    }
    plaintext.resize(size);
    incoming.erase(incoming.begin(), incoming.begin() + static_cast<std::ptrdiff_t>(2 + length));
    return plaintext;
}

} // namespace aes70::testing
