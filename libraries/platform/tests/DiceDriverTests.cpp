/*
 * Runs the root driver, its devices and the driver manager against a fake kernel driver whose bus
 * holds emulated devices. A test fills the fake's bus, creates a root and calls initialise(),
 * which opens the connection, registers for notifications and reads the bus configuration. Later
 * changes are put into the fake first and reach the root through a notification or an explicit
 * refresh. What the root reports to the system delegate is recorded as short texts, which most
 * tests clear after setup and then compare in order.
 */
#include "deviceemulator/DeviceEmulator.h"
#include "pal/DcpProtocol.h"
#include "pal/LittleEndian.h"
#include "pal/pcie/ConnectedDiceRootDriver.h"
#include "pal/pcie/DiceDevice.h"
#include "pal/pcie/DiceDriverManager.h"
#include "pal/pcie/DiceDriverProtocol.h"
#include "testsupport/FakeDiceDriver.h"
#include "testsupport/LogCapture.h"
#include "testsupport/TransportEvents.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>

namespace diceDriverTests
{

namespace
{

using testing::ElementsAre;
using testsupport::FakeDiceDriver;

namespace flag = Pal::diceDriver::notificationFlag;

// What a device on the bus answers for its clock (category 6).
struct ClockAnswers
{
    // The emulator's handlers read these values at each request, so a test can change a clock
    // answer after the device has been added.
    std::atomic<std::uint32_t> lock { 1 };
    std::atomic<std::uint16_t> source { 3 };
    std::atomic<std::uint32_t> value { 48000 };
};

class DiceDriverTest : public ::testing::Test
{
public:
    // Also reaches roots that a test has already shut down, so shutdown() must bear being called
    // twice.
    ~DiceDriverTest() override
    {
        // Roots hold process-wide notification slots; give them back for the next test.
        for (auto& root : roots)
            root->shutdown();
    }

    // Puts an emulated device on the fake's bus and returns its clock answers for later changes.
    // The emulator is added before its id is listed, so a listed id has a device behind it.
    // Nothing is notified here: a root sees the device when it next reads the bus, so most tests
    // call this before initialise().
    std::shared_ptr<ClockAnswers> addBusDevice(FakeDiceDriver& d, std::uint64_t id, std::uint32_t productId)
    {
        auto state = deviceemulator::makeStandardDevice();
        state.system.productId = productId;
        state.supportedCategories.insert(Pal::dcp::category::dd2Clock);
        auto emulator = std::make_shared<deviceemulator::DeviceEmulator>(state);
        auto clock = std::make_shared<ClockAnswers>();
        const auto word = [](std::uint32_t v)
        {
            std::vector<std::uint8_t> bytes(4);
            Pal::littleEndian::write(bytes.data(), v);
            return bytes;
        };
        using deviceemulator::Reply;
        using deviceemulator::Request;
        // The handlers hold the clock by shared pointer, so it lives as long as they do, even if
        // the caller drops the returned pointer.
        emulator->setCommandHandler(6, 4, [clock, word](const Request&) { return Reply { 0, word(clock->lock) }; });
        emulator->setCommandHandler(6, 5, [clock, word](const Request&) { return Reply { 0, word(clock->value) }; });
        emulator->setCommandHandler(6, 2,
            [clock](const Request&)
            {
                std::vector<std::uint8_t> info(8);
                // The clock source takes two bytes at offset 4. The values on either side differ
                // from the sources used in the tests, so a read at the wrong offset would be
                // noticed.
                Pal::littleEndian::write(info.data(), std::uint32_t(0x11));
                Pal::littleEndian::write(info.data() + 4, clock->source.load());
                Pal::littleEndian::write(info.data() + 6, std::uint16_t(0x22));
                return Reply { 0, info };
            });
        d.addDevice(id, emulator);
        auto bus = d.getBus();
        bus.deviceIds.push_back(id);
        d.setBus(bus);
        return clock;
    }

    // Creates a root without initialising it, so tests can expect initialise() to throw or prepare
    // the driver further. Each root is kept in the list that the destructor shuts down; one made
    // elsewhere would keep its notification slot.
    std::shared_ptr<Pal::ConnectedDiceRootDriver> makeRoot(
        const std::shared_ptr<FakeDiceDriver>& d, Pal::DiceDriverServices::ServiceId service = 1)
    {
        auto root = std::make_shared<Pal::ConnectedDiceRootDriver>(&system, service, d->connect());
        roots.push_back(root);
        return root;
    }

    std::shared_ptr<Pal::DiceDevice> listed(const Pal::DiceRootDriver& root, std::size_t index) const
    {
        // at() throws for a missing device, so a wrong list ends the test instead of reading past
        // its end.
        return root.getDevices().at(index);
    }

    // The order of these members matters. The delegate refers to the events and the roots point to
    // the delegate, so the roots come last and are destroyed first.
    testsupport::TransportEvents events;
    testsupport::RecordingSystemDelegate system { events };
    std::shared_ptr<FakeDiceDriver> driver = std::make_shared<FakeDiceDriver>();
    std::vector<std::shared_ptr<Pal::ConnectedDiceRootDriver>> roots;
};

TEST_F(DiceDriverTest, DriverVersionIsCheckedAgainstThePalApi)
{
    struct Case
    {
        std::uint32_t minimum;
        const char* error;
    };
    // A driver is accepted when its minimum is no higher than the PAL's 0x7000, which is 28672.
    // 0x7000 itself passes and 0x7001 is refused. The largest 32-bit value must show as
    // 4294967295, not as a negative number.
    const Case cases[] = {
        { 0x7000, nullptr },
        { 0x0001, nullptr },
        { 0x7001, "PAL API version is incompatible with driver. PAL is at 28672, Driver minimum: 28673" },
        { 0xFFFFFFFF, "PAL API version is incompatible with driver. PAL is at 28672, Driver minimum: 4294967295" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.minimum);
        auto d = std::make_shared<FakeDiceDriver>(c.minimum);
        auto root = makeRoot(d);
        if (c.error == nullptr)
        {
            EXPECT_NO_THROW(root->initialise());
            EXPECT_THAT(d->driverCommands(), ElementsAre(1, 3, 4)) << "open, register, bus configuration";
        }
        else
        {
            try
            {
                root->initialise();
                ADD_FAILURE() << "accepted";
            }
            catch (const std::runtime_error& e)
            {
                EXPECT_STREQ(e.what(), c.error);
            }
        }
        // After a refused version too, shutdown() has to leave the connection closed.
        root->shutdown();
        EXPECT_FALSE(d->isOpen());
    }
}

TEST_F(DiceDriverTest, RegistrationCarriesTheCallbackAndAReferenceAndShutdownCancelsIt)
{
    auto root = makeRoot(driver);
    root->initialise();
    EXPECT_EQ(driver->registeredCallbackAddress(),
        reinterpret_cast<std::uintptr_t>(&Pal::ConnectedDiceRootDriver::driverCallback));
    ASSERT_TRUE(driver->registeredReference());
    // The low 16 bits of the reference name the slot, which lets the static callback find its root
    // again.
    EXPECT_EQ(*driver->registeredReference() & 0xFFFF, root->getSlotIndex());
    // Entry 0 is the open command, so entry 1 is the registration.
    const auto registration = driver->commands()[1];
    EXPECT_EQ(Pal::littleEndian::read<std::uint64_t>(registration.request.data() + 16), 64u) << "the argument count";
    EXPECT_TRUE(driver->notificationPortEnabled());

    root->shutdown();
    EXPECT_FALSE(driver->registeredReference()) << "cancelled with 24 zero bytes";
    // The second 3 is the cancellation. It has to come before the final 2, while the connection
    // can still carry it.
    EXPECT_THAT(driver->driverCommands(), ElementsAre(1, 3, 4, 3, 2));
    EXPECT_FALSE(driver->notificationPortEnabled());
    EXPECT_FALSE(driver->isOpen());
    EXPECT_EQ(root->getSlotIndex(), Pal::ConnectedDiceRootDriver::noSlot);
}

TEST_F(DiceDriverTest, ReferenceWidensTheSlotAndGenerationWithSign)
{
    // The generation goes into the upper 16 bits and the slot into the lower: 2000 is 0x07D0,
    // giving 0x07D00003.
    EXPECT_EQ(Pal::ConnectedDiceRootDriver::makeReference(2000, 3), 0x07D00003u);
    // With the top bit of the generation set, the 32-bit value is negative, and widening it to 64
    // bits fills the upper half with ones. A comparison with an unextended value would not match.
    EXPECT_EQ(Pal::ConnectedDiceRootDriver::makeReference(0x8001, 7), 0xFFFFFFFF80010007u);
}

TEST_F(DiceDriverTest, NinthDriverInstanceFindsNoNotificationSlot)
{
    // Each root has a fake driver of its own, so what runs out is the slot table shared by the
    // whole process, not anything in one driver.
    for (int i = 0; i < 8; ++i)
        makeRoot(std::make_shared<FakeDiceDriver>(), Pal::DiceDriverServices::ServiceId(i))->initialise();
    auto ninth = makeRoot(std::make_shared<FakeDiceDriver>(), 9);
    try
    {
        ninth->initialise();
        ADD_FAILURE() << "a ninth slot";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_STREQ(e.what(), "Maximum number of notification slots have been used");
    }
    roots.front()->shutdown();
    // The same root is tried again, so a failed initialise() must leave it in a state from which
    // it can start.
    EXPECT_NO_THROW(ninth->initialise()) << "a freed slot is taken again";
}

TEST_F(DiceDriverTest, FailedRegistrationLeavesTheRootWorkingWithoutNotifications)
{
    // Command 3 is the registration. Its failure is tolerated, unlike running out of slots:
    // initialise() returns, no slot stays taken and the device on the bus is still listed.
    driver->failDriverCommand(3);
    addBusDevice(*driver, 0xA, 2);
    auto root = makeRoot(driver);
    root->initialise();
    EXPECT_EQ(root->getSlotIndex(), Pal::ConnectedDiceRootDriver::noSlot);
    EXPECT_EQ(root->getDevices().size(), 1u);
}

TEST_F(DiceDriverTest, NotificationWithAnOldGenerationIsIgnored)
{
    auto first = makeRoot(driver);
    first->initialise();
    const auto stale = *driver->registeredReference();
    first->shutdown();

    auto clock = addBusDevice(*driver, 0xA, 2);
    auto second = makeRoot(driver);
    second->initialise();
    const auto current = *driver->registeredReference();
    // The second root gets the slot of the first, so the generation alone tells the two references
    // apart.
    ASSERT_EQ(current & 0xFFFF, stale & 0xFFFF) << "the slot was reused";
    ASSERT_NE(current, stale);
    events.clear();

    // The lock changes before the ignored notifications are sent. Had one of them been accepted,
    // it would have produced an event, so the silence below means something.
    clock->lock = 0;
    driver->notifyWithReference(stale, { flag::deviceNotification, 0x8, 0xA });
    driver->notifyWithReference(current, { flag::deviceNotification, 0x8 }); // two arguments only
    // The eight slots are 0 to 7. Setting bit 3 gives an index of at least 8, which must be
    // refused before it is used to look up a slot.
    driver->notifyWithReference(current | 0x8, { flag::deviceNotification, 0x8, 0xA }); // slot 8 and above
    EXPECT_TRUE(events.texts().empty());
    // The same arguments with the current reference do get through, which shows that the reference
    // was the reason for the earlier silence.
    driver->notifyWithReference(current, { flag::deviceNotification, 0x8, 0xA });
    EXPECT_THAT(events.texts(), ElementsAre("clockLockChanged"));
}

TEST_F(DiceDriverTest, DevicesFollowTheBusConfiguration)
{
    testsupport::LogCapture log;
    addBusDevice(*driver, 0xA, 2);
    addBusDevice(*driver, 0xB, 2);
    auto root = makeRoot(driver);
    root->initialise();
    ASSERT_EQ(root->getDevices().size(), 2u);
    // Holding both devices keeps their addresses valid after removal, for the state check and for
    // the pointer expected in the log.
    const auto a = listed(*root, 0);
    const auto b = listed(*root, 1);
    EXPECT_EQ(events.count("added"), 2u);
    EXPECT_EQ(events.count("mount"), 2u);
    events.clear();

    auto bus = driver->getBus();
    // setBus() only changes what the fake will answer. The root goes on listing 0xB until it has
    // been told of the change and of its application.
    bus.deviceIds = { 0xA };
    driver->setBus(bus);
    driver->notify(1u << 0); // devices changed, as bit 0 alone
    EXPECT_TRUE(events.texts().empty()) << "nothing happens before the apply flag";
    driver->notify(flag::applyChanges);
    EXPECT_THAT(events.texts(), ElementsAre("unmount", "removed"));
    ASSERT_EQ(root->getDevices().size(), 1u);
    // The remaining device must be the same object, not a new one for the same id, since callers
    // may hold on to it.
    EXPECT_EQ(listed(*root, 0), a);
    EXPECT_EQ(b->getState(), Pal::DeviceBase::State::shutDown);

    char expected[64];
    std::snprintf(expected, sizeof(expected), "INF:\"Removing device: @%p\"", static_cast<const void*>(b.get()));
    bool logged = false;
    for (const auto& line : log.records())
        logged |= line.message == expected;
    EXPECT_TRUE(logged) << expected;
}

TEST_F(DiceDriverTest, WhichDevicesAreAnnounced)
{
    struct Case
    {
        std::uint32_t productId;
        bool usbSupported;
        bool announced;
    };
    // Product 2 is announced with or without USB support, 0x4C12 only with it, and 0x4DFF not even
    // then.
    const Case cases[] = {
        { 2, false, true },
        { 2, true, true },
        { 0x4C12, true, true },
        { 0x4C12, false, false },
        { 0x4DFF, true, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.productId);
        auto d = std::make_shared<FakeDiceDriver>();
        addBusDevice(*d, 0xC, c.productId);
        // The delegate is shared by all cases, so its setting is renewed and the events are
        // cleared before each root is initialised.
        system.usbSupported = c.usbSupported;
        events.clear();
        auto root = makeRoot(d);
        root->initialise();
        EXPECT_EQ(root->getDevices().size(), c.announced ? 1u : 0u);
        EXPECT_EQ(events.count("added"), c.announced ? 1u : 0u);
        root->shutdown();
    }
}

TEST_F(DiceDriverTest, DeviceThatCannotBeAddedIsWithdrawn)
{
    testsupport::LogCapture log;
    addBusDevice(*driver, 0xA, 2);
    // The exception comes from the delegate while it is being told of the device. It must not
    // escape initialise(); the device is taken off the list and a "removed" balances the "added",
    // with no mount in between.
    system.onAdded = [] { throw std::runtime_error("no room"); };
    auto root = makeRoot(driver);
    root->initialise();
    EXPECT_TRUE(root->getDevices().empty());
    EXPECT_THAT(events.texts(), ElementsAre("added", "removed"));
    bool logged = false;
    for (const auto& line : log.records())
        logged |= line.message.starts_with("ERR:\"Error creating device: @");
    EXPECT_TRUE(logged);
}

TEST_F(DiceDriverTest, BusChangesReachEveryDevice)
{
    struct Case
    {
        const char* name;
        std::function<void(FakeDiceDriver::Bus&)> change;
        std::vector<std::string> expected;
        bool busChanged;
    };
    // The flag is what notifyDevicesofBusUpdates() returns, and it is not the same as "a device
    // was told". A new buffer size reaches both devices yet returns false, while the further bus
    // value returns true without any device event. Names appear twice because two devices are on
    // the bus.
    const Case cases[] = {
        { "buffer size alone", [](auto& b) { b.bufferSize = 512; }, { "bufferSizeChanged", "bufferSizeChanged" },
            false },
        { "sample rate", [](auto& b) { b.sampleRate = 96000; }, { "sampleRateChanged", "sampleRateChanged" }, true },
        { "clock source", [](auto& b) { b.clockSource = 7; }, { "clockSourceChanged", "clockSourceChanged" }, true },
        { "the further bus value", [](auto& b) { b.busValue = 9; }, {}, true },
        { "nothing", [](auto&) {}, {}, false },
    };
    addBusDevice(*driver, 0xA, 2);
    addBusDevice(*driver, 0xB, 2);
    auto root = makeRoot(driver);
    root->initialise();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case starts from the bus the previous one left, so one value differs at a time. The
        // last case therefore finds nothing new, and the checks after the loop still see 96000 and
        // 512.
        auto bus = driver->getBus();
        c.change(bus);
        driver->setBus(bus);
        events.clear();
        // The refresh fetches the new configuration and the next call passes the differences on,
        // so the two must run in this order.
        root->refreshBusConfig();
        EXPECT_EQ(root->notifyDevicesofBusUpdates(), c.busChanged);
        EXPECT_EQ(events.texts(), c.expected);
    }
    EXPECT_EQ(listed(*root, 0)->getSampleRate(), 96000u);
    EXPECT_EQ(listed(*root, 0)->getBufferSize(), 512u);
}

TEST_F(DiceDriverTest, BusConfigurationNotificationWaitsForTheApplyFlag)
{
    addBusDevice(*driver, 0xA, 2);
    auto root = makeRoot(driver);
    root->initialise();
    auto bus = driver->getBus();
    bus.sampleRate = 44100;
    driver->setBus(bus);
    events.clear();

    driver->notify(flag::busConfigChanged);
    EXPECT_TRUE(events.texts().empty());
    // Until the apply flag arrives the root keeps its old rate, so the value and the event change
    // together.
    EXPECT_EQ(root->getSampleRate(), 48000u);
    driver->notify(flag::applyChanges);
    EXPECT_THAT(events.texts(), ElementsAre("sampleRateChanged"));
    EXPECT_EQ(root->getSampleRate(), 44100u);
}

TEST_F(DiceDriverTest, DeviceNotificationReadsTheClockAndPassesUserBitsOn)
{
    auto clock = addBusDevice(*driver, 0xA, 2);
    auto root = makeRoot(driver);
    root->initialise();
    const auto device = listed(*root, 0);
    EXPECT_TRUE(device->isClockLocked());
    EXPECT_EQ(device->getClockSource(), 3u);
    auto emulator = driver->getDevice(0xA);
    // initialise() has already read the clock, so its requests are dropped to leave those caused
    // by the notification.
    emulator->clearJournal();
    events.clear();

    clock->lock = 0;
    clock->source = 5;
    // Bit 0x8 makes the device read its clock again, while 0x00200000 is handed to the user. Only
    // that upper part appears in the user event. The third clock answer stays at 48000 and causes
    // no event.
    driver->notify(flag::deviceNotification, 0x00200008, 0xA);
    std::vector<std::uint16_t> commands;
    for (const auto& e : emulator->getJournal())
        commands.push_back(e.command);
    EXPECT_THAT(commands, ElementsAre(4, 2, 5));
    EXPECT_THAT(events.texts(), ElementsAre("clockLockChanged", "clockSourceChanged", "userDcpReceived 0x00200000"));
    EXPECT_FALSE(device->isClockLocked());
    EXPECT_EQ(device->getClockSource(), 5u);

    events.clear();
    driver->notify(flag::deviceNotification, 0x00000004, 0xA);
    EXPECT_TRUE(events.texts().empty()) << "clock information read again, nothing changed";
}

TEST_F(DiceDriverTest, DriverErrorsAndTheNotOpenAnswer)
{
    addBusDevice(*driver, 0xA, 2);
    auto root = makeRoot(driver);
    root->initialise();
    const auto device = listed(*root, 0);

    std::array<std::uint8_t, 4> response { 9, 9, 9, 9 };
    std::size_t size = response.size();
    driver->setCallResult(Pal::DiceDriverConnection::notOpen);
    // This one result comes back as a return value instead of an exception, and the response bytes
    // stay untouched. The bus refresh treats the same result as an error and throws.
    EXPECT_EQ(device->vendorDcpCommand(6, 4, nullptr, 0, response.data(), &size), 0xE00002CDu)
        << "a connection that is not open is a failure";
    EXPECT_THAT(response, ElementsAre(9, 9, 9, 9));
    EXPECT_THROW(root->refreshBusConfig(), std::runtime_error);

    driver->setCallResult(static_cast<Pal::DiceDriverConnection::Result>(0xE00002BC));
    try
    {
        device->vendorDcpCommand(6, 4, nullptr, 0, nullptr, nullptr);
        ADD_FAILURE() << "no exception";
    }
    catch (const std::runtime_error& e)
    {
        // The result is printed as a signed 32-bit number: 0xE00002BC is 3758097084, and less
        // 4294967296 that is -536870212.
        EXPECT_STREQ(e.what(), "IOConnectCallMethod returned error: -536870212");
    }
    driver->setCallResult(Pal::DiceDriverConnection::badArgument);
    // A bad argument has its own exception type. std::invalid_argument does not derive from
    // std::runtime_error, so a handler for the latter would miss it.
    EXPECT_THROW(device->vendorDcpCommand(6, 4, nullptr, 0, nullptr, nullptr), std::invalid_argument);

    // The call into the driver now succeeds, so the error that follows is the status given by the
    // device itself.
    driver->setCallResult(Pal::DiceDriverConnection::success);
    try
    {
        device->vendorDcpCommand(0x55, 1, nullptr, 0, nullptr, nullptr);
        ADD_FAILURE() << "no exception";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_STREQ(e.what(), "Device returned error code: 17") << "the emulator's unknown-command status";
    }
}

TEST_F(DiceDriverTest, MalformedCommandsAreRefused)
{
    auto root = makeRoot(driver);
    root->initialise();
    std::uint8_t byte = 0;
    std::size_t size = 1;
    struct Case
    {
        const void* request;
        std::size_t requestSize;
        void* response;
        std::size_t* responseSize;
        const char* message;
    };
    // Each case breaks one pairing: a request size without data, a response size without a buffer,
    // and a buffer without a size. Leaving out both response pointers is allowed, as the vendor
    // commands in the test above do.
    const Case cases[] = {
        { nullptr, 4, nullptr, nullptr, "Expected 4 bytes" },
        { nullptr, 0, nullptr, &size, "No destination provided for response" },
        { nullptr, 0, &byte, nullptr, "No response size provided" },
    };
    for (const auto& c : cases)
    {
        try
        {
            root->dcpCommand(0, 0x400, 1, c.request, c.requestSize, c.response, c.responseSize);
            ADD_FAILURE() << c.message;
        }
        catch (const std::invalid_argument& e)
        {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

TEST_F(DiceDriverTest, DeviceCountBeyondTheRecordIsClamped)
{
    for (std::uint64_t id = 1; id <= 5; ++id)
        addBusDevice(*driver, id, 2);
    auto bus = driver->getBus();
    // The claimed count is set apart from the list of ids, so the driver reports 200 devices while
    // five ids exist. Both the device list and deviceCount() must come out as 5.
    bus.claimedCount = 200;
    driver->setBus(bus);
    auto root = makeRoot(driver);
    root->initialise();
    EXPECT_EQ(root->getDevices().size(), 5u);
    EXPECT_EQ(root->getBusConfig().deviceCount(), 5u);
}

TEST_F(DiceDriverTest, ManagerDropsTheRootOfAVanishedDriverAndItsDevicesFailSafely)
{
    auto services = std::make_shared<testsupport::FakeDiceDriverServices>();
    addBusDevice(*driver, 0xA, 2);
    const auto service = services->add(driver);
    // A minimum of 0x7001 is above the PAL's 0x7000, so this driver yields no root, and the other
    // one must be found all the same.
    services->add(std::make_shared<FakeDiceDriver>(0x7001)); // refused, detection goes on
    auto manager = Pal::DiceDriverManager::createDiceDriverManager(&system, services);
    manager->initialise();
    ASSERT_EQ(manager->getRootDrivers().size(), 1u);
    ASSERT_EQ(system.devices().size(), 1u);
    // Keeps the device alive beyond its root, as a client holding a pointer would.
    const auto kept = system.devices().front();

    services->remove(service);
    EXPECT_TRUE(manager->detectAddedOrRemovedKexts());
    EXPECT_TRUE(manager->getRootDrivers().empty());
    EXPECT_FALSE(driver->isOpen());
    try
    {
        // The root and its connection are gone by now, so the call has to end in an exception
        // rather than reach for either.
        kept->resetDevice();
        ADD_FAILURE() << "no exception";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_STREQ(e.what(), "Device is no longer connected to its driver");
    }
    manager->shutdown();
}

TEST_F(DiceDriverTest, LinuxHasNoDriverToFind)
{
    // No services are passed, so the manager uses the platform's own. On Linux these yield no
    // driver, and starting, updating and shutting down must all pass without an event.
    auto manager = Pal::DiceDriverManager::createDiceDriverManager(&system);
    manager->initialise();
    EXPECT_TRUE(manager->getRootDrivers().empty());
    manager->updateKexts();
    manager->shutdown();
    EXPECT_TRUE(events.texts().empty());
}

} // namespace

} // namespace diceDriverTests
