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

// A locked keyring answered a read as an empty one, and the server made a new key over the kept
// one. Locked, with or without the key in it, it is away: the read is an error that says so.
// Where the settings file holds the key, a locked keyring cannot take it, and the file keeps it
// this run; where the keyring holds it, the keyring stays the store. Unlocked, all is as before.
TEST(PlatformCredentialStore, ALockedKeyringIsAwayNotEmpty)
{
    if (! isInPath("dbus-daemon") || ! isInPath("gnome-keyring-daemon"))
        GTEST_SKIP() << "dbus-daemon or gnome-keyring-daemon is not installed (scripts/packages.txt installs both)";
    TemporaryDirectory folder;
    PrivateSecretService service(folder.path());
    ASSERT_TRUE(service.isAnswering()) << "the private bus or its keyring daemon did not start";
    const auto& keyring = service.keyring;
    const juce::String key = credentials::remoteConnectionKeyName;

    const auto keyInFile
        = juce::ValueTree::fromXml("<Settings><Mobile remoteConnectionKey=\"" + connectionKey + "\"/></Settings>");
    const auto keyInKeyring
        = juce::ValueTree::fromXml("<Settings><Mobile remoteConnectionKeyInKeyring=\"1\"/></Settings>");
    struct Case
    {
        const char* what;
        bool keyringHoldsTheKey;
    };
    for (const auto& c : { Case { "the key in the keyring", true }, Case { "nothing in the keyring yet", false } })
    {
        SCOPED_TRACE(c.what);
        {
            const auto store = credentials::openPlatformStore();
            ASSERT_TRUE(c.keyringHoldsTheKey ? store->write(key, connectionKey) : store->remove(key));
        }
        ASSERT_TRUE(keyring.lock());
        testsupport::LogCapture log;
        {
            const auto store = credentials::openPlatformStore(keyInKeyring);
            EXPECT_TRUE(store->keepsAcrossRuns()) << "the keyring that holds the key stays its store";
            const auto read = store->read(key);
            ASSERT_FALSE(read) << "a locked keyring is no empty one";
            EXPECT_TRUE(read.error().is<credentials::StoreLocked>()) << read.error().what();
            EXPECT_NE(read.error().what().find("locked"), std::string::npos) << read.error().what();
        }
        {
            const auto store = credentials::openPlatformStore(keyInFile);
            EXPECT_FALSE(store->keepsAcrossRuns()) << "the settings file keeps the key it holds";
            const auto said = log.lines("credentials");
            ASSERT_EQ(said.size(), 1u) << joined(log.lines());
            EXPECT_NE(said[0].find("INFO: "), std::string::npos) << said[0];
            EXPECT_NE(said[0].find("locked"), std::string::npos) << said[0];
            EXPECT_NE(said[0].find("kept in the settings file"), std::string::npos) << said[0];
        }
        expectNoSecretIn(log.lines());

        ASSERT_TRUE(keyring.unlock());
        const auto store = credentials::openPlatformStore(keyInFile);
        EXPECT_TRUE(store->keepsAcrossRuns()) << "unlocked, the keyring takes the key";
        EXPECT_EQ(store->read(key).value(), c.keyringHoldsTheKey ? std::optional { connectionKey } : std::nullopt);
    }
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
