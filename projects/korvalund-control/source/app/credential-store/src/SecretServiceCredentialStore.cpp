#include "SecretServiceCredentialStore.h"

#include <libsecret/secret.h>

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

// The service's reason only: the messages of D-Bus and libsecret name the call, never a
// secret, so they may be logged.
utils::Error failure(const std::string& what, GError* error)
{
    auto message = what + ": " + (error != nullptr ? error->message : "no reason given");
    g_clear_error(&error);
    return utils::error(message);
}

} // namespace

utils::Result<std::unique_ptr<SecretServiceCredentialStore>> SecretServiceCredentialStore::open()
{
    GError* error = nullptr;
    // Opening a session is a round trip to the service itself, so an answer here means a
    // service is there, not merely a bus.
    auto* service
        = secret_service_open_sync(SECRET_TYPE_SERVICE, nullptr, SECRET_SERVICE_OPEN_SESSION, nullptr, &error);
    if (service == nullptr)
        return utils::unexpected(failure("No Secret Service answers on the session bus", error));
    // GDBus ends the whole process when the shared session-bus connection closes; a bus that
    // goes away must only make the store fail.
    g_dbus_connection_set_exit_on_close(g_dbus_proxy_get_connection(G_DBUS_PROXY(service)), FALSE);
    return std::unique_ptr<SecretServiceCredentialStore>(new SecretServiceCredentialStore(service));
}

SecretServiceCredentialStore::~SecretServiceCredentialStore()
{
    g_object_unref(service);
}

utils::Result<std::optional<juce::String>> SecretServiceCredentialStore::read(const juce::String& name)
{
    GError* error = nullptr;
    const auto attributes = attributesFor(name);
    const std::unique_ptr<SecretValue, ValueRelease> value(
        secret_service_lookup_sync(service, &credentialSchema(), attributes.get(), nullptr, &error));
    // Not found is no value and no error; a locked or unreachable keyring is an error.
    if (error != nullptr)
        return utils::unexpected(failure("The Secret Service could not be read", error));
    if (value == nullptr)
        return std::optional<juce::String> {};
    const auto* text = secret_value_get_text(value.get());
    if (text == nullptr)
        return utils::unexpected(utils::error("The Secret Service holds an item that is not text under this name"));
    return std::optional { juce::String::fromUTF8(text) };
}

utils::Result<void> SecretServiceCredentialStore::write(const juce::String& name, const juce::String& secret)
{
    GError* error = nullptr;
    const auto attributes = attributesFor(name);
    const std::unique_ptr<SecretValue, ValueRelease> value(secret_value_new(secret.toRawUTF8(), -1, "text/plain"));
    const auto label = juce::String(JUCE_APPLICATION_NAME_STRING) + ": " + name;
    // An item with the same attributes is replaced, so a name never holds two secrets.
    if (! secret_service_store_sync(service, &credentialSchema(), attributes.get(), SECRET_COLLECTION_DEFAULT,
            label.toRawUTF8(), value.get(), nullptr, &error))
        return utils::unexpected(failure("The Secret Service did not store the secret", error));
    return {};
}

utils::Result<void> SecretServiceCredentialStore::remove(const juce::String& name)
{
    GError* error = nullptr;
    const auto attributes = attributesFor(name);
    // False without an error means there was nothing to remove.
    secret_service_clear_sync(service, &credentialSchema(), attributes.get(), nullptr, &error);
    if (error != nullptr)
        return utils::unexpected(failure("The Secret Service did not remove the secret", error));
    return {};
}

} // namespace tamberly
