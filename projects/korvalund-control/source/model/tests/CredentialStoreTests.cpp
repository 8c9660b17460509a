/*
 * Tests how the remote connection key moves from the settings tree into a credential store, and
 * that the in-memory store forgets removed entries. The move is tried with a store that keeps its
 * contents across runs, one that does not, and one that refuses, since the key may leave the
 * settings only in the first case.
 */
#include "model/CredentialStore.h"
#include "model/testsupport/KeyringStandIn.h"

#include <gtest/gtest.h>

namespace tamberly
{
namespace credentialStoreTests
{

namespace
{

// Claims to keep its contents across runs, so the failing write is the one reason left for the key
// to stay in the settings.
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
    bool keepsAcrossRuns() const override { return true; }
};

// The key sits on a child node, not on the root; it is also the first child, which the refusal
// test relies on when it calls getChild(0).
juce::ValueTree settingsWithKey()
{
    juce::ValueTree settings("Settings");
    juce::ValueTree mobile("Mobile");
    mobile.setProperty("remoteConnectionKey", "00ff", nullptr);
    settings.appendChild(mobile, nullptr);
    return settings;
}

TEST(CredentialStore, AKeyInTheSettingsLeavesThemOnlyForAStoreThatKeepsIt)
{
    test::KeyringStandIn keyring;
    InMemoryCredentialStore forgetting;
    struct Case
    {
        const char* what;
        CredentialStore& store;
        bool leavesTheSettings;
    };
    const Case cases[] = { { "a keyring", keyring, true }, { "a store that forgets at exit", forgetting, false } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto settings = settingsWithKey();
        EXPECT_EQ(credentials::handRemoteConnectionKeyToStore(settings, c.store), c.leavesTheSettings);
        // Both stores receive the key; what differs is whether the settings keep theirs as well.
        EXPECT_EQ(c.store.read(credentials::remoteConnectionKeyName).value(), juce::String("00ff"));
        EXPECT_EQ(credentials::findRemoteConnectionKey(settings),
            c.leavesTheSettings ? std::nullopt : std::optional<juce::String>("00ff"));
        EXPECT_EQ(settings.toXmlString().contains("00ff"), ! c.leavesTheSettings);
        // False for two reasons: after the keyring no key is left to hand over, and with the
        // forgetting store the settings stay as they are.
        EXPECT_EQ(credentials::handRemoteConnectionKeyToStore(settings, c.store), false)
            << "nothing changes the second time";
    }
}

TEST(CredentialStore, AKeyTheStoreRefusesStaysInTheSettings)
{
    RefusingStore store;
    auto settings = settingsWithKey();
    // A refusal comes back as an error, distinct from a successful result of false.
    EXPECT_FALSE(credentials::handRemoteConnectionKeyToStore(settings, store).has_value());
    EXPECT_TRUE(settings.getChild(0).hasProperty("remoteConnectionKey"));
}

TEST(CredentialStore, InMemoryStoreForgetsWhatIsRemoved)
{
    InMemoryCredentialStore store;
    // A name that was never written reads as a success holding nothing, not as an error.
    EXPECT_EQ(store.read("k").value(), std::nullopt);
    ASSERT_TRUE(store.write("k", "v"));
    EXPECT_EQ(store.read("k").value(), juce::String("v"));
    ASSERT_TRUE(store.remove("k"));
    EXPECT_EQ(store.read("k").value(), std::nullopt);
}

} // namespace

} // namespace credentialStoreTests
} // namespace tamberly
