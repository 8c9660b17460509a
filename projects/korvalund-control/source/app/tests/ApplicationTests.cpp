#include "app/Application.h"
#include "app/MissingDisplay.h"

#include "korvalund/platform/Environment.h"

#include "testsupport/Process.h"

#include <gtest/gtest.h>

#include <csignal>
#include <map>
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
