#include "Aes70DeviceControlAdapter.h"

#include "utils/Log.h"

namespace tamberly
{

Aes70DeviceControlAdapter::Aes70DeviceControlAdapter(Aes70Device::ActionSink sink)
    : sink(std::move(sink))
{
}

// No operation has an action yet: a phone's set changes nothing and says so in the log.
#define TAMBERLY_DEFINE_REMOTE_OPERATION(name, parameters, arguments)                                                  \
    void Aes70DeviceControlAdapter::name parameters                                                                    \
    {                                                                                                                  \
        [](const auto&...) {} arguments;                                                                               \
        utils::log::warning("remote control", "the phone's " #name " is not handled");                                 \
    }
KORVALUND_OCA_DEVICE_CONTROL_OPERATIONS(TAMBERLY_DEFINE_REMOTE_OPERATION)
#undef TAMBERLY_DEFINE_REMOTE_OPERATION

} // namespace tamberly
