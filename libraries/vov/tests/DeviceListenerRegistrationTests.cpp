#include "vov/Device.h"

#include "TestDevice.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <vector>

namespace deviceListenerRegistrationTests
{

namespace
{

using testdevice::Gate;
using testdevice::RecordingListener;
using testdevice::TestDevice;
using Heard = std::vector<std::string>;

// One device with a handle that is never given listeners; notify() raises a sample-rate change
// and waits until every listener has heard it.
class Registration : public ::testing::Test
{
protected:
    void notify(int rate)
    {
        device->notifyListeners(&vov::DeviceListener::onSampleRateChanged, utils::Hertz { rate });
        testdevice::drain(device->getTaskSequencer());
    }

    std::shared_ptr<TestDevice> device = std::make_shared<TestDevice>();
    RecordingListener listener;
};

TEST_F(Registration, AListenerHearsWhatIsQueuedBetweenAddingAndRemovingIt)
{
    vov::Device handle(device);
    notify(1);
    handle.addListener(listener);
    notify(2);
    handle.removeListener(listener);
    notify(3);

    EXPECT_EQ(listener.heard, (Heard { "listener: rate 2" }));
}

TEST_F(Registration, ACopyHasNoListenersOfItsOwn)
{
    auto original = std::make_unique<vov::Device>(device);
    original->addListener(listener);
    {
        const vov::Device copy(*original);
    }
    notify(1);
    original.reset();
    notify(2);

    EXPECT_EQ(listener.heard, (Heard { "listener: rate 1" }));
}

TEST_F(Registration, AMovedHandleTakesItsListenersAlong)
{
    std::vector<vov::Device> handles;
    {
        vov::Device handle(device);
        handle.addListener(listener);
        handles.push_back(std::move(handle));
        EXPECT_EQ(handle.getProductId().get().error().what(), "device disconnected");
    }
    notify(1);
    handles.clear();
    notify(2);

    EXPECT_EQ(listener.heard, (Heard { "listener: rate 1" }));
}

// A handle re-pointed at another device takes its listeners off the one it leaves: that device
// must never call a listener destroyed after the handle has moved on.
TEST_F(Registration, AssigningAnotherDeviceRemovesTheHandlesListenersFromTheOneItLeaves)
{
    const auto other = std::make_shared<TestDevice>();
    for (const bool fromTemporary : { false, true })
    {
        SCOPED_TRACE(fromTemporary ? "from a temporary" : "from a named handle");
        auto leaving = std::make_unique<RecordingListener>("leaving");
        vov::Device handle(device);
        handle.addListener(*leaving);
        if (fromTemporary)
            handle = vov::Device(other);
        else
        {
            const vov::Device target(other);
            handle = target;
        }
        EXPECT_EQ(handle, vov::Device(other));

        leaving.reset();
        notify(1);
        other->notifyListeners(&vov::DeviceListener::onSampleRateChanged, utils::Hertz { 2 });
        testdevice::drain(other->getTaskSequencer());
    }
}

// A move assignment brings the source's listeners along: the source going away afterwards must
// not take them off, and the handle removes them when it goes.
TEST_F(Registration, AMoveAssignedHandleTakesTheSourcesListenersAlong)
{
    const auto other = std::make_shared<TestDevice>();
    const auto notifyOther = [&](int rate)
    {
        other->notifyListeners(&vov::DeviceListener::onSampleRateChanged, utils::Hertz { rate });
        testdevice::drain(other->getTaskSequencer());
    };
    RecordingListener moved("moved");
    auto leaving = std::make_unique<RecordingListener>("leaving");
    auto handle = std::make_unique<vov::Device>(device);
    handle->addListener(*leaving);
    {
        vov::Device source(other);
        source.addListener(moved);
        *handle = std::move(source);
    }
    leaving.reset();
    notify(1);
    notifyOther(2);
    handle.reset();
    notifyOther(3);

    EXPECT_EQ(moved.heard, (Heard { "moved: rate 2" }));
}

TEST_F(Registration, AListenerAddedTwiceHearsTwiceAtBothPlacesAndOneRemovalTakesBoth)
{
    std::vector<std::string> order;
    RecordingListener other("other");
    listener.onRate = [&](utils::Hertz) { order.push_back("listener"); };
    other.onRate = [&](utils::Hertz) { order.push_back("other"); };

    const vov::Device handle(device);
    handle.addListener(listener);
    handle.addListener(other);
    handle.addListener(listener);
    notify(1);
    EXPECT_EQ(order, (std::vector<std::string> { "listener", "other", "listener" }));

    handle.removeListener(listener);
    notify(2);
    EXPECT_EQ(order, (std::vector<std::string> { "listener", "other", "listener", "other" }));
}

TEST_F(Registration, RemovingAListenerThatWasNeverAddedChangesNothing)
{
    RecordingListener stranger("stranger");
    const vov::Device handle(device);
    handle.addListener(listener);
    handle.removeListener(stranger);
    notify(1);

    EXPECT_EQ(listener.heard, (Heard { "listener: rate 1" }));
    EXPECT_TRUE(stranger.heard.empty());
}

// Removal waits behind the callback that was already queued: the listener hears that one and
// nothing later, so it may be destroyed as soon as removeListener has returned.
TEST_F(Registration, AListenerRemovedWhileItsCallbackIsQueuedHearsItBeforeRemovalReturns)
{
    auto queuedFor = std::make_unique<RecordingListener>("queued");
    const vov::Device handle(device);
    handle.addListener(*queuedFor);

    std::future<void> removal;
    {
        Gate gate(device->getTaskSequencer());
        device->notifyListeners(&vov::DeviceListener::onSampleRateChanged, utils::Hertz { 1 });
        removal = std::async(std::launch::async, [&] { handle.removeListener(*queuedFor); });
        EXPECT_EQ(removal.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);
    }
    removal.get();

    EXPECT_EQ(queuedFor->heard, (Heard { "queued: rate 1" }));
    queuedFor.reset();
    notify(2);
}

} // namespace

} // namespace deviceListenerRegistrationTests
