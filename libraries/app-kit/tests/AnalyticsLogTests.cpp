/*
 * Checks the parts that write or describe analytics data: the JSON log of events, the choice of
 * its file name, the stored user id with the user's properties, and the machine's metrics. The log
 * and user tests work on real files in a temporary directory that is also the working directory,
 * because the log's name is resolved relative to it. Command-line switches are set for a limited
 * scope and steer where the log goes. The log test also runs the external tool jq to confirm that
 * the file parses.
 */
#include "korvalund/analytics/AnalyticsMetrics.h"
#include "korvalund/analytics/AnalyticsStreamDestination.h"
#include "korvalund/platform/CommandLine.h"
#include "korvalund/analytics/CountlyEvent.h"
#include "korvalund/analytics/CountlyUser.h"

#include "testsupport/Process.h"

#include <gtest/gtest.h>

namespace analyticsLogTests
{

namespace
{

using korvalund::analytics::AnalyticsStreamDestination;
using korvalund::analytics::CountlyEvent;
using korvalund::analytics::CountlyEventJsonFormatter;

// Runs the test in a fresh working directory.
class AnalyticsLog : public ::testing::Test
{
protected:
    AnalyticsLog() { juce::File(folder.path().string()).setAsCurrentWorkingDirectory(); }
    // Leaves the temporary directory before the members are destroyed, so it is no longer the
    // working directory when its own object goes.
    ~AnalyticsLog() override { previous.setAsCurrentWorkingDirectory(); }

    juce::File file(const juce::String& name) const { return juce::File(folder.path().string()).getChildFile(name); }

    // Member initialisers run before the constructor's body, so this holds the directory that was
    // current before the switch.
    juce::File previous = juce::File::getCurrentWorkingDirectory();
    testsupport::TemporaryDirectory folder;
};

// The type decides what is written: 1 begins a session, 2 ends it and 3 reports a duration.
// Without a duration the parameter is left out altogether, not set to an empty text.
juce::AnalyticsDestination::AnalyticsEvent sessionEvent(
    int type, juce::uint32 timestamp, const char* duration = nullptr)
{
    juce::StringPairArray parameters;
    if (duration != nullptr)
        parameters.set("session_duration", duration);
    return { "session", type, timestamp, parameters, {}, {} };
}

// The file must be complete after each event, so it always ends with the closing bracket, and the
// next event takes that bracket's place with a comma and its own text. After two events the file
// holds "[", the first text, a comma, the second text and "]".
TEST_F(AnalyticsLog, IsAValidJsonArrayAfterEveryEvent)
{
    const korvalund::ScopedCommandLine commandLine({ "--analytics-log-file=run1.json" });
    const auto log = file("run1.json");
    // Longer than the first new content, so any remainder of the old file would show up in the
    // comparison.
    ASSERT_TRUE(log.replaceWithText("an older run's log, much longer than the new one"));

    auto user = CountlyEvent("preset-saved").withSegmentation("sku", "Duon");
    // The event's own timestamp travels in its tags and wins over the 8 given beside it below.
    user.setTimestamp(1700000000);
    const juce::AnalyticsDestination::AnalyticsEvent events[] = {
        sessionEvent(1, 7),
        { user.getName(), 0, 8, user.asTags(), {}, {} },
        sessionEvent(3, 9, "42"),
        sessionEvent(2, 10, "43"),
        sessionEvent(9, 11),
    };
    // The end event carries a duration of 43 that does not appear in its text, and the unknown
    // type 9 still takes up an element, as an empty object.
    const char* const texts[] = {
        "{\r\n  \"begin_session\": 1,\r\n  \"timestamp\": 7\r\n}",
        "{\r\n  \"key\": \"preset-saved\",\r\n  \"count\": 1,\r\n  \"timestamp\": 1700000000,\r\n"
        "  \"segmentation\": {\r\n    \"sku\": \"Duon\"\r\n  }\r\n}",
        "{\r\n  \"session_duration\": 42,\r\n  \"timestamp\": 9\r\n}",
        "{\r\n  \"end_session\": 1,\r\n  \"timestamp\": 10\r\n}",
        "{}",
    };

    AnalyticsStreamDestination destination(
        AnalyticsStreamDestination::createDefaultJsonFileStream(), std::make_unique<CountlyEventJsonFormatter>());
    juce::String expected = "[";
    for (size_t i = 0; i < std::size(events); ++i)
    {
        destination.logEvent(events[i]);
        expected << (i == 0 ? "" : ",") << "\r\n" << texts[i];
        EXPECT_EQ(log.loadFileAsString(), expected + "\r\n]");
        // For an array, jq's length is the number of elements, so the output must be one more than
        // the index.
        const auto parsed = testsupport::runProcess({ "jq", "-e", "length", log.getFullPathName().toStdString() });
        EXPECT_EQ(parsed.exitCode, 0) << "after event " << i;
        EXPECT_EQ(parsed.output, std::to_string(i + 1) + "\n");
    }
}

TEST_F(AnalyticsLog, ItsNameComesFromTheCommandLine)
{
    struct Case
    {
        juce::StringArray arguments;
        const char* name;
    };
    // The first matching switch wins, and its value is everything after the first equals sign, so
    // "a=b.json" stays whole. A switch without a value gives an empty name, for which no stream is
    // created.
    const Case cases[] = {
        { {}, "analytics_events.json" },
        { { "--other", "--analytics-log-file=a=b.json", "--analytics-log-file=c.json" }, "a=b.json" },
        { { "--analytics-log-file" }, "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.arguments.joinIntoString(" "));
        const korvalund::ScopedCommandLine commandLine(c.arguments);
        EXPECT_EQ(korvalund::analytics::getDefaultJsonFilename(), c.name);
    }

    {
        const korvalund::ScopedCommandLine commandLine({ "--analytics-log-file" });
        EXPECT_TRUE(AnalyticsStreamDestination::createDefaultJsonFileStream() == nullptr);
    }
    const auto folderNamed = file("kept");
    ASSERT_TRUE(folderNamed.getChildFile("inside").create().wasOk());
    const korvalund::ScopedCommandLine commandLine({ "--analytics-log-file=kept" });
    EXPECT_TRUE(AnalyticsStreamDestination::createDefaultJsonFileStream() == nullptr);
    EXPECT_TRUE(folderNamed.getChildFile("inside").existsAsFile()) << "a folder must never be deleted";
}

TEST_F(AnalyticsLog, UserIdIsKeptNormalisedOrMadeAfresh)
{
    const auto dashed = juce::String("0f8fad5b-d9cb-469f-a165-70867728950e");
    struct Case
    {
        const char* what;
        std::optional<juce::String> content;
        std::optional<juce::String> expected; // none: a new id
    };
    // The first text also names the case's directory, which keeps the id files apart. An all-zero
    // id counts as none.
    const Case cases[] = {
        { "missing", std::nullopt, std::nullopt },
        { "empty", juce::String(), std::nullopt },
        { "zero", juce::String("00000000-0000-0000-0000-000000000000"), std::nullopt },
        { "kept", dashed, dashed },
        { "upper case", dashed.toUpperCase(), dashed },
        { "undashed", dashed.removeCharacters("-"), dashed },
        // The framework's reader runs past its buffer on text that is not hex: such a file is
        // no id.
        { "not hex", juce::String::fromUTF8("\xc3\xa9zz0ffa16570") + dashed.removeCharacters("-"), std::nullopt },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto directory = file(c.what);
        ASSERT_TRUE(directory.createDirectory().wasOk());
        const auto idFile = directory.getChildFile("user.id");
        if (c.content)
        {
            ASSERT_TRUE(idFile.replaceWithText(*c.content));
        }

        const korvalund::analytics::CountlyUser user(directory);
        const auto id = user.getUserId();
        if (c.expected)
        {
            // The id is returned in lower case with dashes, but the file keeps its own spelling:
            // normalising happens on reading only.
            EXPECT_EQ(id, *c.expected);
            EXPECT_EQ(idFile.loadFileAsString(), *c.content) << "a valid id is never rewritten";
            continue;
        }
        EXPECT_EQ(idFile.loadFileAsString(), id) << "written without a line end";
        EXPECT_EQ(id.length(), 36);
        EXPECT_TRUE(id.containsOnly("0123456789abcdef-"));
        // In the dashed form, position 14 holds the version digit and position 19 the variant,
        // which is 8, 9, a or b.
        EXPECT_EQ(id.substring(14, 15), "4") << "a version-4 UUID";
        EXPECT_TRUE(juce::String("89ab").containsChar(id[19]));
        EXPECT_EQ(korvalund::analytics::CountlyUser(directory).getUserId(), id) << "the next run keeps it";
    }
}

// Names are compared without regard to case. Setting "B" replaces the value of "b" but keeps the
// first spelling and its place ahead of "a". A missing name reads as an empty text.
TEST_F(AnalyticsLog, UserPropertiesKeepTheirOrder)
{
    korvalund::analytics::CountlyUser user(file("user"));
    EXPECT_FALSE(user.hasProperties());
    user.setProperty("b", "1");
    user.setProperty("a", "2");
    user.setProperty("B", "3");
    EXPECT_EQ(user.getProperty("b"), "3");
    EXPECT_EQ(user.getProperty("missing"), "");
    EXPECT_EQ(juce::JSON::toString(user.getPropertiesAsJsonElement(), true), R"({"b": "3", "a": "2"})");
}

TEST(AnalyticsMetrics, DescribeTheMachine)
{
    const auto metrics = korvalund::analytics::metrics::getMetricsAsJson();
    auto* object = metrics.getDynamicObject();
    ASSERT_NE(object, nullptr);
    juce::StringArray names;
    for (const auto& property : object->getProperties())
        names.add(property.name.toString());
    // The comparison includes the order of the names, not just their presence.
    EXPECT_EQ(names, juce::StringArray({ "_os", "_os_version", "_device", "_resolution", "_app_version", "_lang" }));
    // The name has no blank on Linux: both members hold all of it.
    EXPECT_EQ(metrics["_os"].toString(), "Linux");
    EXPECT_EQ(metrics["_os_version"].toString(), "Linux");
    EXPECT_TRUE(metrics["_resolution"].toString().matchesWildcard("*x*", false)) << metrics["_resolution"].toString();
    // Width and height must be whole numbers, so no decimal point may appear.
    EXPECT_FALSE(metrics["_resolution"].toString().containsChar('.'));
    // The same JSON is also handed out as text under a single key. Only its start is compared,
    // since the later values depend on the machine.
    EXPECT_TRUE(korvalund::analytics::metrics::getMetrics()["metrics"].startsWith(R"({"_os": "Linux", "_os_version")"));
}

} // namespace

} // namespace analyticsLogTests
