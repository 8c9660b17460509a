/*
 * Forwards each listener callback to the broadcaster, with one method body generated for each
 * entry of the callback list.
 */
#include "vov/behaviours/ChangeBroadcasterWrapper.h"

namespace vov::kdp
{

ChangeBroadcasterWrapper::ChangeBroadcasterWrapper(KdpDevice::ChangeBroadcaster broadcaster) noexcept
    : broadcaster(broadcaster)
{
}

// No comma stands after the member pointer, so the argument macro has to bring its own when a
// callback has parameters.
#define VOV_DEFINE_WRAPPER_CALLBACK(name, parameterTypes)                                                              \
    void ChangeBroadcasterWrapper::name(VOV_NAMED_PARAMETERS(parameterTypes))                                          \
    {                                                                                                                  \
        broadcaster.notifyListeners(&DeviceListener::name VOV_LEADING_ARGUMENT_NAMES(parameterTypes));                 \
    }
VOV_DEVICE_LISTENER_CALLBACKS(VOV_DEFINE_WRAPPER_CALLBACK)
#undef VOV_DEFINE_WRAPPER_CALLBACK

} // namespace vov::kdp
