/*
 * Drives JUCE's process-wide analytics object: it sets the user, logs events and adds or removes
 * the destination that sends to Countly as consent comes and goes. setSuspended() keeps three
 * records of that state in step: the analytics object's own, a member flag and a flag that the
 * destination can query. A session consists of a begin event, periodic updates from a clock timer
 * and an end event. Updates and end each carry the seconds since the previous one, so their sum is
 * the session's length, apart from rounding.
 */
#include "korvalund/analytics/CountlyController.h"

#include "korvalund/analytics/AnalyticsMetrics.h"
#include "korvalund/platform/CommandLine.h"
#include "korvalund/analytics/CountlyDestination.h"
#include "korvalund/analytics/CountlyKeys.h"
#include "korvalund/analytics/CrashLog.h"
#include "korvalund/platform/ProjectInfo.h"

#include "utils/Log.h"

#include <cmath>

namespace korvalund::analytics
{

juce::Analytics& getAnalytics()
{
    return *juce::Analytics::getInstance();
}

bool isTestRun()
{
    return getCommandLineParameters().contains("--test-analytics");
}

CountlyController::CountlyController(const Settings& settingsToUse)
    : CountlyController(settingsToUse, Environment())
{
}

// The initialisers read the clock from the environment member and the directory from the settings
// member, so the class has to declare those two before the members that use them. The clock must
// not be null.
CountlyController::CountlyController(const Settings& settingsToUse, Environment environmentToUse)
    : settings(settingsToUse)
    , environment(std::move(environmentToUse))
    , lastSessionUpdate(environment.clock->nowMs())
    , user(std::make_unique<CountlyUser>(settings.dataDirectory))
    , suspended(true)
{
    getAnalytics().setUserId(user->getUserId());
    setSuspended(settings.startSuspended);
}

CountlyController::~CountlyController()
{
    // The timer goes first because its callback uses this object. The loop then empties the list
    // of the process-wide analytics object, including destinations that were added elsewhere.
    sessionTimer.reset();
    auto& destinations = getAnalytics().getDestinations();
    while (! destinations.isEmpty())
        destinations.removeLast();
}

void CountlyController::setSuspended(bool shouldBeSuspended)
{
    getAnalytics().setSuspended(shouldBeSuspended);
    suspended = shouldBeSuspended;
    // The destination reads this flag through its isConsentGranted callback, so it learns of a
    // change without a call to it.
    sharingAllowed->store(! shouldBeSuspended);

    if (! shouldBeSuspended)
    {
        startLoggingThread();
        return;
    }
    // Without consent nothing may be sent later either: what the destination kept goes too.
    stopBatchingDestinations();
    // Deleted after the destination is gone, which could otherwise write its kept events again.
    settings.dataDirectory.getChildFile("events.json").deleteFile();
}

bool hasBatchingDestination()
{
    for (auto* destination : getAnalytics().getDestinations())
        if (dynamic_cast<CountlyDestination*>(destination) != nullptr)
            return true;
    return false;
}

void CountlyController::startLoggingThread()
{
    // Keeps the Countly destination single: lifting the suspension twice adds no second one. A
    // test run gets none.
    if (isTestRun() || hasBatchingDestination())
        return;

    CountlyDestination::Options options;
    // Captures the flag and not the controller, so the check does not depend on this object.
    options.isConsentGranted = [allowed = sharingAllowed] { return allowed->load(); };
    // When create() returns null, events are still logged but no Countly destination receives
    // them. addDestination() takes ownership, hence the release().
    if (auto destination = CountlyDestination::create(settings.dataDirectory, *user, settings.appKey,
            settings.serverUrl, settings.checksumSalt, std::move(options)))
        getAnalytics().addDestination(destination.release());
}

void CountlyController::stopBatchingDestinations()
{
    auto& destinations = getAnalytics().getDestinations();
    // The array owns its destinations, so remove() also deletes them. Running backwards keeps the
    // indices still to visit valid.
    for (int i = destinations.size(); --i >= 0;)
        if (dynamic_cast<CountlyDestination*>(destinations[i]) != nullptr)
            destinations.remove(i);
}

void CountlyController::debugLine(const juce::String& text) const
{
    if (environment.debugOutput)
        environment.debugOutput(text);
    else
        juce::Logger::outputDebugString(text);
}

void CountlyController::addEvent(const CountlyEvent& event)
{
    getAnalytics().logEvent(event.getName(), event.asTags(), eventType::user);
    // Suspended analytics drop the event, so the debug line is left out as well.
    if (loggingEnabled && ! suspended)
        debugLine("Event: " + eventToString(event));
}

void CountlyController::addEvent(const juce::String& name)
{
    addEvent(CountlyEvent(name));
}

void CountlyController::addSingleFireEvent(const CountlyEvent& event, const juce::String& key)
{
    // Keys are remembered for the life of this controller and compared with case, so "Open" and
    // "open" can fire once each.
    if (singleFireKeys.contains(key, false))
        return;
    singleFireKeys.add(key);
    addEvent(event);
}

void CountlyController::addPropertyToUser(const juce::String& name, const juce::String& value)
{
    user->setProperty(name, value);
}

void CountlyController::addStarRating(int rating, const juce::String& comment, const juce::String& email)
{
    CountlyEvent event(countlyKeys::starRatingEventName);
    event.addSegmentation(countlyKeys::ratingKey, juce::String(rating));
    event.addSegmentation(countlyKeys::platformKey, metrics::getPlatformName());
    event.addSegmentation(countlyKeys::appVersionKey, getProjectVersion());
    // Comment and email are optional: an empty one adds no segmentation at all.
    if (comment.isNotEmpty())
        event.addSegmentation(countlyKeys::commentKey, comment);
    if (email.isNotEmpty())
        event.addSegmentation(countlyKeys::emailKey, email);
    addEvent(event);
}

void CountlyController::beginSession()
{
    // Restarts the count, so that the first update does not include time from before the session.
    lastSessionUpdate = environment.clock->nowMs();
    getAnalytics().logEvent({}, {}, eventType::sessionBegin);
    sessionTimer = environment.clock->callEvery(sessionUpdatePeriod, [this] { timerCallback(); });
    if (loggingEnabled)
        debugLine("Analytics Session Started");
}

void CountlyController::timerCallback()
{
    // Must come before the parameters are built, as they are made from the duration stored here.
    updateDurationSinceLastSessionUpdate();
    getAnalytics().logEvent({}, getUpdateSessionParameters(), eventType::sessionUpdate);
}

// The end event carries only the rest since the last update: 12.4 s after it, the duration sent is
// 12.
void CountlyController::endSession()
{
    sessionTimer.reset();
    updateDurationSinceLastSessionUpdate();
    getAnalytics().logEvent({}, getUpdateSessionParameters(), eventType::sessionEnd);
    if (loggingEnabled)
        debugLine("Analytics Session Ended");
}

void CountlyController::setSessionRunning(bool running)
{
    // Asking for the state that already holds logs nothing, so a begin or end event is not
    // doubled.
    if (suspended || running == getSessionRunning())
        return;
    if (running)
        beginSession();
    else
        endSession();
}

void CountlyController::resetDurationSinceLastSessionUpdate()
{
    lastSessionUpdate = environment.clock->nowMs();
}

void CountlyController::updateDurationSinceLastSessionUpdate()
{
    // One reading closes this interval and opens the next, so no time is lost between them. A
    // difference of 12400 ms is stored as 12.4.
    const auto now = environment.clock->nowMs();
    durationSinceLastSessionUpdate = static_cast<double>(now - lastSessionUpdate) / 1000.0;
    lastSessionUpdate = now;
}

juce::StringPairArray CountlyController::getUpdateSessionParameters() const
{
    juce::StringPairArray parameters(true);
    // Rounds to whole seconds, with halves away from zero: 12.5 becomes 13.
    parameters.set("session_duration", juce::String(std::llround(durationSinceLastSessionUpdate)));
    return parameters;
}

// Hands the record to the destinations present at the time of the call, so the suspension has to
// be settled before.
void CountlyController::sendCrashLogs(const juce::File& file) const
{
    if (! file.existsAsFile())
        return;

    const auto text = file.loadFileAsString();
    const auto record = parseCrashRecord(text);
    if (record.isVoid())
    {
        // Left in place: a later version may read what this one cannot.
        utils::log::error("analytics", "Failed to parse crash log properly... ");
        return;
    }

    utils::log::warning("analytics", "Last run crashed, uploading crash log: ");
    utils::log::warning("analytics", text.toStdString());
    for (auto* destination : getAnalytics().getDestinations())
        if (auto* batching = dynamic_cast<CountlyDestination*>(destination))
            batching->addCrashEvent(record);
    // Deleted last, so that the next start does not report the same crash again.
    file.deleteFile();
}

} // namespace korvalund::analytics
