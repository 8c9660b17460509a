#pragma once

// A phone's changes to the shown interface's tree, as the application's actions. Each operation
// builds the action (or the two) that the interface's own control would send and hands it to
// the dispatch function, which marks it as the phone's and posts it; the actions that need the
// model to resolve (routing and level by output number, the multi-channel auto gain selection
// and start) go to the server's own handler. Network thread: it keeps no state but the function.

#include "korvalund/actions/Action.h"
#include "korvalund/oca/DeviceControlAdapter.h"

#include <functional>
#include <memory>

namespace tamberly
{

class Aes70DeviceControlAdapter final : public korvalund::oca::DeviceControlAdapter
{
public:
    using Dispatch = std::function<void(std::unique_ptr<korvalund::Action>)>;

    explicit Aes70DeviceControlAdapter(Dispatch dispatch);

#define TAMBERLY_DECLARE_REMOTE_OPERATION(name, parameters, arguments) void name parameters override;
    KORVALUND_OCA_DEVICE_CONTROL_OPERATIONS(TAMBERLY_DECLARE_REMOTE_OPERATION)
#undef TAMBERLY_DECLARE_REMOTE_OPERATION

private:
    template <class ActionType, class... Fields>
    void send(Fields&&... fields) const;

    Dispatch dispatch;
};

} // namespace tamberly
