#pragma once

// Keeps the model's list of MIDI inputs and the state of the chosen input, and handles the MIDI
// settings actions. Message thread only; the application object owns exactly one.

#include "model/MidiDevice.h"
#include "model/Model.h"

#include "korvalund/actions/ActionDispatcher.h"

#include <juce_events/juce_events.h>

#include <functional>
#include <vector>

namespace tamberly
{

class MidiDeviceManager : public korvalund::ActionDispatcher::Listener, private juce::Timer
{
public:
    // Where the system's list of inputs comes from: the framework's, unless a test gives its own.
    using DeviceLister = std::function<std::vector<MidiDevice>()>;

    // Registers with the bus and writes the current list into the model at once.
    MidiDeviceManager(const Model& model, const korvalund::ActionDispatcher& actions,
        DeviceLister listDevices = &MidiDeviceManager::enumerateDevices);
    ~MidiDeviceManager() override;

    MidiDeviceManager(const MidiDeviceManager&) = delete;
    MidiDeviceManager& operator=(const MidiDeviceManager&) = delete;

    // The framework's inputs in the order it reports them, each marked available; none without the
    // ALSA sequencer, which is then not asked for.
    static std::vector<MidiDevice> enumerateDevices();

    // Replaces the model's list; a selected device is available while a listed device has its
    // identifier (names and flags are not compared, the stored name is kept).
    void applyAvailableDevices(const std::vector<MidiDevice>& devices);
    void refreshAvailableDevices();

    void handleAction(const korvalund::Action& action) override;

private:
    // JUCE 7 on Linux tells nobody when the list changes, so it is asked about once a second and
    // applied when it differs from the last one asked.
    void timerCallback() override;

    Model model;
    korvalund::ActionDispatcher actions;
    DeviceLister listDevices;
    std::vector<MidiDevice> lastListed;
};

} // namespace tamberly
