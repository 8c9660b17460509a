#include "app/midi/MidiInputChain.h"

#include "midi/MidiMessageInbox.h"

#include "model/SkuSegmentation.h"
#include "model/actions/AnalyticsActions.h"
#include "model/actions/MidiActions.h"

#include "korvalund/platform/ThreadCheck.h"

#include <set>

namespace tamberly
{
namespace
{

juce::String getMidiMessageTypeForAnalytics(const juce::MidiMessage& message)
{
    static const std::set<int> midiNRPNNumbers { 6, 38, 98, 99 };
    if (message.isController())
        return midiNRPNNumbers.count(message.getControllerNumber()) != 0 ? "nrpn" : "cc";
    if (message.isProgramChange())
        return "program-change";
    if (message.isNoteOnOrOff())
        return "note";
    if (message.isSysEx())
        return "sysex";
    return "other";
}

bool isOnSelectedMidiChannel(const Model& model, const juce::MidiMessage& message)
{
    const auto channel = model.getMidiChannel();
    return channel == 0 || message.getChannel() == channel;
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
    buffer.onEvent = [this](midi::Event event)
    {
        if (mapper.handleEvent(event) != MidiMapper::HandleResult::handled)
            return;
        korvalund::analytics::CountlyEvent triggered("midi-event-triggered");
        triggered.addSegmentation(getSkuSegmentation(this->model));
        this->dispatcher.dispatch<actions::analytics::SendSingleFireEvent>(triggered);
    };
    this->dispatcher.addListener(*this);
}

MidiInputChain::~MidiInputChain()
{
    dispatcher.removeListener(*this);
    // The input stops before the parser and buffer it feeds; nothing they hold calls back after.
    listener.reset();
    midiActivityTimeout.cancel();
    parser.onEvent = nullptr;
    buffer.onEvent = nullptr;
    masterReference.clear();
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
        if (inbox->add(message))
            juce::MessageManager::callAsync([weak, inbox] { receiveBatch(weak, *inbox); });
    };
}

void MidiInputChain::receiveBatch(const juce::WeakReference<MidiInputChain>& weak, MidiMessageInbox& inbox)
{
    KC_ASSERT_MESSAGE_THREAD();
    // Taken even when the chain is gone, so that a later message posts a call of its own.
    for (const auto& message : inbox.takeAll())
    {
        // What a message dispatches may end the chain; the rest of the batch then goes with it.
        auto* chain = weak.get();
        if (chain == nullptr)
            return;
        chain->receive(message);
    }
}

void MidiInputChain::receive(const juce::MidiMessage& message)
{
    KC_ASSERT_MESSAGE_THREAD();
    if (message.isMidiClock())
        return;
    korvalund::analytics::CountlyEvent received("midi-message-received");
    received.addSegmentation("type", getMidiMessageTypeForAnalytics(message));
    received.addSegmentation("matches-selected-channel", isOnSelectedMidiChannel(model, message) ? "true" : "false");
    dispatcher.dispatch<actions::analytics::SendSingleFireEvent>(received);
    if (message.isController() || message.isNoteOnOrOff())
        dispatcher.dispatch<actions::SendMidiMessage>(message);
}

void MidiInputChain::handleAction(const korvalund::Action& action)
{
    if (const auto* midi = action.to<actions::SendMidiMessage>())
        handleSendMidiMessage(midi->message);
}

void MidiInputChain::handleSendMidiMessage(const juce::MidiMessage& message)
{
    KC_ASSERT_MESSAGE_THREAD();
    model.setMidiActive(true);
    midiActivityTimeout.invokeAfter(std::chrono::milliseconds(500));
    if (isOnSelectedMidiChannel(model, message))
        parser.parseMessage(message);
}

} // namespace tamberly
