#pragma once

// Sends the application's usage events to the analytics service in batches of at most 20, as
// form-encoded POST requests to the service address + "/i", from the dispatch thread
// "CountlyAnalyticsThread". The batch period starts at one second, shrinks while sending succeeds
// and grows while it fails, up to ten minutes. Events still unsent at stop are saved to
// "events.json" and sent first at the next start; a crash report goes once, before the next batch.
//
// Threads: the message thread constructs and destroys it and calls logEvent and addCrashEvent; the
// dispatch thread sends. `streamLock` guards `stopped` and the request stream, `crashLock` the
// pending crash report. Nothing is sent unless the consent check, asked before every request,
// says yes. Log lines are posted to the message thread.

#include "korvalund/analytics/CountlyUser.h"

#include <juce_analytics/juce_analytics.h>
#include <juce_core/juce_core.h>

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace korvalund::analytics
{

class CountlyDestination : public juce::ThreadedAnalyticsDestination
{
public:
    struct Options
    {
        // Asked before every request; an empty check counts as no consent.
        std::function<bool()> isConsentGranted;
        // The time the dispatch thread really waits for a batch period; tests shorten it. Empty:
        // the period itself.
        std::function<int(int periodMs)> periodToWait;
    };

    // Starts the dispatch thread. An address that checkServiceAddress refuses sends nothing.
    CountlyDestination(const juce::File& dataDirectory, CountlyUser& user, const juce::String& appKey,
        const juce::URL& serverUrl, const juce::String& checksumSalt, Options options);
    // Cancels the current request, gives the thread a second to end and saves the unsent events.
    ~CountlyDestination() override;

    // None when the address is refused: no destination is made without a service to send to.
    static std::unique_ptr<CountlyDestination> create(const juce::File& dataDirectory, CountlyUser& user,
        const juce::String& appKey, const juce::URL& serverUrl, const juce::String& checksumSalt, Options options);

    // An address must be set and use https; plain http is allowed only to this machine, for tests.
    static juce::Result checkServiceAddress(const juce::URL& serverUrl);

    int getMaximumBatchSize() override { return maximumBatchSize; }
    bool logBatchedEvents(const juce::Array<AnalyticsEvent>& batch) override;
    void stopLoggingEvents() override;

    // Replaces any crash report still waiting to be sent. Any thread.
    void addCrashEvent(const juce::var& crashReport);

    int getBatchPeriodMs() const noexcept { return batchPeriodMs; }
    // The period after a pass that delivered its batch or failed to.
    static int nextBatchPeriod(int periodMs, bool delivered);

    static constexpr int maximumBatchSize = 20;
    static constexpr int initialBatchPeriodMs = 1000;

private:
    void saveUnloggedEvents(const std::deque<AnalyticsEvent>& queue) override;
    void restoreUnloggedEvents(std::deque<AnalyticsEvent>& queue) override;

    void sendCrashLog();
    juce::StringPairArray generateStandardData() const;
    juce::StringPairArray encodeEvents(const juce::Array<AnalyticsEvent>& batch) const;
    bool sendEvents(const juce::StringPairArray& parameters);
    bool createWebStream(const juce::URL& url);
    bool mayShare() const;
    void applyBatchPeriod(int periodMs);

    const juce::String appKey;
    const juce::URL inputUrl;
    const bool serviceAddressAccepted;
    const juce::File savedEventsFile;
    CountlyUser& user;
    const juce::StringPairArray metrics;
    const juce::String checksumSalt;
    const Options options;

    juce::CriticalSection streamLock;
    bool stopped = false;
    std::unique_ptr<juce::WebInputStream> webStream;

    std::mutex crashLock;
    juce::var pendingCrash;

    std::atomic<int> batchPeriodMs { initialBatchPeriodMs };
};

// The service address without its query and trailing "/", with the child path "i".
juce::URL getCountlyInputUrl(const juce::URL& serverUrl);

// The parameters of one session event (begin, end or update) and of a list of them; a later
// parameter of the same name replaces an earlier one in place.
juce::StringPairArray encodeSessionEvent(
    const juce::AnalyticsDestination::AnalyticsEvent& event, const juce::StringPairArray& metrics);
juce::StringPairArray encodeSessionEvents(
    const juce::Array<juce::AnalyticsDestination::AnalyticsEvent>& events, const juce::StringPairArray& metrics);
// "events" = the user events' JSON array; nothing without events.
juce::StringPairArray encodeUserEvents(const juce::Array<juce::AnalyticsDestination::AnalyticsEvent>& events);
juce::String juceAnalyticsEventsToTransmittableString(
    const juce::Array<juce::AnalyticsDestination::AnalyticsEvent>& events);
// The one-line JSON text: ", " between members, ": " after names.
juce::String jsonToTransmittableString(const juce::var& json);

// The URL with "checksum256" appended: the SHA-256 of its encoded parameter text followed by the
// salt, as 64 lower-case hexadecimal digits.
juce::URL appendChecksum256(const juce::URL& url, const juce::String& salt);

// Whether the start of a 2xx or 3xx answer is a JSON object whose "result" is "success" in any case.
bool responseReportsSuccess(const juce::MemoryBlock& answerStart);

juce::Result saveEventQueueToFile(
    const juce::File& file, const std::deque<juce::AnalyticsDestination::AnalyticsEvent>& queue);
// The saved events; none, with a logged reason, when the file is missing or does not parse.
std::deque<juce::AnalyticsDestination::AnalyticsEvent> restoreEventQueueFromFile(const juce::File& file);
// The events of a parsed "events.json" root; missing members read as empty text, 0 or no pairs.
std::deque<juce::AnalyticsDestination::AnalyticsEvent> eventQueueFromJson(const juce::var& root);
juce::var stringPairArrayToJson(const juce::StringPairArray& pairs);
juce::StringPairArray jsonToStringPairArray(const juce::var& array);

// True when the parameters hold "session_duration" and nothing else.
bool updateSessionParametersValid(const juce::StringPairArray& parameters);

} // namespace korvalund::analytics
