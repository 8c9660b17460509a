#include "model/Model.h"
#include "model/StoredNames.h"
#include "model/TreeSchema.h"

#include <string>
#include <unordered_map>

namespace tamberly
{

namespace
{

namespace mobile = mobileTreeConstants;
namespace clients = remoteClientsTreeConstants;
namespace pending = pendingRemoteClientTreeConstants;

juce::ValueTree findByPublicKey(const juce::ValueTree& parent, const juce::String& publicKey)
{
    for (const auto& child : parent)
        if (child[clients::publicKey].toString() == publicKey)
            return child;
    return {};
}

} // namespace

juce::ValueTree Model::getMobileSubTree() const
{
    return getRoot().getChildWithName(mobile::mobileTreeType);
}

juce::ValueTree Model::getPendingRemoteClientSubtree() const
{
    return getMobileSubTree().getChildWithName(pending::pendingRemoteClientTreeType);
}

juce::ValueTree Model::getRemoteClientsSubtree() const
{
    return getMobileSubTree().getChildWithName(clients::remoteClientsTreeType);
}

std::vector<RemoteClient> Model::getRemoteClients() const
{
    std::vector<RemoteClient> result;
    for (const auto& child : getRemoteClientsSubtree())
        result.push_back(RemoteClient::fromValueTree(child));
    return result;
}

std::vector<std::string> Model::getRemoteClientKeys() const
{
    std::vector<std::string> keys;
    for (const auto& client : getRemoteClients())
        keys.push_back(client.publicKey);
    return keys;
}

std::optional<RemoteClient> Model::findRemoteClient(const juce::String& publicKey) const
{
    const auto node = findByPublicKey(getRemoteClientsSubtree(), publicKey);
    if (! node.isValid())
        return std::nullopt;
    return RemoteClient::fromValueTree(node);
}

void Model::addRemoteClient(const juce::String& publicKey, const juce::String& name)
{
    auto node = getRemoteClientsSubtree();
    if (! node.isValid())
        return;
    if (findByPublicKey(node, publicKey).isValid())
        removeRemoteClient(publicKey);
    node.appendChild(RemoteClient { publicKey.toStdString(), name.toStdString(), 0 }.toValueTree(), nullptr);
    callListeners(&Listener::onRemoteClientsChanged);
}

void Model::addRemoteClients(const std::vector<RemoteClient>& added)
{
    auto node = getRemoteClientsSubtree();
    if (! node.isValid() || added.empty())
        return;
    // A key given twice keeps its last place, as adding one by one leaves it.
    std::unordered_map<std::string, std::size_t> lastPlace;
    for (std::size_t i = 0; i < added.size(); ++i)
        lastPlace[added[i].publicKey] = i;
    for (int i = node.getNumChildren(); --i >= 0;)
        if (lastPlace.contains(node.getChild(i)[clients::publicKey].toString().toStdString()))
            node.removeChild(i, nullptr);
    for (std::size_t i = 0; i < added.size(); ++i)
        if (lastPlace.at(added[i].publicKey) == i)
            node.appendChild(
                RemoteClient { added[i].publicKey, added[i].name, 0, added[i].lastAddress }.toValueTree(), nullptr);
    callListeners(&Listener::onRemoteClientsChanged);
}

void Model::removeRemoteClient(const juce::String& publicKey)
{
    auto node = getRemoteClientsSubtree();
    const auto client = findByPublicKey(node, publicKey);
    if (! client.isValid())
        return;
    node.removeChild(client, nullptr);
    callListeners(&Listener::onRemoteClientsChanged);
}

void Model::removeRemoteClientsIf(const std::function<bool(const RemoteClient&)>& remove)
{
    auto node = getRemoteClientsSubtree();
    bool removed = false;
    // From the end, so that each removal moves no child that is still to be looked at.
    for (int i = node.getNumChildren(); --i >= 0;)
        if (remove(RemoteClient::fromValueTree(node.getChild(i))))
        {
            node.removeChild(i, nullptr);
            removed = true;
        }
    if (removed)
        callListeners(&Listener::onRemoteClientsChanged);
}

void Model::updateRemoteClientNumConnections(const juce::String& publicKey, int count)
{
    auto client = findByPublicKey(getRemoteClientsSubtree(), publicKey);
    if (count < 0 || ! client.isValid())
        return;
    client.setProperty(clients::numConnections, count, nullptr);
    callListeners(&Listener::onRemoteClientsChanged);
}

void Model::updateRemoteClientLastAddress(const juce::String& publicKey, const std::string& address)
{
    auto client = findByPublicKey(getRemoteClientsSubtree(), publicKey);
    const juce::String text(address);
    if (address.empty() || ! client.isValid() || client[clients::lastAddress].toString() == text)
        return;
    client.setProperty(clients::lastAddress, text, nullptr);
    callListeners(&Listener::onRemoteClientsChanged);
}

std::optional<juce::String> Model::getRemoteClientToRemove() const
{
    const auto node = getMobileSubTree();
    if (! node.hasProperty(mobile::remoteClientToRemove))
        return std::nullopt;
    return node[mobile::remoteClientToRemove].toString();
}

void Model::setRemoteClientToRemove(const std::optional<juce::String>& publicKey)
{
    auto node = getMobileSubTree();
    if (publicKey)
        node.setProperty(mobile::remoteClientToRemove, *publicKey, nullptr);
    else
        node.removeProperty(mobile::remoteClientToRemove, nullptr);
    callListeners(&Listener::onRemoteClientToRemoveChanged);
}

std::optional<juce::String> Model::getRemoteConnectionKey() const
{
    const auto node = getMobileSubTree();
    if (! node.hasProperty(mobile::remoteConnectionKey))
        return std::nullopt;
    return node[mobile::remoteConnectionKey].toString();
}

void Model::setRemoteConnectionKey(const juce::String& key)
{
    getMobileSubTree().setProperty(mobile::remoteConnectionKey, key, nullptr);
    callListeners(&Listener::onRemoteConnectionKeyChanged);
}

std::optional<PendingRemoteClient> Model::getPendingRemoteClient() const
{
    const auto node = getPendingRemoteClientSubtree();
    if (node.getNumChildren() != 1)
        return std::nullopt;
    return PendingRemoteClient::fromValueTree(node.getChild(0));
}

void Model::addPendingRemoteClient(const juce::String& publicKey, const juce::String& name, const Token& token)
{
    auto node = getPendingRemoteClientSubtree();
    if (! node.isValid())
        return;
    // One phone pairs at a time: a new request replaces the old one and its token.
    node.removeAllChildren(nullptr);
    node.appendChild(PendingRemoteClient { publicKey.toStdString(), name.toStdString(),
                         PendingRemoteClient::State::awaitingApproval, token.text }
                         .toValueTree(),
        nullptr);
}

void Model::updatePendingRemoteClientState(const juce::String& publicKey, PendingRemoteClient::State state)
{
    auto node = getPendingRemoteClientSubtree();
    auto client = findByPublicKey(node, publicKey);
    if (! client.isValid())
        return;
    using State = PendingRemoteClient::State;
    switch (state)
    {
        case State::requestRejected:
        case State::connectionFailed:
            // The token goes with the refused or failed request: it must not pair a phone later.
            node.removeChild(client, nullptr);
            return;
        case State::awaitingApproval:
        case State::awaitingConnection:
            client.setProperty(
                pending::state, storedNames::toString(storedNames::pendingRemoteClientState, state), nullptr);
            return;
    }
}

void Model::upgradePendingRemoteClientToRemoteClient(const juce::String& publicKey)
{
    auto node = getPendingRemoteClientSubtree();
    const auto client = findByPublicKey(node, publicKey);
    if (! client.isValid() || ! getRemoteClientsSubtree().isValid())
        return;
    const auto name
        = client.hasProperty(pending::name) ? std::optional { client[pending::name].toString() } : std::nullopt;
    node.removeChild(client, nullptr);
    if (name)
        addRemoteClient(publicKey, *name);
}

std::optional<RemoteServerFailure> Model::getRemoteServerFailure() const
{
    const auto node = getMobileSubTree();
    if (! node.hasProperty(mobile::remoteServerFailureReason))
        return std::nullopt;
    using Cause = RemoteServerFailure::Cause;
    const auto stored = static_cast<int>(node[mobile::remoteServerFailureCause]);
    const auto cause
        = stored == static_cast<int>(Cause::keyUnavailable) || stored == static_cast<int>(Cause::keyringLocked)
        ? static_cast<Cause>(stored)
        : Cause::failed;
    return RemoteServerFailure { cause, node[mobile::remoteServerFailureReason].toString() };
}

void Model::setRemoteServerFailure(const std::optional<RemoteServerFailure>& failure)
{
    if (getRemoteServerFailure() == failure)
        return;
    auto node = getMobileSubTree();
    if (failure)
    {
        node.setProperty(mobile::remoteServerFailureCause, static_cast<int>(failure->cause), nullptr);
        node.setProperty(mobile::remoteServerFailureReason, failure->reason, nullptr);
    }
    else
    {
        node.removeProperty(mobile::remoteServerFailureCause, nullptr);
        node.removeProperty(mobile::remoteServerFailureReason, nullptr);
    }
    callListeners(&Listener::onRemoteServerFailureChanged);
}

} // namespace tamberly
