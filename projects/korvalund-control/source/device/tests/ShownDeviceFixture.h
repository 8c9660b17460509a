#pragma once

// The device mediator pointed at a simulated device of the mediation kit's registry, with delays
// fired by hand and a recording model listener.

#include "device/DeviceMediator.h"
#include "device/VirtualProtocol.h"
#include "device/models/VirtualZeqZenth.h"
#include "device/testsupport/MediationKit.h"

#include "model/testsupport/RecordingModelListener.h"

#include "testsupport/MessageLoop.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace showndevicefixture
{

using namespace tamberly;

// A mediator showing a simulated device of the kit's registry, and a scripted device that can take
// its place as a device back from a restart does: the model keeps the simulated device's subtree
// and then hears what the test injects.
class ShownDevice : public ::testing::Test
{
protected:
    ~ShownDevice() override
    {
        mediator.reset();
        testsupport::drainMessageLoop();
    }

    vov::Device connectSimulated(VirtualDevice::Options options)
    {
        const auto serial = options.serialNumber;
        auto protocol = std::make_unique<VirtualProtocol>(std::move(options), dispatcher);
        simulated = protocol->getVirtualDevice();
        kit.getRegistry().addVirtualDevice(std::move(protocol));
        const auto handle = kit.getRegistry().waitForMatchingDevice([&](const vov::Device& candidate)
            { return candidate.getSerialNumber().get().value_or("") == serial; },
            std::chrono::seconds(30));
        EXPECT_TRUE(handle.has_value());
        return *handle;
    }

    void showSimulated(VirtualDevice::Options options)
    {
        shown = connectSimulated(std::move(options));
        mediator->setDevice(*shown);
    }

    // The scripted device answers the inputs and outputs as the shown one does.
    mediationkit::ScriptedDevice& replaceByScripted()
    {
        auto device = std::make_unique<mediationkit::ScriptedDevice>();
        auto& scripted = *device;
        scripted.answer("getInputs", shown->getInputs().get().value());
        scripted.answer("getOutputs", shown->getOutputs().get().value());
        model.setDeviceIsRestarting(true);
        scriptedHandle = kit.connect(std::move(device));
        mediator->setDevice(*scriptedHandle);
        EXPECT_FALSE(model.getDeviceIsRestarting());
        recorder.clear();
        return scripted;
    }

    mediationkit::ScriptedDevice& showZeqWithScriptedEvents()
    {
        auto options = getZeqZenthOptions(VirtualDevice::InitialState::defaults);
        options.serialNumber = "ZZVD0000000001";
        showSimulated(std::move(options));
        return replaceByScripted();
    }

    // Every event the device reported before this has been posted, and none has run yet: the
    // device's sequencer answers this read only after it delivered them.
    static void waitUntilPosted(const vov::Device& handle) { (void)handle.getProductId().get(); }

    // Every unit the device posted before this has run: the marker goes the same way behind them.
    void waitBehind(const mediationkit::ScriptedDevice& device)
    {
        const auto before = recorder.count("onTalkbackActiveChanged");
        const bool active = ! model.getTalkbackActive().value_or(false);
        device.inject(&vov::DeviceListener::onTalkbackActiveChanged, active);
        ASSERT_TRUE(
            testsupport::runMessageLoopUntil([&] { return recorder.count("onTalkbackActiveChanged") > before; }));
    }

    vov::MixId firstMix() const { return model.getMixes().getFirst().id; }

    mediationkit::MediationKit kit;
    Model model;
    korvalund::ActionDispatcher dispatcher;
    std::shared_ptr<mediationkit::ManualDelays> delays = std::make_shared<mediationkit::ManualDelays>();
    std::shared_ptr<DeviceMediator> mediator = DeviceMediator::create(model, dispatcher, delays);
    test::RecordingModelListener recorder { model };
    std::optional<vov::Device> shown;
    std::optional<vov::Device> scriptedHandle;
    std::weak_ptr<VirtualDevice> simulated;
};

} // namespace showndevicefixture
