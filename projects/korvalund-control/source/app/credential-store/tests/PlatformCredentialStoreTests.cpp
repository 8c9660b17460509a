// The store chosen at start, against a Secret Service (gnome-keyring) on a session bus that the
// test starts for itself, and against no service at all. Nothing here touches the developer's
// own session: the bus, the keyring files and the daemon's control folder are the test's.

#include "app/PlatformCredentialStore.h"

#include "PrivateSecretService.h"

#include "testsupport/LogCapture.h"
#include "testsupport/Process.h"

#include <gtest/gtest.h>

namespace tamberly
{
namespace platformCredentialStoreTests
{

namespace
{

using namespace std::chrono_literals;
using namespace secretServiceTesting;
using testsupport::TemporaryDirectory;

const juce::String connectionKey = "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff";

// No line that the store logs may hold the secret.
std::string joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const auto& line : lines)
        text += line + "\n";
    return text;
}

void expectNoSecretIn(const std::vector<std::string>& lines)
{
    for (const auto& line : lines)
        EXPECT_FALSE(juce::String(line).contains(connectionKey)) << line;
}

TEST(PlatformCredentialStore, TheSecretServiceKeepsTheKeyAcrossRestarts)
{
    if (! isInPath("dbus-daemon") || ! isInPath("gnome-keyring-daemon"))
        GTEST_SKIP() << "dbus-daemon or gnome-keyring-daemon is not installed (scripts/packages.txt installs both)";
    TemporaryDirectory folder;
    PrivateSessionBus bus(folder.path());
    ASSERT_FALSE(bus.address.empty()) << "the private bus did not start";
    PrivateKeyring keyring(folder.path(), bus.address);
    ASSERT_TRUE(keyring.isAnswering) << "the keyring daemon did not take its name on the bus";
    SessionBusAddress session(bus.address);
    testsupport::LogCapture log;

    {
        const auto store = credentials::openPlatformStore();
        EXPECT_TRUE(store->keepsAcrossRuns());
        const juce::String key = credentials::remoteConnectionKeyName;
        EXPECT_EQ(store->read(key).value(), std::nullopt);
        ASSERT_TRUE(store->write(key, "first"));
        ASSERT_TRUE(store->write(key, connectionKey)) << "a second write replaces the first";
        ASSERT_TRUE(store->write("another", "other secret"));
        EXPECT_EQ(store->read(key).value(), connectionKey);
    }
    {
        const auto afterRestart = credentials::openPlatformStore();
        EXPECT_EQ(afterRestart->read(credentials::remoteConnectionKeyName).value(), connectionKey);
        ASSERT_TRUE(afterRestart->remove(credentials::remoteConnectionKeyName));
        EXPECT_EQ(afterRestart->read(credentials::remoteConnectionKeyName).value(), std::nullopt);
        EXPECT_TRUE(afterRestart->remove(credentials::remoteConnectionKeyName)) << "nothing left to remove is no error";
        EXPECT_EQ(afterRestart->read("another").value(), juce::String("other secret"));
    }
    EXPECT_TRUE(log.lines().empty()) << joined(log.lines());
}

// The store itself forgets at exit; the settings file keeps the key then, and the log says so.
TEST(PlatformCredentialStore, WithoutASecretServiceTheStoreLastsOneRun)
{
    TemporaryDirectory folder;
    struct Case
    {
        const char* what;
        std::string address;
    };
    std::vector<Case> cases { { "no session bus", "unix:path=" + (folder / "nothing").string() } };
    // Only the bus is needed here; the case without it still runs when it is not installed.
    std::optional<PrivateSessionBus> busWithoutService;
    if (isInPath("dbus-daemon"))
    {
        busWithoutService.emplace(folder.path());
        ASSERT_FALSE(busWithoutService->address.empty()) << "the private bus did not start";
        cases.push_back({ "a session bus without a Secret Service", busWithoutService->address });
    }

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        SessionBusAddress session(c.address);
        testsupport::LogCapture log;
        {
            const auto store = credentials::openPlatformStore();
            EXPECT_FALSE(store->keepsAcrossRuns());
            ASSERT_TRUE(store->write(credentials::remoteConnectionKeyName, connectionKey));
            EXPECT_EQ(store->read(credentials::remoteConnectionKeyName).value(), connectionKey);
        }
        EXPECT_EQ(credentials::openPlatformStore()->read(credentials::remoteConnectionKeyName).value(), std::nullopt)
            << "a restart forgets the key";
        EXPECT_EQ(joined(log.lines("credentials")).find("WARNING: "), std::string::npos) << joined(log.lines());
        EXPECT_NE(joined(log.lines("credentials")).find("INFO: "), std::string::npos) << joined(log.lines());
        EXPECT_NE(joined(log.lines("credentials")).find("run a Secret Service"), std::string::npos)
            << joined(log.lines());
        EXPECT_NE(joined(log.lines("credentials")).find("the remote connection key is kept in the settings file"),
            std::string::npos)
            << joined(log.lines());
        expectNoSecretIn(log.lines());
    }
}

} // namespace

} // namespace platformCredentialStoreTests
} // namespace tamberly
