/*
 * Tries out the test doubles that other device tests build on: a device that answers from a
 * script, events injected as if a device had sent them, and delays fired by hand. Scripted answers
 * are set first, then read back through handle, whose calls return futures, and the call log shows
 * what arrived. Events and real delays end on the message thread, so those tests have to pump the
 * message loop before they check anything. The manual delays need no loop, because fire runs the
 * callbacks directly.
 */
#include "ScriptedDeviceFixture.h"

#include "testsupport/MessageLoop.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <thread>

namespace tamberly
{
namespace mediationKitTests
{

namespace
{

using scripteddevicefixture::ScriptedDeviceFixture;

// Hands what the device reports to the message thread, as the mediator's listener does.
class MessageThreadListener : public vov::DeviceListener
{
public:
    // Runs on the thread that delivers the event and notes which one that is before posting the
    // rest. The posted call captures this, so the listener has to live until that call has run.
    void onSampleRateChanged(utils::Hertz rate) override
    {
        deviceThread = std::this_thread::get_id();
        juce::MessageManager::callAsync(
            [this, rate]
            {
                onMessageThread = juce::MessageManager::getInstance()->isThisTheMessageThread();
                // Stored last, because the test stops waiting on this value and then reads
                // onMessageThread.
                heardRate = rate.value;
            });
    }

    std::thread::id deviceThread;
    std::atomic<int> heardRate { 0 };
    bool onMessageThread = false;
};

using MediationKit = ScriptedDeviceFixture;

TEST_F(MediationKit, AnswersAsScriptedAndLogsEveryCall)
{
    scripted->answer("getProductId", std::uint32_t { 0x4E19 });
    scripted->answer("getOutputLevelForChannel", utils::Level { 1.0f });
    // A key with arguments applies to that call alone: channel 3 reads 0.5, while channel 4 falls
    // back to the 1.0 set for the operation.
    scripted->answer("getOutputLevelForChannel(3)", utils::Level { 0.5f });
    scripted->failDisconnected("getSerialNumber");
    scripted->failTimeout("getProductName");

    EXPECT_EQ(handle->getProductId().get().value(), 0x4E19u);
    EXPECT_EQ(handle->getOutputLevelForChannel(vov::DestinationId { 3 }).get().value(), utils::Level { 0.5f })
        << "the exact call wins over the operation";
    EXPECT_EQ(handle->getOutputLevelForChannel(vov::DestinationId { 4 }).get().value(), utils::Level { 1.0f });

    EXPECT_TRUE(handle->getSerialNumber().get().error().is<vov::DeviceDisconnected>());
    EXPECT_TRUE(handle->getProductName().get().error().is<vov::TimeoutExpired>());
    // Neither getMixes nor setMixerMute has been scripted, so both come back as errors instead of
    // blocking or returning defaults.
    EXPECT_TRUE(handle->getMixes().get().error().is<vov::NotImplemented>());
    EXPECT_FALSE(handle->setMixerMute(vov::MixId { 2 }, vov::SourceId::invalid, true).get().has_value());

    // Failed and unscripted calls are logged too, and an invalid source is written as none. The
    // order is fixed because each get() above waits for its answer before the next call is made.
    EXPECT_EQ(scripted->getCallLog(),
        (std::vector<std::string> { "getProductId()", "getOutputLevelForChannel(3)", "getOutputLevelForChannel(4)",
            "getSerialNumber()", "getProductName()", "getMixes()", "setMixerMute(2, none, true)" }));
    EXPECT_EQ(scripted->getCallsOf("getOutputLevelForChannel").size(), 2u);
}

TEST_F(MediationKit, InjectedEventsComeFromTheDeviceThreadAndReachTheMessageThread)
{
    MessageThreadListener listener;
    handle->addListener(listener);
    scripted->inject(&vov::DeviceListener::onSampleRateChanged, utils::Hertz { 48000 });

    EXPECT_TRUE(testsupport::runMessageLoopUntil([&] { return listener.heardRate == 48000; }));
    EXPECT_TRUE(listener.onMessageThread);
    EXPECT_NE(listener.deviceThread, std::this_thread::get_id());
    // The listener is a local and handle belongs to the fixture, so it has to be taken off before
    // it goes out of scope.
    handle->removeListener(listener);
}

TEST(ManualDelays, FireAtOnceWhenTheTestSays)
{
    mediationkit::ManualDelays delays;
    int ran = 0;
    // The returned handles are kept in variables because resetting one cancels its delay.
    const auto halfMinute = delays.schedule(std::chrono::seconds(30), [&] { ++ran; });
    auto cancelled = delays.schedule(std::chrono::seconds(1), [&] { ran += 100; });
    const auto sixMinutes = delays.schedule(std::chrono::seconds(360), [&] { ran += 10; });
    cancelled.reset();

    EXPECT_EQ(delays.getPending(),
        (std::vector<std::chrono::milliseconds> { std::chrono::seconds(30), std::chrono::seconds(360) }));
    EXPECT_EQ(delays.fire(std::chrono::seconds(30)), 1);
    // Each callback adds a different amount, so the sum tells which ran: 1 here, then 1 + 10 = 11.
    // The cancelled one would have added 100.
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(delays.fire(), 1);
    EXPECT_EQ(ran, 11);
    EXPECT_EQ(delays.fire(), 0) << "a delay fires once";
}

TEST(MediationDelays, RealDelaysRunOnTheMessageThreadUnlessCancelled)
{
    const auto delays = makeMessageThreadDelays();
    bool ran = false;
    bool cancelledRan = false;
    const auto pending = delays->schedule(std::chrono::milliseconds(1), [&] { ran = true; });
    // Cancelled before the loop below gets to run, with the same length as the delay that is
    // waited for.
    delays->schedule(std::chrono::milliseconds(1), [&] { cancelledRan = true; }).reset();
    EXPECT_TRUE(testsupport::runMessageLoopUntil([&] { return ran; }));
    EXPECT_FALSE(cancelledRan);
}

} // namespace

} // namespace mediationKitTests
} // namespace tamberly
