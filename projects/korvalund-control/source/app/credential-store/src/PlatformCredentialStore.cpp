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
            + "; the remote connection key is kept for this run only, so phones paired now pair again after a "
              "restart. To keep pairings, run a Secret Service (a desktop keyring such as GNOME Keyring) in the "
              "session.");
    return std::make_unique<InMemoryCredentialStore>();
}

} // namespace tamberly::credentials
