#pragma once

// Turns each buffered MIDI event into at most one user action, marked as coming from MIDI, with
// soft takeover of continuous controls: while pickup is on, a fader whose position differs from
// the control's value takes over only once it comes within two steps of it. Message thread only.

#include "app/midi/MidiEvent.h"
#include "app/midi/MidiMapping.h"

#include "model/Model.h"

#include "korvalund/actions/ActionDispatcher.h"
#include "korvalund/platform/DelayedTask.h"

#include <cstdint>
#include <list>
#include <memory>
#include <vector>

namespace tamberly
{

class MidiMapper
{
public:
    enum class HandleResult
    {
        handled = 0,
        unhandled = 1,
    };

    MidiMapper(const Model& model, const korvalund::ActionDispatcher& actions);
    // Every gesture goes with the mapper; none of their timeouts fires afterwards.
    ~MidiMapper();

    MidiMapper(const MidiMapper&) = delete;
    MidiMapper& operator=(const MidiMapper&) = delete;

    HandleResult handleEvent(const midi::Event& event);
    // The same, with the action appended to `into` instead of dispatched, so that the caller posts
    // it together with what goes along with it.
    HandleResult handleEvent(const midi::Event& event, std::vector<std::unique_ptr<korvalund::Action>>& into);
    HandleResult handleMapping(const midi::Mapping& mapping, std::uint8_t value);

    // While a control moves, its gesture lets every value through; it ends 0.3 s after the last.
    bool isGestureActiveFor(const midi::Mapping& mapping) const;

private:
    struct Gesture
    {
        juce::String identifier;
        std::unique_ptr<korvalund::DelayedTask> timeout;
    };

    struct PotPickupParams
    {
        midi::Mapping mapping;
        // The control's present value as a 7-bit position.
        std::uint8_t currentValue = 0;
        std::uint8_t newValue = 0;
    };

    template <typename ActionType, typename... Fields>
    HandleResult dispatch(Fields&&... fields) const;
    template <typename ActionType, typename... Fields>
    HandleResult dispatchWithPotPickup(const PotPickupParams& params, Fields&&... fields);

    HandleResult handleMixerMapping(const midi::Mapping& mapping, std::uint8_t value);
    HandleResult handlePreampMapping(const midi::Mapping& mapping, std::uint8_t value);
    HandleResult handleOutputMapping(const midi::Mapping& mapping, std::uint8_t value);

    void startGesture(const midi::Mapping& mapping);
    void continueGesture(const midi::Mapping& mapping);
    void endGesture(const juce::String& identifier);

    Model model;
    korvalund::ActionDispatcher actions;
    const midi::cc::Map& ccMap;
    const midi::nrpn::Map& nrpnMap;
    std::list<Gesture> gestures;
    // Where actions go instead of the bus while a caller collects them.
    std::vector<std::unique_ptr<korvalund::Action>>* collected = nullptr;
};

} // namespace tamberly
