// The settings file as a user meets it in the running content: a file that cannot be written is
// told in the window, once per run, in a dialog that closes with a click or from the keyboard.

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

namespace settingsFileRunTests
{

namespace
{

using namespace tamberly;

// The settings file a loop of links, as a synced folder left half set up leaves it: every save
// fails, the first at once. The running content drives the message loop while it is built, so the
// settings file comes after it here; in the application the loop runs only once both are built.
class SettingsThatCannotBeSaved : public testing::Test, protected test::RunningContent
{
protected:
    // The extra arguments join the command line the window is built under.
    explicit SettingsThatCannotBeSaved(const juce::StringArray& extraArguments = {})
    {
        std::filesystem::create_symlink("other.xml", folder / SettingsFile::fileName);
        std::filesystem::create_symlink(SettingsFile::fileName, folder / "other.xml");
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

    InMemoryCredentialStore store;
    std::unique_ptr<SettingsFile> settings;
};

TEST_F(SettingsThatCannotBeSaved, TheWindowSaysWhyOnceAndAClickClosesIt)
{
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return dialog().isShowing(); }));
    EXPECT_EQ(model.getCurrentModalDialog(), Modal::Dialog::settingsNotSaved);
    EXPECT_EQ(dialog().getDescription().getText(), localise(strings::settingsNotSavedDescription));
    EXPECT_EQ(dialog().getNote().getText(),
        "Could not follow the links from " + juce::String((folder / SettingsFile::fileName).string()) + ": "
            + juce::String(std::strerror(ELOOP)));
    EXPECT_TRUE(testsupport::saveScreenshot(parent, juce::File("settings-not-saved-dialog.png")));

    auto& done = dialog().getFooter().getPrimaryButton();
    ASSERT_TRUE(done.isShowing());
    ASSERT_TRUE(testsupport::clickAt(parent, testsupport::centreIn(parent, done)));
    EXPECT_TRUE(testsupport::runMessageLoopUntil([&] { return ! dialog().isVisible(); }));
    EXPECT_FALSE(model.getCurrentModalDialog().has_value());

    // The next change fails to save as well, and is not told again in this run.
    model.setMidiChannel(model.getMidiChannel() == 7 ? 8 : 7);
    EXPECT_FALSE(
        testsupport::runMessageLoopUntil([&] { return dialog().isVisible(); }, std::chrono::milliseconds(500)));
}

TEST_F(SettingsThatCannotBeSaved, TheKeyboardAloneReachesDoneAndClosesIt)
{
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return dialog().isShowing(); }));
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return dialog().hasKeyboardFocus(true); }))
        << "the dialog takes the keyboard as it opens";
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
        : SettingsThatCannotBeSaved({ "--auto-connect=Duon" })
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
