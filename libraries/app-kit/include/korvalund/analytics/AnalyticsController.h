#pragma once

// The application's one entry point for analytics. It keeps analytics suspended whenever the
// consent in effect is not granted, keeps "analytics.xml" and the consent in step (written on
// every consent change, read again within 200 ms when another process changes it), owns the
// session controller, and takes events plainly, once per run under a key, or debounced under a
// key. Message thread only.

#include "korvalund/analytics/AnalyticsClock.h"
#include "korvalund/analytics/AnalyticsModel.h"
#include "korvalund/analytics/CountlyController.h"
#include "korvalund/analytics/CountlyEvent.h"

#include <juce_core/juce_core.h>

#include <chrono>
#include <memory>
#include <optional>
#include <unordered_map>

namespace korvalund
{
class FileObserver;
}

namespace korvalund::analytics
{

class Controller : private Model::AnalyticsListener
{
public:
    struct CountlyParameters
    {
        juce::String appKey;
        juce::String projectName;
        std::optional<juce::String> checksumSalt;
    };

    Controller(Model model, const CountlyParameters& parameters);
    // Tests give their own service address, time, timers and debug output.
    Controller(Model model, const CountlyController::Settings& settings, CountlyController::Environment environment);
    ~Controller() override;

    Controller(const Controller&) = delete;
    Controller& operator=(const Controller&) = delete;

    void startSession();
    void endSession();
    bool isSessionRunning() const;

    void addEvent(const CountlyEvent& event);
    // Logged only the first time the key (case-sensitive) is given in this run.
    void addSingleFireEvent(const CountlyEvent& event, const juce::String& key);
    // Logged one delay after the last call under the key; an earlier pending event of the key is
    // dropped, and so is any still pending when the controller goes.
    void addDebouncedEvent(const CountlyEvent& event, const juce::String& key, std::chrono::duration<double> delay);
    void addUserProperty(const juce::String& name, const juce::String& value);
    void setLoggingEnabled(bool enabled);
    // Suspends or resumes analytics, and ends or begins the session, for the consent now in the
    // model. Repeating it changes nothing. Whoever hears of a consent change before this
    // controller does (the application model's listeners) calls it first, so that an event
    // logged in answer is not dropped by a hub that is still suspended.
    void followConsent();

    bool isSuspended() const noexcept { return countly->isSuspended(); }
    const juce::File& getAnalyticsFile() const noexcept { return analyticsFile; }
    // The time and timers in use, shared with whoever measures analytics durations.
    const std::shared_ptr<Clock>& getClock() const noexcept { return clock; }

private:
    void consentChanged(Model& changedModel) override;
    void readAnalyticsFile();

    Model model;
    const juce::File analyticsFile;
    const std::shared_ptr<Clock> clock;
    std::unique_ptr<FileObserver> fileObserver;
    std::unique_ptr<CountlyController> countly;
    std::unordered_map<juce::String, std::unique_ptr<Clock::Call>> debouncedEvents;
};

// The base address of the analytics service, a build setting (empty: nothing leaves the machine).
juce::URL getAnalyticsServiceUrl();

// True unless the consent in effect is granted.
bool shouldBeSuspended(const Model& model);

// The session controller's settings for the application.
CountlyController::Settings getCountlySettings(const Controller::CountlyParameters& parameters);

} // namespace korvalund::analytics
