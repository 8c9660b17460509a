#pragma once

// Pairing and managing phones. `publicKey` identifies a paired or pairing phone. Everything a
// phone sends (its key, its sealed request, what it read from the pairing code) is untrusted data
// here: the server verifies it before it acts on it.

#include "model/actions/ActionDeclaration.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <string>

namespace tamberly::actions
{
class SendPendingRemoteConnectionResponse;
class NotifyMdnsRegistrationFailure;

template <>
struct ActionTypes<SendPendingRemoteConnectionResponse>
{
    enum class Response : std::int32_t
    {
        accept = 0,
        decline = 1,
    };
};

template <>
struct ActionTypes<NotifyMdnsRegistrationFailure>
{
    enum class When : std::int32_t
    {
        duringCall = 0,
        afterCall = 1,
    };
};
} // namespace tamberly::actions

namespace tamberly::oca::actions
{
class UpdateRemoteConnectionCount;
} // namespace tamberly::oca::actions

template <>
struct tamberly::actions::ActionTypes<tamberly::oca::actions::UpdateRemoteConnectionCount>
{
    enum class Operation : std::int32_t
    {
        connectionOpened = 0,
        connectionClosed = 1,
    };
};

#define TAMBERLY_REMOTE_DEVICE_ACTIONS(X)                                                                              \
    X(SendPendingRemoteConnectionResponse, (std::string, publicKey),                                                   \
        (SendPendingRemoteConnectionResponse::Response, response))                                                     \
    X(NotifyRemoteDeviceOnboarded)                                                                                     \
    X(NotifyMdnsRegistrationSuccess, (std::string, roleDescriptor), (std::string, serviceName),                        \
        (bool, encounteredNamingConflict))                                                                             \
    X(NotifyMdnsRegistrationFailure, (std::string, roleDescriptor), (NotifyMdnsRegistrationFailure::When, when),       \
        (std::string, errorName))                                                                                      \
    X(NotifyOcaServerInitialisationFailure, (juce::String, reason))

#define TAMBERLY_REMOVE_REMOTE_DEVICE_ACTIONS(X)                                                                       \
    X(Initiate, (std::string, publicKey))                                                                              \
    X(Confirm)                                                                                                         \
    X(Cancel)

// How the remote-control layer moves a phone's pairing from its network thread onto the message
// thread. `requestData` is the phone's sealed request: a 24-byte nonce, then the ciphertext.
// `requester` names the connection that asked, which the phone cannot choose; its leaving ends
// what it asked for. `waitedItsTurn`: its address was answered a while before it asked again.
// `address`: where a paired phone got in from, kept with its pairing for the next run.
#define TAMBERLY_REMOTE_PAIRING_ACTIONS(X)                                                                             \
    X(RequestRemoteConnection, (std::string, publicKey), (std::string, requestData), (std::uint64_t, requester),       \
        (bool, waitedItsTurn))                                                                                         \
    X(VerifyQrData, (std::string, qrData), (std::uint64_t, requester))                                                 \
    X(RemoteConnectionRequesterLeft, (std::uint64_t, requester))                                                       \
    X(UpdateRemoteConnectionCount, (std::string, publicKey), (UpdateRemoteConnectionCount::Operation, operation))      \
    X(RememberRemoteClientAddress, (std::string, publicKey), (std::string, address))

namespace tamberly::actions
{
TAMBERLY_REMOTE_DEVICE_ACTIONS(TAMBERLY_DECLARE_ACTION)

namespace removeRemoteDevice
{
TAMBERLY_REMOVE_REMOTE_DEVICE_ACTIONS(TAMBERLY_DECLARE_ACTION)
} // namespace removeRemoteDevice
} // namespace tamberly::actions

namespace tamberly::oca::actions
{
TAMBERLY_REMOTE_PAIRING_ACTIONS(TAMBERLY_DECLARE_ACTION)
} // namespace tamberly::oca::actions
