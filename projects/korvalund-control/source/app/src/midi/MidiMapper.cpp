#include "app/midi/MidiMapper.h"

#include "korvalund/platform/ThreadCheck.h"

#include "midi/MidiValueConversions.h"

#include "model/actions/AutoGainActions.h"
#include "model/actions/InputActions.h"
#include "model/actions/MixerActions.h"
#include "model/actions/OutputActions.h"

#include "korvalund/actions/ActionOrigin.h"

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

constexpr auto gestureTimeout = std::chrono::milliseconds(300);
// The window is five positions wide: the control's position and two either side.
constexpr int pickupDistance = 2;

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
    for (const auto& item : items)
        if (accept(item) && index-- == 0)
            return item;
    return std::nullopt;
}

struct MixerTarget
{
    std::optional<vov::MixId> mix;
    std::optional<vov::SourceId> source;
};

MixerTarget getMixerParams(const midi::Mapping& mapping, const Model& model)
{
    if (! mapping.mixIndex)
        return {};
    // Each node below the mixer is a mix: only the one mapped is read, as a controller's stream
    // asks for it many times a second.
    const auto mixer = model.getMixerSubtree();
    if (*mapping.mixIndex < 0 || *mapping.mixIndex >= mixer.getNumChildren())
        return {};
    const auto mix = Mix::fromValueTree(mixer.getChild(*mapping.mixIndex));

    MixerTarget target { mix.id, std::nullopt };
    if (mapping.channelType)
        if (const auto channel = nthMatching(mix.getMonoChannels(), mapping.channelIndex,
                [&](const MonoMixerChannel& c) { return c.type == *mapping.channelType; }))
            target.source = channel->id;
    return target;
}

std::optional<vov::SourceId> getPreampParams(const midi::Mapping& mapping, const Model& model)
{
    if (! mapping.channelType)
        return std::nullopt;
    const auto input = nthMatching(model.getInputChannels(), mapping.channelIndex,
        [&](const InputChannel& channel) { return channel.type == *mapping.channelType; });
    if (! input)
        return std::nullopt;
    return input->id;
}

std::optional<OutputChannel> findHeadphoneOutput(const Model& model, int index)
{
    return nthMatching(model.getOutputChannels(), index,
        [](const OutputChannel& output) { return getType(output) == OutputType::headphones; });
}

vov::MonitorGroup getActiveMonitorGroup(const Model::MonitorSwitching& switching)
{
    return std::visit([](const auto& s) { return s.activeGroup; }, switching);
}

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
    gestures.clear();
}

MidiMapper::HandleResult MidiMapper::handleEvent(
    const midi::Event& event, std::vector<std::unique_ptr<korvalund::Action>>& into)
{
    using Collected = decltype(collected);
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
    const auto parameters = nrpnMap.find(nrpn.parameterMsb);
    if (parameters == nrpnMap.end())
        return HandleResult::unhandled;
    const auto mapping = parameters->second.find(nrpn.parameterLsb);
    return mapping == parameters->second.end() ? HandleResult::unhandled : handleMapping(mapping->second, nrpn.value);
}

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

template <typename ActionType, typename... Fields>
MidiMapper::HandleResult MidiMapper::dispatchWithPotPickup(const PotPickupParams& params, Fields&&... fields)
{
    if (! model.getMidiPickupEnabled())
        return dispatch<ActionType>(std::forward<Fields>(fields)...);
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
    const auto [mix, source] = getMixerParams(mapping, model);
    if (! mix)
        return HandleResult::unhandled;

    switch (mapping.action)
    {
        case MidiAction::mixLevel:
        {
            const auto bus = model.getMix(*mix);
            if (! bus || ! bus->controls.level)
                return HandleResult::unhandled;
            return dispatchWithPotPickup<actions::SetMixLevel>(
                { mapping, fromMixerLevel(*bus->controls.level), value }, *mix, toMixerLevel(value));
        }
        case MidiAction::mixMute:
            return dispatch<actions::SetMixMute>(*mix, Mute { isOn(value) });
        default:
            break;
    }

    if (! source)
        return HandleResult::unhandled;
    switch (mapping.action)
    {
        case MidiAction::mixerLevel:
        {
            const auto channel = model.getMonoMixerChannel(*mix, *source);
            if (! channel)
                return HandleResult::unhandled;
            return dispatchWithPotPickup<actions::SetMixerLevel>(
                { mapping, fromMixerLevel(channel->controls.level), value }, *mix, *source, toMixerLevel(value));
        }
        case MidiAction::mixerPan:
        {
            const auto channel = model.getMonoMixerChannel(*mix, *source);
            if (! channel || ! channel->controls.pan)
                return HandleResult::unhandled;
            return dispatchWithPotPickup<actions::SetMixerPan>(
                { mapping, fromPan(*channel->controls.pan), value }, *mix, *source, toPan(value));
        }
        case MidiAction::mixerMute:
            return dispatch<actions::SetMixerMute>(*mix, *source, Mute { isOn(value) });
        case MidiAction::mixerSolo:
            return dispatch<actions::SetMixerSolo>(*mix, *source, Solo { isOn(value) });
        default:
            return HandleResult::unhandled;
    }
}

MidiMapper::HandleResult MidiMapper::handlePreampMapping(const midi::Mapping& mapping, Value value)
{
    using midi::MidiAction;
    const auto isTriggered = mapping.action == MidiAction::preampAutoGain || mapping.action == MidiAction::preampInst
        || mapping.action == MidiAction::preampImpedance || mapping.action == MidiAction::preampVelvaneMode;
    if (isTriggered && ! isTrigger(value))
        return HandleResult::unhandled;

    const auto source = getPreampParams(mapping, model);
    if (! source)
        return HandleResult::unhandled;
    const auto channel = *source;

    switch (mapping.action)
    {
        case MidiAction::preampGain:
        {
            const auto range = model.getPreampGainRange(channel);
            const auto gain = model.getPreampGain(channel);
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
            if (state == AutoGainState::countingIn || state == AutoGainState::inProgress)
                return dispatch<actions::CancelAutoGain>();
            if (model.isAutoGainCountingInOnAnyChannel() || model.isAutoGainInProgressOnAnyChannel())
                return HandleResult::unhandled;
            return dispatch<actions::StartAutoGain>(channel);
        }
        case MidiAction::preampInst:
        {
            const auto input = model.getInputChannel(channel);
            if (! input || ! input->controls.mode)
                return HandleResult::unhandled;
            return dispatch<actions::SetInputMode>(
                channel, toCyclingValues(*input->controls.mode, input->availableInputModes));
        }
        case MidiAction::preampSafe:
            return dispatch<actions::SetPeakward>(channel, isOn(value));
        case MidiAction::preampHpf:
            return dispatch<actions::SetHighPassFilter>(channel, isOn(value));
        case MidiAction::preampConsoleDrive:
        {
            const auto input = model.getInputChannel(channel);
            if (input && input->controls.console)
                return dispatch<actions::SetConsoleEnabled>(channel, isOn(value));
            if (input && input->controls.drive)
                return dispatch<actions::SetDriveEnabled>(channel, isOn(value));
            return HandleResult::unhandled;
        }
        case MidiAction::preampConsoleDriveAmount:
        {
            const auto input = model.getInputChannel(channel);
            if (input && input->controls.console)
            {
                const auto& amount = input->controls.console->amount;
                return dispatchWithPotPickup<actions::SetConsoleAmount>(
                    { mapping, fromAmount(amount), value }, channel, toAmount(amount, value));
            }
            if (input && input->controls.drive)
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
            return dispatch<actions::SetImpedance>(channel, vov::nextAvailableOption(*impedance));
        }
        case MidiAction::preampVelvaneMode:
        {
            const auto mode = model.getVelvaneMode(channel);
            if (! mode)
                return HandleResult::unhandled;
            return dispatch<actions::SetVelvaneMode>(channel,
                toCyclingValues(*mode,
                    { { vov::VelvaneMode::presence, vov::Available { true } },
                        { vov::VelvaneMode::presenceAndDrive, vov::Available { true } } }));
        }
        default:
            return HandleResult::unhandled;
    }
}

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
            if (model.getMainOutputsMuted().has_value())
                return dispatch<actions::SetMainOutputMute>(isOn(value));
            return HandleResult::unhandled;
        case MidiAction::monitorDim:
            if (model.getMainOutputsDimmed().has_value())
                return dispatch<actions::SetMainOutputDim>(isOn(value));
            return HandleResult::unhandled;
        case MidiAction::monitorMono:
            if (const auto mono = model.getMainOutputMono(); mono && mono->available)
                return dispatch<actions::SetMainOutputMono>(isOn(value));
            return HandleResult::unhandled;
        case MidiAction::monitorAlt:
        {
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

bool MidiMapper::isGestureActiveFor(const midi::Mapping& mapping) const
{
    const auto identifier = mappingToIdentifier(mapping);
    return std::any_of(
        gestures.begin(), gestures.end(), [&](const Gesture& gesture) { return gesture.identifier == identifier; });
}

void MidiMapper::startGesture(const midi::Mapping& mapping)
{
    auto identifier = mappingToIdentifier(mapping);
    // The timeout removes its own gesture while it fires; the task allows that.
    auto timeout = std::make_unique<korvalund::DelayedTask>([this, identifier] { endGesture(identifier); });
    timeout->invokeAfter(gestureTimeout);
    gestures.push_back({ std::move(identifier), std::move(timeout) });
}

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
    if (gesture != gestures.end())
        gestures.erase(gesture);
}

} // namespace tamberly
