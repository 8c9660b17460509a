#pragma once

// A model that shows a simulated interface through the real device mediation, as the
// application shows one.

#include "device/VirtualDevice.h"
#include "device/VovMediator.h"
#include "device/testsupport/MediationKit.h"

#include "testsupport/MessageLoop.h"

#include <chrono>
#include <memory>

namespace remoteServerTestSupport
{

class SimulatedDeviceShown
{
public:
    SimulatedDeviceShown(tamberly::Model& model, korvalund::ActionDispatcher& bus)
        : model(model)
        , bus(bus)
    {
        mediator = tamberly::VovMediator::create(model, bus, { mediationkit::makeRegistryWithoutTransport, delays });
        testsupport::drainMessageLoop();
    }

    ~SimulatedDeviceShown()
    {
        mediator.reset();
        testsupport::drainMessageLoop();
    }

    SimulatedDeviceShown(const SimulatedDeviceShown&) = delete;
    SimulatedDeviceShown& operator=(const SimulatedDeviceShown&) = delete;

    // True once the model shows the device.
    bool connect(tamberly::VirtualDevice::Options options)
    {
        const auto serial = juce::String(options.serialNumber);
        bus.dispatch<tamberly::actions::ConnectVirtualDevice>(std::move(options));
        return testsupport::runMessageLoopUntil([&] { return model.getDeviceSerialNumber() == serial; });
    }

    // The mediation's waits of that length end now (the meters start a second after the
    // device is shown); how many there were.
    int fireDelays(std::chrono::milliseconds delay) { return delays->fire(delay); }

private:
    tamberly::Model& model;
    korvalund::ActionDispatcher& bus;
    std::shared_ptr<mediationkit::ManualDelays> delays = std::make_shared<mediationkit::ManualDelays>();
    std::shared_ptr<tamberly::VovMediator> mediator;
};

} // namespace remoteServerTestSupport
