#pragma once

// A Secret Service of the test's own: a private session bus with gnome-keyring on it, its keyring
// in the test's folder. The credential store's tests and the settings file's tests start it;
// nothing here touches the developer's own session.

#include "testsupport/Process.h"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tamberly::secretServiceTesting
{

using namespace std::chrono_literals;
using testsupport::BackgroundProcess;

// Generous: the daemons start in well under a second, but `make test` runs many tests at once.
inline constexpr auto startTimeout = 20s;

inline bool isInPath(const std::string& program)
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

// A connection of the test's own to the bus; none, with a test failure that says why, when the
// bus does not answer.
inline GDBusConnection* connectTo(const std::string& address)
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
    }
    return bus;
}

// True once `name` has an owner on the bus, false when the time-out passes first. Waits for the
// bus's own announcement, not for a guessed start-up time.
inline bool waitForBusName(const std::string& address, const char* name, std::chrono::milliseconds timeout)
{
    auto* bus = connectTo(address);
    if (bus == nullptr)
        return false;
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

// Runs the calls on a connection of the test's own to the bus; false, with a test failure that
// says why, when the bus does not answer or the calls fail.
inline bool callOnBus(const std::string& address, const std::function<bool(GDBusConnection&)>& calls)
{
    auto* bus = connectTo(address);
    if (bus == nullptr)
        return false;
    const auto done = calls(*bus);
    g_dbus_connection_close_sync(bus, nullptr, nullptr);
    g_object_unref(bus);
    return done;
}

// One call to the Secret Service; its reply, or none with a test failure that says why.
inline GVariant* callSecretService(GDBusConnection& bus, const char* path, const char* interface, const char* method,
    GVariant* arguments, const char* replyType)
{
    GError* error = nullptr;
    auto* reply = g_dbus_connection_call_sync(&bus, "org.freedesktop.secrets", path, interface, method, arguments,
        G_VARIANT_TYPE(replyType), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &error);
    if (reply == nullptr)
    {
        ADD_FAILURE() << method << " failed: " << error->message;
        g_error_free(error);
    }
    return reply;
}

// gnome-keyring's Secret Service on a private bus, its login keyring created in the test's
// folder and unlocked with a test password. No display is needed for the secrets component.
class PrivateKeyring
{
public:
    PrivateKeyring(const std::filesystem::path& folder, const std::string& busAddress)
        : busAddress(busAddress)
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

    // Locks the keyring that secrets are kept in, as a desktop does when the user asks or the
    // screen locks. The daemon has no one to ask for the password on this bus, so every unlock it
    // is asked for is refused, as a user refuses the desktop's prompt.
    bool lock() const
    {
        return callOnBus(busAddress,
            [](GDBusConnection& bus)
            {
                const auto collection = defaultCollection(bus);
                if (! collection)
                    return false;
                auto* reply = callSecretService(bus, "/org/freedesktop/secrets", "org.freedesktop.Secret.Service",
                    "Lock", g_variant_new("(@ao)", g_variant_new_objv(std::array { collection->c_str() }.data(), 1)),
                    "(aoo)");
                if (reply != nullptr)
                    g_variant_unref(reply);
                return reply != nullptr;
            });
    }

    // Unlocks it with the test password, as the desktop does once the user gives it.
    bool unlock() const
    {
        return callOnBus(busAddress,
            [](GDBusConnection& bus)
            {
                const auto collection = defaultCollection(bus);
                if (! collection)
                    return false;
                // The password travels in a plain session of this connection, as a login does.
                auto* opened = callSecretService(bus, "/org/freedesktop/secrets", "org.freedesktop.Secret.Service",
                    "OpenSession", g_variant_new("(sv)", "plain", g_variant_new_string("")), "(vo)");
                if (opened == nullptr)
                    return false;
                GVariant* output = nullptr;
                const gchar* session = nullptr;
                g_variant_get(opened, "(v&o)", &output, &session);
                const char* password = "test password";
                auto* secret = g_variant_new("(o@ay@ays)", session,
                    g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, "", 0, 1),
                    g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, password, std::strlen(password), 1), "text/plain");
                auto* reply = callSecretService(bus, "/org/freedesktop/secrets",
                    "org.gnome.keyring.InternalUnsupportedGuiltRiddenInterface", "UnlockWithMasterPassword",
                    g_variant_new("(o@(oayays))", collection->c_str(), secret), "()");
                g_variant_unref(output);
                g_variant_unref(opened);
                if (reply != nullptr)
                    g_variant_unref(reply);
                return reply != nullptr;
            });
    }

    bool isAnswering = false;

private:
    static std::optional<std::string> defaultCollection(GDBusConnection& bus)
    {
        auto* reply = callSecretService(bus, "/org/freedesktop/secrets", "org.freedesktop.Secret.Service", "ReadAlias",
            g_variant_new("(s)", "default"), "(o)");
        if (reply == nullptr)
            return std::nullopt;
        const gchar* path = nullptr;
        g_variant_get(reply, "(&o)", &path);
        std::string collection = path;
        g_variant_unref(reply);
        return collection;
    }

    std::string busAddress;
    std::optional<BackgroundProcess> daemon;
};

// A session bus with gnome-keyring on it, the session bus of this process while it lives.
struct PrivateSecretService
{
    explicit PrivateSecretService(const std::filesystem::path& folder)
        : bus(folder)
        , keyring(folder, bus.address)
        , session(bus.address)
    {
    }

    // Both daemons are there; a test that has no Secret Service skips before it makes one.
    bool isAnswering() const { return ! bus.address.empty() && keyring.isAnswering; }

    PrivateSessionBus bus;
    PrivateKeyring keyring;
    SessionBusAddress session;
};

} // namespace tamberly::secretServiceTesting
