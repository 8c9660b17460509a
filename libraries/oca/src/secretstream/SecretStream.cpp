#include "aes70/SecretStream.h"

#include <algorithm>
#include <cstring>

namespace aes70::secretstream
{

namespace
{

constexpr std::size_t length_bytes = 2;
constexpr std::size_t kept_plaintext = 64 * 1024;

} // namespace

Push::Push(const key& session_key) noexcept
    : stream_key(session_key)
{
}

Push::~Push()
{
    sodium_memzero(&state, sizeof(state));
    sodium_memzero(stream_key.data(), stream_key.size());
}

std::size_t Push::sealed_size(std::size_t plaintext) const noexcept
{
    const auto records = (plaintext + largest_chunk - 1) / largest_chunk;
    return plaintext + records * (length_bytes + record_overhead) + (header_sent ? 0 : header_bytes);
}

bool Push::seal(const std::uint8_t* plaintext, std::size_t length, std::uint8_t* out) noexcept
{
    if (! header_sent)
    {
        if (crypto_secretstream_xchacha20poly1305_init_push(&state, out, stream_key.data()) != 0)
            return false;
        header_sent = true;
        out += header_bytes;
    }
    while (length > 0)
    {
        const auto chunk = std::min(length, largest_chunk);
        const auto record = chunk + record_overhead;
        out[0] = static_cast<std::uint8_t>(record >> 8);
        out[1] = static_cast<std::uint8_t>(record);
        if (crypto_secretstream_xchacha20poly1305_push(
                &state, out + length_bytes, nullptr, plaintext, chunk, nullptr, 0, 0)
            != 0)
            return false;
        out += length_bytes + record;
        plaintext += chunk;
        length -= chunk;
    }
    return true;
}

Pull::Pull(const key& session_key) noexcept
    : stream_key(session_key)
{
}

Pull::~Pull()
{
    sodium_memzero(&state, sizeof(state));
    sodium_memzero(stream_key.data(), stream_key.size());
}

bool Pull::operator()(const std::uint8_t* first, const std::uint8_t* last, const deliver_function& deliver)
{
    if (failed)
        return false;
    if (first == last)
        return true;
    if (! pending.empty())
    {
        if (! pending.append(first, last))
            return failed = true, false;
        // Records are taken from the buffer while it holds bytes; the consume step keeps the rest.
        const auto* const begin = pending.data();
        const auto* const reached = process(begin, begin + pending.size(), deliver);
        if (reached == nullptr)
            return failed = true, false;
        pending.consume(static_cast<std::size_t>(reached - begin));
        return true;
    }
    const auto* const reached = process(first, last, deliver);
    if (reached == nullptr || ! pending.append(reached, last))
        return failed = true, false;
    return true;
}

const std::uint8_t* Pull::process(const std::uint8_t* first, const std::uint8_t* last, const deliver_function& deliver)
{
    if (! header_received)
    {
        if (static_cast<std::size_t>(last - first) < header_bytes)
            return first;
        if (crypto_secretstream_xchacha20poly1305_init_pull(&state, first, stream_key.data()) != 0)
            return nullptr;
        header_received = true;
        first += header_bytes;
    }
    std::array<std::uint8_t, largest_chunk> chunk;
    // A length out of range fails as soon as it is read, not once its bytes have come.
    while (static_cast<std::size_t>(last - first) >= length_bytes)
    {
        const std::size_t record = (std::size_t { first[0] } << 8) | first[1];
        if (record < smallest_record || record > largest_record)
            return nullptr;
        if (static_cast<std::size_t>(last - first) < length_bytes + record)
            break;
        unsigned long long length = 0;
        unsigned char tag = 0xFF;
        const auto opened = crypto_secretstream_xchacha20poly1305_pull(
            &state, chunk.data(), &length, &tag, first + length_bytes, record, nullptr, 0);
        const bool accepted = opened == 0 && tag == crypto_secretstream_xchacha20poly1305_TAG_MESSAGE
            && deliver(chunk.data(), chunk.data() + length);
        sodium_memzero(chunk.data(), static_cast<std::size_t>(length));
        if (! accepted)
            return nullptr;
        first += length_bytes + record;
    }
    return first;
}

connection::connection(uv_loop_t& loop, aes70::device::device& device, const key& session_key,
    std::shared_ptr<void> context, limits limits, std::function<void(std::string_view)> on_open)
    : websocket::connection(loop, device)
    , pull(session_key)
    , push(session_key)
    , settings(limits)
    , context(std::move(context))
    , on_open(std::move(on_open))
{
    randombytes_buf(server_challenge.data(), server_challenge.size());
}

connection::~connection()
{
    sodium_memzero(server_challenge.data(), server_challenge.size());
    if (! plaintext.empty())
        sodium_memzero(plaintext.data(), plaintext.size());
}

std::optional<aes70::buffer::allocation> connection::allocate_append(
    std::size_t extend, std::size_t back, std::size_t fresh)
{
    if (! is_open())
        return std::nullopt;
    return plaintext.allocate_append(extend, back, fresh);
}

void connection::uncork()
{
    if (corks > 0 && --corks == 0 && ! plaintext.empty())
        flush();
}

void connection::send()
{
    if (corks == 0)
        flush();
}

void connection::flush()
{
    if (! plaintext.empty())
    {
        const auto size = push.sealed_size(plaintext.size());
        const auto frame = allocate_frame_append(websocket::binary, size, 0, size);
        const bool sealed = frame && push.seal(plaintext.data(), plaintext.size(), frame->pointer);
        sodium_memzero(plaintext.data(), plaintext.size());
        // A meter batch fills about as much again thirty times a second.
        plaintext.clear_keeping(kept_plaintext);
        if (! sealed)
        {
            close();
            return;
        }
    }
    get_tcp().send();
}

bool connection::on_upgraded()
{
    // The server's challenge leaves as a record of its own, right behind the "101".
    if (! plaintext.append(server_challenge.data(), server_challenge.data() + challenge_bytes))
        return false;
    // Counted from acceptance, the head and the upgrade included: bytes trickled before it must
    // not buy a peer more time.
    get_tcp().set_deadline(get_tcp().remaining_since_accept(settings.challenge_timeout_ms));
    flush();
    return is_open();
}

bool connection::on_payload(const std::uint8_t* first, const std::uint8_t* last)
{
    return pull(first, last, [this](const std::uint8_t* a, const std::uint8_t* b) { return on_record(a, b); });
}

bool connection::on_record(const std::uint8_t* first, const std::uint8_t* last)
{
    const auto length = static_cast<std::size_t>(last - first);
    switch (challenge_state)
    {
        case awaiting_client_challenge:
        {
            // A client that reflects the server's value proves nothing.
            if (length != challenge_bytes || sodium_memcmp(first, server_challenge.data(), challenge_bytes) == 0)
                return false;
            if (! plaintext.append(first, last))
                return false;
            get_tcp().mark_answered();
            challenge_state = awaiting_server_challenge;
            send();
            return is_open();
        }
        case awaiting_server_challenge:
            if (length != challenge_bytes || sodium_memcmp(first, server_challenge.data(), challenge_bytes) != 0)
                return false;
            challenge_state = open;
            get_tcp().set_deadline(0);
            get_tcp().mark_authenticated();
            if (on_open)
                on_open(get_tcp().get_peer_address());
            return is_open();
        default:
            return receive(first, last);
    }
}

} // namespace aes70::secretstream
