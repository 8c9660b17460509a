/*
 * Feeds MIDI events to a buffer and checks which come out at once and which wait for a flush. The
 * first value of a control is forwarded inside the call; later values replace one another until a
 * flush sends the latest. The fixture collects what comes out in one list, which the tests compare
 * with expected lists, so order counts as much as content. Some tests call the flush themselves,
 * others run the message loop and let the buffer's own timing do it.
 */
#include "app/midi/MidiBuffer.h"

#include "testsupport/MessageLoop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <vector>

namespace midiBufferTests
{

namespace
{

using tamberly::MidiBuffer;
using tamberly::midi::ControlEvent;
using tamberly::midi::Event;
using tamberly::midi::NrpnEvent;

struct BufferFixture : ::testing::Test
{
    BufferFixture()
    {
        buffer.onEvent = [this](Event event) { forwarded.push_back(event); };
    }

    MidiBuffer buffer;
    std::vector<Event> forwarded;
};

TEST_F(BufferFixture, FirstValueGoesAtOnceAndOnlyTheLatestFollowsAtTheFlush)
{
    buffer.bufferEvent(ControlEvent { 1, 20, 10 });
    buffer.bufferEvent(ControlEvent { 1, 20, 20 });
    buffer.bufferEvent(ControlEvent { 1, 20, 30 });
    EXPECT_EQ(forwarded, (std::vector<Event> { ControlEvent { 1, 20, 10 } }));

    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return forwarded.size() >= 2; }));
    EXPECT_EQ(forwarded, (std::vector<Event> { ControlEvent { 1, 20, 10 }, ControlEvent { 1, 20, 30 } }));

    // The flush emptied the buffer: the control's next value goes through at once again.
    buffer.bufferEvent(ControlEvent { 1, 20, 40 });
    EXPECT_EQ(forwarded.back(), (Event { ControlEvent { 1, 20, 40 } }));
    EXPECT_EQ(forwarded.size(), 3u);
}

TEST_F(BufferFixture, KeysIgnoreChannelAndValueAndKeepControlsApartFromNrpn)
{
    struct Case
    {
        const char* name;
        std::vector<Event> events;
        std::vector<Event> atOnce;
        std::vector<Event> atFlush;
    };
    // A key's first value goes out at once and is not repeated by the flush, hence the empty last
    // list of the second case. In the last case controller 20 gets its second value before 30
    // does, yet the flush sends 30 first, because 30 arrived first.
    const Case cases[] = {
        { "one controller on two channels is one entry", { ControlEvent { 1, 20, 10 }, ControlEvent { 2, 20, 20 } },
            { ControlEvent { 1, 20, 10 } }, { ControlEvent { 2, 20, 20 } } },
        { "a control and an NRPN with equal numbers", { ControlEvent { 1, 3, 1 }, NrpnEvent { 1, 3, 3, 1 } },
            { ControlEvent { 1, 3, 1 }, NrpnEvent { 1, 3, 3, 1 } }, {} },
        { "NRPNs differing in one byte",
            { NrpnEvent { 1, 0, 1, 5 }, NrpnEvent { 1, 1, 0, 5 }, NrpnEvent { 1, 0, 1, 6 } },
            { NrpnEvent { 1, 0, 1, 5 }, NrpnEvent { 1, 1, 0, 5 } }, { NrpnEvent { 1, 0, 1, 6 } } },
        { "the flush keeps the order in which controls first came",
            { ControlEvent { 1, 30, 1 }, ControlEvent { 1, 20, 1 }, ControlEvent { 1, 20, 2 },
                ControlEvent { 1, 30, 2 } },
            { ControlEvent { 1, 30, 1 }, ControlEvent { 1, 20, 1 } },
            { ControlEvent { 1, 30, 2 }, ControlEvent { 1, 20, 2 } } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        forwarded.clear();
        for (const auto& event : c.events)
            buffer.bufferEvent(event);
        EXPECT_EQ(forwarded, c.atOnce);
        forwarded.clear();
        // One buffer serves all cases, so each must end with it empty: controller 20, used in the
        // first case, has to go out at once again in the last.
        buffer.flush();
        EXPECT_EQ(forwarded, c.atFlush);
    }
}

TEST_F(BufferFixture, ValueAfterAFlushGoesAtOnce)
{
    buffer.bufferEvent(ControlEvent { 1, 20, 10 });
    buffer.bufferEvent(ControlEvent { 1, 20, 11 });
    buffer.flush();
    buffer.bufferEvent(ControlEvent { 1, 20, 12 });
    EXPECT_EQ(forwarded,
        (std::vector<Event> { ControlEvent { 1, 20, 10 }, ControlEvent { 1, 20, 11 }, ControlEvent { 1, 20, 12 } }));
}

// A control moved for longer than a period: its latest value is forwarded while it moves, no two
// flushes come closer than the period, and the value it stops at arrives.
TEST_F(BufferFixture, AStreamIsFlushedEveryPeriodWhileItLastsAndItsLastValueArrives)
{
    using Clock = std::chrono::steady_clock;
    using namespace std::chrono_literals;
    // True only during the call to bufferEvent, so the callback can tell a value passed straight
    // through from one sent by a flush.
    bool inBufferEvent = false;
    std::vector<Clock::time_point> flushedAt;
    int flushesTold = 0;
    buffer.onEvent = [&](Event event)
    {
        forwarded.push_back(event);
        if (! inBufferEvent)
            flushedAt.push_back(Clock::now());
    };
    buffer.onFlushed = [&] { ++flushesTold; };

    // A value every 5 ms for 300 ms, six periods.
    const auto start = Clock::now();
    Clock::time_point lastSent;
    // Values are at least 5 ms apart within 300 ms, so at most 60 are sent and the count stays
    // within MIDI's 0 to 127.
    std::uint8_t value = 0;
    ASSERT_TRUE(testsupport::runMessageLoopUntil(
        [&]
        {
            const auto now = Clock::now();
            if (now - start >= 300ms)
                return true;
            if (now - lastSent >= 5ms)
            {
                inBufferEvent = true;
                buffer.bufferEvent(ControlEvent { 1, 20, ++value });
                inBufferEvent = false;
                lastSent = now;
            }
            return false;
        }));
    // Counted before the next wait, since a flush that comes only after the control has stopped
    // must not count.
    const auto flushedWhileMoving = flushedAt.size();
    const Event stoppedAt = ControlEvent { 1, 20, value };
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return forwarded.back() == stoppedAt; }));

    EXPECT_GT(flushedWhileMoving, 0u) << "nothing flushed before the control stopped";
    // With a period of 50 ms, the bound of 49 leaves a millisecond for the clock being read a
    // little late at the earlier flush.
    for (std::size_t index = 1; index < flushedAt.size(); ++index)
        EXPECT_GE(flushedAt[index] - flushedAt[index - 1], 49ms) << "flush " << index;
    // One control: each flush forwarded one value, and told of it once.
    EXPECT_EQ(std::size_t(flushesTold), flushedAt.size());
}

} // namespace

} // namespace midiBufferTests
