#pragma once

// The control adapter of a device tree: a phone's set becomes an action for the message thread.
// Network thread.

#include "app/remote/Aes70Device.h"

#include "korvalund/oca/DeviceControlAdapter.h"

namespace tamberly
{

class Aes70DeviceControlAdapter : public korvalund::oca::DeviceControlAdapter
{
public:
    explicit Aes70DeviceControlAdapter(Aes70Device::ActionSink sink);

#define TAMBERLY_DECLARE_REMOTE_OPERATION(name, parameters, arguments) void name parameters override;
    KORVALUND_OCA_DEVICE_CONTROL_OPERATIONS(TAMBERLY_DECLARE_REMOTE_OPERATION)
#undef TAMBERLY_DECLARE_REMOTE_OPERATION

private:
    Aes70Device::ActionSink sink;
};

} // namespace tamberly
