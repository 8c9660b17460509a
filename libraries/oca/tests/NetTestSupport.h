#pragma once

// An event loop on a thread of its own, onto which a test posts work and waits for it, and a
// blocking loopback client that sends bytes and reads what the server answers, with generous
// time-outs instead of sleeps. Also the client's side of the WebSocket handshake and frames.

#include "aes70/testing/ClientFrame.h"

#include <uv.h>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace netTestSupport
{

using bytes = std::vector<std::uint8_t>;

inline bytes to_bytes(std::string_view text)
{
    return bytes(text.begin(), text.end());
}

inline std::string to_text(const bytes& data)
{
    return std::string(data.begin(), data.end());
}

class loop_thread
{
public:
    loop_thread()
    {
        uv_loop_init(&loop);
        uv_async_init(&loop, &wake, &loop_thread::on_wake);
        wake.data = this;
        thread = std::thread([this] { uv_run(&loop, UV_RUN_DEFAULT); });
    }

    // Runs `stop` (which must release every handle the test made) on the loop, then closes it.
    void finish(std::function<void()> stop)
    {
        run(
            [this, &stop]
            {
                stop();
                uv_close(reinterpret_cast<uv_handle_t*>(&wake), nullptr);
            });
        thread.join();
        EXPECT_EQ(uv_loop_close(&loop), 0) << "a handle was left open";
    }

    ~loop_thread()
    {
        if (thread.joinable())
            finish([] {});
    }

    // Runs the function on the loop's thread and waits for it.
    template <class F>
    auto run(F&& function) -> decltype(function())
    {
        std::packaged_task<decltype(function())()> task(std::forward<F>(function));
        auto result = task.get_future();
        {
            std::lock_guard lock(mutex);
            queue.emplace_back([&task] { task(); });
        }
        uv_async_send(&wake);
        return result.get();
    }

    uv_loop_t& get() noexcept { return loop; }

private:
    static void on_wake(uv_async_t* handle)
    {
        auto* const self = static_cast<loop_thread*>(handle->data);
        std::vector<std::function<void()>> work;
        {
            std::lock_guard lock(self->mutex);
            work.swap(self->queue);
        }
        for (auto& function : work)
            function();
    }

    uv_loop_t loop {};
    uv_async_t wake {};
    std::thread thread;
    std::mutex mutex;
    std::vector<std::function<void()>> queue;
};

// Keeps the loop in one turn until release() or the end of its scope, so that what the test does
// meanwhile waits in the kernel's queues, as it does behind a long turn.
class held_turn
{
public:
    explicit held_turn(loop_thread& loop)
        : holder(
            [this, &loop]
            {
                loop.run(
                    [this]
                    {
                        held.set_value();
                        released.get_future().wait();
                    });
            })
    {
        held.get_future().wait();
    }

    held_turn(const held_turn&) = delete;
    held_turn& operator=(const held_turn&) = delete;

    ~held_turn() { release(); }

    void release()
    {
        if (! holder.joinable())
            return;
        released.set_value();
        holder.join();
    }

private:
    std::promise<void> held, released;
    std::thread holder;
};

// Whether the condition comes to hold within the time-out; it is asked again every millisecond
// (a condition on the server's state reads it on the loop's thread).
template <class Condition>
bool wait_until(Condition condition, std::chrono::milliseconds timeout = std::chrono::seconds(10))
{
    const auto until = std::chrono::steady_clock::now() + timeout;
    while (! condition())
    {
        if (std::chrono::steady_clock::now() >= until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

class client
{
public:
    static constexpr int timeout_ms = 10'000;

    // From `local`, a loopback address of the test's choosing (127.0.0.2 and up stand for other
    // machines), or from the system's choice.
    explicit client(std::uint16_t port, const char* local = nullptr)
    {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        if (local != nullptr)
        {
            sockaddr_in from {};
            from.sin_family = AF_INET;
            ::inet_pton(AF_INET, local, &from.sin_addr);
            EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&from), sizeof(from)), 0) << local;
        }
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
        const int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
    }
    ~client() { ::close(fd); }
    client(const client&) = delete;
    client& operator=(const client&) = delete;

    void send(const bytes& data) const
    {
        std::size_t sent = 0;
        while (sent < data.size())
        {
            const auto n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
            if (n <= 0)
                return;
            sent += static_cast<std::size_t>(n);
        }
    }
    void send(std::string_view text) const { send(to_bytes(text)); }

    // Exactly `count` bytes, or fewer when the server closed or nothing came in time.
    bytes read(std::size_t count)
    {
        bytes out;
        while (out.size() < count && ! eof)
        {
            if (! wait_readable())
                break;
            std::uint8_t block[65536];
            const auto n = ::recv(fd, block, std::min(sizeof(block), count - out.size()), 0);
            if (n <= 0)
            {
                eof = true;
                break;
            }
            out.insert(out.end(), block, block + n);
        }
        return out;
    }

    // Everything until the server closes the socket; nullopt when it stays open.
    std::optional<bytes> read_until_closed()
    {
        bytes out;
        while (! eof)
        {
            if (! wait_readable())
                return std::nullopt;
            std::uint8_t block[4096];
            const auto n = ::recv(fd, block, sizeof(block), 0);
            if (n <= 0)
                eof = true;
            else
                out.insert(out.end(), block, block + n);
        }
        return out;
    }

    // Whether the server closes the connection within the time, reading and dropping what it
    // sends meanwhile.
    bool closed_within(int ms)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (! eof)
        {
            const auto left
                = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now())
                      .count();
            pollfd p { fd, POLLIN, 0 };
            if (::poll(&p, 1, static_cast<int>(std::max<long long>(left, 0))) != 1)
                return false;
            std::uint8_t block[4096];
            if (::recv(fd, block, sizeof(block), 0) <= 0)
                eof = true;
        }
        return true;
    }

    int get_fd() const noexcept { return fd; }

    // Whether bytes (or the end) wait to be read, without waiting.
    bool readable_now() const
    {
        pollfd p { fd, POLLIN, 0 };
        return ::poll(&p, 1, 0) == 1;
    }

    // The status line and headers of an HTTP answer, up to and including the blank line.
    std::string read_head()
    {
        std::string head;
        while (head.size() < 4 || head.compare(head.size() - 4, 4, "\r\n\r\n") != 0)
        {
            const auto next = read(1);
            if (next.empty())
                break;
            head.push_back(static_cast<char>(next[0]));
        }
        return head;
    }

private:
    bool wait_readable() const
    {
        pollfd p { fd, POLLIN, 0 };
        return ::poll(&p, 1, timeout_ms) == 1;
    }

    int fd = -1;
    bool eof = false;
};

inline std::string upgrade_request(std::string_view target = "/", std::string_view key = "dGhlIHNhbXBsZSBub25jZQ==")
{
    return "GET " + std::string(target)
        + " HTTP/1.1\r\nHost: server.example.com\r\nUpgrade: websocket\r\n"
          "Connection: Upgrade\r\nSec-WebSocket-Key: "
        + std::string(key) + "\r\nSec-WebSocket-Version: 13\r\n\r\n";
}

using aes70::testing::frame;

struct server_frame
{
    std::uint8_t first_byte = 0;
    bytes payload;
};

// Reads one unmasked server frame; nullopt when the connection ended first.
inline std::optional<server_frame> read_frame(client& peer)
{
    const auto head = peer.read(2);
    if (head.size() < 2 || (head[1] & 0x80) != 0)
        return std::nullopt;
    std::uint64_t length = head[1] & 0x7F;
    const auto extra = length == 126 ? 2u : length == 127 ? 8u : 0u;
    if (extra != 0)
    {
        const auto extended = peer.read(extra);
        if (extended.size() < extra)
            return std::nullopt;
        length = 0;
        for (auto b : extended)
            length = (length << 8) | b;
    }
    auto payload = peer.read(static_cast<std::size_t>(length));
    if (payload.size() < length)
        return std::nullopt;
    return server_frame { head[0], std::move(payload) };
}

} // namespace netTestSupport
