#pragma once

// What the server's tests share: an advertisement that needs no daemon, the wait for the network
// thread, and a look at whether a port listens.

#include "app/remote/Aes70Server.h"

#include "testsupport/MessageLoop.h"
#include "zeroconf/DnsSd.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <memory>

namespace remoteServerTestSupport
{

// Every registration fails at the call: no daemon is needed.
struct RefusingDnsSd : zeroconf::DnsSd
{
    std::unique_ptr<Registration> registerService(const Request&, Reply, std::int32_t& error) override
    {
        error = -65537;
        return nullptr;
    }
};

// While it lives every registration is refused, so a server under test needs no daemon; the
// service before comes back afterwards, however the test ends.
class RefusedAdvertising
{
public:
    RefusedAdvertising()
        : previous(zeroconf::setDnsSd(std::make_shared<RefusingDnsSd>()))
    {
    }
    ~RefusedAdvertising() { zeroconf::setDnsSd(previous); }
    RefusedAdvertising(const RefusedAdvertising&) = delete;
    RefusedAdvertising& operator=(const RefusedAdvertising&) = delete;

private:
    std::shared_ptr<zeroconf::DnsSd> previous;
};

// Whether a loopback connection to the port is taken.
inline bool acceptsConnections(std::uint16_t port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    ::close(fd);
    return connected;
}

// Every task queued so far has run on the network thread.
inline bool settle(tamberly::Aes70Server& server)
{
    auto done = std::make_shared<std::atomic<bool>>(false);
    server.addTask([done] { *done = true; });
    return testsupport::runMessageLoopUntil([&] { return done->load(); });
}

} // namespace remoteServerTestSupport
