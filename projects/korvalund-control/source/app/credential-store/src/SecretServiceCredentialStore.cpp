#include "SecretServiceCredentialStore.h"

#include <libsecret/secret.h>

#include <optional>
#include <string>

namespace tamberly
{

namespace
{

// Items are found by the name the application gives them; the schema keeps them apart from
// other programs' items in the same keyring.
const SecretSchema& credentialSchema()
{
    static const SecretSchema schema = []
    {
        SecretSchema s {};
        s.name = "com.korvalund.Control.Credential";
        s.flags = SECRET_SCHEMA_NONE;
        s.attributes[0] = { "name", SECRET_SCHEMA_ATTRIBUTE_STRING };
        return s;
    }();
    return schema;
}

struct AttributesRelease
{
    void operator()(GHashTable* table) const { g_hash_table_unref(table); }
};

std::unique_ptr<GHashTable, AttributesRelease> attributesFor(const juce::String& name)
{
    return std::unique_ptr<GHashTable, AttributesRelease>(
        secret_attributes_build(&credentialSchema(), "name", name.toRawUTF8(), nullptr));
}

struct ValueRelease
{
    void operator()(SecretValue* value) const { secret_value_unref(value); }
};

struct ObjectRelease
{
    void operator()(gpointer object) const { g_object_unref(object); }
};

struct ItemsRelease
{
    void operator()(GList* items) const { g_list_free_full(items, g_object_unref); }
};

// The service's reason only: the messages of D-Bus and libsecret name the call, never a
// secret, so they may be logged.
utils::Error failure(const std::string& what, GError* error)
{
    auto message = what + ": " + (error != nullptr ? error->message : "no reason given");
    g_clear_error(&error);
    return utils::error(message);
}

utils::Error locked(const std::string& why)
{
    return utils::error(credentials::StoreLocked("The Secret Service's keyring is locked" + why));
}

// What the items under a name hold: the secret of the first unlocked one, and whether a locked one
// is among them. A locked item's secret is there, unseen.
struct Found
{
    std::optional<juce::String> secret;
    bool locked = false;
};

utils::Result<Found> findItems(SecretService* service, const juce::String& name, bool askToUnlock)
{
    GError* error = nullptr;
    const auto attributes = attributesFor(name);
    // Locked items too: asked for unlocked ones only, a locked keyring answers as an empty one.
    const auto flags = static_cast<SecretSearchFlags>(
        SECRET_SEARCH_ALL | SECRET_SEARCH_LOAD_SECRETS | (askToUnlock ? SECRET_SEARCH_UNLOCK : 0));
    const std::unique_ptr<GList, ItemsRelease> items(
        secret_service_search_sync(service, &credentialSchema(), attributes.get(), flags, nullptr, &error));
    if (error != nullptr)
        return utils::unexpected(failure("The Secret Service could not be read", error));
    Found found;
    for (auto* entry = items.get(); entry != nullptr; entry = entry->next)
    {
        auto* item = static_cast<SecretItem*>(entry->data);
        if (secret_item_get_locked(item))
        {
            found.locked = true;
            continue;
        }
        if (found.secret)
            continue;
        const std::unique_ptr<SecretValue, ValueRelease> value(secret_item_get_secret(item));
        const auto* text = value != nullptr ? secret_value_get_text(value.get()) : nullptr;
        if (text == nullptr)
            return utils::unexpected(
                utils::error("The Secret Service holds an item under this name whose secret is not text"));
        found.secret = juce::String::fromUTF8(text);
    }
    return found;
}

// One conversation with the service, for one call. The service's proxies hear its signals (a
// keyring locked or unlocked, an item changed by any program) in the main context that was the
// thread's when they were made. Kept open between calls, they were made in the framework's
// context, which nothing here runs: the signals waited there and held the session-bus connection
// after the store had gone, and a store opened later spoke to that bus, even once it was gone.
// Each session has a context of its own, run dry and let go with it.
class ServiceSession
{
public:
    ServiceSession()
        : context(g_main_context_new())
    {
        g_main_context_push_thread_default(context);
        GError* error = nullptr;
        // Opening a session is a round trip to the service itself, so an answer here means a
        // service is there, not merely a bus.
        service = secret_service_open_sync(SECRET_TYPE_SERVICE, nullptr, SECRET_SERVICE_OPEN_SESSION, nullptr, &error);
        if (service == nullptr)
        {
            failed = failure("No Secret Service answers on the session bus", error);
            return;
        }
        // GDBus ends the whole process when the shared session-bus connection closes; a bus that
        // goes away must only make the store fail.
        g_dbus_connection_set_exit_on_close(g_dbus_proxy_get_connection(G_DBUS_PROXY(service)), FALSE);
    }

    ~ServiceSession()
    {
        if (service != nullptr)
            g_object_unref(service);
        while (g_main_context_iteration(context, FALSE))
        {
        }
        g_main_context_pop_thread_default(context);
        g_main_context_unref(context);
    }

    ServiceSession(const ServiceSession&) = delete;
    ServiceSession& operator=(const ServiceSession&) = delete;

    SecretService* service = nullptr;
    std::optional<utils::Error> failed;

private:
    GMainContext* context;
};

} // namespace

utils::Result<std::unique_ptr<SecretServiceCredentialStore>> SecretServiceCredentialStore::open()
{
    const ServiceSession session;
    if (session.service == nullptr)
        return utils::unexpected(*session.failed);
    return std::unique_ptr<SecretServiceCredentialStore>(new SecretServiceCredentialStore());
}

// Not found is no value and no error only where nothing is locked: a keyring that is locked, or
// that the user would not unlock when asked, may hold the secret, and is reported as locked.
utils::Result<std::optional<juce::String>> SecretServiceCredentialStore::read(const juce::String& name)
{
    const ServiceSession session;
    if (session.service == nullptr)
        return utils::unexpected(*session.failed);
    auto* service = session.service;
    // The desktop asks the user to unlock a locked item that holds the secret.
    auto found = findItems(service, name, true);
    if (! found)
        return utils::unexpected(found.error());
    if (found->secret)
        return found->secret;
    if (found->locked)
        return utils::unexpected(locked(" and was not unlocked"));

    // A locked keyring need not show what it holds: the one secrets are kept in must be open before
    // its silence means that nothing is there.
    GError* error = nullptr;
    const std::unique_ptr<SecretCollection, ObjectRelease> collection(
        secret_collection_for_alias_sync(service, SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, nullptr, &error));
    if (error != nullptr)
        return utils::unexpected(failure("The Secret Service's keyring could not be read", error));
    if (collection == nullptr || ! secret_collection_get_locked(collection.get()))
        return std::optional<juce::String> {};
    // The desktop asks the user here too.
    GList objects { collection.get(), nullptr, nullptr };
    const auto unlocked = secret_service_unlock_sync(service, &objects, nullptr, nullptr, &error);
    if (error != nullptr)
    {
        const std::string why = error->message;
        g_clear_error(&error);
        return utils::unexpected(locked(" and could not be unlocked: " + why));
    }
    if (unlocked == 0)
        return utils::unexpected(locked(" and was not unlocked"));
    found = findItems(service, name, false);
    if (! found)
        return utils::unexpected(found.error());
    if (found->secret || ! found->locked)
        return found->secret;
    return utils::unexpected(locked(" and was not unlocked"));
}

utils::Result<void> SecretServiceCredentialStore::write(const juce::String& name, const juce::String& secret)
{
    const ServiceSession session;
    if (session.service == nullptr)
        return utils::unexpected(*session.failed);
    GError* error = nullptr;
    const auto attributes = attributesFor(name);
    const std::unique_ptr<SecretValue, ValueRelease> value(secret_value_new(secret.toRawUTF8(), -1, "text/plain"));
    const auto label = juce::String(JUCE_APPLICATION_NAME_STRING) + ": " + name;
    // An item with the same attributes is replaced, so a name never holds two secrets.
    if (! secret_service_store_sync(session.service, &credentialSchema(), attributes.get(), SECRET_COLLECTION_DEFAULT,
            label.toRawUTF8(), value.get(), nullptr, &error))
        return utils::unexpected(failure("The Secret Service did not store the secret", error));
    return {};
}

utils::Result<void> SecretServiceCredentialStore::remove(const juce::String& name)
{
    const ServiceSession session;
    if (session.service == nullptr)
        return utils::unexpected(*session.failed);
    GError* error = nullptr;
    const auto attributes = attributesFor(name);
    // False without an error means there was nothing to remove.
    secret_service_clear_sync(session.service, &credentialSchema(), attributes.get(), nullptr, &error);
    if (error != nullptr)
        return utils::unexpected(failure("The Secret Service did not remove the secret", error));
    return {};
}

} // namespace tamberly
