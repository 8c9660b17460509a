#include "app/PlatformCredentialStore.h"

#include "SecretServiceCredentialStore.h"
#include "utils/Log.h"

namespace tamberly::credentials
{

std::unique_ptr<CredentialStore> openPlatformStore(bool keyIsInKeyring)
{
    auto secretService = SecretServiceCredentialStore::open();
    if (secretService)
        return std::move(*secretService);
    const std::string reason = secretService.error().what();
    if (keyIsInKeyring)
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
    // Many desktops run without a keyring: nothing is wrong with the run, so this is information,
    // said once at start, with what the user can do about it.
    utils::log::info("credentials",
        reason
            + "; the remote connection key is kept in the settings file, readable by this user alone. To keep it "
              "in a keyring instead, run a Secret Service (a desktop keyring such as GNOME Keyring) in the "
              "session: the key moves there at the next start.");
    return std::make_unique<InMemoryCredentialStore>();
}

} // namespace tamberly::credentials
