#pragma once

// The application's MIDI input: the listener of the selected input, the parser, the buffer and
// the mapper wired one to the next, the model's MIDI activity kept up for half a second after
// each message, and the analytics counts of MIDI use. Message thread, except the input function,
// which the framework calls on its MIDI input thread and which only hands the message over
// (through the inbox, which the input function shares).
//
// The message thread wakes once per batch of what came while it slept: the first message after a
// quiet spell is taken at once, so a control moved on the hardware moves on screen at once; while a
// stream goes on, what came is taken at most `collectPeriod` (17 ms, a frame at 60 Hz) apart, in
// step with the buffer's periodic flush, which is made in a take's turn. Each batch's messages,
// their counts and what they move (the flush's values, and a control's first value, which goes
// through the buffer at once) reach the bus as one post.

#include "app/midi/MidiBuffer.h"
#include "app/midi/MidiDeviceListener.h"
#include "app/midi/MidiMapper.h"
#include "app/midi/MidiParser.h"

#include "korvalund/actions/ActionDispatcher.h"
#include "korvalund/analytics/CountlyEvent.h"
#include "korvalund/platform/DelayedTask.h"
#include "model/Model.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

namespace tamberly
{

class MidiMessageInbox;

class MidiInputChain : private korvalund::ActionDispatcher::Listener,
                       private juce::Timer
{
public:
    // The longest a message of a continuing stream waits for the message thread: a frame at 60 Hz,
    // in the whole milliseconds of the framework's timers.
    static constexpr std::chrono::milliseconds collectPeriod { 17 };

    MidiInputChain(Model& model, const korvalund::ActionDispatcher& dispatcher);
    ~MidiInputChain() override;

    MidiInputChain(const MidiInputChain&) = delete;
    MidiInputChain& operator=(const MidiInputChain&) = delete;

    // Closes the open input, clears the activity and opens the selected input, if any; an
    // unavailable one simply does not open.
    void initialiseMidiDeviceListener();

    // A message for the chain (`SendMidiMessage`): activity raised, then parsed when it is on the
    // selected channel.
    void handleSendMidiMessage(const juce::MidiMessage& message);

    // What the framework's MIDI input thread calls with each message: it touches nothing but the
    // chain's inbox and the message queue, and the message is dropped once the chain is gone.
    std::function<void(const juce::MidiMessage&)> makeInputFunction();

    bool isInputOpen() const noexcept { return listener != nullptr && listener->isOpen(); }
    bool hasListener() const noexcept { return listener != nullptr; }

private:
    using Actions = std::vector<std::unique_ptr<korvalund::Action>>;

    void handleAction(const korvalund::Action& action) override;
    void timerCallback() override;
    void receive(const std::vector<juce::MidiMessage>& batch);
    void raiseActivity();
    void scheduleNextTake();
    // Parses the message; the actions of the events it forwards go into `mapped`.
    void parse(const juce::MidiMessage& message, Actions& mapped);
    void map(const midi::Event& event, Actions& into);
    korvalund::analytics::CountlyEvent makeTriggeredEvent();
    // Message thread: what the inbox holds, in order, for as long as the chain lives.
    static void receiveBatch(const juce::WeakReference<MidiInputChain>& weak, MidiMessageInbox& inbox);

    Model model;
    korvalund::ActionDispatcher dispatcher;
    std::unique_ptr<MidiDeviceListener> listener;
    MidiParser parser;
    MidiBuffer buffer;
    MidiMapper mapper;
    korvalund::DelayedTask midiActivityTimeout;
    // Shared with every input function made, which may outlive the chain.
    std::shared_ptr<MidiMessageInbox> inbox;
    // The last batch taken; its storage goes back to the inbox at the next take.
    std::vector<juce::MidiMessage> taken;
    // Where the events the buffer forwards are mapped to while a message is parsed; the actions of
    // a flush gather in `flushed` until its end.
    Actions* mappedInto = nullptr;
    Actions flushed;
    // "midi-event-triggered" as last built, and the stored product name it was built from.
    std::optional<korvalund::analytics::CountlyEvent> triggeredEvent;
    juce::var triggeredEventProductName;

    JUCE_DECLARE_WEAK_REFERENCEABLE(MidiInputChain)
};

} // namespace tamberly
