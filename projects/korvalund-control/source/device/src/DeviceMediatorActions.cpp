// The device mediator's action side: every action of the bus, on the message thread, turned into
// operations on the shown device (queued there, never awaited) or into model writes.

#include "device/DeviceMediator.h"

#include "device/DeviceStateWriter.h"
#include "device/MixerSources.h"
#include "device/MonitorGroupEdits.h"
#include "device/RoutingEdits.h"
#include "korvalund/platform/ThreadCheck.h"

#include "model/SkuSegmentation.h"
#include "model/actions/AnalyticsActions.h"
#include "model/actions/AutoGainActions.h"
#include "model/actions/CustomNameActions.h"
#include "model/actions/DeviceRestartActions.h"
#include "model/actions/DeviceSettingsActions.h"
#include "model/actions/FactoryResetActions.h"
#include "model/actions/InputActions.h"
#include "model/actions/MixerActions.h"
#include "model/actions/OutputActions.h"
#include "model/actions/PresetActions.h"

#include "vov/NamedValue.h"

#include "DeviceReads.h"

#include <juce_events/juce_events.h>

namespace tamberly
{

namespace
{

using Seconds = DeviceMediator::Seconds;

// Counted from the moment the action is handled, not from the device reporting its new rate:
// metering stops just before the rate is set and is started again this much later.
constexpr Seconds meteringRestartAfterRateChange { 3.0 };
// How long the forced path lets a factory reset stand as in progress before the model is told that
// it timed out.
constexpr Seconds forcedFactoryResetTimeout { 1.0 };
// Works together with the limit below: writes at about 0, 0.25, 0.5, 0.75 and 1.0 seconds make
// five attempts, and the call at about 1.25 seconds finds the limit reached and stops.
constexpr Seconds presetRetryInterval { 0.25 };
constexpr int presetAttemptsAtMost = 5;

// The three application states map one to one: good to low, preClip to high, clip to clip. The
// switch has no default label, so a compiler that checks enum switches can point out a state added
// later; until it gets a case of its own, such a state reaches the last return and comes out as
// clip.
vov::GainLumbrelState toVovState(GainLumbrelState state)
{
    switch (state)
    {
        case GainLumbrelState::good:
            return vov::GainLumbrelState::low;
        case GainLumbrelState::preClip:
            return vov::GainLumbrelState::high;
        case GainLumbrelState::clip:
            break;
    }
    return vov::GainLumbrelState::clip;
}

// Keeps the order of the channels and gives one id for each, so an empty list gives an empty list.
std::vector<vov::SourceId> idsOf(const std::vector<InputChannel>& channels)
{
    std::vector<vov::SourceId> ids;
    for (const auto& channel : channels)
        ids.push_back(channel.id);
    return ids;
}

// A stereo channel gives two ids, left first, and a mono channel one. Adding and removing a mixer
// channel both go through here, so the two halves of a stereo channel reach the device helpers in
// one call.
std::vector<vov::SourceId> sourcesOf(const MixerChannel& channel)
{
    if (const auto* stereo = std::get_if<StereoMixerChannel>(&channel))
        return { stereo->left.id, stereo->right.id };
    return { std::get<MonoMixerChannel>(channel).id };
}

} // namespace

// One device operation each, straight from the action: X(action, the call on `device`, with `a`
// the action).
// clang-format off
#define TAMBERLY_TRANSLATED_ACTIONS(X)                                                                                 \
    X(SetPhantomPower,                  setPhantomPowerForChannel(a.channel, a.enabled))                               \
    X(SetHighPassFilter,                setHighPassFilterEnabledForChannel(a.channel, a.enabled))                      \
    X(SetInsert,                        setHardwareInsertEnabledForChannel(a.channel, a.enabled))                      \
    X(SetVelvane,                       setVelvaneForChannel(a.channel, a.enabled))                                    \
    X(SetVelvaneMode,                   setVelvaneModeForChannel(a.channel, a.mode))                                   \
    X(SetChannelLink,                   setLinkForChannel(a.channel, a.linked))                                        \
    X(SetPeakward,                      setPeakwardEnabledForChannel(a.channel, a.enabled))                            \
    X(SetInputMode,                     setInputTypeForChannel(a.channel, InputChannel::toInputType(a.mode)))          \
    X(SetPad,                           setPadForChannel(a.channel, a.enabled))                                        \
    X(SetPreampGain,                    setPreampGainForChannel(a.channel, a.gain))                                    \
    X(EnterMultiAutoGainSelectionMode,  enterMultiAutoGainSelectState())                                               \
    X(SetSelectedMultiAutoGainChannels, setSelectedMultiAutoGainChannels(a.channels))                                  \
    X(RetryMultiAutoGain,               startMultiAutoGainForChannels(a.channels))                                     \
    X(SetMixerLevel,                    setMixerLevel(a.mix, a.channel, a.level))                                      \
    X(SetMixerMute,                     setMixerMute(a.mix, a.channel, static_cast<bool>(a.mute)))                     \
    X(SetMixerSolo,                     setMixerSolo(a.mix, a.channel, static_cast<bool>(a.solo)))                     \
    X(SetMixerPan,                      setMixerPan(a.mix, a.channel, a.pan))                                          \
    X(SetMixLevel,                      setMixLevel(a.mix, a.level))                                                   \
    X(SetMixMute,                       setMixMute(a.mix, static_cast<bool>(a.mute)))                                  \
    X(SetDirectMonitorEnabled,          setDirectMonitorEnabled(a.enabled))                                            \
    X(SetDirectMonitorMode,             setDirectMonitorMode(a.mode))                                                  \
    X(SetVideoCallModeEnabled,          setVideoCallModeEnabled(a.enabled))                                            \
    X(SetHeadphoneMute,                 setHeadphoneMute(a.channel, a.muted))                                          \
    X(SetMainOutputLevel,               setMainOutputLevel(a.level))                                                   \
    X(SetMainOutputMute,                setMainOutputMute(a.mute))                                                     \
    X(SetMainOutputDim,                 setMainOutputDim(a.dim))                                                       \
    X(SetMainOutputMono,                setMainOutputMonoEnabled(vov::Enabled { a.mono }))                             \
    X(SetTalkbackActive,                setTalkbackIsActive(a.active))                                                 \
    X(SetTalkbackSourceLevel,           setTalkbackSourceLevel(a.level))                                               \
    X(SetActiveMonitorGroup,            setActiveMonitorGroup(a.group))                                                \
    X(SetPhantomPowerPersistEnabled,    setPhantomPowerPersist(a.enabled))                                             \
    X(SetLedBrightness,                 setLedBrightness(a.brightness))                                                \
    X(SetLedSleep,                      setLedSleep(vov::Enabled { a.enabled }))                                       \
    X(SetGainLumbrelColour,             setGainLumbrelColour(toVovState(a.state), gainLumbrelColour::toVov(a.colour))) \
    X(SetImpedance,                     setImpedanceForChannel(a.channel, a.mode))                                     \
    X(SetLineBoost,                     setLineBoostForChannel(a.channel, a.boost.toLevel()))                          \
    X(SetConsoleEnabled,                setConsoleEnabledForChannel(a.channel, vov::Enabled { a.enabled }))            \
    X(SetConsoleAmount,                 setConsoleAmountForChannel(a.channel, a.amount))                               \
    X(SetDriveEnabled,                  setDriveEnabledForChannel(a.channel, vov::Enabled { a.enabled }))              \
    X(SetDriveAmount,                   setDriveAmountForChannel(a.channel, a.amount))                                 \
    X(SetMonitorSwitchingEnabled,       enableAlternateMonitorSwitching(a.enabled))                                    \
    X(SetAutoGainTargetLevel,           setAutoGainTargetLevel(a.level))
// clang-format on

struct DeviceMediator::ActionHandlers
{
    // The settings only the application keeps.
    static bool handleModelOnly(DeviceMediator& self, const korvalund::Action& action)
    {
        // The else chain lets at most one branch run, and whichever runs ends at the shared return
        // true. The last else is what sends handleAction on to the next handler, so a new branch
        // belongs above it.
        auto& model = self.model;
        if (const auto* a = action.to<actions::SetStereoCustomName>())
            model.setStereoCustomName(a->channel, a->customName);
        else if (const auto* a = action.to<actions::SetMonoCustomName>())
            model.setMonoCustomName(a->channel, a->customName);
        else if (const auto* a = action.to<actions::SetCustomNames>())
            model.setCustomNames(a->entries);
        else if (action.to<actions::ClearCustomNames>() != nullptr)
            model.clearCustomNames();
        else if (const auto* a = action.to<actions::SetAutoGainCountIn>())
            model.setAutoGainCountIn(a->setting);
        else if (const auto* a = action.to<actions::SetMixColour>())
            setMixColour(self, *a);
        else
            return false;
        return true;
    }

    static void setMixColour(DeviceMediator& self, const actions::SetMixColour& a)
    {
        self.model.setMixColour(a.mix, a.colour);
        // The colour has been written by now, so this lookup decides just whether an event is
        // sent: an id without a mix ends here, without analytics.
        const auto mix = self.model.getMix(a.mix);
        if (! mix)
            return;
        korvalund::analytics::CountlyEvent event("mix-colour-changed");
        event.addSegmentation(getSkuSegmentation(self.model));
        event.addSegmentation("mix", mix->name);
        // A colour without a stored name is reported with an empty value; the segment is not left
        // out.
        event.addSegmentation(
            "colour", juce::String(std::string(vov::findName(storedNames::mixColour, a.colour).value_or(""))));
        auto analytics = std::make_unique<actions::analytics::SendEvent>(std::move(event));
        // Carried along, so that the analytics can leave out what the user did not choose here.
        analytics->origin = a.origin;
        // The pointer is moved away here, so the event's segments and origin have to be complete
        // before this call.
        self.dispatcher.dispatch(std::move(analytics));
    }

    // True means that the action's type was found in the table, not that the device carried the
    // operation out: whatever the call returns is dropped. The model is not written here either.
    // For a setting such as the preamp gain that happens on the listener side, once the device
    // reports the change.
    static bool handleTranslation(vov::Device& device, const korvalund::Action& action)
    {
// A table row becomes one if with its own return, so the rows are tried from top to bottom and the
// first matching type ends the function. For SetPad it reads: if the action is a SetPad, call
// device.setPadForChannel(a.channel, a.enabled) and return true. Some rows, such as
// EnterMultiAutoGainSelectionMode, use no field of the action, hence the maybe_unused.
#define TAMBERLY_TRANSLATE_ACTION(type, call)                                                                          \
    if (const auto* translated = action.to<actions::type>())                                                           \
    {                                                                                                                  \
        [[maybe_unused]] const auto& a = *translated;                                                                  \
        device.call;                                                                                                   \
        return true;                                                                                                   \
    }
        TAMBERLY_TRANSLATED_ACTIONS(TAMBERLY_TRANSLATE_ACTION)
#undef TAMBERLY_TRANSLATE_ACTION
        return false;
    }

    // Auto gain, with the count-in when one is set.
    static bool handleAutoGain(DeviceMediator& self, const korvalund::Action& action)
    {
        // Every action passes here, meter levels 30 times a second: the model is read for the
        // auto-gain actions only.
        if (! isAnyOf<actions::StartAutoGain, actions::AutoGainAll, actions::StartMultiAutoGain,
                actions::StartMultiAutoGainAll, actions::CancelAutoGain, actions::CancelMultiAutoGain>(action))
            return false;
        // An action type handled in the chain below has to stand in the list above as well, or it
        // is turned away before it gets there.
        auto& model = self.model;
        // handleAction has already returned if no device is shown, so this pointer is dereferenced
        // without a check, here and in the handlers below.
        auto& device = *self.device;
        // Empty means no count-in: a start branch then makes its device call at once and leaves
        // the session to the listener side, which follows the device's own reports. With a
        // count-in, the session is opened or updated here so that its channels stand as counting
        // in, and the device call waits in armAutoGainCountIn.
        const auto countIn = countInDelay(model);
        const auto supported = idsOf(model.getChannelsWhichSupportAutoGain());

        if (const auto* a = action.to<actions::StartAutoGain>())
        {
            if (! countIn)
            {
                device.startAutoGainForChannel(a->channel);
                return true;
            }
            // The device is asked to start one channel, but a linked partner joins the session
            // too, so both count in together. With 1 and 2 linked, starting 1 gives the set { 1, 2
            // }; unlinked, it stays { 1 }. The pair contains the starting channel as well, which
            // the set absorbs as a duplicate.
            std::unordered_set<vov::SourceId> channels { a->channel };
            if (const auto pair = model.getStereoInputPair(a->channel))
                for (const auto& half : { pair->left, pair->right })
                    if (half.controls.linked == true && half.id.isValid())
                        channels.insert(half.id);
            model.startSingleTriggerAutoGainSession(channels, AutoGainState::countingIn);
            // The channel is copied into the function, which has to outlive the action. The device
            // is not captured but handed in when the wait ends, so the start goes to the one shown
            // at that moment.
            self.armAutoGainCountIn(
                *countIn, [channel = a->channel](vov::Device& shown) { shown.startAutoGainForChannel(channel); });
        }
        else if (action.to<actions::AutoGainAll>() != nullptr)
        {
            if (! countIn)
            {
                device.startAutoGainForChannels(supported);
                return true;
            }
            // One list of supporting channels, read when the action came in, fills the session and
            // the later start, so the channels that count in are the ones started even if support
            // changes during the wait.
            model.startSingleTriggerAutoGainSession(
                std::unordered_set<vov::SourceId>(supported.begin(), supported.end()), AutoGainState::countingIn);
            self.armAutoGainCountIn(
                *countIn, [supported](vov::Device& shown) { shown.startAutoGainForChannels(supported); });
        }
        else if (action.to<actions::StartMultiAutoGain>() != nullptr)
        {
            if (! countIn)
            {
                device.startMultiAutoGain();
                return true;
            }
            // The channels were selected earlier, so without a multi-select session there is
            // nothing to count in and the start is dropped, though the action counts as handled.
            // The session is a local copy, so the events applied to the model in the loop below do
            // not disturb the iteration over its states.
            const auto session = model.getAutoGainState();
            const auto* multi = session ? std::get_if<MultiSelectAutoGain>(&*session) : nullptr;
            if (multi == nullptr)
                return true;
            // With 1 and 3 selected and 2 not, 1 and 3 get the countIn event and 2 keeps its
            // state. The device holds the selection itself, which is why the later start names no
            // channels.
            for (const auto& [channel, state] : multi->states)
                if (state == AutoGainState::selected)
                    model.applyAutoGainEvent(channel, AutoGainEvent::countIn);
            self.armAutoGainCountIn(*countIn, [](vov::Device& shown) { shown.startMultiAutoGain(); });
        }
        else if (action.to<actions::StartMultiAutoGainAll>() != nullptr)
        {
            if (! countIn)
            {
                device.startMultiAutoGainForChannels(supported);
                return true;
            }
            // There may have been no selection before this action, so a session is opened first;
            // the countIn events that follow are applied to it.
            model.startMultiSelectAutoGainSession();
            for (const auto& channel : supported)
                model.applyAutoGainEvent(channel, AutoGainEvent::countIn);
            self.armAutoGainCountIn(
                *countIn, [supported](vov::Device& shown) { shown.startMultiAutoGainForChannels(supported); });
        }
        else if (action.to<actions::CancelAutoGain>() != nullptr)
        {
            // The count-in goes first: it may still be waiting with nothing started on the device,
            // and its start must not follow the cancel. The device is told to cancel in either
            // case, which covers a run already under way.
            self.resetAutoGainCountIn();
            device.cancelAutoGainForChannels(supported);
        }
        else if (action.to<actions::CancelMultiAutoGain>() != nullptr)
        {
            self.resetAutoGainCountIn();
            device.cancelMultiAutoGain();
        }
        else
        {
            return false;
        }
        return true;
    }

    template <typename... Kinds>
    static bool isAnyOf(const korvalund::Action& action)
    {
        // A fold over the types that stops at the first match; the action is tested by type alone
        // and its contents are not read.
        return ((action.to<Kinds>() != nullptr) || ...);
    }

    // Gives nothing both when no setting is stored and when the setting stands for no number of
    // seconds; handleAutoGain treats the two alike. A setting of 3 seconds comes out as 3000
    // milliseconds. The cast is needed because Seconds can hold fractions, which do not convert to
    // whole milliseconds on their own.
    static std::optional<std::chrono::milliseconds> countInDelay(const Model& model)
    {
        const auto setting = model.getAutoGainCountIn();
        const auto seconds = setting ? getCountInSeconds(*setting) : std::nullopt;
        if (! seconds)
            return std::nullopt;
        return std::chrono::duration_cast<std::chrono::milliseconds>(Seconds { *seconds });
    }

    static bool handleRoutingAndOutputs(DeviceMediator& self, const korvalund::Action& action)
    {
        auto& model = self.model;
        auto& device = *self.device;
        if (const auto* a = action.to<actions::SetOutputRouting>())
        {
            // The innermost step comes first: what feeds the output now is removed, then the new
            // routing is added. The other way round, the new routing would be removed again, as it
            // leads to the same output. With A feeding output 1, choosing B takes out A to 1 and
            // adds B to 1, while routings to other outputs stay in the list that is sent.
            const auto routings = withNewRoutingAdded(
                withExistingRoutingsToOutputRemoved(getUserConfigurableRoutings(device, model), a->output, model),
                a->source, a->output);
            device.setRoutings(routings);
        }
        else if (const auto* a = action.to<actions::RemoveRouting>())
        {
            const auto toOutput = model.getRoutingsForOutputChannel(a->output);
            if (toOutput.isEmpty())
                return true;
            // Either half of the source counts as a match, so a stereo source loses both of its
            // routings to this output. Routings that reach the same output from another source are
            // not collected and stay.
            juce::Array<Routing> fromSource;
            for (const auto& routing : toOutput)
                if (routing.inputId == a->source.left.id || routing.inputId == a->source.right.id)
                    fromSource.add(routing);
            device.clearRoutings(Routing::toVovRoutings(fromSource));
        }
        else if (const auto* a = action.to<actions::SetSplitToMono>())
        {
            // Going back to stereo runs a merge before the setting is sent: on the monitor groups
            // when the left half sits in one of them, on the output itself otherwise. Splitting
            // skips the merge. If the model has no stereo pair for the output, the action ends
            // here and the device keeps its setting.
            if (! a->splitToMono)
            {
                const auto pair = model.getStereoOutputChannel(a->output);
                if (! pair)
                    return true;
                const auto switching = model.getDynamicMonitorSwitching();
                if (switching && switching->isInAnyMonitorGroup(pair->left.id))
                    handleMonitorGroupsOutputMerge(*pair, switching->groups, device, model);
                else
                    handleOutputMerge(*pair, device, model);
            }
            device.setSplitToMonoForChannel(a->output, a->splitToMono);
        }
        else if (const auto* a = action.to<actions::SetOutputLevel>())
        {
            // A stereo output takes two device calls with the same level, one for each half.
            forEachDestination(a->outputToSet,
                [&](const vov::DestinationId& id) { device.setOutputLevelForChannel(id, a->outputLevel); });
        }
        else if (const auto* a = action.to<actions::SetOutputHardwareControlled>())
        {
            forEachDestination(a->output,
                [&](const vov::DestinationId& id) { device.setOutputHardwareControlForChannel(id, a->controlled); });
        }
        else if (const auto* a = action.to<actions::SetTalkbackDestinations>())
        {
            // An empty list of mixes turns talkback off as well as clearing its destinations; one
            // mix or more turns it on. The model's own list is brought up to date when the device
            // reports back through onTalkbackDestinationsChanged.
            const auto mixes = Talkback::toRoutedMixes(a->destinations);
            device.enableTalkback(! mixes.empty());
            device.setTalkbackDestinations(mixes);
        }
        else if (const auto* a = action.to<actions::SetStreamingMode>())
        {
            device.setStreamingMode(a->mode);
            // The settings are worked out from the mode in the action, because the model gets the
            // new mode later, when the device reports it to onStreamingModeChanged. Without a mix
            // named Loopback, the mode alone is sent.
            if (const auto loopback = model.getMix(juce::String("Loopback")))
                device.setMixerParameters(
                    loopback->id, toMixerParameters(getLoopbackMixSettingsFor(a->mode, loopback->id, model)));
        }
        else
        {
            return false;
        }
        return true;
    }

    static vov::MixerParameters toMixerParameters(
        const std::unordered_map<vov::SourceId, vov::MixerChannelParameters>& settings)
    {
        return vov::MixerParameters(settings.begin(), settings.end());
    }

    // Calls write once for a mono output and twice for a stereo one, left before right. An output
    // that is not mono has to be stereo, since std::get throws on a mismatch.
    template <typename Write>
    static void forEachDestination(const OutputChannel& output, Write&& write)
    {
        if (const auto* mono = std::get_if<MonoOutputChannel>(&output))
        {
            write(mono->id);
            return;
        }
        const auto& stereo = std::get<StereoOutputChannel>(output);
        write(stereo.left.id);
        write(stereo.right.id);
    }

    static bool handleMixer(DeviceMediator& self, const korvalund::Action& action)
    {
        auto& model = self.model;
        auto& device = *self.device;
        if (const auto* a = action.to<actions::SetMixerSplitToMono>())
        {
            // The split is set once for the source, while pans belong to a mix: the loop puts both
            // halves back to a default PanPosition in each mix that has the channel as stereo.
            // That happens on splitting and on joining. The merge runs on joining alone, after the
            // pans were reset.
            device.setMixerSplitToMono(a->channel, a->splitToMono);
            for (const auto& mix : model.getMixes())
                if (const auto stereo = model.getStereoMixerChannel(mix.id, a->channel))
                {
                    device.setMixerPan(mix.id, stereo->left.id, vov::PanPosition {});
                    device.setMixerPan(mix.id, stereo->right.id, vov::PanPosition {});
                    if (! a->splitToMono)
                        handleMixerChannelMerge(mix.id, *stereo, device, model);
                }
        }
        else if (const auto* a = action.to<actions::SetMixerChannelHidden>())
        {
            // Hiding is a matter of the model and makes no device call. It is written for each mix
            // and also for the linked half, when there is one, so that a stereo channel is not
            // left half hidden.
            for (const auto& mix : model.getMixes())
            {
                model.setMixerChannelHiddenForSource(mix.id, mixerChannel::getMainId(a->channel), a->hidden);
                if (const auto linked = mixerChannel::getLinkedId(a->channel))
                    model.setMixerChannelHiddenForSource(mix.id, *linked, a->hidden);
            }
        }
        else if (const auto* a = action.to<actions::AddChannelToMixer>())
        {
            addSourcesToMixer(device, sourcesOf(a->channel));
        }
        else if (const auto* a = action.to<actions::RemoveChannelFromMixer>())
        {
            removeSourcesFromMixer(device, sourcesOf(a->channel));
        }
        else if (action.to<actions::ShowAllMixerChannels>() != nullptr)
        {
            for (const auto& mix : model.getMixes())
                for (const auto& channel : mix.getMonoChannels())
                    model.setMixerChannelHiddenForSource(mix.id, channel.id, false);
        }
        else if (const auto* a = action.to<actions::CopyMix>())
        {
            // An id without a mix leaves the clipboard as it was.
            if (const auto mix = model.getMix(a->mix))
                model.saveMixToClipboard(*mix);
        }
        else if (const auto* a = action.to<actions::PasteMix>())
        {
            pasteMix(model, device, a->mix);
        }
        else
        {
            return false;
        }
        return true;
    }

    static void pasteMix(const Model& model, vov::Device& device, vov::MixId target)
    {
        const auto copied = model.getMixFromClipboard();
        if (! copied)
            return;
        // The erase below leaves out channels that the target mix has but marks as unavailable. A
        // channel the target mix does not have is kept, because the test needs a channel to be
        // found. Copied settings for A and B, with B unavailable in the target, send A alone.
        auto parameters = Mix::toVovMixerParameters(*copied);
        std::erase_if(parameters,
            [&](const auto& entry)
            {
                const auto channel = model.getMonoMixerChannel(target, entry.first);
                return channel && ! channel->isAvailable;
            });
        device.setMixerParameters(target, parameters);
        // Level and mute are sent when the copied mix carried them; a missing value leaves the
        // target mix with its own.
        if (copied->controls.level)
            device.setMixLevel(target, *copied->controls.level);
        if (copied->controls.mute)
            device.setMixMute(target, static_cast<bool>(*copied->controls.mute));
    }

    // Read the group, edit it, write it back; nothing is written when the read fails.
    template <typename Edit>
    static void editMonitorGroup(vov::Device& device, vov::MonitorGroup group, Edit&& edit)
    {
        auto entries = deviceReads::valueOf(device.getMonitorGroupEntries(group));
        if (! entries)
            return;
        // The edit receives the whole list and returns the whole list, so entries it does not
        // change have to be handed back too. It runs before this function returns, which is why
        // callers may capture their action and the model by reference.
        device.setMonitorGroupEntries(group, edit(*entries));
    }

    static bool handleMonitorGroups(DeviceMediator& self, const korvalund::Action& action)
    {
        const auto& model = self.model;
        auto& device = *self.device;
        // A branch supplies just the edit; reading the group, giving up on a failed read and
        // writing back are left to editMonitorGroup. An action whose read failed still counts as
        // handled.
        if (const auto* a = action.to<actions::AddOutputChannelToMonitorGroup>())
            editMonitorGroup(device, a->group,
                [&](const MonitorGroupEntries& entries)
                { return withChannelAdded(entries, a->output, a->group, model); });
        else if (const auto* a = action.to<actions::RemoveOutputChannelFromMonitorGroup>())
            editMonitorGroup(device, a->group,
                [&](const MonitorGroupEntries& entries) { return withChannelRemoved(entries, a->output); });
        else if (const auto* a = action.to<actions::SetMonitorGroupChannelRoutingSource>())
            editMonitorGroup(device, a->group,
                [&](const MonitorGroupEntries& entries)
                { return withChannelRoutingSourceSet(entries, a->output, a->source); });
        else if (const auto* a = action.to<actions::SetMonitorGroupChannelTrim>())
            editMonitorGroup(device, a->group,
                [&](const MonitorGroupEntries& entries) { return withChannelTrimSet(entries, a->output, a->trim); });
        else if (const auto* a = action.to<actions::RouteMixToMonitorGroup>())
            routeMix(model, device, a->group, a->mix, true);
        else if (const auto* a = action.to<actions::UnrouteMixFromMonitorGroup>())
            routeMix(model, device, a->group, a->mix, false);
        else
            return false;
        return true;
    }

    static void routeMix(const Model& model, vov::Device& device, vov::MonitorGroup group, vov::MixId mix, bool route)
    {
        // A mix without a stereo routing source ends the function before the group is read, for
        // routing and unrouting alike.
        const auto source = model.getStereoRoutingSource(mix);
        if (! source)
            return;
        editMonitorGroup(device, group,
            [&](MonitorGroupEntries entries)
            {
                // Take a group with outputs 1 and 2 of one pair, and a mix with the sources L and
                // R: routing feeds 1 from L and 2 from R. An output without a stereo pair in the
                // model keeps the source it had. Unrouting makes the source invalid where either
                // half of this mix feeds the entry; the entry itself stays in the group, and
                // entries fed by something else keep their source.
                for (auto& entry : entries)
                {
                    if (! route)
                    {
                        if (entry.sourceId == source->left.id || entry.sourceId == source->right.id)
                            entry.sourceId = vov::SourceId::invalid;
                    }
                    else if (const auto pair = model.getStereoOutputChannel(entry.destinationId))
                    {
                        entry.sourceId = entry.destinationId == pair->left.id ? source->left.id : source->right.id;
                    }
                }
                return entries;
            });
    }

    static bool handleDeviceSettings(DeviceMediator& self, const korvalund::Action& action)
    {
        auto& model = self.model;
        auto& device = *self.device;
        auto& confirmation = self.restartConfirmationMediator;
        if (const auto* a = action.to<actions::SetSampleRate>())
        {
            // The meters are stopped before the rate changes and come back after the delay. The
            // model is told right away that the change came from the application and that the
            // clock is syncing. The rate itself is written by onSampleRateChanged, when the device
            // reports it, and that handler also has the sync state updated after a delay of its
            // own.
            device.stopMetering();
            self.startMeteringAfterDelay(meteringRestartAfterRateChange);
            device.setSampleRate(a->sampleRate);
            model.setSampleRateChangeSource(Model::SampleRateChangeSource::app);
            model.setClockSyncState(ClockSyncState::syncing);
        }
        else if (const auto* a = action.to<actions::SetClockSource>())
        {
            // Leaving a followed external clock takes a restart.
            const auto follow = model.getExternalClockFollow();
            // The prompt is shown when following is known to be on and the chosen clock is named
            // Internal; nothing is set until ConfirmClockSourceRestart arrives. Any other choice
            // goes to the device at once. The test is on the clock's name, not on its id.
            if (follow && static_cast<bool>(follow->value) && a->clock.name == "Internal")
            {
                confirmation.promptForClockSourceRestart(a->clock);
                return true;
            }
            device.setClockSource(a->clock.id);
            model.setClockSyncState(ClockSyncState::syncing);
        }
        else if (const auto* a = action.to<actions::ConfirmClockSourceRestart>())
        {
            // The Confirm actions complete the prompts: the setting is not made here but handed to
            // withDeviceRestart as a function that receives the device. The values it needs are
            // copied out of the action.
            self.withDeviceRestart(
                [&, id = a->clock.id](vov::Device& shown)
                {
                    shown.setClockSource(id);
                    model.setClockSyncState(ClockSyncState::syncing);
                });
        }
        else if (const auto* a = action.to<actions::SetDigitalIoMode>())
            confirmation.promptForDigitalIoModeRestart(a->mode);
        else if (const auto* a = action.to<actions::ConfirmDigitalIoModeRestart>())
            self.withDeviceRestart([mode = a->mode](vov::Device& shown) { shown.setDigitalIoConfig(mode); });
        else if (const auto* a = action.to<actions::SetInterfaceMode>())
            confirmation.promptForInterfaceModeRestart(a->mode);
        else if (const auto* a = action.to<actions::ConfirmInterfaceModeRestart>())
            self.withDeviceRestart([mode = a->mode](vov::Device& shown) { shown.setInterfaceMode(mode); });
        else if (const auto* a = action.to<actions::SetExternalClockFollow>())
            confirmation.promptForClockFollowRestart(vov::Enabled { a->enabled });
        else if (const auto* a = action.to<actions::ConfirmExternalClockFollowRestart>())
        {
            // Reported on the confirmation, not on the prompt, so a prompt that is turned down is
            // not counted as a change.
            self.dispatcher.dispatch<actions::analytics::SendSingleFireEvent>(
                korvalund::analytics::CountlyEvent("external-clock-follow-changed")
                    .withSegmentation("changed-to", static_cast<bool>(a->enabled) ? "on" : "off"));
            self.withDeviceRestart(
                [enabled = a->enabled](vov::Device& shown) { shown.setExternalClockFollow(enabled); });
        }
        else if (const auto* a = action.to<actions::SetPresetDeviceState>())
        {
            // A new preset gets its full number of attempts even if an earlier one was still being
            // retried, and its task takes the earlier one's place. The state is shared and const,
            // so the retries hand on one copy instead of making a new one each time.
            self.presetApplyAttempts = 0;
            const auto state = std::make_shared<const DeviceState>(a->state);
            self.presetApplyTask = self.schedule(
                Seconds { 0.0 }, [state](DeviceMediator& mediator) { mediator.applyPresetState(state); });
        }
        else if (action.to<actions::factoryReset::Confirm>() != nullptr)
            self.performFactoryReset();
        else if (action.to<actions::factoryReset::ConfirmWithForcedTimeout>() != nullptr)
        {
            // A request that arrives during a reset is swallowed, so it neither begins the process
            // again nor adds a second timeout.
            if (self.isFactoryResetInProgress())
                return true;
            // This branch makes no device call: it starts the process in the model and lets it run
            // into the timeout, unless something else moves it on first.
            model.startFactoryResetProcess({ FactoryResetProcess::Stage::inProgress, false });
            self.callAfterDelay(forcedFactoryResetTimeout,
                [](DeviceMediator& mediator)
                {
                    // A process that ended meanwhile keeps its outcome; only one still running times out.
                    const auto process = mediator.model.getFactoryResetState();
                    if (process && process->stage == FactoryResetProcess::Stage::inProgress)
                        mediator.model.updateFactoryResetStage(FactoryResetProcess::Stage::timedOut);
                });
        }
        else
            return false;
        return true;
    }
};

// Entry point for the actions of the bus. With no device shown, an action is dropped whole, even
// one that would write the model alone, such as a custom name.
void DeviceMediator::handleAction(const korvalund::Action& action)
{
    KC_ASSERT_MESSAGE_THREAD();
    if (! device)
        return;
    using Handlers = ActionHandlers;
    // The chain stops at the first handler that returns true, so an action is handled by one
    // group. True therefore has to mean claimed, not succeeded: a handler that finds nothing to do
    // for its own action must still return true, or the action travels on through the rest.
    if (Handlers::handleTranslation(*device, action) || Handlers::handleModelOnly(*this, action)
        || Handlers::handleAutoGain(*this, action) || Handlers::handleRoutingAndOutputs(*this, action)
        || Handlers::handleMixer(*this, action) || Handlers::handleMonitorGroups(*this, action))
        return;
    // Last in line, so its answer is not needed: an action that no handler knows ends here without
    // effect.
    Handlers::handleDeviceSettings(*this, action);
}

// Holds a start back for the length of the count-in. The task keeps a weak reference, so a pending
// count-in does not keep the mediator alive, and if the mediator or the device is gone when it
// fires, nothing is started. The flag is what cancelAutoGainCountIn later reports to its callers.
void DeviceMediator::armAutoGainCountIn(std::chrono::milliseconds delay, std::function<void(vov::Device&)> start)
{
    autoGainCountInStarted = true;
    autoGainCountInTask = delays->schedule(delay,
        [weak = weak_from_this(), start = std::move(start)]
        {
            if (const auto self = weak.lock(); self && self->device)
                start(*self->device);
        });
}

void DeviceMediator::applyPresetState(std::shared_ptr<const DeviceState> state)
{
    // Checked before each write: a device that already matches the preset is not written at all,
    // and the retries end as soon as the model reports a match. The counter goes back to zero
    // whichever of the three conditions ended the run.
    if (! device || model.getDeviceMatchesActivePreset() || presetApplyAttempts >= presetAttemptsAtMost)
    {
        presetApplyAttempts = 0;
        return;
    }
    applyTo(*state, *device, dispatcher, ApplyBehaviour::excludeOutputAndClockingControls);
    ++presetApplyAttempts;
    // Scheduled without looking at the outcome, because the writes are queued and a match can show
    // up later. The check at the top of the next call decides whether to write again.
    presetApplyTask = schedule(presetRetryInterval, [state](DeviceMediator& self) { self.applyPresetState(state); });
}

} // namespace tamberly
