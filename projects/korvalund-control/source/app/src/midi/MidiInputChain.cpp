#include "app/midi/MidiInputChain.h"

#include "midi/MidiMessageInbox.h"

#include "model/SkuSegmentation.h"
#include "model/TreeSchema.h"
#include "model/actions/AnalyticsActions.h"
#include "model/actions/MidiActions.h"

#include "korvalund/platform/ThreadCheck.h"

#include <array>
#include <cmath>
#include <set>
#include <utility>

namespace tamberly
{
namespace
{

// A message's kind as the analytics count it, an index into the events below.
enum class MidiMessageType
{
    cc,
    nrpn,
    programChange,
    note,
    sysex,
    other,
};
constexpr std::size_t midiMessageTypeCount = 6;

MidiMessageType getMidiMessageTypeForAnalytics(const juce::MidiMessage& message)
{
    static const std::set<int> midiNRPNNumbers { 6, 38, 98, 99 };
    if (message.isController())
        return midiNRPNNumbers.count(message.getControllerNumber()) != 0 ? MidiMessageType::nrpn : MidiMessageType::cc;
    if (message.isProgramChange())
        return MidiMessageType::programChange;
    if (message.isNoteOnOrOff())
        return MidiMessageType::note;
    if (message.isSysEx())
        return MidiMessageType::sysex;
    return MidiMessageType::other;
}

// Every message is counted, and the count's texts take a dozen allocations to build: each of the
// twelve events is built once and copied with the time of the batch the message came in.
korvalund::analytics::CountlyEvent makeReceivedEvent(
    MidiMessageType type, bool onSelectedChannel, juce::int64 secondsSince1970)
{
    using Events = std::array<std::array<korvalund::analytics::CountlyEvent, 2>, midiMessageTypeCount>;
    static const auto events = []
    {
        const char* const typeNames[midiMessageTypeCount] = { "cc", "nrpn", "program-change", "note", "sysex", "other" };
        const auto build = [&](std::size_t type, bool matches)
        {
            korvalund::analytics::CountlyEvent received("midi-message-received");
            received.addSegmentation("type", typeNames[type]);
            received.addSegmentation("matches-selected-channel", matches ? "true" : "false");
            return received;
        };
        const auto both = [&](std::size_t type) { return std::array { build(type, false), build(type, true) }; };
        return Events { both(0), both(1), both(2), both(3), both(4), both(5) };
    }();
    auto event = events[static_cast<std::size_t>(type)][onSelectedChannel ? 1 : 0];
    event.setTimestamp(secondsSince1970);
    return event;
}

bool isOnMidiChannel(int channel, const juce::MidiMessage& message)
{
    return channel == 0 || message.getChannel() == channel;
}

bool isOnSelectedMidiChannel(const Model& model, const juce::MidiMessage& message)
{
    return isOnMidiChannel(model.getMidiChannel(), message);
}

} // namespace

MidiInputChain::MidiInputChain(Model& model, const korvalund::ActionDispatcher& dispatcher)
    : model(model)
    , dispatcher(dispatcher)
    , mapper(model, dispatcher)
    , midiActivityTimeout([this] { this->model.setMidiActive(false); })
    , inbox(std::make_shared<MidiMessageInbox>())
{
    parser.onEvent = [this](midi::Event event) { buffer.bufferEvent(event); };
    // What the buffer forwards while a message is parsed goes with that message's post; what a
    // flush forwards waits for the flush's end.
    buffer.onEvent = [this](midi::Event event) { map(event, mappedInto != nullptr ? *mappedInto : flushed); };
    buffer.onFlushed = [this] { this->dispatcher.dispatchAll(std::exchange(flushed, {})); };
    this->dispatcher.addListener(*this);
}

MidiInputChain::~MidiInputChain()
{
    stopTimer();
    // Later messages ask for a call of their own again, which finds the chain gone.
    inbox->takeAll(false, taken);
    dispatcher.removeListener(*this);
    // The input stops before the parser and buffer it feeds; nothing they hold calls back after.
    listener.reset();
    midiActivityTimeout.cancel();
    parser.onEvent = nullptr;
    buffer.onEvent = nullptr;
    buffer.onFlushed = nullptr;
    masterReference.clear();
}

void MidiInputChain::map(const midi::Event& event, Actions& into)
{
    // The action and its count reach the bus together.
    if (mapper.handleEvent(event, into) == MidiMapper::HandleResult::handled)
        into.push_back(std::make_unique<actions::analytics::SendSingleFireEvent>(makeTriggeredEvent()));
}

korvalund::analytics::CountlyEvent MidiInputChain::makeTriggeredEvent()
{
    // The segmentation follows the product name alone, so the event is built again only when the
    // stored name is another than the one it was built from.
    const auto productName = model.getDeviceSubtree()[deviceTreeConstants::productName];
    if (! triggeredEvent || triggeredEventProductName != productName)
    {
        triggeredEvent.emplace("midi-event-triggered");
        triggeredEvent->addSegmentation(getSkuSegmentation(model));
        triggeredEventProductName = productName;
    }
    auto event = *triggeredEvent;
    event.setTimestamp(juce::Time::currentTimeMillis() / 1000);
    return event;
}

void MidiInputChain::initialiseMidiDeviceListener()
{
    KC_ASSERT_MESSAGE_THREAD();
    midiActivityTimeout.cancel();
    listener.reset();
    model.setMidiActive(false);
    const auto selected = model.getSelectedMidiDevice();
    if (! selected)
        return;
    listener = std::make_unique<MidiDeviceListener>(selected->identifier, makeInputFunction());
}

std::function<void(const juce::MidiMessage&)> MidiInputChain::makeInputFunction()
{
    // The weak reference is made here, on the message thread; the MIDI thread only copies it.
    juce::WeakReference<MidiInputChain> weak(this);
    return [weak, inbox = inbox](const juce::MidiMessage& message)
    {
        // Clock messages go no further than here: a sender's tempo stream never wakes anything.
        if (message.isMidiClock())
            return;
        if (inbox->add(message))
            juce::MessageManager::callAsync([weak, inbox] { receiveBatch(weak, *inbox); });
    };
}

void MidiInputChain::receiveBatch(const juce::WeakReference<MidiInputChain>& weak, MidiMessageInbox& inbox)
{
    KC_ASSERT_MESSAGE_THREAD();
    // Taken even when the chain is gone, so that a later message posts a call of its own.
    auto* chain = weak.get();
    if (chain == nullptr)
    {
        std::vector<juce::MidiMessage> dropped;
        inbox.takeAll(false, dropped);
        return;
    }
    inbox.takeAll(true, chain->taken);
    if (! chain->taken.empty())
        chain->receive(chain->taken);
}

void MidiInputChain::timerCallback()
{
    inbox->takeAll(true, taken);
    // The stream has paused: the next message is taken at once again. A flush due now is the
    // buffer's own to make.
    if (taken.empty())
        stopTimer();
    else
        receive(taken);
}

void MidiInputChain::scheduleNextTake()
{
    // The time to the buffer's next flush is cut into equal waits of at most a period, so that a
    // take comes when the flush is due and the flush is made in its turn, not in one of its own.
    const auto now = std::chrono::steady_clock::now();
    std::chrono::duration<double, std::milli> wait = collectPeriod;
    if (const auto flushAt = buffer.getNextFlushTime(); flushAt && *flushAt > now)
    {
        const std::chrono::duration<double, std::milli> untilFlush = *flushAt - now;
        wait = untilFlush / std::ceil(untilFlush / collectPeriod);
    }
    // Called from the timer's own callback, a running timer has just begun its period again.
    if (const auto interval = std::max(1, static_cast<int>(std::ceil(wait.count())));
        ! isTimerRunning() || getTimerInterval() != interval)
    {
        stopTimer();
        startTimer(interval);
    }
}

void MidiInputChain::receive(const std::vector<juce::MidiMessage>& batch)
{
    KC_ASSERT_MESSAGE_THREAD();
    Actions actions;
    actions.reserve(2 * batch.size());
    // The flush due now goes first: its values came before this batch.
    {
        // Set back however the flush ends: the sink lives on this frame.
        const juce::ScopedValueSetter<Actions*> into(mappedInto, &actions);
        buffer.flushIfDue();
    }
    bool passedOn = false;
    // A batch spans a few milliseconds at most: one channel and one time for all of it.
    const auto channel = model.getMidiChannel();
    const auto now = juce::Time::currentTimeMillis() / 1000;
    for (const auto& message : batch)
    {
        const auto onChannel = isOnMidiChannel(channel, message);
        actions.push_back(std::make_unique<actions::analytics::SendSingleFireEvent>(
            makeReceivedEvent(getMidiMessageTypeForAnalytics(message), onChannel, now)));
        if (message.isController() || message.isNoteOnOrOff())
        {
            auto send = std::make_unique<actions::SendMidiMessage>(message);
            // Marked as the input's own: it is parsed here, and its activity was raised for the
            // whole batch.
            send->origin = ActionOrigin::midi;
            actions.push_back(std::move(send));
            passedOn = true;
            // What the message moves follows it in the same post, so a control moved on the
            // hardware moves in the turn that delivers the message.
            if (onChannel)
                parse(message, actions);
        }
    }
    if (passedOn)
        raiseActivity();
    dispatcher.dispatchAll(std::move(actions));
    // The inbox now waits for this chain's take: there must be one.
    scheduleNextTake();
}

void MidiInputChain::handleAction(const korvalund::Action& action)
{
    if (const auto* midi = action.to<actions::SendMidiMessage>())
        if (midi->origin != ActionOrigin::midi)
            handleSendMidiMessage(midi->message);
}

void MidiInputChain::handleSendMidiMessage(const juce::MidiMessage& message)
{
    KC_ASSERT_MESSAGE_THREAD();
    raiseActivity();
    if (! isOnSelectedMidiChannel(model, message))
        return;
    Actions mapped;
    parse(message, mapped);
    dispatcher.dispatchAll(std::move(mapped));
}

void MidiInputChain::raiseActivity()
{
    model.setMidiActive(true);
    midiActivityTimeout.invokeAfter(std::chrono::milliseconds(500));
}

void MidiInputChain::parse(const juce::MidiMessage& message, Actions& mapped)
{
    const juce::ScopedValueSetter<Actions*> into(mappedInto, &mapped);
    parser.parseMessage(message);
}

} // namespace tamberly
