#pragma once

// One HTTP download on a worker thread of a download server's pool. It reports its start, its
// progress and exactly one outcome, finished (status 200, or a local file read to its end) or
// failed, to its callbacks on the message thread. Its fields are touched only by its own worker
// thread, except the open stream, which a stop request from another thread cancels under a lock.

#include "korvalund/network/HttpHeaders.h"
#include "korvalund/network/HttpStatus.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

namespace korvalund::analytics
{

struct DownloadRequest
{
    juce::URL url;
    // The URL's parameters form-encoded in a POST body, instead of in the address.
    bool usePost = false;
    HttpHeaders headers;
    // Empty: GET, or POST with usePost.
    juce::String httpRequestCmd;
};

class DownloadJob : public juce::ThreadPoolJob, private juce::Thread::Listener
{
public:
    struct DownloadResult
    {
        juce::MemoryBlock data;
        juce::StringPairArray headers { true };
        HttpStatus status { -200 };
    };

    // Each may be empty; an empty one posts nothing.
    struct Callbacks
    {
        std::function<void(DownloadResult)> onFinished;
        std::function<void(DownloadResult)> onFailed;
        std::function<void(float)> onProgress;
        std::function<void()> onStarting;
    };

    DownloadJob(DownloadRequest request, Callbacks callbacks);
    ~DownloadJob() override;

    JobStatus runJob() override;

    DownloadRequest getRequest() const { return request; }
    bool didTimeout() const noexcept { return statusCode == 408; }
    bool seemsToBeOffline() const noexcept { return statusCode == -1 || statusCode == 0; }

    static constexpr int maximumRedirects = 5;

private:
    void exitSignalSent() override;
    bool openStream();
    void readFromStream();
    void reportProgress();
    void reportOutcome();

    const DownloadRequest request;
    const Callbacks callbacks;

    juce::CriticalSection streamLock;
    std::unique_ptr<juce::InputStream> stream;
    juce::WebInputStream* webStream = nullptr; // the stream while it is a web stream, for cancelling

    juce::MemoryBlock data;
    juce::StringPairArray responseHeaders { true };
    int statusCode = -1;
    float lastProgress = -1.0f;
};

// "(<cpu vendor>; <cpu model>; <os>; <region>)": the platform part of the user agent.
juce::String getOsVersion(const juce::String& cpuVendor, const juce::String& cpuModel, const juce::String& osName,
    const juce::String& userRegion);

// "<project>/<version> (<platform part>) JUCE/<version>", computed once.
const juce::String& getUserAgent();

} // namespace korvalund::analytics
