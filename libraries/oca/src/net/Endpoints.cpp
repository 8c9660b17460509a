#include "korvalund/oca/Endpoints.h"

#include <fmt/format.h>

#include <sys/resource.h>

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <utility>

namespace korvalund::oca
{

namespace
{

// What the process holds besides the secure endpoint's connections (the display, fonts, devices,
// the log, the pairing endpoint's places, a test's own peers) stays well under this many.
constexpr rlim_t otherDescriptors = 2048;

// The process may hold as many connections as the endpoint lets in, besides all else: many
// systems allow 1,024 descriptors unless a program asks for more, up to the hard limit. Nothing
// in the process waits with select() on a descriptor past 1,023, where its sets end: libcurl
// leaves such descriptors out of the sets it fills for JUCE's downloads, which then look again
// every 100 ms instead of waiting on them.
void allowDescriptorsFor(std::size_t connections)
{
    rlimit limits {};
    if (::getrlimit(RLIMIT_NOFILE, &limits) != 0)
        return;
    const auto wanted = std::min<rlim_t>(limits.rlim_max, otherDescriptors + connections);
    if (limits.rlim_cur >= wanted)
        return;
    limits.rlim_cur = wanted;
    ::setrlimit(RLIMIT_NOFILE, &limits);
}

} // namespace

std::unique_ptr<libuv::tcp::port> openPortInRange(uv_loop_t& loop, libuv::tcp::port::accept_function accept,
    PortRange range, std::string_view name, std::uint64_t patienceMs)
{
    return openPortInRange(loop, std::move(accept), range, name,
        std::make_shared<libuv::tcp::connection_slots>(libuv::tcp::port::default_connection_limit,
            libuv::tcp::connection_slots::default_per_address_limit, patienceMs));
}

std::unique_ptr<libuv::tcp::port> openPortInRange(uv_loop_t& loop, libuv::tcp::port::accept_function accept,
    PortRange range, std::string_view name, std::shared_ptr<libuv::tcp::connection_slots> slots)
{
    for (std::uint32_t number = range.first; number <= range.last; ++number)
    {
        auto listener = std::make_unique<libuv::tcp::port>(loop, accept, slots);
        try
        {
            listener->listen(static_cast<std::uint16_t>(number));
            return listener;
        }
        catch (const std::exception&)
        {
            // Taken by another program: the next one.
        }
    }
    throw std::runtime_error(fmt::format("{} Failed to open port in range [{}, {}]", name, range.first, range.last));
}

std::uint16_t queryHttpPort(const libuv::tcp::port& listener)
{
    const auto number = listener.get_bound_port();
    if (number == 0)
        throw std::runtime_error("Failed to query port number.");
    return number;
}

Aes70SecureEndpoint::Aes70SecureEndpoint(uv_loop_t& loop,
    aes70::secretstream::secure_websocket_upgrade::authorised_keys_function keys,
    aes70::secretstream::secure_websocket_upgrade::open_session_function openSession, PortRange range,
    aes70::secretstream::limits limits)
    : slots(std::make_shared<libuv::tcp::connection_slots>(libuv::tcp::port::default_connection_limit))
    , upgrade(std::make_shared<aes70::secretstream::secure_websocket_upgrade>(
          device, std::move(keys), std::move(openSession), limits))
    , http(loop, upgrade)
    , listener(openPortInRange(
          loop, [this](auto socket, auto slot) { http.accept(std::move(socket), std::move(slot)); }, range,
          "[OCA Server - Secure Endpoint]", slots))
{
    allowDescriptorsFor(slots->get_most_open());
}

void Aes70SecureEndpoint::rememberPhoneAddress(std::string_view key, std::string_view address)
{
    if (! key.empty() && ! address.empty())
        slots->remember_phone_address(key, address);
}

Aes70SecureEndpoint::~Aes70SecureEndpoint() = default;

std::uint16_t Aes70SecureEndpoint::queryHttpPort() const
{
    return korvalund::oca::queryHttpPort(*listener);
}

void Aes70SecureEndpoint::close()
{
    listener->close();
}

zeroconf::ServiceConfiguration makeServiceConfiguration(
    const crypto::PublicKey& serverKey, std::uint16_t insecurePort, std::uint16_t securePort)
{
    const auto key = serverKey.toHexString();
    zeroconf::ServiceConfiguration configuration;
    configuration.port = insecurePort;
    configuration.type = "ocaws";
    configuration.protocol = "tcp";
    configuration.name = "kd2-" + key.substr(0, 12);
    configuration.txtRecords = std::map<std::string, std::string> {
        { "version", "2" },
        { "publicKey", key },
        { "securePort", std::to_string(securePort) },
    };
    return configuration;
}

Aes70InsecureEndpoint::Aes70InsecureEndpoint(uv_loop_t& loop, const crypto::PublicKey& serverKey,
    std::uint16_t securePort, zeroconf::RegisteredCallback outcome, PortRange range, std::uint64_t messageTimeoutMs,
    std::uint64_t longestWaitMs, std::uint64_t patienceMs)
    : http(loop, std::make_shared<static_http::websocket_upgrade>(device, messageTimeoutMs, longestWaitMs))
    , listener(openPortInRange(
          loop, [this](auto socket, auto slot) { http.accept(std::move(socket), std::move(slot)); }, range,
          "[OCA Server - Insecure Endpoint]", patienceMs))
{
    auto configuration = makeServiceConfiguration(serverKey, queryHttpPort(), securePort);
    if (outcome)
        configuration.setRegisteredCallback(std::string(registrationRole), std::move(outcome));
    registration = zeroconf::registerService(configuration);
}

Aes70InsecureEndpoint::~Aes70InsecureEndpoint() = default;

std::uint16_t Aes70InsecureEndpoint::queryHttpPort() const
{
    return korvalund::oca::queryHttpPort(*listener);
}

void Aes70InsecureEndpoint::close()
{
    listener->close();
    registration.reset();
}

} // namespace korvalund::oca
