/*
 * Speaks HTTP on accepted sockets until a request is upgraded to a WebSocket. Received bytes run
 * through llhttp, whose callbacks gather the target, hash the key header and count the head's size
 * across any split of the reads. Once a request is complete, answer either hands the socket to the
 * policy or sends a fixed response and resets the state for the next request. A false result from
 * on_received makes the TCP connection close.
 */
#include "static_http/HttpConnection.h"

#include "utils/Base64.h"
#include "utils/Strings.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace static_http
{

namespace
{

constexpr std::string_view key_header = "Sec-WebSocket-Key";
// A field whose pieces ran past the name, or differed from it.
constexpr std::uint8_t mismatched = 0xFF;
// The colon, blank and line end around each header, counted towards the head's size.
constexpr std::size_t header_framing = 4;

// Relies on the constructor having stored the connection in parser.data.
connection& of(llhttp_t* parser)
{
    return *static_cast<connection*>(parser->data);
}

// Folds ASCII letters alone, independent of the locale. Texts of different lengths are unequal, as
// std::equal is given both ends.
bool equal_ignoring_case(std::string_view a, std::string_view b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
        [](char x, char y) { return (x >= 'A' && x <= 'Z' ? x + 32 : x) == (y >= 'A' && y <= 'Z' ? y + 32 : y); });
}

const std::uint8_t* as_bytes(std::string_view text)
{
    return reinterpret_cast<const std::uint8_t*>(text.data());
}

// Expects the key to be in the digest already and finishes it, so the digest must be restarted
// before it takes another key.
std::string accept_value_of(utils::Sha1Stream& digest)
{
    digest.update(utils::string::asBytesWithoutNullTerminator(websocket_guid));
    return utils::base64::encode(digest.finish());
}

} // namespace

std::string websocket_accept_value(std::string_view key)
{
    utils::Sha1Stream digest;
    digest.update(utils::string::asBytesWithoutNullTerminator(key));
    return accept_value_of(digest);
}

// One table serves all connections. It is static because each parser keeps a pointer to it for its
// whole life.
const llhttp_settings_t& connection::get_settings()
{
    static const llhttp_settings_t settings = []
    {
        llhttp_settings_t s;
        llhttp_settings_init(&s);
        s.on_url = &connection::on_url;
        s.on_header_field = &connection::on_header_field;
        s.on_header_field_complete = &connection::on_header_field_complete;
        s.on_header_value = &connection::on_header_value;
        s.on_header_value_complete = &connection::on_header_value_complete;
        s.on_message_complete = &connection::on_message_complete;
        return s;
    }();
    return settings;
}

connection::connection(uv_loop_t& loop, std::shared_ptr<upgrade_policy> policy, const limits& limits)
    : tcp(loop, *this)
    , policy(std::move(policy))
    , settings(limits)
{
    llhttp_init(&parser, HTTP_REQUEST, &get_settings());
    // Must follow llhttp_init, which clears the whole parser, this pointer included.
    parser.data = this;
}

std::shared_ptr<connection> connection::start(uv_loop_t& loop, std::shared_ptr<upgrade_policy> policy,
    const limits& limits, libuv::tcp::socket_handle socket, libuv::tcp::connection_slot slot)
{
    auto http = std::make_shared<connection>(loop, std::move(policy), limits);
    http->tcp.adopt(std::move(socket), std::move(slot));
    // Starting gives the TCP connection a strong reference to its owner, this object, which then
    // lives until the socket closes, even if the caller drops the returned pointer.
    if (! http->tcp.start(http))
        return nullptr;
    http->tcp.set_deadline(limits.idle_timeout_ms);
    return http;
}

bool connection::count_head(std::size_t length)
{
    // Sums over the whole head of one request; a head of exactly the largest size still passes. A
    // 17-character header name adds 21 with its framing, and a name that arrives in two pieces
    // adds the framing twice.
    head_bytes += length;
    return head_bytes <= settings.largest_head;
}

int connection::on_url(llhttp_t* parser, const char* at, std::size_t length)
{
    auto& self = of(parser);
    // A nonzero result stops the parser with an error, which on_received turns into the end of the
    // connection. The header callbacks use the same way out.
    if (! self.count_head(length))
        return -1;
    // Only a target's first characters can matter to a policy; a longer one is kept one
    // character too long, so that it still differs from every accepted target.
    const auto room = limits::longest_kept_target + 1 - std::min(self.target.size(), limits::longest_kept_target + 1);
    self.target.append(at, std::min(room, length));
    return 0;
}

int connection::on_header_field(llhttp_t* parser, const char* at, std::size_t length)
{
    auto& self = of(parser);
    if (! self.count_head(length + header_framing))
        return -1;
    if (self.state != key_state::searching || self.matched == mismatched)
        return 0;
    // The name may arrive in pieces: "Sec-Web" and then "Socket-Key" take matched from 0 to 7 to
    // 17, the full length. The length is tested first, so that "Sec-WebSocket-Key1" fails for
    // being too long.
    if (self.matched + length > key_header.size()
        || ! equal_ignoring_case({ at, length }, key_header.substr(self.matched, length)))
        self.matched = mismatched;
    else
        self.matched = static_cast<std::uint8_t>(self.matched + length);
    return 0;
}

int connection::on_header_field_complete(llhttp_t* parser)
{
    auto& self = of(parser);
    // The full length is required here, since a mere beginning such as "Sec-WebSocket" also
    // matches as far as it goes. The count then starts afresh for the next header.
    if (self.state == key_state::searching && self.matched == key_header.size())
        self.state = key_state::in_key_value;
    self.matched = 0;
    return 0;
}

int connection::on_header_value(llhttp_t* parser, const char* at, std::size_t length)
{
    auto& self = of(parser);
    if (! self.count_head(length))
        return -1;
    // The key is hashed as it arrives and never stored, so its pieces need no joining.
    if (self.state == key_state::in_key_value)
        self.key_digest.update(std::as_bytes(std::span(at, length)));
    return 0;
}

int connection::on_header_value_complete(llhttp_t* parser)
{
    auto& self = of(parser);
    // Only the first key header counts.
    if (self.state == key_state::in_key_value)
        self.state = key_state::done;
    return 0;
}

int connection::on_message_complete(llhttp_t* parser)
{
    of(parser).complete = true;
    // Stops the parser here, so that a request that follows in the same read is parsed on its own.
    return HPE_PAUSED;
}

bool connection::on_received(const std::uint8_t* first, const std::uint8_t* last)
{
    auto* at = reinterpret_cast<const char*>(first);
    const auto* const end = reinterpret_cast<const char*>(last);
    while (at < end)
    {
        const auto result = llhttp_execute(&parser, at, static_cast<std::size_t>(end - at));
        if (result == HPE_OK)
            return true;
        // A pause counts as success just when on_message_complete caused it; any other result is a
        // malformed or oversized request.
        if ((result != HPE_PAUSED && result != HPE_PAUSED_UPGRADE) || ! complete)
            return false;
        // The parser stopped right behind the finished request. With two requests in one read,
        // this is the first byte of the second, which the next round parses after the reset in
        // answer.
        at = llhttp_get_error_pos(&parser);
        if (! answer(reinterpret_cast<const std::uint8_t*>(at), last))
            return false;
    }
    return true;
}

bool connection::answer(const std::uint8_t* rest, const std::uint8_t* last)
{
    if (parser.upgrade != 0 && policy->accepts(target))
    {
        const auto accept = accept_value_of(key_digest);
        // The space must hold the fixed head, the 28 characters of a base64 SHA-1 and the four
        // closing bytes, which are written next without gaps.
        const auto space = tcp.allocate_append(switching_protocols_size, 0, switching_protocols_size);
        if (! space)
            return false;
        auto* p = space->pointer;
        p = std::copy(switching_protocols_head.begin(), switching_protocols_head.end(), p);
        p = std::copy(accept.begin(), accept.end(), p);
        std::memcpy(p, "\r\n\r\n", 4);
        // The policy takes the socket; this object ends with the read.
        const auto kept_target = std::move(target);
        policy->upgrade(tcp, kept_target, rest, last);
        return false;
    }
    const auto method = llhttp_get_method(&parser);
    // A plain POST gets "not implemented". GET, HEAD and any upgrade the policy refuses get "not
    // found", whatever the method.
    const auto response = parser.upgrade == 0 && method != HTTP_GET && method != HTTP_HEAD ? not_implemented_response
                                                                                           : not_found_response;
    if (! tcp.send_constant_string(as_bytes(response), response.size()))
        return false;
    reset();
    return true;
}

void connection::reset()
{
    // Ends the pause but keeps the settings and the data pointer, so the callbacks still find this
    // connection. The deadline set in start is not renewed here and goes on running across
    // requests.
    llhttp_reset(&parser);
    target.clear();
    head_bytes = 0;
    key_digest.restart();
    state = key_state::searching;
    matched = 0;
    complete = false;
}

server::server(uv_loop_t& loop, std::shared_ptr<upgrade_policy> policy, limits limits)
    : loop(loop)
    , policy(std::move(policy))
    , settings(limits)
{
}

void server::accept(libuv::tcp::socket_handle socket, libuv::tcp::connection_slot slot)
{
    // The returned pointer can be dropped: a started connection holds itself.
    connection::start(loop, policy, settings, std::move(socket), std::move(slot));
}

} // namespace static_http
