#pragma once

// The remote configuration that the analytics service keeps for the application: fetched over a
// download server, the last answer kept, refetched 15 minutes after a success and 5 minutes after
// a failure, listeners told of every successful fetch. The application creates none. Message
// thread only, like the download server's callbacks.

#include "korvalund/analytics/AnalyticsClock.h"
#include "korvalund/analytics/CountlyUser.h"
#include "korvalund/network/DownloadServer.h"

#include <juce_events/juce_events.h>

#include <chrono>
#include <memory>

namespace korvalund::analytics
{

namespace constant
{
inline constexpr std::chrono::milliseconds successRetryInterval { 15 * 60 * 1000 };
inline constexpr std::chrono::milliseconds failureReturnInterval { 5 * 60 * 1000 };
} // namespace constant

class CountlyRemoteConfig : public juce::ChangeBroadcaster
{
public:
    // Neither fetches nor starts a timer: the owner starts the cycle with a first fetch().
    CountlyRemoteConfig(DownloadServer& server, CountlyUser& user, const juce::String& appKey,
        const juce::URL& serverUrl, std::shared_ptr<Clock> clock = Clock::system());
    // A request still out never reports to a destroyed fetcher.
    ~CountlyRemoteConfig() override;

    void fetch();

    // The member of the last configuration received, or the default when there is none or the
    // configuration is not an object.
    juce::var getValue(const juce::String& name, const juce::var& defaultValue) const;
    const juce::var& getConfig() const noexcept { return config; }

    // The URL of the fetch request.
    juce::URL getFetchUrl() const;

private:
    void handleFinished(const DownloadJob::DownloadResult& result);
    void handleFailed(const DownloadJob::DownloadResult& result);
    void retryAfter(std::chrono::milliseconds delay);

    DownloadServer& server;
    CountlyUser& user;
    const juce::String appKey;
    const juce::URL outputUrl;
    const std::shared_ptr<Clock> clock;
    juce::var config;
    std::unique_ptr<Clock::Call> retry;
    std::shared_ptr<CountlyRemoteConfig*> alive = std::make_shared<CountlyRemoteConfig*>(this);
};

// The service address without its query and trailing "/", with the child path "o".
juce::URL getCountlyOutputUrl(const juce::URL& serverUrl);

} // namespace korvalund::analytics
