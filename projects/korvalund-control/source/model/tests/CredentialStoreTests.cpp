#include "model/CredentialStore.h"

#include <gtest/gtest.h>

namespace tamberly
{
namespace credentialStoreTests
{

namespace
{

struct RefusingStore : CredentialStore
{
    utils::Result<std::optional<juce::String>> read(const juce::String&) override
    {
        return utils::unexpected(utils::error("locked"));
    }
    utils::Result<void> write(const juce::String&, const juce::String&) override
    {
        return utils::unexpected(utils::error("locked"));
    }
    utils::Result<void> remove(const juce::String&) override { return {}; }
};

juce::ValueTree settingsWithKey()
{
    juce::ValueTree settings("Settings");
    juce::ValueTree mobile("Mobile");
    mobile.setProperty("remoteConnectionKey", "00ff", nullptr);
    settings.appendChild(mobile, nullptr);
    return settings;
}

TEST(CredentialStore, AKeyInOldSettingsMovesToTheStore)
{
    InMemoryCredentialStore store;
    auto settings = settingsWithKey();
    EXPECT_EQ(credentials::moveRemoteConnectionKeyToStore(settings, store), true);
    EXPECT_FALSE(settings.getChild(0).hasProperty("remoteConnectionKey"));
    EXPECT_FALSE(settings.toXmlString().contains("00ff"));
    EXPECT_EQ(store.read(credentials::remoteConnectionKeyName).value(), juce::String("00ff"));
    EXPECT_EQ(credentials::moveRemoteConnectionKeyToStore(settings, store), false) << "nothing left to move";
}

TEST(CredentialStore, AKeyTheStoreRefusesStaysInTheSettings)
{
    RefusingStore store;
    auto settings = settingsWithKey();
    EXPECT_FALSE(credentials::moveRemoteConnectionKeyToStore(settings, store).has_value());
    EXPECT_TRUE(settings.getChild(0).hasProperty("remoteConnectionKey"));
}

TEST(CredentialStore, InMemoryStoreForgetsWhatIsRemoved)
{
    InMemoryCredentialStore store;
    EXPECT_EQ(store.read("k").value(), std::nullopt);
    ASSERT_TRUE(store.write("k", "v"));
    EXPECT_EQ(store.read("k").value(), juce::String("v"));
    ASSERT_TRUE(store.remove("k"));
    EXPECT_EQ(store.read("k").value(), std::nullopt);
}

} // namespace

} // namespace credentialStoreTests
} // namespace tamberly
