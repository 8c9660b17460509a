/*
 * Turns parsed MIDI events into actions on the mixer, the preamps and the outputs. An event's
 * number is looked up in a control or NRPN map, and the mapping found is routed to one of three
 * handlers, which read the current state from the model and build the action. Finished actions go
 * to the bus, or into the caller's list when one was given. Continuous controls pass through
 * pickup first, which ignores a knob until it comes near the control's present position and then
 * follows it as a gesture until it rests. An event that leads to no action is reported as
 * unhandled.
 */
#include "app/midi/MidiMapper.h"

#include "korvalund/platform/ThreadCheck.h"

#include "midi/MidiValueConversions.h"

#include "model/actions/AutoGainActions.h"
#include "model/actions/InputActions.h"
#include "model/actions/MixerActions.h"
#include "model/actions/OutputActions.h"

#include "model/Matchers.h"
#include "model/TreeSchema.h"

#include "korvalund/actions/ActionOrigin.h"
#include "korvalund/platform/ValueTreeSearch.h"
#include "vov/StoredNumber.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

namespace tamberly
{

namespace
{

using namespace midi::conversions;

// Measured from the last event of a gesture, as each event starts the countdown again.
constexpr auto gestureTimeout = std::chrono::milliseconds(300);
// The window is five positions wide: the control's position and two either side.
constexpr int pickupDistance = 2;

// Splits the range in half: 63 is off, 64 is on.
bool isOn(Value value)
{
    return value >= 64;
}

// Controls that step through choices act on a full press only.
bool isTrigger(Value value)
{
    return value == 127;
}

// The entry at `index` of what passes the filter; nothing past the end (or before the start).
template <typename Item, typename Accept>
std::optional<Item> nthMatching(const juce::Array<Item>& items, int index, Accept accept)
{
    if (index < 0)
        return std::nullopt;
    // The filter is tested first, so only accepted items count down the index. With index 1, the
    // first accepted item takes it to 0 and the second is returned.
    for (const auto& item : items)
        if (accept(item) && index-- == 0)
            return item;
    return std::nullopt;
}

// The mix alone is enough for actions on a whole mix. The channel stays empty when the mapping
// names no channel type or the mix has no such channel.
struct MixerTarget
{
    std::optional<vov::MixId> mix;
    // As the model reads it by its mix and source.
    std::optional<MonoMixerChannel> channel;
};

InputChannel::Type readChannelType(const juce::ValueTree& node)
{
    return stringToInputChannelType(node[commonTreeConstants::channelType].toString());
}

// The mix's mono channels in the order of its groups, a stereo pair as its left then its right,
// as `Mix::getMonoChannels` lists them: only the channel looked for is read.
std::optional<MonoMixerChannel> findMonoMixerChannel(const juce::ValueTree& mix, InputChannel::Type type, int index)
{
    if (index < 0)
        return std::nullopt;
    // Counts as it tests: each node of the wanted type uses up one step of the index, so a node
    // must be tested once only and in order.
    const auto matches = [&](const juce::ValueTree& node) { return readChannelType(node) == type && index-- == 0; };
    for (const auto& group : mix)
    {
        if (! group.hasType(mixerChannelGroupTreeConstants::mixerChannelGroupType))
            continue;
        for (const auto& channel : group)
        {
            if (channel.hasType(mixerChannelNodeConstants::monoMixerChannelType))
            {
                if (matches(channel))
                    return MonoMixerChannel::fromValueTree(channel);
            }
            else if (channel.hasType(mixerChannelNodeConstants::stereoMixerChannelType))
            {
                // Each side counts as a channel of its own. With a stereo pair followed by a mono
                // channel of the same type, index 0 is the left, 1 the right and 2 the mono
                // channel.
                for (const auto& side : { channel.getChild(0), channel.getChild(1) })
                    if (matches(side))
                        return MonoMixerChannel::fromValueTree(side);
            }
        }
    }
    return std::nullopt;
}

MixerTarget getMixerParams(const midi::Mapping& mapping, const Model& model)
{
    if (! mapping.mixIndex)
        return {};
    // Each node below the mixer is a mix: only the one mapped is read, and of it only the channel
    // mapped, as a controller's stream asks for it many times a second.
    const auto mixer = model.getMixerSubtree();
    // An index past the end would give an invalid node, whose identifier falls back to 0 and would
    // pass for a real mix.
    if (*mapping.mixIndex < 0 || *mapping.mixIndex >= mixer.getNumChildren())
        return {};
    const auto mix = mixer.getChild(*mapping.mixIndex);

    // The identifier as the mix reads its own.
    MixerTarget target { vov::MixId { vov::storedNumber::toIntOr(mix.getProperty(mixTreeConstants::mixId, 0), 0) },
        std::nullopt };
    if (mapping.channelType)
        target.channel = findMonoMixerChannel(mix, *mapping.channelType, mapping.channelIndex);
    return target;
}

// The input as the n-th of its type in the order `Model::getInputChannels` lists them, found
// without reading every input; read once, as the model reads it by its source.
std::optional<InputChannel> getPreampParams(const midi::Mapping& mapping, const Model& model)
{
    if (! mapping.channelType || mapping.channelIndex < 0)
        return std::nullopt;
    const auto inputs = model.getInputsSubtree();
    if (! inputs.isValid())
        return std::nullopt;
    const auto isInputRoot = matchers::isInputRoot();
    // A copy to count down in the search below, where the decrement stands last so that only input
    // roots of the wanted type use it up.
    auto index = mapping.channelIndex;
    const auto node = korvalund::findMatchingTree(inputs,
        [&](const juce::ValueTree& candidate)
        { return isInputRoot(candidate) && readChannelType(candidate) == *mapping.channelType && index-- == 0; });
    if (! node.isValid())
        return std::nullopt;
    return InputChannel::fromValueTree(node);
}

// The index counts headphone outputs alone: index 0 is the first headphone output, however many
// other outputs are listed before it.
std::optional<OutputChannel> findHeadphoneOutput(const Model& model, int index)
{
    return nthMatching(model.getOutputChannels(), index,
        [](const OutputChannel& output) { return getType(output) == OutputType::headphones; });
}

vov::MonitorGroup getActiveMonitorGroup(const Model::MonitorSwitching& switching)
{
    return std::visit([](const auto& s) { return s.activeGroup; }, switching);
}

// Every group is marked as available, so cycling leaves none out.
std::vector<vov::ValueWithAvailability<vov::MonitorGroup>> getAvailableMonitorGroups(
    const Model::MonitorSwitching& switching)
{
    std::vector<vov::ValueWithAvailability<vov::MonitorGroup>> groups;
    std::visit(
        [&](const auto& s)
        {
            for (const auto& entry : s.groups)
                groups.push_back({ entry.first, vov::Available { true } });
        },
        switching);
    return groups;
}

// Steps to the available option after the current one, wrapping; the current value when none is
// available.
template <typename T>
T toCyclingValues(T current, std::vector<vov::ValueWithAvailability<T>> options)
{
    return vov::nextAvailableOption(vov::ValueWithOptions<T> { current, std::move(options) });
}

// The channel type takes no part: the first preamp and the first host channel of one mix and
// action move as one gesture.
juce::String mappingToIdentifier(const midi::Mapping& mapping)
{
    // The spaces keep the numbers apart: action 1 with channel 12 gives "1 12" and action 11 with
    // channel 2 gives "11 2". A mix index is added as a third number.
    auto identifier = juce::String(static_cast<int>(mapping.action)) + " " + juce::String(mapping.channelIndex);
    if (mapping.mixIndex)
        identifier << " " << *mapping.mixIndex;
    return identifier;
}

} // namespace

MidiMapper::MidiMapper(const Model& modelToRead, const korvalund::ActionDispatcher& bus)
    : model(modelToRead)
    , actions(bus)
    , ccMap(midi::cc::map())
    , nrpnMap(midi::nrpn::map())
{
}

MidiMapper::~MidiMapper()
{
    // Each timeout captures this mapper, so the tasks go before any other member does.
    gestures.clear();
}

// Collects the event's actions in `into` instead of sending them, so the caller can post them
// together with others. The list is borrowed for the length of this call only.
MidiMapper::HandleResult MidiMapper::handleEvent(
    const midi::Event& event, std::vector<std::unique_ptr<korvalund::Action>>& into)
{
    using Collected = decltype(collected);
    // Puts the earlier target back on every way out, an exception included; otherwise later
    // actions would go to a list that may no longer exist.
    struct Restore
    {
        Collected& slot;
        Collected previous;
        ~Restore() { slot = previous; }
    } const restore { collected, std::exchange(collected, &into) };
    return handleEvent(event);
}

MidiMapper::HandleResult MidiMapper::handleEvent(const midi::Event& event)
{
    KC_ASSERT_MESSAGE_THREAD();
    if (const auto* control = std::get_if<midi::ControlEvent>(&event))
    {
        const auto mapping = ccMap.find(control->cc);
        return mapping == ccMap.end() ? HandleResult::unhandled : handleMapping(mapping->second, control->value);
    }
    const auto& nrpn = std::get<midi::NrpnEvent>(event);
    // NRPN mappings are kept in two levels, first by the parameter's high part and then by its low
    // part; a miss at either level leaves the event unhandled.
    const auto parameters = nrpnMap.find(nrpn.parameterMsb);
    if (parameters == nrpnMap.end())
        return HandleResult::unhandled;
    const auto mapping = parameters->second.find(nrpn.parameterLsb);
    return mapping == parameters->second.end() ? HandleResult::unhandled : handleMapping(mapping->second, nrpn.value);
}

// The single exit for all actions of this class, which is how each one gets its MIDI origin. It
// reports the event as handled whatever becomes of the action on the bus.
template <typename ActionType, typename... Fields>
MidiMapper::HandleResult MidiMapper::dispatch(Fields&&... fields) const
{
    auto action = std::make_unique<ActionType>(std::forward<Fields>(fields)...);
    action->origin = ActionOrigin::midi;
    if (collected != nullptr)
        collected->push_back(std::move(action));
    else
        actions.dispatch(std::move(action));
    return HandleResult::handled;
}

// With pickup enabled, a knob must first meet the control. If the control stands at 60, a knob at
// 20 does nothing; 57 is still three away and ignored, while 58 is two away and takes hold. From
// then on the control follows the knob.
template <typename ActionType, typename... Fields>
MidiMapper::HandleResult MidiMapper::dispatchWithPotPickup(const PotPickupParams& params, Fields&&... fields)
{
    if (! model.getMidiPickupEnabled())
        return dispatch<ActionType>(std::forward<Fields>(fields)...);
    // Asked before the distance, since a fast turn may jump from 60 to 75 between two events and
    // would lose its hold if measured again.
    if (isGestureActiveFor(params.mapping))
    {
        continueGesture(params.mapping);
        return dispatch<ActionType>(std::forward<Fields>(fields)...);
    }
    if (std::abs(int { params.newValue } - int { params.currentValue }) > pickupDistance)
        return HandleResult::unhandled;
    startGesture(params.mapping);
    return dispatch<ActionType>(std::forward<Fields>(fields)...);
}

// The switch has no default case: an action added to the enumeration needs a case here, or it
// falls through to unhandled.
MidiMapper::HandleResult MidiMapper::handleMapping(const midi::Mapping& mapping, Value value)
{
    using midi::MidiAction;
    switch (mapping.action)
    {
        case MidiAction::mixerLevel:
        case MidiAction::mixerPan:
        case MidiAction::mixerMute:
        case MidiAction::mixerSolo:
        case MidiAction::mixLevel:
        case MidiAction::mixMute:
            return handleMixerMapping(mapping, value);
        case MidiAction::preampGain:
        case MidiAction::preamp48V:
        case MidiAction::preampVelvane:
        case MidiAction::preampAutoGain:
        case MidiAction::preampInst:
        case MidiAction::preampSafe:
        case MidiAction::preampHpf:
        case MidiAction::preampConsoleDrive:
        case MidiAction::preampConsoleDriveAmount:
        case MidiAction::preampInsert:
        case MidiAction::preampImpedance:
        case MidiAction::preampVelvaneMode:
            return handlePreampMapping(mapping, value);
        case MidiAction::monitorLevel:
        case MidiAction::monitorMute:
        case MidiAction::monitorDim:
        case MidiAction::monitorMono:
        case MidiAction::monitorAlt:
        case MidiAction::headphoneLevel:
        case MidiAction::headphoneMute:
        case MidiAction::talkback:
            return handleOutputMapping(mapping, value);
    }
    return HandleResult::unhandled;
}

MidiMapper::HandleResult MidiMapper::handleMixerMapping(const midi::Mapping& mapping, Value value)
{
    using midi::MidiAction;
    const auto [mix, channel] = getMixerParams(mapping, model);
    if (! mix)
        return HandleResult::unhandled;

    // Actions on the whole mix are settled first, because their mappings need no channel and would
    // fail the channel check below.
    switch (mapping.action)
    {
        case MidiAction::mixLevel:
        {
            const auto bus = model.getMix(*mix);
            if (! bus || ! bus->controls.level)
                return HandleResult::unhandled;
            // Pickup compares knob positions, so the model's level is turned back into a MIDI
            // value before it is set against the new one.
            return dispatchWithPotPickup<actions::SetMixLevel>(
                { mapping, fromMixerLevel(*bus->controls.level), value }, *mix, toMixerLevel(value));
        }
        case MidiAction::mixMute:
            // Switches skip pickup and set the state outright, so a repeated message asks for the
            // same state again instead of toggling it.
            return dispatch<actions::SetMixMute>(*mix, Mute { isOn(value) });
        default:
            break;
    }

    if (! channel)
        return HandleResult::unhandled;
    const auto source = channel->id;
    switch (mapping.action)
    {
        case MidiAction::mixerLevel:
            return dispatchWithPotPickup<actions::SetMixerLevel>(
                { mapping, fromMixerLevel(channel->controls.level), value }, *mix, source, toMixerLevel(value));
        case MidiAction::mixerPan:
            // Not every channel has a pan; without one there is no position to pick up from.
            if (! channel->controls.pan)
                return HandleResult::unhandled;
            return dispatchWithPotPickup<actions::SetMixerPan>(
                { mapping, fromPan(*channel->controls.pan), value }, *mix, source, toPan(value));
        case MidiAction::mixerMute:
            return dispatch<actions::SetMixerMute>(*mix, source, Mute { isOn(value) });
        case MidiAction::mixerSolo:
            return dispatch<actions::SetMixerSolo>(*mix, source, Solo { isOn(value) });
        default:
            return HandleResult::unhandled;
    }
}

MidiMapper::HandleResult MidiMapper::handlePreampMapping(const midi::Mapping& mapping, Value value)
{
    using midi::MidiAction;
    // These actions step or toggle, so they must run once per press. A button that sends 127 when
    // pressed and 0 when released acts on the 127 alone, and other values return before the input
    // is searched for.
    const auto isTriggered = mapping.action == MidiAction::preampAutoGain || mapping.action == MidiAction::preampInst
        || mapping.action == MidiAction::preampImpedance || mapping.action == MidiAction::preampVelvaneMode;
    if (isTriggered && ! isTrigger(value))
        return HandleResult::unhandled;

    const auto input = getPreampParams(mapping, model);
    if (! input)
        return HandleResult::unhandled;
    const auto channel = input->id;

    switch (mapping.action)
    {
        case MidiAction::preampGain:
        {
            const auto& range = input->controls.preampGainRange;
            const auto& gain = input->controls.preampGain;
            // The range is needed in both directions: to place the current gain on the knob's
            // scale and to turn the new value into a gain.
            if (! range || ! gain)
                return HandleResult::unhandled;
            return dispatchWithPotPickup<actions::SetPreampGain>(
                { mapping, fromPreampGain(*range, *gain), value }, channel, toPreampGain(*range, value));
        }
        case MidiAction::preamp48V:
            return dispatch<actions::SetPhantomPower>(channel, isOn(value));
        case MidiAction::preampVelvane:
            return dispatch<actions::SetVelvane>(channel, isOn(value));
        case MidiAction::preampAutoGain:
        {
            const auto state = model.getAutoGainState(channel);
            // The channel's own run is checked first, so that a second press cancels it. The test
            // below, which covers all channels, would otherwise stop the cancel too; it is there
            // to refuse a start while another channel is busy.
            if (state == AutoGainState::countingIn || state == AutoGainState::inProgress)
                return dispatch<actions::CancelAutoGain>();
            if (model.isAutoGainCountingInOnAnyChannel() || model.isAutoGainInProgressOnAnyChannel())
                return HandleResult::unhandled;
            return dispatch<actions::StartAutoGain>(channel);
        }
        case MidiAction::preampInst:
        {
            if (! input->controls.mode)
                return HandleResult::unhandled;
            // Steps through the modes this input offers, taking their availability into account.
            return dispatch<actions::SetInputMode>(
                channel, toCyclingValues(*input->controls.mode, input->availableInputModes));
        }
        case MidiAction::preampSafe:
            return dispatch<actions::SetPeakward>(channel, isOn(value));
        case MidiAction::preampHpf:
            return dispatch<actions::SetHighPassFilter>(channel, isOn(value));
        case MidiAction::preampConsoleDrive:
        {
            // One control serves two features: console is used when the input has it, drive only
            // when it does not.
            if (input->controls.console)
                return dispatch<actions::SetConsoleEnabled>(channel, isOn(value));
            if (input->controls.drive)
                return dispatch<actions::SetDriveEnabled>(channel, isOn(value));
            return HandleResult::unhandled;
        }
        case MidiAction::preampConsoleDriveAmount:
        {
            // Keeps the same preference as the on/off control above, so both act on the same
            // feature of an input.
            if (input->controls.console)
            {
                const auto& amount = input->controls.console->amount;
                return dispatchWithPotPickup<actions::SetConsoleAmount>(
                    { mapping, fromAmount(amount), value }, channel, toAmount(amount, value));
            }
            if (input->controls.drive)
            {
                const auto& amount = input->controls.drive->amount;
                return dispatchWithPotPickup<actions::SetDriveAmount>(
                    { mapping, fromAmount(amount), value }, channel, toAmount(amount, value));
            }
            return HandleResult::unhandled;
        }
        case MidiAction::preampInsert:
            return dispatch<actions::SetInsert>(channel, isOn(value));
        case MidiAction::preampImpedance:
        {
            const auto impedance = model.getImpedance(channel);
            if (! impedance)
                return HandleResult::unhandled;
            // The model already pairs the impedance with its options, so no list is built here as
            // it is for the modes.
            return dispatch<actions::SetImpedance>(channel, vov::nextAvailableOption(*impedance));
        }
        case MidiAction::preampVelvaneMode:
        {
            const auto mode = model.getVelvaneMode(channel);
            if (! mode)
                return HandleResult::unhandled;
            // Both modes are listed as available, so each full press swaps one for the other.
            return dispatch<actions::SetVelvaneMode>(channel,
                toCyclingValues(*mode,
                    { { vov::VelvaneMode::presence, vov::Available { true } },
                        { vov::VelvaneMode::presenceAndDrive, vov::Available { true } } }));
        }
        default:
            return HandleResult::unhandled;
    }
}

// Each case asks the model for the control first, and a control the device does not offer leaves
// the event unhandled.
MidiMapper::HandleResult MidiMapper::handleOutputMapping(const midi::Mapping& mapping, Value value)
{
    using midi::MidiAction;
    switch (mapping.action)
    {
        case MidiAction::monitorLevel:
            if (const auto level = model.getMainOutputsLevel())
                return dispatchWithPotPickup<actions::SetMainOutputLevel>(
                    { mapping, fromOutputLevel(*level), value }, toOutputLevel(value));
            return HandleResult::unhandled;
        case MidiAction::monitorMute:
            // Asks whether the mute exists, not whether it is on: a plain test that mistook "not
            // muted" for "no mute" would make muting impossible.
            if (model.getMainOutputsMuted().has_value())
                return dispatch<actions::SetMainOutputMute>(isOn(value));
            return HandleResult::unhandled;
        case MidiAction::monitorDim:
            if (model.getMainOutputsDimmed().has_value())
                return dispatch<actions::SetMainOutputDim>(isOn(value));
            return HandleResult::unhandled;
        case MidiAction::monitorMono:
            // Here presence is not enough: the control may exist and be unavailable for now.
            if (const auto mono = model.getMainOutputMono(); mono && mono->available)
                return dispatch<actions::SetMainOutputMono>(isOn(value));
            return HandleResult::unhandled;
        case MidiAction::monitorAlt:
        {
            // Steps to the next monitor group, so it answers to a full press only, like the
            // stepping preamp controls.
            if (! isTrigger(value))
                return HandleResult::unhandled;
            const auto switching = model.getMonitorSwitching();
            if (! switching)
                return HandleResult::unhandled;
            return dispatch<actions::SetActiveMonitorGroup>(
                toCyclingValues(getActiveMonitorGroup(*switching), getAvailableMonitorGroups(*switching)));
        }
        case MidiAction::headphoneLevel:
        {
            const auto output = findHeadphoneOutput(model, mapping.channelIndex);
            if (! output)
                return HandleResult::unhandled;
            const auto level = model.getOutputLevel(getMainId(*output));
            if (! level)
                return HandleResult::unhandled;
            // The level is read by the output's main identifier, but the action takes the whole
            // output; the mute below takes the identifier in both places.
            return dispatchWithPotPickup<actions::SetOutputLevel>(
                { mapping, fromOutputLevel(*level), value }, *output, toOutputLevel(value));
        }
        case MidiAction::headphoneMute:
        {
            const auto output = findHeadphoneOutput(model, mapping.channelIndex);
            if (! output || ! model.getHeadphoneMute(getMainId(*output)).has_value())
                return HandleResult::unhandled;
            return dispatch<actions::SetHeadphoneMute>(getMainId(*output), isOn(value));
        }
        case MidiAction::talkback:
            if (model.getTalkbackAvailable())
                return dispatch<actions::SetTalkbackActive>(isOn(value));
            return HandleResult::unhandled;
        default:
            return HandleResult::unhandled;
    }
}

// A gesture is active for as long as its entry is in the list; the timeout removes it.
bool MidiMapper::isGestureActiveFor(const midi::Mapping& mapping) const
{
    const auto identifier = mappingToIdentifier(mapping);
    return std::any_of(
        gestures.begin(), gestures.end(), [&](const Gesture& gesture) { return gesture.identifier == identifier; });
}

// Called only when no gesture is active for the mapping, which keeps the list to one entry per
// identifier. `endGesture` relies on that, as it removes a single entry.
void MidiMapper::startGesture(const midi::Mapping& mapping)
{
    auto identifier = mappingToIdentifier(mapping);
    // The timeout removes its own gesture while it fires; the task allows that.
    auto timeout = std::make_unique<korvalund::DelayedTask>([this, identifier] { endGesture(identifier); });
    timeout->invokeAfter(gestureTimeout);
    // The timeout's function holds its own copy of the identifier, so this one can be moved away.
    gestures.push_back({ std::move(identifier), std::move(timeout) });
}

// Pushes the end of the gesture back. With events 100 ms apart it goes on without limit; once 300
// ms pass without one, the knob has to meet the control again.
void MidiMapper::continueGesture(const midi::Mapping& mapping)
{
    const auto identifier = mappingToIdentifier(mapping);
    const auto gesture
        = std::find_if(gestures.begin(), gestures.end(), [&](const Gesture& g) { return g.identifier == identifier; });
    if (gesture != gestures.end())
        gesture->timeout->invokeAfter(gestureTimeout);
}

void MidiMapper::endGesture(const juce::String& identifier)
{
    const auto gesture
        = std::find_if(gestures.begin(), gestures.end(), [&](const Gesture& g) { return g.identifier == identifier; });
    // The erase destroys the task whose function may own the identifier passed in, so `identifier`
    // must not be read after it.
    if (gesture != gestures.end())
        gestures.erase(gesture);
}

} // namespace tamberly
