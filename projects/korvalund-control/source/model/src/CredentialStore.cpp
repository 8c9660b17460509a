/*
 * Keeps secrets by name and moves the remote connection key out of the settings tree into such a
 * store. One store holds its secrets in a map, while the other answers each call with the reason
 * it was built with. The functions below look for the key in the settings first, and the settings
 * lose it only after a successful write to a store that lasts across runs.
 */
#include "model/CredentialStore.h"

#include "model/TreeSchema.h"

#include "korvalund/platform/ValueTreeSearch.h"

namespace tamberly
{

utils::Result<std::optional<juce::String>> InMemoryCredentialStore::read(const juce::String& name)
{
    if (const auto found = secrets.find(name); found != secrets.end())
        return std::optional { found->second };
    // An unknown name is a success holding nothing, so callers can tell it from a store that
    // failed.
    return std::optional<juce::String> {};
}

utils::Result<void> InMemoryCredentialStore::write(const juce::String& name, const juce::String& secret)
{
    secrets[name] = secret;
    return {};
}

utils::Result<void> InMemoryCredentialStore::remove(const juce::String& name)
{
    secrets.erase(name);
    return {};
}

UnreachableCredentialStore::UnreachableCredentialStore(std::string reasonToGive)
    : reason(std::move(reasonToGive))
{
}

utils::Result<std::optional<juce::String>> UnreachableCredentialStore::read(const juce::String&)
{
    return utils::unexpected(utils::error(reason));
}

utils::Result<void> UnreachableCredentialStore::write(const juce::String&, const juce::String&)
{
    return utils::unexpected(utils::error(reason));
}

utils::Result<void> UnreachableCredentialStore::remove(const juce::String&)
{
    return utils::unexpected(utils::error(reason));
}

namespace credentials
{

namespace
{

std::vector<juce::ValueTree> findKeyHolders(const juce::ValueTree& settings)
{
    const auto& property = mobileTreeConstants::remoteConnectionKey.get();
    return korvalund::findMatchingTrees(
        settings, [&property](const juce::ValueTree& node) { return node.hasProperty(property); });
}

} // namespace

std::optional<juce::String> findRemoteConnectionKey(const juce::ValueTree& settings)
{
    const auto holders = findKeyHolders(settings);
    if (holders.empty())
        return std::nullopt;
    return holders.front()[mobileTreeConstants::remoteConnectionKey].toString();
}

bool isRemoteConnectionKeyInKeyring(const juce::ValueTree& settings)
{
    // A key in the file wins: a file that holds one was written by a run without a keyring.
    if (findRemoteConnectionKey(settings))
        return false;
    // Without a mobile node the lookup yields a void value, which converts to false.
    const auto mobile = settings.getChildWithName(mobileTreeConstants::mobileTreeType);
    return static_cast<bool>(mobile[mobileTreeConstants::remoteConnectionKeyInKeyring]);
}

utils::Result<bool> handRemoteConnectionKeyToStore(juce::ValueTree& settings, CredentialStore& store)
{
    const auto key = findRemoteConnectionKey(settings);
    if (! key)
        return false;
    // A failed write returns before the settings are touched, so the key is still there for
    // another try.
    if (auto written = store.write(remoteConnectionKeyName, *key); ! written)
        return utils::unexpected(written.error());
    // Out of the settings only into a store that still holds it at the next start.
    if (! store.keepsAcrossRuns())
        return false;
    // ValueTree copies share their data, so removing the property through these handles changes
    // the settings themselves. Each holder is cleared, because one left behind would make
    // isRemoteConnectionKeyInKeyring answer false.
    for (auto node : findKeyHolders(settings))
        node.removeProperty(mobileTreeConstants::remoteConnectionKey, nullptr);
    return true;
}

} // namespace credentials

} // namespace tamberly
