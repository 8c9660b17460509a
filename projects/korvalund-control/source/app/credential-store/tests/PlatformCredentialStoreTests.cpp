// The store chosen at start, against a Secret Service (gnome-keyring) on a session bus that the
// test starts for itself, and against no service at all. Nothing here touches the developer's
// own session: the bus, the keyring files and the daemon's control folder are the test's.

#include "app/PlatformCredentialStore.h"

#include "testsupport/LogCapture.h"
#include "testsupport/Process.h"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>

namespace tamberly
{
namespace platformCredentialStoreTests
{

namespace
{

using namespace std::chrono_literals;
using testsupport::BackgroundProcess;
using testsupport::TemporaryDirectory;

// Generous: the daemons start in well under a second, but `make test` runs many tests at once.
constexpr auto startTimeout = 20s;

const juce::String connectionKey = "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff";

bool isInPath(const std::string& program)
{
    const char* path = std::getenv("PATH");
    std::string_view rest = path != nullptr ? path : "";
    while (! rest.empty())
    {
        const auto end = rest.find(':');
        const auto folder = rest.substr(0, end);
        if (::access((std::string(folder) + "/" + program).c_str(), X_OK) == 0)
            return true;
        rest = end == std::string_view::npos ? std::string_view {} : rest.substr(end + 1);
    }
    return false;
}

// Sets the session-bus address of this process (libsecret reads it when a store is opened) while
// it lives.
class SessionBusAddress
{
public:
    explicit SessionBusAddress(const std::string& address)
    {
        if (const char* old = std::getenv(variable))
            previous = old;
        ::setenv(variable, address.c_str(), 1);
    }
    ~SessionBusAddress()
    {
        if (previous)
            ::setenv(variable, previous->c_str(), 1);
        else
            ::unsetenv(variable);
    }

private:
    static constexpr const char* variable = "DBUS_SESSION_BUS_ADDRESS";
    std::optional<std::string> previous;
};

// A session bus of the test's own. It has no service folders, so nothing is started on demand:
// only what the test starts answers on it.
class PrivateSessionBus
{
public:
    explicit PrivateSessionBus(const std::filesystem::path& folder)
    {
        const auto config = folder / "bus.conf";
        std::ofstream(config) << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                                 " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                                 "<busconfig><type>session</type><listen>unix:dir="
                              << folder.string()
                              << "</listen><auth>EXTERNAL</auth>"
                                 "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/><allow "
                                 "eavesdrop=\"true\"/><allow own=\"*\"/></policy>"
                                 "</busconfig>\n";
        daemon.emplace(std::vector<std::string> {
            "dbus-daemon", "--config-file=" + config.string(), "--nofork", "--nosyslog", "--print-address=1" });
        // The address is printed once the bus listens.
        if (auto line = daemon->readLine(startTimeout))
            address = *line;
    }

    std::string address;

private:
    std::optional<BackgroundProcess> daemon;
};

// True once `name` has an owner on the bus, false when the time-out passes first. Waits for the
// bus's own announcement, not for a guessed start-up time.
bool waitForBusName(const std::string& address, const char* name, std::chrono::milliseconds timeout)
{
    GError* error = nullptr;
    auto* bus = g_dbus_connection_new_for_address_sync(address.c_str(),
        GDBusConnectionFlags(
            G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT | G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
    if (bus == nullptr)
    {
        ADD_FAILURE() << "the private bus does not answer: " << error->message;
        g_error_free(error);
        return false;
    }
    auto* context = g_main_context_new();
    g_main_context_push_thread_default(context);

    bool owned = false;
    const auto subscription = g_dbus_connection_signal_subscribe(
        bus, "org.freedesktop.DBus", "org.freedesktop.DBus", "NameOwnerChanged", "/org/freedesktop/DBus", name,
        G_DBUS_SIGNAL_FLAGS_NONE,
        [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters,
            gpointer owned)
        {
            const gchar* newOwner = nullptr;
            g_variant_get(parameters, "(&s&s&s)", nullptr, nullptr, &newOwner);
            if (newOwner != nullptr && *newOwner != '\0')
                *static_cast<bool*>(owned) = true;
        },
        &owned, nullptr);
    // Asked after subscribing, so an owner that arrived before the subscription is seen too.
    if (auto* reply = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
            "org.freedesktop.DBus", "NameHasOwner", g_variant_new("(s)", name), G_VARIANT_TYPE("(b)"),
            G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr))
    {
        gboolean hasOwner = FALSE;
        g_variant_get(reply, "(b)", &hasOwner);
        owned = owned || hasOwner;
        g_variant_unref(reply);
    }

    bool timedOut = false;
    auto* timer = g_timeout_source_new(static_cast<guint>(timeout.count()));
    g_source_set_callback(
        timer,
        [](gpointer timedOut)
        {
            *static_cast<bool*>(timedOut) = true;
            return G_SOURCE_REMOVE;
        },
        &timedOut, nullptr);
    g_source_attach(timer, context);
    while (! owned && ! timedOut)
        g_main_context_iteration(context, TRUE);

    g_source_destroy(timer);
    g_source_unref(timer);
    g_dbus_connection_signal_unsubscribe(bus, subscription);
    g_dbus_connection_close_sync(bus, nullptr, nullptr);
    g_object_unref(bus);
    g_main_context_pop_thread_default(context);
    g_main_context_unref(context);
    return owned;
}

// gnome-keyring's Secret Service on a private bus, its login keyring created in the test's
// folder and unlocked with a test password. No display is needed for the secrets component.
class PrivateKeyring
{
public:
    PrivateKeyring(const std::filesystem::path& folder, const std::string& busAddress)
    {
        for (const auto* sub : { "home", "data", "config", "cache", "run" })
            std::filesystem::create_directory(folder / sub);
        std::filesystem::permissions(folder / "run", std::filesystem::perms::owner_all);
        const std::vector<std::string> environment { "DBUS_SESSION_BUS_ADDRESS=" + busAddress,
            "HOME=" + (folder / "home").string(), "XDG_DATA_HOME=" + (folder / "data").string(),
            "XDG_CONFIG_HOME=" + (folder / "config").string(), "XDG_CACHE_HOME=" + (folder / "cache").string(),
            "XDG_RUNTIME_DIR=" + (folder / "run").string(), "DISPLAY=", "WAYLAND_DISPLAY=" };
        daemon.emplace(std::vector<std::string> { "gnome-keyring-daemon", "--foreground", "--unlock",
                           "--components=secrets", "--control-directory=" + (folder / "run").string() },
            "test password", environment);
        isAnswering = waitForBusName(busAddress, "org.freedesktop.secrets", startTimeout);
    }

    bool isAnswering = false;

private:
    std::optional<BackgroundProcess> daemon;
};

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

TEST(PlatformCredentialStore, WithoutASecretServiceTheKeyLastsOneRun)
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
            ASSERT_TRUE(store->write(credentials::remoteConnectionKeyName, connectionKey));
            EXPECT_EQ(store->read(credentials::remoteConnectionKeyName).value(), connectionKey);
        }
        EXPECT_EQ(credentials::openPlatformStore()->read(credentials::remoteConnectionKeyName).value(), std::nullopt)
            << "a restart forgets the key";
        EXPECT_EQ(joined(log.lines("credentials")).find("WARNING: "), std::string::npos) << joined(log.lines());
        EXPECT_NE(joined(log.lines("credentials")).find("INFO: "), std::string::npos) << joined(log.lines());
        EXPECT_NE(joined(log.lines("credentials")).find("To keep pairings, run a Secret Service"), std::string::npos)
            << joined(log.lines());
        EXPECT_NE(joined(log.lines("credentials")).find("kept for this run only"), std::string::npos)
            << joined(log.lines());
        expectNoSecretIn(log.lines());
    }
}

} // namespace

} // namespace platformCredentialStoreTests
} // namespace tamberly
