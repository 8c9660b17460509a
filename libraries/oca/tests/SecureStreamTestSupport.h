#pragma once

// The phone's side of the secure endpoint's encrypted stream, written straight on libsodium over
// a blocking loopback client.

#include "NetTestSupport.h"
#include "Ocp1TestSupport.h"

#include "aes70/SecretStream.h"

#include <sodium.h>

#include <optional>
#include <string>
#include <vector>

namespace netTestSupport
{

inline constexpr std::uint8_t message_tag = crypto_secretstream_xchacha20poly1305_TAG_MESSAGE;
inline constexpr std::uint8_t final_tag = crypto_secretstream_xchacha20poly1305_TAG_FINAL;

// The phone's side of the stream, written straight on libsodium.
class stream_client
{
public:
    stream_client(std::uint16_t port, const aes70::secretstream::key& key, const std::string& target)
        : peer(port)
        , key(key)
    {
        peer.send(upgrade_request(target));
        head = peer.read_head();
    }

    bytes header()
    {
        bytes out(crypto_secretstream_xchacha20poly1305_HEADERBYTES);
        crypto_secretstream_xchacha20poly1305_init_push(&push_state, out.data(), key.data());
        return out;
    }

    bytes record(const bytes& plaintext, std::uint8_t tag = message_tag)
    {
        const auto length = plaintext.size() + crypto_secretstream_xchacha20poly1305_ABYTES;
        bytes out { static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(length) };
        out.resize(2 + length);
        crypto_secretstream_xchacha20poly1305_push(
            &push_state, out.data() + 2, nullptr, plaintext.data(), plaintext.size(), nullptr, 0, tag);
        return out;
    }

    void send_stream(const bytes& data) { peer.send(frame(0x82, data)); }

    // The next record's plaintext; none when the connection ended or a record does not open.
    std::optional<bytes> read_record()
    {
        for (;;)
        {
            if (! started && incoming.size() >= crypto_secretstream_xchacha20poly1305_HEADERBYTES)
            {
                crypto_secretstream_xchacha20poly1305_init_pull(&pull_state, incoming.data(), key.data());
                incoming.erase(incoming.begin(), incoming.begin() + crypto_secretstream_xchacha20poly1305_HEADERBYTES);
                started = true;
            }
            if (started && incoming.size() >= 2)
            {
                const std::size_t length = (std::size_t { incoming[0] } << 8) | incoming[1];
                if (incoming.size() >= 2 + length)
                {
                    bytes plaintext(length);
                    unsigned long long size = 0;
                    unsigned char tag = 0;
                    if (crypto_secretstream_xchacha20poly1305_pull(
                            &pull_state, plaintext.data(), &size, &tag, incoming.data() + 2, length, nullptr, 0)
                        != 0)
                        return std::nullopt;
                    plaintext.resize(size);
                    incoming.erase(incoming.begin(), incoming.begin() + static_cast<std::ptrdiff_t>(2 + length));
                    return plaintext;
                }
            }
            const auto next = read_frame(peer);
            if (! next)
                return std::nullopt;
            frames.push_back(*next);
            incoming.insert(incoming.end(), next->payload.begin(), next->payload.end());
        }
    }

    // The server's challenge, then the client's own echoed back.
    bool complete_challenge()
    {
        server_challenge = read_record().value_or(bytes {});
        const bytes own(32, 0x5A);
        send_stream(ocp1TestSupport::concat({ header(), record(own) }));
        if (read_record() != own)
            return false;
        send_stream(record(server_challenge));
        return true;
    }

    client peer;
    aes70::secretstream::key key;
    std::string head;
    bytes server_challenge;
    std::vector<server_frame> frames;

private:
    crypto_secretstream_xchacha20poly1305_state push_state {};
    crypto_secretstream_xchacha20poly1305_state pull_state {};
    bytes incoming;
    bool started = false;
};

} // namespace netTestSupport
