#pragma once

// The listener that behaviours report through. It never calls an observer itself: each report
// becomes a task on the device's sequencer that calls the device's listeners, so observers run
// after the current device task, in the order of the reports, and a behaviour never waits for
// them. May be called from any thread.

#include "vov/DeviceListener.h"
#include "vov/device/KdpDevice.h"

namespace vov::kdp
{

class ChangeBroadcasterWrapper : public DeviceListener
{
public:
    // An empty broadcaster drops every report.
    explicit ChangeBroadcasterWrapper(KdpDevice::ChangeBroadcaster broadcaster) noexcept;

#define VOV_DECLARE_WRAPPER_CALLBACK(name, parameterTypes) void name(VOV_PARAMETER_TYPES(parameterTypes)) override;
    VOV_DEVICE_LISTENER_CALLBACKS(VOV_DECLARE_WRAPPER_CALLBACK)
#undef VOV_DECLARE_WRAPPER_CALLBACK

private:
    KdpDevice::ChangeBroadcaster broadcaster;
};

} // namespace vov::kdp
