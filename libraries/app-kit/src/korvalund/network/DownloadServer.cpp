/*
 * Runs each download request as a DownloadJob on one juce::ThreadPool and cancels jobs by URL or
 * all at once. Callers get the server through create() and see only the abstract interface;
 * results reach them through the callbacks handed to each job.
 */
#include "korvalund/network/DownloadServer.h"

namespace korvalund::analytics
{

namespace
{

class ConcreteDownloadServer final : public DownloadServer
{
public:
    void download(const DownloadRequest& request, const DownloadJob::Callbacks& callbacks) override
    {
        // Passing true gives the job to the pool, which deletes it once it has finished.
        pool.addJob(new DownloadJob(request, callbacks), true);
    }

    void downloadFirst(const DownloadRequest& request, const DownloadJob::Callbacks& callbacks) override
    {
        auto* job = new DownloadJob(request, callbacks);
        // Under the pool's lock the job is moved only while it still waits in the queue.
        pool.addJob(job, true);
        pool.moveJobToFront(job);
    }

    // Every queued or running job with an equal URL is cancelled, so two requests for the same
    // address go together. Running jobs are asked to stop, and the result is false if some are
    // still running after cancelWaitMs.
    bool cancel(const DownloadRequest& request) override
    {
        struct SameUrl : juce::ThreadPool::JobSelector
        {
            explicit SameUrl(const juce::URL& url)
                : url(url)
            {
            }
            bool isJobSuitable(juce::ThreadPoolJob* job) override
            {
                auto* download = dynamic_cast<DownloadJob*>(job);
                return download != nullptr && download->getRequest().url == url;
            }
            // A reference is enough because the selector lives only for the removeAllJobs call.
            const juce::URL& url;
        };
        SameUrl selector(request.url);
        return pool.removeAllJobs(true, cancelWaitMs, &selector);
    }

    bool cancelAllDownloads() override { return pool.removeAllJobs(true, cancelWaitMs); }

private:
    juce::ThreadPool pool;
};

} // namespace

std::unique_ptr<DownloadServer> DownloadServer::create()
{
    return std::make_unique<ConcreteDownloadServer>();
}

juce::URL::ParameterHandling DownloadServer::getParameterHandling(bool usePost)
{
    return usePost ? juce::URL::ParameterHandling::inPostData : juce::URL::ParameterHandling::inAddress;
}

} // namespace korvalund::analytics
