/*
 * Keeps the model's MIDI settings and device list up to date. A timer polls the system's inputs
 * once a second on the message thread and writes the model only when the list has changed, while
 * actions from the bus change the selected device, the channel and the pickup setting. Whichever
 * way a list arrives, it also decides whether the selected device counts as available.
 */
#include "app/midi/MidiDeviceManager.h"

#include "korvalund/platform/ThreadCheck.h"

#include "model/actions/MidiActions.h"
#include "pal/AlsaMessageLog.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <algorithm>

namespace tamberly
{

namespace
{
constexpr int listPollMilliseconds = 1000;
} // namespace

MidiDeviceManager::MidiDeviceManager(
    const Model& modelToWrite, const korvalund::ActionDispatcher& bus, DeviceLister lister)
    : model(modelToWrite)
    , actions(bus)
    , listDevices(std::move(lister))
{
    KC_ASSERT_MESSAGE_THREAD();
    startTimer(listPollMilliseconds);
    actions.addListener(*this);
    refreshAvailableDevices();
}

MidiDeviceManager::~MidiDeviceManager()
{
    actions.removeListener(*this);
    stopTimer();
}

std::vector<MidiDevice> MidiDeviceManager::enumerateDevices()
{
    // Every MIDI input is a port of the sequencer: without it there are none, and the framework
    // would try to open it again at every poll.
    if (! Pal::isAlsaSequencerPresent())
        return {};
    std::vector<MidiDevice> devices;
    for (const auto& info : juce::MidiInput::getAvailableDevices())
        devices.push_back({ info.identifier, info.name, true });
    return devices;
}

// The selection survives the loss of its device: only its availability changes, so a device
// plugged in again under the same identifier is available without a new choice.
void MidiDeviceManager::applyAvailableDevices(const std::vector<MidiDevice>& devices)
{
    model.setAvailableMidiDevices(devices);
    if (const auto selected = model.getSelectedMidiDevice())
        model.setSelectedMidiDeviceAvailability(std::any_of(devices.begin(), devices.end(),
            [&](const MidiDevice& device) { return device.identifier == selected->identifier; }));
}

// Applies the list even if it is unchanged, which gives the model its first list at construction.
void MidiDeviceManager::refreshAvailableDevices()
{
    lastListed = listDevices();
    applyAvailableDevices(lastListed);
}

void MidiDeviceManager::timerCallback()
{
    KC_ASSERT_MESSAGE_THREAD();
    // Compared with the last list from the system, not with the model's.
    if (auto listed = listDevices(); listed != lastListed)
    {
        lastListed = std::move(listed);
        applyAvailableDevices(lastListed);
    }
}

void MidiDeviceManager::handleAction(const korvalund::Action& action)
{
    KC_ASSERT_MESSAGE_THREAD();
    if (const auto* set = action.to<actions::SetMidiDevice>())
        model.setSelectedMidiDevice(set->device);
    else if (action.to<actions::ClearMidiDevice>() != nullptr)
        model.clearSelectedMidiDevice();
    else if (const auto* channel = action.to<actions::SetMidiChannel>())
        model.setMidiChannel(channel->channel);
    else if (const auto* inject = action.to<actions::InjectMidiDevices>())
    {
        // The list stands in for the system's, whose inputs are all present.
        auto devices = inject->devices;
        for (auto& device : devices)
            device.isAvailable = true;
        // `lastListed` is left alone, so an injected list stays in the model until the system's
        // own list changes.
        applyAvailableDevices(devices);
    }
    else if (const auto* pickup = action.to<actions::SetMidiPickup>())
        model.setMidiPickupEnabled(pickup->enabled);
}

} // namespace tamberly
