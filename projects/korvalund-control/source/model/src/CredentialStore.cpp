#include "model/CredentialStore.h"

#include "model/TreeSchema.h"

#include "korvalund/platform/ValueTreeSearch.h"

namespace tamberly
{

utils::Result<std::optional<juce::String>> InMemoryCredentialStore::read(const juce::String& name)
{
    if (const auto found = secrets.find(name); found != secrets.end())
        return std::optional { found->second };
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

namespace credentials
{

utils::Result<bool> moveRemoteConnectionKeyToStore(juce::ValueTree& settings, CredentialStore& store)
{
    const auto& property = mobileTreeConstants::remoteConnectionKey.get();
    const auto holders = korvalund::findMatchingTrees(
        settings, [&property](const juce::ValueTree& node) { return node.hasProperty(property); });
    if (holders.empty())
        return false;
    // The key leaves the settings only once the store holds it.
    if (auto written = store.write(remoteConnectionKeyName, holders.front()[property].toString()); ! written)
        return utils::unexpected(written.error());
    for (auto node : holders)
        node.removeProperty(property, nullptr);
    return true;
}

} // namespace credentials

} // namespace tamberly
