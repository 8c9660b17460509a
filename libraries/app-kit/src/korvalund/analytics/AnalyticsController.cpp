/*
 * Keeps sessions and sending in step with the stored consent. A change of consent in the model,
 * set in this process or read from the watched file, arrives at consentChanged(), which adjusts
 * the back end and then stores the consent. Events pass through to the back end, at once or after
 * a delay that a newer event with the same key restarts.
 */
#include "korvalund/analytics/AnalyticsController.h"

#include "korvalund/platform/ThreadCheck.h"

#include "korvalund/analytics/FileObserver.h"
#include "korvalund/analytics/CrashLog.h"

#ifndef KC_ANALYTICS_SERVICE_URL
#define KC_ANALYTICS_SERVICE_URL ""
#endif

namespace korvalund::analytics
{

juce::URL getAnalyticsServiceUrl()
{
    return juce::URL(juce::String(KC_ANALYTICS_SERVICE_URL));
}

bool shouldBeSuspended(const Model& model)
{
    // A user who has not been asked yet counts like one who refused: only an explicit grant lifts
    // the suspension.
    return model.getConsent() != Model::Consent::granted;
}

CountlyController::Settings getCountlySettings(const Controller::CountlyParameters& parameters)
{
    CountlyController::Settings settings;
    settings.serverUrl = getAnalyticsServiceUrl();
    settings.appKey = parameters.appKey;
    settings.dataDirectory = getUserAnalyticsDirectory();
    settings.startSuspended = false;
    settings.checksumSalt = parameters.checksumSalt.value_or(juce::String());
    return settings;
}

Controller::Controller(Model modelToUse, const CountlyParameters& parameters)
    : Controller(std::move(modelToUse), getCountlySettings(parameters), CountlyController::Environment())
{
}

Controller::Controller(
    Model modelToUse, const CountlyController::Settings& settings, CountlyController::Environment environment)
    : model(std::move(modelToUse))
    , analyticsFile(settings.dataDirectory.getChildFile("analytics.xml"))
    , clock(environment.clock)
    , fileObserver(std::make_unique<FileObserver>(analyticsFile, juce::RelativeTime::milliseconds(200)))
{
    KC_ASSERT_MESSAGE_THREAD();
    // Suspended until the stored consent is known: no batching destination may exist before.
    auto suspendedAtFirst = settings;
    suspendedAtFirst.startSuspended = true;
    countly = std::make_unique<CountlyController>(suspendedAtFirst, std::move(environment));

    readAnalyticsFile();
    countly->setSuspended(shouldBeSuspended(model));
    // Comes after setSuspended(), which with consent granted creates the destination that takes
    // the crash record, except in a test run.
    countly->sendCrashLogs(settings.dataDirectory.getChildFile("crash-log.json"));
    // Registered only after the first read, so that loading the stored consent neither begins a
    // session nor writes the file back.
    model.addListener(*this);
    fileObserver->onFileChanged = [this] { readAnalyticsFile(); };
}

Controller::~Controller()
{
    // The observer and the model both hold a way to call this object, so they are detached first.
    // The session ends while the back end still has its destinations, and the pending debounced
    // calls go before the back end that they would use.
    fileObserver.reset();
    model.removeListener(*this);
    if (! countly->isSuspended() && countly->getSessionRunning())
        countly->endSession();
    debouncedEvents.clear();
    countly.reset();
}

void Controller::readAnalyticsFile()
{
    // A test run does not read the stored file, so the consent that the model came with stays in
    // force.
    if (analyticsFile.existsAsFile() && ! isTestRun())
        model.readFrom(analyticsFile);
}

void Controller::consentChanged(Model& changedModel)
{
    followConsent();
    changedModel.writeTo(analyticsFile);
}

// The order matters in both directions: a session is ended before the suspension, because
// suspended analytics drop the end event, and on a grant the suspension is lifted before the
// session begins.
void Controller::followConsent()
{
    const auto granted = model.getConsent() == Model::Consent::granted;
    if (! granted && ! countly->isSuspended() && countly->getSessionRunning())
        countly->endSession();

    // Equal means out of step: suspended although granted (true == true), or active although not
    // granted (false == false).
    if (countly->isSuspended() == granted)
        countly->setSuspended(! granted);

    if (granted && ! countly->isSuspended() && ! countly->getSessionRunning())
        countly->beginSession();
}

// Brings the session in line with the consent, so without a grant it ends a running session. While
// suspended it does nothing; followConsent() begins the session once a grant lifts the suspension.
void Controller::startSession()
{
    if (countly->isSuspended())
        return;
    const auto granted = model.getConsent() == Model::Consent::granted;
    if (granted && ! countly->getSessionRunning())
        countly->beginSession();
    else if (! granted && countly->getSessionRunning())
        countly->endSession();
}

void Controller::endSession()
{
    if (! countly->isSuspended() && countly->getSessionRunning())
        countly->endSession();
}

bool Controller::isSessionRunning() const
{
    return countly->getSessionRunning();
}

void Controller::addEvent(const CountlyEvent& event)
{
    countly->addEvent(event);
}

void Controller::addSingleFireEvent(const CountlyEvent& event, const juce::String& key)
{
    countly->addSingleFireEvent(event, key);
}

// Only the last event of a burst is logged: with a delay of 0.5 s, events under one key at 0.0 s
// and 0.3 s lead to a single event, the second, at about 0.8 s.
void Controller::addDebouncedEvent(
    const CountlyEvent& event, const juce::String& key, std::chrono::duration<double> delay)
{
    KC_ASSERT_MESSAGE_THREAD();
    // The cast truncates, so 0.0015 s becomes 1 ms.
    const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(delay);
    // Replacing the entry destroys the pending call, and with it the event it carried.
    debouncedEvents[key] = clock->callAfter(milliseconds,
        [this, event, key]
        {
            countly->addEvent(event);
            // The key is copied out of the closure that the erase destroys.
            const auto finishedKey = key;
            // Must stay the last statement, as nothing captured may be used after it.
            debouncedEvents.erase(finishedKey);
        });
}

void Controller::addUserProperty(const juce::String& name, const juce::String& value)
{
    countly->addPropertyToUser(name, value);
}

void Controller::setLoggingEnabled(bool enabled)
{
    countly->setLoggingEnabled(enabled);
}

} // namespace korvalund::analytics
