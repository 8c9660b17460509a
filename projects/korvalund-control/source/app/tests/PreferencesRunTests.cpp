// The preferences window's application and remote devices categories over the real services they
// drive: the MIDI input chosen in one run is shown again in the next (a home folder of the test's
// own, read from a fresh settings file), and a paired phone reported connected by the
// remote-control server goes once its removal is confirmed in the window's own dialog.

#include "ServerTestSupport.h"

#include "app/PreferencesComponent.h"
#include "app/SettingsFile.h"
#include "app/midi/MidiDeviceManager.h"
#include "app/remote/Aes70Server.h"

#include "model/CredentialStore.h"
#include "model/actions/MidiActions.h"
#include "model/actions/RemoteDeviceActions.h"
#include "ThemedWindow.h"

#include "korvalund/platform/CommandLine.h"
#include "korvalund/platform/ProjectInfo.h"

#include "testsupport/MessageLoop.h"
#include "testsupport/PopupMenus.h"
#include "testsupport/Process.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace preferencesRunTests
{

namespace
{

using namespace tamberly;
using Category = PreferencesComponent::Category;

const MidiDevice padController { "midi-7", "Pad Controller", true };
const MidiDevice faderBox { "midi-9", "Fader Box", true };
const juce::String phoneKey = "a1b2c3d4e5f60718293a4b5c6d7e8f90a1b2c3d4e5f60718293a4b5c6d7e8f90";

// An environment variable set for the life of the object, and put back after.
class ScopedEnvironmentVariable
{
public:
    ScopedEnvironmentVariable(const char* nameToSet, const std::optional<std::string>& value)
        : name(nameToSet)
    {
        if (const auto* old = std::getenv(name))
            previous = old;
        if (value.has_value())
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }

    ~ScopedEnvironmentVariable()
    {
        if (previous.has_value())
            ::setenv(name, previous->c_str(), 1);
        else
            ::unsetenv(name);
    }

    ScopedEnvironmentVariable(const ScopedEnvironmentVariable&) = delete;
    ScopedEnvironmentVariable& operator=(const ScopedEnvironmentVariable&) = delete;

private:
    const char* name;
    std::optional<std::string> previous;
};

// The preferences content in a themed window on the display.
struct PreferencesWindow
{
    PreferencesWindow(const Model& model, const korvalund::ActionDispatcher& bus)
        : preferences(model, bus)
    {
        window.setBounds(0, 0, preferences.getMinimumWidth(), 520);
        window.addAndMakeVisible(preferences);
        preferences.setBounds(window.getLocalBounds());
        window.putOnScreen();
        testsupport::drainMessageLoop();
    }

    ~PreferencesWindow() { window.removeAllChildren(); }

    void click(juce::Component& target) { ASSERT_TRUE(window.clickOnShown(target)); }

    juce::String shownMidiDevice()
    {
        auto& menu = preferences.getApplicationCategoryPage().getMidiDeviceMenu();
        const auto* opener = dynamic_cast<const TextButton*>(&menu.getOpener());
        return opener != nullptr ? opener->getLabel().getText() : juce::String();
    }

    test::ThemedWindow window;
    PreferencesComponent preferences;
};

class PreferencesRun : public testing::Test
{
protected:
    // One run of the application as far as MIDI control goes: the model read from the settings
    // file, the file kept up to date, the system's MIDI inputs, and the preferences window.
    struct Run
    {
        Run(CredentialStore& store, MidiDeviceManager::DeviceLister lister)
            : model(SettingsFile::load())
            , settings(model, bus, store)
            , midi(model, bus, std::move(lister))
            , window(model, bus)
        {
        }

        ~Run() { testsupport::drainMessageLoop(); }

        korvalund::ActionDispatcher bus;
        Model model;
        SettingsFile settings;
        MidiDeviceManager midi;
        PreferencesWindow window;
    };

    MidiDeviceManager::DeviceLister systemInputs()
    {
        return [this] { return pluggedIn; };
    }

    testsupport::TemporaryDirectory home;
    ScopedEnvironmentVariable homeVariable { "HOME", home.path().string() };
    ScopedEnvironmentVariable configVariable { "XDG_CONFIG_HOME", std::nullopt };
    korvalund::ScopedCommandLine commandLine { juce::StringArray {} };
    InMemoryCredentialStore store;
    std::vector<MidiDevice> pluggedIn { padController, faderBox };
};

TEST_F(PreferencesRun, AMidiInputChosenInOneRunIsShownAgainInTheNext)
{
    {
        Run first(store, systemInputs());
        auto& menu = first.window.preferences.getApplicationCategoryPage().getMidiDeviceMenu();
        ASSERT_TRUE(testsupport::chooseInMenu(first.window.window, menu.getOpener(), { "Fader Box" }));
        ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return first.model.getSelectedMidiDevice() == faderBox; }));
        EXPECT_EQ(first.window.shownMidiDevice(), "Fader Box");
    }
    const auto file = juce::File(juce::String(home.path().string()))
                          .getChildFile(".config/Korvalund")
                          .getChildFile(korvalund::getProjectName())
                          .getChildFile("settings.xml");
    ASSERT_TRUE(file.existsAsFile()) << file.getFullPathName();
    EXPECT_TRUE(file.loadFileAsString().contains("Fader Box"));

    // The next run starts with the input unplugged: chosen still, shown as unavailable.
    pluggedIn = { padController };
    Run second(store, systemInputs());
    ASSERT_TRUE(second.model.getSelectedMidiDevice().has_value());
    EXPECT_EQ(second.model.getSelectedMidiDevice()->identifier, faderBox.identifier);
    EXPECT_EQ(second.window.shownMidiDevice(), "Fader Box");
    auto& menu = second.window.preferences.getApplicationCategoryPage().getMidiDeviceMenu();
    EXPECT_LT(menu.getOpener().getAlpha(), 1.0f);

    // Plugged in again, as the system's list reports it.
    second.bus.dispatch<actions::InjectMidiDevices>(std::vector { padController, faderBox });
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return menu.getOpener().getAlpha() == 1.0f; }));
    EXPECT_EQ(second.window.shownMidiDevice(), "Fader Box");
    EXPECT_TRUE(testsupport::saveScreenshot(second.window.window, juce::File("preferences-run-midi-restored.png")));
}

TEST_F(PreferencesRun, APairedPhoneListedAsConnectedGoesOnceItsRemovalIsConfirmed)
{
    const remoteServerTestSupport::RefusedAdvertising advertising;
    Model model;
    korvalund::ActionDispatcher bus;
    model.setActivePage(Page::inputsPage);
    auto server = std::make_unique<Aes70Server>(model, bus, store);
    // As a completed pairing leaves it (the server's first start drops phones paired before).
    model.addRemoteClient(phoneKey, "Studio phone");
    {
        PreferencesWindow preferences(model, bus);
        preferences.click(*preferences.preferences.getCategoryButton(Category::remoteDevices));
        auto& page = preferences.preferences.getRemoteDevicesCategoryPage();
        ASSERT_EQ(page.getNumberOfPhoneRows(), 1);
        EXPECT_EQ(page.getPhoneRow(0).getTitleLabel().getText(), "Studio phone");
        EXPECT_EQ(page.getPhoneRow(0).getDescriptionLabel().getText(), "Not connected");

        bus.dispatch<oca::actions::UpdateRemoteConnectionCount>(
            phoneKey.toStdString(), oca::actions::UpdateRemoteConnectionCount::Operation::connectionOpened);
        ASSERT_TRUE(testsupport::runMessageLoopUntil(
            [&] { return page.getPhoneRow(0).getDescriptionLabel().getText() == "Connected"; }));
        EXPECT_TRUE(testsupport::saveScreenshot(preferences.window, juce::File("preferences-run-phone-connected.png")));

        preferences.click(page.getRemoveButton(0));
        auto& dialog = preferences.preferences.getModalHost().getRemoveRemoteDeviceDialog();
        ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return dialog.isShowing(); }));
        EXPECT_EQ(model.getRemoteClientToRemove(), phoneKey);
        EXPECT_EQ(page.getNumberOfPhoneRows(), 1);

        preferences.click(dialog.getConfirmButton());
        ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return page.getNumberOfPhoneRows() == 0; }));
        EXPECT_TRUE(model.getRemoteClients().empty());
        EXPECT_TRUE(testsupport::runMessageLoopUntil([&] { return ! dialog.isShowing(); }));
    }
    server.reset();
    testsupport::drainMessageLoop();
}

} // namespace

} // namespace preferencesRunTests
