/*
 * Checks the keyboard handler's developer keys, the component dump and the two parts that keep the
 * application to a single running instance. The Keys fixture sends key presses to a
 * KeyboardCommandHandler, drains the message loop and compares the logged actions, while a scoped
 * command line switches each feature on for one block. The single-instance tests work on real
 * sockets, lock files and folders, and check their permissions as well as their behaviour.
 */
#include "app/KeyboardCommandHandler.h"
#include "app/SingleInstance.h"

#include "model/actions/ApplicationActions.h"
#include "model/actions/PageActions.h"
#include "model/actions/SimulatedDeviceActions.h"
#include "testsupport/MessageLoop.h"

#include <korvalund/platform/CommandLine.h>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace developerKeyTests
{

namespace
{

using namespace tamberly;

// The names of the actions the bus delivered, in order.
class ActionNames : private korvalund::ActionDispatcher::Listener
{
public:
    explicit ActionNames(const korvalund::ActionDispatcher& bus)
        : dispatcher(bus)
    {
        dispatcher.addListener(*this);
    }
    ~ActionNames() override { dispatcher.removeListener(*this); }

    std::vector<std::string> names;

private:
    // Parameters go into the logged name, so that one string comparison covers type and content.
    // Actions of other types are passed over without a trace.
    void handleAction(const korvalund::Action& action) override
    {
        if (const auto* dismiss = action.to<actions::DismissModalDialog>())
            names.push_back("DismissModalDialog(" + std::to_string(int(dismiss->method)) + ")");
        else if (const auto* show = action.to<actions::ShowModalDialog>())
            names.push_back("ShowModalDialog(" + Modal::toString(show->modal.dialog).toStdString() + ")");
        else if (action.to<actions::DisconnectVirtualDevice>() != nullptr)
            names.push_back("DisconnectVirtualDevice");
        else if (const auto* switched = action.to<actions::SwitchDevice>())
            names.push_back("SwitchDevice(" + switched->serialNumber.toStdString() + ")");
    }

    korvalund::ActionDispatcher dispatcher;
};

class Keys : public ::testing::Test
{
protected:
    // Drains before it returns, so the log is complete when the caller looks at it. The result is
    // the handler's own answer: true when it used the key, false when the key is passed on.
    bool press(int key, int modifiers)
    {
        const auto used = handler.keyPressed(juce::KeyPress(key, juce::ModifierKeys(modifiers), 0), &content);
        testsupport::drainMessageLoop();
        return used;
    }

    // The handler is built from the model, the dispatcher and the content component, so it is
    // declared last and destroyed first.
    Model model;
    korvalund::ActionDispatcher dispatcher;
    ActionNames log { dispatcher };
    juce::Component content;
    KeyboardCommandHandler handler { model, dispatcher, content };
};

constexpr int ctrl = juce::ModifierKeys::ctrlModifier;
constexpr int shift = juce::ModifierKeys::shiftModifier;
constexpr int alt = juce::ModifierKeys::altModifier;

TEST_F(Keys, EscapeDismissesWithAnyModifiers)
{
    EXPECT_TRUE(press(juce::KeyPress::escapeKey, 0));
    EXPECT_TRUE(press(juce::KeyPress::escapeKey, ctrl | shift));
    EXPECT_EQ(log.names, (std::vector<std::string> { "DismissModalDialog(0)", "DismissModalDialog(0)" }));
}

TEST_F(Keys, DeveloperKeysWorkOnlyBehindTheirFeature)
{
    {
        // An empty command line leaves all the features off. The block ends before the next
        // command line is set up.
        const korvalund::ScopedCommandLine commandLine({});
        EXPECT_FALSE(press('=', ctrl | shift)) << "passed on while the feature is off";
    }
    const korvalund::ScopedCommandLine commandLine({ "--enable-virtual-devices", "--enable-device-switching" });
    EXPECT_TRUE(press('=', ctrl | shift));
    // Both '=' and '+' open the connect dialog, which is why its name appears twice in the
    // expected list.
    EXPECT_TRUE(press('+', ctrl | shift));
    EXPECT_TRUE(press('-', ctrl | shift));
    EXPECT_FALSE(press('-', ctrl)) << "without Shift it is no developer key";
    // The model has no devices, so index 3 finds nothing and no SwitchDevice is logged, although
    // the key counts as used.
    EXPECT_TRUE(press('3', ctrl | alt)) << "a missing device index still uses the key";
    EXPECT_EQ(log.names,
        (std::vector<std::string> { "ShowModalDialog(connectVirtualDevice)", "ShowModalDialog(connectVirtualDevice)",
            "DisconnectVirtualDevice" }));
}

TEST_F(Keys, TheDumpsGoToTheDesktopFolderOnlyWithTheirFeature)
{
    const juce::TemporaryFile home;
    ASSERT_TRUE(home.getFile().createDirectory());
    const auto previousHome = juce::SystemStats::getEnvironmentVariable("HOME", {});
    ::setenv("HOME", home.getFile().getFullPathName().toRawUTF8(), 1);
    // Has to be looked up after HOME has changed, so that the dumps land in the temporary folder
    // and not on the real desktop. From here on the test uses only EXPECT, so a failed check still
    // reaches the line that restores HOME.
    const auto desktop = juce::File::getSpecialLocation(juce::File::userDesktopDirectory);
    content.setComponentID("applicationWindowComponentId");

    {
        const korvalund::ScopedCommandLine commandLine({});
        EXPECT_FALSE(press('M', ctrl | shift));
        EXPECT_FALSE(desktop.getChildFile("model.xml").exists());
    }
    {
        const korvalund::ScopedCommandLine commandLine({ "--enable-model-dump" });
        // An upper-case 'M' works here and a lower-case 'c' works below, so the case of the key
        // code does not matter.
        EXPECT_TRUE(press('M', ctrl | shift)) << "the key code is lowered";
        EXPECT_FALSE(press('c', ctrl | shift)) << "the model dump's switch leaves the component dump off";
    }
    // parseXML gives null for a missing file as well as for malformed text, so the one check
    // covers both.
    const auto modelXml = juce::parseXML(desktop.getChildFile("model.xml"));
    EXPECT_NE(modelXml, nullptr);
    {
        const korvalund::ScopedCommandLine commandLine({ "--enable-component-dump" });
        EXPECT_TRUE(press('c', ctrl | shift));
    }
    // The content component has no children, hence a single line marked with a minus sign. The
    // file ends its lines with CR LF, while the printer's own text uses a plain LF.
    EXPECT_EQ(desktop.getChildFile("ui.log").loadFileAsString(), "|- applicationWindowComponentId\r\n");

    ::setenv("HOME", previousHome.toRawUTF8(), 1);
    // The folder now has files in it, and the plain delete of TemporaryFile does not remove a
    // folder that is not empty.
    home.getFile().deleteRecursively();
}

TEST(ComponentDump, OneLinePerComponentDepthFirst)
{
    juce::Component root, branch, leaf, unnamed;
    root.setComponentID("applicationWindowComponentId");
    branch.setComponentID("branch");
    leaf.setComponentID("leaf");
    // addChildComponent leaves the children hidden, so this also shows that the dump lists
    // components that are not visible.
    root.addChildComponent(branch);
    branch.addChildComponent(leaf);
    root.addChildComponent(unnamed);
    using Printer = KeyboardCommandHandler::ComponentPrinter;
    // A plus sign marks a component with children and a minus sign one without. The indent is one
    // space for each level: root 0, branch 1, leaf 2. A component without an id is printed as
    // <UNKNOWN>.
    EXPECT_EQ(Printer::combineComponentParts(Printer::describeComponents(root, 0)),
        "|+ applicationWindowComponentId\n |+ branch\n  |- leaf\n |- <UNKNOWN>\n");
}

TEST(SingleInstance, ASecondLaunchHandsItsCommandLineOver)
{
    const juce::TemporaryFile folder;
    ASSERT_TRUE(folder.getFile().createDirectory());
    const auto socket = SingleInstance::getSocketFile(folder.getFile());
    // With no instance listening, the call reports false, which tells a launch that it is the
    // first.
    EXPECT_FALSE(SingleInstance::forwardToRunningInstance(socket, "nobody listens"));

    std::vector<juce::String> received;
    {
        SingleInstance running(socket, [&](const juce::String& commandLine) { received.push_back(commandLine); });
        ASSERT_TRUE(running.isListening());
        EXPECT_TRUE(SingleInstance::forwardToRunningInstance(socket, "\"/tmp/a preset.kd2\" --verbose"));
        // An empty command line is a message too: the plain launch of a second copy has to reach
        // the running one.
        EXPECT_TRUE(SingleInstance::forwardToRunningInstance(socket, ""));
        // The callback runs from the message loop, so the test has to keep the loop going until
        // both messages have arrived.
        ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return received.size() == 2; }));
    }
    EXPECT_EQ(received, (std::vector<juce::String> { "\"/tmp/a preset.kd2\" --verbose", "" }));
    EXPECT_FALSE(socket.exists()) << "the socket goes with the instance";
    EXPECT_FALSE(SingleInstance::forwardToRunningInstance(socket, "after"));
}

// The user's lock decides which launch runs: one holder at a time, its process id for the message
// of the others, and free again once the holder goes (as it does when a process ends).
TEST(SingleInstance, OneLaunchHoldsTheUsersLockUntilItGoes)
{
    const juce::TemporaryFile folder;
    ASSERT_TRUE(folder.getFile().createDirectory());
    const auto file = InstanceLock::getLockFile(folder.getFile());
    {
        InstanceLock first(file);
        ASSERT_TRUE(first.isHeld());
        // The holder itself sees no other process to name.
        EXPECT_EQ(first.getHolderProcessId(), std::nullopt);
        struct stat status
        {
        };
        ASSERT_EQ(::stat(file.getFullPathName().toRawUTF8(), &status), 0);
        // The mask drops the file type bits. 0600 means that only the owner can read or write the
        // file.
        EXPECT_EQ(status.st_mode & 0777, 0600u);

        InstanceLock second(file);
        EXPECT_FALSE(second.isHeld());
        // The second lock is tried from the same process and still fails, so the id it reads back
        // is this test's own.
        EXPECT_EQ(second.getHolderProcessId(), static_cast<int>(::getpid()));
    }
    InstanceLock after(file);
    EXPECT_TRUE(after.isHeld());
}

TEST(SingleInstance, TheFolderIsClosedToOtherUsers)
{
    const auto folder = SingleInstance::getRuntimeFolder("Korvalund Control 2 Tests");
    ASSERT_TRUE(folder.has_value());
    // The name passed in has spaces, but the path must not have any.
    EXPECT_EQ(folder->getFullPathName().contains(" "), false);
    struct stat status
    {
    };
    ASSERT_EQ(::stat(folder->getFullPathName().toRawUTF8(), &status), 0);
    // 0700 lets only the owner list, enter or change the folder.
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    // This folder is not a TemporaryFile, so the test has to remove it.
    folder->deleteRecursively();
}

} // namespace

} // namespace developerKeyTests
