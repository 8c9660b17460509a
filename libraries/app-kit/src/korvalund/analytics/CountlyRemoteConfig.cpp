/*
 * Fetches the remote configuration from Countly and keeps the last good answer for getValue. One
 * call to fetch starts a cycle: the download ends in handleFinished or handleFailed, and both
 * schedule the next fetch through retryAfter. Callbacks and timer hold a weak reference to the
 * alive token, so they do nothing once the fetcher is gone.
 */
#include "korvalund/analytics/CountlyRemoteConfig.h"

#include "korvalund/analytics/CountlyDestination.h"
#include "korvalund/documents/JsonDocument.h"

#include "utils/Log.h"

namespace korvalund::analytics
{

// Goes through the input URL to reuse its slash handling, then swaps the last part: "/stats/"
// gives "/stats/i" and then "/stats/o".
juce::URL getCountlyOutputUrl(const juce::URL& serverUrl)
{
    return getCountlyInputUrl(serverUrl).getParentURL().getChildURL("o");
}

CountlyRemoteConfig::CountlyRemoteConfig(DownloadServer& server, CountlyUser& user, const juce::String& appKey,
    const juce::URL& serverUrl, std::shared_ptr<Clock> clock)
    : server(server)
    , user(user)
    , appKey(appKey)
    , outputUrl(getCountlyOutputUrl(serverUrl))
    , clock(std::move(clock))
{
}

// Dropping the token makes every later lock() fail. The token holds just a pointer and does not
// keep the fetcher alive, so destruction belongs on the thread that runs the callbacks.
CountlyRemoteConfig::~CountlyRemoteConfig()
{
    retry.reset();
    alive.reset();
}

juce::URL CountlyRemoteConfig::getFetchUrl() const
{
    return outputUrl.getChildURL("sdk")
        .withParameter("app_key", appKey)
        .withParameter("device_id", user.getUserId())
        .withParameter("method", "fetch_remote_config");
}

void CountlyRemoteConfig::fetch()
{
    DownloadRequest request;
    request.url = getFetchUrl();
    request.usePost = false;

    // The callbacks come later on the message thread, where this fetcher may be gone by then.
    const std::weak_ptr<CountlyRemoteConfig*> guard = alive;
    DownloadJob::Callbacks callbacks;
    callbacks.onFinished = [guard](DownloadJob::DownloadResult result)
    {
        if (const auto self = guard.lock())
            (*self)->handleFinished(result);
    };
    callbacks.onFailed = [guard](DownloadJob::DownloadResult result)
    {
        if (const auto self = guard.lock())
            (*self)->handleFailed(result);
    };
    server.download(request, callbacks);
}

void CountlyRemoteConfig::handleFinished(const DownloadJob::DownloadResult& result)
{
    const JsonDocument document(result.data);
    // An unreadable answer leaves the earlier config in place, so getValue goes on returning its
    // values.
    if (! document.parsedCorrectly())
    {
        utils::log::error("analytics", "Failed to parse remote config from Countly:");
        utils::log::error("analytics", result.data.toString().toStdString());
        retryAfter(constant::failureReturnInterval);
        return;
    }

    config = document.getDocumentElement().getElement();
    utils::log::info("analytics", ("Remote config = \n" + document.toString(false)).toStdString());
    // Sent after config is replaced, so listeners that call getValue see the new values.
    sendChangeMessage();
    retryAfter(constant::successRetryInterval);
}

void CountlyRemoteConfig::handleFailed(const DownloadJob::DownloadResult& result)
{
    const auto code = result.status.getHttpCode();
    // Offline or cancelled: nothing worth a log line.
    if (code != -1 && code != 0)
    {
        utils::log::error(
            "analytics", ("Failed to fetch remote config from Countly [" + juce::String(code) + "]").toStdString());
        utils::log::error("analytics", result.data.toString().toStdString());
    }
    // Reached for the silent codes as well; otherwise one offline moment would end the cycle.
    retryAfter(constant::failureReturnInterval);
}

void CountlyRemoteConfig::retryAfter(std::chrono::milliseconds delay)
{
    const std::weak_ptr<CountlyRemoteConfig*> guard = alive;
    retry = clock->callAfter(delay,
        [guard]
        {
            if (const auto self = guard.lock())
            {
                (*self)->retry.reset();
                (*self)->fetch();
            }
        });
}

// The default covers both a missing name and the time before the first successful fetch, when
// config is not an object. A property that exists but is null is returned as it is.
juce::var CountlyRemoteConfig::getValue(const juce::String& name, const juce::var& defaultValue) const
{
    if (const auto* object = config.getDynamicObject(); object != nullptr && object->hasProperty(name))
        return object->getProperty(name);
    return defaultValue;
}

} // namespace korvalund::analytics
