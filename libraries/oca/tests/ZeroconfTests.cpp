#include "zeroconf/ServiceManager.h"

#include "testsupport/LogCapture.h"
#include "zeroconf/DnsSd.h"
#include "zeroconf/Zeroconf.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace zeroconfTests
{

namespace
{

using namespace std::chrono_literals;

// Records what the manager asks of DNS-SD; each registration's socket is a pipe made readable at
// once, so that the worker processes the reply the test scripted.
class fake_dns_sd : public zeroconf::DnsSd
{
public:
    // Keeps a reference to the fake, which therefore has to outlive every registration it hands
    // out.
    class registration : public Registration
    {
    public:
        registration(fake_dns_sd& owner, std::string name, Reply reply)
            : owner(owner)
            , name(std::move(name))
            , reply(std::move(reply))
        {
            if (::pipe(fds) != 0)
                throw std::runtime_error("pipe");
            // The byte's value does not matter; it only makes the read end readable, so that a
            // worker polling the descriptor calls process().
            const char byte = 0;
            [[maybe_unused]] const auto written = ::write(fds[1], &byte, 1);
        }
        ~registration() override
        {
            ::close(fds[0]);
            ::close(fds[1]);
            owner.record("withdraw " + name);
        }
        int getFileDescriptor() const override { return fds[0]; }
        void process() override
        {
            char byte = 0;
            // Takes the byte out again, so the descriptor is no longer readable and the reply is
            // given once.
            [[maybe_unused]] const auto read = ::read(fds[0], &byte, 1);
            std::string registered;
            std::int32_t code = 0;
            {
                std::lock_guard lock(owner.mutex);
                // A scripted name wins. Otherwise the service gets the name it asked for, or
                // "computer" when it asked for none, much as a real daemon falls back to the
                // host's name.
                registered = owner.registered_name.value_or(name.empty() ? "computer" : name);
                code = owner.reply_code;
            }
            // Called after the lock is released: the reply runs the manager's code, and anything
            // there that came back to the fake would block on the mutex.
            reply(code, registered);
        }

    private:
        fake_dns_sd& owner;
        std::string name;
        Reply reply;
        int fds[2] {};
    };

    std::unique_ptr<Registration> registerService(const Request& request, Reply reply, std::int32_t& error) override
    {
        {
            std::unique_lock lock(mutex);
            // Thread ids are reused once a thread has ended; thread-local storage is not.
            thread_local bool counted = false;
            // exchange returns false only on a thread's first call, so workers counts threads and
            // not registrations.
            if (! std::exchange(counted, true))
                ++workers;
            requests.push_back(request);
            // The request is announced before the wait and logged after it. A test that holds the
            // worker must therefore watch requests, since the log stays without this line until
            // hold(false).
            changed.notify_all();
            changed.wait(lock, [this] { return ! held; });
            error = call_error;
        }
        // record() locks the same non-recursive mutex, so the block above has to end first. A
        // failing call is logged as well.
        record("register " + request.name);
        if (error != 0)
            return nullptr;
        return std::make_unique<registration>(*this, request.name, std::move(reply));
    }

    void record(std::string line)
    {
        std::lock_guard lock(mutex);
        log.push_back(std::move(line));
        changed.notify_all();
    }

    // Waits until the log has this many lines.
    std::vector<std::string> wait_for_log(std::size_t lines)
    {
        std::unique_lock lock(mutex);
        EXPECT_TRUE(changed.wait_for(lock, 10s, [&] { return log.size() >= lines; })) << "log: " << log.size();
        return log;
    }

    void hold(bool on)
    {
        std::lock_guard lock(mutex);
        held = on;
        // notify_all, because the worker waiting for the hold to end and a test waiting for a log
        // line share one condition variable; waking a single waiter could pick the wrong one.
        changed.notify_all();
    }

    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> log;
    std::vector<Request> requests;
    int workers = 0;
    std::optional<std::string> registered_name;
    std::int32_t reply_code = 0;
    std::int32_t call_error = 0;
    bool held = false;
};

struct ZeroconfFixture : testing::Test
{
    // dns is set by its member initializer before this body runs. The former implementation is
    // kept so that the destructor can put it back for later tests.
    ZeroconfFixture() { previous = zeroconf::setDnsSd(dns); }
    ~ZeroconfFixture() override { zeroconf::setDnsSd(previous); }

    static zeroconf::ServiceConfiguration configuration(std::optional<std::string> name)
    {
        zeroconf::ServiceConfiguration c;
        c.port = 58323;
        c.type = "ocaws";
        c.protocol = "tcp";
        c.name = std::move(name);
        return c;
    }

    std::shared_ptr<fake_dns_sd> dns = std::make_shared<fake_dns_sd>();
    std::shared_ptr<zeroconf::DnsSd> previous;
};

// Collects outcomes from the worker thread.
struct outcomes
{
    // The callback points at this object, so declare the collector before the handle that uses it;
    // the handle is then destroyed first.
    zeroconf::RegisteredCallback callback()
    {
        return [this](const zeroconf::RegistrationOutcome& outcome)
        {
            std::lock_guard lock(mutex);
            received.push_back(outcome);
            arrived.notify_all();
        };
    }
    std::vector<zeroconf::RegistrationOutcome> wait_for(std::size_t count)
    {
        std::unique_lock lock(mutex);
        EXPECT_TRUE(arrived.wait_for(lock, 10s, [&] { return received.size() >= count; }));
        return received;
    }
    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<zeroconf::RegistrationOutcome> received;
};

TEST_F(ZeroconfFixture, ServicesShareOneManagerThatEndsWithTheLastHandle)
{
    const auto first_id = zeroconf::ServiceManager::peekNextServiceId();
    auto a = zeroconf::registerService(configuration("a"));
    auto b = zeroconf::registerService(configuration("b"));
    auto manager = zeroconf::ServiceManager::getCurrent();
    ASSERT_TRUE(manager);
    // The ids are counted for the whole process and go on when a manager ends, which the + 3 for
    // service c below shows. Tests can therefore only compare them with a starting value.
    EXPECT_EQ(zeroconf::ServiceManager::peekNextServiceId(), first_id + 2);
    dns->wait_for_log(2);
    EXPECT_EQ(dns->workers, 1);

    a.reset();
    const std::weak_ptr<zeroconf::ServiceManager> watched = manager;
    // The test's own reference has to go too, or the manager could not expire with b.
    manager.reset();
    EXPECT_FALSE(watched.expired()) << "b still holds the manager";
    b.reset();
    EXPECT_TRUE(watched.expired());
    EXPECT_EQ(zeroconf::ServiceManager::getCurrent(), nullptr);
    auto log = dns->wait_for_log(4);
    // The last withdrawals may come from the worker's final clean-up, in any order.
    std::sort(log.begin() + 2, log.end());
    EXPECT_EQ(log, (std::vector<std::string> { "register a", "register b", "withdraw a", "withdraw b" }));

    auto c = zeroconf::registerService(configuration("c"));
    EXPECT_EQ(zeroconf::ServiceManager::peekNextServiceId(), first_id + 3);
    dns->wait_for_log(5);
    EXPECT_EQ(dns->workers, 2) << "a new manager runs a new worker";
}

TEST_F(ZeroconfFixture, TheRequestCarriesTypeNamePortAndTxtRecords)
{
    auto c = configuration("kd2-0123456789ab");
    c.txtRecords = std::map<std::string, std::string> { { "version", "2" }, { "publicKey", std::string(64, 'f') },
        { "securePort", "58322" } };
    auto handle = zeroconf::registerService(c);
    dns->wait_for_log(1);
    // Taken after the wait, which needs the mutex itself, and declared after the handle, so that
    // it is released before the handle goes and its withdrawal is logged under the same mutex.
    std::lock_guard lock(dns->mutex);
    ASSERT_EQ(dns->requests.size(), 1u);
    const auto& request = dns->requests[0];
    EXPECT_EQ(request.registrationType, "_ocaws._tcp");
    EXPECT_EQ(request.name, "kd2-0123456789ab");
    EXPECT_EQ(request.port, 58323);
    std::vector<std::string> keys;
    for (const auto& [key, value] : request.txtRecords)
        keys.push_back(key);
    // The records were given with version first; the sorted order comes from std::map.
    EXPECT_EQ(keys, (std::vector<std::string> { "publicKey", "securePort", "version" }));
}

TEST_F(ZeroconfFixture, OutcomesNameTheRegisteredServiceOrTheError)
{
    using Success = zeroconf::ServiceRegistrationSuccess;
    using Error = zeroconf::ServiceRegistrationError;
    struct Case
    {
        const char* name;
        std::optional<std::string> requested;
        std::optional<std::string> registered;
        std::int32_t reply_code, call_error;
        zeroconf::RegistrationOutcome expected;
    };
    // The last field of Success is true when the name differs from the one asked for, which
    // includes asking for none. An empty registered name field makes the fake answer with the
    // requested name. A reply_code arrives later through the pipe, while a call_error fails the
    // call itself, and the two give different error kinds.
    const Case cases[] = {
        { "registered as asked", "kd2-a", std::nullopt, 0, 0, Success { "role", "kd2-a", false } },
        { "renamed by a conflict", "kd2-a", "kd2-a #2", 0, 0, Success { "role", "kd2-a #2", true } },
        { "no name asked", std::nullopt, "computer", 0, 0, Success { "role", "computer", true } },
        { "a failure reported later", "kd2-a", std::nullopt, -65548, 0,
            utils::unexpected(Error { "role", Error::reportedLater, -65548, "NameConflict" }) },
        { "the call failing, as without a daemon", "kd2-a", std::nullopt, 0, -65563,
            utils::unexpected(Error { "role", Error::registrationCallFailed, -65563, "ServiceNotRunning" }) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        {
            // The block must end before the wait below: the worker needs this mutex to register
            // and reply, so no outcome could arrive while it is held.
            std::lock_guard lock(dns->mutex);
            dns->registered_name = c.registered;
            dns->reply_code = c.reply_code;
            dns->call_error = c.call_error;
        }
        testsupport::LogCapture log;
        outcomes seen;
        auto configured = configuration(c.requested);
        configured.setRegisteredCallback("role", seen.callback());
        auto handle = zeroconf::registerService(configured);
        const auto received = seen.wait_for(1);
        ASSERT_EQ(received.size(), 1u);
        EXPECT_EQ(received[0], c.expected);
        handle.reset();
        const auto warnings = log.messages("zeroconf");
        // Only a failed call logs a warning; a failure reported later reaches the callback alone.
        EXPECT_EQ(warnings.size(), c.call_error != 0 ? 1u : 0u);
    }
}

TEST_F(ZeroconfFixture, AHandleGoneWhileQueuedWithdrawsRightAfterRegistering)
{
    // Set before the first registration, so that the worker is sure to stop inside it and
    // everything after it stays queued.
    dns->hold(true);
    auto first = zeroconf::registerService(configuration("first"));
    {
        std::unique_lock lock(dns->mutex);
        ASSERT_TRUE(dns->changed.wait_for(lock, 10s, [&] { return dns->requests.size() == 1; }));
    }
    // The worker is inside the first registration; the second is queued and its handle goes.
    zeroconf::registerService(configuration("second")).reset();
    dns->hold(false);
    const auto log = dns->wait_for_log(3);
    // A dropped handle does not take its request out of the queue: the second is still registered
    // and then withdrawn at once. The first has no withdrawal because its handle is still alive.
    EXPECT_EQ(log, (std::vector<std::string> { "register first", "register second", "withdraw second" }));
}

// The owner of a callback may be gone once its handle is: the server that reports the outcome
// on its action bus is.
TEST_F(ZeroconfFixture, AHandleGoneBeforeItsOutcomeNeverHearsIt)
{
    {
        std::lock_guard lock(dns->mutex);
        // With the call itself failing there is no registration to poll, so each outcome is known
        // while its request runs and none can be overtaken by a later one.
        dns->call_error = -65563;
    }
    testsupport::LogCapture log;
    dns->hold(true);
    auto first = zeroconf::registerService(configuration("first"));
    {
        std::unique_lock lock(dns->mutex);
        ASSERT_TRUE(dns->changed.wait_for(lock, 10s, [&] { return dns->requests.size() == 1; }));
    }
    outcomes gone, kept;
    auto second = configuration("second");
    second.setRegisteredCallback("gone", gone.callback());
    zeroconf::registerService(second).reset();
    auto third = configuration("third");
    third.setRegisteredCallback("kept", kept.callback());
    // This handle is kept, so its outcome marks the point at which the worker is past the second
    // request.
    auto handle = zeroconf::registerService(third);
    dns->hold(false);
    // Requests run in order, so the second's outcome would have come by now.
    EXPECT_EQ(kept.wait_for(1).size(), 1u);
    std::lock_guard lock(gone.mutex);
    EXPECT_TRUE(gone.received.empty());
}

TEST(Zeroconf, ErrorNames)
{
    // A code without a name keeps its number in the text. -65546 shows that this also holds for a
    // value lying between named ones.
    const std::pair<std::int32_t, const char*> cases[] = {
        { 0, "NoError" },
        { -65537, "Unknown" },
        { -65548, "NameConflict" },
        { -65563, "ServiceNotRunning" },
        { -65571, "NotPermitted" },
        { -65546, "UnknownErrorCode[-65546]" },
        { -1, "UnknownErrorCode[-1]" },
    };
    for (const auto& [code, name] : cases)
        EXPECT_EQ(zeroconf::dnsServiceErrorToString(code), name);
}

} // namespace

} // namespace zeroconfTests
