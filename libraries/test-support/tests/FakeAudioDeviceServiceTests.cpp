/*
 * Pins down what tests may rely on in the fake audio service: listeners run on another thread and
 * only for real changes, removing a listener waits for its running callback, and scripted failures
 * can strike one object or several. The tests order the threads with waitUntilIdle() and promises,
 * so counts are read after the callbacks have finished.
 */
#include "testsupport/FakeAudioDeviceService.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>

namespace fakeAudioDeviceServiceTests
{

namespace
{

using testsupport::FakeAudioDeviceService;
using utils::AudioProperty;

TEST(FakeAudioDeviceService, ListenersHearChangesOnTheNotificationThread)
{
    FakeAudioDeviceService service;
    const auto device = service.addDevice(
        { .name = "Interface", .nominalSampleRate = 48000.0, .clockSource = 1, .clockSources = { 1, 2 } });
    service.waitUntilIdle(); // the arrival of the device is told before the listener below exists
    std::atomic<int> rateChanges = 0;
    std::atomic<int> deviceListChanges = 0;
    // Not atomic: the callback writes it before it raises rateChanges, and the test reads it only
    // after waiting and reading that count.
    std::thread::id listenerThread;
    ASSERT_TRUE(service.addListener(device, AudioProperty::nominalSampleRate,
        [&]
        {
            listenerThread = std::this_thread::get_id();
            ++rateChanges;
        }));
    ASSERT_TRUE(service.addListener(utils::audioSystemObject, AudioProperty::devices, [&] { ++deviceListChanges; }));

    ASSERT_TRUE(service.setNominalSampleRate(device, 96000.0));
    ASSERT_TRUE(service.setNominalSampleRate(device, 96000.0)); // no change, no notification
    service.changeClockSource(device, 2);
    service.addDevice({ .name = "Second" });
    service.waitUntilIdle();
    EXPECT_EQ(rateChanges, 1);
    // Only "Second" counts; without the first wait, the arrival of "Interface" could be heard as
    // well.
    EXPECT_EQ(deviceListChanges, 1);
    EXPECT_NE(listenerThread, std::this_thread::get_id());

    // The device offers sources 1 and 2 only, so 7 is refused.
    EXPECT_EQ(service.setClockSource(device, 7), utils::unexpected(utils::AudioStatus::illegalOperation));
    // The device list belongs to the system object, so a single device does not know the property.
    EXPECT_EQ(service.addListener(device, AudioProperty::devices, [] {}),
        utils::unexpected(utils::AudioStatus::unknownProperty));
    EXPECT_EQ(service.getName(999), utils::unexpected(utils::AudioStatus::unknownObject));
}

TEST(FakeAudioDeviceService, RemovingAListenerWaitsUntilItHasReturned)
{
    FakeAudioDeviceService service;
    const auto device = service.addDevice({ .name = "Interface" });
    std::promise<void> entered;
    std::promise<void> release;
    std::atomic<bool> returned = false;
    const auto id = service.addListener(device, AudioProperty::nominalSampleRate,
        [&]
        {
            entered.set_value();
            release.get_future().wait();
            returned = true;
        });
    ASSERT_TRUE(id);
    service.changeNominalSampleRate(device, 44100.0);
    // The removal may start only once the callback is running; earlier, it could take the listener
    // away before it was ever called.
    ASSERT_EQ(entered.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);

    auto removal = std::async(std::launch::async, [&] { return service.removeListener(*id); });
    // A removal that did not wait would be ready within these 50 milliseconds, as the callback is
    // still held by the release promise.
    EXPECT_EQ(removal.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    release.set_value();
    ASSERT_EQ(removal.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_TRUE(removal.get());
    EXPECT_TRUE(returned);
    EXPECT_EQ(service.listenerCount(), 0u);
}

TEST(FakeAudioDeviceService, ScriptedFailuresHitTheirObjectOrAll)
{
    FakeAudioDeviceService service;
    const auto first = service.addDevice({ .name = "First" });
    const auto second = service.addDevice({ .name = "Second" });
    service.failOperation(FakeAudioDeviceService::Operation::getName, 42, second);
    EXPECT_EQ(service.getName(first), std::string("First"));
    EXPECT_EQ(service.getName(second), utils::unexpected(42));
    service.failOperation(FakeAudioDeviceService::Operation::getName, 43);
    // Without an object the failure also strikes the first device, whose name was readable a
    // moment ago.
    EXPECT_FALSE(service.getName(first));
    service.clearFailures();
    EXPECT_TRUE(service.getName(second));
}

} // namespace

} // namespace fakeAudioDeviceServiceTests
