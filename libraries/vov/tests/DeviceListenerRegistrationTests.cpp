#include "vov/Device.h"

#include "TestDevice.h"
#include "testsupport/LogCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace deviceListenerRegistrationTests
{

namespace
{

using testdevice::Gate;
using testdevice::RecordingListener;
using testdevice::TestDevice;
using Heard = std::vector<std::string>;

constexpr auto generous = std::chrono::seconds(10);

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

// Removal does not wait behind callbacks still queued: they skip the listener, so it may be
// destroyed as soon as removeListener has returned.
TEST_F(Registration, AListenerRemovedWhileItsCallbackIsQueuedIsNeverCalledAfterRemovalReturns)
{
    auto queuedFor = std::make_unique<RecordingListener>("queued");
    const vov::Device handle(device);
    handle.addListener(*queuedFor);
    handle.addListener(listener);
    {
        Gate gate(device->getTaskSequencer());
        device->notifyListeners(&vov::DeviceListener::onSampleRateChanged, utils::Hertz { 1 });
        auto removal = std::async(std::launch::async, [&] { handle.removeListener(*queuedFor); });
        ASSERT_EQ(removal.wait_for(generous), std::future_status::ready) << "removal waited for the queue";
        queuedFor.reset();
    }
    testdevice::drain(device->getTaskSequencer());

    EXPECT_EQ(listener.heard, (Heard { "listener: rate 1" }));
}

// A callback already running on the device's thread is waited for by a removal from another thread.
TEST_F(Registration, RemovalFromAnotherThreadWaitsForTheListenersRunningCallback)
{
    std::promise<void> entered;
    std::promise<void> mayLeave;
    std::atomic<bool> left { false };
    listener.onRate = [&](utils::Hertz)
    {
        entered.set_value();
        mayLeave.get_future().wait();
        left = true;
    };
    const vov::Device handle(device);
    handle.addListener(listener);
    device->notifyListeners(&vov::DeviceListener::onSampleRateChanged, utils::Hertz { 1 });
    entered.get_future().wait();

    auto removal = std::async(std::launch::async, [&] { handle.removeListener(listener); });
    EXPECT_EQ(removal.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    mayLeave.set_value();
    removal.get();
    EXPECT_TRUE(left);
}

// Reports queued before the teardown are still delivered while the device's own members are being
// destroyed (a transport waiting for its callbacks, a save to flash), when the implementation can
// no longer be locked: a handle dropped then must still take its listener off.
TEST_F(Registration, AHandleDroppedDuringTeardownTakesItsListenerOffBeforeTheQueuedReportsArrive)
{
    RecordingListener witness("witness");
    const vov::Device witnessHandle(device);
    witnessHandle.addListener(witness);
    auto dropped = std::make_unique<RecordingListener>("dropped");
    auto handle = std::make_unique<vov::Device>(device);
    handle->addListener(*dropped);

    std::promise<void> tearingDown;
    std::promise<void> mayFinishTeardown;
    device->onDestroy = [&]
    {
        tearingDown.set_value();
        mayFinishTeardown.get_future().wait();
    };
    const utils::TaskSequencer& sequencer = device->getTaskSequencer();
    auto gate = std::make_unique<Gate>(sequencer);
    for (int rate = 1; rate <= 3; ++rate)
        device->notifyListeners(&vov::DeviceListener::onSampleRateChanged, utils::Hertz { rate });
    std::thread owner([&] { device.reset(); });
    tearingDown.get_future().wait();

    handle.reset();
    dropped.reset();
    gate.reset();
    testdevice::drain(sequencer);
    mayFinishTeardown.set_value();
    owner.join();

    EXPECT_EQ(witness.heard, (Heard { "witness: rate 1", "witness: rate 2", "witness: rate 3" }));
}

// Re-assigning the device a handle already has must not drop the listeners it added: later
// reports would reach nobody. Nor may they be registered twice.
TEST_F(Registration, AssigningAHandleOfTheSameDeviceKeepsTheListenersRegisteredOnce)
{
    for (const bool fromTemporary : { false, true })
    {
        SCOPED_TRACE(fromTemporary ? "from a temporary" : "from a named handle");
        listener.heard.clear();
        {
            vov::Device handle(device);
            handle.addListener(listener);
            if (fromTemporary)
                handle = vov::Device(device);
            else
            {
                const vov::Device same(device);
                handle = same;
            }
            notify(1);
        }
        notify(2);
        EXPECT_EQ(listener.heard, (Heard { "listener: rate 1" }));
    }
}

TEST_F(Registration, AThrowingListenerIsLoggedAndTheLaterListenersStillHear)
{
    testsupport::LogCapture capture;
    RecordingListener throwing("throwing");
    throwing.onRate = [](utils::Hertz) { throw std::runtime_error("listener failed"); };
    const vov::Device handle(device);
    handle.addListener(throwing);
    handle.addListener(listener);
    notify(1);

    EXPECT_EQ(listener.heard, (Heard { "listener: rate 1" }));
    EXPECT_EQ(capture.messages("Device"), std::vector<std::string> { "A device listener threw: listener failed" });
}

// A listener callback runs on the device's sequencer: registering there must not wait for it.
TEST_F(Registration, HandlesMayBeDroppedAndListenersAddedInsideAListenerCallback)
{
    RecordingListener inner("inner");
    RecordingListener late("late");
    auto innerHandle = std::make_unique<vov::Device>(device);
    innerHandle->addListener(inner);
    const vov::Device handle(device);
    listener.onRate = [&](utils::Hertz rate)
    {
        if (rate.value != 1)
            return;
        innerHandle.reset();
        handle.addListener(late);
    };
    handle.addListener(listener);
    auto delivered = std::async(std::launch::async,
        [&]
        {
            notify(1);
            notify(2);
        });
    ASSERT_EQ(delivered.wait_for(generous), std::future_status::ready) << "the registration waited for itself";
    delivered.get();

    EXPECT_EQ(inner.heard, (Heard { "inner: rate 1" }));
    EXPECT_EQ(late.heard, (Heard { "late: rate 2" }));
}

} // namespace

} // namespace deviceListenerRegistrationTests
