/*
 * Queues change notifications on a device's task sequencer and checks when, in what order and with
 * which arguments a registered listener hears them. The fixture owns the device, the handle that
 * registers the listener, and the listener, which records what it hears. Notifications start from
 * a setter, from notifyListeners on the device or from a broadcaster; waitForDelivery then drains
 * the sequencer before a test looks at the record. Tests that need work to stay queued put a Gate
 * on that sequencer.
 */
#include "vov/device/KdpDevice.h"

#include "TestDevice.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace changeNotificationTests
{

namespace
{

using testdevice::Gate;
using testdevice::RecordingListener;
using testdevice::TestDevice;
using Heard = std::vector<std::string>;

class ChangeNotification : public ::testing::Test
{
protected:
    void SetUp() override { handle.addListener(listener); }
    // The listener is used by reference and, as the last member, is destroyed before handle, so it
    // has to be taken off the list here first.
    void TearDown() override { handle.removeListener(listener); }

    void waitForDelivery() { testdevice::drain(device->getTaskSequencer()); }

    std::shared_ptr<TestDevice> device = std::make_shared<TestDevice>();
    // Built from device, so it has to be declared after it: members are initialised in declaration
    // order.
    vov::Device handle { device };
    RecordingListener listener;
};

TEST_F(ChangeNotification, ANotificationRaisedInAnOperationArrivesAfterItsResultIsReady)
{
    std::shared_future<vov::Result<void>> result;
    std::promise<bool> readyWhenHeard;
    // wait_for with zero seconds only polls: it says whether the operation's result was already
    // there when the listener was called.
    listener.onRate = [&](utils::Hertz)
    { readyWhenHeard.set_value(result.wait_for(std::chrono::seconds(0)) == std::future_status::ready); };
    {
        // The gate covers the assignment because the callback reads result; the notification must
        // not be heard before result refers to the operation's future.
        Gate gate(device->getTaskSequencer());
        result = device->invoke(&vov::DeviceInterface<vov::Result>::setSampleRate, utils::Hertz { 48000 }).share();
    }
    EXPECT_TRUE(readyWhenHeard.get_future().get());
}

TEST_F(ChangeNotification, NotificationsArriveInTheOrderTheyWereQueued)
{
    const vov::KdpDevice::ChangeBroadcaster broadcaster(device.get());
    for (int rate : { 1, 2, 3 })
        broadcaster.notifyListeners(&vov::DeviceListener::onSampleRateChanged, utils::Hertz { rate });
    // The setter raises rate 4 itself, and waiting for its result makes sure that 5 is queued
    // after it.
    EXPECT_TRUE(handle.setSampleRate(utils::Hertz { 4 }).get().has_value());
    device->notifyListeners(&vov::DeviceListener::onSampleRateChanged, utils::Hertz { 5 });
    waitForDelivery();

    EXPECT_EQ(listener.heard,
        (Heard { "listener: rate 1", "listener: rate 2", "listener: rate 3", "listener: rate 4", "listener: rate 5" }));
}

TEST_F(ChangeNotification, AThrowingListenerCostsTheListenersAfterItThatOneNotification)
{
    RecordingListener throwing("throwing");
    RecordingListener last("last");
    throwing.onRate = [](utils::Hertz rate)
    {
        if (rate.value == 1)
            throw std::runtime_error("listener failed");
    };
    handle.addListener(throwing);
    handle.addListener(last);

    device->notifyListeners(&vov::DeviceListener::onSampleRateChanged, utils::Hertz { 1 });
    device->notifyListeners(&vov::DeviceListener::onSampleRateChanged, utils::Hertz { 2 });
    waitForDelivery();

    EXPECT_EQ(listener.heard, (Heard { "listener: rate 1", "listener: rate 2" }));
    // Rate 1 is in this list too, so the listener writes down a call before its onRate can throw.
    EXPECT_EQ(throwing.heard, (Heard { "throwing: rate 1", "throwing: rate 2" }));
    EXPECT_EQ(last.heard, (Heard { "last: rate 2" }));
    // Both listeners are locals, so they must be removed before they go out of scope.
    handle.removeListener(throwing);
    handle.removeListener(last);
}

TEST_F(ChangeNotification, ArgumentsAreCopiedWhenTheNotificationIsQueued)
{
    {
        Gate gate(device->getTaskSequencer());
        auto levels = std::make_unique<std::vector<vov::MeterLevel>>(
            std::vector { vov::MeterLevel { vov::SourceId { 1 }, utils::Level { 0.5f } } });
        device->notifyListeners(&vov::DeviceListener::onMeterLevelsChanged, *levels);
        // Emptied and freed while the gate is held: a notification that kept only a reference
        // would find no level, or freed memory, at delivery.
        levels->clear();
        levels.reset();
    }
    waitForDelivery();

    ASSERT_EQ(listener.meterLevels.size(), 1u);
    EXPECT_EQ(
        listener.meterLevels[0], (std::vector { vov::MeterLevel { vov::SourceId { 1 }, utils::Level { 0.5f } } }));
}

TEST_F(ChangeNotification, ASingleHardwareEventArrivesAsTheEventVariant)
{
    device->notifyListeners(&vov::DeviceListener::onHardwareUserInterfaceEvent, vov::ButtonClicked { 3 });
    waitForDelivery();

    ASSERT_EQ(listener.events.size(), 1u);
    EXPECT_EQ(listener.events[0], vov::HardwareUserInterfaceEvent { vov::ButtonClicked { 3 } });
}

// A broadcaster holds its device weakly: one made without a device, and one that outlives its
// device, both drop their reports.
TEST_F(ChangeNotification, ABroadcasterWithoutALiveDeviceDropsEveryNotification)
{
    auto gone = std::make_shared<TestDevice>();
    const vov::KdpDevice::ChangeBroadcaster outlived(gone.get());
    const vov::KdpDevice::ChangeBroadcaster empty;
    // False while the device lives, so the true expected below comes from the reset.
    EXPECT_FALSE(outlived.isEmpty());
    gone.reset();

    for (const auto* broadcaster : { &outlived, &empty })
    {
        EXPECT_TRUE(broadcaster->isEmpty());
        broadcaster->notifyListeners(&vov::DeviceListener::onSampleRateChanged, utils::Hertz { 1 });
    }
    waitForDelivery();

    EXPECT_TRUE(listener.heard.empty());
}

} // namespace

} // namespace changeNotificationTests
