#pragma once

// The device implementation behind a simulated interface: the registry and the device handles
// treat it like hardware. It owns the simulated device, hands every device operation to it on
// the implementation's own sequencer ("Task Sequencer"), and passes each change the simulated
// device announces on to the application's device listeners.

#include "device/VirtualDevice.h"

#include "vov/Device.h"

#include <array>
#include <memory>
#include <string_view>

namespace tamberly
{

// The device operations that stay with the base implementation (failing with their bare name):
// a simulated device has no such feature.
inline constexpr std::array<std::string_view, 24> operationsLeftToTheBase { "getEsp32FirmwareVersion", "getDeviceState",
    "getXmosToolsVersion", "getHardwareRevision", "getAvailableSampleRates", "getPeakwardAttenuation",
    "setFilterParametersForChannel", "getFilterParametersForChannel", "getRoutingsForAvailableChannels",
    "setRoutingsAtSampleRateBand", "getRoutingsAtSampleRateBand", "getRoutingsAtSampleRateBandForAvailableChannels",
    "clearRoutingsAtSampleRateBand", "getFirmwareSegments", "downloadFirmwareSegment", "needsFactoryRestore",
    "removeEnvironmentVariable", "getEnvironmentVariables", "setStandaloneMode", "getStandaloneMode",
    "setGainLumbrelColour", "getGainLumbrelColour", "getSelectedInput", "request" };

constexpr bool isLeftToTheBase(std::string_view operation) noexcept
{
    return std::find(operationsLeftToTheBase.begin(), operationsLeftToTheBase.end(), operation)
        != operationsLeftToTheBase.end();
}

class VirtualProtocol final : public vov::Device::Implementation, private VirtualDevice::Listener
{
public:
    // Builds the simulated device from the options on this implementation's sequencer and
    // listens to it. Nothing runs before the registry has the protocol.
    VirtualProtocol(VirtualDevice::Options options, const korvalund::ActionDispatcher& dispatcher);
    // Detaches the simulated device (no tick, no delayed task, no posting), stops listening to it
    // (waiting for an announcement in progress) and lets it go; what is still queued finds no
    // device and no owner, and is dropped.
    ~VirtualProtocol() override;

    // The creator keeps it weakly: the protocol is its one lasting owner.
    std::shared_ptr<VirtualDevice> getVirtualDevice() const { return device; }

#define TAMBERLY_DECLARE_FORWARDED_OPERATION(name, constness, parameterTypes, ...)                                     \
    vov::Result<__VA_ARGS__> name(VOV_PARAMETER_TYPES(parameterTypes)) constness override;
    VOV_DEVICE_OPERATIONS(TAMBERLY_DECLARE_FORWARDED_OPERATION)
#undef TAMBERLY_DECLARE_FORWARDED_OPERATION

private:
#define TAMBERLY_DECLARE_PASSED_ON_CALLBACK(name, parameterTypes)                                                      \
    void name(VOV_PARAMETER_TYPES(parameterTypes)) override;
    TAMBERLY_VIRTUAL_DEVICE_LISTENER_CALLBACKS(TAMBERLY_DECLARE_PASSED_ON_CALLBACK)
#undef TAMBERLY_DECLARE_PASSED_ON_CALLBACK

    // The simulated device announces in a task of this sequencer of its own, queued behind the
    // operation that made the change, as hardware queues its notifications: the listeners hear it
    // in that task, not in another queued behind it (at 30 readings a second, a copy of each
    // reading and a turn of the sequencer more).
    template <typename... Params, typename... Args>
    void passOn(void (vov::DeviceListener::*callback)(Params...), const Args&... args) const
    {
        if (const auto listeners = getListeners().lock())
            listeners->deliver(callback, args...);
    }

    const std::shared_ptr<VirtualDevice> device;
};

} // namespace tamberly
