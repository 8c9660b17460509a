/*
 * Phone actions pass through here in two stages, both reading the model and so both on the message
 * thread. First passFromPhone drops an action whose target the model does not have, marks the rest
 * as remote and puts them on the bus. When the server hears an action from the bus, it offers it
 * to handle, which turns the phone's own action types into the application's actions and
 * dispatches those. The model may change between the stages, so the second looks its targets up
 * again.
 */
#include "app/remote/Aes70RemoteActions.h"

#include "model/Model.h"
#include "model/actions/AutoGainActions.h"
#include "model/actions/DeviceSettingsActions.h"
#include "model/actions/InputActions.h"
#include "model/actions/MixerActions.h"
#include "model/actions/OutputActions.h"

#include <algorithm>
#include <optional>
#include <unordered_set>

namespace tamberly
{

namespace
{

// The first of the types that the action is, as that type's field, or none.
template <class... ActionTypes, class Read>
auto fieldOf(const korvalund::Action& action, Read read)
{
    using Field
        = std::decay_t<decltype(read(std::declval<const std::tuple_element_t<0, std::tuple<ActionTypes...>>&>()))>;
    // Field is the decayed type read from the first listed action, so the value is a copy and what
    // the other listed types give must convert to it.
    std::optional<Field> field;
    (
        [&]
        {
            // The fold tries the types in list order; once a field is set, a later match is not
            // read.
            if (const auto* typed = action.to<ActionTypes>(); typed != nullptr && ! field)
                field = read(*typed);
        }(),
        ...);
    return field;
}

template <class... ActionTypes>
bool isOneOf(const korvalund::Action& action)
{
    // Stops at the first type that matches.
    return ((action.to<ActionTypes>() != nullptr) || ...);
}

constexpr auto channelField = [](const auto& action) { return action.channel; };

// An empty result means that the action is not about an input, not that the input is missing;
// isAcceptedFromPhone relies on this to try the next group.
std::optional<vov::SourceId> inputNamedBy(const korvalund::Action& action)
{
    return fieldOf<actions::SetPreampGain, actions::SetPhantomPower, actions::SetPad, actions::SetPeakward,
        actions::SetInputMode, actions::SetChannelLink, actions::SetVelvane, actions::SetVelvaneMode,
        actions::SetImpedance, actions::SetInsert, actions::SetHighPassFilter, actions::SetDriveEnabled,
        actions::SetDriveAmount, actions::SetConsoleEnabled, actions::SetConsoleAmount, actions::StartAutoGain,
        actions::DismissSingleAutoGainResults, oca::actions::SelectChannelForMultiChannelAutoGain,
        oca::actions::DeselectChannelForMultiChannelAutoGain>(action, channelField);
}

std::optional<vov::DestinationId> outputNamedBy(const korvalund::Action& action)
{
    // This action calls its output "channel", so it cannot share the reader below.
    if (const auto* mute = action.to<actions::SetHeadphoneMute>())
        return mute->channel;
    // This SetOutputLevel carries an output id and is a different type from
    // actions::SetOutputLevel, which setOutputLevel dispatches with the whole channel.
    return fieldOf<korvalund::oca::actions::SetOutputRoutingSource, korvalund::oca::actions::SetOutputLevel>(
        action, [](const auto& typed) { return typed.output; });
}

std::optional<vov::MixId> mixNamedBy(const korvalund::Action& action)
{
    return fieldOf<actions::SetMixLevel, actions::SetMixMute>(action, [](const auto& typed) { return typed.mix; });
}

std::optional<std::pair<vov::MixId, vov::SourceId>> mixerChannelNamedBy(const korvalund::Action& action)
{
    // Mix first, then source: the order in which getMixerChannel takes them.
    return fieldOf<actions::SetMixerLevel, actions::SetMixerPan, actions::SetMixerMute, actions::SetMixerSolo>(
        action, [](const auto& typed) { return std::pair(typed.mix, typed.channel); });
}

// The actions that name nothing but the device.
bool namesOnlyTheDevice(const korvalund::Action& action)
{
    // A new phone action must be added here or to one of the groups above; a type found in none of
    // them is refused.
    return isOneOf<actions::CancelAutoGain, oca::actions::StartMultiChannelAutoGain, actions::CancelMultiAutoGain,
        actions::DismissMultiAutoGainResults, actions::EnterMultiAutoGainSelectionMode,
        actions::SetDirectMonitorEnabled, actions::SetDirectMonitorMode, actions::SetMainOutputMute,
        actions::SetMainOutputDim, actions::SetMainOutputLevel, actions::SetMainOutputMono>(action);
}

bool hasMonitorGroup(const Model& model, vov::MonitorGroup group)
{
    // When dynamic switching is present its groups alone decide, and the static ones are not
    // asked.
    if (const auto dynamic = model.getDynamicMonitorSwitching())
        return dynamic->groups.contains(group);
    if (const auto fixed = model.getStaticMonitorSwitching())
        return fixed->groups.contains(group);
    return false;
}

bool isMixerSourceOfAnyMix(const Model& model, vov::SourceId source)
{
    // Kept in a local so that begin and end belong to the same container.
    const auto mixes = model.getMixes();
    return std::any_of(
        mixes.begin(), mixes.end(), [&](const Mix& mix) { return model.getMixerChannel(mix.id, source).has_value(); });
}

// The order of the list is unspecified, as it comes from a hash set; it holds no duplicates.
std::vector<vov::SourceId> toList(const std::unordered_set<vov::SourceId>& channels)
{
    return { channels.begin(), channels.end() };
}

// The pointer leads into the caller's optional, so the session must stay in a local while it is
// used. Null stands both for no session and for a session of another kind.
const MultiSelectAutoGain* asMultiSelect(const std::optional<AutoGainSession>& session)
{
    return session ? std::get_if<MultiSelectAutoGain>(&*session) : nullptr;
}

} // namespace

// Gives no channel for an unknown input, otherwise the source first and then its linked partner if
// it has one.
std::vector<vov::SourceId> resolveChannelLinks(vov::SourceId source, const Model& model)
{
    const auto input = model.getInputChannel(source);
    if (! input)
        return {};
    // An input without a link control counts as unlinked.
    if (! input->controls.linked.value_or(false))
        return { source };
    // Partners are neighbours in this list, not neighbouring ids. With linked inputs 1, 2, 5, 6 in
    // that order, source 5 is passed over at i = 0 and found at i = 2, which gives { 5, 6 }. With
    // an odd count the last one has no partner and is returned alone. Writing the bound as i + 1
    // also keeps an empty list from wrapping the unsigned size.
    const auto channels = model.getChannelsWhichSupportAutoGain();
    std::optional<vov::SourceId> partner;
    // A later pair that holds the source wins, as the pairing is by position only.
    for (std::size_t i = 0; i + 1 < channels.size(); i += 2)
    {
        if (channels[i].id == source)
            partner = channels[i + 1].id;
        else if (channels[i + 1].id == source)
            partner = channels[i].id;
    }
    if (partner)
        return { source, *partner };
    return { source };
}

// The first group that recognises the action decides alone: a mute for an unknown mix is refused
// at the mix check and never reaches the later ones.
bool isAcceptedFromPhone(const korvalund::Action& action, const Model& model)
{
    // Must come first, as the actions accepted by the last line have no target of their own to
    // look up.
    if (! model.hasDevice())
        return false;
    if (const auto input = inputNamedBy(action))
        return model.getInputChannel(*input).has_value();
    if (const auto output = outputNamedBy(action))
        return model.getOutputChannel(*output).has_value();
    if (const auto mix = mixNamedBy(action))
        return model.getMix(*mix).has_value();
    if (const auto channel = mixerChannelNamedBy(action))
        return model.getMixerChannel(channel->first, channel->second).has_value();
    // The action names no mix, so a channel for the source in one mix is enough.
    if (const auto* split = action.to<actions::SetMixerSplitToMono>())
        return isMixerSourceOfAnyMix(model, split->channel);
    if (const auto* group = action.to<actions::SetActiveMonitorGroup>())
        return hasMonitorGroup(model, group->group);
    return namesOnlyTheDevice(action);
}

Aes70RemoteActionHandler::Aes70RemoteActionHandler(const Model& model, korvalund::ActionDispatcher dispatcher)
    : model(model)
    , dispatcher(std::move(dispatcher))
{
}

// Takes ownership; an action that is null or refused is destroyed here without any reply to the
// phone.
void Aes70RemoteActionHandler::passFromPhone(std::unique_ptr<korvalund::Action> action) const
{
    if (action == nullptr || ! isAcceptedFromPhone(*action, model))
        return;
    // Set before the dispatch, which gives the action away, and whatever origin it had is
    // overwritten.
    action->origin = ActionOrigin::remoteControl;
    dispatcher.dispatch(std::move(action));
}

// True means that the type was recognised, even if the model's state then led to no dispatch; the
// server looks no further in that case. The actions dispatched from here are of types not tested
// here, so hearing them on the bus does not start a second translation.
bool Aes70RemoteActionHandler::handle(const korvalund::Action& action)
{
    if (const auto* routing = action.to<korvalund::oca::actions::SetOutputRoutingSource>())
        setOutputRoutingSource(routing->output, routing->source);
    else if (const auto* level = action.to<korvalund::oca::actions::SetOutputLevel>())
        setOutputLevel(level->output, level->level);
    else if (const auto* select = action.to<oca::actions::SelectChannelForMultiChannelAutoGain>())
        setMultiChannelAutoGainSelectedForChannel(select->channel, true);
    else if (const auto* deselect = action.to<oca::actions::DeselectChannelForMultiChannelAutoGain>())
        setMultiChannelAutoGainSelectedForChannel(deselect->channel, false);
    else if (action.to<oca::actions::StartMultiChannelAutoGain>() != nullptr)
        handleStartMultiChannelAutoGain();
    else
        return false;
    return true;
}

// The phone's routing switch offers "none" and the mixes, each by its mix number.
void Aes70RemoteActionHandler::setOutputRoutingSource(vov::DestinationId output, vov::SourceId source)
{
    const auto channel = model.getOutputChannel(output);
    // An invalid source is ignored and not taken as "none", which would remove the routing.
    if (! channel || ! source.isValid())
        return;
    // Source 2 asks for the mix numbered 2; source 0 is the switch's "none" and goes on to the
    // removal below.
    if (source.value() != 0)
    {
        const vov::MixId mixId { source.value() };
        if (! model.getMix(mixId))
            return;
        std::optional<RoutingSource> routingSource;
        // The kind of output selects the kind of source: a stereo output takes only the mix's
        // stereo source, a mono output only its mono one. If the mix has no such source, the
        // present routing stays.
        if (std::holds_alternative<StereoOutputChannel>(*channel))
        {
            if (auto stereo = model.getStereoRoutingSource(mixId))
                routingSource = std::move(*stereo);
        }
        else if (auto mono = model.getMonoRoutingSource(mixId))
            routingSource = std::move(*mono);
        if (routingSource)
            dispatcher.dispatch<actions::SetOutputRouting>(*channel, *routingSource);
        return;
    }
    // The phone does not say what to remove, so the mix routed now is looked up; with none routed
    // there is nothing to do.
    const auto mix = model.getMixRoutedToOutput(*channel);
    if (! mix)
        return;
    if (auto stereo = model.getStereoRoutingSource(mix->id))
        dispatcher.dispatch<actions::RemoveRouting>(*stereo, *channel);
}

void Aes70RemoteActionHandler::setOutputLevel(vov::DestinationId output, utils::Level level)
{
    // The bus action wants the whole channel where the phone gave only an id; an output that has
    // gone since the first check is passed over.
    if (auto channel = model.getOutputChannel(output))
        dispatcher.dispatch<actions::SetOutputLevel>(std::move(*channel), level);
}

void Aes70RemoteActionHandler::setMultiChannelAutoGainSelectedForChannel(vov::SourceId source, bool selected)
{
    const auto input = model.getInputChannel(source);
    if (! input || ! input->supportsAutoGain)
        return;
    const auto session = model.getAutoGainState();
    const auto* multiSelect = asMultiSelect(session);
    // The selection may change only while the session is still selecting, not during a run or
    // after its results.
    if (multiSelect == nullptr || multiSelect->getOverallState() != AutoGainState::selected)
        return;
    // A copy: the session itself changes only through the action dispatched below.
    auto channels = getChannels(session);
    // Linked inputs move together. With { 1 } selected and 3 and 4 linked, selecting 3 gives { 1,
    // 3, 4 }, and deselecting 4 then gives { 1 }. Repeating a request leaves the set as it was.
    for (const auto& channel : resolveChannelLinks(source, model))
    {
        if (selected)
            channels.insert(channel);
        else
            channels.erase(channel);
    }
    // Sends the complete new selection, not the difference; it is empty after the last channel is
    // deselected.
    dispatcher.dispatch<actions::SetSelectedMultiAutoGainChannels>(toList(channels));
}

void Aes70RemoteActionHandler::handleStartMultiChannelAutoGain()
{
    const auto session = model.getAutoGainState();
    // Asked before asMultiSelect, whose null could not tell "no session" from a single-channel
    // one: the first starts all channels, the second must be left alone.
    if (! session)
    {
        dispatcher.dispatch<actions::StartMultiAutoGainAll>();
        return;
    }
    const auto* multiSelect = asMultiSelect(session);
    if (multiSelect == nullptr)
        return;
    const auto state = multiSelect->getOverallState();
    // A retry names the failed session's channels again, while a start from the selection carries
    // none. In any other state the request does nothing, so a second press during a run has no
    // effect.
    if (state == AutoGainState::failure)
        dispatcher.dispatch<actions::RetryMultiAutoGain>(toList(getChannels(session)));
    else if (state == AutoGainState::selected)
        dispatcher.dispatch<actions::StartMultiAutoGain>();
}

} // namespace tamberly
