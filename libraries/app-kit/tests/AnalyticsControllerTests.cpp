/*
 * Drives the analytics controller through the shared fixture, which supplies the settings tree, a
 * consent file on disk, a hand-advanced clock and a list of recorded events. Consent reaches the
 * controller from the file at start, from the model, or from a later change of the file by
 * somebody else; the tests then check what was recorded and what remains on disk. Another group
 * works one level lower, on sessions without any consent, and one test checks the XML shape test
 * by itself. Session and debounce times follow the fixture's clock, so those tests never sleep.
 */
#include "korvalund/testsupport/AnalyticsTestKit.h"

#include "korvalund/analytics/AnalyticsController.h"
#include "korvalund/platform/CommandLine.h"
#include "korvalund/analytics/CountlyEvent.h"
#include "korvalund/documents/XmlShapeCheck.h"

#include "testsupport/LogCapture.h"
#include "testsupport/MessageLoop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>

namespace analyticsControllerTests
{

namespace
{

using namespace std::chrono_literals;
using analyticsTestKit::AnalyticsFixture;
using korvalund::analytics::CountlyEvent;
using Consent = korvalund::analytics::Model::Consent;
using Strings = std::vector<std::string>;

// The model works on the fixture's tree, which exists by then because base classes are constructed
// before members. Tests change consent through this model and see the controller react, and they
// read from it what the controller loaded.
class AnalyticsController : public ::testing::Test, public AnalyticsFixture
{
protected:
    korvalund::analytics::Model model { tree };
};

// Each case starts from a granted consent and an active session, so a file that is read shows as a
// change, and a file that is ignored shows as both values being left alone. A readable file
// without a consent attribute still counts as an answer: it resets the consent to not asked,
// whereas a missing or damaged file keeps granted.
TEST_F(AnalyticsController, ReadsTheConsentFileAtStart)
{
    struct Case
    {
        const char* name;
        std::optional<juce::String> file; // none: no file
        Consent expected;
        bool logsAnError;
    };
    const Case cases[] = {
        { "granted", consentFile("1"), Consent::granted, false },
        { "denied", consentFile("0"), Consent::denied, false },
        { "not asked", consentFile("undefined"), Consent::notAsked, false },
        { "preferences without attributes", juce::String("<Analytics><UserPreferences/></Analytics>"),
            Consent::notAsked, false },
        { "no file keeps the tree", std::nullopt, Consent::granted, false },
        { "unreadable XML keeps the consent", juce::String("<Analytics><UserPreferences userConsents"),
            Consent::granted, true },
        { "a document the framework's parser never finishes",
            juce::String("<Analykqsc>U<serPe,<AnalytiNU<serRre,<Anasc>U<serPre,"), Consent::granted, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Without this the file of the previous case would still be there for the case that needs
        // none.
        analyticsFile().deleteFile();
        if (c.file)
            writeAnalyticsFile(*c.file);
        // Set before the controller exists: a running controller writes each consent change to the
        // file and would overwrite the case's content. The controller of the previous case went at
        // the end of its loop pass.
        model.setConsent(Consent::granted);
        model.setSessionActive(true);

        testsupport::LogCapture log;
        const auto controller = makeController();

        EXPECT_EQ(model.getConsent(), c.expected);
        EXPECT_EQ(controller->isSuspended(), c.expected != Consent::granted);
        const auto messages = log.messages("analytics");
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test.
        const auto ignored = std::any_of(messages.begin(), messages.end(),
            [](const std::string& message) { return message.rfind("Ignored ", 0) == 0; });
        EXPECT_EQ(ignored, c.logsAnError);
        if (c.logsAnError)
            EXPECT_TRUE(model.isSessionActive()) << "nothing of a damaged file is taken";
    }
}

// The bypass changes the consent in the model but not in the file. The file must still hold the
// granted answer afterwards, so a later run without the switch finds it again.
TEST_F(AnalyticsController, BypassDeniesAStoredGrantAndLogsNothing)
{
    const korvalund::ScopedCommandLine commandLine({ "--bypass-analytics" });
    writeAnalyticsFile(consentFile("1"));
    const auto controller = makeController("http://127.0.0.1:9/");

    EXPECT_EQ(model.getConsent(), Consent::denied);
    EXPECT_TRUE(controller->isSuspended());
    controller->startSession();
    controller->addEvent(CountlyEvent("preset-saved"));
    EXPECT_TRUE(recorded->empty());
    EXPECT_TRUE(analyticsFile().loadFileAsString().contains("userConsentsToAnalytics=\"1\""))
        << "the stored answer survives the run";
}

TEST_F(AnalyticsController, WritesEveryConsentChangeAndReadsItBack)
{
    const auto controller = makeController();
    // Each value differs from the one before it, so every pass is a real change and causes a
    // write. Not asked comes last because the check after the loop expects that state in the file.
    for (const auto consent : { Consent::granted, Consent::denied, Consent::notAsked })
    {
        model.setConsent(consent);
        const auto text = analyticsFile().loadFileAsString();
        EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
        // With all CRLF pairs removed, any line feed still present must have stood alone.
        EXPECT_FALSE(text.replace("\r\n", "").containsChar('\n')) << "CRLF line ends only";

        // A separate tree makes sure that the consent compared comes from the file and not from
        // state shared with the controller.
        juce::ValueTree other { "Analytics" };
        korvalund::analytics::Model reader(other);
        reader.readFrom(analyticsFile());
        EXPECT_EQ(reader.getConsent(), consent);
    }
    EXPECT_TRUE(analyticsFile().loadFileAsString().contains("userConsentsToAnalytics=\"undefined\""));
}

// The file grants consent, yet the model stays at not asked, which shows that it was not read. The
// later denial replaces the 1 in the file with 0, so only reading is switched off.
TEST_F(AnalyticsController, ATestRunNeverReadsTheFileButWritesIt)
{
    const korvalund::ScopedCommandLine commandLine({ "--test-analytics" });
    writeAnalyticsFile(consentFile("1"));
    const auto controller = makeController();
    EXPECT_EQ(model.getConsent(), Consent::notAsked);

    model.setConsent(Consent::denied);
    EXPECT_TRUE(analyticsFile().loadFileAsString().contains("userConsentsToAnalytics=\"0\""));
}

TEST_F(AnalyticsController, AnotherProcessWithdrawingConsentSuspendsAnalytics)
{
    writeAnalyticsFile(consentFile("1"));
    const auto controller = makeController();
    controller->startSession();
    ASSERT_FALSE(controller->isSuspended());

    // As another process writes it: a new file renamed over the old one.
    ASSERT_TRUE(analyticsFile().replaceWithText(consentFile("0")));
    // The change has to be noticed in real time, so this uses the system's steady clock. The wait
    // allows 5 s although the limit is 2 s, so a slow reaction fails with its measured time
    // instead of a bare timeout. The fixture's clock is never advanced here, hence the session
    // length of 0.
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return controller->isSuspended(); }, 5s));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
    EXPECT_EQ(recordedNames(), (Strings { "[begin]", "[end 0]" }));
}

TEST_F(AnalyticsController, ConsentChangesEndAndBeginSessions)
{
    writeAnalyticsFile(consentFile("1"));
    const auto controller = makeController();
    controller->startSession();
    clock->advance(5s);

    model.setConsent(Consent::denied);
    EXPECT_TRUE(controller->isSuspended());
    EXPECT_FALSE(controller->isSessionRunning());
    EXPECT_EQ(recordedNames(), (Strings { "[begin]", "[end 5]" })) << "the end is logged before suspending";

    controller->startSession();
    EXPECT_FALSE(controller->isSessionRunning()) << "no session without consent";

    // Granting consent starts a session by itself, with no further call to startSession.
    model.setConsent(Consent::granted);
    EXPECT_TRUE(controller->isSessionRunning());
    EXPECT_EQ(recordedNames(), (Strings { "[begin]", "[end 5]", "[begin]" }));
}

TEST_F(AnalyticsController, TheBatchingDestinationExistsOnlyWithConsent)
{
    struct Case
    {
        const char* name;
        std::optional<juce::String> consent;
        bool bypass;
        bool expectDestination;
    };
    const Case cases[] = {
        { "granted", juce::String("1"), false, true },
        { "denied", juce::String("0"), false, false },
        { "not asked", std::nullopt, false, false },
        { "bypass", juce::String("1"), true, false },
    };
    // This is the store for unsent events. Each case creates it anew, so its absence afterwards
    // proves that the controller deleted it.
    const auto savedEvents = dataDirectory().getChildFile("events.json");
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        analyticsFile().deleteFile();
        if (c.consent)
            writeAnalyticsFile(consentFile(*c.consent));
        ASSERT_TRUE(savedEvents.getParentDirectory().createDirectory().wasOk());
        ASSERT_TRUE(savedEvents.replaceWithText("[]"));
        // Declared ahead of the controller and therefore destroyed after it: the switch holds for
        // the controller's whole life and is undone before the next case.
        std::optional<korvalund::ScopedCommandLine> commandLine;
        if (c.bypass)
            commandLine.emplace(juce::StringArray { "--bypass-analytics" });

        // A new tree for each case keeps the consent of the previous case from leaking in, which
        // matters for the case without a file.
        juce::ValueTree fresh { "Analytics" };
        korvalund::analytics::Controller controller(
            korvalund::analytics::Model(fresh), settings("http://127.0.0.1:9/"), environment());
        EXPECT_EQ(korvalund::analytics::hasBatchingDestination(), c.expectDestination);
        if (! c.expectDestination)
            EXPECT_FALSE(savedEvents.existsAsFile()) << "unsent events go with the consent";
    }
}

// Consent is withdrawn while an event is still waiting, so the destination must go without leaving
// that event in the store on disk.
TEST_F(AnalyticsController, WithdrawingConsentRemovesTheDestinationAndItsEvents)
{
    writeAnalyticsFile(consentFile("1"));
    const auto controller = makeController("http://127.0.0.1:9/");
    ASSERT_TRUE(korvalund::analytics::hasBatchingDestination());

    controller->addEvent(CountlyEvent("unsent"));
    model.setConsent(Consent::denied);
    EXPECT_FALSE(korvalund::analytics::hasBatchingDestination());
    EXPECT_FALSE(dataDirectory().getChildFile("events.json").existsAsFile());
}

// Each key has its own timer, and a new event under a key replaces the waiting one and restarts
// the delay. Here "level" is set at 0, 600 and 1200 ms, so its deadline moves from 1000 to 1600 to
// 2200 ms, while "trim" fires undisturbed at 1000 ms. The steps of 999 and 1 ms check both sides
// of the 2200 ms deadline.
TEST_F(AnalyticsController, DebouncedEventsKeepOnlyTheLastOfABurst)
{
    writeAnalyticsFile(consentFile("1"));
    const auto controller = makeController();

    controller->addDebouncedEvent(CountlyEvent("first"), "level", 1s);
    controller->addDebouncedEvent(CountlyEvent("other-key"), "trim", 1s);
    clock->advance(600ms);
    controller->addDebouncedEvent(CountlyEvent("second"), "level", 1s);
    clock->advance(600ms);
    controller->addDebouncedEvent(CountlyEvent("third"), "level", 1s);
    EXPECT_EQ(recordedNames(), (Strings { "other-key" }));

    clock->advance(999ms);
    EXPECT_EQ(recordedNames(), (Strings { "other-key" }));
    clock->advance(1ms);
    EXPECT_EQ(recordedNames(), (Strings { "other-key", "third" })) << "2200 ms after the first";
    EXPECT_EQ(clock->pendingCalls(), 0u);
}

TEST_F(AnalyticsController, APendingDebouncedEventIsDroppedAtQuit)
{
    writeAnalyticsFile(consentFile("1"));
    {
        const auto controller = makeController();
        controller->addDebouncedEvent(CountlyEvent("late"), "level", 1s);
        clock->advance(300ms);
    }
    EXPECT_EQ(clock->pendingCalls(), 0u) << "no timer outlives the controller";
    // Goes well past the 1 s deadline, to show that the event was dropped and not merely delayed.
    clock->advance(2s);
    EXPECT_TRUE(recordedNames().empty());
}

// The keys already used belong to the controller, not to the process or the disk: a second
// controller counts the same key again.
TEST_F(AnalyticsController, SingleFireKeysCountOncePerRunAndCaseSensitively)
{
    writeAnalyticsFile(consentFile("1"));
    {
        const auto controller = makeController();
        controller->addSingleFireEvent(CountlyEvent("talk-button-used"), "talk-button-used");
        controller->addSingleFireEvent(CountlyEvent("talk-button-used"), "talk-button-used");
        controller->addSingleFireEvent(CountlyEvent("Talk-Button-Used"), "Talk-Button-Used");
        EXPECT_EQ(recordedNames(), (Strings { "talk-button-used", "Talk-Button-Used" }));
    }
    recorded->clear();
    const auto nextRun = makeController();
    nextRun->addSingleFireEvent(CountlyEvent("talk-button-used"), "talk-button-used");
    EXPECT_EQ(recordedNames(), (Strings { "talk-button-used" }));
}

// Events sent while suspended are lost, not queued. After the grant only the session begin and the
// new event appear, both in the record and in the debug lines.
TEST_F(AnalyticsController, WhileSuspendedNoEventAndNoDebugLine)
{
    writeAnalyticsFile(consentFile("0"));
    const auto controller = makeController();
    controller->setLoggingEnabled(true);
    controller->addEvent(CountlyEvent("hidden"));
    controller->addSingleFireEvent(CountlyEvent("hidden-once"), "hidden-once");
    EXPECT_TRUE(recorded->empty());
    EXPECT_TRUE(debugLines->empty());

    model.setConsent(Consent::granted);
    controller->addEvent(CountlyEvent("shown"));
    EXPECT_EQ(recordedNames(), (Strings { "[begin]", "shown" }));
    ASSERT_EQ(debugLines->size(), 2u);
    EXPECT_EQ((*debugLines)[0], "Analytics Session Started");
    // Only the start of the line is compared; the rest of the event's text is left open.
    EXPECT_EQ((*debugLines)[1].rfind("Event: { name = shown, ", 0), 0u);
}

TEST(ConsentFileShape, AcceptsPlainDocumentsAndRefusesEverythingElse)
{
    struct Case
    {
        const char* text;
        bool expected;
    };
    // The check is stricter than XML itself. CDATA sections, a DOCTYPE and processing instructions
    // are legal XML but are refused here, while comments, single quotes and character references
    // pass.
    const Case cases[] = {
        { "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Analytics isSessionActive=\"1\">\r\n"
          "  <UserPreferences userConsentsToAnalytics=\"undefined\"/>\r\n</Analytics>\r\n",
            true },
        { "<!-- kept --><A b='1 &amp; &#38; &#x26;'>text<B/></A>", true },
        { "<A><B></A></B>", false },
        { "<A>", false },
        { "<A/><B/>", false },
        { "<A b=1/>", false },
        { "<A b=\"<\"/>", false },
        { "<A>&bogus</A>", false },
        { "<A><,/></A>", false },
        { "<A><![CDATA[x]]></A>", false },
        { "<!DOCTYPE A><A/>", false },
        { "<A><?x?>t</A>", false },
        { "<?xml version=\"1.0\"", false },
        { "", false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(korvalund::hasPlainXmlShape(c.text), c.expected);
    }
    // Forty nested elements exceed the default depth limit but fit within an explicit limit of 64,
    // so the first refusal is due to depth alone and not to the document's form.
    std::string deep;
    for (int i = 0; i < 40; ++i)
        deep += "<A>";
    for (int i = 0; i < 40; ++i)
        deep += "</A>";
    EXPECT_FALSE(korvalund::hasPlainXmlShape(deep));
    EXPECT_TRUE(korvalund::hasPlainXmlShape(deep, 64));
}

// Drives the session logic directly, with no consent model in front of it. The member is
// constructed before the constructor's body runs, so the recording destination is added once the
// controller exists.
class SessionController : public ::testing::Test, public AnalyticsFixture
{
protected:
    SessionController()
    {
        korvalund::analytics::getAnalytics().addDestination(new analyticsTestKit::RecordingDestination(recorded));
    }
    korvalund::analytics::CountlyController countly { settings(), environment() };
};

// Starting twice gives one begin, and stopping with no session gives nothing. Each update reports
// the 60 s since the last report, and the end reports only the remainder: 150 s become 60, 60 and
// 30. The remainder is rounded to whole seconds, so 0.4 s is reported as 0.
TEST_F(SessionController, SessionsBeginOnceAndReportRoundedDurations)
{
    countly.setSessionRunning(false);
    EXPECT_TRUE(recordedNames().empty()) << "no session to end";

    countly.setSessionRunning(true);
    countly.setSessionRunning(true);
    clock->advance(400ms);
    countly.setSessionRunning(false);
    EXPECT_EQ(recordedNames(), (Strings { "[begin]", "[end 0]" }));

    recorded->clear();
    countly.beginSession();
    clock->advance(150s);
    countly.endSession();
    EXPECT_EQ(recordedNames(), (Strings { "[begin]", "[update 60]", "[update 60]", "[end 30]" }));

    recorded->clear();
    countly.beginSession();
    clock->advance(89600ms);
    countly.endSession();
    EXPECT_EQ(recordedNames(), (Strings { "[begin]", "[update 60]", "[end 30]" })) << "29.6 s rounds to 30";
}

// Suspending blocks starts and stops alike and does not end a session by itself: one that was
// running stays marked as running. Whoever suspends must therefore end the session first if its
// end is to be recorded.
TEST_F(SessionController, NothingStartsOrStopsWhileSuspended)
{
    countly.setSuspended(true);
    countly.setSessionRunning(true);
    EXPECT_FALSE(countly.getSessionRunning());
    countly.setSuspended(false);
    countly.setSessionRunning(true);
    countly.setSuspended(true);
    countly.setSessionRunning(false);
    EXPECT_TRUE(countly.getSessionRunning());
}

TEST_F(SessionController, AStarRatingCarriesOnlyTheTextsGiven)
{
    countly.addStarRating(4, {}, {});
    countly.addStarRating(5, "Great", "someone@example.org");
    ASSERT_EQ(recorded->size(), 2u);

    // Collects the segment names in their stored order, so the comparisons below also fix the
    // order. The rebuilt event is a named local so that it outlives the loop over its
    // segmentation.
    const auto keys = [](const analyticsTestKit::AnalyticsEvent& event)
    {
        Strings result;
        const CountlyEvent rebuilt(event);
        for (const auto& [key, value] : rebuilt.getSegmentation())
            result.push_back(key.toStdString());
        return result;
    };
    EXPECT_EQ(CountlyEvent((*recorded)[0]).getName(), "[CLY]_star_rating");
    EXPECT_EQ(keys((*recorded)[0]), (Strings { "rating", "platform", "app_version" }));
    EXPECT_EQ(keys((*recorded)[1]), (Strings { "rating", "platform", "app_version", "comment", "email" }));
    const CountlyEvent first((*recorded)[0]);
    // The rating is passed as a number but travels as text.
    EXPECT_EQ(first.getSegmentation()[0].second, "4");
}

} // namespace

} // namespace analyticsControllerTests
