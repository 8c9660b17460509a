#pragma once

// What the server's tests share: an advertisement that needs no daemon, and the wait for the
// network thread.

#include "app/remote/Aes70Server.h"

#include "testsupport/MessageLoop.h"
#include "zeroconf/DnsSd.h"

#include <atomic>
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

// Every task queued so far has run on the network thread.
inline bool settle(tamberly::Aes70Server& server)
{
    auto done = std::make_shared<std::atomic<bool>>(false);
    server.addTask([done] { *done = true; });
    return testsupport::runMessageLoopUntil([&] { return done->load(); });
}

} // namespace remoteServerTestSupport
