// The settings file as a user meets it in the running content: a file that cannot be written, or
// must not be, is told in the window, once per run, in a dialog that closes with a click or from
// the keyboard.

#include "FailingRename.h"
#include "RunningContent.h"

#include "app/KeyboardCommandHandler.h"
#include "app/SettingsFile.h"

#include "localisation/Localise.h"
#include "localisation/Strings.h"
#include "ui/modal/MainModalHost.h"

#include "testsupport/MessageLoop.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>

namespace settingsFileRunTests
{

namespace
{

using namespace tamberly;

// Why no save can write the settings file from the start of the run.
enum class Cause
{
    // A loop of links, as a synced folder left half set up leaves it: every save fails, the first
    // at once.
    aLoopOfLinks,
    // A damaged file that cannot be moved aside, on a network share that fails the move: it
    // stays, and no save writes over it.
    aDamagedFileThatCannotBeMovedAside,
};

// The running content drives the message loop while it is built, so the settings file comes
// after it here; in the application the loop runs only once both are built.
class SettingsThatCannotBeSaved : public testing::Test, protected test::RunningContent
{
protected:
    // The extra arguments join the command line the window is built under.
    explicit SettingsThatCannotBeSaved(Cause cause = Cause::aLoopOfLinks, const juce::StringArray& extraArguments = {})
    {
        const auto path = folder / SettingsFile::fileName;
        if (cause == Cause::aLoopOfLinks)
        {
            std::filesystem::create_symlink("other.xml", path);
            std::filesystem::create_symlink(SettingsFile::fileName, folder / "other.xml");
        }
        else
        {
            std::ofstream(path) << damagedFile;
            failingMove.emplace(SettingsFile::damagedFilePrefix, EIO);
        }
        // Past the consent page, which holds every dialog back while it shows.
        model.setAnalyticsConsent(korvalund::analytics::Model::Consent::denied);
        auto arguments = korvalund::getCommandLineParameters();
        arguments.addArray(extraArguments);
        const korvalund::ScopedCommandLine withExtraArguments(arguments);
        start();
        putOnDisplay();
        settings = std::make_unique<SettingsFile>(model, bus, store);
    }

    ~SettingsThatCannotBeSaved() override
    {
        parent.removeFromDesktop();
        settings.reset();
    }

    SettingsNotSavedDialog& dialog() { return content->getModalHost().getSettingsNotSavedDialog(); }

    static constexpr const char* damagedFile = "<Settings><View";
    std::optional<test::FailingRename> failingMove;
    InMemoryCredentialStore store;
    std::unique_ptr<SettingsFile> settings;
};

class SettingsThatCannotBeSavedFrom : public SettingsThatCannotBeSaved, public testing::WithParamInterface<Cause>
{
protected:
    SettingsThatCannotBeSavedFrom()
        : SettingsThatCannotBeSaved(GetParam())
    {
    }
};

TEST_P(SettingsThatCannotBeSavedFrom, TheWindowSaysWhyOnceAndAClickClosesIt)
{
    const auto path = juce::String((folder / SettingsFile::fileName).string());
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return dialog().isShowing(); }));
    EXPECT_EQ(model.getCurrentModalDialog(), Modal::Dialog::settingsNotSaved);
    EXPECT_EQ(dialog().getDescription().getText(), localise(strings::settingsNotSavedDescription));
    const auto note = dialog().getNote().getText();
    if (GetParam() == Cause::aLoopOfLinks)
    {
        EXPECT_EQ(note, "Could not follow the links from " + path + ": " + juce::String(std::strerror(ELOOP)));
    }
    else
    {
        EXPECT_TRUE(note.startsWith("The settings file " + path + " cannot be read (")
            && note.contains(juce::String(std::strerror(EIO))))
            << note;
    }
    EXPECT_TRUE(testsupport::saveScreenshot(parent,
        juce::File(GetParam() == Cause::aLoopOfLinks ? "settings-not-saved-dialog.png"
                                                     : "settings-not-saved-dialog-over-a-damaged-file.png")));

    auto& done = dialog().getFooter().getPrimaryButton();
    ASSERT_TRUE(done.isShowing());
    // Read before it is closed: the notice came by itself, and takes the user's input once it paused.
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return dialog().hasKeyboardFocus(true); }));
    ASSERT_TRUE(testsupport::clickAt(parent, testsupport::centreIn(parent, done)));
    EXPECT_TRUE(testsupport::runMessageLoopUntil([&] { return ! dialog().isVisible(); }));
    EXPECT_FALSE(model.getCurrentModalDialog().has_value());

    // The next change fails to save as well, and is not told again in this run.
    model.setMidiChannel(model.getMidiChannel() == 7 ? 8 : 7);
    EXPECT_FALSE(
        testsupport::runMessageLoopUntil([&] { return dialog().isVisible(); }, std::chrono::milliseconds(500)));
    if (GetParam() == Cause::aDamagedFileThatCannotBeMovedAside)
    {
        EXPECT_EQ(juce::File(path).loadFileAsString(), damagedFile) << "nothing saved over it";
    }
}

INSTANTIATE_TEST_SUITE_P(Causes, SettingsThatCannotBeSavedFrom,
    testing::Values(Cause::aLoopOfLinks, Cause::aDamagedFileThatCannotBeMovedAside),
    [](const testing::TestParamInfo<Cause>& info)
    { return info.param == Cause::aLoopOfLinks ? "ALoopOfLinks" : "ADamagedFileThatCannotBeMovedAside"; });

TEST_F(SettingsThatCannotBeSaved, TheKeyboardAloneReachesDoneAndClosesIt)
{
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return dialog().isShowing(); }));
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return dialog().hasKeyboardFocus(true); }))
        << "the dialog takes the keyboard once the user's input has paused";
    auto& done = dialog().getFooter().getPrimaryButton();
    for (int presses = 0; presses < 4 && ! done.hasKeyboardFocus(false); ++presses)
        ASSERT_TRUE(testsupport::pressKey(parent, juce::KeyPress(juce::KeyPress::tabKey)));
    ASSERT_TRUE(done.hasKeyboardFocus(false));
    EXPECT_TRUE(testsupport::pressKey(parent, juce::KeyPress(juce::KeyPress::returnKey)));
    EXPECT_TRUE(testsupport::runMessageLoopUntil([&] { return ! dialog().isVisible(); }));
    EXPECT_FALSE(model.getCurrentModalDialog().has_value());
}

// As `make run` starts the program: a simulated device connects a second after the window is
// built, while the window tells that the settings are not saved. The connection closes the
// developer dialog that makes it, and no other: the notice stays until the user closes it, here
// with one Escape through the window's peer, as the application's keys hear it.
class SettingsThatCannotBeSavedOnASimulatedDevice : public SettingsThatCannotBeSaved
{
protected:
    SettingsThatCannotBeSavedOnASimulatedDevice()
        : SettingsThatCannotBeSaved(Cause::aLoopOfLinks, { "--auto-connect=Duon" })
    {
    }

    KeyboardCommandHandler keys { model, bus, *content };
};

TEST_F(SettingsThatCannotBeSavedOnASimulatedDevice, TheNoticeOutlastsTheConnectionAndOneEscapeClosesIt)
{
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return dialog().isShowing(); }));
    ASSERT_FALSE(model.getDeviceState().has_value()) << "told before the device connects";
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return model.getDeviceState().has_value(); }));
    testsupport::drainMessageLoop();
    EXPECT_TRUE(dialog().isShowing()) << "the simulated device's connection left it";
    EXPECT_EQ(model.getCurrentModalDialog(), Modal::Dialog::settingsNotSaved);
    EXPECT_TRUE(testsupport::saveScreenshot(parent, juce::File("settings-not-saved-over-a-simulated-device.png")));

    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return dialog().hasKeyboardFocus(true); }));
    EXPECT_TRUE(testsupport::pressKey(parent, juce::KeyPress(juce::KeyPress::escapeKey)));
    EXPECT_TRUE(testsupport::runMessageLoopUntil([&] { return ! dialog().isVisible(); }));
    EXPECT_FALSE(model.getCurrentModalDialog().has_value());
}

} // namespace

} // namespace settingsFileRunTests
