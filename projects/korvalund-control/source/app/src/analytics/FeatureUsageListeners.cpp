/*
 * Turns actions from the dispatcher into usage events, with one listener class for each area of
 * features. The shared base class registers the listener when it is constructed and removes it
 * when it is destroyed. Each handleAction picks out its own actions by class, reads the model for
 * what the action lacks, such as the SKU, the channel names or the sample rate, and passes the
 * event to the controller directly, debounced or as a single-fire event. TalkbackAnalytics also
 * remembers the last destinations, since its events describe the difference between two lists.
 */
#include "app/analytics/FeatureUsageListeners.h"

#include "app/analytics/AnalyticsSegmentation.h"

#include "model/actions/CustomNameActions.h"
#include "model/actions/DeviceSettingsActions.h"
#include "model/actions/OutputActions.h"
#include "model/actions/PresetActions.h"

#include "vov/VariantConverters.h"

namespace tamberly
{

namespace
{

using korvalund::analytics::CountlyEvent;

// The converter's text is what gets reported, and it is also part of the debounce key for trims.
juce::String groupText(vov::MonitorGroup group)
{
    return juce::VariantConverter<vov::MonitorGroup>::toVar(group).toString();
}

// The output as the model holds it; nothing for one it does not hold.
std::optional<OutputChannel> heldOutput(const Model& model, const OutputChannel& output)
{
    // Looks the output up by its main id, so that names and the stereo state come from the model
    // and not from the copy inside the action.
    return model.getOutputChannel(getMainId(output));
}

} // namespace

// Keeps references only, so the model, the dispatcher and the controller must outlive the
// listener. Registration happens before the derived class is constructed; an action must therefore
// not be dispatched until the whole constructor has finished, or it would reach an object that is
// only partly built.
FeatureUsageListener::FeatureUsageListener(
    const Model& modelToUse, const korvalund::ActionDispatcher& dispatcherToUse, korvalund::analytics::Controller& c)
    : model(modelToUse)
    , dispatcher(dispatcherToUse)
    , controller(c)
{
    dispatcher.addListener(*this);
}

// Runs after the derived destructor, so no action may be dispatched while a listener is being
// destroyed.
FeatureUsageListener::~FeatureUsageListener()
{
    dispatcher.removeListener(*this);
}

// Presets ---------------------------------------------------------------------------------------

PresetsAnalytics::PresetsAnalytics(
    const Model& m, const korvalund::ActionDispatcher& d, korvalund::analytics::Controller& c)
    : FeatureUsageListener(m, d, c)
{
}

void PresetsAnalytics::handleAction(const korvalund::Action& action)
{
    // Takes the event by value so that it can add the SKU, which therefore follows the segments
    // set by the branches below.
    const auto send = [this](CountlyEvent event)
    {
        event.addSegmentation(getSkuSegmentation(model));
        controller.addEvent(event);
    };

    using Write = actions::NotifyPresetWritten::Write;
    // A save, overwrite or export counts once it is on disk, never when it failed.
    if (const auto* written = action.to<actions::NotifyPresetWritten>())
    {
        if (written->write == Write::save)
            send(CountlyEvent("preset-saved"));
        else if (written->write == Write::overwrite)
            send(CountlyEvent("preset-overwritten"));
        else if (written->write == Write::exportToFile)
            send(CountlyEvent("preset-exported"));
    }
    else if (action.to<actions::LoadPreset>() != nullptr)
        send(CountlyEvent("preset-loaded"));
    else if (action.to<actions::DeletePreset>() != nullptr)
        send(CountlyEvent("preset-deleted"));
    else if (const auto* import = action.to<actions::ImportPresets>())
    {
        // An import without files is not counted at all.
        if (import->files.empty())
            return;
        // One event covers the whole import, however many files it has: one file sends
        // multiple-files as false, two or more as true.
        send(CountlyEvent("preset-imported")
                 .withSegmentation("multiple-files", import->files.size() > 1 ? "true" : "false")
                 .withSegmentation("import-method", importMethodToString(import->method)));
    }
    else if (const auto* failed = action.to<actions::NotifyPresetImportFailed>())
        send(CountlyEvent("preset-import-failed")
                 .withSegmentation("fail-reason", failReasonToString(failed->reason))
                 .withSegmentation("import-method", importMethodToString(failed->method)));
}

// Routing ---------------------------------------------------------------------------------------

RoutingAnalytics::RoutingAnalytics(
    const Model& m, const korvalund::ActionDispatcher& d, korvalund::analytics::Controller& c)
    : FeatureUsageListener(m, d, c)
{
}

void RoutingAnalytics::handleAction(const korvalund::Action& action)
{
    // The model is asked only for the actions this counts, not for the thirty meter updates a
    // second and the rest of the bus's traffic; the event itself needs a device.
    const auto toOutput
        = [this](const OutputChannel& output, const juce::String& source, std::optional<vov::MonitorGroup> group)
    {
        // An output the model does not hold sends nothing, since both its name and its width are
        // read from there.
        if (const auto held = heldOutput(model, output))
            addRoutingChangedEvent(source, getChannelName(*held), isStereo(*held), group);
    };

    // A dash stands for no source. It is sent when a route is removed, and when a monitor group
    // channel is given an empty source. Only the group actions pass a group on.
    if (const auto* set = action.to<actions::SetOutputRouting>())
        toOutput(set->output, getChannelName(set->source), std::nullopt);
    else if (const auto* removed = action.to<actions::RemoveRouting>())
        toOutput(removed->output, "-", std::nullopt);
    else if (const auto* grouped = action.to<actions::SetMonitorGroupChannelRoutingSource>())
        toOutput(
            grouped->output, grouped->source ? getChannelName(*grouped->source) : juce::String("-"), grouped->group);
    else if (const auto* routed = action.to<actions::RouteMixToMonitorGroup>())
    {
        // Here the destination is the group itself, reported as stereo. The mix is looked up for
        // its name, and an unknown one sends nothing; unrouting needs no lookup because its source
        // is the dash.
        if (const auto mix = model.getMix(routed->mix))
            addRoutingChangedEvent(mix->name, groupText(routed->group), true, routed->group);
    }
    else if (const auto* unrouted = action.to<actions::UnrouteMixFromMonitorGroup>())
        addRoutingChangedEvent("-", groupText(unrouted->group), true, unrouted->group);
}

void RoutingAnalytics::addRoutingChangedEvent(const juce::String& source, const juce::String& destination, bool stereo,
    std::optional<vov::MonitorGroup> group) const
{
    // The event carries the sample rate, so it is dropped when the model has none, even with a
    // device present.
    const auto sampleRate = model.getSampleRate();
    if (! sampleRate || ! model.hasDevice())
        return;

    auto event = CountlyEvent("routing-changed")
                     .withSegmentation("sample-rate", juce::String(sampleRate->value))
                     .withSegmentation(getSkuSegmentation(model))
                     .withSegmentation("routing-source", source)
                     .withSegmentation("routing-destination", destination)
                     .withSegmentation("channels", stereo ? "stereo" : "mono");
    if (group)
        event.addSegmentation("group", groupText(*group));
    controller.addEvent(event);
}

// Talkback --------------------------------------------------------------------------------------

TalkbackAnalytics::TalkbackAnalytics(
    const Model& m, const korvalund::ActionDispatcher& d, korvalund::analytics::Controller& c)
    : FeatureUsageListener(m, d, c)
    , lastDestinations(model.getTalkbackDestinations())
{
    model.addListener(*this, true);
}

TalkbackAnalytics::~TalkbackAnalytics()
{
    // Ends the subscription to the model made in the constructor; the base class then ends the one
    // to the dispatcher.
    model.removeListener(*this);
}

void TalkbackAnalytics::onTamberlyDeviceConnected()
{
    // A newly connected device brings its own destinations. Without this refresh the next action
    // would be compared with the list from before the connection.
    lastDestinations = model.getTalkbackDestinations();
}

// Makes one event for each destination whose routing differs from the last known list. With A off
// and B on before, a list with both on gives a single talkback-routing-added for A. The lists are
// compared by position, so an empty list, or one of another length or order, gives no events.
std::vector<CountlyEvent> TalkbackAnalytics::buildEvents(const std::vector<Talkback::Destination>& destinations) const
{
    std::vector<CountlyEvent> events;
    if (destinations.empty() || destinations.size() != lastDestinations.size())
        return events;
    // The ids are checked over the whole list before any event is built, so a mismatch near the
    // end cannot leave a partial result.
    for (std::size_t i = 0; i < destinations.size(); ++i)
        if (destinations[i].id != lastDestinations[i].id)
            return {};

    for (std::size_t i = 0; i < destinations.size(); ++i)
    {
        if (destinations[i].isRouted == lastDestinations[i].isRouted)
            continue;
        const auto mix = model.getMix(destinations[i].id);
        events.push_back(CountlyEvent(destinations[i].isRouted ? "talkback-routing-added" : "talkback-routing-removed")
                             .withSegmentation("destination", mix ? mix->name : juce::String("unknown"))
                             .withSegmentation(getSkuSegmentation(model)));
    }
    return events;
}

void TalkbackAnalytics::handleAction(const korvalund::Action& action)
{
    if (const auto* destinations = action.to<actions::SetTalkbackDestinations>())
    {
        for (const auto& event : buildEvents(destinations->destinations))
            controller.addEvent(event);
        // Stored after the comparison, which still needs the old list, and also when no event came
        // out, so that the next action is measured against the latest list.
        lastDestinations = destinations->destinations;
    }
    else if (action.to<actions::SetTalkbackActive>() != nullptr)
        controller.addSingleFireEvent(
            CountlyEvent("talk-button-used").withSegmentation(getSkuSegmentation(model)), "talk-button-used");
}

// Digital I/O mode ------------------------------------------------------------------------------

DigitalIoModeAnalytics::DigitalIoModeAnalytics(
    const Model& m, const korvalund::ActionDispatcher& d, korvalund::analytics::Controller& c)
    : FeatureUsageListener(m, d, c)
{
}

void DigitalIoModeAnalytics::handleAction(const korvalund::Action& action)
{
    const auto* set = action.to<actions::SetDigitalIoMode>();
    if (set == nullptr)
        return;
    // The mode comes from the action, but without a sample rate in the model no event is sent.
    if (const auto sampleRate = model.getSampleRate())
        controller.addEvent(CountlyEvent("digital-io-mode-changed")
                                .withSegmentation(getSkuSegmentation(model))
                                .withSegmentation("sample-rate", juce::String(sampleRate->value))
                                .withSegmentation("active-mode", toDigitalIoModeValue(set->mode)));
}

// Monitor groups --------------------------------------------------------------------------------

MonitorGroupAnalytics::MonitorGroupAnalytics(
    const Model& m, const korvalund::ActionDispatcher& d, korvalund::analytics::Controller& c)
    : FeatureUsageListener(m, d, c)
{
}

void MonitorGroupAnalytics::handleAction(const korvalund::Action& action)
{
    // Shared by adding and removing, which differ only in the event name. Both need a device and
    // an output the model holds.
    const auto send = [this](const char* name, vov::MonitorGroup group, const OutputChannel& output)
    {
        if (! model.hasDevice())
            return;
        const auto held = heldOutput(model, output);
        if (! held)
            return;
        controller.addEvent(CountlyEvent(name)
                                .withSegmentation(getSkuSegmentation(model))
                                .withSegmentation("group", groupText(group))
                                .withSegmentation("channel", getChannelName(*held))
                                .withSegmentation("channels", isStereo(*held) ? "Stereo" : "Mono"));
    };

    if (const auto* added = action.to<actions::AddOutputChannelToMonitorGroup>())
        send("add-monitor-group-channel", added->group, added->output);
    else if (const auto* removed = action.to<actions::RemoveOutputChannelFromMonitorGroup>())
        send("remove-monitor-group-channel", removed->group, removed->output);
}

// Output levels ---------------------------------------------------------------------------------

OutputLevelAnalytics::OutputLevelAnalytics(
    const Model& m, const korvalund::ActionDispatcher& d, korvalund::analytics::Controller& c)
    : FeatureUsageListener(m, d, c)
{
}

void OutputLevelAnalytics::handleAction(const korvalund::Action& action)
{
    // An action is either a level or a trim, so the trim is tried only when the level did not
    // match. From here on exactly one of the two pointers is set.
    const auto* level = action.to<actions::SetOutputLevel>();
    const auto* trim = level == nullptr ? action.to<actions::SetMonitorGroupChannelTrim>() : nullptr;
    if ((level == nullptr && trim == nullptr) || ! model.hasDevice())
        return;

    if (level != nullptr)
    {
        if (const auto held = heldOutput(model, level->outputToSet))
        {
            const auto channel = getChannelName(*held);
            // The channel name is the debounce key, so repeated changes to one output share a key
            // while another output has its own. The level sent is the one from the action, in
            // whole decibels.
            controller.addDebouncedEvent(CountlyEvent("output-level-used")
                                             .withSegmentation(getSkuSegmentation(model))
                                             .withSegmentation("channel", channel)
                                             .withSegmentation("level", toLevelString(level->outputLevel)),
                channel, debounceTime);
        }
    }
    else
    {
        if (const auto held = heldOutput(model, trim->output))
        {
            const auto channel = getChannelName(*held);
            const auto group = groupText(trim->group);
            // The key joins channel and group, so trims of one output in two groups are debounced
            // apart from each other, and from the level event, whose key is the channel alone.
            controller.addDebouncedEvent(CountlyEvent("output-trim-used")
                                             .withSegmentation(getSkuSegmentation(model))
                                             .withSegmentation("channel", channel)
                                             .withSegmentation("group", group)
                                             .withSegmentation("level", toLevelString(trim->trim)),
                channel + group, debounceTime);
        }
    }
}

// Custom names ----------------------------------------------------------------------------------

CustomNamesAnalytics::CustomNamesAnalytics(
    const Model& m, const korvalund::ActionDispatcher& d, korvalund::analytics::Controller& c)
    : FeatureUsageListener(m, d, c)
{
}

// Only these two origins are left out; an action without an origin, or with another one, is still
// counted.
void CustomNamesAnalytics::handleAction(const korvalund::Action& action)
{
    // Names the application applies itself or a phone sets are not the user typing one here.
    if (action.origin == ActionOrigin::application || action.origin == ActionOrigin::remoteControl)
        return;

    if (const auto* mono = action.to<actions::SetMonoCustomName>())
        sendSetCustomNameEvent(mono->defaultName, mono->customName);
    else if (const auto* stereo = action.to<actions::SetStereoCustomName>())
        sendSetCustomNameEvent(stereo->defaultName, stereo->customName);
}

void CustomNamesAnalytics::sendSetCustomNameEvent(const juce::String& channel, const juce::String& customName)
{
    // The name itself is not sent, only its length: Bass gives 4 and an empty name 0. The channel
    // is identified by its default name, so the custom text does not appear there either.
    controller.addEvent(CountlyEvent("set-custom-name")
                            .withSegmentation(getSkuSegmentation(model))
                            .withSegmentation("channel", channel)
                            .withSegmentation("custom-name-length", juce::String(customName.length())));
}

} // namespace tamberly
