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
    utils::log::warning("credentials",
        std::string(secretService.error().what())
            + "; the remote connection key is kept for this run only and phones pair again after a restart");
    return std::make_unique<InMemoryCredentialStore>();
}

} // namespace tamberly::credentials
