/*
 * Runs a real CountlyDestination against a local HttpSink that replays scripted answers, then
 * checks the requests that arrive, the waiting periods, the log lines and the events file left on
 * disk. Test code and the dispatch thread meet in the fixture: the test flips consent and queues
 * events, while the destination's callbacks read that consent and record periods. Holding consent
 * back while events are queued makes the content of a batch predictable. Destroying the
 * destination is what writes unsent events to disk, so tests of the saved file end its scope
 * before they read it. The plain tests at the end cover the period arithmetic, address rules and
 * file format without a running destination.
 */
#include "korvalund/testsupport/HttpSink.h"

#include "korvalund/analytics/CountlyDestination.h"
#include "korvalund/analytics/CountlyEvent.h"
#include "korvalund/documents/JsonDocument.h"

#include "testsupport/LogCapture.h"
#include "testsupport/MessageLoop.h"
#include "testsupport/Process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>

namespace countlyDestinationTests
{

namespace
{

using analyticsHttpSink::formParameters;
using analyticsHttpSink::HttpSink;
using korvalund::analytics::CountlyDestination;
using korvalund::analytics::CountlyEvent;
using korvalund::analytics::CountlyUser;
using AnalyticsEvent = juce::AnalyticsDestination::AnalyticsEvent;

// Builds one scripted reply for script(). DynamicObject is reference counted, so the var made from
// the raw pointer on return takes ownership and nothing has to delete it.
juce::var answer(int status, const juce::String& body = {})
{
    auto* object = new juce::DynamicObject();
    object->setProperty("status", status);
    object->setProperty("body", body);
    return object;
}

// A scripted answer with no status at all. ThePeriodFollowsTheAnswers expects the destination to
// log it as "No internet connection" rather than as an HTTP failure.
juce::var dropped()
{
    auto* object = new juce::DynamicObject();
    object->setProperty("drop", true);
    return object;
}

// The answers are used in the order given. The salt is left out when empty, and a test that wants
// the checksum checked passes the same salt here and to start().
juce::var script(juce::Array<juce::var> answers, const juce::String& salt = {})
{
    auto* object = new juce::DynamicObject();
    object->setProperty("answers", answers);
    if (salt.isNotEmpty())
        object->setProperty("salt", salt);
    return object;
}

// The destination counts a reply as understood when "result" says success in any letter case, as
// the last test in this file shows; this body therefore causes no warning.
const juce::var success = answer(200, R"({"result":"Success"})");

// Wraps a CountlyEvent the way the destination receives it: the details travel as tags in the
// parameters. The timestamp field stays 0 because the event's own time is already among the tags.
AnalyticsEvent userEvent(const juce::String& name)
{
    const auto event = CountlyEvent(name);
    return { name, korvalund::analytics::eventType::user, 0, event.asTags(), {}, {} };
}

// A destination on the sink with consent under the test's control; the batch period is recorded
// and the real wait between passes is 10 ms.
class Destination : public ::testing::Test
{
protected:
    // Log lines still on their way land in this test's capture.
    ~Destination() override { testsupport::drainMessageLoop(); }

    // The callbacks capture the fixture, and they run for as long as the destination lives. The
    // returned pointer must therefore die before the fixture does, which holding it as a local in
    // the test body guarantees.
    std::unique_ptr<CountlyDestination> start(const juce::String& address, const juce::String& salt = {})
    {
        CountlyDestination::Options options;
        // Called from the dispatch thread while the test thread changes consent, hence the
        // atomics. The counter lets a test wait until several passes have gone by.
        options.isConsentGranted = [this]
        {
            ++consentChecks;
            return consent.load();
        };
        // Receives the period the destination worked out and returns the wait to use instead.
        // Tests can thus check periods of several seconds while waiting 10 ms; the lock is needed
        // because the test thread reads the list meanwhile.
        options.periodToWait = [this](int period)
        {
            const std::lock_guard guard(periodsLock);
            periods.push_back(period);
            return 10;
        };
        return std::make_unique<CountlyDestination>(directory(), user, "app-key", juce::URL(address), salt, options);
    }

    // Returns a copy made under the lock, so the caller can compare it while the dispatch thread
    // goes on adding periods.
    std::vector<int> recordedPeriods()
    {
        const std::lock_guard guard(periodsLock);
        return periods;
    }

    juce::File directory() const { return juce::File(folder.path().string()).getChildFile("Analytics"); }

    testsupport::TemporaryDirectory folder;
    // Initialised from directory(), which reads folder, so folder has to stay declared above it.
    CountlyUser user { directory() };
    std::atomic<bool> consent { true };
    std::atomic<int> consentChecks { 0 };
    std::mutex periodsLock;
    std::vector<int> periods;
    testsupport::LogCapture log;
};

TEST_F(Destination, SendsASessionBatchWithItsParametersInOrderAndTheChecksumLast)
{
    HttpSink sink(script({ success }, "pepper"));
    ASSERT_TRUE(sink.isRunning());
    user.setProperty("plan", "pro");
    // Without this the dispatch thread could send "begin" before the rest is queued, and the
    // events would be spread over several requests.
    consent = false;
    auto destination = start(sink.address("/"), "pepper");

    // Two different durations show which one wins: the batch carries one session_duration, and its
    // value is the 9 of the "end" event, not the 5 of the "update".
    juce::StringPairArray first, second;
    first.set("session_duration", "5");
    second.set("session_duration", "9");
    // Types 1, 3 and 2 become begin_session, session_duration and end_session. Type 7 has no
    // counterpart in the request and must leave no trace in it.
    destination->logEvent({ "begin", 1, 1, {}, {}, {} });
    destination->logEvent(userEvent("preset-saved"));
    destination->logEvent({ "update", 3, 2, first, {}, {} });
    destination->logEvent({ "other", 7, 3, {}, {}, {} });
    destination->logEvent({ "end", 2, 4, second, {}, {} });
    consent = true;

    const auto request = sink.nextRequest();
    ASSERT_TRUE(request.isObject());
    EXPECT_EQ(request["method"].toString(), "POST");
    EXPECT_EQ(request["path"].toString(), "/i");
    EXPECT_TRUE(static_cast<bool>(request["checksumOk"]));
    const auto parameters = formParameters(request["body"].toString());
    // Comparing the whole key list fails on a missing, extra or misplaced parameter. The user
    // event was logged second, yet "events" comes after the session parameters.
    EXPECT_EQ(parameters.getAllKeys(),
        juce::StringArray({ "sdk_version", "app_key", "device_id", "user_details", "begin_session", "metrics",
            "session_duration", "end_session", "events", "checksum256" }));
    EXPECT_EQ(parameters["sdk_version"], "16.02");
    EXPECT_EQ(parameters["device_id"], user.getUserId());
    EXPECT_EQ(parameters["user_details"], R"({"custom": {"plan": "pro"}})");
    EXPECT_EQ(parameters["session_duration"], "9");
    // Ties this test to Linux: the metrics must start with the name of the platform it runs on.
    EXPECT_TRUE(parameters["metrics"].startsWith(R"({"_os": "Linux")"));
    const auto events = juce::JSON::parse(parameters["events"]);
    // The session events and the one of type 7 must not appear here, which leaves one event out of
    // the five logged.
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0]["key"].toString(), "preset-saved");
    // A JSON null is parsed to a void var; an event without segments is sent with null, not with
    // an empty object.
    EXPECT_TRUE(events[0]["segmentation"].isVoid());
}

TEST_F(Destination, ThePeriodFollowsTheAnswers)
{
    // One answer for "one", one for "two" and three for "three", which is repeated after the 500
    // and after the dropped connection until the 200 ends it.
    HttpSink sink(script({ success, answer(204), answer(500), dropped(), answer(200, "not json") }));
    ASSERT_TRUE(sink.isRunning());
    auto destination = start(sink.address());

    // Waiting for the request before logging the next event keeps the two from being merged into
    // one batch, so each answer meets the intended event.
    destination->logEvent(userEvent("one"));
    ASSERT_TRUE(sink.nextRequest().isObject());
    destination->logEvent(userEvent("two"));
    ASSERT_TRUE(sink.nextRequest().isObject());
    destination->logEvent(userEvent("three"));
    for (int attempt = 0; attempt < 3; ++attempt)
        ASSERT_TRUE(sink.nextRequest().isObject());

    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return recordedPeriods().size() == 6; }));
    // The first 1000 is the starting period. The success and the 204 would halve it but stop at
    // the minimum of 1000; the 500 doubles it to 2000, the dropped connection to 4000, and the 200
    // with an unreadable body halves it to 2000 because it still counts as received.
    EXPECT_EQ(recordedPeriods(), (std::vector<int> { 1000, 1000, 1000, 2000, 4000, 2000 }));
    // The first two lines come from the start, when there is no saved file to restore. The next is
    // for the 204 with its empty body, then a pair each for the 500 and the dropped connection,
    // and the last for "not json". The plain success logs nothing.
    const std::vector<std::string> expected {
        "Failed to parse events",
        "No such file: " + directory().getChildFile("events.json").getFullPathName().toStdString(),
        "Failed to parse JSON response from Countly after getting success status code, assuming server received the "
        "event.",
        "Failed to send events to Countly! Got response:",
        "Internal Server Error",
        "Failed to send events to Countly! Got response:",
        "No internet connection",
        "Failed to parse JSON response from Countly after getting success status code, assuming server received the "
        "event.",
    };
    // Log lines arrive through the message loop, so it has to run until the expected number is
    // there.
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return log.messages().size() == expected.size(); }));
    EXPECT_EQ(log.messages("analytics"), expected);
    for (const auto& record : log.records())
        EXPECT_EQ(record.level, utils::log::Level::warning) << record.message;
}

TEST(CountlyDestinationPeriod, DoublesOnFailureAndHalvesOnSuccessWithinItsBounds)
{
    // Twelve entries mean eleven steps from the start value. Doubling 512000 would give 1024000,
    // which is cut to the maximum of 600000 and stays there.
    std::vector<int> failing { 1000 };
    while (failing.size() < 12)
        failing.push_back(CountlyDestination::nextBatchPeriod(failing.back(), false));
    EXPECT_EQ(failing,
        (std::vector<int> { 1000, 2000, 4000, 8000, 16000, 32000, 64000, 128000, 256000, 512000, 600000, 600000 }));

    // Halving is integer division, so 9375 becomes 4687 and 2343 becomes 1171. The next half, 585,
    // is below the minimum and is raised to 1000.
    std::vector<int> recovering { 600000 };
    while (recovering.size() < 12)
        recovering.push_back(CountlyDestination::nextBatchPeriod(recovering.back(), true));
    EXPECT_EQ(recovering,
        (std::vector<int> { 600000, 300000, 150000, 75000, 37500, 18750, 9375, 4687, 2343, 1171, 1000, 1000 }));
    // A period below the minimum is raised as well: 400 doubles to 800, which becomes 1000.
    EXPECT_EQ(CountlyDestination::nextBatchPeriod(400, false), 1000);
}

TEST_F(Destination, SendsTwentyFiveEventsAsBatchesOfTwentyAndFive)
{
    HttpSink sink;
    ASSERT_TRUE(sink.isRunning());
    // With consent withheld, the 25 events are queued before the first pass that may send, so the
    // split shows the batch limit of 20 and not the timing of the threads.
    consent = false;
    auto destination = start(sink.address());
    for (int i = 0; i < 25; ++i)
        destination->logEvent(userEvent("event-" + juce::String(i)));
    consent = true;

    // The first names show that the second batch starts right after the first, with no event
    // repeated or skipped at the border.
    for (const auto& [size, firstName] : { std::pair { 20, "event-0" }, std::pair { 5, "event-20" } })
    {
        const auto request = sink.nextRequest();
        ASSERT_TRUE(request.isObject());
        const auto events = juce::JSON::parse(formParameters(request["body"].toString())["events"]);
        ASSERT_EQ(events.size(), size);
        EXPECT_EQ(events[0]["key"].toString(), firstName);
    }
}

TEST_F(Destination, UnsentEventsAreSavedAtStopAndSentFirstAtTheNextStart)
{
    // The same folder serves both destinations below, so what the first one saves is what the
    // second one restores.
    const auto saved = directory().getChildFile("events.json");
    {
        HttpSink failing(script({ answer(500) }));
        ASSERT_TRUE(failing.isRunning());
        auto destination = start(failing.address());
        for (const auto* name : { "a", "b", "c" })
            destination->logEvent(userEvent(name));
        // Proves that a send was tried and refused before the stop. However many events that
        // request held, the three must still be in the queue afterwards.
        ASSERT_TRUE(failing.nextRequest().isObject());
    }
    ASSERT_TRUE(saved.existsAsFile());
    const korvalund::JsonDocument document(saved);
    ASSERT_TRUE(document.parsedCorrectly());
    EXPECT_EQ(document.getDocumentElement().getChildArray("events").size(), 3);
    // Pins the CRLF line breaks of the saved file, which do not depend on the platform's own
    // convention.
    EXPECT_TRUE(saved.loadFileAsString().contains("\r\n"));

    HttpSink sink;
    ASSERT_TRUE(sink.isRunning());
    // Holds the restored events back until "d" has been queued behind them, so that the four go
    // out in a single batch.
    consent = false;
    auto destination = start(sink.address());
    destination->logEvent(userEvent("d"));
    consent = true;
    const auto request = sink.nextRequest();
    ASSERT_TRUE(request.isObject());
    const auto events = juce::JSON::parse(formParameters(request["body"].toString())["events"]);
    ASSERT_EQ(events.size(), 4);
    // The names run from 'a' to 'd' in order: the three restored events come before the new one.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(events[i]["key"].toString(), juce::String::charToString(static_cast<juce::juce_wchar>('a' + i)));
    // The file must be gone once its events are on their way, or a later start could restore and
    // send them again.
    EXPECT_FALSE(saved.exists());
}

TEST_F(Destination, AFailedSaveIsLogged)
{
    // A folder where the file should go, kept from deletion by what it holds.
    ASSERT_TRUE(directory().getChildFile("events.json").getChildFile("inside").create().wasOk());
    // Keeps "lost" in the queue, so the destination still has something to save when the block
    // ends.
    consent = false;
    {
        auto destination = start("http://127.0.0.1:1");
        destination->logEvent(userEvent("lost"));
    }
    const std::string failure = "Failed to save analytics events. Reason:";
    // Gives the index of the failure line, or the number of messages when it has not arrived. The
    // wait below therefore compares the result with the size.
    const auto failureAt = [&]
    {
        const auto messages = log.messages("analytics");
        return std::find(messages.begin(), messages.end(), failure) - messages.begin();
    };
    ASSERT_TRUE(testsupport::runMessageLoopUntil(
        [&] { return failureAt() < static_cast<std::ptrdiff_t>(log.messages("analytics").size()); }));
    const auto messages = log.messages("analytics");
    // The reason is logged as a message of its own directly after the failure line. Its text comes
    // from the system, so it is merely required not to be empty.
    const auto reason = static_cast<std::size_t>(failureAt()) + 1;
    ASSERT_LT(reason, messages.size());
    EXPECT_FALSE(messages[reason].empty());
}

TEST_F(Destination, SendsACrashReportOnceBeforeTheNextBatch)
{
    // The 500 meets the crash report and the success meets the batch, since the report goes out
    // first in a request of its own.
    HttpSink sink(script({ answer(500), success }));
    ASSERT_TRUE(sink.isRunning());
    auto destination = start(sink.address());
    auto* report = new juce::DynamicObject();
    report->setProperty("_name", "SIGSEGV");
    destination->addCrashEvent(juce::var(report));
    destination->logEvent(userEvent("after-crash"));

    const auto crash = formParameters(sink.nextRequest()["body"].toString());
    EXPECT_EQ(crash["crash"], R"({"_name": "SIGSEGV"})");
    EXPECT_FALSE(crash.containsKey("events"));
    const auto batch = formParameters(sink.nextRequest()["body"].toString());
    EXPECT_TRUE(batch.containsKey("events"));
    EXPECT_FALSE(batch.containsKey("crash"));

    // Gives the destination another request in which a report kept for a retry would show up.
    // Events behave differently: a refused batch is repeated.
    destination->logEvent(userEvent("later"));
    const auto later = formParameters(sink.nextRequest()["body"].toString());
    EXPECT_TRUE(later.containsKey("events"));
    EXPECT_FALSE(later.containsKey("crash")) << "a failed crash report is not sent again";
}

TEST_F(Destination, SendsNothingWithoutConsentAndKeepsTheEvents)
{
    HttpSink sink;
    ASSERT_TRUE(sink.isRunning());
    const auto saved = directory().getChildFile("events.json");
    ASSERT_TRUE(saved.getParentDirectory().createDirectory().wasOk());
    // Puts an event on disk beforehand, to show that a destination which may not send still
    // restores it and writes it back.
    ASSERT_TRUE(korvalund::analytics::saveEventQueueToFile(saved, { userEvent("restored") }).wasOk());

    consent = false;
    {
        auto destination = start(sink.address());
        // The crash report is held back too. It does not become part of the events file, which is
        // why two entries are expected at the end.
        destination->addCrashEvent(juce::var(new juce::DynamicObject()));
        destination->logEvent(userEvent("new"));
        // Several passes of the dispatch thread, each of which asks for consent.
        ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return consentChecks > 5; }));
    }

    // Nothing reached the sink before this probe.
    auto probe = juce::URL(sink.address("/probe"))
                     .createInputStream(juce::URL::InputStreamOptions(juce::URL::ParameterHandling::inAddress));
    // The sink hands out requests in order of arrival, so anything sent by the destination would
    // be returned here ahead of the probe.
    EXPECT_EQ(sink.nextRequest()["path"].toString(), "/probe");
    const auto kept = korvalund::analytics::restoreEventQueueFromFile(saved);
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].name, "restored");
    EXPECT_EQ(kept[1].name, "new");
}

TEST(CountlyDestinationAddress, OnlyHttpsOrThisMachineIsAccepted)
{
    struct Case
    {
        const char* address;
        bool accepted;
    };
    // Plain http is accepted for the two names of this machine, with a port and a path allowed. An
    // empty address is refused, as is any other scheme than https for a remote host.
    const Case cases[] = {
        { "", false },
        { "https://analytics.example.com", true },
        { "http://analytics.example.com", false },
        { "ftp://analytics.example.com", false },
        { "http://127.0.0.1:8080", true },
        { "http://localhost:8080/base/", true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(CountlyDestination::checkServiceAddress(juce::URL(c.address)).wasOk(), c.accepted);
    }
    // An unacceptable address, here an empty one, makes create() return null instead of a
    // destination that could not send.
    testsupport::TemporaryDirectory folder;
    CountlyUser user(juce::File(folder.path().string()));
    EXPECT_TRUE(
        CountlyDestination::create(juce::File(folder.path().string()), user, "key", juce::URL(), {}, {}) == nullptr);
    // The doubled slash is collapsed, the query is dropped and "i" is appended to the base path.
    // Passing true to toString() would show the query if it were still there.
    EXPECT_EQ(korvalund::analytics::getCountlyInputUrl(juce::URL("http://localhost:8080/base//?x=1")).toString(true),
        "http://localhost:8080/base/i");
}

TEST(CountlyDestinationFiles, SavedEventsRoundTripAndBadFilesYieldNone)
{
    testsupport::TemporaryDirectory folder;
    const auto file = juce::File(folder.path().string()).getChildFile("events.json");
    juce::StringPairArray parameters;
    parameters.set("a", "1");
    parameters.set("b", "2");
    juce::StringPairArray properties;
    properties.set("plan", "pro");
    // 4000000000 is above 2147483647, so a timestamp read back as a signed 32-bit number would
    // come out negative.
    const AnalyticsEvent event { "name", 3, 4000000000u, parameters, "user", properties };
    ASSERT_TRUE(korvalund::analytics::saveEventQueueToFile(file, { event, userEvent("second") }).wasOk());
    const auto restored = korvalund::analytics::restoreEventQueueFromFile(file);
    ASSERT_EQ(restored.size(), 2u);
    EXPECT_EQ(restored[0].name, "name");
    EXPECT_EQ(restored[0].eventType, 3);
    EXPECT_EQ(restored[0].timestamp, 4000000000u);
    EXPECT_EQ(restored[0].parameters, parameters);
    EXPECT_EQ(restored[0].userID, "user");
    EXPECT_EQ(restored[0].userProperties, properties);

    // 8000 objects opened inside one another and not closed, about 48000 characters. Restoring
    // must return normally instead of exhausting the stack.
    const auto deeplyNested = R"({"events": [)" + juce::String::repeatedString("{\"a\": ", 8000);
    for (const juce::String& text : { juce::String("{"), juce::String(R"({"events": 3})"),
             juce::String(R"({"events": [{"parameters": [{"key": "K", "value": "1"}, {"key": "k", "value": "2"}]}]})"),
             deeplyNested })
    {
        // Forty characters are enough to tell the texts apart and keep the nested one from
        // flooding a failure message.
        SCOPED_TRACE(text.substring(0, 40).toStdString());
        ASSERT_TRUE(file.replaceWithText(text));
        const auto queue = korvalund::analytics::restoreEventQueueFromFile(file);
        // An empty queue is a valid outcome for a bad file. A text that does give an event must
        // give one with a single parameter: "K" and "k" count as the same key, so the second
        // value, "2", replaces the first under the first spelling.
        if (queue.empty())
            continue;
        ASSERT_EQ(queue.size(), 1u);
        EXPECT_EQ(queue[0].parameters.size(), 1);
        EXPECT_EQ(queue[0].parameters["K"], "2");
    }

    using korvalund::analytics::responseReportsSuccess;
    // Passes the bytes without the terminating zero, as a response body would hold them. The empty
    // text becomes a block of size 0.
    const auto block = [](const char* text) { return juce::MemoryBlock(text, strlen(text)); };
    // The result is compared without regard to case and must be a member of an object: an array
    // containing "success" does not count, nor does an empty body.
    EXPECT_TRUE(responseReportsSuccess(block(R"({"result": "SUCCESS"})")));
    EXPECT_FALSE(responseReportsSuccess(block(R"({"result": "failure"})")));
    EXPECT_FALSE(responseReportsSuccess(block(R"(["success"])")));
    EXPECT_FALSE(responseReportsSuccess(block("")));
    // This test has no fixture to do it, so warnings about the bad files are delivered here and do
    // not land in the log capture of a later test.
    testsupport::drainMessageLoop();
}

} // namespace

} // namespace countlyDestinationTests
