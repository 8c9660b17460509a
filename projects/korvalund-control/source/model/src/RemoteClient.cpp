/*
 * Converts remote clients, approved and pending, to and from tree nodes. An approved client has
 * two forms: the one for disk leaves out the connection count, and the full one is that same node
 * with the count added. Reading from disk checks the node's type and required properties, while
 * the other readers take what is there and fall back to defaults.
 */
#include "model/RemoteClient.h"

#include "model/StoredNames.h"
#include "model/TreeSchema.h"
#include "vov/StoredNumber.h"

#include <algorithm>
#include <cctype>

namespace tamberly
{

namespace
{

namespace clients = remoteClientsTreeConstants;
namespace pending = pendingRemoteClientTreeConstants;

std::string readText(const juce::ValueTree& node, const juce::Identifier& property)
{
    return node[property].toString().toStdString();
}

// The text of an IPv4 or IPv6 address, or empty: the file is the user's to edit.
std::string readAddress(const juce::ValueTree& node)
{
    // The longest text form of an IPv6 address, with an IPv4 address embedded in its tail, takes
    // 45 characters.
    constexpr std::size_t longestAddress = 45;
    auto text = readText(node, clients::lastAddress);
    // This checks length and characters, not structure. "fe80::1%en0" becomes empty because of the
    // % sign. The cast matters because isxdigit is undefined for negative char values.
    const bool plausible = text.size() <= longestAddress
        && std::all_of(text.begin(), text.end(),
            [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0 || c == '.' || c == ':'; });
    return plausible ? text : std::string();
}

} // namespace

juce::ValueTree RemoteClient::toValueTree() const
{
    auto node = toValueTreeForDisk();
    node.setProperty(clients::numConnections, numConnections, nullptr);
    return node;
}

RemoteClient RemoteClient::fromValueTree(const juce::ValueTree& node)
{
    return { readText(node, clients::publicKey), readText(node, clients::name),
        vov::storedNumber::toIntOr(node.getProperty(clients::numConnections, 0), 0), readAddress(node) };
}

// The connection count describes the running session, so it stays out of this form. An empty
// address is left out too, and reads back as empty.
juce::ValueTree RemoteClient::toValueTreeForDisk() const
{
    juce::ValueTree node(clients::remoteClientId);
    node.setProperty(clients::publicKey, juce::String(publicKey), nullptr);
    node.setProperty(clients::name, juce::String(name), nullptr);
    if (! lastAddress.empty())
        node.setProperty(clients::lastAddress, juce::String(lastAddress), nullptr);
    return node;
}

std::optional<RemoteClient> RemoteClient::fromValueTreeFromDisk(const juce::ValueTree& node)
{
    if (! node.hasType(clients::remoteClientId) || ! node.hasProperty(clients::publicKey)
        || ! node.hasProperty(clients::name))
        return std::nullopt;
    // The count starts at 0 whatever the node holds.
    return RemoteClient { readText(node, clients::publicKey), readText(node, clients::name), 0, readAddress(node) };
}

juce::ValueTree PendingRemoteClient::toValueTree() const
{
    juce::ValueTree node(pending::pendingRemoteClientId);
    node.setProperty(pending::publicKey, juce::String(publicKey), nullptr);
    node.setProperty(pending::name, juce::String(name), nullptr);
    node.setProperty(pending::state, storedNames::toString(storedNames::pendingRemoteClientState, state), nullptr);
    node.setProperty(pending::token, token, nullptr);
    return node;
}

PendingRemoteClient PendingRemoteClient::fromValueTree(const juce::ValueTree& node)
{
    // A state name that is not recognised reads as a failed connection, so the entry is kept
    // without passing for one in progress.
    auto state = storedNames::fromString(storedNames::pendingRemoteClientState, node[pending::state].toString())
                     .value_or(State::connectionFailed);
    return { readText(node, pending::publicKey), readText(node, pending::name), state,
        node[pending::token].toString() };
}

} // namespace tamberly
