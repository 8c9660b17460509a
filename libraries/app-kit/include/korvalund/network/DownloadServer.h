#pragma once

// Runs download jobs on a pool of worker threads, one per CPU core. Any thread may call it; the
// callbacks run on the message thread, so a client stays alive until its downloads have reported,
// or cancels them first.

#include "korvalund/network/DownloadJob.h"

#include <memory>

namespace korvalund::analytics
{

class DownloadServer
{
public:
    virtual ~DownloadServer() = default;

    // Queues the download at the end.
    virtual void download(const DownloadRequest& request, const DownloadJob::Callbacks& callbacks) = 0;
    // Queues the download in front of every waiting one.
    virtual void downloadFirst(const DownloadRequest& request, const DownloadJob::Callbacks& callbacks) = 0;
    // Removes the jobs of the request's URL: a queued one without any callback, a running one with
    // one failure of status -1. Waits at most 50 ms for the running ones; true when all ended.
    virtual bool cancel(const DownloadRequest& request) = 0;
    virtual bool cancelAllDownloads() = 0;

    static std::unique_ptr<DownloadServer> create();
    static juce::URL::ParameterHandling getParameterHandling(bool usePost);

    static constexpr int cancelWaitMs = 50;
};

} // namespace korvalund::analytics
