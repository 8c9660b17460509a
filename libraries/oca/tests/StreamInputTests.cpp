/*
 * Feeds raw protocol bytes into a device connection and checks what it writes back, when it closes
 * and how its heartbeat supervision behaves. The fixture gives each test a fresh device with one
 * actuator, which the commands address as object 4096. Input goes in through read(), cut wherever
 * a test likes; take_written() hands over the output so far and empties it, and advance() moves
 * the connection's clock by milliseconds. Output left from one step would turn up in the next
 * comparison, so tests take it before they go on.
 */
#include "Ocp1TestSupport.h"

#include <gtest/gtest.h>

namespace streamInputTests
{

namespace
{

using namespace ocp1TestSupport;

struct StreamFixture : testing::Test, device_fixture
{
    // The device belongs to a base class, so it is already built when this body runs.
    StreamFixture() { actuator = device.get_root_block().create_child<test_actuator>(); }

    std::shared_ptr<test_actuator> actuator;
};

// A heartbeat in seconds has a two-byte body and one in milliseconds a four-byte body. Type 4 and
// count 1 are the same for both, so only the length tells them apart.
bytes keepalive_seconds(std::uint16_t seconds)
{
    bytes body;
    put16(body, seconds);
    return pdu(4, 1, body);
}

bytes keepalive_ms(std::uint32_t ms)
{
    bytes body;
    put32(body, ms);
    return pdu(4, 1, body);
}

struct answer
{
    std::uint32_t handle;
    std::uint8_t status;
    bytes parameters;
    friend bool operator==(const answer&, const answer&) = default;
};

// Drops the PDU framing and keeps the answers in order. Each read sends what it has completed, so
// the grouping into PDUs depends on how the input was cut and raw output could not be compared.
std::vector<answer> answers_of(const bytes& written)
{
    std::vector<answer> out;
    for (const auto& r : responses(written))
        out.push_back({ r.handle, r.status, r.parameters });
    return out;
}

// Two PDUs of commands around a keep-alive, the middle command of the first one failing.
bytes conversation()
{
    return concat({
        commands_rrq(
            { command(1, 4096, { 4, 2 }, { 0, 0, 0, 42 }), command(2, 4096, { 4, 3 }), command(3, 4096, { 4, 1 }) }),
        keepalive_seconds(5),
        commands_rrq({ command(4, 4096, { 1, 5 }) }),
    });
}

TEST_F(StreamFixture, InputFedByteByByteOrInMergedChunksGivesTheSameAnswers)
{
    const auto input = conversation();
    connection.read(input);
    const auto whole = answers_of(connection.take_written());
    ASSERT_EQ(whole.size(), 4u);
    EXPECT_EQ(whole[1].status, 2) << "the throwing method answers DeviceError and the next command still runs";
    EXPECT_EQ(whole[2].parameters, (bytes { 0, 0, 0, 42 }));

    // The input is 65 + 12 + 27 = 104 bytes. Pieces of 3 leave a last one of 2 bytes. Pieces of 26
    // make four reads, the third of which holds the end of the first PDU, the whole keep-alive and
    // the first byte of the last PDU.
    for (const std::size_t piece : { std::size_t { 1 }, std::size_t { 3 }, std::size_t { 26 } })
    {
        SCOPED_TRACE(piece);
        device_fixture other;
        other.device.get_root_block().create_child<test_actuator>();
        for (std::size_t at = 0; at < input.size(); at += piece)
            ASSERT_TRUE(other.connection.read(std::span(input).subspan(at, std::min(piece, input.size() - at))));
        EXPECT_EQ(answers_of(other.connection.take_written()), whole);
        EXPECT_EQ(other.connection.get_buffered_input_size(), 0u);
    }

    device_fixture merged;
    merged.device.get_root_block().create_child<test_actuator>();
    ASSERT_TRUE(merged.connection.read(concat({ input, input })));
    const auto twice = answers_of(merged.connection.take_written());
    ASSERT_EQ(twice.size(), 8u);
    EXPECT_EQ(std::vector<answer>(twice.begin(), twice.begin() + 4), whole);
}

TEST_F(StreamFixture, ThreeCommandsInOneReadAreAnsweredInOnePdu)
{
    connection.read(
        commands_rrq({ command(1, 4096, { 4, 1 }), command(2, 4096, { 4, 9 }), command(3, 9999, { 1, 1 }) }));
    const auto written = connection.take_written();
    // The size field leaves out the sync byte: 10 + 14 + 10 + 10 = 44 bytes in all, written as 43.
    // Each response starts with its own size, which does count itself. The two failing commands
    // keep their place and do not stop the others.
    const bytes expected = concat({
        { 0x3B, 0, 1, 0, 0, 0, 43, 3, 0, 3 },
        { 0, 0, 0, 14, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0 },
        { 0, 0, 0, 10, 0, 0, 0, 2, 8, 0 },
        { 0, 0, 0, 10, 0, 0, 0, 3, 5, 0 },
    });
    EXPECT_EQ(written, expected);
    EXPECT_EQ(connection.get_flush_count(), 1u);
}

TEST_F(StreamFixture, ACommandSplitOverThreeReadsRunsOnceWhenItsLastByteArrives)
{
    const auto input = commands_rrq({ command(1, 4096, { 4, 2 }, { 0, 0, 0, 7 }), command(2, 4096, { 4, 1 }) });
    // 10 bytes of PDU header and 21 of the first command, 17 fixed and 4 of parameters. The reads
    // below bring 5, 25 and 1 bytes, so the second stops one byte short of the command's end.
    const auto first_command_end = std::size_t { 10 + 21 };
    connection.read(std::span(input).first(5));
    connection.read(std::span(input).subspan(5, first_command_end - 6));
    EXPECT_EQ(actuator->get_impl().value, 0u);
    EXPECT_TRUE(connection.take_written().empty());
    connection.read(std::span(input).subspan(first_command_end - 1, 1));
    EXPECT_EQ(actuator->get_impl().value, 7u);
    // The first answer goes out although its PDU is still incomplete: commands run as they arrive,
    // not when the whole PDU is there.
    EXPECT_EQ(answers_of(connection.take_written()).size(), 1u);
    connection.read(std::span(input).subspan(first_command_end));
    EXPECT_EQ(answers_of(connection.take_written()), (std::vector<answer> { { 2, 0, { 0, 0, 0, 7 } } }));
}

TEST_F(StreamFixture, AnyVersionIsAccepted)
{
    auto input = commands_rrq({ command(1, 4096, { 4, 1 }) });
    // The low byte of the version, which follows the sync byte.
    input[2] = 2;
    EXPECT_EQ(exchange(input).size(), 1u);
}

TEST(StreamInput, EveryMalformedHeaderClosesTheConnectionWithoutAReply)
{
    // 17 bytes, the size of a command without parameters, so the sizes 16 and 18 below are each
    // one off.
    const auto good = command(1, 100, { 1, 5 });
    // Overwrites the big-endian PDU size in bytes 3 to 6 and leaves the data as it is, so the
    // header claims a length that the input does not have.
    auto with_size = [](bytes b, std::uint32_t size)
    {
        b[3] = static_cast<std::uint8_t>(size >> 24);
        b[4] = static_cast<std::uint8_t>(size >> 16);
        b[5] = static_cast<std::uint8_t>(size >> 8);
        b[6] = static_cast<std::uint8_t>(size);
        return b;
    };
    auto command_of_size = [&](std::uint32_t size)
    {
        auto c = good;
        c[3] = static_cast<std::uint8_t>(size);
        return c;
    };
    bytes wrong_sync = pdu(1, 1, good);
    wrong_sync[0] = 0x3A;
    struct Case
    {
        const char* name;
        bytes input;
    };
    // The cases with a huge size send only 27 bytes, so they must be refused from the header,
    // without waiting for the rest. Size 8 is one below the 9 header bytes that follow the sync
    // byte.
    const Case cases[] = {
        { "sync 0x3A", wrong_sync },
        { "size below the header", with_size(pdu(1, 1, good), 8) },
        { "size 0xFFFFFFFF", with_size(pdu(1, 1, good), 0xFFFFFFFF) },
        { "count 0", pdu(1, 0, good) },
        { "type 5", pdu(5, 1, good) },
        { "a notification from the peer", pdu(2, 1, good) },
        { "a response from the peer", pdu(3, 1, good) },
        { "keep-alive with 3 bytes", pdu(4, 1, { 0, 0, 5 }) },
        { "keep-alive with count 2", pdu(4, 2, { 0, 5 }) },
        { "command size 16", pdu(1, 1, command_of_size(16)) },
        { "command size 10", pdu(1, 1, command_of_size(10)) },
        { "command larger than its PDU", pdu(1, 1, command_of_size(18)) },
        { "a counted command that cannot fit", pdu(1, 2, concat({ good, bytes(10) })) },
        // A peer cannot make the connection buffer more than 64 KiB of one PDU.
        { "a PDU above 64 KiB", with_size(pdu(1, 1, good), 65536) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A refused input closes the connection for good, so each case needs a device of its own.
        device_fixture fixture;
        EXPECT_FALSE(fixture.connection.read(c.input));
        EXPECT_TRUE(fixture.connection.is_closed());
        EXPECT_TRUE(fixture.connection.take_written().empty());
        EXPECT_EQ(fixture.device.first_connection(), nullptr) << "the connection left the device";
    }
}

TEST_F(StreamFixture, APduOfExactly64KiBIsAccepted)
{
    // The parameters fill the PDU to the limit; its size field then holds 65535, one less than the
    // refused case above. Every parameter byte is 1, hence the value 0x01010101.
    const auto input = commands_rrq({ command(1, 4096, { 4, 2 }, bytes(65536 - 10 - 17, 1)) });
    ASSERT_EQ(input.size(), 65536u);
    connection.read(std::span(input).first(40000));
    // The 10 header bytes are consumed as soon as they are complete; only the unfinished command
    // is buffered.
    EXPECT_EQ(connection.get_buffered_input_size(), 40000u - 10);
    connection.read(std::span(input).subspan(40000));
    EXPECT_EQ(actuator->get_impl().value, 0x01010101u);
    EXPECT_FALSE(connection.is_closed());
    EXPECT_EQ(connection.get_buffered_input_size(), 0u);
}

TEST_F(StreamFixture, AnAnswerThatFindsNoOutputSpaceClosesTheConnection)
{
    connection.refuse_output(true);
    EXPECT_FALSE(connection.read(commands_rrq({ command(1, 4096, { 4, 1 }) })));
    EXPECT_TRUE(connection.is_closed());
}

TEST_F(StreamFixture, AKeepAliveIsEchoedOnlyWhenItsValueChanges)
{
    connection.read(keepalive_seconds(5));
    EXPECT_EQ(connection.take_written(), (bytes { 0x3B, 0, 1, 0, 0, 0, 11, 4, 0, 1, 0, 5 }));
    EXPECT_EQ(connection.get_poll_interval(), 5000u);
    // Intervals are compared in milliseconds, so 5 s and 5000 ms count as equal despite their
    // different bodies.
    connection.read(keepalive_ms(5000));
    EXPECT_TRUE(connection.take_written().empty()) << "the same interval in milliseconds";

    connection.read(keepalive_ms(1500));
    // The echo keeps the peer's four-byte form; 0x05DC is 1500.
    EXPECT_EQ(connection.take_written(), (bytes { 0x3B, 0, 1, 0, 0, 0, 13, 4, 0, 1, 0, 0, 0x05, 0xDC }));

    // A response after a keep-alive starts a PDU of its own.
    connection.read(concat({ keepalive_ms(2500), commands_rrq({ command(1, 4096, { 4, 1 }) }) }));
    const auto pdus = split_pdus(connection.take_written());
    ASSERT_EQ(pdus.size(), 2u);
    EXPECT_EQ(pdus[0].type, 4);
    EXPECT_EQ(pdus[1].type, 3);

    connection.read(keepalive_seconds(0));
    EXPECT_EQ(connection.take_written(), (bytes { 0x3B, 0, 1, 0, 0, 0, 11, 4, 0, 1, 0, 0 }));
    EXPECT_EQ(connection.get_poll_interval(), 0u) << "a heartbeat of 0 ends the supervision";
    connection.advance(60'000);
    EXPECT_FALSE(connection.is_closed());
}

TEST_F(StreamFixture, APeerHeartbeatOfAFewMillisecondsDoesNotSpeedUpThePollTimer)
{
    connection.read(keepalive_ms(4));
    // The echo repeats the 4 ms unchanged; only the timer has a lower limit.
    EXPECT_EQ(connection.take_written(), (bytes { 0x3B, 0, 1, 0, 0, 0, 13, 4, 0, 1, 0, 0, 0, 4 }));
    // The timer fires every half of the value it is given.
    EXPECT_EQ(connection.get_poll_interval(), 2 * aes70::connection::shortest_poll_period_ms);
}

TEST_F(StreamFixture, SilenceBeyondThreeIntervalsCloses)
{
    connection.read(keepalive_seconds(1));
    connection.take_written();
    // Polls come every 500 ms, half the interval. The one at 3000 ms finds a silence of exactly
    // three intervals, and the next, at 3500 ms, is the first beyond it.
    connection.advance(3000);
    EXPECT_FALSE(connection.is_closed()) << "exactly three intervals is not beyond them";
    connection.advance(500);
    EXPECT_TRUE(connection.is_closed());
    EXPECT_EQ(device.first_connection(), nullptr);
}

TEST_F(StreamFixture, QuietOutputGetsAKeepAliveAtTheFirstPollAfterAnInterval)
{
    connection.read(keepalive_seconds(1));
    connection.take_written();
    // At 1000 ms the output has been quiet for exactly one interval, which is not yet enough; the
    // poll at 1500 ms sends the keep-alive.
    connection.advance(1000);
    EXPECT_TRUE(connection.take_written().empty());
    connection.advance(500);
    EXPECT_EQ(connection.take_written(), (bytes { 0x3B, 0, 1, 0, 0, 0, 11, 4, 0, 1, 0, 1 }));
    // The peer keeps talking, so the connection stays open past three intervals.
    for (int i = 0; i < 8; ++i)
    {
        // The loop runs on to 5500 ms, while a silent peer would have been dropped at 3500 ms.
        connection.read(commands_rrq({ command(1, 4096, { 4, 1 }) }));
        connection.advance(500);
    }
    EXPECT_FALSE(connection.is_closed());
}

TEST_F(StreamFixture, AKeepAliveThatFindsNoOutputSpaceCloses)
{
    connection.read(keepalive_seconds(1));
    connection.refuse_output(true);
    // 1500 ms is when a keep-alive falls due but well short of three silent intervals, so the
    // close can only come from the refused output.
    connection.advance(1500);
    EXPECT_TRUE(connection.is_closed());
}

} // namespace

} // namespace streamInputTests
