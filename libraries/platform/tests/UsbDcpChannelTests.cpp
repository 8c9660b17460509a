/*
 * Drives a UsbDcpChannel against a scripted USB backend, with a device emulator behind it that
 * answers the requests. The fixture's open() brings the channel up in its required order, then
 * exchange() sends a request and returns the device's status or one of the channel's own. In
 * between, UsbDcpFunction records the fragments and resets it sees and can spoil replies on
 * demand, so tests can count attempts and flushes as well as compare data. The main theme is
 * recovery: which failures are reported at once, which are retried, and that the channel works
 * again afterwards. The last test checks the parsing of the record that sets the fragment sizes.
 */
#include "pal/usb/GlobalInfo.h"
#include "pal/usb/USBDeviceInterruptHandler.h"
#include "pal/usb/UsbDcpChannel.h"
#include "testsupport/ScriptedUsbBackend.h"
#include "testsupport/UsbDcpFunction.h"

#include <gtest/gtest.h>

#include <atomic>
#include <numeric>
#include <optional>
#include <thread>

namespace usbDcpChannelTests
{

namespace
{

using deviceemulator::Reply;
using testsupport::ScriptedUsbBackend;
using testsupport::UsbDcpFunction;

// Counts the interrupts that the channel passes on, so that a test can tell them from those it
// keeps to itself.
struct CountingHandler : Pal::USBDeviceInterruptHandler
{
    std::atomic<int> calls { 0 };
    void onDeviceSignallingInterrupt() override { ++calls; }
};

// A channel on a scripted device in front of the emulator, whose vendor command 1 echoes the
// request or answers with a reply set by the test.
class UsbDcpChannelTest : public ::testing::Test
{
public:
    UsbDcpChannelTest()
    {
        emulator->setCommandHandler(0x800, 1,
            [this](const deviceemulator::Request& request)
            {
                // With no reply set, the request comes back as it was with status 0, so a test can
                // compare response and request directly.
                if (fixedReply)
                    return *fixedReply;
                return Reply { 0, { request.data.begin(), request.data.end() } };
            });
        function.attachTo();
        // Lets the backend work off the events of attaching before a test opens the device.
        bus->drain();
    }

    // Ends the channel before the handle is closed, since the channel uses the handle for its
    // transfers. Either may be missing already: a test may not have opened them, or may have
    // closed them itself.
    ~UsbDcpChannelTest() override
    {
        if (channel)
            channel->shutdown({});
        channel.reset();
        if (handle != nullptr)
            bus->close(handle);
    }

    // Brings the channel up. The interface is set first, then the global info gives the fragment
    // sizes, and the interrupt transfer runs before the first exchange because acknowledgements
    // arrive through it. The opening exchange with opcode 0 completes the reset, so a test's first
    // request carries sequence 1. The traffic is cleared last, so tests see just their own
    // fragments. Settings of the function that the channel reads here have to be made before the
    // call.
    void open(Pal::UsbTimeouts timeouts = fastTimeouts())
    {
        ASSERT_EQ(bus->open(bus->devicePointer(function.getDeviceId()), &handle), 0);
        channel = std::make_unique<Pal::UsbDcpChannel>(*bus, handle, &handler, timeouts);
        channel->setInterface(0, 0x81);
        channel->readGlobalInfo();
        channel->startInterrupt();
        channel->resetChannel();
        ASSERT_EQ(channel->exchange(0, 0, nullptr, 0, nullptr, nullptr), 0u);
        function.clearTraffic();
    }

    static Pal::UsbTimeouts fastTimeouts()
    {
        Pal::UsbTimeouts t;
        t.acknowledgement = std::chrono::milliseconds(100);
        return t;
    }

    // Sends the vendor command. The size of response is the capacity going in, and afterwards
    // response is cut to the bytes received. Function 0x800 and command 1 travel as the opcode
    // 0x00800001.
    std::uint32_t exchange(const std::vector<std::uint8_t>& request, std::vector<std::uint8_t>& response)
    {
        std::size_t size = response.size();
        const auto status = channel->exchange(0x800, 1, request.data(), request.size(), response.data(), &size);
        response.resize(size);
        return status;
    }

    std::shared_ptr<ScriptedUsbBackend> bus = std::make_shared<ScriptedUsbBackend>();
    std::shared_ptr<deviceemulator::DeviceEmulator> emulator = std::make_shared<deviceemulator::DeviceEmulator>();
    std::optional<Reply> fixedReply;
    // Built from bus and emulator, so it has to be declared after both.
    UsbDcpFunction function { *bus, emulator };
    CountingHandler handler;
    libusb_device_handle* handle = nullptr;
    std::unique_ptr<Pal::UsbDcpChannel> channel;
};

// Bytes 3, 10, 17 and so on, wrapping at 256: index 37 gives 262, stored as 6. Neighbours differ,
// so data shifted by a few bytes does not compare equal.
std::vector<std::uint8_t> pattern(std::size_t size)
{
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = std::uint8_t(i * 7 + 3);
    return bytes;
}

TEST_F(UsbDcpChannelTest, RequestsAreSplitIntoFragmentsUnderOneSequence)
{
    struct Case
    {
        std::uint32_t version, fragmentSize;
        std::uint8_t fragmentCount;
        std::size_t requestSize;
        std::vector<std::size_t> lengths;
        std::vector<std::uint8_t> following;
    };
    // 1500 bytes at 512 per fragment make 512, 512 and 476, with 2, 1 and 0 fragments still to
    // follow. An empty request still needs one fragment to carry its header, and exactly 512 bytes
    // do not cause an empty one after them. Version 2 fits 1000 bytes into its single fragment of
    // 1024.
    const Case cases[] = {
        { 3, 512, 4, 1500, { 512, 512, 476 }, { 2, 1, 0 } },
        { 3, 512, 4, 0, { 0 }, { 0 } },
        { 3, 512, 4, 512, { 512 }, { 0 } },
        { 2, 1024, 4, 1000, { 1000 }, { 0 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.requestSize);
        // Has to come before open(), which reads these values once for the channel.
        function.setGlobalInfo(c.version, c.fragmentSize, c.fragmentCount);
        open();
        const auto request = pattern(c.requestSize);
        std::vector<std::uint8_t> response(2048);
        ASSERT_EQ(exchange(request, response), 0u);
        EXPECT_EQ(response, request);

        const auto fragments = function.requestFragments();
        ASSERT_EQ(fragments.size(), c.lengths.size());
        for (std::size_t i = 0; i < fragments.size(); ++i)
        {
            EXPECT_EQ(fragments[i].header.payloadLength, c.lengths[i]);
            EXPECT_EQ(fragments[i].payloadBytes, c.lengths[i]);
            EXPECT_EQ(fragments[i].header.fragmentsFollowing, c.following[i]);
            EXPECT_EQ(fragments[i].header.sequence, 1) << "the first request after a flush counts from 1";
            EXPECT_EQ(fragments[i].header.opcode, 0x00800001u);
        }
        // Each case opens the device anew, so this one is taken down completely. The null handle
        // keeps the destructor from closing it a second time.
        channel->shutdown({});
        channel.reset();
        bus->close(handle);
        handle = nullptr;
    }
}

TEST_F(UsbDcpChannelTest, SequencesAdvanceByOnePerExchange)
{
    open();
    std::vector<std::uint8_t> response(16);
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(exchange({ 1, 2 }, response = std::vector<std::uint8_t>(16)), 0u);
    const auto fragments = function.requestFragments();
    ASSERT_EQ(fragments.size(), 3u);
    EXPECT_EQ(fragments[0].header.sequence, 1);
    EXPECT_EQ(fragments[1].header.sequence, 2);
    EXPECT_EQ(fragments[2].header.sequence, 3);
}

TEST_F(UsbDcpChannelTest, ResponseBeyondCapacityKeepsTheFragmentsThatFit)
{
    open();
    fixedReply = Reply { 0x42, pattern(1300) }; // fragments of 512, 512 and 276
    // The first two fragments fill 1024 bytes. The third would end at 1300, beyond the capacity of
    // 1100, and is dropped whole rather than cut to the 76 bytes still free.
    std::vector<std::uint8_t> response(1100);
    EXPECT_EQ(exchange({}, response), 0x42u) << "the device's status of the last fragment";
    ASSERT_EQ(response.size(), 1024u);
    const auto expected = pattern(1300);
    EXPECT_TRUE(std::equal(response.begin(), response.end(), expected.begin()));

    // A capacity of zero with a valid buffer behaves like no buffer: the status arrives and the
    // size stays 0.
    std::size_t size = 0;
    EXPECT_EQ(channel->exchange(0x800, 1, nullptr, 0, nullptr, nullptr), 0x42u) << "no response buffer at all";
    EXPECT_EQ(channel->exchange(0x800, 1, nullptr, 0, response.data(), &size), 0x42u);
    EXPECT_EQ(size, 0u);
}

TEST_F(UsbDcpChannelTest, AcknowledgementBeforeTheWaitIsNotLost)
{
    open();
    // The acknowledgement arrives while the send is still in progress, before the channel starts
    // to wait for it. If it were forgotten, the wait would time out and the retry would show as
    // extra fragments and resets.
    function.acknowledgeBeforeSendReturns(true);
    std::vector<std::uint8_t> response(8);
    for (int i = 0; i < 20; ++i)
        ASSERT_EQ(exchange({ std::uint8_t(i) }, response = std::vector<std::uint8_t>(8)), 0u);
    EXPECT_EQ(function.requestFragments().size(), 20u) << "no exchange needed a second attempt";
    EXPECT_EQ(function.channelResets(), 0);
}

TEST_F(UsbDcpChannelTest, MismatchedResponseFailsOnceAndTheChannelRecovers)
{
    struct Case
    {
        const char* name;
        void (UsbDcpFunction::*fault)(int);
        std::uint32_t expected;
    };
    // The expected values are the channel's own statuses; the device itself answered with 0.
    const Case cases[] = {
        { "out of sequence", &UsbDcpFunction::answerWithWrongSequence, 10 },
        { "wrong opcode", &UsbDcpFunction::answerWithWrongOpcode, 5 },
    };
    open();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        function.clearTraffic();
        (function.*c.fault)(1);
        std::vector<std::uint8_t> response(8);
        EXPECT_EQ(exchange({ 9 }, response), c.expected);
        EXPECT_EQ(function.channelResets(), 0) << "one attempt, no retry";

        // The flush belongs to the first of these three exchanges, not to the one that failed. The
        // other two find a channel in step, so the count stays at one.
        for (int i = 0; i < 3; ++i)
        {
            response.assign(8, 0);
            ASSERT_EQ(exchange({ 1, 2, 3 }, response), 0u);
            EXPECT_EQ(response, (std::vector<std::uint8_t> { 1, 2, 3 }));
        }
        EXPECT_EQ(function.channelResets(), 1) << "flushed once before the next exchange";
    }
}

TEST_F(UsbDcpChannelTest, FlushAnsweredOutOfStepIsTriedAgain)
{
    open();
    // The first wrong sequence spoils the reply to the request, which fails with 10. The second
    // spoils the reply to the flush that precedes the next exchange, so the flush is repeated,
    // which makes two resets, and the caller still gets its answer.
    function.answerWithWrongSequence(2); // the reply, then the flush's own reply
    std::vector<std::uint8_t> response(8);
    EXPECT_EQ(exchange({ 9 }, response), 10u);
    response.assign(8, 0);
    EXPECT_EQ(exchange({ 4, 5 }, response), 0u);
    EXPECT_EQ(response, (std::vector<std::uint8_t> { 4, 5 }));
    EXPECT_EQ(function.channelResets(), 2);
}

TEST_F(UsbDcpChannelTest, BrokenExchangesFailTheAttemptAndAreRetriedAfterAFlush)
{
    using deviceemulator::Fault;
    // Enough faults to outlast the ten attempts of one exchange.
    constexpr int always = 1000;
    struct Case
    {
        const char* name;
        std::function<void(UsbDcpChannelTest&, int)> inject;
    };
    // The two emulator faults name function 0x800 and command 1, so the flush between attempts is
    // not hit by them. An overstatement of 40 stays within a fragment of 512 but exceeds what was
    // received; 600 exceeds the fragment itself.
    const Case cases[] = {
        { "payload length beyond the bytes received",
            [](UsbDcpChannelTest& t, int n) { t.function.overstatePayloadLength(n, 40); } },
        { "payload length beyond one fragment",
            [](UsbDcpChannelTest& t, int n) { t.function.overstatePayloadLength(n, 600); } },
        { "header cut short", [](UsbDcpChannelTest& t, int n) { t.function.truncateResponseHeader(n); } },
        { "acknowledgement lost",
            [](UsbDcpChannelTest& t, int n)
            { t.emulator->injectFault(Fault::lostAcknowledgement().on(0x800, 1).times(n)); } },
        { "request stalled by the device",
            [](UsbDcpChannelTest& t, int n)
            { t.emulator->injectFault(Fault::exception("stall").on(0x800, 1).times(n)); } },
    };
    auto timeouts = fastTimeouts();
    // A lost acknowledgement costs the whole wait in each attempt: ten times 25 ms is a quarter of
    // a second, where 100 ms would make it a full one.
    timeouts.acknowledgement = std::chrono::milliseconds(25);
    open(timeouts);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // One fault spoils the first attempt, and the retry hides it from the caller, who sees
        // status 0 and the full data.
        c.inject(*this, 1);
        std::vector<std::uint8_t> response(1024);
        EXPECT_EQ(exchange(pattern(100), response), 0u);
        EXPECT_EQ(response, pattern(100));

        c.inject(*this, always);
        response.assign(1024, 0);
        EXPECT_EQ(exchange(pattern(100), response), Pal::UsbDcpChannel::attemptsFailed) << "ten attempts failed";
        // The first three cases keep their remaining count in the function and the last two in the
        // emulator, so both are cleared before the channel has to prove that it recovered.
        c.inject(*this, 0);
        emulator->clearFaults();
        response.assign(1024, 0);
        EXPECT_EQ(exchange(pattern(10), response), 0u);
    }
}

TEST_F(UsbDcpChannelTest, ConcurrentExchangesRunOneAtATime)
{
    open();
    std::vector<std::thread> threads;
    std::atomic<int> failures { 0 };
    for (int t = 0; t < 4; ++t)
        threads.emplace_back(
            [&, t]
            {
                for (int i = 0; i < 50; ++i)
                {
                    // Length and content tell the exchanges apart: thread 3 in its last round
                    // sends 200 bytes of value 3. A response delivered to the wrong thread
                    // therefore cannot equal the request.
                    const std::vector<std::uint8_t> request(std::size_t(1 + (t * 50 + i) % 700), std::uint8_t(t));
                    std::vector<std::uint8_t> response(1024);
                    if (exchange(request, response) != 0 || response != request)
                        ++failures;
                }
            });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(failures, 0);
}

TEST_F(UsbDcpChannelTest, ShutdownAnswersElevenWithoutTraffic)
{
    open();
    bool released = false;
    // The first call runs the callback and returns true. A second call returns false and leaves
    // its callback alone, so whatever the callback releases is released once.
    EXPECT_TRUE(channel->shutdown([&] { released = true; }));
    EXPECT_TRUE(released);
    EXPECT_FALSE(channel->shutdown([&] { FAIL() << "shut down twice"; }));
    const auto before = function.controlTransfers();
    std::vector<std::uint8_t> response(8);
    // 11 is the channel's own answer after shutdown; the unchanged transfer count shows that the
    // device was not asked.
    EXPECT_EQ(exchange({ 1 }, response), 11u);
    EXPECT_EQ(function.controlTransfers(), before);
    // The cancelled interrupt transfer is freed when its completion is processed, so the events
    // have to be worked off before counting.
    bus->drain();
    EXPECT_EQ(bus->outstandingTransfers(), 0) << "the interrupt transfer was freed";
}

TEST_F(UsbDcpChannelTest, NotificationWordsKeepEverythingButTheAcknowledgement)
{
    open();
    // Bit 0 is the acknowledgement. A word with nothing else in it is neither kept as pending nor
    // passed to the handler.
    function.notify(0x00000001, true);
    EXPECT_FALSE(channel->hasNotificationsPending());
    EXPECT_EQ(handler.calls, 0);

    function.notify(0x00200008, true);
    // Bit 0 is set here beside another bit, so the handler is called and only that bit is removed:
    // 0x00200008 combined with 0x00000010 gives 0x00200018. Words collect until they are taken,
    // and taking them empties the store.
    function.notify(0x00000011, true);
    EXPECT_EQ(handler.calls, 2);
    EXPECT_TRUE(channel->hasNotificationsPending());
    EXPECT_EQ(channel->takePendingNotifications(), 0x00200018u);
    EXPECT_FALSE(channel->hasNotificationsPending());
}

TEST_F(UsbDcpChannelTest, UnpluggedDeviceEndsTheInterruptTransfer)
{
    open();
    bus->detach(function.getDeviceId());
    bus->drain();
    EXPECT_EQ(bus->outstandingTransfers(), 0) << "a transfer that cannot be resubmitted is freed at once";
    std::vector<std::uint8_t> response(8);
    // An absent device is treated like any broken exchange and ends with the status for used-up
    // attempts, unlike a channel that was shut down, which answers 11.
    EXPECT_EQ(exchange({ 1 }, response), Pal::UsbDcpChannel::attemptsFailed);
}

TEST(GlobalInfo, ParsingAppliesTheVersionRuleAndRefusesUnusableChannels)
{
    struct Case
    {
        const char* name;
        std::size_t size;
        std::uint32_t version, fragmentSize;
        std::uint8_t count;
        std::optional<std::pair<std::uint32_t, std::uint32_t>> expected; // max transfer, fragment size
    };
    // Version 3 multiplies size and count, 512 times 4 being 2048, while version 2 takes its one
    // size for both values. The total has to reach 1024: 256 times 4 just does, 255 times 4 is
    // 1020 and is refused. 70000 does not fit the 16-bit length field of a USB control transfer.
    const Case cases[] = {
        { "version 3", 24, 3, 512, 4, std::pair { 2048u, 512u } },
        { "version 2 ignores the count", 24, 2, 1024, 4, std::pair { 1024u, 1024u } },
        { "exactly the minimum", 24, 3, 256, 4, std::pair { 1024u, 256u } },
        { "longer record", 32, 3, 512, 2, std::pair { 1024u, 512u } },
        { "short record", 20, 3, 512, 4, std::nullopt },
        { "empty record", 0, 3, 512, 4, std::nullopt },
        { "no fragments", 24, 3, 512, 0, std::nullopt },
        { "zero fragment size", 24, 3, 0, 4, std::nullopt },
        { "too small", 24, 3, 255, 4, std::nullopt },
        { "version 2 too small", 24, 2, 512, 4, std::nullopt },
        { "fragment beyond a control transfer", 24, 3, 70000, 1, std::nullopt },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> record(c.size, 0);
        // Writes both numbers with the low byte first, so 512 becomes 0, 2, 0, 0. A record below
        // 24 bytes stays all zero, since the fields would not fit into it.
        for (std::size_t i = 0; i < 4 && c.size >= 24; ++i)
        {
            record[8 + i] = std::uint8_t(c.version >> (8 * i));
            record[16 + i] = std::uint8_t(c.fragmentSize >> (8 * i));
        }
        if (c.size >= 24)
            record[20] = c.count;
        if (c.expected)
        {
            const auto info = Pal::usb::GlobalInfo::parse(record);
            EXPECT_EQ(info.maxTransferSize, c.expected->first);
            EXPECT_EQ(info.fragmentSize(), c.expected->second);
        }
        else
        {
            EXPECT_THROW(Pal::usb::GlobalInfo::parse(record), std::runtime_error);
        }
    }
}

} // namespace

} // namespace usbDcpChannelTests
