#pragma once

// The analytics library's side of the framework's analytics hub: the user record, the batching
// destination (present only while analytics runs, so nothing leaves the machine without consent),
// the sessions with their 60-second updates, the single-fire keys of the run and the hand-over of
// the previous run's crash log. Message thread only; the destination sends from its own thread.

#include "korvalund/analytics/AnalyticsClock.h"
#include "korvalund/analytics/CountlyEvent.h"
#include "korvalund/analytics/CountlyUser.h"

#include <juce_analytics/juce_analytics.h>
#include <juce_core/juce_core.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

namespace korvalund::analytics
{

class CountlyController
{
public:
    struct Settings
    {
        juce::URL serverUrl;
        juce::String appKey;
        juce::File dataDirectory;
        bool startSuspended = false;
        juce::String checksumSalt;
    };

    // What tests replace: the time and timers, and the debugger output of the debug lines.
    struct Environment
    {
        std::shared_ptr<Clock> clock = Clock::system();
        std::function<void(const juce::String&)> debugOutput;
    };

    explicit CountlyController(const Settings& settings);
    CountlyController(const Settings& settings, Environment environment);
    // Stops the session timer and removes every destination of the hub, the last added first.
    ~CountlyController();

    CountlyController(const CountlyController&) = delete;
    CountlyController& operator=(const CountlyController&) = delete;

    // Suspending removes the batching destination and deletes the events it left unsent;
    // resuming adds it (except in a test run).
    void setSuspended(bool shouldBeSuspended);
    bool isSuspended() const noexcept { return suspended; }

    CountlyUser& getUser() noexcept { return *user; }

    void addEvent(const CountlyEvent& event);
    void addEvent(const juce::String& name);
    // Logs the event only the first time the key (case-sensitive) is given in this run.
    void addSingleFireEvent(const CountlyEvent& event, const juce::String& key);
    void addPropertyToUser(const juce::String& name, const juce::String& value);
    void addStarRating(int rating, const juce::String& comment, const juce::String& email);

    // These two do not look at the suspension: their callers do, and the hub drops records
    // while suspended anyway.
    void beginSession();
    void endSession();
    void setSessionRunning(bool running);
    bool getSessionRunning() const noexcept { return sessionTimer != nullptr; }

    void resetDurationSinceLastSessionUpdate();
    void updateDurationSinceLastSessionUpdate();
    // "session_duration": the seconds since the previous begin, update or end, to the nearest one.
    juce::StringPairArray getUpdateSessionParameters() const;

    void setLoggingEnabled(bool enabled) noexcept { loggingEnabled = enabled; }

    // Logs the previous run's crash log, hands it to the batching destination when there is one
    // and deletes it; a file that does not hold a crash record is logged and left in place.
    void sendCrashLogs(const juce::File& file) const;

    static constexpr std::chrono::milliseconds sessionUpdatePeriod { 60'000 };

private:
    void timerCallback();
    void startLoggingThread();
    void stopBatchingDestinations();
    void debugLine(const juce::String& text) const;

    const Settings settings;
    const Environment environment;
    juce::int64 lastSessionUpdate;
    double durationSinceLastSessionUpdate = 0.0;
    juce::StringArray singleFireKeys;
    std::unique_ptr<CountlyUser> user;
    bool suspended;
    bool loggingEnabled = false;
    // Read by the destination's dispatch thread before every request.
    std::shared_ptr<std::atomic<bool>> sharingAllowed = std::make_shared<std::atomic<bool>>(false);
    std::unique_ptr<Clock::Call> sessionTimer;
};

// The framework's process-wide analytics hub.
juce::Analytics& getAnalytics();

// Whether the hub holds a batching destination, that is whether events may leave the machine.
bool hasBatchingDestination();

// True when the command line holds "--test-analytics": events stay on this machine.
bool isTestRun();

} // namespace korvalund::analytics
