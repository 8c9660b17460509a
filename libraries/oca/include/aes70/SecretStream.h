#pragma once

// The encrypted record stream of the secure endpoint. The payload of the binary WebSocket
// messages in each direction is one byte stream of libsodium's XChaCha20-Poly1305 secretstream:
// its 24-byte header, then records of a 16-bit big-endian length N (18 to 1300) and N bytes of
// ciphertext of one plaintext chunk (up to 1283 bytes, tag 0). Both directions use the client's
// session key. Before OCP.1, a challenge exchange of 32-byte values proves that the client holds
// the key and is live: the server sends its value, the client sends one of its own (which must
// differ, and is echoed), then the server's value back. Any failure closes the connection without
// a word. Used on the event-loop thread only.

#include "aes70/Buffer.h"
#include "websocket/WebSocketConnection.h"

#include <sodium.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

namespace aes70::secretstream
{

inline constexpr std::size_t key_bytes = crypto_secretstream_xchacha20poly1305_KEYBYTES;
inline constexpr std::size_t header_bytes = crypto_secretstream_xchacha20poly1305_HEADERBYTES;
inline constexpr std::size_t record_overhead = crypto_secretstream_xchacha20poly1305_ABYTES;
inline constexpr std::size_t largest_record = 1300;
inline constexpr std::size_t smallest_record = record_overhead + 1;
inline constexpr std::size_t largest_chunk = largest_record - record_overhead;
inline constexpr std::size_t challenge_bytes = 32;

using key = std::array<std::uint8_t, key_bytes>;

// The sending direction: encrypts plaintext into length-prefixed records, the header first.
class Push
{
public:
    explicit Push(const key& session_key) noexcept;
    ~Push();
    Push(const Push&) = delete;
    Push& operator=(const Push&) = delete;

    // The bytes that `seal` writes for this much plaintext.
    std::size_t sealed_size(std::size_t plaintext) const noexcept;
    // Writes the header (the first time) and the records of the plaintext at `out`; false when
    // encryption fails.
    bool seal(const std::uint8_t* plaintext, std::size_t length, std::uint8_t* out) noexcept;

private:
    crypto_secretstream_xchacha20poly1305_state state {};
    key stream_key;
    bool header_sent = false;
};

// The receiving direction: takes the stream in pieces of any size and hands each record's
// plaintext on once it is complete.
class Pull
{
public:
    // A record's plaintext; false fails the stream.
    using deliver_function = std::function<bool(const std::uint8_t* first, const std::uint8_t* last)>;

    explicit Pull(const key& session_key) noexcept;
    ~Pull();
    Pull(const Pull&) = delete;
    Pull& operator=(const Pull&) = delete;

    // False when the stream failed: a rejected header, a length out of range, a record that does
    // not authenticate or carries another tag, or a refused plaintext.
    bool operator()(const std::uint8_t* first, const std::uint8_t* last, const deliver_function& deliver);

private:
    // The position reached, or null on failure.
    const std::uint8_t* process(const std::uint8_t* first, const std::uint8_t* last, const deliver_function& deliver);

    crypto_secretstream_xchacha20poly1305_state state {};
    key stream_key;
    buffer pending;
    bool header_received = false;
    bool failed = false;
};

struct limits
{
    // Closed when the challenge has not completed this long after the socket was accepted.
    std::uint64_t challenge_timeout_ms = 10'000;
};

// A WebSocket connection whose binary messages carry the encrypted stream, with a cork count of
// its own: the plaintext the OCP.1 layer writes is encrypted when the last hold is released.
class connection : public websocket::connection
{
public:
    // `context` lives as long as the connection (the client's session, whose end it reports);
    // `on_open` runs once the client has completed the challenge, with the address it came from.
    connection(uv_loop_t& loop, aes70::device::device& device, const key& session_key, std::shared_ptr<void> context,
        limits limits = {}, std::function<void(std::string_view address)> on_open = {});
    ~connection() override;

    std::optional<aes70::buffer::allocation> allocate_append(
        std::size_t extend, std::size_t back, std::size_t fresh) override;
    void cork() override { ++corks; }
    void uncork() override;
    void send() override;

    bool is_challenge_complete() const noexcept { return challenge_state == open; }

protected:
    bool on_payload(const std::uint8_t* first, const std::uint8_t* last) override;
    bool on_upgraded() override;

private:
    enum : std::uint8_t
    {
        awaiting_client_challenge,
        awaiting_server_challenge,
        open,
    };

    bool on_record(const std::uint8_t* first, const std::uint8_t* last);
    // Encrypts the pending plaintext into a binary frame and writes the output unless the
    // socket is corked; closes the connection when that fails.
    void flush();

    Pull pull;
    Push push;
    buffer plaintext;
    std::array<std::uint8_t, challenge_bytes> server_challenge {};
    std::uint8_t challenge_state = awaiting_client_challenge;
    std::uint64_t corks = 0;
    limits settings;
    std::shared_ptr<void> context;
    std::function<void(std::string_view)> on_open;
};

} // namespace aes70::secretstream
