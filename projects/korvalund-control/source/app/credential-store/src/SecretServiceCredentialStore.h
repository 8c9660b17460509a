#pragma once

// The credential store of a Linux desktop session: the Secret Service (a keyring daemon such as
// gnome-keyring) on the session bus, through libsecret. Message thread only; every call opens a
// session with the service and waits for its answer.

#include "model/CredentialStore.h"

#include <memory>

namespace tamberly
{

class SecretServiceCredentialStore final : public CredentialStore
{
public:
    // The store of the Secret Service on the session bus; an error when none answers.
    static utils::Result<std::unique_ptr<SecretServiceCredentialStore>> open();

    SecretServiceCredentialStore(const SecretServiceCredentialStore&) = delete;
    SecretServiceCredentialStore& operator=(const SecretServiceCredentialStore&) = delete;

    utils::Result<std::optional<juce::String>> read(const juce::String& name) override;
    utils::Result<void> write(const juce::String& name, const juce::String& secret) override;
    utils::Result<void> remove(const juce::String& name) override;
    bool keepsAcrossRuns() const override { return true; }

private:
    SecretServiceCredentialStore() = default;
};

} // namespace tamberly
