#include "OperationSamples.h"
#include "ProbeStrategy.h"
#include "TestDevice.h"

#include "vov/device/KdpDevice.h"

#include "deviceemulator/DeviceEmulator.h"
#include "deviceemulator/EmulatedDevice.h"
#include "testsupport/LogCapture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <future>
#include <limits>

namespace kdpDeviceTests
{

namespace
{

using testing::ElementsAre;

// The emulated device, whose identity reads can be made to fail as a transport would.
class FlakyDevice : public deviceemulator::EmulatedDevice
{
public:
    using EmulatedDevice::EmulatedDevice;

    // Counts the read before deciding whether it fails, so failed attempts appear in the count
    // too. With one failure armed, the first call throws and the second returns the emulator's id,
    // leaving the count at 2.
    std::uint32_t getProductId() const override
    {
        ++productIdReads;
        if (failingProductIdReads > 0)
        {
            --failingProductIdReads;
            throw std::runtime_error("transfer failed");
        }
        return EmulatedDevice::getProductId();
    }

    // Mutable because the overridden read is const, and atomic because the device may read on its
    // sequencer's thread while the test looks at the counters.
    mutable std::atomic<int> productIdReads { 0 };
    mutable std::atomic<int> failingProductIdReads { 0 };
};

// Reduces a result of any value type to a string, so that success and failure can sit in the same
// table of expectations.
template <typename T>
std::string messageOf(const vov::Result<T>& result)
{
    return result.has_value() ? "<no error>" : result.error().what();
}

class KdpDeviceTest : public ::testing::Test
{
protected:
    // Builds a new device on the shared emulator and probe. Whatever is to influence the build,
    // such as a meter rate or a failing read, has to be set beforehand. A test that calls this
    // again first removes the listener and drops the old device. If the build throws, the device
    // pointer stays empty.
    vov::KdpDevice& start()
    {
        platform = std::make_shared<FlakyDevice>(emulator);
        platform->initialise();
        device = std::make_shared<vov::KdpDevice>(platform, std::make_unique<probe::ProbeFactory>(probe));
        device->addListener(listener);
        return *device;
    }

    // Waits until the device's sequencer has run everything queued so far, notifications
    // queued by those tasks included.
    void drain() const
    {
        // The first round runs the tasks already queued, the second the notifications they queued
        // in turn. A notification that queued further work would need a third.
        testdevice::drain(device->getTaskSequencer());
        testdevice::drain(device->getTaskSequencer());
    }

    void TearDown() override
    {
        // The device is empty when its build threw or when the test has already dropped it.
        if (device)
            device->removeListener(listener);
    }

    std::shared_ptr<deviceemulator::DeviceEmulator> emulator
        = std::make_shared<deviceemulator::DeviceEmulator>(deviceemulator::makeStandardDevice());
    std::shared_ptr<FlakyDevice> platform;
    std::shared_ptr<probe::ProbeState> probe = std::make_shared<probe::ProbeState>();
    probe::WaitingListener listener;
    // Declared last and therefore destroyed first, while the listener, probe, platform and
    // emulator are still alive.
    std::shared_ptr<vov::KdpDevice> device;
};

// Every operation of the device, called with sample arguments, as the message it fails with.
struct DescribeMessage
{
    // A template, because the operations return results of different value types and one visitor
    // has to turn each of them into text.
    template <typename T>
    std::string operator()(const vov::Result<T>& result) const
    {
        return messageOf(result);
    }
};

std::vector<std::pair<std::string_view, std::string>> callEveryOperation(vov::KdpDevice& device)
{
    return samples::callEveryOperation<vov::DeviceInterface<vov::Result>, DescribeMessage>(device);
}

// The probe answers an operation with an error that carries the operation's own name, so a
// matching name proves that the call was forwarded. Operations missing from the table must give
// that name while mounted and "device disconnected" afterwards; the table lists the exceptions as
// a pair of mounted and unmounted answers.
TEST_F(KdpDeviceTest, ForwardsToTheStrategyWhileMountedAndAnswersDisconnectedAfterUnmount)
{
    auto& kdp = start();
    // Operations that keep their own answer, or reach the strategy in every state.
    const std::map<std::string_view, std::pair<std::string, std::string>> own {
        { "getProductId", { "<no error>", "<no error>" } }, // read while mounted, then kept
        { "getSerialNumber", { "<no error>", "<no error>" } },
        { "getDriverVersion", { "no driver version available", "device disconnected" } },
        { "setSampleRate", { "Sample rate not implemented", "device disconnected" } },
        { "getSampleRate", { "Sample rate not implemented", "device disconnected" } },
        { "reset", { "<no error>", "device disconnected" } },
        { "setEnvironmentVariable", { "invalid key", "device disconnected" } }, // the sample key is empty
        { "removeEnvironmentVariable", { "<no error>", "device disconnected" } },
        { "getEnvironmentVariable", { "<no error>", "device disconnected" } },
        { "getEnvironmentVariables", { "<no error>", "device disconnected" } },
        { "setLinkForChannel", { "setLinkForChannel", "setLinkForChannel" } },
        { "getLinkForChannel", { "getLinkForChannel", "getLinkForChannel" } },
        { "getFirmwareSegments", { "getFirmwareSegments", "getFirmwareSegments" } },
        { "startMetering", { "<no error>", "<no error>" } },
        { "stopMetering", { "<no error>", "<no error>" } },
        { "request", { "device does not have metadata", "device disconnected" } },
        // The probe answers these two itself.
        { "getProductName", { "<no error>", "device disconnected" } },
        { "getClockSource", { "<no error>", "device disconnected" } },
        { "getMeterLevels", { "<no error>", "device disconnected" } },
    };
    // The emulated device has no sample-rate command of its own.
    emulator->withState([](auto& state) { state.sampleRate.reset(); });

    // The mounted pass has to come first and use the same device: it reads the product id and
    // serial number, which are then kept and still answered after the unmount.
    for (const bool mounted : { true, false })
    {
        SCOPED_TRACE(mounted ? "mounted" : "unmounted");
        if (! mounted)
            kdp.unmount();
        const auto messages = kdp.getTaskSequencer().push([&] { return callEveryOperation(kdp); }).get();
        // Ties the samples to the interface's list of operations, so an operation that is listed
        // but never called shows up as a difference in number.
        ASSERT_EQ(messages.size(), vov::deviceOperations.size());
        for (const auto& [name, message] : messages)
        {
            SCOPED_TRACE(name);
            if (const auto found = own.find(name); found != own.end())
                EXPECT_EQ(message, mounted ? found->second.first : found->second.second);
            else
                EXPECT_EQ(message, mounted ? std::string(name) : "device disconnected");
        }
    }
}

TEST_F(KdpDeviceTest, IdentityIsReadOnceAndATransportFailureIsNotKept)
{
    auto& kdp = start();
    platform->failingProductIdReads = 1;

    EXPECT_EQ(messageOf(kdp.getProductId()), "transfer failed");
    EXPECT_EQ(kdp.getProductId(), 0x4E10u) << "the failure was read again, not kept as product 0";
    EXPECT_EQ(kdp.getProductId(), 0x4E10u);
    // Three calls, two reads: the failed one and the first good one. The third call was answered
    // from the kept value.
    EXPECT_EQ(platform->productIdReads, 2);

    EXPECT_EQ(kdp.getSerialNumber(), "KV1234567");
    // Takes the stored segments away from the emulated device, so a second read could not find the
    // serial number again.
    emulator->withState([](auto& state) { state.nvm.segments.clear(); });
    EXPECT_EQ(kdp.getSerialNumber(), "KV1234567") << "kept from the first read";
}

// Counterpart to the kept identity: nothing was read before the unmount, so there is nothing to
// answer with. The second call checks that the first failure was not turned into a value, and the
// read count of 0 that the transport was never asked.
TEST_F(KdpDeviceTest, IdentityAskedFirstAfterUnmountStaysDisconnected)
{
    auto& kdp = start();
    kdp.unmount();
    for (int call = 0; call < 2; ++call)
    {
        EXPECT_EQ(messageOf(kdp.getProductId()), "device disconnected");
        EXPECT_EQ(messageOf(kdp.getSerialNumber()), "device disconnected");
    }
    EXPECT_EQ(platform->productIdReads, 0);
}

TEST_F(KdpDeviceTest, SampleRateReadAsASignedWordAndAFailedSetIsAnError)
{
    struct Case
    {
        std::uint32_t word;
        std::string expected;
    };
    // The word is read as signed, so 0xFFFFFFFF is -1 and rejected, whereas 0 is passed on as a
    // valid rate.
    const Case cases[] = { { 48000, "48000" }, { 0, "0" }, { 0xFFFFFFFF, "Invalid sample rate" } };
    auto& kdp = start();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.word);
        emulator->withState([&](auto& state) { state.sampleRate = c.word; });
        const auto rate = kdp.getSampleRate();
        EXPECT_EQ(rate ? std::to_string(rate->value) : messageOf(rate), c.expected);
    }

    // The emulated device cannot set its rate: the transport throws, and so the set fails.
    EXPECT_EQ(messageOf(kdp.setSampleRate(utils::Hertz(44100))), "Sample rate not implemented");
    // The message differs from the one above, which shows that a negative rate is refused before
    // the transport is tried.
    EXPECT_EQ(messageOf(kdp.setSampleRate(utils::Hertz(-1))), "Invalid sample rate");
}

TEST_F(KdpDeviceTest, PlatformEventsReachTheStrategyAndTheListeners)
{
    auto& kdp = start();
    emulator->withState([](auto& state) { state.sampleRate = 0xFFFFFFFF; });

    // The four events are queued, not handled in the call. The journals are complete, and their
    // order can be compared, only after the drain below.
    kdp.userDcpReceived(0x00400001);
    kdp.sampleRateChanged();
    kdp.clockLockChanged();
    kdp.clockSourceChanged();
    drain();

    EXPECT_THAT(probe->journal.get(),
        ElementsAre("userDcpReceived 0x400001", "sampleRateChanged", "onClockSourceChanged", "onClockSourceChanged"));
    EXPECT_THAT(listener.journal.get(), ElementsAre("rate 0", "clock 2 ADAT", "clock 2 ADAT"))
        << "a negative rate is reported as 0 Hz; a change of lock as a change of source";
}

// A rate that is negative reaches the listeners as 0 Hz, but one that cannot be read at all is not
// reported to them. The strategy is told of the event either way.
TEST_F(KdpDeviceTest, ASampleRateThatCannotBeReadIsNotReportedAsZero)
{
    auto& kdp = start();
    emulator->withState([](auto& state) { state.sampleRate.reset(); });
    kdp.sampleRateChanged();
    drain();
    EXPECT_THAT(probe->journal.get(), ElementsAre("sampleRateChanged"));
    EXPECT_THAT(listener.journal.get(), ElementsAre());
}

TEST_F(KdpDeviceTest, EventQueuedBeforeUnmountDoesNothingWhenItRunsAfter)
{
    auto& kdp = start();
    {
        // Holds the sequencer until the end of this block. Both events are queued and the unmount
        // is done while nothing can run, so the tasks start on a device that is already unmounted.
        // Draining inside the block would wait for a sequencer that is held.
        testdevice::Gate gate(kdp.getTaskSequencer());
        kdp.sampleRateChanged();
        kdp.userDcpReceived(1);
        kdp.unmount();
    }
    drain();
    EXPECT_TRUE(probe->journal.get().empty());
    EXPECT_TRUE(listener.journal.get().empty());
}

TEST_F(KdpDeviceTest, UnmountIsLoggedWithThePlatformDeviceAddress)
{
    testsupport::LogCapture log;
    auto& kdp = start();
    kdp.unmount();
    // The address is that of the platform device, not of the KdpDevice around it. Matching the
    // whole list also shows that starting the device logged nothing under this name.
    EXPECT_THAT(log.messages("vov"), ElementsAre(fmt::format("Device unmounted ({})", fmt::ptr(platform.get()))));
}

TEST_F(KdpDeviceTest, RatesThatCannotBeMeteredStartNothing)
{
    // No rate, zero, a negative rate, NaN and infinity give no usable period. The smallest
    // denormal is positive and finite, but its period of 1 / rate overflows to infinity.
    const std::optional<double> rates[] = { std::nullopt, 0.0, -30.0, std::nan(""),
        std::numeric_limits<double>::infinity(), std::numeric_limits<double>::denorm_min() };
    for (const auto& rate : rates)
    {
        SCOPED_TRACE(rate ? std::to_string(*rate) : "none");
        probe->meterRate = rate;
        auto& kdp = start();
        // The probe is shared by the rounds and each build reads the meters once, so the count is
        // compared with its state after this build and not with a fixed number.
        const int readsWhenBuilt = probe->meterReads;
        const auto& sequencer = kdp.getTaskSequencer();
        EXPECT_TRUE(sequencer.push([&] { return kdp.startMetering(); }).get().has_value());
        EXPECT_TRUE(sequencer.push([&] { return kdp.stopMetering(); }).get().has_value());
        drain();
        EXPECT_EQ(probe->meterReads, readsWhenBuilt);
        // The next round builds another device with the same listener, so the old one has to let
        // go of it before it is dropped.
        device->removeListener(listener);
        device.reset();
    }
}

TEST_F(KdpDeviceTest, MeteringRunsOneTickAtTheRateHoweverOftenItIsStarted)
{
    probe->meterRate = 30.0;
    auto& kdp = start();
    EXPECT_EQ(probe->meterReads, 1) << "the cached peaks are cleared once while the device is built";

    const auto started = std::chrono::steady_clock::now();
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(kdp.getTaskSequencer().push([&] { return kdp.startMetering(); }).get().has_value());
    // 31 readings are one from each of the two replaced ticks and 29 from the tick that remains.
    // Those 29 span 28 periods of 33.3 ms, about 933 ms, which leaves a little room above the 900
    // ms demanded below.
    ASSERT_TRUE(listener.journal.waitFor("meters 1", 31));
    const auto elapsed = std::chrono::steady_clock::now() - started;

    // The two replaced ticks run once each; the 28 readings after them take 28 periods of
    // 33.3 ms from one tick, and half of that from two.
    EXPECT_GE(elapsed, std::chrono::milliseconds(900));
    // The readings must be delivered on the sequencer's own thread, whose id is fetched by running
    // a task there.
    EXPECT_EQ(
        listener.meterThread.load(), kdp.getTaskSequencer().push([] { return std::this_thread::get_id(); }).get());
}

TEST_F(KdpDeviceTest, NoReadingsAfterStopOrUnmount)
{
    probe->meterRate = 100.0;
    for (const bool stop : { true, false })
    {
        SCOPED_TRACE(stop ? "stopped" : "unmounted");
        auto& kdp = start();
        const auto& sequencer = kdp.getTaskSequencer();
        sequencer.push([&] { return kdp.startMetering(); }).wait();
        ASSERT_TRUE(listener.journal.waitFor("meters 1", 2));
        if (stop)
            sequencer.push([&] { return kdp.stopMetering(); }).wait();
        else
            kdp.unmount();
        // A reading may still be on its way to the listener when metering ends. It has to land
        // before the count is taken, or it would look like one that came too late.
        drain();
        // The journal belongs to the fixture and keeps the readings of the earlier round, so the
        // check is that this number stays the same, not that it is zero.
        const auto readings = listener.journal.count("meters 1");
        // Several periods later, on the same sequencer as the ticks.
        sequencer.pushDelayed([] {}, std::chrono::milliseconds(100)).second.wait();
        drain();
        EXPECT_EQ(listener.journal.count("meters 1"), readings);
        if (! stop)
        {
            // Starting after an unmount is answered with success, not with the disconnected error
            // that forwarded operations give.
            EXPECT_TRUE(sequencer.push([&] { return kdp.startMetering(); }).get().has_value());
        }
        device->removeListener(listener);
        device.reset();
    }
}

TEST_F(KdpDeviceTest, AFailedMeterReadSkipsOnePeriodAndMeteringGoesOn)
{
    probe->meterRate = 100.0;
    auto& kdp = start();
    // Set after the start, so that the one read made during the build succeeds and the failures
    // hit the first two ticks.
    probe->failingMeterReads = 2;
    kdp.getTaskSequencer().push([&] { return kdp.startMetering(); }).wait();
    ASSERT_TRUE(listener.journal.waitFor("meters 1", 3));
    // One read during the build, two that failed and three that were reported make six. More are
    // allowed, because the ticks go on while this line runs.
    EXPECT_GE(probe->meterReads, 1 + 2 + 3);
}

// The contents of the request do not matter, as each call fails before they could. The last call
// still has a description and nevertheless answers "device disconnected", so the mounted state is
// checked ahead of the rest.
TEST_F(KdpDeviceTest, RequestNeedsAMountedDeviceWithADescription)
{
    auto& kdp = start();
    EXPECT_EQ(messageOf(kdp.request(std::any(1))), "device does not have metadata");
    // With a description the request makes its own app space, whose read this device refuses:
    // the request fails with that read instead of throwing through its caller.
    probe->metadata = ::kdp::metadata::Metadata {};
    EXPECT_THAT(messageOf(kdp.request(std::any(1))), testing::HasSubstr("App space read"));
    kdp.unmount();
    EXPECT_EQ(messageOf(kdp.request(std::any(1))), "device disconnected");
}

TEST_F(KdpDeviceTest, EnvironmentVariablesLiveInTheDevicesEnvironmentSegment)
{
    auto& kdp = start();
    ASSERT_TRUE(kdp.setEnvironmentVariable("colour", "blue").has_value());
    EXPECT_EQ(kdp.getEnvironmentVariable("colour").value(), std::optional<std::string>("blue"));
    ASSERT_TRUE(kdp.removeEnvironmentVariable("colour").has_value());
    // Reading a variable that does not exist is a success with an empty optional, not an error.
    EXPECT_EQ(kdp.getEnvironmentVariable("colour").value(), std::nullopt);
    // This variable was not set by the test. Finding it shows that the variables are read from the
    // device's existing environment, and that setting and removing another one left it in place.
    EXPECT_EQ(kdp.getEnvironmentVariables()->count("serial_str"), 1u);
}

// The operations and the metering state belong to the device's sequencer.
TEST_F(KdpDeviceTest, InDebugBuildsAnOperationOffTheDevicesSequencerIsAnAssertionFailure)
{
#ifdef NDEBUG
    GTEST_SKIP() << "the check is compiled into debug builds only";
#endif
    auto& kdp = start();
    // Opened after the start, so that the lists checked below hold only what the two calls log.
    testsupport::LogCapture log;
    (void)kdp.getTaskSequencer().push([&] { return kdp.getProductName(); }).get();
    EXPECT_TRUE(log.messages("utils").empty());
    (void)kdp.getProductName();
    // The failed assertion is logged and the call still returns, which is why the test can go on
    // and inspect the log.
    EXPECT_EQ(log.messages("utils"), std::vector<std::string> { "Assertion failed" });
}

TEST_F(KdpDeviceTest, ABuildThatFailsLeavesNoDelegateBehind)
{
    // Hits the meter read made while the device is built, so the constructor's work is cut short.
    // C++ runs no destructor for an object whose constructor threw, so its registration with the
    // platform has to be undone in another way. The platform itself is already held by the fixture
    // and still receives the notification below.
    probe->throwingMeterReads = 1;
    EXPECT_THROW(start(), std::runtime_error);
    // A dead delegate would be called here (AddressSanitizer reports it).
    emulator->raiseNotification(0x1);
}

TEST_F(KdpDeviceTest, DestroyedDeviceIsNoLongerTheDelegateAndDropsItsQueuedTasks)
{
    // A period of 1 ms makes it likely that a tick is pending when the device is destroyed.
    probe->meterRate = 1000.0;
    auto& kdp = start();
    kdp.getTaskSequencer().push([&] { return kdp.startMetering(); }).wait();
    // Done now because the device will be gone at the end of the test, and the fixture then skips
    // this step.
    device->removeListener(listener);

    // The last owner lets go inside a task of the device, with platform events queued behind it.
    std::promise<void> eventsQueued;
    std::promise<void> destroyed;
    // Destroys the device on its own sequencer's thread, from inside a running task. The task
    // waits first, so the events are certain to be queued behind it. The shared future keeps the
    // lambda copyable, which a plain future would not.
    kdp.getTaskSequencer().post(
        [&, queued = eventsQueued.get_future().share()]
        {
            queued.wait();
            device.reset();
            destroyed.set_value();
        });
    // The reference is still valid here because the task above is blocked. Once the promise is
    // fulfilled, the device may vanish at any moment and must not be used again.
    kdp.sampleRateChanged();
    kdp.userDcpReceived(2);
    eventsQueued.set_value();
    destroyed.get_future().wait();
    // Taken after the destruction has been signalled. An equal count at the end of the test means
    // that no tick ran in between.
    const int readsAtDestruction = probe->meterReads;

    // A dead delegate would be called here (AddressSanitizer reports it).
    emulator->raiseNotification(0x1);
    EXPECT_EQ(probe->journal.count("sampleRateChanged"), 0u);
    EXPECT_EQ(probe->journal.count("userDcpReceived 0x2"), 0u);
    EXPECT_EQ(probe->meterReads, readsAtDestruction);
}

} // namespace

} // namespace kdpDeviceTests
