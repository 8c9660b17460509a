#pragma once

// Listens to one MIDI input. Made and destroyed on the message thread; the shell replaces it
// whenever the selected input or its availability changes, and never reuses one.

#include <juce_audio_devices/juce_audio_devices.h>

#include <functional>
#include <memory>

namespace tamberly
{

class MidiDeviceListener
{
public:
    // The function runs on the framework's MIDI input thread, so it must be safe to call there.
    class InputCallback : public juce::MidiInputCallback
    {
    public:
        void handleIncomingMidiMessage(juce::MidiInput* source, const juce::MidiMessage& message) override;

        // May be empty.
        std::function<void(const juce::MidiMessage&)> onMessage;
    };

    // Opens the input with this identifier and starts it. An input that cannot be opened leaves
    // the listener inert: no error, no retry.
    MidiDeviceListener(const juce::String& identifier, std::function<void(const juce::MidiMessage&)> callback);
    // Stops the input before the callback goes, so no message runs into a destroyed listener.
    ~MidiDeviceListener();

    MidiDeviceListener(const MidiDeviceListener&) = delete;
    MidiDeviceListener& operator=(const MidiDeviceListener&) = delete;

    bool isOpen() const noexcept { return input != nullptr; }

private:
    InputCallback inputCallback;
    std::unique_ptr<juce::MidiInput> input;
};

} // namespace tamberly
