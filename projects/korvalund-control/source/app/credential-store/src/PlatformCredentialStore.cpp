#include "app/PlatformCredentialStore.h"

#include "SecretServiceCredentialStore.h"
#include "utils/Log.h"

namespace tamberly::credentials
{

namespace
{

// The connection key stays in the settings file, readable by this user alone.
void sayKeyStaysInTheFile(const std::string& reason, const std::string& remedy)
{
    // Nothing is wrong with the run, so this is information, said once at start, with what the
    // user can do about it.
    utils::log::info("credentials",
        reason + "; the remote connection key is kept in the settings file, readable by this user alone. " + remedy);
}

} // namespace

std::unique_ptr<CredentialStore> openPlatformStore(const juce::ValueTree& settingsAtStart)
{
    auto secretService = SecretServiceCredentialStore::open();
    if (secretService)
    {
        // Only a key the file holds is at stake: one the keyring holds stays there, unread, and the
        // server says why it does not start.
        if (findRemoteConnectionKey(settingsAtStart))
            if (const auto held = (*secretService)->read(remoteConnectionKeyName);
                ! held && held.error().is<StoreLocked>())
            {
                sayKeyStaysInTheFile(
                    held.error().what(), "It moves into the keyring at a start while the keyring is unlocked.");
                return std::make_unique<InMemoryCredentialStore>();
            }
        return std::move(*secretService);
    }
    const std::string reason = secretService.error().what();
    if (isRemoteConnectionKeyInKeyring(settingsAtStart))
    {
        // Taking the missing keyring for an empty one would make a new key and unpair every phone
        // for good; this run goes without the server instead.
        utils::log::warning("credentials",
            reason + "; the remote connection key is kept in a keyring that does not answer in this session, so "
                     "remote control is off until it does. Paired phones stay paired: start the keyring (a Secret "
                     "Service such as GNOME Keyring) in this session and start again.");
        return std::make_unique<UnreachableCredentialStore>(
            "the keyring that holds the remote connection key does not answer (" + reason + ")");
    }
    // Many desktops run without a keyring.
    sayKeyStaysInTheFile(reason,
        "To keep it in a keyring instead, run a Secret Service (a desktop keyring such as GNOME Keyring) in the "
        "session: the key moves there at the next start.");
    return std::make_unique<InMemoryCredentialStore>();
}

} // namespace tamberly::credentials
