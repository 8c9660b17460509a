#pragma once

// The remote-control server's two listeners. The secure endpoint serves the shown interface's
// tree, only to phones whose key is authorised, over the encrypted stream; the insecure endpoint
// serves only the pairing agent and advertises the server on the local network. Each takes the
// first free port of its range on every IPv4 address. Constructed before the event loop runs;
// used on the loop's thread afterwards.

#include "aes70/DeviceImpl.h"
#include "aes70/SecureUpgrade.h"
#include "crypto/KeyPair.h"
#include "libuv/TcpPort.h"
#include "static_http/HttpConnection.h"
#include "static_http/WebSocketUpgrade.h"
#include "zeroconf/Zeroconf.h"

#include <uv.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace korvalund::oca
{

struct PortRange
{
    std::uint16_t first = 0;
    std::uint16_t last = 0;
};

inline constexpr PortRange securePortRange { 58322, 59321 };
inline constexpr PortRange insecurePortRange { 58323, 59321 };

// A listener on the first port of the range that opens, on "0.0.0.0", whose places wait for an
// address turned away the patience before they count it as having waited its turn. Throws
// std::runtime_error "<name> Failed to open port in range [<first>, <last>]" when none does.
std::unique_ptr<libuv::tcp::port> openPortInRange(uv_loop_t& loop, libuv::tcp::port::accept_function accept,
    PortRange range, std::string_view name,
    std::uint64_t patienceMs = libuv::tcp::connection_slots::default_patience_ms);
// The same on places of the caller's.
std::unique_ptr<libuv::tcp::port> openPortInRange(uv_loop_t& loop, libuv::tcp::port::accept_function accept,
    PortRange range, std::string_view name, std::shared_ptr<libuv::tcp::connection_slots> slots);

// The bound port of a listener; throws std::runtime_error "Failed to query port number." when it
// has none.
std::uint16_t queryHttpPort(const libuv::tcp::port& listener);

class Aes70SecureEndpoint
{
public:
    using Session = aes70::secretstream::secure_websocket_upgrade::session;

    Aes70SecureEndpoint(uv_loop_t& loop, aes70::secretstream::secure_websocket_upgrade::authorised_keys_function keys,
        aes70::secretstream::secure_websocket_upgrade::open_session_function openSession,
        PortRange range = securePortRange, aes70::secretstream::limits limits = {});
    ~Aes70SecureEndpoint();
    Aes70SecureEndpoint(const Aes70SecureEndpoint&) = delete;
    Aes70SecureEndpoint& operator=(const Aes70SecureEndpoint&) = delete;

    aes70::dynamic_device::device_impl& getDevice() noexcept { return device; }
    std::uint16_t queryHttpPort() const;
    // Stops listening; open connections stay.
    void close();
    // The phone with this key got in from this address before (in an earlier run): its
    // connections from there keep their places as if it had got in from there in this one.
    void rememberPhoneAddress(std::string_view key, std::string_view address);

private:
    aes70::dynamic_device::device_impl device;
    std::shared_ptr<libuv::tcp::connection_slots> slots;
    std::shared_ptr<aes70::secretstream::secure_websocket_upgrade> upgrade;
    static_http::server http;
    std::unique_ptr<libuv::tcp::port> listener;
};

// The advertisement of the insecure endpoint: "_ocaws._tcp", instance "kd2-" and the first 12
// digits of the server key, TXT version, publicKey and securePort.
zeroconf::ServiceConfiguration makeServiceConfiguration(
    const crypto::PublicKey& serverKey, std::uint16_t insecurePort, std::uint16_t securePort);

inline constexpr std::string_view registrationRole = "oca-authentication-endpoint";

class Aes70InsecureEndpoint
{
public:
    // Opens the listener, then registers the advertisement, whose outcome goes to `outcome` (on
    // the DNS-SD thread, or within this call when the registration fails at once). A connection
    // that sends no complete message for `messageTimeoutMs` is closed, unless it keeps alive or
    // the server waits on its request, which it then does for `longestWaitMs` at most. A peer
    // turned away waited its turn once `patienceMs` passed.
    Aes70InsecureEndpoint(uv_loop_t& loop, const crypto::PublicKey& serverKey, std::uint16_t securePort,
        zeroconf::RegisteredCallback outcome, PortRange range = insecurePortRange,
        std::uint64_t messageTimeoutMs = static_http::websocket_upgrade::default_message_timeout_ms,
        std::uint64_t longestWaitMs = static_http::websocket_upgrade::default_longest_wait_ms,
        std::uint64_t patienceMs = libuv::tcp::connection_slots::default_patience_ms);
    ~Aes70InsecureEndpoint();
    Aes70InsecureEndpoint(const Aes70InsecureEndpoint&) = delete;
    Aes70InsecureEndpoint& operator=(const Aes70InsecureEndpoint&) = delete;

    aes70::dynamic_device::device_impl& getDevice() noexcept { return device; }
    std::uint16_t queryHttpPort() const;
    // Stops listening and withdraws the advertisement; open connections stay.
    void close();

private:
    aes70::dynamic_device::device_impl device;
    static_http::server http;
    std::unique_ptr<libuv::tcp::port> listener;
    std::shared_ptr<zeroconf::ServiceHandle> registration;
};

} // namespace korvalund::oca
