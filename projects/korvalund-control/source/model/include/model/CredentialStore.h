#pragma once

// Where the remote-control connection key lives across runs: a credential store of the platform
// that keeps it, otherwise the settings file (readable by the user alone); never a log or a dump.
// The platform's store is opened by the application (app/PlatformCredentialStore.h). Message
// thread only.

#include "utils/Error.h"

#include <juce_data_structures/juce_data_structures.h>

#include <map>
#include <memory>
#include <optional>
#include <stdexcept>

namespace tamberly
{

class CredentialStore
{
public:
    virtual ~CredentialStore() = default;

    // Nothing when no secret is stored under the name; an error when the store cannot be read,
    // which is never taken for "no secret" (a new key would unpair every phone): a
    // credentials::StoreLocked when it is locked.
    virtual utils::Result<std::optional<juce::String>> read(const juce::String& name) = 0;
    virtual utils::Result<void> write(const juce::String& name, const juce::String& secret) = 0;
    virtual utils::Result<void> remove(const juce::String& name) = 0;
    // Whether what it holds is still there at the next start. A store that forgets is no home for
    // the connection key: every paired phone would have to pair again after a restart.
    virtual bool keepsAcrossRuns() const = 0;
};

// For a run without a platform store: the secret lasts as long as the process.
class InMemoryCredentialStore : public CredentialStore
{
public:
    utils::Result<std::optional<juce::String>> read(const juce::String& name) override;
    utils::Result<void> write(const juce::String& name, const juce::String& secret) override;
    utils::Result<void> remove(const juce::String& name) override;
    bool keepsAcrossRuns() const override { return false; }

private:
    std::map<juce::String, juce::String> secrets;
};

// For a run in which the store that held the key before does not answer (a session over ssh, a
// keyring that failed to start): it is away, not empty. Nothing can be read, written or removed,
// each an error that says why, so that no new key is made over the one the store still holds.
class UnreachableCredentialStore final : public CredentialStore
{
public:
    explicit UnreachableCredentialStore(std::string reason);

    utils::Result<std::optional<juce::String>> read(const juce::String& name) override;
    utils::Result<void> write(const juce::String& name, const juce::String& secret) override;
    utils::Result<void> remove(const juce::String& name) override;
    // What it holds is still there once it answers again, and the settings file must not take
    // the key meanwhile.
    bool keepsAcrossRuns() const override { return true; }

private:
    std::string reason;
};

namespace credentials
{

// The error of a store that answers but is locked (a keyring the user has not unlocked, or would
// not unlock when asked). What it holds is there, unseen: it is away, not empty.
struct StoreLocked : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

// The name under which the store keeps the connection key.
inline constexpr const char* remoteConnectionKeyName = "remoteConnectionKey";

// The connection key that the settings hold, if any.
std::optional<juce::String> findRemoteConnectionKey(const juce::ValueTree& settings);

// Whether the settings remember, without the key itself, that a store which keeps it across runs
// holds the key: a start that finds no such store then knows it is away, not empty.
bool isRemoteConnectionKeyInKeyring(const juce::ValueTree& settings);

// Hands the connection key that the settings hold to the store. The key leaves the settings only
// for a store that keeps it across runs; a store that forgets gets it for this run, and the
// settings keep it. True when the settings changed and must be written again; an error, with the
// settings untouched, when the store refused the key.
utils::Result<bool> handRemoteConnectionKeyToStore(juce::ValueTree& settings, CredentialStore& store);

} // namespace credentials

} // namespace tamberly
