#include "app/PlatformCredentialStore.h"

#include "SecretServiceCredentialStore.h"

namespace tamberly::credentials
{

std::unique_ptr<CredentialStore> openPlatformStore()
{
    auto secretService = SecretServiceCredentialStore::open();
    if (secretService)
        return std::move(*secretService);
    juce::Logger::writeToLog("WARNING: " + juce::String(secretService.error().what())
        + "; the remote connection key is kept for this run only and phones pair again after a restart");
    return std::make_unique<InMemoryCredentialStore>();
}

} // namespace tamberly::credentials
