#pragma once

// The phones paired for remote control, and the one phone asking to pair. Public keys are not
// secret; the pairing token is, and never leaves the process in the clear.

#include "vov/NamedValue.h"

#include <juce_data_structures/juce_data_structures.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace tamberly
{

struct RemoteClient
{
    juce::ValueTree toValueTree() const;
    // Missing properties read as empty text and 0.
    static RemoteClient fromValueTree(const juce::ValueTree& node);
    // Without the connection count, which only lives as long as the connections.
    juce::ValueTree toValueTreeForDisk() const;
    // Empty unless the node is a "RemoteClient" with a public key and a name. A file from before
    // addresses were kept, or with something other than an IP address there, gives none.
    static std::optional<RemoteClient> fromValueTreeFromDisk(const juce::ValueTree& node);

    friend bool operator==(const RemoteClient&, const RemoteClient&) = default;

    // Hexadecimal text; identifies the phone.
    std::string publicKey;
    std::string name;
    int numConnections = 0;
    // The IP address, as text, from which the phone last got in; empty before it first did.
    std::string lastAddress;
};

// The one-time pairing secret that the application shows as a QR code.
struct Token
{
    friend bool operator==(const Token&, const Token&) = default;

    juce::String text;
};

struct PendingRemoteClient
{
    enum class State : std::int32_t
    {
        awaitingApproval = 0,
        awaitingConnection = 1,
        requestRejected = 2,
        connectionFailed = 3,
    };

    juce::ValueTree toValueTree() const;
    // A state that names none of the first three reads as a failed connection.
    static PendingRemoteClient fromValueTree(const juce::ValueTree& node);

    friend bool operator==(const PendingRemoteClient&, const PendingRemoteClient&) = default;

    std::string publicKey;
    std::string name;
    State state = State::awaitingApproval;
    juce::String token;
};

// Why the remote-control server is not running this run; its paired phones stay paired either way.
struct RemoteServerFailure
{
    enum class Cause : std::int32_t
    {
        // The store that holds the server's key did not give it: no new key is made over it.
        keyUnavailable = 0,
        // The server could not start, or its network thread ended on an error.
        failed = 1,
        // The keyring that holds the server's key is locked: no new key is made over it.
        keyringLocked = 2,
    };

    friend bool operator==(const RemoteServerFailure&, const RemoteServerFailure&) = default;

    Cause cause = Cause::failed;
    // In English, as the log has it.
    juce::String reason;
};

namespace storedNames
{

inline constexpr std::array<vov::NamedValue<PendingRemoteClient::State>, 4> pendingRemoteClientState { {
    { PendingRemoteClient::State::awaitingApproval, "awaitingApproval" },
    { PendingRemoteClient::State::awaitingConnection, "awaitingConnection" },
    { PendingRemoteClient::State::requestRejected, "requestRejected" },
    { PendingRemoteClient::State::connectionFailed, "connectionFailed" },
} };

} // namespace storedNames

} // namespace tamberly
