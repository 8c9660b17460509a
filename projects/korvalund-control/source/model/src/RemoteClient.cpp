#include "model/RemoteClient.h"

#include "model/StoredNames.h"
#include "model/TreeSchema.h"
#include "vov/StoredNumber.h"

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
        vov::storedNumber::toIntOr(node.getProperty(clients::numConnections, 0), 0) };
}

juce::ValueTree RemoteClient::toValueTreeForDisk() const
{
    juce::ValueTree node(clients::remoteClientId);
    node.setProperty(clients::publicKey, juce::String(publicKey), nullptr);
    node.setProperty(clients::name, juce::String(name), nullptr);
    return node;
}

std::optional<RemoteClient> RemoteClient::fromValueTreeFromDisk(const juce::ValueTree& node)
{
    if (! node.hasType(clients::remoteClientId) || ! node.hasProperty(clients::publicKey)
        || ! node.hasProperty(clients::name))
        return std::nullopt;
    return RemoteClient { readText(node, clients::publicKey), readText(node, clients::name), 0 };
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
    auto state = storedNames::fromString(storedNames::pendingRemoteClientState, node[pending::state].toString())
                     .value_or(State::connectionFailed);
    return { readText(node, pending::publicKey), readText(node, pending::name), state,
        node[pending::token].toString() };
}

} // namespace tamberly
