// A device state of every simulated model: what applying one may route, that a state read from a
// device changes nothing when applied to that device again, and that the model keeps it exactly.
#include "SimulatedDeviceFixture.h"

#include "device/DeviceStateReader.h"
#include "device/DeviceStateWriter.h"
#include "device/OutputGroups.h"
#include "device/VirtualProtocol.h"
#include "device/testsupport/SimulatedModels.h"

#include "model/Model.h"

#include "testsupport/LogCapture.h"
#include "testsupport/MessageLoop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <set>

namespace tamberly
{
namespace deviceStateApplyTests
{

namespace
{

using InitialState = VirtualDevice::InitialState;
using mediationkit::simulatedModels;

// One simulated device in a registry of its own, connected as the application connects one.
class ConnectedModel
{
public:
    explicit ConnectedModel(VirtualDevice::Options options)
    {
        auto protocol = std::make_unique<VirtualProtocol>(std::move(options), dispatcher);
        simulated = protocol->getVirtualDevice();
        registry->addVirtualDevice(std::move(protocol));
        handle = registry->waitForMatchingDevice([](const vov::Device&) { return true; }, std::chrono::seconds(10));
    }

    bool isConnected() const { return handle.has_value(); }
    vov::Device& device() { return *handle; }

    // The device's own state, read on its sequencer once every write queued before has run.
    VirtualDevice::Options ownState()
    {
        const auto device = simulated.lock();
        return device->getTaskSequencer().push([&] { return device->getOptions(); }).get();
    }

    korvalund::ActionDispatcher dispatcher;

private:
    std::shared_ptr<vov::Vov> registry = devicetest::makeRegistryWithoutTransport();
    std::weak_ptr<VirtualDevice> simulated;
    std::optional<vov::Device> handle;
};

std::set<std::pair<std::int32_t, std::int32_t>> routesTo(
    const std::optional<vov::Routings>& routings, const std::set<std::int32_t>& destinations)
{
    std::set<std::pair<std::int32_t, std::int32_t>> routes;
    for (const auto& routing : routings.value_or(vov::Routings {}))
        if (destinations.contains(routing.destination.value()))
            routes.insert({ routing.source.value(), routing.destination.value() });
    return routes;
}

// Simulated tables feed some destinations from two sources, and the old apply rewrote every
// routing: the device kept one source of each such destination.
TEST(DeviceStateApply, AStateReadFromADeviceChangesNothingWhenAppliedToIt)
{
    for (const auto& model : simulatedModels)
    {
        SCOPED_TRACE(model.name);
        ConnectedModel connected(model.make(InitialState::defaults));
        ASSERT_TRUE(connected.isConnected());
        const auto before = connected.ownState();
        const auto state = buildDeviceState(connected.device());
        ASSERT_TRUE(state.has_value());

        for (const auto behaviour :
            { ApplyBehaviour::excludeOutputAndClockingControls, ApplyBehaviour::includeOutputAndClockingControls })
        {
            applyTo(*state, connected.device(), connected.dispatcher, behaviour);
            testsupport::drainMessageLoop();
            const auto after = connected.ownState();
            EXPECT_EQ(after.state.routings, before.state.routings);
            EXPECT_TRUE(after == before);
        }
    }
}

// Put into the model and read back, a state read from a device is exact but for the active mix,
// which the model keeps in the view: the clocks' lock status included.
TEST(DeviceStateApply, EveryModelsStateSurvivesTheModelRoundTrip)
{
    int modelsWithLockStatus = 0;
    for (const auto& model : simulatedModels)
    {
        SCOPED_TRACE(model.name);
        ConnectedModel connected(model.make(InitialState::defaults));
        ASSERT_TRUE(connected.isConnected());
        const auto state = buildDeviceState(connected.device());
        ASSERT_TRUE(state.has_value());
        modelsWithLockStatus += std::any_of(state->clocks.begin(), state->clocks.end(),
            [](const vov::Clock& clock) { return clock.lockStatus.has_value(); });

        Model modelTree;
        modelTree.setDevice(*state, Model::DeviceKind::simulated);
        const auto readBack = modelTree.getDeviceState();
        ASSERT_TRUE(readBack.has_value());
        auto expected = *state;
        expected.activeMix = readBack->activeMix;
        EXPECT_EQ(readBack->clocks, expected.clocks);
        EXPECT_TRUE(*readBack == expected);
    }
    EXPECT_GT(modelsWithLockStatus, 1);
}

// A preset is a file from anywhere: its routings reach only line, headphone, ADAT, S/PDIF and
// mixer inputs, never the computer's channels (loopbacks included), and the log says what was
// left alone. A change to a destination the user may route still goes through.
TEST(DeviceStateApply, ACraftedStateRoutesOnlyWhereAUserMay)
{
    int modelsWithLoopbacks = 0;
    for (const auto& model : simulatedModels)
    {
        SCOPED_TRACE(model.name);
        ConnectedModel connected(model.make(InitialState::defaults));
        ASSERT_TRUE(connected.isConnected());
        auto& device = connected.device();
        const auto before = connected.ownState();
        if (! before.state.routings || before.state.routings->empty())
            continue;
        auto state = buildDeviceState(device).value();

        const auto inputs = device.getInputs().get().value_or(std::vector<vov::Channel<vov::SourceId>> {});
        const auto source = std::find_if(inputs.begin(), inputs.end(),
            [](const auto& channel) { return channel.getType() != vov::ChannelType::analogueInternal; });
        ASSERT_NE(source, inputs.end());

        std::set<std::int32_t> forbidden;
        bool hasLoopback = false;
        for (const auto& output : device.getOutputs().get().value_or(std::vector<vov::Channel<vov::DestinationId>> {}))
        {
            const auto type = output.getType();
            if (type == vov::ChannelType::host || type == vov::ChannelType::dsp || type == vov::ChannelType::bluetooth
                || type == vov::ChannelType::analogueInternal)
            {
                forbidden.insert(output.getId().value());
                hasLoopback = hasLoopback || juce::String(output.getName()).containsIgnoreCase("loopback");
                state.routings.add(Routing { source->getId(), output.getId() });
            }
        }
        modelsWithLoopbacks += hasLoopback ? 1 : 0;

        // One destination the user may route, fed from the chosen source instead.
        const auto groups = buildOutputGroups(device);
        const auto routable = getUserConfigurableDestinations(groups, LoopbackOutputs::excluded);
        ASSERT_FALSE(routable.isEmpty());
        const auto allowed = routable.getFirst();
        state.routings.removeIf([&](const Routing& routing) { return routing.outputId == allowed; });
        state.routings.add(Routing { source->getId(), allowed });

        testsupport::LogCapture log;
        applyTo(state, device, connected.dispatcher, ApplyBehaviour::excludeOutputAndClockingControls);
        testsupport::drainMessageLoop();
        const auto after = connected.ownState();

        EXPECT_EQ(routesTo(after.state.routings, forbidden), routesTo(before.state.routings, forbidden));
        EXPECT_EQ(routesTo(after.state.routings, { allowed.value() }),
            (std::set<std::pair<std::int32_t, std::int32_t>> { { source->getId().value(), allowed.value() } }));
        if (forbidden.empty())
            continue;
        const auto messages = log.messages("device");
        ASSERT_EQ(messages.size(), 1u);
        for (const auto destination : forbidden)
            EXPECT_TRUE(juce::String(messages[0]).contains(juce::String(destination))) << destination;
    }
    EXPECT_GT(modelsWithLoopbacks, 0) << "no model offered a loopback to try";
}

} // namespace

} // namespace deviceStateApplyTests
} // namespace tamberly
