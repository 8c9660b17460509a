/*
 * Downloads a URL, or reads a local file, into memory on a pool thread and reports to the message
 * thread. runJob posts the start, opens the stream, reads it in blocks with progress, and then
 * posts one outcome, either finished or failed. Cancelling may come from another thread, so
 * streamLock guards the web stream pointer and the release of the stream.
 */
#include "korvalund/network/DownloadJob.h"

#include "korvalund/platform/ProjectInfo.h"

#include <juce_events/juce_events.h>

namespace korvalund::analytics
{

namespace
{

constexpr int readBlockSize = 8192;
constexpr float progressStep = 0.15f;

// Posts the call to the message thread; the message owns its copies, so it outlives the job.
template <typename Callback, typename... Arguments>
void post(const Callback& callback, Arguments... arguments)
{
    if (! callback)
        return;
    juce::MessageManager::callAsync([callback, arguments...] { callback(arguments...); });
}

const HttpHeaders& defaultHeaders()
{
    static const HttpHeaders headers { { { "Accept-Language", "en-GB" }, { "User-Agent", getUserAgent() } } };
    return headers;
}

} // namespace

juce::String getOsVersion(const juce::String& cpuVendor, const juce::String& cpuModel, const juce::String& osName,
    const juce::String& userRegion)
{
    return "(" + cpuVendor + "; " + cpuModel + "; " + osName + "; " + userRegion + ")";
}

const juce::String& getUserAgent()
{
    // Built once, in the form "name/version (vendor; model; system; region) JUCE/version".
    static const auto userAgent = getProjectName() + "/" + getProjectVersion() + " "
        + getOsVersion(juce::SystemStats::getCpuVendor(), juce::SystemStats::getCpuModel(),
            juce::SystemStats::getOperatingSystemName(), juce::SystemStats::getUserRegion())
        + " " + juce::SystemStats::getJUCEVersion().replace("JUCE v", "JUCE/");
    return userAgent;
}

DownloadJob::DownloadJob(DownloadRequest request, Callbacks callbacks)
    : juce::ThreadPoolJob("DownloadJob")
    , request(std::move(request))
    , callbacks(std::move(callbacks))
{
    // The job listens to itself, so a request to stop reaches exitSignalSent.
    addListener(this);
}

DownloadJob::~DownloadJob()
{
    removeListener(this);
}

juce::ThreadPoolJob::JobStatus DownloadJob::runJob()
{
    post(callbacks.onStarting);
    if (openStream())
        readFromStream();
    reportOutcome();
    return jobHasFinished;
}

void DownloadJob::exitSignalSent()
{
    // Called on the thread that cancels: a stream blocked in connecting or reading gives up.
    const juce::ScopedLock lock(streamLock);
    if (webStream != nullptr)
        webStream->cancel();
}

bool DownloadJob::openStream()
{
    if (request.url.isLocalFile())
    {
        const juce::ScopedLock lock(streamLock);
        stream = request.url.getLocalFile().createInputStream();
        return stream != nullptr;
    }

    struct StopListener : juce::WebInputStream::Listener
    {
        explicit StopListener(DownloadJob& job)
            : job(job)
        {
        }
        // Returning false stops the sending of POST data, so a cancelled job does not finish its
        // upload.
        bool postDataSendProgress(juce::WebInputStream&, int, int) override { return ! job.shouldExit(); }
        DownloadJob& job;
    };

    auto web = std::make_unique<juce::WebInputStream>(request.url, request.usePost);
    web->withExtraHeaders(defaultHeaders().append(request.headers).toString())
        .withConnectionTimeout(0)
        .withNumRedirectsToFollow(maximumRedirects);
    if (request.httpRequestCmd.isNotEmpty())
        web->withCustomRequestCommand(request.httpRequestCmd);

    // Ownership moves into the stream member below, so this pointer serves for the connection,
    // which runs outside the lock. Holding the lock there would make exitSignalSent wait for the
    // very call it has to cancel.
    auto* connecting = web.get();
    {
        const juce::ScopedLock lock(streamLock);
        // Tested under the lock, so no cancellation is lost: an earlier one is seen here, and a
        // later one finds webStream set.
        if (shouldExit())
            return false;
        webStream = connecting;
        stream = std::move(web);
    }

    StopListener listener(*this);
    const auto connected = connecting->connect(&listener);
    // Read before the failure test, so that a failed download still reports its status and
    // headers.
    statusCode = connecting->getStatusCode();
    responseHeaders = connecting->getResponseHeaders();
    if (! connected || connecting->isError())
    {
        const juce::ScopedLock lock(streamLock);
        // Cleared in the same locked section that frees the stream, so a cancelling thread cannot
        // reach a freed one.
        webStream = nullptr;
        stream.reset();
        return false;
    }
    return true;
}

void DownloadJob::readFromStream()
{
    juce::HeapBlock<char> buffer(readBlockSize);
    while (! shouldExit() && ! stream->isExhausted())
    {
        const auto read = stream->read(buffer, readBlockSize);
        if (read <= 0)
            break;
        data.append(buffer, static_cast<size_t>(read));
        reportProgress();
    }
}

void DownloadJob::reportProgress()
{
    if (! callbacks.onProgress)
        return;
    const auto total = stream->getTotalLength();
    // Without a known length the fraction stays 0.
    const auto fraction
        = total >= 1 ? juce::jmin(1.0f, static_cast<float>(data.getSize()) / static_cast<float>(total)) : 0.0f;
    // After a report at 0.2, a fraction of 0.3 is held back and 0.4 goes out. The last step to 1.0
    // may go unreported, so completion is told by onFinished alone.
    if (std::abs(fraction - lastProgress) <= progressStep)
        return;
    lastProgress = fraction;
    post(callbacks.onProgress, fraction);
}

void DownloadJob::reportOutcome()
{
    bool finished = false;
    // Cancellation is tested first and wins even when all data has arrived.
    if (shouldExit())
        statusCode = -1;
    else if (stream == nullptr)
        finished = false;
    else if (request.url.isLocalFile())
    {
        statusCode = 200;
        finished = true;
    }
    else
        finished = statusCode == 200;

    {
        const juce::ScopedLock lock(streamLock);
        webStream = nullptr;
        stream.reset();
    }

    // The data moves into the result, for a failure too, where it holds whatever was read. The job
    // keeps none of it and is good for one run.
    post(finished ? callbacks.onFinished : callbacks.onFailed,
        DownloadResult { std::move(data), responseHeaders, HttpStatus(statusCode) });
}

} // namespace korvalund::analytics
