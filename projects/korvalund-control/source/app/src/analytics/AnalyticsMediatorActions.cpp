// The mediator's action catalogue and its auto gain and control-usage events.

#include "app/analytics/AnalyticsMediator.h"

#include "korvalund/platform/ThreadCheck.h"

#include "app/analytics/AnalyticsSegmentation.h"

#include "model/Mix.h"
#include "model/MixerChannel.h"
#include "model/actions/Actions.h"

#include "vov/VariantConverters.h"

#include <algorithm>
#include <functional>
#include <typeindex>
#include <unordered_map>

namespace tamberly
{

namespace
{

using korvalund::analytics::CountlyEvent;
namespace actions = tamberly::actions;

// Picks the send path at the end of handleAction: event rows go through sendEvent, once rows
// through sendSingleFireEvent.
enum class Delivery
{
    event,
    once,
};

// One row of the catalogue: an action class, its event and how the event is delivered; the
// segmentation after "sku" comes from the action.
struct CatalogueRow
{
    const char* event;
    Delivery delivery;
    bool withSku;
    // Empty when the row has no segments of its own. handleAction tests for that first, because
    // calling an empty std::function throws.
    std::function<std::vector<CountlyEvent::Segment>(const korvalund::Action&, const Model&)> segments;
};

// Builds one map entry and hides the action's type: the callback passed in takes the concrete
// Action, the stored one takes the base class, so rows for different actions fit in one map.
template <typename Action>
std::pair<std::type_index, CatalogueRow> row(const char* event, Delivery delivery, bool withSku = true,
    std::function<std::vector<CountlyEvent::Segment>(const Action&, const Model&)> segments = {})
{
    CatalogueRow entry { event, delivery, withSku, {} };
    // An empty callback must stay empty. Wrapped regardless, it would pass the test in
    // handleAction and then throw when the empty function inside is called. The wrapper
    // dereferences the converted pointer without a test, relying on handleAction to choose the row
    // by the exact class of the same action.
    if (segments)
        entry.segments = [segments](const korvalund::Action& action, const Model& model)
        { return segments(*action.to<Action>(), model); };
    // The key is the exact class. handleAction looks up the typeid of the action it receives, so a
    // class derived from Action needs a row of its own.
    return { std::type_index(typeid(Action)), entry };
}

juce::String boolText(bool value)
{
    return value ? "true" : "false";
}

// Built on first use: the rows whose event is fixed by the action's class alone.
const std::unordered_map<std::type_index, CatalogueRow>& catalogue()
{
    // Initialised once, and later calls return the same map. Keys must be unique: of two rows for
    // one class the map keeps one and drops the other without an error. An action that
    // handleSpecialAction recognises does not get this far, so a row for it would have no effect.
    static const std::unordered_map<std::type_index, CatalogueRow> rows {
        row<actions::SetPhantomPower>("inputs-48v-used", Delivery::once),
        row<actions::SetHighPassFilter>("inputs-hpf-used", Delivery::once),
        row<actions::SetInsert>("inputs-insert-used", Delivery::once),
        row<actions::SetVelvane>("inputs-velvane-used", Delivery::once),
        row<actions::SetVelvaneMode>("inputs-velvane-used", Delivery::once),
        row<actions::SetConsoleEnabled>("inputs-console-used", Delivery::once),
        row<actions::SetChannelLink>("inputs-link-used", Delivery::once),
        row<actions::SetPeakward>("inputs-peakward-used", Delivery::once),
        row<actions::SetInputMode>("inputs-input-mode-used", Delivery::once),
        row<actions::SetPreampGain>("inputs-gain-used", Delivery::once),
        row<actions::SetLineBoost>("line-input-boost-used", Delivery::once),
        row<actions::SetDirectMonitorEnabled>("direct-monitor-used", Delivery::once),
        row<actions::SetDirectMonitorMode>("direct-monitor-used", Delivery::once),
        row<actions::SetMixLevel>("mix-bus-gain-used", Delivery::once),
        row<actions::SetMixMute>("mix-bus-mute-used", Delivery::once),
        row<actions::SetVideoCallModeEnabled>("combine-inputs-setting-used", Delivery::event, true,
            std::function(
                [](const actions::SetVideoCallModeEnabled& a, const Model&) {
                    return std::vector<CountlyEvent::Segment> { { "is-enabled", boolText(a.enabled) } };
                })),
        row<actions::SetPhantomPowerPersistEnabled>("retain-48v-used", Delivery::once, true,
            std::function(
                [](const actions::SetPhantomPowerPersistEnabled& a, const Model&) {
                    return std::vector<CountlyEvent::Segment> { { "is-enabled", boolText(a.enabled) } };
                })),
        row<actions::SetClockSource>("clock-source-changed", Delivery::event, true,
            std::function(
                [](const actions::SetClockSource& a, const Model&) {
                    return std::vector<CountlyEvent::Segment> { { "changed-to", juce::String(a.clock.name) } };
                })),
        row<actions::SetLedBrightness>("led-brightness-changed", Delivery::event, true,
            std::function(
                [](const actions::SetLedBrightness& a, const Model&)
                {
                    return std::vector<CountlyEvent::Segment> { { "changed-to",
                        juce::VariantConverter<vov::LedBrightness>::toVar(a.brightness).toString() } };
                })),
        row<actions::SetInterfaceMode>("interface-mode-changed", Delivery::event, true,
            std::function(
                [](const actions::SetInterfaceMode& a, const Model&)
                {
                    return std::vector<CountlyEvent::Segment> { { "changed-to",
                        juce::VariantConverter<vov::InterfaceModeType>::toVar(a.mode).toString() } };
                })),
        row<actions::ResetAllPeakIndicators>("clear-all-peak-indicators", Delivery::once),
        row<actions::NotifyDeviceSwitched>("device-switched", Delivery::event, false,
            std::function(
                [](const actions::NotifyDeviceSwitched& a, const Model&)
                {
                    // Both SKUs come from the action, which is why this row turns off the one read
                    // from the model.
                    return std::vector<CountlyEvent::Segment> { { "previous-sku", a.previousSku },
                        { "previous-sample-rate", juce::String(a.previousSampleRate.value) },
                        { "current-sku", juce::String(a.currentSku) },
                        { "current-sample-rate", juce::String(a.currentSampleRate.value) } };
                })),
        row<actions::NotifyDeviceConnectionError>("device-connection-error", Delivery::event, false,
            std::function(
                [](const actions::NotifyDeviceConnectionError& a, const Model&)
                {
                    static const std::map<SerialValidity, const char*> validity { { SerialValidity::valid, "valid" },
                        { SerialValidity::missing, "missing" }, { SerialValidity::defaultSerial, "default" },
                        { SerialValidity::incorrectLength, "incorrect-length" } };
                    const auto found = validity.find(a.serialValidity);
                    // Only a missing serial gives has-serial false: a default serial sends true
                    // with serial-validity default, and one of the wrong length sends true with
                    // incorrect-length. An absent product id or name goes out as unknown, so the
                    // set of keys does not vary.
                    return std::vector<CountlyEvent::Segment> {
                        { "pid", a.productId ? toProductIdText(*a.productId) : juce::String("unknown") },
                        { "sku", a.productName ? juce::String(*a.productName) : juce::String("unknown") },
                        { "has-serial", boolText(a.serialValidity != SerialValidity::missing) },
                        { "serial-validity", found != validity.end() ? juce::String(found->second) : juce::String() },
                        { "serial-length", juce::String(a.serialLength) },
                        { "firmware-update-in-progress", boolText(a.firmwareUpdateInProgress) }
                    };
                })),
        row<actions::NotifyOcaServerInitialisationFailure>("oca-server-initialisation-failure", Delivery::event, false,
            std::function(
                [](const actions::NotifyOcaServerInitialisationFailure& a, const Model&) {
                    return std::vector<CountlyEvent::Segment> { { "reason", a.reason } };
                })),
        row<actions::ShowQuickwellNotification>("quickwell-notification-shown", Delivery::event),
        row<actions::NotifyQuickwellNotificationClosed>("quickwell-notification-closed", Delivery::event, true,
            std::function(
                [](const actions::NotifyQuickwellNotificationClosed& a, const Model&)
                {
                    using Reason = actions::NotifyQuickwellNotificationClosed::Reason;
                    return std::vector<CountlyEvent::Segment> { { "reason",
                        a.reason == Reason::linkFollowed ? "link-followed" : "dismissed" } };
                })),
        row<actions::NotifyRemoteDeviceOnboarded>("mobile-device-connected", Delivery::event, false,
            std::function(
                [](const actions::NotifyRemoteDeviceOnboarded&, const Model& model)
                {
                    // The action carries no total; this is the number of remote clients the model
                    // holds when the action is handled.
                    return std::vector<CountlyEvent::Segment> { { "total-remote-devices",
                        juce::String(static_cast<int>(model.getRemoteClients().size())) } };
                })),
    };
    return rows;
}

// Returns null for a value that matches no case, and handleSpecialAction then sends no event for
// the link.
const char* webLinkEvent(actions::NotifyWebLinkFollowed::Link link)
{
    using Link = actions::NotifyWebLinkFollowed::Link;
    switch (link)
    {
        case Link::feedbackForm:
            return "give-feedback-button-clicked";
        case Link::deviceDisconnectedPage:
            return "help-me-connect-button-clicked";
        case Link::unsupportedDevicePage:
            return "download-legacy-korvalund-control-button-clicked";
        case Link::helpCentre:
            return "help-centre-link-clicked";
        case Link::hardwareAccount:
            return "download-bundled-software-link-clicked";
    }
    return nullptr;
}

// Words a state as the outcome of a run that stopped there. inProgress reads as cancelled because
// a tracker is sent in that state only when its input left the session or the session ended
// without a result.
juce::String resultWord(AutoGainState state)
{
    switch (state)
    {
        case AutoGainState::selected:
            return "selected";
        case AutoGainState::countingIn:
            return "aborted";
        case AutoGainState::inProgress:
            return "cancelled";
        case AutoGainState::failure:
            return "failed";
        case AutoGainState::success:
            return "succeeded";
    }
    return "none";
}

// The link control is optional; an input without one counts as unlinked.
bool isLinked(const InputChannel& input)
{
    return input.controls.linked.value_or(false);
}

} // namespace

// The catalogue ---------------------------------------------------------------------------------

void AnalyticsMediator::handleAction(const korvalund::Action& action)
{
    // The model and the auto gain trackers are used here without a lock, so actions have to arrive
    // on the message thread.
    KC_ASSERT_MESSAGE_THREAD();
    // Only what the user does in this application's interface counts: not a phone, a MIDI
    // controller or the application replaying state.
    if (action.origin.has_value())
        return;

    // Special actions go first, and true ends the handling even when no event was sent, as for a
    // cancel with no tracked run. The catalogue sees only what this call declines.
    if (handleSpecialAction(action))
        return;

    const auto found = catalogue().find(std::type_index(typeid(action)));
    if (found == catalogue().end())
        return;
    const auto& entry = found->second;
    CountlyEvent event(entry.event);
    if (entry.withSku)
        event.addSegmentation(getSkuSegmentation(model));
    if (entry.segments)
        for (const auto& segment : entry.segments(action, model))
            event.addSegmentation(segment);
    if (entry.delivery == Delivery::once)
        sendSingleFireEvent(event);
    else
        sendEvent(event);
}

// Takes the actions that need more than a catalogue row, such as those that change the model,
// depend on a tracker, debounce or open a page. The chain stops at the first matching class. The
// result says whether the action was recognised, not whether an event was sent; false passes it on
// to the catalogue.
bool AnalyticsMediator::handleSpecialAction(const korvalund::Action& action)
{
    if (const auto* consent = action.to<actions::SetAnalyticsConsentState>())
        model.setAnalyticsConsent(consent->consent);
    else if (action.to<actions::DismissLoadingPage>() != nullptr)
        startViewTracking();
    else if (const auto* send = action.to<actions::analytics::SendEvent>())
        sendEvent(send->event);
    else if (const auto* once = action.to<actions::analytics::SendSingleFireEvent>())
        sendSingleFireEvent(once->event);
    else if (action.to<actions::StartAutoGain>() != nullptr)
        sendAutoGainEvent("auto-gain-start", "single");
    else if (action.to<actions::StartMultiAutoGain>() != nullptr
        || action.to<actions::StartMultiAutoGainAll>() != nullptr)
        sendAutoGainEvent("auto-gain-start", "multi");
    else if (action.to<actions::CancelAutoGain>() != nullptr)
    {
        // Trackers appear when an input is first seen in progress, so a cancel before that is not
        // counted. This also has to run before the session is seen to end, because
        // handleSingleAutoGainSessionEnded empties the map.
        if (! singleAutoGainTrackers.empty())
            sendAutoGainEvent("auto-gain-cancel", "single");
    }
    else if (action.to<actions::CancelMultiAutoGain>() != nullptr)
    {
        // The same rule for several inputs: the tracker exists from the overall state reaching
        // inProgress until the session ends, and a cancel outside that span is not counted.
        if (multiAutoGainTracker)
            sendAutoGainEvent("auto-gain-cancel", "multi");
    }
    else if (const auto* level = action.to<actions::SetMixerLevel>())
        sendMixerChangedEvent(level->mix, level->channel, Model::MixerControl::level);
    else if (const auto* pan = action.to<actions::SetMixerPan>())
        sendMixerChangedEvent(pan->mix, pan->channel, Model::MixerControl::pan);
    else if (const auto* mute = action.to<actions::SetMixerMute>())
        sendMixerChangedEvent(mute->mix, mute->channel, Model::MixerControl::mute);
    else if (const auto* solo = action.to<actions::SetMixerSolo>())
        sendMixerChangedEvent(solo->mix, solo->channel, Model::MixerControl::solo);
    else if (const auto* split = action.to<actions::SetMixerSplitToMono>())
    {
        // Only the channel's name is needed, so the first mix serves for the lookup. With no mix
        // the action still counts as handled.
        const auto mixes = model.getMixes();
        if (mixes.isEmpty())
            return true;
        if (const auto stereo = model.getStereoMixerChannel(mixes.getFirst().id, split->channel))
            sendEvent(CountlyEvent("mixer-split-merge-changed")
                          .withSegmentation(getSkuSegmentation(model))
                          .withSegmentation("channel", stereo->name)
                          .withSegmentation("action", split->splitToMono ? "split" : "merge"));
    }
    else if (const auto* hidden = action.to<actions::SetMixerChannelHidden>())
        sendEvent(CountlyEvent("mixer-visibility-changed")
                      .withSegmentation(getSkuSegmentation(model))
                      .withSegmentation("channel", mixerChannel::getName(hidden->channel))
                      .withSegmentation("state", hidden->hidden ? "hidden" : "visible")
                      .withSegmentation("active", isChannelActive(hidden->channel, model) ? "true" : "false"));
    else if (const auto* amount = action.to<actions::SetConsoleAmount>())
    {
        // The key needs the input's number; an input without one names nothing to count.
        if (amount->channel.isValid())
            controller->addDebouncedEvent(CountlyEvent("inputs-console-amount")
                                              .withSegmentation(getSkuSegmentation(model))
                                              .withSegmentation("amount", juce::String(amount->amount)),
                "console-amount" + juce::String(amount->channel.value()), consoleAmountDebounceDelay);
    }
    else if (const auto* resized = action.to<actions::NotifyApplicationWindowResized>())
    {
        // The action gives the previous window as a size only, so 800 by 600 becomes a rectangle
        // at 0, 0 with that size. Without a previous size the optional stays empty, which differs
        // from a size of zero.
        std::optional<juce::Rectangle<int>> previous;
        if (resized->previousSize)
            previous = juce::Rectangle<int>(resized->previousSize->width, resized->previousSize->height);
        handleWindowResized(resized->bounds, previous);
    }
    else if (const auto* success = action.to<actions::NotifyMdnsRegistrationSuccess>())
        sendSingleFireEvent(CountlyEvent("mdns-registration-success-mac")
                                .withSegmentation("role-descriptor", juce::String(success->roleDescriptor))
                                .withSegmentation("encountered-naming-conflict",
                                    success->encounteredNamingConflict ? "true" : "false"));
    else if (const auto* failure = action.to<actions::NotifyMdnsRegistrationFailure>())
        sendSingleFireEvent(
            CountlyEvent("mdns-registration-failure-mac")
                .withSegmentation("role-descriptor", juce::String(failure->roleDescriptor))
                .withSegmentation("error-name", juce::String(failure->errorName))
                .withSegmentation("when",
                    failure->when == actions::NotifyMdnsRegistrationFailure::When::duringCall ? "duringCall"
                                                                                              : "afterCall"));
    else if (const auto* link = action.to<actions::NotifyWebLinkFollowed>())
    {
        if (link->link == actions::NotifyWebLinkFollowed::Link::feedbackForm)
            openInBrowser(getFeedbackFormUrl());
        if (const auto* name = webLinkEvent(link->link))
            sendEvent(CountlyEvent(name));
    }
    else if (const auto* rating = action.to<actions::NotifyRatingNotificationClosed>())
    {
        // Closing the notification without a rating opens nothing, and no event is sent from here
        // in either case.
        if (rating->rating)
            openInBrowser(getRatingSurveyUrl(static_cast<int>(*rating->rating)));
    }
    else if (action.to<actions::removeRemoteDevice::Confirm>() != nullptr)
    {
        const auto toRemove = model.getRemoteClientToRemove();
        if (! toRemove || toRemove->isEmpty())
            return true;
        const auto clients = model.getRemoteClients();
        // Counts the clients other than the chosen one instead of subtracting one from the size,
        // so it does not matter whether the model has already dropped it: with B chosen, a list of
        // A, B and C and a list of A and C both give 2.
        const auto remaining = std::count_if(clients.begin(), clients.end(),
            [&](const RemoteClient& client) { return juce::String(client.publicKey) != *toRemove; });
        sendEvent(CountlyEvent("remove-device-button-clicked")
                      .withSegmentation("remaining-devices", juce::String(static_cast<int>(remaining))));
    }
    else
        return false;
    return true;
}

// Control usage ---------------------------------------------------------------------------------

void AnalyticsMediator::sendAutoGainEvent(const juce::String& key, const juce::String& type)
{
    // The key is completed here: auto-gain-start becomes inputs-auto-gain-start-used. This
    // overload counts the use of a button, while the two that take a tracker report a run with its
    // duration and result.
    sendSingleFireEvent(CountlyEvent("inputs-" + key + "-used")
                            .withSegmentation(getSkuSegmentation(model))
                            .withSegmentation("auto-gain-type", type));
}

// Counts that a mixer control was used, not the value it was set to. Without a device, a
// controller or the channel in that mix, nothing is sent.
void AnalyticsMediator::sendMixerChangedEvent(
    const vov::MixId& mix, const vov::SourceId& source, Model::MixerControl control)
{
    if (! model.hasDevice() || controller == nullptr)
        return;
    const auto input = model.getMixerChannel(mix, source);
    if (! input)
        return;

    juce::String word;
    switch (control)
    {
        case Model::MixerControl::level:
            word = "gain";
            break;
        case Model::MixerControl::pan:
            // The same control has two names: a stereo channel gives mixer-balance-used, any other
            // mixer-pan-used.
            word = std::holds_alternative<StereoMixerChannel>(*input) ? "balance" : "pan";
            break;
        case Model::MixerControl::mute:
            word = "mute";
            break;
        case Model::MixerControl::solo:
            word = "solo";
            break;
        default:
            return;
    }
    sendSingleFireEvent(CountlyEvent("mixer-" + word + "-used")
                            .withSegmentation(getSkuSegmentation(model))
                            .withSegmentation("current_page", page::serialise(model.getActivePage())));
}

// True when at least one mix holds the channel unmuted at a level other than zero. Both must hold
// in the same mix: muted in the first but unmuted at 0.5 in the second gives true. Solo plays no
// part.
bool isChannelActive(const MixerChannel& input, const Model& model)
{
    const auto source = mixerChannel::getMainId(input);
    for (const auto& mix : model.getMixes())
    {
        // found points into this list, so the list has to live until the checks below are done;
        // searching a temporary would leave it dangling.
        const auto channels = mix.getMonoChannels();
        const auto* found = std::find_if(
            channels.begin(), channels.end(), [&](const MonoMixerChannel& channel) { return channel.id == source; });
        if (found == channels.end())
            continue;
        if (found->controls.level != utils::Level { 0.0f } && ! static_cast<bool>(found->controls.mute))
            return true;
    }
    return false;
}

// Auto gain -------------------------------------------------------------------------------------

korvalund::analytics::CountlyEvent::Segment getChannelNameSegmentation(std::vector<InputChannel> inputs)
{
    // The inputs came by value, so this orders a private copy. Sorting by id makes the text
    // independent of the order in which the caller collected them: ids 2, 1 and ids 1, 2 read the
    // same.
    std::sort(inputs.begin(), inputs.end(), [](const InputChannel& a, const InputChannel& b) { return a.id < b.id; });
    juce::StringArray names;
    for (const auto& input : inputs)
        names.add(input.name);
    return { "channel-name", names.joinIntoString(", ") };
}

korvalund::analytics::CountlyEvent::Segment getAutoGainResultSegmentation(const MultiSelectAutoGain& session)
{
    const auto overall = session.getOverallState();
    if (overall != AutoGainState::failure)
        return { "result", resultWord(overall) };
    // An overall failure need not mean that each input failed: one failure beside two successes is
    // reported as mixed, three failures as failed.
    const auto allFailed = std::all_of(session.states.begin(), session.states.end(),
        [](const auto& entry) { return entry.second == AutoGainState::failure; });
    return { "result", allFailed ? "failed" : "mixed" };
}

// Drives the trackers from the model's notifications: a present session updates them by its kind,
// an absent one closes them.
void AnalyticsMediator::onModelAutoGainStateChanged(const Model&)
{
    KC_ASSERT_MESSAGE_THREAD();
    // Held in a local so that the pointer from get_if and the references passed on stay valid
    // through the call.
    const auto session = model.getAutoGainState();
    if (session)
    {
        if (const auto* single = std::get_if<SingleTriggerAutoGain>(&*session))
            handleSingleAutoGainSessionUpdated(*single);
        else
            handleMultiAutoGainSessionUpdated(std::get<MultiSelectAutoGain>(*session));
        return;
    }
    // With the session gone, nothing says which kind it was, so both are checked; the trackers
    // that remain show what has to be closed.
    if (! singleAutoGainTrackers.empty())
        handleSingleAutoGainSessionEnded();
    if (multiAutoGainTracker)
        handleMultiAutoGainSessionEnded();
}

// Compares each input's state in the session with its tracker. The tracker is created at the first
// inProgress with the time taken then, so the count-in is not part of the duration. The event goes
// out when the state turns to success or failure, or when the input leaves the session while in
// progress.
void AnalyticsMediator::handleSingleAutoGainSessionUpdated(const SingleTriggerAutoGain& session)
{
    for (const auto& input : model.getChannelsWhichSupportAutoGain())
    {
        const auto found = session.states.find(input.id);
        const auto tracker = singleAutoGainTrackers.find(input.id);
        if (found == session.states.end())
        {
            if (tracker != singleAutoGainTrackers.end())
            {
                // A finished run was sent when its result arrived. Only one still in progress is
                // sent here, with the result cancelled.
                if (tracker->second.lastState == AutoGainState::inProgress)
                    sendAutoGainEvent(tracker->second, input);
                singleAutoGainTrackers.erase(tracker);
            }
            continue;
        }

        const auto state = found->second;
        if (state == AutoGainState::failure || state == AutoGainState::success)
        {
            // Comparing with lastState sends a result once, even if the model notifies again with
            // the same state. An input not seen in progress beforehand has no tracker, and so no
            // start time, and sends nothing.
            if (tracker != singleAutoGainTrackers.end() && tracker->second.lastState != state)
            {
                // Stored before sending, because the event takes its result from the tracker; in
                // the other order a success would be reported as cancelled.
                tracker->second.lastState = state;
                sendAutoGainEvent(tracker->second, input);
            }
        }
        else if (state == AutoGainState::inProgress && tracker == singleAutoGainTrackers.end())
            singleAutoGainTrackers.emplace(input.id, SingleAutoGainTracker { now(), AutoGainState::inProgress });
    }
}

// Trackers that already hold a result are skipped, as they were sent then. An input the model no
// longer knows sends nothing, since its name cannot be read.
void AnalyticsMediator::handleSingleAutoGainSessionEnded()
{
    for (const auto& [source, tracker] : singleAutoGainTrackers)
        if (const auto input = model.getInputChannel(source); input && tracker.lastState == AutoGainState::inProgress)
            sendAutoGainEvent(tracker, *input);
    // Done after the loop, which is still walking the map. The empty map also tells the cancel
    // branch in handleSpecialAction that no run is tracked.
    singleAutoGainTrackers.clear();
}

void AnalyticsMediator::handleMultiAutoGainSessionUpdated(const MultiSelectAutoGain& session)
{
    const auto overall = session.getOverallState();
    // Choosing inputs is not yet a run, so an existing tracker is left as it is.
    if (overall == AutoGainState::selected)
        return;
    // Changes to single inputs that leave the overall state alone stop here. Otherwise a second
    // update in progress would replace the tracker and restart its clock: a run of 10 seconds with
    // an update at 6 would report 4.
    if (multiAutoGainTracker && multiAutoGainTracker->session.getOverallState() == overall)
        return;
    if (overall == AutoGainState::inProgress)
        multiAutoGainTracker = MultiAutoGainTracker { now(), session };
    else if ((overall == AutoGainState::failure || overall == AutoGainState::success) && multiAutoGainTracker)
    {
        // The finished session replaces the stored one while the start time stays. It has to be
        // stored first, because the event reads the inputs and the result from it; afterwards it
        // also keeps a repeated notification from sending twice.
        multiAutoGainTracker->session = session;
        sendAutoGainEvent(*multiAutoGainTracker);
    }
}

void AnalyticsMediator::handleMultiAutoGainSessionEnded()
{
    // After a result the stored session is no longer in progress, so a finished run is not sent
    // again. A run cut short goes out with the session stored when progress began, and reads as
    // cancelled.
    if (multiAutoGainTracker && multiAutoGainTracker->session.getOverallState() == AutoGainState::inProgress)
        sendAutoGainEvent(*multiAutoGainTracker);
    multiAutoGainTracker.reset();
}

void AnalyticsMediator::sendAutoGainEvent(const SingleAutoGainTracker& tracker, const InputChannel& input)
{
    sendEvent(CountlyEvent::durationEvent("inputs-auto-gain-used", secondsSince(tracker.startedAtMs))
                  .withSegmentation(getSkuSegmentation(model))
                  .withSegmentation("auto-gain-type", "single")
                  .withSegmentation("channel-name", input.name)
                  .withSegmentation("link", isLinked(input) ? "linked" : "unlinked")
                  .withSegmentation("result", tracker.lastState ? resultWord(*tracker.lastState) : "none"));
}

void AnalyticsMediator::sendAutoGainEvent(const MultiAutoGainTracker& tracker)
{
    // Ids the model no longer knows are left out, so the names and the link state cover only the
    // inputs found, while the result still weighs each state in the session.
    std::vector<InputChannel> inputs;
    for (const auto& [source, state] : tracker.session.states)
        if (const auto input = model.getInputChannel(source))
            inputs.push_back(*input);
    // One linked input is enough for the whole selection to be reported as linked.
    const auto linked = std::any_of(inputs.begin(), inputs.end(), isLinked);
    sendEvent(CountlyEvent::durationEvent("inputs-auto-gain-used", secondsSince(tracker.startedAtMs))
                  .withSegmentation(getSkuSegmentation(model))
                  .withSegmentation("auto-gain-type", "multi")
                  .withSegmentation(getChannelNameSegmentation(inputs))
                  .withSegmentation("link", linked ? "linked" : "unlinked")
                  .withSegmentation(getAutoGainResultSegmentation(tracker.session)));
}

} // namespace tamberly
