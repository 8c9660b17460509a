#pragma once

// The pairing agent's side on the network thread: each of the phone's two requests becomes an
// action for the message thread, which names the connection that asked, and its reply waits here
// until the message thread's decision for that connection comes back as a task. A connection
// holds one open request at a time (the agent refuses a second); requests of different
// connections wait side by side, so that none holds up another's answer. While the server's list
// of requests waiting for the user is full, a request that did not wait its turn is refused here
// at once, as the server would: a crowd that asks again the moment it is answered keeps only this
// thread busy, not the interface's.

#include "korvalund/actions/ActionDispatcher.h"
#include "korvalund/oca/AuthenticationAgent.h"

#include <map>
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

    void requestApproval(korvalund::oca::RequesterId requester, std::vector<std::uint8_t> publicKey,
        std::vector<std::uint8_t> encryptedName, bool waitedItsTurn, korvalund::oca::ReplyCallback reply) override;
    void sendQRData(korvalund::oca::RequesterId requester, std::vector<std::uint8_t> data,
        korvalund::oca::ReplyCallback reply) override;
    void requesterLeft(korvalund::oca::RequesterId requester) override;

    // Each answers only the requester's waiting reply of its own kind, once.
    void sendApprovalRequestResponse(korvalund::oca::RequesterId requester, korvalund::oca::Decision decision);
    void sendVerifyQrDataResponse(korvalund::oca::RequesterId requester, korvalund::oca::Decision decision);
    // The server's list of waiting requests filled up, or has room again.
    void setListFull(bool full) noexcept { listFull = full; }

private:
    template <class State>
    void answer(korvalund::oca::RequesterId requester, korvalund::oca::Decision decision);

    const korvalund::ActionDispatcher& dispatcher;
    // At most one per open connection: an entry goes with its answer or its connection.
    std::map<korvalund::oca::RequesterId, std::variant<RequestApprovalState, SendQrDataState>> pending;
    bool listFull = false;
};

} // namespace tamberly
