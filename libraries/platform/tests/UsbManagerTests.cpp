/*
 * Runs the whole manager against the scripted bus and reads from the recorded events what the
 * system and device delegates were told. `initialise` returns once the devices already present are
 * dealt with, so start-up tests check events straight away; later arrivals and removals are
 * handled on the worker thread and need `waitFor` or `drain` first. Tests that get a manager
 * running also stop it and then count what is still held on the bus.
 */
#include "UsbFixture.h"

#include "pal/Device.h"
#include "pal/usb/USBDevice.h"
#include "pal/usb/USBManagerImpl.h"
#include "testsupport/LogCapture.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <future>
#include <thread>

namespace usbManagerTests
{

namespace
{

using testing::ElementsAre;

class UsbManagerTest : public usbfixture::UsbFixture
{
public:
    // Uses whatever bus the fixture holds at this moment, and leaves initialise to the test, so
    // faults can be set first.
    std::shared_ptr<Pal::USBManagerImpl> makeManager()
    {
        Pal::USBManager::Options options;
        options.backend = bus;
        options.audio = audio;
        options.timeouts = fastTimeouts();
        auto manager = Pal::USBManager::createUsbManager(&system, options);
        return std::dynamic_pointer_cast<Pal::USBManagerImpl>(manager);
    }

    // Every library object the manager took is given back.
    void expectNothingHeld()
    {
        // Drained first, or work still under way could be counted as held. Interfaces with id 0
        // were never attached and have no device to ask about.
        bus->drain();
        EXPECT_EQ(bus->openHandles(), 0);
        EXPECT_EQ(bus->outstandingTransfers(), 0);
        for (const auto& i : interfaces)
            if (i->id != 0)
            {
                EXPECT_EQ(bus->deviceReferences(i->id), 0);
            }
    }
};

TEST_F(UsbManagerTest, StartUpReturnsOnceTheAttachedDevicesAreHandled)
{
    auto& wanted = addInterface(describe(0x4C12, "A1"));
    addInterface(describe(0x4DFF, "B2")); // not in the built-in filter
    auto manager = makeManager();
    manager->initialise();

    EXPECT_EQ(manager->getStatus(), Pal::USBManagerImpl::running);
    EXPECT_THAT(events.texts(), ElementsAre("added", "mount")) << "initialised before start-up returned";
    ASSERT_EQ(system.devices().size(), 1u);
    // Not the "A1" of the USB description, which is what getUsbSerialNumber returns.
    EXPECT_EQ(system.devices()[0]->getSerialNumber(), "KV1234567");
    EXPECT_EQ(system.devices()[0]->getProductId(), 0x4C12u);
    EXPECT_EQ(std::dynamic_pointer_cast<Pal::USBDevice>(system.devices()[0])->getAudioDevice(), wanted.audioDevice);

    // The removal of the unwanted device does nothing.
    bus->detach(interfaces[1]->id);
    // Lets the removal through before shutdown, so that a wrong "removed" event would show up
    // below.
    bus->drain();
    manager->shutdown();
    EXPECT_THAT(events.texts(), ElementsAre("added", "mount", "unmount")) << "no deviceRemoved at shutdown";
    expectNothingHeld();
}

TEST_F(UsbManagerTest, HotplugArrivalAndRemovalRunOnTheWorkerThread)
{
    auto manager = makeManager();
    manager->initialise();
    EXPECT_TRUE(events.texts().empty());

    auto& i = addInterface(describe(0x4E00, "H1"));
    // Each step waits for the event of the one before. Otherwise the detach could overtake the
    // notification, and the order checked below would not be fixed.
    ASSERT_TRUE(events.waitFor("mount"));
    i.function->notify(0x00400000);
    ASSERT_TRUE(events.waitFor("userDcpReceived 0x00400000"));

    bus->detach(i.id);
    ASSERT_TRUE(events.waitFor("removed"));
    EXPECT_THAT(events.texts(), ElementsAre("added", "mount", "userDcpReceived 0x00400000", "unmount", "removed"));
    const auto recorded = events.events();
    for (const auto& e : recorded)
    {
        EXPECT_NE(e.thread, std::this_thread::get_id()) << e.text;
        EXPECT_EQ(e.thread, recorded.front().thread) << e.text << " came from another thread than the worker";
    }
    EXPECT_TRUE(manager->getDevices().empty());
    manager->shutdown();
    expectNothingHeld();
}

// The host may send its first request while the bus is still attaching the interface. Each
// arrival's flush must be acknowledged at once: a lost acknowledgement shows as a second flush,
// sent when the host retries after its acknowledgement time-out.
TEST_F(UsbManagerTest, AnInterfacePluggedInAgainAcknowledgesItsFirstRequest)
{
    auto manager = makeManager();
    manager->initialise();
    auto& i = addInterface(describe(0x4C12, "R1"), true, false);
    constexpr std::size_t arrivals = 40;
    for (std::size_t arrival = 1; arrival <= arrivals; ++arrival)
    {
        SCOPED_TRACE(arrival);
        // Cleared before attaching: the first request may arrive while attachTo still runs, and
        // clearing afterwards could wipe out the flush to be counted.
        i.function->clearTraffic();
        i.id = i.function->attachTo(i.description);
        // Events are not cleared between passes, so the count is cumulative: pass 3 waits for the
        // third mount and later for the third removal.
        ASSERT_TRUE(events.waitFor("mount", arrival));
        const auto fragments = i.function->requestFragments();
        EXPECT_EQ(std::count_if(fragments.begin(), fragments.end(),
                      [](const auto& fragment) { return fragment.header.opcode == 0; }),
            1);
        bus->detach(i.id);
        ASSERT_TRUE(events.waitFor("removed", arrival));
    }
    manager->shutdown();
    expectNothingHeld();
}

TEST_F(UsbManagerTest, FailedInitialisationIsAnnouncedAndWithdrawn)
{
    auto& busy = addInterface(describe(0x4C12, "F1"));
    bus->setClaimResult(busy.id, LIBUSB_ERROR_BUSY);
    testsupport::LogCapture log;
    auto manager = makeManager();
    manager->initialise();

    EXPECT_THAT(events.texts(), ElementsAre("added", "unmount", "removed"));
    EXPECT_TRUE(manager->getDevices().empty());
    // Checked while the interface is still plugged in, so it is the failure that closed the
    // handle, not the removal.
    EXPECT_EQ(bus->openHandles(), 0) << "closed at once";

    bus->detach(busy.id);
    bus->drain();
    manager->shutdown();
    EXPECT_THAT(events.texts(), ElementsAre("added", "unmount", "removed")) << "the later removal finds nothing";
    bool logged = false;
    for (const auto& line : log.records())
        logged |= line.message == "ERR:\"Couldn't claim the device as it is in use by another application\""
            || line.message == "ERR:\"Interface in use by another application\"";
    EXPECT_TRUE(logged);
    expectNothingHeld();
}

TEST_F(UsbManagerTest, UnpluggingDuringInitialisationWithdrawsTheDevice)
{
    auto manager = makeManager();
    manager->initialise();
    auto& i = addInterface(describe(0x4C12, "U1"), true, false);
    // The device goes away while it answers its first capability query. The host may ask before
    // attachTo has returned the device's id to this thread: the query waits for it.
    std::promise<testsupport::ScriptedUsbBackend::DeviceId> attached;
    // Installed before attaching, so the first query already meets it. The future is shared
    // because the handler must be copyable and may call get more than once; reading i.id instead
    // would race with its assignment below.
    i.emulator->setCommandHandler(Pal::dcp::category::system, Pal::dcp::systemCommand::isCategorySupported,
        [this, id = attached.get_future().share()](const deviceemulator::Request&)
        {
            bus->detach(id.get());
            return deviceemulator::Reply { 0, { 1 } };
        });
    i.id = i.function->attachTo(i.description);
    attached.set_value(i.id);
    ASSERT_TRUE(events.waitFor("removed"));
    bus->drain();
    manager->shutdown();
    EXPECT_THAT(events.texts(), ElementsAre("added", "unmount", "removed"));
    expectNothingHeld();
}

TEST_F(UsbManagerTest, StartUpDoesNotWaitForEverWhenTheWorkersPassFails)
{
    addInterface(describe(0x4C12, "W1"));
    // Thrown during the worker's pass, this must neither come out of initialise nor leave it
    // waiting for a device that is never handled.
    system.productFilter = [](std::uint32_t) -> bool { throw std::runtime_error("filter broke"); };
    auto manager = makeManager();
    manager->initialise(); // returns although the pass that should handle the device failed
    EXPECT_EQ(manager->getStatus(), Pal::USBManagerImpl::running);
    EXPECT_TRUE(events.texts().empty());
    manager->shutdown();
    expectNothingHeld();
}

TEST_F(UsbManagerTest, LibraryFailuresAtStartUpAreErrors)
{
    struct Case
    {
        const char* name;
        std::function<void(testsupport::ScriptedUsbBackend&)> fault;
        const char* message;
    };
    // In libusb both names at the end of the second message stand for 0: no call failed, the
    // hotplug capability is just absent.
    const Case cases[] = {
        { "no context", [](auto& b) { b.setContextFailure(LIBUSB_ERROR_ACCESS); },
            "Failed to initialise USB context: LIBUSB_ERROR_ACCESS" },
        { "no hotplug", [](auto& b) { b.setHotplugSupported(false); },
            "libusb doesn't support hot plugging: LIBUSB_SUCCESS / LIBUSB_TRANSFER_COMPLETED" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new bus keeps one case's fault out of the next. It has to come before makeManager,
        // which passes the bus on.
        bus = std::make_shared<testsupport::ScriptedUsbBackend>();
        c.fault(*bus);
        auto manager = makeManager();
        try
        {
            manager->initialise();
            ADD_FAILURE() << "no exception";
        }
        catch (const std::runtime_error& e)
        {
            EXPECT_STREQ(e.what(), c.message);
        }
        // Declared outside the try, the manager outlives the exception; the contexts are counted
        // once it is gone.
        manager.reset();
        EXPECT_EQ(bus->liveContexts(), 0);
    }
}

TEST_F(UsbManagerTest, ShutdownStopsBothThreadsAndReleasesTheContext)
{
    addInterface(describe(0x4C12, "S1"));
    auto manager = makeManager();
    manager->initialise();
    // There is no shutdown call here: dropping the last reference has to unmount the device and
    // release the context by itself.
    manager.reset();
    EXPECT_EQ(bus->liveContexts(), 0);
    EXPECT_THAT(events.texts(), ElementsAre("added", "mount", "unmount"));
    expectNothingHeld();

    // Nothing listens any more: a later arrival is not handled.
    addInterface(describe(0x4C12, "S2"));
    // Without the drain, the count could still be 1 merely because the second arrival had not been
    // delivered yet.
    bus->drain();
    EXPECT_EQ(events.count("added"), 1u);
}

} // namespace

} // namespace usbManagerTests
