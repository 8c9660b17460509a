/*
 * Keeps one MIDI input open for the object's lifetime and hands its messages to a callback.
 */
#include "app/midi/MidiDeviceListener.h"

#include "korvalund/platform/ThreadCheck.h"

namespace tamberly
{

void MidiDeviceListener::InputCallback::handleIncomingMidiMessage(juce::MidiInput*, const juce::MidiMessage& message)
{
    if (onMessage)
        onMessage(message);
}

MidiDeviceListener::MidiDeviceListener(
    const juce::String& identifier, std::function<void(const juce::MidiMessage&)> callback)
{
    KC_ASSERT_MESSAGE_THREAD();
    // Set before the input starts, as messages may then arrive at once on another thread.
    inputCallback.onMessage = std::move(callback);
    input = juce::MidiInput::openDevice(identifier, &inputCallback);
    if (input != nullptr)
        input->start();
}

MidiDeviceListener::~MidiDeviceListener()
{
    if (input != nullptr)
    {
        input->stop();
        input.reset();
    }
}

} // namespace tamberly
