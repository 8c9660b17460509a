#pragma once

// The server side of a WebSocket (RFC 6455) that carries OCP.1 in binary messages. wslay reads
// the client's frames (masking, fragmentation, control frames) and answers pings; this class
// writes the data frames itself, so that the OCP.1 messages written before a flush share one
// frame. Binary payload is handed on in pieces as it arrives, never gathered into whole messages:
// a message may be of any length (a phone's burst of commands is one), and what the connection
// holds of it is bounded by the layers above. Text and pong messages are dropped; a close frame or
// any violation closes the socket without a close frame in reply. Used on the event-loop thread
// only.

#include "aes70/DynamicConnection.h"
#include "libuv/TcpConnection.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

struct wslay_event_context;

namespace websocket
{

enum opcode : std::uint8_t
{
    continuation = 0,
    text = 1,
    binary = 2,
    close_frame = 8,
    ping = 9,
    pong = 10,
};

// Writes are merged into the last frame while its payload stays within the 2-byte length form.
inline constexpr std::size_t largest_merged_payload = 65'535;

class connection : public aes70::dynamic_device::connection, public libuv::tcp::stream_handler
{
public:
    connection(uv_loop_t& loop, aes70::device::device& device);
    ~connection() override;

    // Takes the socket of an upgraded HTTP connection and starts reading; the bytes that
    // followed the upgrade request are read as frames, then the pending output (the "101") is
    // sent. None, with the socket closed, when the device refuses the connection or the bytes
    // fail.
    template <class Connection, class... Args>
    static std::shared_ptr<Connection> upgrade(
        libuv::tcp::connection& from, const std::uint8_t* first, const std::uint8_t* last, Args&&... args)
    {
        auto upgraded = std::make_shared<Connection>(from.get_loop(), std::forward<Args>(args)...);
        if (! upgraded->take_socket(from, upgraded, first, last))
            return nullptr;
        return upgraded;
    }

    // Reserves payload space in a frame of the opcode: the last frame grows when it is still
    // wholly pending, has the same opcode, holds at least `back` bytes and stays within
    // largest_merged_payload; otherwise a new frame of `fresh` bytes is started.
    std::optional<aes70::buffer::allocation> allocate_frame_append(
        opcode type, std::size_t extend, std::size_t back, std::size_t fresh);

    // aes70::io_connection_interface over the TCP connection, writing binary frames.
    std::optional<aes70::buffer::allocation> allocate_append(
        std::size_t extend, std::size_t back, std::size_t fresh) override
    {
        return allocate_frame_append(binary, extend, back, fresh);
    }
    void cork() override { tcp.cork(); }
    void uncork() override { tcp.uncork(); }
    void send() override { tcp.send(); }
    void close() override;
    aes70::idle_time get_idle_time() const override { return tcp.get_idle_time(); }
    bool is_congested() const override { return tcp.is_congested(); }
    // A peer that asks for a keep-alive is watched by it from then on, instead of the message
    // time-out.
    void set_poll_interval(std::uint32_t ms) override;

    // Closes the connection when no complete binary message arrives for this long (0: never),
    // or, while the server waits on the peer's request, when the wait lasts `longest_wait_ms`.
    void set_message_timeout(std::uint64_t ms, std::uint64_t longest_wait_ms);
    void set_waiting_for_server(bool waiting) override;
    void set_request_standing(aes70::request_standing standing) override { tcp.set_request_standing(standing); }
    std::string_view get_peer_address() const override { return tcp.get_peer_address(); }

    bool on_received(const std::uint8_t* first, const std::uint8_t* last) override;
    void on_poll() override { poll(); }
    void on_deadline() override { close(); }
    void on_evicted() override { close(); }

    bool is_open() const noexcept { return tcp.is_open(); }
    libuv::tcp::connection& get_tcp() noexcept { return tcp; }

protected:
    // The next piece of binary payload, of one message or the next; false closes the connection.
    // OCP.1 input by default.
    virtual bool on_payload(const std::uint8_t* first, const std::uint8_t* last) { return receive(first, last); }
    // Called once the socket is taken and reading runs, before the first bytes are read.
    virtual bool on_upgraded() { return true; }

private:
    struct callbacks;
    bool take_socket(
        libuv::tcp::connection& from, std::shared_ptr<void> self, const std::uint8_t* first, const std::uint8_t* last);

    libuv::tcp::connection tcp;
    wslay_event_context* context = nullptr;
    // The bytes wslay is reading from, and whether a message was refused.
    const std::uint8_t* input = nullptr;
    const std::uint8_t* input_end = nullptr;
    bool failed = false;
    // The opcode of the data message being read, and of the frame being read (a continuation
    // frame's is its message's).
    std::uint8_t message_opcode = 0;
    std::uint8_t frame_opcode = 0;
    // The frame written last, while it is still pending in the output.
    std::uint8_t last_opcode = 0xFF;
    std::size_t last_frame_start = 0;
    std::size_t last_payload = 0;
    std::uint64_t last_flush_count = 0;
    std::uint64_t message_timeout_ms = 0;
    std::uint64_t longest_wait_ms = 0;
    bool waiting_for_server = false;
};

} // namespace websocket
