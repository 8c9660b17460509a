/*
 * Checks how the model keeps phones: the list of paired ones, the single pending one with its
 * token, and the form a paired phone takes on disk. The fixture attaches a recording listener to a
 * fresh model, so a test acts on the model, reads the result back and counts the callbacks that
 * came with it. Clearing the listener between steps leaves just the calls of the next step to
 * count. The stored form is tested without a model, by passing value trees through the conversion
 * functions.
 */
#include "model/Model.h"

#include "model/testsupport/RecordingModelListener.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace tamberly
{
namespace modelRemoteClientsTests
{

namespace
{

using test::RecordingModelListener;
using State = PendingRemoteClient::State;

struct ModelRemoteClients : ::testing::Test
{
    // Declared before the listener, which is built from it: members are constructed in this order
    // and destroyed in reverse, so the model outlives the listener.
    Model model;
    RecordingModelListener listener { model };
};

// A known key that pairs again gets a new entry at the end: "aa" had 2 connections under its old
// name and comes back behind "bb" with the new name and 0 connections.
TEST_F(ModelRemoteClients, PairingAgainMovesThePhoneToTheEnd)
{
    model.addRemoteClient("aa", "Phone A");
    model.addRemoteClient("bb", "Phone B");
    model.updateRemoteClientNumConnections("aa", 2);
    listener.clear();
    model.addRemoteClient("aa", "Phone A2");
    // The one repeated pairing is reported twice, so a listener must not take a callback as a sign
    // of one new phone.
    EXPECT_EQ(listener.count("onRemoteClientsChanged"), 2u);
    EXPECT_EQ(
        model.getRemoteClients(), (std::vector<RemoteClient> { { "bb", "Phone B", 0 }, { "aa", "Phone A2", 0 } }));

    listener.clear();
    // A negative count and an unknown key are both ignored, with no callback.
    model.updateRemoteClientNumConnections("aa", -1);
    model.updateRemoteClientNumConnections("zz", 2);
    EXPECT_TRUE(listener.getNames().empty());
    // A valid count is reported even when it equals the stored one, so the same call twice gives 2
    // callbacks. The last address behaves differently and is reported just on a change.
    model.updateRemoteClientNumConnections("aa", 2);
    model.updateRemoteClientNumConnections("aa", 2);
    EXPECT_EQ(listener.count("onRemoteClientsChanged"), 2u);
}

TEST_F(ModelRemoteClients, OnePendingPhoneWhoseTokenGoesWithARefusal)
{
    model.addPendingRemoteClient("aa", "Phone A", Token { "secret-1" });
    model.addPendingRemoteClient("bb", "Phone B", Token { "secret-2" });
    // The second phone replaces the first instead of queueing behind it, so the first one's token
    // is gone too.
    EXPECT_EQ(model.getPendingRemoteClientSubtree().getNumChildren(), 1);
    EXPECT_EQ(
        model.getPendingRemoteClient(), (PendingRemoteClient { "bb", "Phone B", State::awaitingApproval, "secret-2" }));

    // "aa" is no longer the pending phone, so a refusal under its key must leave "bb" alone.
    model.updatePendingRemoteClientState("aa", State::requestRejected);
    EXPECT_TRUE(model.getPendingRemoteClient());
    for (const auto failure : { State::requestRejected, State::connectionFailed })
    {
        // Added anew in each round because the failure that ends a round removes the entry.
        model.addPendingRemoteClient("bb", "Phone B", Token { "secret-3" });
        model.updatePendingRemoteClientState("bb", State::awaitingConnection);
        EXPECT_EQ(model.getPendingRemoteClient()->state, State::awaitingConnection);
        model.updatePendingRemoteClientState("bb", failure);
        EXPECT_FALSE(model.getPendingRemoteClient());
        EXPECT_EQ(model.getPendingRemoteClientSubtree().getNumChildren(), 0) << "the token is gone";
    }
    // The listener is not cleared in this test, so this covers each step above: adding, updating
    // and dropping a pending phone cause no callback.
    EXPECT_TRUE(listener.getNames().empty());
}

// The address a phone got in from goes with its pairing: restored with it, and reported (so
// saved) when it changes, not when the phone comes from there again.
TEST_F(ModelRemoteClients, TheAddressAPhoneGotInFromStaysWithItsPairing)
{
    model.addRemoteClients({ RemoteClient { "aa", "Phone A", 0, "10.0.0.2" }, RemoteClient { "bb", "Phone B", 0 } });
    EXPECT_EQ(model.findRemoteClient("aa")->lastAddress, "10.0.0.2");
    listener.clear();
    // Three calls that change nothing: the address already stored, an empty one where none is
    // stored, and an unknown key.
    model.updateRemoteClientLastAddress("aa", "10.0.0.2");
    model.updateRemoteClientLastAddress("bb", "");
    model.updateRemoteClientLastAddress("zz", "10.0.0.3");
    EXPECT_TRUE(listener.getNames().empty());
    model.updateRemoteClientLastAddress("bb", "10.0.0.3");
    EXPECT_EQ(listener.count("onRemoteClientsChanged"), 1u);
    EXPECT_EQ(model.findRemoteClient("bb")->lastAddress, "10.0.0.3");
}

TEST_F(ModelRemoteClients, UpgradingAPendingPhonePairsIt)
{
    model.addPendingRemoteClient("aa", "Phone A", Token { "secret" });
    // Upgrading moves the phone from the pending node to the paired list, where it starts with 0
    // connections.
    model.upgradePendingRemoteClientToRemoteClient("aa");
    EXPECT_FALSE(model.getPendingRemoteClient());
    EXPECT_EQ(model.findRemoteClient("aa"), (RemoteClient { "aa", "Phone A", 0 }));

    model.addPendingRemoteClient("bb", "", Token { "secret" });
    // The name is taken off the live node by hand, past the model's own setters. Upgrading such an
    // entry pairs nobody, yet it still empties the pending node, so the token does not linger
    // there.
    model.getPendingRemoteClientSubtree().getChild(0).removeProperty("name", nullptr);
    model.upgradePendingRemoteClientToRemoteClient("bb");
    EXPECT_FALSE(model.findRemoteClient("bb"));
    EXPECT_EQ(model.getPendingRemoteClientSubtree().getNumChildren(), 0);
}

TEST_F(ModelRemoteClients, TheDumpHoldsNeitherTheKeyNorATokenButTheLiveTreeDoes)
{
    const juce::String key = "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff";
    model.setRemoteConnectionKey(key);
    model.addRemoteClient("aa", "Phone A");
    model.addPendingRemoteClient("bb", "Phone B", Token { "pairing-token-text" });

    const auto file = juce::File::createTempFile(".xml");
    model.writeToFile(file);
    const auto dump = file.loadFileAsString();
    file.deleteFile();
    EXPECT_FALSE(dump.contains(key));
    EXPECT_FALSE(dump.contains("pairing-token-text"));
    // The phone's name must be there, otherwise an empty file would pass the two checks above.
    EXPECT_TRUE(dump.contains("Phone A"));
    // Whatever keeps the secrets out of the file must not remove them from the tree in use, since
    // pairing and connecting still read them from there.
    EXPECT_EQ(model.getRemoteConnectionKey(), key);
    EXPECT_EQ(model.getPendingRemoteClient()->token, "pairing-token-text");
}

TEST(RemoteClientStoredForm, ReadsWhatItNeeds)
{
    juce::ValueTree withoutName("RemoteClient");
    withoutName.setProperty("publicKey", "aa", nullptr);
    EXPECT_FALSE(RemoteClient::fromValueTreeFromDisk(withoutName));
    const RemoteClient client { "aa", "Phone", 3 };
    // Connections belong to the running session: the 3 is not written, and the phone reads back
    // with 0.
    EXPECT_FALSE(client.toValueTreeForDisk().hasProperty("numConnections"));
    EXPECT_EQ(RemoteClient::fromValueTreeFromDisk(client.toValueTreeForDisk()), (RemoteClient { "aa", "Phone", 0 }));

    // Where the phone last got in from is kept for the next run; a file from before that was kept
    // loads with none, and one edited to hold something other than an address gives none.
    struct Case
    {
        const char* name;
        // With no value the property is left unset; this differs from an address that is stored
        // but cannot be used.
        std::optional<std::string> stored;
        std::string read;
    };
    for (const auto& c : { Case { "IPv4", "192.168.1.23", "192.168.1.23" },
             Case { "IPv6", "fe80::1c2:3ff", "fe80::1c2:3ff" }, Case { "an older file", std::nullopt, "" },
             Case { "not an address", "10.0.0.1 <x>", "" }, Case { "too long", std::string(46, '1'), "" } })
    {
        SCOPED_TRACE(c.name);
        auto node = RemoteClient { "aa", "Phone", 0 }.toValueTreeForDisk();
        if (c.stored)
            node.setProperty("lastAddress", juce::String(*c.stored), nullptr);
        const auto read = RemoteClient::fromValueTreeFromDisk(node);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->lastAddress, c.read);
        // A rejected address has become an empty one by now, and writing that out and reading it
        // again must give the same phone.
        EXPECT_EQ(RemoteClient::fromValueTreeFromDisk(read->toValueTreeForDisk()), read) << "written as read";
    }

    // The node carries no key and no name, so reading the state must not depend on them. "paired"
    // is read as connectionFailed, which keeps a text that names no usable state from looking like
    // progress.
    juce::ValueTree pending("RemoteClient");
    for (const auto& [stored, expected] :
        std::vector<std::pair<const char*, State>> { { "requestRejected", State::requestRejected },
            { "connectionFailed", State::connectionFailed }, { "paired", State::connectionFailed } })
    {
        pending.setProperty("state", stored, nullptr);
        EXPECT_EQ(PendingRemoteClient::fromValueTree(pending).state, expected) << stored;
    }
}

} // namespace

} // namespace modelRemoteClientsTests
} // namespace tamberly
