/*
 * Carries a device connection over WebSocket: wslay parses what the peer sends, while outgoing
 * data frames are built here directly in the TCP output buffer. Received bytes go from on_received
 * through wslay's callbacks, which hand binary payload on piece by piece as it arrives, not as
 * whole messages. allocate_frame_append reserves room for outgoing payload and, where it can,
 * enlarges the last unflushed binary frame instead of starting another. Both directions share that
 * buffer, since wslay's pongs are appended to it too. take_socket must succeed before traffic
 * flows, and a deadline on the TCP connection bounds the peer's silence or the server's answer.
 */
#include "websocket/WebSocketConnection.h"

#include <wslay/wslay.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <utility>

namespace websocket
{

namespace
{

// Length of an unmasked header: 125 bytes of payload need 2, 126 need 4, and 65536 need 10.
std::size_t header_size(std::uint64_t payload) noexcept
{
    return payload < 126 ? 2 : payload <= 0xFFFF ? 4 : 10;
}

void write_header(std::uint8_t* p, std::uint8_t type, std::uint64_t payload) noexcept
{
    // The top bit marks the final fragment, so each frame written here is a complete message.
    p[0] = static_cast<std::uint8_t>(0x80 | type);
    if (payload < 126)
    {
        p[1] = static_cast<std::uint8_t>(payload);
        return;
    }
    if (payload <= 0xFFFF)
    {
        // The length follows in network byte order: 300 is written as 126, 0x01, 0x2C.
        p[1] = 126;
        p[2] = static_cast<std::uint8_t>(payload >> 8);
        p[3] = static_cast<std::uint8_t>(payload);
        return;
    }
    p[1] = 127;
    for (int i = 0; i < 8; ++i)
        p[2 + i] = static_cast<std::uint8_t>(payload >> (56 - 8 * i));
}

bool is_reserved(std::uint8_t code) noexcept
{
    return (code >= 3 && code <= 7) || code >= 11;
}

} // namespace

// Each callback gets as user_data the connection that the constructor gave wslay together with
// this table.
struct connection::callbacks
{
    static connection& of(void* user_data) { return *static_cast<connection*>(user_data); }

    static ssize_t recv(wslay_event_context_ptr context, std::uint8_t* buf, std::size_t length, int, void* user_data)
    {
        auto& self = of(user_data);
        const auto available = static_cast<std::size_t>(self.input_end - self.input);
        if (available == 0)
        {
            // Running out of input is not an error: wslay keeps its place within the frame and
            // carries on with the next on_received.
            wslay_event_set_error(context, WSLAY_ERR_WOULDBLOCK);
            return -1;
        }
        const auto taken = std::min(available, length);
        std::memcpy(buf, self.input, taken);
        self.input += taken;
        return static_cast<ssize_t>(taken);
    }

    // wslay writes only control frames (the pongs): each goes into the output as it stands.
    static ssize_t send(
        wslay_event_context_ptr context, const std::uint8_t* data, std::size_t length, int, void* user_data)
    {
        auto& self = of(user_data);
        // A closed socket or a refused append makes wslay_event_send fail, and on_received then
        // returns false.
        if (! self.tcp.is_open() || ! self.tcp.get_output().append(data, data + length))
        {
            wslay_event_set_error(context, WSLAY_ERR_CALLBACK_FAILURE);
            return -1;
        }
        return static_cast<ssize_t>(length);
    }

    // Stopping the reading alone does not tell on_received why; the flag also keeps chunk from
    // passing on further payload.
    static void fail(wslay_event_context_ptr context, connection& self)
    {
        self.failed = true;
        wslay_event_shutdown_read(context);
    }

    // For a binary frame, a ping and a continuation, frame_opcode goes binary, ping, binary, while
    // message_opcode stays binary throughout. So chunk skips the ping's payload and still accepts
    // the rest of the message.
    static void frame_start(
        wslay_event_context_ptr context, const wslay_event_on_frame_recv_start_arg* arg, void* user_data)
    {
        auto& self = of(user_data);
        // Opcodes RFC 6455 reserves fail the connection; the library reads the data ones.
        if (is_reserved(arg->opcode))
            fail(context, self);
        else if (arg->opcode == text || arg->opcode == binary)
            self.message_opcode = arg->opcode;
        // A control frame may come between the fragments of a message (wslay checks the order):
        // the continuation that follows it is still of the message.
        self.frame_opcode = arg->opcode == continuation ? self.message_opcode : arg->opcode;
    }

    static void chunk(wslay_event_context_ptr context, const wslay_event_on_frame_recv_chunk_arg* arg, void* user_data)
    {
        auto& self = of(user_data);
        // Text and control payloads are dropped here without failing the connection.
        if (self.frame_opcode != binary || self.failed)
            return;
        if (! self.on_payload(arg->data, arg->data + arg->data_length))
            fail(context, self);
    }

    static void message(wslay_event_context_ptr, const wslay_event_on_msg_recv_arg* arg, void* user_data)
    {
        auto& self = of(user_data);
        // Only a complete binary message renews the deadline, so pings alone do not keep a peer
        // alive under this timeout. During a wait for the server the longer limit stays in force,
        // untouched by new messages.
        if (arg->opcode == binary && ! self.failed && self.message_timeout_ms != 0 && ! self.waiting_for_server)
            self.tcp.set_deadline(self.message_timeout_ms);
    }
};

connection::connection(uv_loop_t& loop, aes70::device::device& device)
    : aes70::dynamic_device::connection(device)
    , tcp(loop, *this)
{
    static const wslay_event_callbacks functions {
        &callbacks::recv,
        &callbacks::send,
        nullptr,
        &callbacks::frame_start,
        &callbacks::chunk,
        nullptr,
        &callbacks::message,
    };
    if (wslay_event_context_server_init(&context, &functions, this) != 0)
        throw std::bad_alloc();
    // Data frames pass through in pieces: nothing limits their length. Control frames, which
    // wslay still gathers, are held to 125 bytes by the protocol.
    wslay_event_config_set_no_buffering(context, 1);
    wslay_event_config_set_max_recv_msg_length(context, std::numeric_limits<std::uint64_t>::max());
}

connection::~connection()
{
    wslay_event_context_free(context);
}

// Moves the socket here from another connection, then handles the bytes in first to last as the
// first WebSocket input. If joining, starting or the upgrade hook fails, the later steps are
// skipped and the connection is closed. Even after these succeed the result can be false, since
// handling the input may close the socket.
bool connection::take_socket(
    libuv::tcp::connection& from, std::shared_ptr<void> self, const std::uint8_t* first, const std::uint8_t* last)
{
    tcp.take_over(from);
    if (! join_device() || ! tcp.start(std::move(self)) || ! on_upgraded())
    {
        close();
        return false;
    }
    tcp.cork();
    tcp.deliver(first, last);
    tcp.uncork();
    send();
    return tcp.is_open();
}

void connection::set_poll_interval(std::uint32_t ms)
{
    tcp.set_poll_interval(ms);
    // A nonzero poll interval replaces the message timeout; the deadline is touched only if that
    // timeout was on. An interval of 0 leaves both as they are.
    if (ms != 0 && std::exchange(message_timeout_ms, 0) != 0)
        tcp.set_deadline(0);
}

void connection::set_message_timeout(std::uint64_t ms, std::uint64_t longest_wait)
{
    message_timeout_ms = ms;
    longest_wait_ms = longest_wait;
    // A wait already under way gets the new longest wait at once, counted from now.
    tcp.set_deadline(waiting_for_server ? longest_wait_ms : ms);
}

void connection::set_waiting_for_server(bool waiting)
{
    waiting_for_server = waiting;
    if (! waiting)
        tcp.set_request_standing(aes70::request_standing::none);
    // Each wait, and the peer's silence after it, is counted from now.
    if (message_timeout_ms != 0)
        tcp.set_deadline(waiting ? longest_wait_ms : message_timeout_ms);
}

void connection::close()
{
    leave_device();
    tcp.close();
}

bool connection::on_received(const std::uint8_t* first, const std::uint8_t* last)
{
    // The bytes are borrowed for this call only; the pointers are cleared afterwards so that recv
    // finds nothing rather than stale memory.
    input = first;
    input_end = last;
    const auto result = wslay_event_recv(context);
    input = input_end = nullptr;
    // A close frame or a violation has stopped reading; the close frame wslay queued in reply
    // is never sent.
    if (result != 0 || failed || wslay_event_get_read_enabled(context) == 0)
        return false;
    // Pongs queued while reading are written out here, after all the input has been parsed.
    return wslay_event_want_write(context) == 0 || wslay_event_send(context) == 0;
}

// Reserves payload space either by adding extend bytes to the last frame or by opening a new frame
// of fresh bytes. When merged (flag true), the pointer lies back bytes before the old payload's
// end, so the caller can also rewrite that tail. Otherwise it points at the new payload's start.
std::optional<aes70::buffer::allocation> connection::allocate_frame_append(
    opcode type, std::size_t extend, std::size_t back, std::size_t fresh)
{
    if (! tcp.is_open())
        return std::nullopt;
    auto& output = tcp.get_output();
    const auto last_header = header_size(last_payload);
    // The last frame can grow only while it is unflushed and still ends the output. A pong
    // appended after it breaks the size equality, and a new frame is begun.
    const bool last_is_pending = last_opcode == type && type == binary && last_flush_count == tcp.get_flush_count()
        && output.size() == last_frame_start + last_header + last_payload;
    // Clamping last_payload first keeps the unsigned subtraction from wrapping when the last frame
    // is already over the limit.
    if (last_is_pending && last_payload >= back
        && extend <= largest_merged_payload - std::min(last_payload, largest_merged_payload))
    {
        const auto payload = last_payload + extend;
        const auto header = header_size(payload);
        // Growing 120 bytes by 10 gives 130, whose header takes 4 bytes instead of 2, so the
        // output grows by 12.
        const auto growth = extend + header - last_header;
        const auto space = output.allocate_append(growth, last_header + last_payload, 0);
        if (! space)
            return std::nullopt;
        auto* const frame = space->pointer;
        // The payload must move before the longer header is written, which would otherwise
        // overwrite its first bytes. The ranges may overlap, hence memmove.
        if (header != last_header)
            std::memmove(frame + header, frame + last_header, last_payload);
        write_header(frame, type, payload);
        const auto* const old_end = frame + header + last_payload;
        last_payload = payload;
        return aes70::buffer::allocation { const_cast<std::uint8_t*>(old_end) - back, true };
    }
    const auto header = header_size(fresh);
    if (fresh > std::numeric_limits<std::size_t>::max() - header)
        return std::nullopt;
    const auto start = output.size();
    const auto space = output.allocate_append(0, std::numeric_limits<std::size_t>::max(), header + fresh);
    if (! space)
        return std::nullopt;
    write_header(space->pointer, type, fresh);
    // Recorded only once the space is obtained, so a failed allocation leaves the previous frame's
    // record unchanged.
    last_opcode = type;
    last_frame_start = start;
    last_payload = fresh;
    last_flush_count = tcp.get_flush_count();
    return aes70::buffer::allocation { space->pointer + header, false };
}

} // namespace websocket
