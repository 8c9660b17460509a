#pragma once

// The phone's side of the secure endpoint's encrypted stream over a blocking loopback client.

#include "NetTestSupport.h"
#include "Ocp1TestSupport.h"

#include "aes70/SecretStream.h"
#include "aes70/testing/PhoneStream.h"

#include <sodium.h>

#include <optional>
#include <string>
#include <vector>

namespace netTestSupport
{

inline constexpr std::uint8_t message_tag = aes70::testing::phone_stream::message_tag;
inline constexpr std::uint8_t final_tag = crypto_secretstream_xchacha20poly1305_TAG_FINAL;

// The phone's side of the stream on the loopback client.
class stream_client
{
public:
    stream_client(std::uint16_t port, const aes70::secretstream::key& key, const std::string& target)
        : peer(port)
        , stream(key)
    {
        peer.send(upgrade_request(target));
        head = peer.read_head();
    }

    bytes header() { return stream.header(); }
    bytes record(const bytes& plaintext, std::uint8_t tag = message_tag) { return stream.record(plaintext, tag); }

    void send_stream(const bytes& data) { peer.send(frame(0x82, data)); }

    // The next record's plaintext; none when the connection ended or a record does not open.
    std::optional<bytes> read_record()
    {
        for (;;)
        {
            if (auto record = stream.take_record())
                return record;
            if (stream.has_failed())
                return std::nullopt;
            const auto next = read_frame(peer);
            if (! next)
                return std::nullopt;
            frames.push_back(*next);
            stream.receive(next->payload.data(), next->payload.data() + next->payload.size());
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
    std::string head;
    bytes server_challenge;
    std::vector<server_frame> frames;

private:
    aes70::testing::phone_stream stream;
};

} // namespace netTestSupport
