#include "app/midi/MidiBuffer.h"

#include "testsupport/MessageLoop.h"

#include <gtest/gtest.h>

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

} // namespace

} // namespace midiBufferTests
