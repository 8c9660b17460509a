#pragma once

// Connecting, reconnecting and disconnecting a simulated device. The simulated device's options
// belong to the virtual device engine, a layer above the model, so the actions that carry them
// take the options type as a parameter and the engine names them for its own type:
//
//     namespace tamberly::actions
//     {
//     using ConnectVirtualDevice = ConnectVirtualDeviceWith<VirtualDevice::Options>;
//     }

#include "model/actions/ActionDeclaration.h"

#include <utility>

#define TAMBERLY_SIMULATED_DEVICE_OPTION_ACTIONS(X)                                                                    \
    X(ConnectVirtualDevice)                                                                                            \
    /* The simulated device restarted: connect it again with the options. */                                           \
    X(ResolveVirtualDeviceRestart)                                                                                     \
    /* Its firmware update ended: the options say how, and whether it comes back. */                                   \
    X(ResolveVirtualDeviceFirmwareUpdate)

#define TAMBERLY_SIMULATED_DEVICE_ACTIONS(X) X(DisconnectVirtualDevice)

#define TAMBERLY_DECLARE_OPTIONS_ACTION(Name)                                                                          \
    template <typename Options>                                                                                        \
    class Name##With final : public korvalund::Action                                                                  \
    {                                                                                                                  \
    public:                                                                                                            \
        explicit Name##With(Options options)                                                                           \
            : options(std::move(options))                                                                              \
        {                                                                                                              \
        }                                                                                                              \
        const Options options;                                                                                         \
    };

namespace tamberly::actions
{
TAMBERLY_SIMULATED_DEVICE_OPTION_ACTIONS(TAMBERLY_DECLARE_OPTIONS_ACTION)
TAMBERLY_SIMULATED_DEVICE_ACTIONS(TAMBERLY_DECLARE_ACTION)
} // namespace tamberly::actions
