/*
 * Feeds sequences of MIDI messages to the parser and compares the events that come out through its
 * callback. Message order matters: controllers 99 and 98 choose an NRPN parameter, and a later
 * controller 6 on the same channel produces the event. Each sequence gets a new parser, so no
 * parameter number carries over from one case to the next.
 */
#include "app/midi/MidiParser.h"

#include <gtest/gtest.h>

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

namespace midiParserTests
{

namespace
{

using tamberly::MidiParser;
using tamberly::midi::ControlEvent;
using tamberly::midi::Event;
using tamberly::midi::NrpnEvent;

juce::MidiMessage cc(int channel, int controller, int value)
{
    return juce::MidiMessage::controllerEvent(channel, controller, value);
}

// The vector is returned right after the loop, so events must arrive before parseMessage returns.
// The callback holds a reference to it and must be set before the first message.
std::vector<Event> parse(const std::vector<juce::MidiMessage>& messages)
{
    std::vector<Event> events;
    MidiParser parser;
    parser.onEvent = [&](Event event) { events.push_back(event); };
    for (const auto& message : messages)
        parser.parseMessage(message);
    return events;
}

TEST(MidiParser, TurnsControllerMessagesIntoControlAndNrpnEvents)
{
    struct Case
    {
        const char* name;
        std::vector<juce::MidiMessage> messages;
        std::vector<Event> expected;
    };
    const std::uint8_t sysex[] = { 0x7E, 0x7F, 0x06, 0x01 };
    // The raw three-byte constructor appears where a byte exceeds 127, as controllerEvent is meant
    // for 7-bit numbers and values. In the RPN case the 7 from controller 100 stays as the LSB, so
    // controller 99 with 1 is enough to complete NRPN 1/7.
    const Case cases[] = {
        { "everything but controllers is dropped",
            { juce::MidiMessage::noteOn(1, 60, 0.5f), juce::MidiMessage::programChange(1, 3),
                juce::MidiMessage::pitchWheel(1, 9000), juce::MidiMessage::createSysExMessage(sysex, 4),
                juce::MidiMessage::midiClock() },
            {} },
        { "a plain controller", { cc(1, 42, 60) }, { ControlEvent { 1, 42, 60 } } },
        { "data bytes that are not 7-bit",
            { juce::MidiMessage(0xB0, 20, 0xFF), juce::MidiMessage(0xB0, 0xA0, 1), juce::MidiMessage(0xB0, 99, 0x80),
                juce::MidiMessage(0xB0, 98, 1), cc(1, 6, 1) },
            {} },
        { "the channel is kept", { cc(16, 20, 127) }, { ControlEvent { 16, 20, 127 } } },
        { "NRPN number, then data entries; the data LSB gives nothing",
            { cc(1, 99, 3), cc(1, 98, 4), cc(1, 6, 64), cc(1, 38, 5), cc(1, 6, 65) },
            { NrpnEvent { 1, 3, 4, 64 }, NrpnEvent { 1, 3, 4, 65 } } },
        { "data entry and parameter controllers never pass as controls",
            { cc(1, 6, 1), cc(1, 38, 2), cc(1, 98, 3), cc(1, 99, 4) }, {} },
        { "data entry with half a parameter number", { cc(2, 99, 0), cc(2, 6, 10) }, {} },
        { "the parameter number is kept per channel", { cc(1, 99, 0), cc(1, 98, 1), cc(2, 6, 10), cc(1, 6, 11) },
            { NrpnEvent { 1, 0, 1, 11 } } },
        { "RPN numbers pass as controls and silence data entry until NRPN again",
            { cc(3, 101, 0), cc(3, 100, 7), cc(3, 6, 10), cc(3, 99, 1), cc(3, 6, 12) },
            { ControlEvent { 3, 101, 0 }, ControlEvent { 3, 100, 7 }, NrpnEvent { 3, 1, 7, 12 } } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(parse(c.messages), c.expected);
    }
}

// Another sender's view of NRPN: JUCE's own generator sends the value's LSB before its MSB.
TEST(MidiParser, GeneratedFourteenBitNrpnGivesOneEventWithTheDataMsb)
{
    const auto generated = juce::MidiRPNGenerator::generate(5, (3 << 7) | 4, (64 << 7) | 17, true, true);
    std::vector<juce::MidiMessage> messages;
    for (const auto metadata : generated)
        messages.push_back(metadata.getMessage());
    // Two messages for the parameter number and two for the value. The value is 64 * 128 + 17, and
    // the event keeps just the 64.
    ASSERT_EQ(messages.size(), 4u);

    // The extra parentheses keep the macro from splitting its argument at the commas inside the
    // braces.
    EXPECT_EQ(parse(messages), (std::vector<Event> { NrpnEvent { 5, 3, 4, 64 } }));
}

// Controller 20 would give a control event and the other three an NRPN event, so both kinds meet
// an unset onEvent. With no expectations, the test passes if nothing throws or crashes.
TEST(MidiParser, ParsesWithoutCallback)
{
    MidiParser parser;
    parser.parseMessage(cc(1, 20, 1));
    parser.parseMessage(cc(1, 99, 1));
    parser.parseMessage(cc(1, 98, 1));
    parser.parseMessage(cc(1, 6, 1));
}

} // namespace

} // namespace midiParserTests
