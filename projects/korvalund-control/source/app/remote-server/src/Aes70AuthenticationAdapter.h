#pragma once

// The pairing agent's side on the network thread: each of the phone's two requests becomes an
// action for the message thread, and its reply waits here until the message thread's decision
// comes back as a task. One reply waits at a time; a second request meanwhile is refused at once.

#include "korvalund/actions/ActionDispatcher.h"
#include "korvalund/oca/AuthenticationAgent.h"

#include <variant>

namespace tamberly
{

class Aes70AuthenticationAdapter : public korvalund::oca::AuthenticationAdapter
{
public:
    struct RequestApprovalState
    {
        korvalund::oca::ReplyCallback reply;
    };
    struct SendQrDataState
    {
        korvalund::oca::ReplyCallback reply;
    };

    // The server's own bus, which outlives the adapter's use on the network thread.
    explicit Aes70AuthenticationAdapter(const korvalund::ActionDispatcher& dispatcher);

    void requestApproval(std::vector<std::uint8_t> publicKey, std::vector<std::uint8_t> encryptedName,
        korvalund::oca::ReplyCallback reply) override;
    void sendQRData(std::vector<std::uint8_t> data, korvalund::oca::ReplyCallback reply) override;

    // Each answers only a waiting reply of its own kind, once.
    void sendApprovalRequestResponse(korvalund::oca::Decision decision);
    void sendVerifyQrDataResponse(korvalund::oca::Decision decision);

private:
    template <class State>
    void answer(korvalund::oca::Decision decision);

    const korvalund::ActionDispatcher& dispatcher;
    std::variant<std::monostate, RequestApprovalState, SendQrDataState> pending;
};

} // namespace tamberly
