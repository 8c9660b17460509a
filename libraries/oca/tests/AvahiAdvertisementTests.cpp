// Advertisement through the system's DNS-SD library against a real avahi-daemon that the test
// starts for itself on a private bus, in network and mount namespaces of its own; without one
// (no root, no namespaces) it says "skipped" and why.
#include "crypto/KeyPair.h"
#include "testsupport/LogCapture.h"
#include "testsupport/Process.h"
#include "zeroconf/DnsSd.h"
#include "zeroconf/Zeroconf.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <optional>
#include <string>

namespace avahiAdvertisementTests
{

namespace
{

using namespace std::chrono_literals;

// Points the process's system bus at `address` while it lives.
class system_bus_address
{
public:
    explicit system_bus_address(const std::string& address)
    {
        if (const auto* old = std::getenv("DBUS_SYSTEM_BUS_ADDRESS"))
            previous = old;
        ::setenv("DBUS_SYSTEM_BUS_ADDRESS", address.c_str(), 1);
    }
    ~system_bus_address()
    {
        if (previous)
            ::setenv("DBUS_SYSTEM_BUS_ADDRESS", previous->c_str(), 1);
        else
            ::unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
    }

private:
    std::optional<std::string> previous;
};

struct outcome_box
{
    zeroconf::RegisteredCallback callback()
    {
        return [this](const zeroconf::RegistrationOutcome& outcome)
        {
            std::lock_guard lock(mutex);
            received = outcome;
            arrived.notify_all();
        };
    }
    std::optional<zeroconf::RegistrationOutcome> wait()
    {
        std::unique_lock lock(mutex);
        arrived.wait_for(lock, 30s, [this] { return received.has_value(); });
        return received;
    }
    std::mutex mutex;
    std::condition_variable arrived;
    std::optional<zeroconf::RegistrationOutcome> received;
};

struct SystemDnsSd : testing::Test
{
    SystemDnsSd() { previous = zeroconf::setDnsSd(zeroconf::makeSystemDnsSd()); }
    ~SystemDnsSd() override { zeroconf::setDnsSd(previous); }
    std::shared_ptr<zeroconf::DnsSd> previous;
};

std::string browse()
{
    return testsupport::runProcess({ "avahi-browse", "-rpt", "_ocaws._tcp" }).output;
}

// Without a daemon on the bus the registration call fails: a warning, an error of phase 0, and
// nothing else happens.
void expect_failure_without_a_daemon()
{
    testsupport::LogCapture log;
    outcome_box outcome;
    zeroconf::ServiceConfiguration configuration;
    configuration.port = 58323;
    configuration.type = "ocaws";
    configuration.protocol = "tcp";
    configuration.setRegisteredCallback("oca-authentication-endpoint", outcome.callback());
    auto handle = zeroconf::registerService(configuration);
    const auto received = outcome.wait();
    ASSERT_TRUE(received);
    ASSERT_FALSE(received->has_value());
    EXPECT_EQ(received->error().phase, zeroconf::ServiceRegistrationError::registrationCallFailed);
    EXPECT_EQ(received->error().role, "oca-authentication-endpoint");
    EXPECT_EQ(received->error().name, zeroconf::dnsServiceErrorToString(received->error().code));
    EXPECT_EQ(log.messages("zeroconf").size(), 1u);
}

// libdbus reads the bus address once per process, so one test covers the daemon's presence and
// its absence, in that order.
TEST_F(SystemDnsSd, ARegisteredServiceIsBrowsableUntilItsHandleGoesAndFailsWithoutADaemon)
{
    const auto* const source = std::getenv("KC_SOURCE_DIR");
    testsupport::TemporaryDirectory folder;
    testsupport::BackgroundProcess daemons(
        { std::string(source != nullptr ? source : ".") + "/libraries/oca/tests/private_avahi.sh",
            folder.path().string() });
    const auto started = daemons.readLine(60s);
    if (! started || started->rfind("ready ", 0) != 0)
    {
        std::cout << started.value_or("skipped: the daemons did not answer") << '\n';
        const system_bus_address nowhere("unix:path=" + (folder / "no-bus").string());
        expect_failure_without_a_daemon();
        return;
    }
    const system_bus_address bus(started->substr(6));

    const korvalund::crypto::KeyPair server;
    const auto key = server.getPublicKey().toHexString();
    const auto name = "kd2-" + key.substr(0, 12);
    zeroconf::ServiceConfiguration configuration;
    configuration.port = 58323;
    configuration.type = "ocaws";
    configuration.protocol = "tcp";
    configuration.name = name;
    configuration.txtRecords
        = std::map<std::string, std::string> { { "publicKey", key }, { "securePort", "58322" }, { "version", "2" } };
    outcome_box outcome;
    configuration.setRegisteredCallback("oca-authentication-endpoint", outcome.callback());
    auto handle = zeroconf::registerService(configuration);
    const auto received = outcome.wait();
    ASSERT_TRUE(received);
    ASSERT_TRUE(received->has_value()) << received->error().phase << " " << received->error().name;
    EXPECT_EQ(received->value(), (zeroconf::ServiceRegistrationSuccess { "oca-authentication-endpoint", name, false }));

    const auto listed = browse();
    EXPECT_NE(listed.find(";" + name + ";_ocaws._tcp;local;"), std::string::npos) << listed;
    EXPECT_NE(listed.find(";58323;"), std::string::npos) << listed;
    for (const auto& entry :
        { "\"publicKey=" + key + "\"", std::string("\"securePort=58322\""), std::string("\"version=2\"") })
        EXPECT_NE(listed.find(entry), std::string::npos) << entry << " in " << listed;

    handle.reset();
    // The withdrawal reaches the daemon through the worker and its goodbye through the cache:
    // browse until the record is gone.
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    bool gone = false;
    while (! gone && std::chrono::steady_clock::now() < deadline)
        gone = browse().find(name) == std::string::npos;
    EXPECT_TRUE(gone);

    daemons.stop();
    expect_failure_without_a_daemon();
}

} // namespace

} // namespace avahiAdvertisementTests
