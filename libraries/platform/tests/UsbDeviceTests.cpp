/*
 * Drives USB device objects directly against the scripted bus, without a manager: the test opens
 * the handle, builds the device, initialises it and, in a worker's place, has it send its
 * notifications. Results are read from the recorded delegate events, the bus's claims and the
 * emulated function's traffic. Each device is shut down before its handle is closed; the fixture
 * sees to that even when a test has shut the device down already.
 */
#include "UsbFixture.h"

#include "pal/usb/USBDevice.h"
#include "pal/usb/USBDeviceInterruptHandler.h"
#include "pal/usb/UsbAudioDeviceLink.h"
#include "testsupport/LogCapture.h"

#include <gmock/gmock.h>

namespace usbDeviceTests
{

namespace
{

using testing::ElementsAre;
using testsupport::ScriptedUsbInterface;

struct CountingHandler : Pal::USBDeviceInterruptHandler
{
    std::atomic<int> calls { 0 };
    void onDeviceSignallingInterrupt() override { ++calls; }
};

class UsbDeviceTest : public usbfixture::UsbFixture
{
public:
    ~UsbDeviceTest() override
    {
        // The members and the base are still alive while this body runs, so the devices can reach
        // bus, handler and delegate. Devices shut down by their test get a second shutdown here.
        for (auto& [device, handle] : opened)
        {
            device->shutdown();
            bus->close(handle);
        }
    }

    std::shared_ptr<Pal::USBDevice> makeDevice(const usbfixture::ScriptedInterface& i)
    {
        libusb_device_handle* handle = nullptr;
        EXPECT_EQ(bus->open(bus->devicePointer(i.id), &handle), 0);
        auto device
            = std::make_shared<Pal::USBDevice>(bus, handle, bus->devicePointer(i.id), &handler, audio, fastTimeouts());
        device->setDelegate(&delegate);
        opened.emplace_back(device, handle);
        return device;
    }

    std::shared_ptr<Pal::USBDevice> initialised(const usbfixture::ScriptedInterface& i)
    {
        auto device = makeDevice(i);
        device->initialise();
        return device;
    }

    // Devices hold this and the delegate as raw pointers. `opened` is declared last and so
    // destroyed first, before what its devices point to.
    CountingHandler handler;
    testsupport::RecordingDeviceDelegate delegate { events };
    std::vector<std::pair<std::shared_ptr<Pal::USBDevice>, libusb_device_handle*>> opened;
};

TEST_F(UsbDeviceTest, InitialiseClaimsTheLastQualifyingVendorInterfaceAndMounts)
{
    using Interface = ScriptedUsbInterface;
    struct Case
    {
        const char* name;
        std::vector<Interface> interfaces;
        int expectedInterface;
    };
    // Interfaces count from 0. In the second row 0 and 1 both qualify and the later one wins; in
    // the third, interface 1 has two endpoints, so the choice falls back to 0.
    const Case cases[] = {
        { "audio, then vendor", { { 0x01, 1, { 0x82 } }, { 0xFF, 1, { 0x81 } } }, 1 },
        { "two qualify", { { 0xFF, 1, { 0x81 } }, { 0xFF, 1, { 0x83 } }, { 0x01, 2, {} } }, 1 },
        { "two endpoints do not qualify", { { 0xFF, 1, { 0x81 } }, { 0xFF, 1, { 0x82, 0x03 } } }, 0 },
        { "another subclass does not qualify", { { 0xFF, 2, { 0x82 } }, { 0xFF, 1, { 0x81 } } }, 1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The serial number goes into the audio device's uid, which tells this case's device from
        // those that earlier cases leave in the service.
        auto description = describe(0x4C12, std::string("S-") + c.name);
        description.interfaces = c.interfaces;
        auto& i = addInterface(description);
        events.clear();
        auto device = initialised(i);
        EXPECT_TRUE(bus->isClaimed(i.id, c.expectedInterface));
        EXPECT_EQ(events.texts(), std::vector<std::string> { "mount" });
        EXPECT_EQ(device->getUsbSerialNumber(), description.serialNumber);
        EXPECT_EQ(device->maxDcpTransferSize(), 2048u);
        EXPECT_EQ(device->getProductId(), 0x4C12u) << "capabilities were read over the USB framing";
        EXPECT_TRUE(device->isClockLocked());
        EXPECT_EQ(device->getAudioDevice(), i.audioDevice);
    }
}

TEST_F(UsbDeviceTest, InitialisationFailuresNameTheirCause)
{
    struct Case
    {
        const char* name;
        std::function<void(usbfixture::ScriptedInterface&, testsupport::ScriptedUsbBackend&)> fault;
        const char* message;
    };
    // For the sizes, fragment size times count matters: 256 times 2 is 512 bytes, under 1024, and
    // a count of 0 gives 0.
    const Case cases[] = {
        { "interface held by another process", [](auto& i, auto& b) { b.setClaimResult(i.id, LIBUSB_ERROR_BUSY); },
            "Couldn't claim the device as it is in use by another application" },
        { "claim refused otherwise", [](auto& i, auto& b) { b.setClaimResult(i.id, LIBUSB_ERROR_NO_MEM); },
            "Error claiming interface: LIBUSB_ERROR_NO_MEM" },
        { "no control interface", nullptr, "Unable to find KDP interface" },
        { "global info too short",
            [](auto& i, auto&) { i.function->setGlobalInfoBytes(std::vector<std::uint8_t>(20)); },
            "Global info too short: 20 bytes" },
        { "transfer size below 1 KiB", [](auto& i, auto&) { i.function->setGlobalInfo(3, 256, 2); },
            "Unsupported DCP transfer size: fragment size 256, fragment count 2" },
        { "no fragments", [](auto& i, auto&) { i.function->setGlobalInfo(3, 512, 0); },
            "Unsupported DCP transfer size: fragment size 512, fragment count 0" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto description = describe(0x4C12, std::string("S-") + c.name);
        if (c.fault == nullptr)
            description.interfaces = { { 0x01, 1, { 0x81 } } };
        auto& i = addInterface(description);
        // The faults need the id and function that addInterface creates, and must be in place
        // before initialise runs.
        if (c.fault)
            c.fault(i, *bus);
        events.clear();
        auto device = makeDevice(i);
        try
        {
            device->initialise();
            ADD_FAILURE() << "initialise succeeded";
        }
        catch (const std::runtime_error& e)
        {
            EXPECT_STREQ(e.what(), c.message);
        }
        EXPECT_EQ(events.count("mount"), 0u);
    }
}

TEST_F(UsbDeviceTest, UnconfiguredDeviceIsConfiguredAndStringsMayBeMissing)
{
    auto description = describe(0x4C12, "");
    // Configuration 0 is USB's unconfigured state, where no interface can be claimed, so a mount
    // shows that a configuration was set.
    description.configuration = 0;
    auto& i = addInterface(description);
    auto device = initialised(i);
    EXPECT_EQ(device->getUsbSerialNumber(), "");
    EXPECT_EQ(events.count("mount"), 1u);
}

TEST_F(UsbDeviceTest, NotificationWordsBecomeDelegateCalls)
{
    struct Case
    {
        std::uint32_t word;
        std::uint32_t lockAnswer; // what the device says when asked for its clock lock
        std::vector<std::string> expected;
        bool lockedAfter;
    };
    // One device takes the rows in order and its lock state carries over. The second row has bits
    // 3 and 21, so it gives both calls and reads the lock as 1; the later rows would answer 0 but
    // stay locked, because bit 3 is clear.
    const Case cases[] = {
        { 0x00000008, 0, { "clockLockChanged" }, false },
        { 0x00200008, 1, { "clockLockChanged", "userDcpReceived 0x00200008" }, true },
        { 0x80000000, 0, { "userDcpReceived 0x80000000" }, true },
        { 0x00000001, 0, {}, true },
        { 0x00000010, 0, {}, true },
    };
    auto& i = addInterface(describe(0x4C12));
    auto device = initialised(i);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.word);
        events.clear();
        handler.calls = 0;
        i.clockLock->store(c.lockAnswer);
        // The handler count is read right after this, with no wait, so the word has to be
        // delivered before the call returns.
        i.function->notify(c.word, true);
        EXPECT_EQ(handler.calls, c.word == 1 ? 0 : 1) << "the worker is woken for everything but an acknowledgement";
        device->sendDeviceNotifications();
        EXPECT_EQ(events.texts(), c.expected);
        EXPECT_EQ(device->isClockLocked(), c.lockedAfter) << "the lock is read again only for bit 3";
        EXPECT_FALSE(device->hasNotificationsPending());
    }
}

TEST_F(UsbDeviceTest, ShutdownReleasesEverythingAndLaterExchangesAnswerEleven)
{
    auto& i = addInterface(describe(0x4C12));
    auto device = initialised(i);
    // Without this, the check after shutdown would also pass for an audio device that was never
    // mapped.
    ASSERT_TRUE(Pal::UsbAudioDeviceLink::isMapped(i.audioDevice));
    events.clear();

    device->shutdown();
    device->shutdown();
    EXPECT_EQ(events.texts(), std::vector<std::string> { "unmount" });
    EXPECT_FALSE(bus->isClaimed(i.id, 0));
    EXPECT_FALSE(Pal::UsbAudioDeviceLink::isMapped(i.audioDevice)) << "another interface may claim it now";

    i.emulator->clearJournal();
    // Taken after shutdown, so that only traffic caused by the reset itself could change the
    // number.
    const auto transfers = i.function->controlTransfers();
    EXPECT_EQ(device->resetDevice(), 11u);
    EXPECT_EQ(i.function->controlTransfers(), transfers);
    EXPECT_TRUE(i.emulator->getJournal().empty());
}

TEST_F(UsbDeviceTest, DelegateMayUseTheDeviceWhileItShutsDown)
{
    struct ReentrantDelegate : Pal::DeviceDelegate
    {
        Pal::USBDevice* device = nullptr;
        std::uint32_t statusInUnmount = 0;
        void unmount() override { statusInUnmount = device->resetDevice(); }
    };
    auto& i = addInterface(describe(0x4C12));
    auto device = initialised(i);
    ReentrantDelegate reentrant;
    reentrant.device = device.get();
    // Swapped in after mount, so unmount is the call it gets. It is gone when the fixture shuts
    // the device down again, so that second shutdown must not call the delegate.
    device->setDelegate(&reentrant);
    // If the exchange lock were held during unmount, the nested reset would wait on its own thread
    // and the test would hang, not fail.
    device->shutdown();
    EXPECT_EQ(reentrant.statusInUnmount, 11u) << "no deadlock on the exchange lock";
}

} // namespace

} // namespace usbDeviceTests
