/*
 * Turns a phone's requests into actions for the dispatcher and keeps each reply callback until the
 * decision comes back. One map keyed by requester serves both approval requests and QR checks, so
 * a requester has at most one request waiting. The type of the stored state records which kind it
 * is.
 */
#include "Aes70AuthenticationAdapter.h"

#include "model/actions/RemoteDeviceActions.h"

namespace tamberly
{

namespace
{

// The origin must be set before the dispatch, because the move leaves action empty.
template <class ActionType, class... Args>
void dispatchFromPhone(const korvalund::ActionDispatcher& dispatcher, Args&&... args)
{
    auto action = std::make_unique<ActionType>(std::forward<Args>(args)...);
    action->origin = ActionOrigin::remoteControl;
    dispatcher.dispatch(std::move(action));
}

} // namespace

Aes70AuthenticationAdapter::Aes70AuthenticationAdapter(const korvalund::ActionDispatcher& dispatcher)
    : dispatcher(dispatcher)
{
}

void Aes70AuthenticationAdapter::requestApproval(korvalund::oca::RequesterId requester,
    std::vector<std::uint8_t> publicKey, std::vector<std::uint8_t> encryptedName, bool waitedItsTurn,
    korvalund::oca::ReplyCallback reply)
{
    // A full list refuses a newcomer before anything is stored. A duplicate is denied through its
    // own callback, and the earlier entry stays to receive its answer. Storing before dispatching
    // lets an answer given during the dispatch find its entry.
    if ((listFull && ! waitedItsTurn) || ! pending.try_emplace(requester, RequestApprovalState { reply }).second)
    {
        reply(korvalund::oca::Decision::deny);
        return;
    }
    dispatchFromPhone<oca::actions::RequestRemoteConnection>(dispatcher,
        std::string(publicKey.begin(), publicKey.end()), std::string(encryptedName.begin(), encryptedName.end()),
        requester, waitedItsTurn);
}

void Aes70AuthenticationAdapter::sendQRData(
    korvalund::oca::RequesterId requester, std::vector<std::uint8_t> data, korvalund::oca::ReplyCallback reply)
{
    // Also fails while an approval request from the same requester is waiting.
    if (! pending.try_emplace(requester, SendQrDataState { reply }).second)
    {
        reply(korvalund::oca::Decision::deny);
        return;
    }
    dispatchFromPhone<oca::actions::VerifyQrData>(dispatcher, std::string(data.begin(), data.end()), requester);
}

// Drops a waiting callback without calling it, so a later decision finds no entry and does
// nothing. The action goes out even if nothing was waiting.
void Aes70AuthenticationAdapter::requesterLeft(korvalund::oca::RequesterId requester)
{
    pending.erase(requester);
    dispatchFromPhone<oca::actions::RemoteConnectionRequesterLeft>(dispatcher, requester);
}

template <class State>
void Aes70AuthenticationAdapter::answer(korvalund::oca::RequesterId requester, korvalund::oca::Decision decision)
{
    // A decision of the wrong kind leaves the entry waiting for the right one.
    const auto found = pending.find(requester);
    if (found == pending.end() || ! std::holds_alternative<State>(found->second))
        return;
    // Taken out first: the reply may start the next request.
    auto reply = std::move(std::get<State>(found->second).reply);
    pending.erase(found);
    if (reply)
        reply(decision);
}

void Aes70AuthenticationAdapter::sendApprovalRequestResponse(
    korvalund::oca::RequesterId requester, korvalund::oca::Decision decision)
{
    answer<RequestApprovalState>(requester, decision);
}

void Aes70AuthenticationAdapter::sendVerifyQrDataResponse(
    korvalund::oca::RequesterId requester, korvalund::oca::Decision decision)
{
    answer<SendQrDataState>(requester, decision);
}

} // namespace tamberly
