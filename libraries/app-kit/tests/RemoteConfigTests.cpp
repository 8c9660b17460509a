/*
 * Drives CountlyRemoteConfig against a local HTTP sink whose answers are scripted, with a clock
 * moved by hand, so retries fall due without waiting. A fetch goes out through the download
 * server, the sink hands back the next scripted answer, and the outcome is seen in the change
 * listener, in getValue and in the captured log. Results arrive through the message loop, so a
 * test runs that loop before it checks them.
 */
#include "korvalund/testsupport/HttpSink.h"

#include "korvalund/analytics/CountlyRemoteConfig.h"

#include "testsupport/LogCapture.h"
#include "testsupport/MessageLoop.h"
#include "testsupport/Process.h"

#include <gtest/gtest.h>

namespace remoteConfigTests
{

namespace
{

using namespace std::chrono_literals;
using analyticsHttpSink::HttpSink;
using korvalund::analytics::CountlyRemoteConfig;

// The status stays a number and the body a string; the returned var takes shared ownership of the
// raw object.
juce::var getAnswer(int status, const juce::String& body)
{
    auto* object = new juce::DynamicObject();
    object->setProperty("status", status);
    object->setProperty("body", body);
    return object;
}

juce::var script(juce::Array<juce::var> answers)
{
    auto* object = new juce::DynamicObject();
    object->setProperty("get_answers", answers);
    return object;
}

struct ChangeCounter : juce::ChangeListener
{
    void changeListenerCallback(juce::ChangeBroadcaster*) override { ++changes; }
    int changes = 0;
};

class RemoteConfig : public ::testing::Test
{
protected:
    // Matches a whole message, not a part of one: "missing" is found only if the body was logged
    // as a message of its own.
    bool logged(const std::string& line) const
    {
        const auto lines = log.messages("analytics");
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    testsupport::TemporaryDirectory folder;
    korvalund::analytics::CountlyUser user { juce::File(folder.path().string()) };
    std::unique_ptr<korvalund::analytics::DownloadServer> server = korvalund::analytics::DownloadServer::create();
    std::shared_ptr<korvalund::analytics::ManualClock> clock = std::make_shared<korvalund::analytics::ManualClock>();
    testsupport::LogCapture log;
    ChangeCounter counter;
};

TEST_F(RemoteConfig, KeepsTheLastAnswerAndRetriesAfterSuccessAndFailure)
{
    // Answers are used up in this order, one per request: an object, an array, a 404 and text that
    // does not parse.
    HttpSink sink(script({ getAnswer(200, R"({"theme": "dark"})"), getAnswer(200, "[1, 2]"), getAnswer(404, "missing"),
        getAnswer(200, "{not json") }));
    ASSERT_TRUE(sink.isRunning());
    CountlyRemoteConfig config(*server, user, "app-key", juce::URL(sink.address("/")), clock);
    config.addChangeListener(&counter);
    EXPECT_EQ(config.getValue("theme", "light"), juce::var("light")) << "nothing fetched yet";

    // The only explicit fetch; the other three requests come from retries that fall due as the
    // clock advances.
    config.fetch();
    const auto request = sink.nextRequest();
    EXPECT_EQ(request["method"].toString(), "GET");
    EXPECT_EQ(request["path"].toString(),
        "/o/sdk?app_key=app-key&device_id=" + user.getUserId() + "&method=fetch_remote_config");
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return counter.changes == 1; }));
    EXPECT_EQ(config.getValue("theme", "light"), juce::var("dark"));

    // Fifteen minutes after a success; an array is kept, but names nothing.
    clock->advance(korvalund::analytics::constant::successRetryInterval);
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return counter.changes == 2; }));
    EXPECT_TRUE(config.getConfig().isArray());
    EXPECT_EQ(config.getValue("theme", "light"), juce::var("light"));

    clock->advance(korvalund::analytics::constant::successRetryInterval);
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return logged("missing"); }));
    EXPECT_TRUE(logged("Failed to fetch remote config from Countly [404]"));
    EXPECT_TRUE(config.getConfig().isArray()) << "a failure keeps the last answer";

    // Five minutes after a failure.
    clock->advance(korvalund::analytics::constant::failureReturnInterval);
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return logged("{not json"); }));
    EXPECT_TRUE(logged("Failed to parse remote config from Countly:"));
    // Neither the 404 nor the unparseable body told the listener, so the count stays at the two
    // successes.
    EXPECT_EQ(counter.changes, 2);
    EXPECT_EQ(clock->pendingCalls(), 1u) << "one retry waits";
    config.removeChangeListener(&counter);
}

TEST_F(RemoteConfig, ADestroyedFetcherHearsNothingOfItsRequest)
{
    HttpSink sink(script({ getAnswer(200, R"({"theme": "dark"})") }));
    ASSERT_TRUE(sink.isRunning());
    {
        // The inner scope destroys the fetcher right after it asks, and before the server it
        // refers to is reset.
        CountlyRemoteConfig config(*server, user, "app-key", juce::URL(sink.address()), clock);
        config.fetch();
    }
    // Shows that the request did go out; without this the checks below could pass with nothing
    // ever sent.
    ASSERT_TRUE(sink.nextRequest().isObject());
    // The reset comes before the draining, so that whatever the finished jobs posted is delivered
    // before the log is read.
    server.reset(); // every job has reported
    testsupport::drainMessageLoop();
    for (const auto& message : log.messages("analytics"))
        EXPECT_EQ(message.rfind("Remote config = ", 0), std::string::npos) << "the answer reached a destroyed fetcher";
    EXPECT_EQ(clock->pendingCalls(), 0u);
}

} // namespace

} // namespace remoteConfigTests
