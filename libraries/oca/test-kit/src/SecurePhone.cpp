/*
 * Plays both ends of the paired handshake: a policy factory for the server, and a client that
 * tries to get in. session_key_of() and the secure_phone constructor derive the same key from
 * their own sides, the server's transmitting key, which then seals both directions. try_once()
 * opens a connection, wraps it in a stream once the upgrade succeeds, and exchanges challenges
 * before its keep-alive. Each try has its own socket and cipher state, and one deadline covers its
 * waits for the socket.
 */
#include "aes70/testing/SecurePhone.h"

#include "aes70/testing/ClientFrame.h"
#include "aes70/testing/PhoneStream.h"
#include "aes70/testing/ReconnectingPeers.h"

#include "LoopbackSocket.h"

#include "crypto/Hex.h"
#include "static_http/HttpConnection.h"

#include <sodium.h>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <string_view>
#include <thread>

namespace aes70::testing
{

std::optional<secretstream::key> session_key_of(
    const korvalund::crypto::KeyPair& server, const korvalund::crypto::PublicKey& phone)
{
    const auto shared = server.makeSharedKey(phone);
    if (! shared)
        return std::nullopt;
    secretstream::key key {};
    std::copy(shared->transmitKey().begin(), shared->transmitKey().end(), key.begin());
    return key;
}

std::shared_ptr<secretstream::secure_websocket_upgrade> make_secure_policy(aes70::device::device& device,
    const korvalund::crypto::KeyPair& server,
    secretstream::secure_websocket_upgrade::authorised_keys_function authorised, secretstream::limits limits,
    std::function<void()> on_open)
{
    // The lambda holds its own copies of the key pair and on_open, so it does not need the
    // caller's to stay alive.
    return std::make_shared<secretstream::secure_websocket_upgrade>(
        device, std::move(authorised),
        [server, on_open = std::move(on_open)](
            std::string_view hex) -> std::optional<secretstream::secure_websocket_upgrade::session>
        {
            // Each step runs only if the one before gave a value, so bad hexadecimal, bytes that
            // make no key and a key of low order all end in no session.
            const auto bytes = korvalund::crypto::hexToString(hex);
            const auto phone = bytes ? korvalund::crypto::PublicKey::fromBytes(*bytes) : std::nullopt;
            const auto key = phone ? session_key_of(server, *phone) : std::nullopt;
            if (! key)
                return std::nullopt;
            secretstream::secure_websocket_upgrade::session session;
            session.stream_key = *key;
            session.context = std::make_shared<int>(0);
            session.on_open = [on_open](std::string_view)
            {
                if (on_open)
                    on_open();
            };
            return session;
        },
        limits);
}

namespace
{

using bytes = std::vector<std::uint8_t>;
using clock = std::chrono::steady_clock;

constexpr std::uint8_t binary_frame = 0x82;
constexpr std::uint8_t close_frame = 0x88;

// One try's socket, read through a buffer until a deadline.
class connection
{
public:
    connection(std::uint16_t port, const std::string& local, clock::time_point deadline)
        : fd(start_connecting(local, port))
        , deadline(deadline)
    {
        int error = 0;
        socklen_t size = sizeof(error);
        // A non-blocking connect turns writable on failure as well as on success; SO_ERROR tells
        // which.
        if (fd < 0 || ! ready(POLLOUT) || ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0)
        {
            closed = true;
            return;
        }
        const int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
    }
    ~connection()
    {
        if (fd >= 0)
            ::close(fd);
    }
    connection(const connection&) = delete;
    connection& operator=(const connection&) = delete;

    bool send(const bytes& data)
    {
        // One attempt without waiting: a partial write counts as failure, so the data must fit the
        // socket's send buffer.
        return ! closed && ::send(fd, data.data(), data.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(data.size());
    }

    // The bytes up to and including the first blank line.
    std::optional<std::string> head()
    {
        constexpr std::string_view end = "\r\n\r\n";
        for (;;)
        {
            // Searched from the start each time, so that an end split between two reads is still
            // found.
            const auto found = std::search(pending.begin(), pending.end(), end.begin(), end.end());
            if (found != pending.end())
            {
                std::string text(pending.begin(), found + end.size());
                pending.erase(pending.begin(), found + end.size());
                return text;
            }
            if (! fill())
                return std::nullopt;
        }
    }

    std::optional<bytes> take(std::size_t count)
    {
        while (pending.size() < count)
            if (! fill())
                return std::nullopt;
        bytes out(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(count));
        pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(count));
        return out;
    }

    // Why the last read failed: the server closed the socket, or the deadline passed.
    bool was_closed() const noexcept { return closed; }

private:
    // Whether the socket is ready for the events before the deadline.
    bool ready(short events) const
    {
        // Rounded down to whole milliseconds, so with 0.9 ms left it is 0 and counts as past the
        // deadline.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock::now()).count();
        pollfd p { fd, events, 0 };
        return left > 0 && ::poll(&p, 1, static_cast<int>(left)) == 1;
    }

    bool fill()
    {
        if (closed || ! ready(POLLIN))
            return false;
        std::uint8_t block[4096];
        const auto n = ::recv(fd, block, sizeof(block), 0);
        if (n <= 0)
        {
            // An ended stream or a read error sets this; a wait that ran out returned above and
            // left it false.
            closed = true;
            return false;
        }
        pending.insert(pending.end(), block, block + n);
        return true;
    }

    int fd;
    clock::time_point deadline;
    bytes pending;
    bool closed = false;
};

// The phone's side of the encrypted stream over one try's connection.
class stream
{
public:
    stream(connection& socket, const secretstream::key& key)
        : crypto(key)
        , socket(socket)
    {
    }

    bool send(const bytes& payload) { return socket.send(frame(binary_frame, payload)); }

    // The next record's plaintext; none when the connection ended or a record does not open.
    std::optional<bytes> read_record()
    {
        for (;;)
        {
            // Frames and records need not line up: one frame may bring several records, or a
            // record may span several frames. Buffered records are therefore used up before the
            // socket is read, which could otherwise wait for bytes that already came.
            if (auto record = crypto.take_record())
                return record;
            if (crypto.has_failed() || ! read_frame())
                return std::nullopt;
        }
    }

    phone_stream crypto;

private:
    // The payload of the server's next frame joins the stream; false at a close frame or the end.
    bool read_frame()
    {
        const auto head = socket.take(2);
        if (! head || (*head)[0] == close_frame)
            return false;
        // Server frames carry no mask, so after these two bytes comes the extended length, if any,
        // then the payload. A code of 126 followed by 0x01 0x2C means 300 bytes.
        std::size_t length = (*head)[1] & 0x7F;
        if (length >= 126)
        {
            const auto extended = socket.take(length == 126 ? 2 : 8);
            if (! extended)
                return false;
            length = 0;
            for (const auto byte : *extended)
                length = (length << 8) | byte;
        }
        const auto payload = socket.take(length);
        if (! payload)
            return false;
        // Other frames, such as a ping, are read in full and dropped, so that the next head is
        // found where it starts.
        if ((*head)[0] == binary_frame)
            crypto.receive(payload->data(), payload->data() + payload->size());
        return true;
    }

    connection& socket;
};

// An OCP.1 keep-alive of 5 s: the server answers it with one of its own at once.
const bytes keepalive { 0x3B, 0, 1, 0, 0, 0, 11, 4, 0, 1, 0, 5 };

} // namespace

secure_phone::secure_phone(std::uint16_t port, std::string local, const korvalund::crypto::KeyPair& keys,
    const korvalund::crypto::PublicKey& server, std::chrono::milliseconds round_trip)
    : port(port)
    , local(std::move(local))
    , target(keys.getPublicKey().toHexString().insert(0, 1, '/'))
    , round_trip(round_trip)
{
    // A server key of low order leaves the key of zeros, which no server's stream opens.
    secretstream::key transmit {};
    // The client's receiving key is the server's transmitting key, so the first output matches
    // session_key_of(); the client's own transmitting key is not used and is wiped below.
    if (crypto_kx_client_session_keys(stream_key.data(), transmit.data(), keys.getPublicKey().get().data(),
            keys.getSecretKey().data(), server.get().data())
        != 0)
        stream_key = {};
    sodium_memzero(transmit.data(), transmit.size());
}

secure_phone::outcome secure_phone::try_once(std::chrono::milliseconds timeout) const
{
    // The deadline is fixed here, so both round_trip sleeps count against the timeout: at 100 ms
    // each, they use up 200 ms of it.
    connection socket(port, local, clock::now() + timeout);
    const auto failed = [&] { return socket.was_closed() ? outcome::closed : outcome::timed_out; };
    const auto request = reconnecting_peers::upgrade_to(target);
    if (! socket.send(bytes(request.begin(), request.end())))
        return outcome::closed;
    const auto head = socket.head();
    if (! head)
        return failed();
    // Twelve characters cover the version and the status code, as in HTTP/1.1 101; the rest of the
    // head is not compared.
    if (! head->starts_with(static_http::switching_protocols_head.substr(0, 12)))
        return outcome::closed;
    stream phone(socket, stream_key);
    const auto server_challenge = phone.read_record();
    if (! server_challenge)
        return failed();
    bytes own(secretstream::challenge_bytes);
    randombytes_buf(own.data(), own.size());
    // header() resets the sending state, so it must run before the first record is sealed.
    auto first = phone.crypto.header();
    const auto own_record = phone.crypto.record(own);
    first.insert(first.end(), own_record.begin(), own_record.end());
    std::this_thread::sleep_for(round_trip);
    if (! phone.send(first))
        return outcome::closed;
    const auto echoed = phone.read_record();
    if (! echoed)
        return failed();
    // The server shows that it holds the key by returning the challenge unchanged.
    if (*echoed != own)
        return outcome::closed;
    auto answer = phone.crypto.record(*server_challenge);
    // Sealed after the answer because it follows it in the frame, and records open only in the
    // order they were sealed.
    const auto asked = phone.crypto.record(keepalive);
    answer.insert(answer.end(), asked.begin(), asked.end());
    std::this_thread::sleep_for(round_trip);
    if (! phone.send(answer))
        return outcome::closed;
    // The content of this record is not looked at: one that opens is enough.
    return phone.read_record() ? outcome::got_in : failed();
}

} // namespace aes70::testing
