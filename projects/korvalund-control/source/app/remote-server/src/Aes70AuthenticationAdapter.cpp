#include "Aes70AuthenticationAdapter.h"

#include "model/actions/RemoteDeviceActions.h"

namespace tamberly
{

Aes70AuthenticationAdapter::Aes70AuthenticationAdapter(const korvalund::ActionDispatcher& dispatcher)
    : dispatcher(dispatcher)
{
}

void Aes70AuthenticationAdapter::requestApproval(
    std::vector<std::uint8_t> publicKey, std::vector<std::uint8_t> encryptedName, korvalund::oca::ReplyCallback reply)
{
    if (! std::holds_alternative<std::monostate>(pending))
    {
        reply(korvalund::oca::Decision::deny);
        return;
    }
    pending = RequestApprovalState { std::move(reply) };
    auto action = std::make_unique<oca::actions::RequestRemoteConnection>(
        std::string(publicKey.begin(), publicKey.end()), std::string(encryptedName.begin(), encryptedName.end()));
    action->origin = ActionOrigin::remoteControl;
    dispatcher.dispatch(std::move(action));
}

void Aes70AuthenticationAdapter::sendQRData(std::vector<std::uint8_t> data, korvalund::oca::ReplyCallback reply)
{
    if (! std::holds_alternative<std::monostate>(pending))
    {
        reply(korvalund::oca::Decision::deny);
        return;
    }
    pending = SendQrDataState { std::move(reply) };
    auto action = std::make_unique<oca::actions::VerifyQrData>(std::string(data.begin(), data.end()));
    action->origin = ActionOrigin::remoteControl;
    dispatcher.dispatch(std::move(action));
}

template <class State>
void Aes70AuthenticationAdapter::answer(korvalund::oca::Decision decision)
{
    auto* const state = std::get_if<State>(&pending);
    if (state == nullptr)
        return;
    // Taken out first: the reply may start the next request.
    auto reply = std::move(state->reply);
    pending = std::monostate {};
    if (reply)
        reply(decision);
}

void Aes70AuthenticationAdapter::sendApprovalRequestResponse(korvalund::oca::Decision decision)
{
    answer<RequestApprovalState>(decision);
}

void Aes70AuthenticationAdapter::sendVerifyQrDataResponse(korvalund::oca::Decision decision)
{
    answer<SendQrDataState>(decision);
}

} // namespace tamberly
