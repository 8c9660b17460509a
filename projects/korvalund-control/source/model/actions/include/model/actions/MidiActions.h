#pragma once

// MIDI control settings, and the messages of the selected MIDI input on their way to the parser.

#include "model/actions/ActionDeclaration.h"

#include "model/MidiDevice.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

#define TAMBERLY_MIDI_ACTIONS(X)                                                                                       \
    X(SetMidiDevice, (MidiDevice, device))                                                                             \
    X(ClearMidiDevice)                                                                                                 \
    /* 0 listens on every channel. */                                                                                  \
    X(SetMidiChannel, (int, channel))                                                                                  \
    /* Stands in for the system's list of inputs: identifier and name pairs. */                                        \
    X(InjectMidiDevices, (std::vector<MidiDevice>, devices))                                                           \
    X(SetMidiPickup, (bool, enabled))                                                                                  \
    X(SendMidiMessage, (juce::MidiMessage, message))

namespace tamberly::actions
{
TAMBERLY_MIDI_ACTIONS(TAMBERLY_DECLARE_ACTION)
} // namespace tamberly::actions
