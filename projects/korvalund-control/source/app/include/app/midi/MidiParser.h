#pragma once

// Turns the controller messages of the selected MIDI input into control and NRPN events.
// Message thread only: the shell feeds it from its handler of the posted MIDI messages.

#include "app/midi/MidiEvent.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <functional>
#include <optional>

namespace tamberly
{

// Data entry MSB and LSB, NRPN parameter LSB and MSB: the parser never passes them as controls.
bool isNrpnController(int controller);

class MidiParser
{
public:
    // Emits at most one event; everything but controller messages is dropped.
    void parseMessage(const juce::MidiMessage& message);

    // May be empty: events are then dropped.
    std::function<void(midi::Event)> onEvent;

private:
    // The parameter-number state of one channel. It persists across data entries and is never
    // reset, as senders send the parameter number once and then only data entries.
    struct ChannelState
    {
        std::optional<int> parameterMsb;
        std::optional<int> parameterLsb;
        bool isNrpn = false;
    };

    // The NRPN event that a data entry completes, if any, after taking the controller into
    // the channel's state.
    std::optional<midi::NrpnEvent> detect(int channel, int controller, int value);

    std::array<ChannelState, 16> channels;
};

} // namespace tamberly
