/*
 * Follows a crash log through its life: a forked child dies of a signal and leaves the file, jq
 * checks its shape, and an analytics controller built afterwards logs it, deletes it and, given
 * consent, posts it to a local HTTP sink. The fixture points HOME into the test's own folder, so
 * the child's handler, the controller and the assertions all meet in one data directory. Consent,
 * crash log and saved events are put on disk before a controller is built, because it acts on what
 * it finds there. Further cases cover refused consent, unreadable logs and a run with no
 * destination.
 */
#include "korvalund/testsupport/AnalyticsTestKit.h"
#include "korvalund/testsupport/HttpSink.h"

#include "korvalund/analytics/AnalyticsController.h"
#include "korvalund/platform/CommandLine.h"
#include "korvalund/analytics/CrashLog.h"
#include "korvalund/documents/JsonDocument.h"

#include "testsupport/LogCapture.h"
#include "testsupport/MessageLoop.h"
#include "testsupport/Process.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>

namespace crashLogTests
{

namespace
{

using namespace std::chrono_literals;
using analyticsHttpSink::formParameters;
using analyticsHttpSink::HttpSink;

// Points the user settings folder into the test's own folder while it lives.
class ScopedHome
{
public:
    // The environment belongs to the whole process, so a child forked while this object lives
    // inherits the redirected folder and writes its crash log there.
    explicit ScopedHome(const juce::File& home)
    {
        // Copied into a string, since the pointer from getenv need not stay valid once setenv
        // replaces the variable.
        if (const auto* current = std::getenv("HOME"))
            previous = current;
        ::setenv("HOME", home.getFullPathName().toRawUTF8(), 1);
    }
    ~ScopedHome()
    {
        // A variable that was absent is removed again; setting it to an empty string would leave
        // it present for later readers.
        if (previous)
            ::setenv("HOME", previous->c_str(), 1);
        else
            ::unsetenv("HOME");
    }

private:
    std::optional<std::string> previous;
};

// What the parent learned about the child. The defaults also stand for a pipe or fork that failed,
// so check endedInTime before relying on the rest.
struct CrashedChild
{
    bool endedInTime = false;
    // The SIGKILL sent after a timeout sets this as well, so it speaks of the crash only when
    // endedInTime is true.
    bool killedBySignal = false;
    std::string standardError;
};

// Forks a child that installs the crash handler and dies of a segmentation fault; waits on its
// end for at most five seconds.
CrashedChild crashAChild()
{
    CrashedChild result;
    int errorPipe[2];
    if (::pipe(errorPipe) != 0)
        return result;

    const auto child = ::fork();
    if (child == 0)
    {
        ::dup2(errorPipe[1], STDERR_FILENO);
        ::close(errorPipe[0]);
        // Registered in the child alone, so the test process keeps its own signal handling. Should
        // raise return, _exit ends the child without running exit handlers copied from the parent,
        // and killedBySignal stays false.
        juce::SystemStats::setApplicationCrashHandler(korvalund::analytics::writeCrashLog);
        ::raise(SIGSEGV);
        ::_exit(0);
    }
    ::close(errorPipe[1]);
    // The parent's write end had to be closed first: read reports the end of the pipe once no
    // write end is open, so a copy kept here would block the reading loop below for good.
    if (child < 0)
    {
        ::close(errorPipe[0]);
        return result;
    }

    // The descriptor turns readable when the process ends, which gives the wait a time limit that
    // waitpid lacks. It does not reap the child, so waitpid is still needed.
    const int processHandle = static_cast<int>(::syscall(SYS_pidfd_open, child, 0));
    pollfd ended { processHandle, POLLIN, 0 };
    // poll gives 1 when the child has ended, 0 after 5000 ms and -1 on an error. Anything but 1,
    // or a descriptor that could not be opened, leads to the kill below, which keeps waitpid from
    // hanging.
    result.endedInTime = processHandle >= 0 && ::poll(&ended, 1, 5000) == 1;
    if (! result.endedInTime)
        ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    result.killedBySignal = WIFSIGNALED(status);
    if (processHandle >= 0)
        ::close(processHandle);

    // Reading starts after the child is gone, so its whole output has to fit into the pipe's
    // buffer; a child blocked on a full pipe would run into the time limit instead.
    char buffer[4096];
    for (ssize_t got; (got = ::read(errorPipe[0], buffer, sizeof(buffer))) > 0;)
        result.standardError.append(buffer, static_cast<std::size_t>(got));
    ::close(errorPipe[0]);
    return result;
}

// The folder comes from a base class, and bases are built before members, so it exists when home
// is initialised. On the way out HOME is restored before the base goes.
class CrashLog : public ::testing::Test, public analyticsTestKit::AnalyticsFixture
{
protected:
    juce::File crashFile() const { return korvalund::analytics::getCrashLogFile(); }

    // The user settings folder lives in the test's folder, so the controller's data folder is
    // the crash log's.
    ScopedHome home { juce::File(folder.path().string()) };

    // Starts from the kit's settings for the address and replaces just the data directory, so the
    // controller reads the consent that writeConsent stored.
    korvalund::analytics::CountlyController::Settings settingsFor(const juce::String& address) const
    {
        auto result = settings(address);
        result.dataDirectory = korvalund::getUserAnalyticsDirectory();
        return result;
    }
    // Call it before building a controller. Both results are dropped, so a failed write is not
    // reported here.
    void writeConsent(const juce::String& consent) const
    {
        (void)korvalund::getUserAnalyticsDirectory().createDirectory();
        (void)korvalund::getUserAnalyticsDirectory()
            .getChildFile("analytics.xml")
            .replaceWithText(consentFile(consent));
    }
};

TEST_F(CrashLog, ACrashedChildLeavesItsRecordAndTheServiceGetsItOnceAtTheNextStart)
{
    // Runs in the parent ahead of the fork, so the child's handler starts with whatever this call
    // has set up.
    korvalund::analytics::prepareCrashLog();
    const auto child = crashAChild();
    ASSERT_TRUE(child.endedInTime);
    EXPECT_TRUE(child.killedBySignal);

    ASSERT_TRUE(crashFile().existsAsFile());
    const auto text = crashFile().loadFileAsString();
    // The handler prints the same text it writes to the file, plus one newline, so stray output on
    // the child's standard error fails this too.
    EXPECT_EQ(child.standardError, text.toStdString() + "\n");
    EXPECT_TRUE(text.contains("\r\n"));

    // keys_unsorted keeps the order of the file, where keys would sort it, so this pins the order
    // of the fields as well as their names.
    const auto keys
        = testsupport::runProcess({ "jq", "-c", "keys_unsorted", crashFile().getFullPathName().toStdString() });
    ASSERT_EQ(keys.exitCode, 0) << "jq reads it as JSON";
    EXPECT_EQ(keys.output,
        R"(["_app_version","_os","_os_version","_device","_cpu","_resolution","_name","_nonFatal","_error","_run"])"
        "\n");
    // The error text and the running time differ between runs, so they are reduced to "not empty"
    // and "a number".
    const auto values = testsupport::runProcess({ "jq", "-c",
        "[._name, ._nonFatal, (._error | length > 0), (._run | type)]", crashFile().getFullPathName().toStdString() });
    EXPECT_EQ(values.output, "[\"Segmentation fault\",false,true,\"number\"]\n");

    // The next start, with consent, against the service.
    HttpSink sink;
    ASSERT_TRUE(sink.isRunning());
    writeConsent("1");
    testsupport::LogCapture log;
    // Construction alone takes in the crash log: the file is gone and its text logged before
    // startSession is called.
    korvalund::analytics::Controller controller(
        korvalund::analytics::Model(tree), settingsFor(sink.address()), environment());
    EXPECT_FALSE(crashFile().existsAsFile());
    const auto messages = log.messages("analytics");
    const auto announced = std::find(messages.begin(), messages.end(), "Last run crashed, uploading crash log: ");
    ASSERT_NE(announced, messages.end());
    // The crash text is a message of its own right after the announcement; this check keeps the
    // dereference below off the end iterator.
    ASSERT_NE(announced + 1, messages.end());
    EXPECT_EQ(*(announced + 1), text.toStdString());

    controller.startSession();
    // The crash travels in a request of its own, ahead of the batch that opens the session. Its
    // form parameter holds JSON text, so it is parsed a second time here.
    const auto crash = formParameters(sink.nextRequest()["body"].toString());
    EXPECT_EQ(korvalund::JsonDocument(crash["crash"]).getDocumentElement().getElement()["_name"].toString(),
        "Segmentation fault");
    EXPECT_FALSE(crash.containsKey("begin_session"));
    const auto batch = formParameters(sink.nextRequest()["body"].toString());
    EXPECT_TRUE(batch.containsKey("begin_session"));
    EXPECT_FALSE(batch.containsKey("crash"));

    // One more event prompts a third request; the crash missing from it shows that the record was
    // not sent again.
    controller.addEvent(korvalund::analytics::CountlyEvent("later"));
    const auto later = formParameters(sink.nextRequest()["body"].toString());
    EXPECT_TRUE(later.containsKey("events"));
    EXPECT_FALSE(later.containsKey("crash"));
}

TEST_F(CrashLog, WithoutConsentTheCrashLogAndSavedEventsAreLoggedAndDeletedUnsent)
{
    HttpSink sink;
    ASSERT_TRUE(sink.isRunning());
    const auto savedEvents = korvalund::getUserAnalyticsDirectory().getChildFile("events.json");
    // One sink serves both rounds, so the probe after the loop answers for both consent values
    // together.
    for (const char* consent : { "0", "undefined" })
    {
        SCOPED_TRACE(consent);
        writeConsent(consent);
        ASSERT_TRUE(korvalund::JsonDocument(R"({"_name": "Aborted"})").write(crashFile()).wasOk());
        ASSERT_TRUE(savedEvents.replaceWithText(R"([{"name": "restored", "eventType": 0}])"));

        testsupport::LogCapture log;
        korvalund::analytics::Controller controller(
            korvalund::analytics::Model(tree), settingsFor(sink.address()), environment());
        controller.startSession();
        controller.addEvent(korvalund::analytics::CountlyEvent("unsent"));

        EXPECT_FALSE(crashFile().existsAsFile());
        EXPECT_FALSE(savedEvents.existsAsFile());
        const auto messages = log.messages("analytics");
        // The announcement is logged without consent too, so finding it in a log does not prove
        // that anything was sent.
        EXPECT_EQ(std::count(messages.begin(), messages.end(), "Last run crashed, uploading crash log: "), 1);
    }

    // Absence cannot be waited for, so a known request is sent last: anything sent earlier would
    // come out of the sink first, with another path than "/probe".
    auto probe = juce::URL(sink.address("/probe"))
                     .createInputStream(juce::URL::InputStreamOptions(juce::URL::ParameterHandling::inAddress));
    EXPECT_EQ(sink.nextRequest()["path"].toString(), "/probe") << "nothing reached the service before";
}

TEST_F(CrashLog, AMalformedCrashLogIsLoggedAtEveryStartAndKept)
{
    (void)korvalund::getUserAnalyticsDirectory().createDirectory();
    // Nested deep enough to overflow a recursive reader's stack, which once ended every start.
    const auto deeplyNested = juce::String::repeatedString("{\"a\": ", 8000);
    // A record cut off midway, an empty file, valid JSON that is an array instead of an object,
    // and two texts that open thousands of levels and close none.
    for (const juce::String& content : { juce::String("{\"_name\": \"Segm"), juce::String(), juce::String("[1, 2]"),
             juce::String::repeatedString("[", 40000), deeplyNested })
    {
        // The first 40 characters identify the case without printing tens of thousands of brackets
        // on a failure.
        SCOPED_TRACE(content.substring(0, 40).toStdString());
        ASSERT_TRUE(crashFile().replaceWithText(content));
        // The second pass stands for another start: the kept file is read again and fails again,
        // counted by a fresh capture.
        for (int start = 0; start < 2; ++start)
        {
            testsupport::LogCapture log;
            korvalund::analytics::CountlyController countly(settingsFor({}), environment());
            countly.sendCrashLogs(crashFile());
            const auto messages = log.messages("analytics");
            EXPECT_EQ(std::count(messages.begin(), messages.end(), "Failed to parse crash log properly... "), 1);
            EXPECT_EQ(std::count(messages.begin(), messages.end(), "Last run crashed, uploading crash log: "), 0);
            EXPECT_TRUE(crashFile().existsAsFile());
        }
    }
}

TEST_F(CrashLog, ATestRunReadsLogsAndDeletesTheCrashLogWithoutADestination)
{
    const korvalund::ScopedCommandLine commandLine({ "--test-analytics" });
    writeConsent("1");
    ASSERT_TRUE(korvalund::JsonDocument(R"({"_name": "Aborted"})").write(crashFile()).wasOk());
    testsupport::LogCapture log;
    korvalund::analytics::CountlyController countly(settingsFor("http://127.0.0.1:9/"), environment());
    // Consent is given and an address is set, so the missing destination is down to the command
    // line switch.
    EXPECT_FALSE(korvalund::analytics::hasBatchingDestination());
    countly.sendCrashLogs(crashFile());
    EXPECT_FALSE(crashFile().existsAsFile());
    const auto messages = log.messages("analytics");
    EXPECT_EQ(std::count(messages.begin(), messages.end(), "Last run crashed, uploading crash log: "), 1);
}

TEST(CrashRecord, RunningTimeIsTruncatedAndUnknownSignalsAreNamed)
{
    using korvalund::analytics::detail::wholeSecondsBetween;
    // From 100 to 190.7 seconds is 90.7, cut to 90. The nanoseconds count before the cut: 10.9 to
    // 11.1 is 0.2 and gives 0, where subtracting the seconds fields alone would give 1.
    EXPECT_EQ(wholeSecondsBetween({ 100, 0 }, { 190, 700'000'000 }), 90);
    EXPECT_EQ(wholeSecondsBetween({ 10, 900'000'000 }, { 11, 100'000'000 }), 0);
    EXPECT_EQ(wholeSecondsBetween({ 10, 900'000'000 }, { 12, 900'000'000 }), 2);

    // The signal number itself travels in the pointer argument; it is not an address and must not
    // be dereferenced.
    EXPECT_EQ(korvalund::parseCrashHandlerData(reinterpret_cast<void*>(SIGSEGV)), "Segmentation fault");
    EXPECT_EQ(korvalund::parseCrashHandlerData(reinterpret_cast<void*>(9999)), "Unknown error type");
}

} // namespace

} // namespace crashLogTests
