/*
 * Drives a registry through the system delegate, simulated devices and, once, the real USB
 * transport, and checks what its listeners and device handles report. The registry calls listeners
 * on a thread of its own, so the tests wait on a journal line or make a registry call that waits
 * before they look at results. Handles stay usable after their device or the registry has gone,
 * and then answer with an error. Listeners are passed by reference, so each test removes its
 * listener or destroys the registry before the listener goes.
 */
#include "RegistryFixture.h"
#include "TestDevice.h"

#include "testsupport/LogCapture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <mutex>
#include <set>
#include <thread>

namespace registryTests
{

namespace
{

using testing::ElementsAre;

using registrytest::messageOf;
using registrytest::refusedProduct;
using registrytest::RegistryListener;
using registrytest::RegistryTest;

// Follows one interface from plugging in to unplugging. The handle `kept` is taken while the
// device is connected and asked again after it has gone, so the same call first gives the name and
// then the error.
TEST_F(RegistryTest, InterfaceOnTheScriptedUsbBusConnectsAndDisconnects)
{
    registrytest::ScriptedUsbBus usb;
    auto emulator = std::make_shared<deviceemulator::DeviceEmulator>(deviceemulator::makeStandardDevice());

    testsupport::LogCapture log;
    RegistryListener listener;
    {
        auto registry = makeRegistry(usb.systemFactory());
        registry->addListener(listener);

        const auto id = usb.attach(emulator, 0x4E10).id;
        ASSERT_TRUE(listener.journal.waitFor("connected 1"));
        const auto kept = registry->getConnectedDevices().at(0);
        EXPECT_EQ(kept.getProductName().get().value_or(""), "Probe");

        usb.bus->detach(id);
        ASSERT_TRUE(listener.journal.waitFor("disconnected 1"));
        EXPECT_THAT(listener.journal.get(), ElementsAre("connected 1", "disconnected 1"));
        EXPECT_EQ(messageOf(kept.getProductName().get()), "device disconnected");
        EXPECT_TRUE(registry->getConnectedDevices().empty());
        registry->removeListener(listener);
    }

    // The set of threads has no lock, so it is read only after the block above has destroyed the
    // registry.
    EXPECT_EQ(listener.threads.size(), 1u) << "both calls on the registry's thread";
    EXPECT_FALSE(listener.threads.contains(std::this_thread::get_id()));
    std::vector<std::string> lines;
    // These log lines end in an address that changes from run to run, so only the text before it
    // is compared: "Device added (0x7f10)" becomes "Device added". Lines without such an ending
    // are ignored.
    for (const auto& line : log.messages("vov"))
        if (const auto address = line.find(" (0x"); address != std::string::npos && line.ends_with(")"))
            lines.push_back(line.substr(0, address));
    EXPECT_THAT(lines, ElementsAre("Device added", "Device mounted", "Device unmounted", "Device removed"));
}

// Listeners already present hear of a refusal at every query, so three queries give three lines.
// One that joins later is told of the connected devices first and then of the refused product
// once.
TEST_F(RegistryTest, LaterListenerHearsTheDevicesInOrderAndEachRefusedProductOnce)
{
    auto registry = makeRegistry();
    RegistryListener early;
    registry->addListener(early);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(delegate->supportsUsbDevice(refusedProduct));
    EXPECT_TRUE(delegate->supportsUsbDevice(0x4E10));
    const auto first = connect();
    const auto second = connect();
    ASSERT_TRUE(early.journal.waitFor("connected 2"));
    EXPECT_THAT(early.journal.get(),
        ElementsAre("unsupported 0x4dff", "unsupported 0x4dff", "unsupported 0x4dff", "connected 1", "connected 2"));

    RegistryListener late;
    registry->addListener(late);
    // Read without waiting: the replay has to be complete when addListener returns.
    EXPECT_THAT(late.journal.get(), ElementsAre("connected 1", "connected 2", "unsupported 0x4dff"));
    EXPECT_TRUE(late.handles.at(0) == early.handles.at(0));
    EXPECT_EQ(early.journal.get().size(), 5u) << "no other listener is called";

    // A listener registered twice hears everything twice, until one removal takes both.
    registry->addListener(late);
    disconnect(first);
    // Waits for two such lines, one per registration. Both say 1 because the listener numbered
    // this device during the replay and keeps that number.
    ASSERT_TRUE(late.journal.waitFor("disconnected 1", 2));
    registry->removeListener(late);
    disconnect(second);
    ASSERT_TRUE(early.journal.waitFor("disconnected 2"));
    EXPECT_EQ(late.journal.count("disconnected 2"), 0u);
    registry->removeListener(early);
}

// Of the three devices made here only `twice` gets as far as the listener, so it is number 1 in
// the journal although it was created second.
TEST_F(RegistryTest, DevicesThatNeverBecomeUsableAreNeverAnnounced)
{
    auto registry = makeRegistry();
    RegistryListener listener;
    registry->addListener(listener);

    // Removed before it mounted: detached, so its mount reaches no one.
    auto early = makeDevice();
    delegate->deviceAdded(early);
    delegate->deviceRemoved(early);
    early->initialise();

    // Reported twice: one pending mount hears the mount.
    auto twice = makeDevice();
    delegate->deviceAdded(twice);
    delegate->deviceAdded(twice);
    twice->initialise();
    EXPECT_EQ(registry->getConnectedDevices().size(), 1u);

    // Its build fails: logged with the product, announced to nobody.
    testsupport::LogCapture log;
    // Set only now, so that `twice`, already built, is unaffected and the throwing read hits the
    // build of the next device.
    probe->throwingMeterReads = 1;
    auto failing = connect();
    EXPECT_EQ(registry->getConnectedDevices().size(), 1u);
    const auto messages = log.messages("vov");
    EXPECT_TRUE(std::any_of(messages.begin(), messages.end(),
        [](const std::string& m) {
            return m.starts_with("Building the device with product ID 0x") && m.find(" failed: ") != std::string::npos;
        }))
        << testing::PrintToString(messages);
    disconnect(failing);
    disconnect(twice);
    EXPECT_TRUE(registry->getConnectedDevices().empty());
    EXPECT_THAT(listener.journal.get(), ElementsAre("connected 1", "disconnected 1"));
    registry->removeListener(listener);
}

TEST_F(RegistryTest, SimulatedDevicesAreAnnouncedLikeRealOnes)
{
    auto registry = makeRegistry();
    RegistryListener listener;
    registry->addListener(listener);
    registry->addVirtualDevice(std::make_unique<testdevice::TestDevice>());
    const auto devices = registry->getConnectedDevices();
    ASSERT_EQ(devices.size(), 1u);

    // A handle that matches nothing changes nothing.
    registry->removeVirtualDevice(vov::Device(std::weak_ptr<vov::Device::Implementation>()));
    EXPECT_EQ(registry->getConnectedDevices().size(), 1u);

    registry->removeVirtualDevice(devices[0]);
    // Also read without waiting, so the removal must have been announced by the time
    // removeVirtualDevice returns.
    EXPECT_THAT(listener.journal.get(), ElementsAre("connected 1", "disconnected 1"));
    EXPECT_EQ(messageOf(devices[0].getProductId().get()), "device disconnected");
    registry->removeListener(listener);
}

TEST_F(RegistryTest, FindAndWaitForMatchingDevices)
{
    auto registry = makeRegistry();
    const auto any = [](const vov::Device&) { return true; };
    EXPECT_EQ(registry->findMatchingDevice(any), std::nullopt);

    connect();
    connect();
    const auto connected = registry->getConnectedDevices();
    ASSERT_EQ(connected.size(), 2u);
    EXPECT_TRUE(registry->findMatchingDevice(any) == connected[0]) << "the one connected first";

    // A device that connects while the wait runs ends it with that device, long before its
    // time-out. The wait asks about the devices already there first, so once it has asked, the
    // new device connects while it runs.
    std::promise<void> asked;
    // The predicate runs for several devices, and a second set_value on the promise would throw,
    // so only the first question signals.
    std::once_flag askedOnce;
    const auto isSimulated = [&](const vov::Device& d)
    {
        std::call_once(askedOnce, [&] { asked.set_value(); });
        // The fixture's devices have a product name while TestDevice answers with an error, which
        // is what tells them apart here.
        return ! d.getProductName().get().has_value();
    };
    auto waiting = std::async(
        std::launch::async, [&] { return registry->waitForMatchingDevice(isSimulated, std::chrono::seconds(60)); });
    asked.get_future().wait();
    registry->addVirtualDevice(std::make_unique<testdevice::TestDevice>());
    const auto found = waiting.get();
    ASSERT_TRUE(found.has_value());
    EXPECT_FALSE(*found == connected[0] || *found == connected[1]);

    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(registry->waitForMatchingDevice([](const vov::Device&) { return false; }, std::chrono::milliseconds(200)),
        std::nullopt);
    // Only the lower bound is checked: a busy machine may take longer than 200 ms, but returning
    // sooner would mean that the wait was cut short.
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(200));
}

TEST_F(RegistryTest, ResetWaitsForTheDisconnection)
{
    auto registry = makeRegistry();
    auto simulated = std::make_unique<testdevice::TestDevice>();
    // Taken before ownership moves to the registry. The pointer is good only while the device
    // stays registered, which it does until the removal started by onReset.
    auto* device = simulated.get();
    registry->addVirtualDevice(std::move(simulated));
    auto handle = registry->getConnectedDevices().at(0);

    // Nothing removes the device during this reset, so the zero time-out expires and the device
    // stays registered for the next step.
    EXPECT_EQ(messageOf(registry->resetDeviceAndWaitForDisconnect(handle, std::chrono::seconds(0))),
        "timed out waiting for disconnect");

    // The device goes while its reset is still running.
    std::future<void> removal;
    // The removal runs on another thread so that onReset can return. Its future is kept outside
    // the lambda because the destructor of a future from std::async blocks until the task ends,
    // which would hold up the reset.
    device->onReset = [&] { removal = std::async(std::launch::async, [&] { registry->removeVirtualDevice(handle); }); };
    EXPECT_EQ(messageOf(registry->resetDeviceAndWaitForDisconnect(handle, std::chrono::seconds(10))), "<no error>");
    removal.wait();

    // The device has gone by now, so the call reports that instead of using up its ten seconds.
    EXPECT_EQ(
        messageOf(registry->resetDeviceAndWaitForDisconnect(handle, std::chrono::seconds(10))), "device disconnected");
}

// The listener and `meters` are declared outside the block because they must outlive a registry
// that is destroyed with both still registered.
TEST_F(RegistryTest, DestroyingTheRegistryWhileDevicesMeterCallsNoListener)
{
    probe->meterRate = 30.0;
    RegistryListener listener;
    probe::WaitingListener meters;
    std::vector<vov::Device> handles;
    {
        auto registry = makeRegistry();
        registry->addListener(listener);
        connect();
        connect();
        handles = registry->getConnectedDevices();
        ASSERT_EQ(handles.size(), 2u);
        for (auto& handle : handles)
        {
            handle.addListener(meters);
            ASSERT_TRUE(handle.startMetering().get().has_value());
        }
        // Both devices write to the same journal. Waiting for four lines makes sure that metering
        // is under way when the block ends and the registry is destroyed.
        ASSERT_TRUE(meters.journal.waitFor("meters 1", 4));
    }
    EXPECT_EQ(listener.journal.count("disconnected 1"), 0u);
    for (const auto& handle : handles)
        EXPECT_EQ(messageOf(handle.getProductId().get()), "device disconnected");
}

TEST_F(RegistryTest, LastReferenceReleasedOnTheRegistrysThreadDoesNotWaitForItself)
{
    auto registry = makeRegistry();
    // Exactly one device, so that there is something to replay and `whileConnecting` runs once; a
    // second run would set the promise again and throw.
    registry->addVirtualDevice(std::make_unique<testdevice::TestDevice>());
    std::promise<void> destroyed;
    std::promise<void> replaying;
    RegistryListener listener;
    listener.whileConnecting = [&]
    {
        replaying.set_value();
        destroyed.get_future().wait();
    };
    // The registration's task holds the registry while it replays to the listener, which waits
    // until the registry's owner has let go.
    auto& registryRef = *registry;
    // Goes through a reference taken beforehand, so this thread never reads the unique_ptr that
    // the test's thread resets.
    auto registration = std::async(std::launch::async, [&] { registryRef.addListener(listener); });
    replaying.get_future().wait();
    // Must return while the replay is still blocked in the listener. If it waited for the
    // registry's thread, `destroyed` would never be set and neither side could go on.
    registry.reset();
    destroyed.set_value();
    EXPECT_EQ(registration.wait_for(std::chrono::seconds(20)), std::future_status::ready);
}

} // namespace

} // namespace registryTests
