/*
 * Runs real downloads, mostly against a local HTTP sink, and checks what reaches the caller:
 * outcome, status, data, progress and the order of requests. Callbacks write into a Reports object
 * while the test runs the message loop, so a test has to run the loop before it looks, and the
 * object has to outlive its download's reports. Where a job must report just once, the server is
 * destroyed and the loop drained before counting, so that late reports show up. The texts and
 * classes of status codes and the merging of headers are checked directly.
 */
#include "korvalund/testsupport/HttpSink.h"

#include "korvalund/network/DownloadServer.h"

#include "testsupport/MessageLoop.h"
#include "testsupport/Process.h"

#include <gtest/gtest.h>

namespace downloadServerTests
{

namespace
{

using analyticsHttpSink::HttpSink;
using korvalund::analytics::DownloadJob;
using korvalund::analytics::DownloadRequest;
using korvalund::analytics::DownloadServer;
using korvalund::analytics::HttpStatus;

// Every report a download made, in the order they reached the message thread.
struct Reports
{
    int starts = 0;
    std::vector<float> progress;
    // The flag is true for onFinished and false for onFailed. Both append to one list, so a
    // repeated or contradictory report shows as an extra entry.
    std::vector<std::pair<bool, DownloadJob::DownloadResult>> outcomes;

    // The callbacks hold this object's address, so it must not move or die while its download can
    // still report.
    DownloadJob::Callbacks callbacks(bool withProgress = false)
    {
        DownloadJob::Callbacks c;
        c.onStarting = [this] { ++starts; };
        c.onFinished = [this](DownloadJob::DownloadResult r) { outcomes.emplace_back(true, std::move(r)); };
        c.onFailed = [this](DownloadJob::DownloadResult r) { outcomes.emplace_back(false, std::move(r)); };
        if (withProgress)
            c.onProgress = [this](float f) { progress.push_back(f); };
        return c;
    }
};

DownloadRequest get(const juce::String& url)
{
    return DownloadRequest { juce::URL(url), false, {}, {} };
}

TEST(HttpStatus, TextsAndClassification)
{
    EXPECT_EQ(HttpStatus(-200).toString(false), "Uninitialized object");
    EXPECT_EQ(HttpStatus(299).toString(false), "Unknown error code (299)");
    EXPECT_EQ(HttpStatus(404).toString(true), "Not Found (404)");
    EXPECT_EQ(HttpStatus(450).toString(false), "Blocked by Windows Parental Controls (Microsoft)");
    EXPECT_EQ(HttpStatus(599).toString(true), "Network connect timeout error (599)");
    // A 302 counts as success here, yet a download that ends on one is reported as failed in the
    // next test: the class of a status and the verdict on a download are separate rules.
    EXPECT_TRUE(HttpStatus(302).isSuccess());
    EXPECT_FALSE(HttpStatus(302).isError());
    EXPECT_TRUE(HttpStatus(0).isError());
    EXPECT_TRUE(HttpStatus(-1).isOffline());
    EXPECT_TRUE(HttpStatus::unathorised().isUnauthorised());
    EXPECT_TRUE(HttpStatus(503).isServerError());
}

TEST(DownloadServer, OnlyAnOkAnswerFinishesAndEachJobReportsOnce)
{
    HttpSink sink;
    ASSERT_TRUE(sink.isRunning());
    struct Case
    {
        const char* path;
        bool finished;
        int status;
        const char* data;
    };
    // "/redirect/5" gets through to its 200, while "/redirect/6" goes one past the limit and ends
    // on the 302 itself. The 204 and 206 rows fail although both are 2xx codes, and a failed
    // download still hands over the body it received, as with 206 and 404.
    const Case cases[] = {
        { "/redirect/5", true, 200, "done" },
        { "/redirect/6", false, 302, "" },
        { "/status/204", false, 204, "" },
        { "/status/206", false, 206, "body" },
        { "/status/404", false, 404, "body" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path);
        Reports reports;
        auto server = DownloadServer::create();
        server->download(get(sink.address(c.path)), reports.callbacks());
        ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return ! reports.outcomes.empty(); }));
        // Order matters: with the server gone no new report can be made, and draining the loop
        // delivers what was already queued, so a second report would show in the count below.
        server.reset();
        testsupport::drainMessageLoop();
        ASSERT_EQ(reports.outcomes.size(), 1u);
        EXPECT_EQ(reports.starts, 1);
        const auto& [finished, result] = reports.outcomes.front();
        EXPECT_EQ(finished, c.finished);
        EXPECT_EQ(result.status.getHttpCode(), c.status);
        EXPECT_EQ(result.data.toString(), c.data);
    }

    // A refused connection fails too.
    Reports refused;
    auto server = DownloadServer::create();
    server->download(get("http://127.0.0.1:1/"), refused.callbacks());
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return ! refused.outcomes.empty(); }));
    EXPECT_FALSE(refused.outcomes.front().first);
    // Without an answer there is no HTTP code, so the status says offline instead.
    EXPECT_TRUE(refused.outcomes.front().second.status.isOffline());
}

TEST(DownloadServer, ALocalFileFinishesWithOk)
{
    testsupport::TemporaryDirectory folder;
    const juce::File file((folder / "data.bin").string());
    ASSERT_TRUE(file.replaceWithText("local bytes"));
    Reports reports;
    auto server = DownloadServer::create();
    server->download(DownloadRequest { juce::URL(file), false, {}, {} }, reports.callbacks());
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return ! reports.outcomes.empty(); }));
    EXPECT_TRUE(reports.outcomes.front().first);
    // No HTTP answer is involved in reading a file, yet the result carries the ok status, so
    // callers can treat both kinds of URL alike.
    EXPECT_EQ(reports.outcomes.front().second.status, HttpStatus::ok());
    EXPECT_EQ(reports.outcomes.front().second.data.toString(), "local bytes");
}

TEST(DownloadServer, SendsDefaultHeadersThatTheRequestsOwnReplace)
{
    HttpSink sink;
    ASSERT_TRUE(sink.isRunning());
    Reports reports;
    auto server = DownloadServer::create();
    auto request = get(sink.address("/headers"));
    // Header names match whatever their case: this lower-case name has to replace the default
    // User-Agent, not add a second one.
    request.headers.set("user-agent", "Custom/1");
    // An empty value means the header is left out of the request.
    request.headers.set("X-Empty", "");
    request.headers.set("X-Extra", "here");
    server->download(request, reports.callbacks());
    const auto seen = sink.nextRequest();
    ASSERT_TRUE(seen.isObject());
    const auto headers = seen["headers"];
    EXPECT_EQ(headers["User-Agent"].toString(), "Custom/1");
    EXPECT_EQ(headers["Accept-Language"].toString(), "en-GB");
    EXPECT_EQ(headers["X-Extra"].toString(), "here");
    EXPECT_FALSE(headers.hasProperty("X-Empty"));
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return ! reports.outcomes.empty(); }));

    const auto& agent = korvalund::analytics::getUserAgent();
    EXPECT_TRUE(agent.startsWith("Korvalund Control 2/")) << agent;
    EXPECT_TRUE(agent.endsWith(") JUCE/7.0.5")) << agent;
    EXPECT_TRUE(agent.contains("; " + juce::SystemStats::getOperatingSystemName() + "; ")) << agent;

    // Appending "b" overwrites the value of "B" but keeps the name's first spelling and its place;
    // "C" is empty and so missing from the text.
    const korvalund::analytics::HttpHeaders merged = korvalund::analytics::HttpHeaders({ { "A", "1" }, { "B", "2" } })
                                                         .append(korvalund::analytics::HttpHeaders::Header { "b", "3" })
                                                         .withHeader("C", "");
    EXPECT_EQ(merged.toString(), "A: 1\r\nB: 3\r\n");
}

TEST(DownloadServer, ProgressComesInStepsAndOnceForAnUnknownLength)
{
    HttpSink sink;
    ASSERT_TRUE(sink.isRunning());
    auto server = DownloadServer::create();

    Reports known;
    server->download(get(sink.address("/size/200000")), known.callbacks(true));
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return ! known.outcomes.empty(); }));
    // Reports stop short of 1 when the last step is 0.15 or less.
    ASSERT_GE(known.progress.size(), 2u);
    // After a report at 0.9, say, the remaining 0.1 is too small a step to report. Completion is
    // therefore told by onFinished, not by a progress of 1.
    EXPECT_GT(known.progress.back(), 0.85f);
    EXPECT_LE(known.progress.back(), 1.0f);
    // Steps above 0.15 also bound the number of reports: starting from 0, six steps use up more
    // than 0.9 and a seventh would pass 1, so seven reports are the most a download can make.
    for (size_t i = 1; i < known.progress.size(); ++i)
        EXPECT_GT(known.progress[i] - known.progress[i - 1], 0.15f);
    EXPECT_EQ(known.outcomes.front().second.data.getSize(), 200000u);

    Reports unknown;
    server->download(get(sink.address("/unknown/100000")), unknown.callbacks(true));
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return ! unknown.outcomes.empty(); }));
    // Without a length there is no fraction to work out, so a single 0 is reported however much
    // data arrives.
    EXPECT_EQ(unknown.progress, std::vector<float> { 0.0f });
    EXPECT_TRUE(unknown.outcomes.front().first);
    EXPECT_EQ(unknown.outcomes.front().second.data.getSize(), 100000u);
}

TEST(DownloadServer, CancelSilencesQueuedJobsFailsRunningOnesAndDownloadFirstJumpsTheQueue)
{
    HttpSink sink;
    ASSERT_TRUE(sink.isRunning());
    auto server = DownloadServer::create();

    // Every worker busy with a held download, so later jobs wait in the queue.
    const auto workers = juce::SystemStats::getNumCpus();
    // Sized before the callbacks are handed out: growing the vector later would move the elements
    // whose addresses they hold.
    std::vector<Reports> held(static_cast<size_t>(workers));
    for (int i = 0; i < workers; ++i)
        server->download(get(sink.address("/hold/" + juce::String(i))), held[static_cast<size_t>(i)].callbacks());
    // Seeing one request for each worker shows that all of them are taken; without this wait the
    // jobs below might start at once.
    for (int i = 0; i < workers; ++i)
        ASSERT_TRUE(sink.nextRequest().isObject());

    Reports queued, waiting, first;
    server->download(get(sink.address("/queued")), queued.callbacks());
    // Cancelling goes by the request's content: an equal request built afresh finds the job. This
    // one is still queued, so it is dropped without any report.
    EXPECT_TRUE(server->cancel(get(sink.address("/queued"))));
    server->download(get(sink.address("/waiting")), waiting.callbacks());
    server->downloadFirst(get(sink.address("/first")), first.callbacks());

    // Cancelling one held download frees its worker for the job queued first.
    server->cancel(get(sink.address("/hold/0")));
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return ! held[0].outcomes.empty(); }));
    EXPECT_FALSE(held[0].outcomes.front().first);
    // A running job, unlike a queued one, reports its cancellation: as a failure with the code -1.
    EXPECT_EQ(held[0].outcomes.front().second.status.getHttpCode(), -1);
    // "/waiting" was queued earlier, so seeing "/first" here proves the jump.
    EXPECT_EQ(sink.nextRequest()["path"].toString(), "/first");
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return ! first.outcomes.empty(); }));

    // "/waiting" may have started on the worker "/first" left; each job still reports once.
    server->cancelAllDownloads();
    ASSERT_TRUE(testsupport::runMessageLoopUntil(
        [&] { return std::all_of(held.begin(), held.end(), [](const Reports& r) { return ! r.outcomes.empty(); }); }));
    server.reset();
    testsupport::drainMessageLoop();

    EXPECT_EQ(queued.starts, 0);
    EXPECT_TRUE(queued.outcomes.empty());
    EXPECT_LE(waiting.outcomes.size(), 1u);
    // Dropped from the queue, the job has neither a start nor an outcome; once started, it has one
    // of both. Comparing the two counts holds either way, so the test need not know which
    // happened.
    EXPECT_EQ(waiting.starts, static_cast<int>(waiting.outcomes.size()));
    for (const auto& reports : held)
    {
        ASSERT_EQ(reports.outcomes.size(), 1u);
        EXPECT_FALSE(reports.outcomes.front().first);
        EXPECT_EQ(reports.outcomes.front().second.status.getHttpCode(), -1);
    }
}

} // namespace

} // namespace downloadServerTests
