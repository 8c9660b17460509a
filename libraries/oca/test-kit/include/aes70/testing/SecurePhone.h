#pragma once

// A paired phone at the secure endpoint, for its tests and benchmarks, and the server's side of
// what the two share: the session key and the endpoint's policy. Each try of the phone connects from a loopback address of its own
// choosing, presents the phone's key, runs the challenge on the phone's side of the encrypted
// stream (on libsodium, as a phone does) and asks for a keep-alive, whose answer shows that it
// got in; then it closes.

#include "aes70/SecureUpgrade.h"
#include "crypto/KeyPair.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace aes70::testing
{

// The key that both directions of a phone's stream use: the server's transmitting key of the
// exchange between the two key pairs; none for a phone key of low order.
std::optional<secretstream::key> session_key_of(
    const korvalund::crypto::KeyPair& server, const korvalund::crypto::PublicKey& phone);

// The secure endpoint's policy of a server with this key pair for the phones whose keys
// (hexadecimal) `authorised` lists; `on_open` runs for each client that completes the challenge.
std::shared_ptr<secretstream::secure_websocket_upgrade> make_secure_policy(aes70::device::device& device,
    const korvalund::crypto::KeyPair& server,
    secretstream::secure_websocket_upgrade::authorised_keys_function authorised, secretstream::limits limits = {},
    std::function<void()> on_open = {});

class secure_phone
{
public:
    // The phone with these keys, of the server with that public key, from `local`. It answers
    // each of the server's records after `round_trip`, as a phone on a wireless network does.
    secure_phone(std::uint16_t port, std::string local, const korvalund::crypto::KeyPair& keys,
        const korvalund::crypto::PublicKey& server, std::chrono::milliseconds round_trip = {});

    enum class outcome
    {
        got_in,
        // Closed by the server before it got in.
        closed,
        timed_out,
    };
    outcome try_once(std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;
    // The target of the upgrade request: "/" and the key in hexadecimal, which anyone near sees.
    const std::string& get_target() const noexcept { return target; }

private:
    std::uint16_t port;
    std::string local;
    std::string target;
    std::chrono::milliseconds round_trip;
    secretstream::key stream_key {};
};

} // namespace aes70::testing
