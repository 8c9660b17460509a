#include "app/PlatformCredentialStore.h"

#include "SecretServiceCredentialStore.h"
#include "utils/Log.h"

namespace tamberly::credentials
{

std::unique_ptr<CredentialStore> openPlatformStore()
{
    auto secretService = SecretServiceCredentialStore::open();
    if (secretService)
        return std::move(*secretService);
    // Many desktops run without a keyring: nothing is wrong with the run, so this is information,
    // said once at start, with what the user can do about it.
    utils::log::info("credentials",
        std::string(secretService.error().what())
            + "; the remote connection key is kept in the settings file, readable by this user alone. To keep it "
              "in a keyring instead, run a Secret Service (a desktop keyring such as GNOME Keyring) in the "
              "session: the key moves there at the next start.");
    return std::make_unique<InMemoryCredentialStore>();
}

} // namespace tamberly::credentials
