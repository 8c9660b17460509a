#include "app/Application.h"
#include "app/MissingDisplay.h"

#include "korvalund/platform/Environment.h"

#include "korvalund/platform/CommandLine.h"

#include "testsupport/LogCapture.h"
#include "testsupport/Process.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <array>
#include <csignal>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace applicationTests
{

namespace
{

using namespace tamberly;

void someHandler(int) { }

// Restores the signal's action on the way out, so the cases see the state they set.
struct SavedSigpipe
{
    struct sigaction saved
    {
    };
    SavedSigpipe() { sigaction(SIGPIPE, nullptr, &saved); }
    ~SavedSigpipe() { sigaction(SIGPIPE, &saved, nullptr); }
};

TEST(Application, SigpipeIsIgnoredOnlyWhileItsHandlerIsTheDefault)
{
    SavedSigpipe saved;
    struct sigaction current
    {
    };

    std::signal(SIGPIPE, SIG_DFL);
    Application::ignoreSigpipe();
    sigaction(SIGPIPE, nullptr, &current);
    EXPECT_EQ(current.sa_handler, SIG_IGN);

    std::signal(SIGPIPE, someHandler);
    Application::ignoreSigpipe();
    sigaction(SIGPIPE, nullptr, &current);
    EXPECT_EQ(current.sa_handler, someHandler) << "a handler installed before stays";
}

TEST(Application, PresetFilesAreTheExistingKd2FilesInOrder)
{
    const testsupport::TemporaryDirectory temporary;
    const juce::File folder(temporary.path().string());
    const auto first = folder.getChildFile("first.kd2");
    const auto second = folder.getChildFile("with blank.kd2");
    const auto other = folder.getChildFile("notes.txt");
    ASSERT_TRUE(first.replaceWithText("{}") && second.replaceWithText("{}") && other.replaceWithText("x"));

    const auto commandLine = "--auto-connect=Duon " + second.getFullPathName().quoted() + " "
        + folder.getChildFile("missing.kd2").getFullPathName() + " " + other.getFullPathName() + " "
        + first.getFullPathName() + " " + folder.getFullPathName();
    EXPECT_EQ(Application::findPresetFiles(commandLine), (std::vector<juce::File> { second, first }));
    EXPECT_TRUE(Application::findPresetFiles({}).empty());
    EXPECT_TRUE(Application::findPresetFiles("--verbose").empty());
}

TEST(Application, EveryDesktopComponentIsRemoved)
{
    std::vector<std::unique_ptr<juce::Component>> components;
    const auto before = juce::Desktop::getInstance().getNumComponents();
    for (int i = 0; i < 5; ++i)
    {
        components.push_back(std::make_unique<juce::Component>());
        components.back()->addToDesktop(0);
    }
    ASSERT_EQ(juce::Desktop::getInstance().getNumComponents(), before + 5);
    removeAllDesktopComponents();
    EXPECT_EQ(juce::Desktop::getInstance().getNumComponents(), 0);
    for (const auto& component : components)
        EXPECT_FALSE(component->isOnDesktop());
}

// What a run of the application changes for the whole process, put back for the tests after it:
// the crash handler's signal actions, SIGPIPE ignored, the file-creation mask and the home folder.
class ScopedProcessState
{
public:
    explicit ScopedProcessState(const std::string& home)
    {
        for (std::size_t i = 0; i < signals.size(); ++i)
            sigaction(signals[i], nullptr, &actions[i]);
        mask = ::umask(0022);
        ::umask(mask);
        if (const auto* current = std::getenv("HOME"))
            previousHome = current;
        ::setenv("HOME", home.c_str(), 1);
    }

    ~ScopedProcessState()
    {
        for (std::size_t i = 0; i < signals.size(); ++i)
            sigaction(signals[i], &actions[i], nullptr);
        ::umask(mask);
        if (previousHome)
            ::setenv("HOME", previousHome->c_str(), 1);
        else
            ::unsetenv("HOME");
    }

    ScopedProcessState(const ScopedProcessState&) = delete;
    ScopedProcessState& operator=(const ScopedProcessState&) = delete;

private:
    static constexpr std::array signals { SIGFPE, SIGILL, SIGSEGV, SIGBUS, SIGABRT, SIGSYS, SIGPIPE };
    std::array<struct sigaction, signals.size()> actions {};
    mode_t mask = 0;
    std::optional<std::string> previousHome;
};

// Shut-down once detached the log before the parts went, so what they reported as they went (a
// final settings save that failed) reached no file. The log stays until the last part is gone,
// and its end is the last line.
TEST(Application, TheLogStaysUntilTheLastPartIsGone)
{
    const testsupport::TemporaryDirectory home;
    const ScopedProcessState processState(home.path().string());
    // The process keeps the tests' own log sink: the application would install its own once only.
    const testsupport::LogCapture records;
    const auto folder = juce::File(juce::String(home.path().string())).getChildFile("preferences");
    const korvalund::ScopedCommandLine commandLine(
        { "--allow-multiple-instances", "--disable-oca-server", "--bypass-analytics", "--skip-first-update-check",
            "--bypass-loading-page", "--custom-user-preferences-location=" + folder.getFullPathName() });

    auto application = std::make_unique<Application>();
    application->initialise({});
    application->shutdown();
    juce::Logger::writeToLog("reported by a part as it goes");
    application.reset();
    EXPECT_EQ(juce::Logger::getCurrentLogger(), nullptr) << "detached in the end";

    auto lines = juce::StringArray::fromLines(folder.getChildFile("kd2.log").loadFileAsString().trimEnd());
    ASSERT_GE(lines.size(), 2);
    EXPECT_TRUE(lines[lines.size() - 2].endsWith(" reported by a part as it goes")) << lines[lines.size() - 2];
    EXPECT_TRUE(lines[lines.size() - 1].endsWith(" Application shut down")) << lines[lines.size() - 1];
}

// A start without a display ends with its reason, which names what the user can set; the test's
// own display (a private Xvfb) opens.
TEST(Application, AStartWithoutADisplaySaysWhatItNeeds)
{
    struct Case
    {
        std::map<juce::String, juce::String> environment;
        std::vector<const char*> named;
    };
    const Case cases[] = {
        { {}, { "needs a display", "neither DISPLAY nor WAYLAND_DISPLAY", "ssh -X" } },
        { { { "DISPLAY", "" }, { "WAYLAND_DISPLAY", "" } }, { "neither DISPLAY nor WAYLAND_DISPLAY" } },
        { { { "WAYLAND_DISPLAY", "wayland-0" } }, { "\"wayland-0\"", "DISPLAY is not set", "XWayland" } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(c.named));
        const korvalund::ScopedEnvironment environment(c.environment);
        const auto reason = describeMissingDisplay();
        ASSERT_TRUE(reason.has_value());
        for (const auto* text : c.named)
            EXPECT_TRUE(reason->contains(text)) << *reason;
    }
    const korvalund::ScopedEnvironment shown({ { "DISPLAY", juce::SystemStats::getEnvironmentVariable("DISPLAY", {}) } });
    EXPECT_EQ(describeMissingDisplay(), std::nullopt);
}

} // namespace

} // namespace applicationTests
