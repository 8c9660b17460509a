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

// Every task queued so far has run on the network thread.
inline bool settle(tamberly::Aes70Server& server)
{
    auto done = std::make_shared<std::atomic<bool>>(false);
    server.addTask([done] { *done = true; });
    return testsupport::runMessageLoopUntil([&] { return done->load(); });
}

} // namespace remoteServerTestSupport
