// The whole preferences content beside the running main content, with a simulated device shown
// through the real mediation: the device category comes with the device and goes with it while the
// window stays, and every category is saved as a picture for a Duon and a Vesk 4th Gen. Then the
// real windows: a dialog asked for in the preferences that the main window shows.

#include "NodePhone.h"
#include "RunningWindows.h"
#include "ServerTestSupport.h"

#include "app/AboutContent.h"
#include "app/ApplicationWindow.h"
#include "app/KeyboardCommandHandler.h"
#include "app/PreferencesComponent.h"
#include "app/ToolWindow.h"
#include "app/WindowController.h"
#include "app/preferences/DeviceCategoryPage.h"
#include "app/remote/Aes70Server.h"
#include "crypto/KeyPair.h"

#include "device/models/VirtualDuon4thGen.h"
#include "device/models/VirtualVesk4thGen.h"
#include "device/models/VirtualVesk3rdGen.h"
#include "device/models/VirtualZeqZenth.h"

#include "localisation/Localise.h"
#include "localisation/Strings.h"
#include "model/CredentialStore.h"
#include "model/PresetMetadata.h"
#include "model/WindowDialogs.h"
#include "model/actions/ApplicationActions.h"
#include "model/actions/DeviceSettingsActions.h"
#include "model/actions/FactoryResetActions.h"
#include "model/actions/OutputActions.h"
#include "model/actions/PageActions.h"
#include "testsupport/PopupMenus.h"
#include "testsupport/WindowManager.h"
#include "ui/inputs/InputChannelStripGroup.h"
#include "ui/inputs/InputsPage.h"
#include "ui/mixer/MixerChannelStrip.h"
#include "ui/mixer/MixerChannelStripGroup.h"
#include "ui/mixer/MixerPage.h"
#include "ui/modal/MainModalHost.h"
#include "ui/outputs/OutputsPanel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iostream>
#include <string>
#include <typeinfo>
#include <vector>

namespace preferencesWindowRunTests
{

namespace
{

using namespace tamberly;
using namespace std::chrono_literals;
using Category = PreferencesComponent::Category;

std::string describe(const juce::Component* focused)
{
    return focused == nullptr ? std::string("nothing")
                              : typeid(*focused).name() + (" " + focused->getComponentID().toStdString());
}

// Connects a simulated device to the running content, past the mediation's delays.
bool connectDevice(test::RunningContent& running, VirtualDevice::Options options)
{
    options.serialNumber = "TDVD0000000222";
    const auto connected = running.connectSimulated(options, [&] { return running.model.hasDevice(); });
    testsupport::drainMessageLoop();
    running.delays->fire(1000ms);
    testsupport::drainMessageLoop();
    return connected;
}

class PreferencesBesideTheContent : public testing::Test, protected test::RunningContent
{
protected:
    PreferencesBesideTheContent()
    {
        start();
        preferencesWindow.setLookAndFeel(theme.get());
        // Beside the main window, so that a click at one never lands on the other.
        preferencesWindow.setBounds(parent.getRight() + 20, 0, preferences.getMinimumWidth(), 560);
        preferencesWindow.addAndMakeVisible(preferences);
        preferences.setBounds(preferencesWindow.getLocalBounds());
        preferencesWindow.addToDesktop(juce::ComponentPeer::windowIsTemporary);
        preferencesWindow.setVisible(true);
    }

    ~PreferencesBesideTheContent() override
    {
        preferencesWindow.removeFromDesktop();
        preferencesWindow.removeAllChildren();
        preferencesWindow.setLookAndFeel(nullptr);
    }

    bool connect(VirtualDevice::Options options) { return connectDevice(*this, std::move(options)); }

    void showCategory(Category category)
    {
        auto* button = preferences.getCategoryButton(category);
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(testsupport::clickAt(preferencesWindow, testsupport::centreIn(preferencesWindow, *button)));
        testsupport::drainMessageLoop();
        ASSERT_EQ(preferences.getSelectedCategory(), category);
        // The list's buttons fade to their new colours.
        ASSERT_TRUE(testsupport::runMessageLoopUntil(
            [&]
            {
                for (const auto shown : preferences.getCategories())
                    for (const auto& [id, colour] : preferences.getCategoryButton(shown)->getCurrentColourState())
                        if (preferences.getCategoryButton(shown)->findColour(id) != colour)
                            return false;
                return true;
            }));
    }

    juce::Component preferencesWindow;
    PreferencesComponent preferences { model, bus };
};

TEST_F(PreferencesBesideTheContent, TheDeviceCategoryComesAndGoesWithEachSimulatedModel)
{
    struct Case
    {
        const char* what;
        VirtualDevice::Options (*options)(VirtualDevice::InitialState);
    };
    const Case cases[] = {
        { "Duon 4th Gen", &getTamberlyDuon4thGenOptions },
        { "Vesk 4th Gen", &getTamberlyVesk4thGenOptions },
        { "Zeq Zenth", &getZeqZenthOptions },
        { "Vesk 3rd Gen", &getTamberlyVesk3rdGenOptions },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(connect(c.options(VirtualDevice::InitialState::defaults)));
        ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return preferences.getDeviceCategoryPage() != nullptr; }));
        EXPECT_EQ(preferences.getCategories().front(), Category::device);
        showCategory(Category::device);
        EXPECT_TRUE(preferences.getDeviceCategoryPage()->isShowing());

        bus.dispatch<actions::DisconnectVirtualDevice>();
        ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return ! model.hasDevice(); }));
        EXPECT_EQ(preferences.getDeviceCategoryPage(), nullptr);
        EXPECT_EQ(preferences.getCategories(), (std::vector { Category::application, Category::remoteDevices }));
        EXPECT_EQ(preferences.getShownPage(), &preferences.getApplicationCategoryPage());
        EXPECT_TRUE(preferences.isShowing());
    }
}

TEST_F(PreferencesBesideTheContent, EveryCategoryOfADuonAndAVesk4thGenIsSaved)
{
    struct Case
    {
        const char* name;
        VirtualDevice::Options (*options)(VirtualDevice::InitialState);
    };
    const Case cases[] = {
        { "duon", &getTamberlyDuon4thGenOptions },
        { "vesk4", &getTamberlyVesk4thGenOptions },
    };
    model.addRemoteClient("a1b2c3d4e5f60718293a4b5c6d7e8f90a1b2c3d4e5f60718293a4b5c6d7e8f90", "Studio phone");
    model.addRemoteClient("0f1e2d3c4b5a69788796a5b4c3d2e1f00112233445566778899aabbccddeeff0",
        "A tablet whose owner gave it a name far longer than the row");
    model.updateRemoteClientNumConnections("a1b2c3d4e5f60718293a4b5c6d7e8f90a1b2c3d4e5f60718293a4b5c6d7e8f90", 1);
    model.setAvailableMidiDevices({ { "midi-7", "Pad Controller", true } });
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(connect(c.options(VirtualDevice::InitialState::defaults)));
        ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return preferences.getDeviceCategoryPage() != nullptr; }));
        const std::pair<Category, const char*> categories[] = { { Category::device, "device" },
            { Category::application, "application" }, { Category::remoteDevices, "remote-devices" } };
        for (const auto& [category, name] : categories)
        {
            showCategory(category);
            EXPECT_TRUE(testsupport::saveScreenshot(preferencesWindow,
                juce::File("preferences-window-" + juce::String(c.name) + "-" + name + ".png")));
        }
        bus.dispatch<actions::DisconnectVirtualDevice>();
        ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return ! model.hasDevice(); }));
    }
}

// A keyboard user walks each category of a Vesk 4th Gen's preferences with Tab until the focus
// comes round again: the talkback level's slider, and any other he lands on, shows the outline.
TEST_F(PreferencesBesideTheContent, EverySliderStopOfEachCategoryShowsTheFocusOutline)
{
    ASSERT_TRUE(connect(getTamberlyVesk4thGenOptions(VirtualDevice::InitialState::defaults)));
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return preferences.getDeviceCategoryPage() != nullptr; }));
    auto sliderStops = 0;
    for (const auto category : preferences.getCategories())
    {
        SCOPED_TRACE(static_cast<int>(category));
        showCategory(category);
        test::walkTabStopsFindingSliders(preferencesWindow, 60,
            [&](juce::Slider& focused, int)
            {
                ++sliderStops;
                SCOPED_TRACE(focused.getParentComponent()->getComponentID());
                EXPECT_TRUE(test::isOutlinePaintedRound(preferences.getFocusOutline(), preferencesWindow, focused));
                EXPECT_TRUE(
                    testsupport::saveScreenshot(preferencesWindow, juce::File("preferences-talkback-level-focus.png")));
            });
    }
    EXPECT_GT(sliderStops, 0);
}

// The application's real windows around the running content.
class PreferencesOverTheMainWindow : public testing::Test, protected test::RunningWindows
{
protected:
    PreferencesOverTheMainWindow() { openWindows(); }

    bool clickInPreferences(juce::Component& component)
    {
        return testsupport::clickAt(*preferencesWindow, testsupport::centreIn(*preferencesWindow, component));
    }

    // The device shown (a Duon unless named), and the preferences opened with their key from the
    // main window: they hold the keyboard, on the first control of the device's settings.
    void openPreferencesWithTheKeyboard(
        VirtualDevice::Options device = getTamberlyDuon4thGenOptions(VirtualDevice::InitialState::defaults))
    {
        commands.registerAndAddTarget(&target);
        ASSERT_TRUE(connectDevice(*this, std::move(device)));
        ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return preferences.getDeviceCategoryPage() != nullptr; }));
        window->toFront(true);
        ASSERT_TRUE(testsupport::waitForDisplayFocus(*window));
        ASSERT_TRUE(testsupport::pressKey(*window, juce::KeyPress(',', juce::ModifierKeys::commandModifier, 0)));
        ASSERT_TRUE(testsupport::waitForDisplayFocus(*preferencesWindow));
        ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return preferencesWindow->isActiveWindow(); }));
        testsupport::drainMessageLoop();
        ASSERT_TRUE(preferences.isParentOf(juce::Component::getCurrentlyFocusedComponent()));
    }

    // A phone asks to pair, as the server asks: a request the user must answer, shown in the main
    // window, which comes forward with it. Then the user goes back to the preferences, as a window
    // manager gives a window the focus.
    void showPairingRequestAndGoBackToThePreferences()
    {
        Modal request;
        request.dialog = Modal::Dialog::connectMobileApp;
        request.dismissal = Modal::Dismissal::nonDismissible;
        bus.dispatch<actions::ShowModalDialog>(request);
        auto& dialog = content->getModalHost().getConnectMobileAppDialog();
        ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return dialog.isShowing(); }));
        ASSERT_TRUE(preferences.getModalHost().isShowing()) << "the request covers the preferences too";
        preferencesWindow->toFront(true);
        ASSERT_TRUE(testsupport::waitForDisplayFocus(*preferencesWindow));
        testsupport::drainMessageLoop();
    }

    // A preset of the name among the stored ones, once.
    void storePreset(const juce::String& name)
    {
        if (model.hasPreset(name))
            return;
        PresetMetadata stored;
        stored.name = name;
        stored.version = 1;
        model.addPreset(stored);
    }

    bool press(juce::Component& where, const juce::KeyPress& key)
    {
        const auto pressed = testsupport::pressKey(where, key);
        testsupport::drainMessageLoop();
        return pressed;
    }

    // Tab in the window until the control has the keyboard, as a user reaches it.
    void tabTo(juce::Component& where, juce::Component& control)
    {
        for (int tab = 0; tab < 300 && ! control.hasKeyboardFocus(true); ++tab)
            ASSERT_TRUE(press(where, juce::KeyPress(juce::KeyPress::tabKey)));
        ASSERT_TRUE(control.hasKeyboardFocus(true)) << describe(juce::Component::getCurrentlyFocusedComponent());
    }

    // Whether the key just pressed opened a menu, which is closed again.
    static bool aMenuOpened()
    {
        const auto opened = testsupport::runMessageLoopUntil([] { return testsupport::numberOfOpenMenus() > 0; });
        juce::PopupMenu::dismissAllActiveMenus();
        testsupport::runMessageLoopUntil([] { return testsupport::numberOfOpenMenus() == 0; });
        testsupport::drainMessageLoop();
        return opened;
    }
};

// Opened with its key and no pointer, the preferences window has the keyboard: it gives it to its
// first control as it shows, whether the display's focus comes before the window's activation or
// after it. Each Tab stop gets the window's own outline and the main window outlines none, Shift+Tab
// goes back, Space and Return press the focused category, Escape closes the window.
TEST_F(PreferencesOverTheMainWindow, OpenedWithItsKeyThePreferencesWindowTakesTheKeyboard)
{
    ASSERT_NO_FATAL_FAILURE(openPreferencesWithTheKeyboard());
    ASSERT_EQ(preferences.getSelectedCategory(), Category::device);

    const auto tab = [&](int modifiers = 0)
    {
        EXPECT_TRUE(testsupport::pressKey(*preferencesWindow, juce::KeyPress(juce::KeyPress::tabKey, modifiers, 0)));
        testsupport::drainMessageLoop();
        return juce::Component::getCurrentlyFocusedComponent();
    };
    const auto& outline = preferences.getFocusOutline();
    std::vector<juce::Component*> stops;
    auto outlined = 0;
    for (int press = 0; press < 16; ++press)
    {
        auto* focused = tab();
        ASSERT_NE(focused, nullptr);
        ASSERT_TRUE(preferences.isParentOf(focused)) << typeid(*focused).name();
        if (std::find(stops.begin(), stops.end(), focused) != stops.end())
            break;
        stops.push_back(focused);
        SCOPED_TRACE(juce::String(typeid(*focused).name()) + " " + focused->getComponentID());
        EXPECT_EQ(content->getFocusOutline().getOutlinedComponent(), nullptr);
        const auto* stop = dynamic_cast<const korvalund::FocusOutline::Target*>(focused);
        if (stop == nullptr
            || stop->getFocusOutlineBehaviour() != korvalund::FocusOutline::Target::FocusOutlineBehaviour::show)
            continue;
        ++outlined;
        EXPECT_TRUE(outline.isOutlineShowing());
        EXPECT_EQ(outline.getOutlinedComponent(), focused);
        const auto around = preferences.getLocalArea(focused, focused->getLocalBounds());
        EXPECT_TRUE(preferences.getLocalArea(&outline, outline.getCanvas().getBounds()).contains(around));
        if (outlined == 3)
        {
            EXPECT_TRUE(testsupport::saveScreenshot(*preferencesWindow, juce::File("preferences-focus-outline.png")));
        }
    }
    EXPECT_GE(outlined, 3) << "the category list and the device page's controls";
    ASSERT_GE(stops.size(), 2u);
    EXPECT_EQ(tab(juce::ModifierKeys::shiftModifier), stops.back());

    auto* application = preferences.getCategoryButton(Category::application);
    for (std::size_t press = 0; press < stops.size() && juce::Component::getCurrentlyFocusedComponent() != application;
         ++press)
        tab();
    ASSERT_EQ(juce::Component::getCurrentlyFocusedComponent(), application);
    EXPECT_TRUE(testsupport::pressKey(*preferencesWindow, juce::KeyPress(juce::KeyPress::spaceKey)));
    EXPECT_TRUE(
        testsupport::runMessageLoopUntil([&] { return preferences.getSelectedCategory() == Category::application; }));
    EXPECT_EQ(tab(), preferences.getCategoryButton(Category::remoteDevices));
    EXPECT_TRUE(testsupport::pressKey(*preferencesWindow, juce::KeyPress(juce::KeyPress::returnKey)));
    EXPECT_TRUE(
        testsupport::runMessageLoopUntil([&] { return preferences.getSelectedCategory() == Category::remoteDevices; }));

    EXPECT_TRUE(testsupport::pressKey(*preferencesWindow, juce::KeyPress(juce::KeyPress::escapeKey)));
    EXPECT_FALSE(preferencesWindow->isVisible());
}

// A keyboard user shows each category with Return on its button, from the device's settings the
// window opens at to each other category and back. Showing a category sets the window's size limits
// anew, and a window manager answers by placing the window again: the button keeps the keyboard and
// its outline all the same.
TEST_F(PreferencesOverTheMainWindow, ReturnOnACategoryLeavesItsOutlineRoundIt)
{
    openPreferencesWithTheKeyboard();
    const auto& outline = preferences.getFocusOutline();
    const std::pair<Category, const char*> rows[] = { { Category::application, "application" },
        { Category::remoteDevices, "remote-devices" }, { Category::device, "device" } };
    for (const auto& [category, name] : rows)
    {
        SCOPED_TRACE(name);
        auto* button = preferences.getCategoryButton(category);
        ASSERT_NE(button, nullptr);
        for (int tab = 0; tab < 40 && juce::Component::getCurrentlyFocusedComponent() != button; ++tab)
            ASSERT_TRUE(press(*preferencesWindow, juce::KeyPress(juce::KeyPress::tabKey)));
        ASSERT_EQ(juce::Component::getCurrentlyFocusedComponent(), button);
        ASSERT_TRUE(test::isOutlinePaintedRound(outline, *preferencesWindow, *button)) << "Tab on it";

        ASSERT_TRUE(press(*preferencesWindow, juce::KeyPress(juce::KeyPress::returnKey)));
        ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return preferences.getSelectedCategory() == category; }));
        const auto placed = preferencesWindow->getScreenPosition() + juce::Point<int>(1, 20);
        ASSERT_TRUE(testsupport::moveAsWindowManager(*preferencesWindow, placed.x, placed.y));
        ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return preferencesWindow->getScreenPosition() == placed; }));
        testsupport::drainMessageLoop();
        EXPECT_EQ(describe(juce::Component::getCurrentlyFocusedComponent()), describe(button));
        EXPECT_TRUE(test::isOutlinePaintedRound(outline, *preferencesWindow, *button));
        EXPECT_TRUE(testsupport::saveScreenshot(
            *preferencesWindow, juce::File("preferences-return-on-" + juce::String(name) + ".png")));
    }
}

// A dialog shown in the preferences window takes the first Escape, as every dialog does: it
// closes, and the window stays; the second closes the window. The main window's notice that
// settings were not saved stays through both, for only the user closes it, there.
TEST_F(PreferencesOverTheMainWindow, OneEscapeClosesTheDialogInThePreferencesAndTheNextTheWindow)
{
    commands.registerAndAddTarget(&target);
    ASSERT_TRUE(connectDevice(*this, getTamberlyDuon4thGenOptions(VirtualDevice::InitialState::defaults)));
    window->toFront(true);
    ASSERT_TRUE(testsupport::waitForDisplayFocus(*window));
    Modal notice;
    notice.dialog = Modal::Dialog::settingsNotSaved;
    bus.dispatch<actions::ShowModalDialog>(notice);
    auto& noticeDialog = content->getModalHost().getSettingsNotSavedDialog();
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return noticeDialog.isShowing(); }));
    ASSERT_TRUE(testsupport::pressKey(*window, juce::KeyPress(',', juce::ModifierKeys::commandModifier, 0)));
    ASSERT_TRUE(testsupport::waitForDisplayFocus(*preferencesWindow));
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return preferencesWindow->isActiveWindow(); }));

    bus.dispatch<actions::factoryReset::Initiate>();
    auto& confirmation = preferences.getModalHost().getFactoryResetDialog();
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return confirmation.isShowing(); }));
    ASSERT_TRUE(testsupport::runMessageLoopUntil(
        [&] { return confirmation.isParentOf(juce::Component::getCurrentlyFocusedComponent()); }));
    EXPECT_TRUE(testsupport::saveScreenshot(*preferencesWindow, juce::File("preferences-factory-reset-dialog.png")));

    const auto escape = [&]
    {
        EXPECT_TRUE(testsupport::pressKey(*preferencesWindow, juce::KeyPress(juce::KeyPress::escapeKey)));
        testsupport::drainMessageLoop();
    };
    escape();
    EXPECT_FALSE(confirmation.isVisible());
    EXPECT_FALSE(preferences.getModalHost().isVisible());
    EXPECT_TRUE(preferencesWindow->isVisible());
    EXPECT_TRUE(noticeDialog.isShowing());
    EXPECT_TRUE(testsupport::saveScreenshot(*preferencesWindow, juce::File("preferences-after-one-escape.png")));

    escape();
    EXPECT_FALSE(preferencesWindow->isVisible());
    EXPECT_TRUE(noticeDialog.isShowing());
    EXPECT_EQ(model.getCurrentModalDialog(), Modal::Dialog::settingsNotSaved);
}

// No key reaches what a dialog covers, nor a window that a dialog of the other window blocks:
// Tab and Shift+Tab go round the dialog's own controls, and the keys a user tries on the blocked
// window (as he would on its sample rate's list) reach none of its controls. A Vesk 4th Gen, whose
// outputs knob lies behind the main window's dialogs.
TEST_F(PreferencesOverTheMainWindow, NoKeyReachesWhatADialogCoversOrBlocks)
{
    openPreferencesWithTheKeyboard(getTamberlyVesk4thGenOptions(VirtualDevice::InitialState::defaults));
    bus.dispatch<actions::SetMainOutputLevel>(utils::Level::fromDecibels(-12.0, -128.0f));
    const auto outputs = [&] { return model.getMainOutputsLevel().value_or(utils::Level {}).toDecibels(); };
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return std::abs(outputs() + 12.0) < 0.01; }));
    const auto rate = model.getSampleRate();
    const auto clock = model.getClockSource();
    const auto tab = juce::KeyPress(juce::KeyPress::tabKey);
    const auto backTab = juce::KeyPress(juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0);
    std::vector<juce::KeyPress> round(8, tab);
    round.insert(round.end(), 8, backTab);
    // Over the main window, Up after each step, as a user tries each stop: on the outputs knob it
    // would raise the main outputs.
    std::vector<juce::KeyPress> roundWithUp;
    for (const auto& key : round)
        roundWithUp.insert(roundWithUp.end(), { key, juce::KeyPress(juce::KeyPress::upKey) });
    const std::vector<juce::KeyPress> tried { juce::KeyPress(juce::KeyPress::spaceKey),
        juce::KeyPress(juce::KeyPress::downKey), juce::KeyPress(juce::KeyPress::returnKey), tab, backTab,
        juce::KeyPress(juce::KeyPress::upKey) };

    struct Case
    {
        const char* what;
        std::function<void()> open;
        // The window the keys are pressed in, and what must hold the keyboard there.
        juce::Component* window;
        juce::Component* holder;
        std::vector<juce::KeyPress> keys;
        std::function<void()> close;
    };
    auto& presetsButton = content->getPresetsButton();
    auto& gettingStarted = content->getModalHost().getGettingStartedWithPresetsDialog();
    auto& presetsList = content->getModalHost().getLoadPresetDialog();
    auto& rename = content->getModalHost().getRenamePresetDialog();
    const auto clickPresets = [&]
    {
        window->toFront(true);
        ASSERT_TRUE(testsupport::waitForDisplayFocus(*window));
        ASSERT_TRUE(testsupport::clickAt(*window, testsupport::centreIn(*window, presetsButton)));
    };
    // With a preset stored, the presets button opens their list.
    const auto openPresetsList = [&]
    {
        storePreset("Live");
        clickPresets();
        ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return presetsList.isShowing(); }));
    };
    const Case cases[] = {
        { "the factory reset's confirmation in the preferences",
            [&] { bus.dispatch<actions::factoryReset::Initiate>(); }, preferencesWindow.get(),
            &preferences.getModalHost().getFactoryResetDialog(), round,
            [&] { bus.dispatch<actions::CloseModalDialog>(Modal::Dialog::factoryResetConfirmation); } },
        { "the presets' first dialog over the main window, no preset stored yet", clickPresets, window.get(),
            &gettingStarted, roundWithUp,
            [&] { bus.dispatch<actions::CloseModalDialog>(Modal::Dialog::gettingStartedWithPresets); } },
        { "the presets' list over the main window", openPresetsList, window.get(), &presetsList, roundWithUp,
            [&] { bus.dispatch<actions::CloseModalDialog>(Modal::Dialog::loadPreset); } },
        { "the Rename dialog over the main window, from a preset's menu in the list",
            [&]
            {
                openPresetsList();
                auto* row = presetsList.findRow("Live");
                ASSERT_NE(row, nullptr);
                ASSERT_TRUE(testsupport::chooseInMenu(
                    *window, row->getEllipsisMenu().getOpener(), { localise(strings::rename) }));
            },
            window.get(), &rename, roundWithUp,
            [&] { bus.dispatch<actions::CloseModalDialog>(Modal::Dialog::renamePreset); } },
        { "the phone's request over the main window, the preferences blocked",
            [&] { showPairingRequestAndGoBackToThePreferences(); }, preferencesWindow.get(),
            &preferences.getModalHost(), tried,
            [&] { bus.dispatch<actions::CloseModalDialog>(Modal::Dialog::connectMobileApp); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        c.open();
        testsupport::drainMessageLoop();
        ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return c.holder->isShowing(); }));
        for (const auto& key : c.keys)
        {
            SCOPED_TRACE(key.getTextDescription());
            // A key that nothing used is no failure: what must not happen is a control behind
            // taking it.
            press(*c.window, key);
            auto* focused = juce::Component::getCurrentlyFocusedComponent();
            EXPECT_TRUE(focused == c.holder || c.holder->isParentOf(focused))
                << describe(focused) << " has the keyboard";
        }
        EXPECT_EQ(model.getSampleRate(), rate);
        EXPECT_EQ(model.getClockSource(), clock);
        EXPECT_NEAR(content->getOutputsPanel()->getLevelKnob().getValue(), -12.0, 0.01) << "the outputs knob behind";
        EXPECT_NEAR(outputs(), -12.0, 0.01) << "the main outputs";
        c.close();
        testsupport::drainMessageLoop();
    }
}

// The phone that asked to pair goes away and the program closes its request: the keyboard stays in
// the preferences, where the user works, and goes back to the control the covering took it from;
// the main window takes nothing.
TEST_F(PreferencesOverTheMainWindow, ARequestTheProgramClosesLeavesTheKeyboardWhereTheUserIs)
{
    openPreferencesWithTheKeyboard();
    auto* first = juce::Component::getCurrentlyFocusedComponent();
    showPairingRequestAndGoBackToThePreferences();
    testsupport::WindowManagerRequests requests;

    bus.dispatch<actions::CloseModalDialog>(Modal::Dialog::connectMobileApp);
    testsupport::drainMessageLoop();
    EXPECT_FALSE(preferences.getModalHost().isVisible());
    EXPECT_EQ(juce::Component::getCurrentlyFocusedComponent(), first);
    EXPECT_FALSE(requests.lastAskedBy(*window, "_NET_ACTIVE_WINDOW"));
    EXPECT_TRUE(testsupport::waitForDisplayFocus(*preferencesWindow));
    EXPECT_FALSE(window->hasKeyboardFocus(true));
}

// A device plugged in while the user types in the preferences brings its pages to the main window;
// the keyboard stays in the preferences, and the main window's first control takes nothing.
TEST_F(PreferencesOverTheMainWindow, ADeviceThatComesLeavesTheKeyboardInThePreferences)
{
    commands.registerAndAddTarget(&target);
    window->toFront(true);
    ASSERT_TRUE(testsupport::waitForDisplayFocus(*window));
    ASSERT_TRUE(press(*window, juce::KeyPress(',', juce::ModifierKeys::commandModifier, 0)));
    ASSERT_TRUE(testsupport::waitForDisplayFocus(*preferencesWindow));
    ASSERT_TRUE(testsupport::runMessageLoopUntil(
        [&] { return preferences.isParentOf(juce::Component::getCurrentlyFocusedComponent()); }));
    ASSERT_FALSE(page::isDevicePage(content->getCurrentPage()));

    ASSERT_TRUE(connectDevice(*this, getTamberlyDuon4thGenOptions(VirtualDevice::InitialState::defaults)));
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return page::isDevicePage(content->getCurrentPage()); }));
    testsupport::drainMessageLoop();
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    EXPECT_FALSE(window->isParentOf(focused)) << "the keyboard is with " << describe(focused);
    EXPECT_TRUE(testsupport::waitForDisplayFocus(*preferencesWindow));
}

// Without a window manager nothing gives the keyboard on when a window or dialog goes, and with one
// the window that gets it hands it to its first control. The user reaches a control with Tab,
// opens a window from there (the preferences with their key, About from the "..." menu), or a
// notice of the main window comes by itself, and closes it again however he closes it: Escape, a
// close button, Alt+F4, the notice's own Done or a click beside it. The control he left has the
// keyboard, outlined, its window in front of the others on a display without a window manager
// too, and the next keys he presses on the display's keyboard act on it. After Alt+F4 the window
// manager held the keyboard until Alt was up, and the program never heard Alt go.
TEST_F(PreferencesOverTheMainWindow, AClosedWindowOrDialogGivesTheKeyboardBackToTheControlItCameFrom)
{
    // Escape closes the main window's dialogs through the application's keys.
    KeyboardCommandHandler keys { model, bus, *content };
    const auto clock = std::make_shared<korvalund::analytics::ManualClock>();
    content->getModalHost().setClock(clock);
    openPreferencesWithTheKeyboard(getTamberlyVesk4thGenOptions(VirtualDevice::InitialState::defaults));
    ASSERT_NE(content->getOutputsPanel(), nullptr);
    const auto escape = juce::KeyPress(juce::KeyPress::escapeKey);
    auto& connect = preferences.getRemoteDevicesCategoryPage().getConnectButton();
    auto& clipReset = preferences.getApplicationCategoryPage().getPeakAutoResetMenu().getOpener();
    auto& settingsNotice = content->getModalHost().getSettingsNotSavedDialog();
    auto& writeFailure = content->getModalHost().getPresetWriteFailureDialog();
    auto* inputs = content->getInputsPage();
    ASSERT_NE(inputs, nullptr);
    auto* strips = inputs->getPanel().getChannelStripGroup();
    ASSERT_TRUE(strips != nullptr && strips->getNumStrips() > 0);
    auto& analogue1 = strips->getStrip(0)->getControls();
    auto& gain = analogue1.getKnob();
    auto& name = analogue1.getNameField();
    auto& outputs = content->getOutputsPanel()->getOutputDropDown().getOpener();
    auto& ellipsis = content->getHeader().getEllipsisMenu().getOpener();

    const auto openPreferences = [&]() -> juce::Component*
    {
        EXPECT_TRUE(press(*window, juce::KeyPress(',', juce::ModifierKeys::commandModifier, 0)));
        EXPECT_TRUE(testsupport::waitForDisplayFocus(*preferencesWindow));
        return preferencesWindow.get();
    };
    // From the "..." button that has the keyboard: Space opens its menu on About, Return picks it.
    const auto openAbout = [&]() -> juce::Component*
    {
        EXPECT_TRUE(press(*window, juce::KeyPress(juce::KeyPress::spaceKey)));
        EXPECT_TRUE(testsupport::runMessageLoopUntil([] { return testsupport::numberOfOpenMenus() > 0; }));
        const auto [menu, about] = testsupport::findMenuRow(localise(strings::aboutTitle), *window);
        EXPECT_NE(menu, nullptr);
        if (menu != nullptr)
            menu->keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
        EXPECT_TRUE(testsupport::waitForDisplayFocus(*aboutWindow));
        return aboutWindow.get();
    };
    const auto closeWithEscape = [&](juce::Component& closing) { EXPECT_TRUE(press(closing, escape)); };
    // The pointer of a user at the keyboard rests away from the windows: none of them hears it come
    // in as the closed one goes, which would tell the program that Alt is up.
    const auto closeWithAltF4 = [&](juce::Component& closing)
    {
        const auto screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->totalArea;
        const auto aside = screen.getBottomRight() - juce::Point<int>(1, 1);
        ASSERT_FALSE(window->getScreenBounds().contains(aside) || closing.getScreenBounds().contains(aside));
        juce::Desktop::setMousePosition(aside);
        EXPECT_TRUE(testsupport::closeWithAltF4AsWindowManager(closing));
    };
    const auto closeWithAboutsButton = [&](juce::Component&)
    {
        auto* close = aboutWindow->getCloseButton();
        ASSERT_NE(close, nullptr);
        EXPECT_TRUE(testsupport::clickAt(*aboutWindow, testsupport::centreIn(*aboutWindow, *close)));
    };
    const auto closeWithTheWindowManagersButton
        = [&](juce::Component& closing) { EXPECT_TRUE(testsupport::closeAsWindowManager(closing)); };
    // A notice of the main window that comes by itself, as the program tells one, over the
    // preferences the user works in; he reads it before he answers.
    const auto tell = [&](ModalDialog& notice)
    {
        return [&, told = &notice]() -> juce::Component*
        {
            Modal modal;
            modal.dialog = told->getKind();
            modal.arrival = Modal::Arrival::byItself;
            bus.dispatch<actions::ShowModalDialog>(modal);
            EXPECT_TRUE(testsupport::runMessageLoopUntil([&] { return told->isShowing(); }));
            EXPECT_TRUE(testsupport::waitForDisplayFocus(*window));
            clock->advance(ModalHost::pauseBeforeAnswers);
            testsupport::drainMessageLoop();
            return window.get();
        };
    };
    const auto clickIn = [&](std::function<juce::Component&()> target)
    {
        return [&, target](juce::Component& closing)
        { EXPECT_TRUE(testsupport::clickAt(closing, testsupport::centreIn(closing, target()))); };
    };
    const auto clickDone = [&](ModalDialog& notice)
    {
        return clickIn([told = &notice]() -> juce::Component& { return told->getFooter().getPrimaryButton(); });
    };
    const auto clickBeside = [&](juce::Component& closing)
    {
        const juce::Point<int> corner(8, closing.getHeight() - 8);
        ASSERT_FALSE(settingsNotice.getScreenBounds().contains(closing.localPointToGlobal(corner)));
        EXPECT_TRUE(testsupport::clickAt(closing, corner));
    };

    const auto gainNow = [&] { return gain.getValue(); };
    double gainBefore = 0.0;
    struct Case
    {
        const char* what;
        // The control the user reaches with Tab before opening the window, and its window.
        juce::Component* opener;
        juce::Component* from;
        // Opens the window or dialog and returns the window that closes.
        std::function<juce::Component*()> open;
        std::function<void(juce::Component&)> close;
        // What the user presses next on the display's keyboard, and what that does.
        std::vector<std::string> keys;
        std::function<bool()> answered;
        // Closed with the pointer, after which the outline shows only at the next key.
        bool byPointer = false;
        // The preferences' category the opener is in, and a window the user left open in front of
        // the opener's before he went on.
        Category category = Category::remoteDevices;
        juce::Component* inFront = nullptr;
    };
    const Case cases[] = {
        { "the preferences, Escape, from Analogue 1's gain", &gain, window.get(), openPreferences, closeWithEscape,
            { "Up" }, [&] { return testsupport::runMessageLoopUntil([&] { return gainNow() > gainBefore + 0.5; }); } },
        { "the preferences, the window manager's close button, from the outputs drop-down", &outputs, window.get(),
            openPreferences, closeWithTheWindowManagersButton, { "space" }, aMenuOpened },
        { "the preferences, Alt+F4, from Analogue 1's gain", &gain, window.get(), openPreferences, closeWithAltF4,
            { "Up" }, [&] { return testsupport::runMessageLoopUntil([&] { return gainNow() > gainBefore + 0.5; }); } },
        { "the preferences, Alt+F4, from Analogue 1's name: letters type", &name, window.get(), openPreferences,
            closeWithAltF4, { "K", "i", "c", "k", "Return" },
            [&] { return testsupport::runMessageLoopUntil([&] { return name.getText() == "Kick"; }); } },
        { "the preferences, Alt+F4, from the outputs drop-down: their key opens them again", &outputs, window.get(),
            openPreferences, closeWithAltF4, { "ctrl+comma" },
            [&] { return testsupport::runMessageLoopUntil([&] { return preferencesWindow->isActiveWindow(); }); } },
        { "About, Escape, from the \"...\" button", &ellipsis, window.get(), openAbout, closeWithEscape, { "space" },
            aMenuOpened },
        { "About, its close button, from the \"...\" button", &ellipsis, window.get(), openAbout, closeWithAboutsButton,
            { "space" }, aMenuOpened, true },
        { "About, its close button, from the \"...\" button, the preferences standing over the main window", &ellipsis,
            window.get(), openAbout, closeWithAboutsButton, { "space" }, aMenuOpened, true, Category::remoteDevices,
            preferencesWindow.get() },
        { "the settings notice, Done, from the preferences' clip reset", &clipReset, preferencesWindow.get(),
            tell(settingsNotice), clickDone(settingsNotice), { "space" }, aMenuOpened, true, Category::application },
        { "the settings notice, Escape, from the preferences' clip reset", &clipReset, preferencesWindow.get(),
            tell(settingsNotice), closeWithEscape, { "space" }, aMenuOpened, false, Category::application },
        { "the settings notice, its close button, from the preferences' clip reset", &clipReset,
            preferencesWindow.get(), tell(settingsNotice),
            clickIn([&]() -> juce::Component& { return settingsNotice.getHeader().getCloseButton(); }), { "space" },
            aMenuOpened, true, Category::application },
        { "the settings notice, a click beside it, from the preferences' clip reset", &clipReset,
            preferencesWindow.get(), tell(settingsNotice), clickBeside, { "space" }, aMenuOpened, true,
            Category::application },
        { "a preset's write failure, Done, from the preferences' clip reset", &clipReset, preferencesWindow.get(),
            tell(writeFailure), clickDone(writeFailure), { "space" }, aMenuOpened, true, Category::application },
        { "the phone's dialog, opened from the preferences' button", &connect, preferencesWindow.get(),
            [&]() -> juce::Component*
            {
                EXPECT_TRUE(press(*preferencesWindow, juce::KeyPress(juce::KeyPress::spaceKey)));
                EXPECT_TRUE(testsupport::waitForDisplayFocus(*window));
                EXPECT_TRUE(testsupport::runMessageLoopUntil(
                    [&] { return content->getModalHost().getConnectMobileAppDialog().isShowing(); }));
                return window.get();
            },
            closeWithEscape, {}, {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each from the window the opener is in, as the user left it.
        auto* from = c.from;
        for (auto* other : std::initializer_list<juce::Component*> { preferencesWindow.get(), aboutWindow.get() })
            if (other != from)
                other->setVisible(false);
        if (from == preferencesWindow.get() || c.inFront == preferencesWindow.get())
        {
            ASSERT_NE(openPreferences(), nullptr);
            ASSERT_TRUE(clickInPreferences(*preferences.getCategoryButton(c.category)));
            ASSERT_TRUE(testsupport::runMessageLoopUntil(
                [&] { return from != preferencesWindow.get() || c.opener->isShowing(); }));
        }
        // Without a window manager the window the user goes to takes the keyboard and stays where
        // it is in the display's stacking order.
        from->toFront(true);
        ASSERT_TRUE(testsupport::waitForDisplayFocus(*from));
        testsupport::drainMessageLoop();
        if (c.inFront != nullptr)
        {
            ASSERT_TRUE(testsupport::isInFrontOf(*c.inFront, *from));
        }
        ASSERT_NO_FATAL_FAILURE(tabTo(*from, *c.opener));
        auto* focused = juce::Component::getCurrentlyFocusedComponent();
        gainBefore = gainNow();

        auto* closing = c.open();
        ASSERT_NE(closing, nullptr);
        testsupport::drainMessageLoop();
        ASSERT_FALSE(c.opener->hasKeyboardFocus(true)) << "the window took the keyboard";

        c.close(*closing);
        testsupport::drainMessageLoop();
        EXPECT_TRUE(testsupport::waitForDisplayFocus(*from));
        testsupport::drainMessageLoop();
        EXPECT_EQ(juce::Component::getCurrentlyFocusedComponent(), focused)
            << "the keyboard is on " << describe(juce::Component::getCurrentlyFocusedComponent());
        for (auto* other : { closing, c.inFront })
            if (other != nullptr && other != from && other->isVisible())
                EXPECT_TRUE(testsupport::isInFrontOf(*from, *other)) << "the window with the keyboard is behind";
        if (from == window.get() && ! c.byPointer)
        {
            EXPECT_TRUE(testsupport::runMessageLoopUntil(
                [&] { return test::isOutlinePaintedRound(content->getFocusOutline(), *window, *focused); }))
                << "the outline is round " << describe(content->getFocusOutline().getOutlinedComponent());
        }
        if (! c.keys.empty())
        {
            ASSERT_TRUE(testsupport::pressKeysOnTheDisplay(c.keys));
            EXPECT_TRUE(c.answered()) << "the keys reached "
                                      << describe(juce::Component::getCurrentlyFocusedComponent());
        }
        testsupport::drainMessageLoop();
    }
}

// The preferences become the active window again with the control the user had in them: coming
// back from another program, or from the main window's notice that the settings were not saved,
// which the user closed and which gives the keyboard back where it came from. Only a window that had
// no control with the keyboard gives it to its first.
TEST_F(PreferencesOverTheMainWindow, ThePreferencesActiveAgainKeepTheControlTheUserHad)
{
    // Escape closes the main window's dialogs through the application's keys.
    KeyboardCommandHandler keys { model, bus, *content };
    openPreferencesWithTheKeyboard();
    auto& notice = content->getModalHost().getSettingsNotSavedDialog();
    auto& clipReset = preferences.getApplicationCategoryPage().getPeakAutoResetMenu().getOpener();
    auto* remoteDevices = preferences.getCategoryButton(Category::remoteDevices);
    ASSERT_NE(remoteDevices, nullptr);
    struct Case
    {
        const char* what;
        // The category shown, the control the user goes to, and what he does there first.
        Category category;
        juce::Component* control;
        std::function<void()> use;
        // The user goes elsewhere, and comes back.
        std::function<void()> leave;
        std::function<void()> comeBack;
        // What the next key on the display's keyboard does there.
        std::vector<std::string> keys;
        std::function<bool()> answered;
    };
    const Case cases[] = {
        { "another program, then the window manager's focus back, on the remote devices' category", Category::device,
            remoteDevices, [] {}, [] { ASSERT_TRUE(testsupport::focusAnotherProgramAsWindowManager()); },
            [&] { ASSERT_TRUE(testsupport::focusAsWindowManager(*preferencesWindow)); }, { "space" },
            [&]
            {
                return testsupport::runMessageLoopUntil(
                    [&] { return preferences.getSelectedCategory() == Category::remoteDevices; });
            } },
        { "the settings notice, closed with Escape, after a clip reset chosen with the keyboard", Category::application,
            &clipReset,
            [&]
            {
                ASSERT_TRUE(press(*preferencesWindow, juce::KeyPress(juce::KeyPress::spaceKey)));
                ASSERT_TRUE(testsupport::runMessageLoopUntil([] { return testsupport::numberOfOpenMenus() > 0; }));
                // Down to the next time and Return, in the menu's own window.
                const auto [menu, row]
                    = testsupport::findMenuRow(localise(strings::peakAutoResetOff), *preferencesWindow);
                ASSERT_NE(menu, nullptr);
                menu->keyPressed(juce::KeyPress(juce::KeyPress::downKey));
                menu->keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
                ASSERT_TRUE(testsupport::runMessageLoopUntil([] { return testsupport::numberOfOpenMenus() == 0; }));
                testsupport::drainMessageLoop();
            },
            [&]
            {
                Modal lostWork;
                lostWork.dialog = Modal::Dialog::settingsNotSaved;
                bus.dispatch<actions::ShowModalDialog>(lostWork);
                ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return notice.isShowing(); }));
                ASSERT_TRUE(testsupport::waitForDisplayFocus(*window));
            },
            [&]
            {
                ASSERT_TRUE(press(*window, juce::KeyPress(juce::KeyPress::escapeKey)));
                ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return ! notice.isVisible(); }));
            },
            { "space" }, aMenuOpened },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        preferencesWindow->toFront(true);
        ASSERT_TRUE(testsupport::waitForDisplayFocus(*preferencesWindow));
        ASSERT_TRUE(clickInPreferences(*preferences.getCategoryButton(c.category)));
        ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return c.control->isShowing(); }));
        ASSERT_NO_FATAL_FAILURE(tabTo(*preferencesWindow, *c.control));
        ASSERT_NO_FATAL_FAILURE(c.use());
        ASSERT_TRUE(c.control->hasKeyboardFocus(true));
        auto* focused = juce::Component::getCurrentlyFocusedComponent();

        ASSERT_NO_FATAL_FAILURE(c.leave());
        ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return ! preferencesWindow->isActiveWindow(); }));
        testsupport::drainMessageLoop();
        ASSERT_NO_FATAL_FAILURE(c.comeBack());
        ASSERT_TRUE(testsupport::waitForDisplayFocus(*preferencesWindow));
        ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return preferencesWindow->isActiveWindow(); }));
        testsupport::drainMessageLoop();
        EXPECT_EQ(juce::Component::getCurrentlyFocusedComponent(), focused)
            << "the keyboard is on " << describe(juce::Component::getCurrentlyFocusedComponent());
        ASSERT_TRUE(testsupport::pressKeysOnTheDisplay(c.keys));
        EXPECT_TRUE(c.answered()) << "the keys reached " << describe(juce::Component::getCurrentlyFocusedComponent());
    }
}

// Without a window manager the display's focus fell to its root window as a preset file chooser
// closed, and no key reached the program until a click. The user opens the chooser from the
// presets' dialog with the keyboard and closes it again: the control he opened it from has the
// keyboard, and the next key on the display's keyboard, Escape, closes that dialog.
TEST_F(PreferencesOverTheMainWindow, AClosedPresetFileChooserGivesTheKeyboardBackToTheControlItCameFrom)
{
    // Escape closes the main window's dialogs through the application's keys.
    KeyboardCommandHandler keys { model, bus, *content };
    commands.registerAndAddTarget(&target);
    ASSERT_TRUE(connectDevice(*this, getTamberlyDuon4thGenOptions(VirtualDevice::InitialState::defaults)));
    auto& gettingStarted = content->getModalHost().getGettingStartedWithPresetsDialog();
    auto& list = content->getModalHost().getLoadPresetDialog();
    const auto findChooser = []() -> juce::FileChooserDialogBox*
    {
        auto& desktop = juce::Desktop::getInstance();
        for (int index = 0; index < desktop.getNumComponents(); ++index)
            if (auto* box = dynamic_cast<juce::FileChooserDialogBox*>(desktop.getComponent(index));
                box != nullptr && box->isShowing())
                return box;
        return nullptr;
    };
    const auto findButton = [](juce::Component& parent, const juce::String& text) -> juce::Button*
    {
        std::function<juce::Button*(juce::Component&)> find = [&](juce::Component& in) -> juce::Button*
        {
            for (auto* child : in.getChildren())
                if (auto* button = dynamic_cast<juce::Button*>(child); button != nullptr && button->getButtonText() == text)
                    return button;
                else if (auto* found = find(*child))
                    return found;
            return nullptr;
        };
        return find(parent);
    };

    // With Tab and Space on the presets button.
    const auto openThePresets = [&]
    {
        ASSERT_NO_FATAL_FAILURE(tabTo(*window, content->getPresetsButton()));
        ASSERT_TRUE(press(*window, juce::KeyPress(juce::KeyPress::spaceKey)));
    };
    struct Case
    {
        const char* what;
        // Opens the presets' dialog and returns the control the chooser opens from.
        std::function<juce::Component*()> openDialog;
        // Opens the chooser from that control, which has the keyboard.
        std::function<void(juce::Component&)> openChooser;
        std::function<void(juce::FileChooserDialogBox&)> close;
    };
    const auto space = [&](juce::Component&) { ASSERT_TRUE(press(*window, juce::KeyPress(juce::KeyPress::spaceKey))); };
    const Case cases[] = {
        { "the import's, from the first presets dialog, closed with Escape",
            [&]() -> juce::Component*
            {
                openThePresets();
                EXPECT_TRUE(testsupport::runMessageLoopUntil([&] { return gettingStarted.isShowing(); }));
                return &gettingStarted.getFooter().getSecondaryButton();
            },
            space,
            [&](juce::FileChooserDialogBox&) { ASSERT_TRUE(testsupport::pressKeysOnTheDisplay({ "Escape" })); } },
        { "the export's, from a preset's menu in the list, closed with its Cancel button",
            [&]() -> juce::Component*
            {
                storePreset("Live");
                openThePresets();
                EXPECT_TRUE(testsupport::runMessageLoopUntil([&] { return list.isShowing(); }));
                auto* row = list.findRow("Live");
                return row != nullptr ? &row->getEllipsisMenu().getOpener() : nullptr;
            },
            [&](juce::Component&)
            {
                ASSERT_TRUE(press(*window, juce::KeyPress(juce::KeyPress::spaceKey)));
                ASSERT_TRUE(testsupport::runMessageLoopUntil([] { return testsupport::numberOfOpenMenus() > 0; }));
                const auto [menu, item] = testsupport::findMenuRow(localise(strings::_export), *window);
                ASSERT_NE(menu, nullptr);
                ASSERT_TRUE(testsupport::runMessageLoopUntil(
                    [&]
                    {
                        testsupport::moveMouseTo(*menu, menu->getLocalArea(item, item->getLocalBounds()).getCentre());
                        return testsupport::isMenuRowLit(*item);
                    }));
                menu->keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
            },
            [&](juce::FileChooserDialogBox& chooser)
            {
                auto* cancel = findButton(chooser, "Cancel");
                ASSERT_NE(cancel, nullptr);
                ASSERT_TRUE(testsupport::clickAt(chooser, testsupport::centreIn(chooser, *cancel)));
            } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        window->toFront(true);
        ASSERT_TRUE(testsupport::waitForDisplayFocus(*window));
        auto* opener = c.openDialog();
        ASSERT_NE(opener, nullptr);
        ASSERT_NO_FATAL_FAILURE(tabTo(*window, *opener));
        auto* focused = juce::Component::getCurrentlyFocusedComponent();
        ASSERT_NO_FATAL_FAILURE(c.openChooser(*opener));
        juce::FileChooserDialogBox* chooser = nullptr;
        ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return (chooser = findChooser()) != nullptr; }));
        ASSERT_TRUE(testsupport::waitForDisplayFocus(*chooser));

        ASSERT_NO_FATAL_FAILURE(c.close(*chooser));
        ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return findChooser() == nullptr; }));
        testsupport::drainMessageLoop();
        EXPECT_TRUE(testsupport::waitForDisplayFocus(*window));
        EXPECT_EQ(juce::Component::getCurrentlyFocusedComponent(), focused)
            << "the keyboard is on " << describe(juce::Component::getCurrentlyFocusedComponent());
        ASSERT_TRUE(testsupport::pressKeysOnTheDisplay({ "Escape" }));
        EXPECT_TRUE(testsupport::runMessageLoopUntil([&] { return ! model.getCurrentModalDialog().has_value(); }))
            << "Escape closes the presets' dialog";
        actions::closeModalDialogs(bus, { Modal::Dialog::gettingStartedWithPresets, Modal::Dialog::loadPreset });
        testsupport::drainMessageLoop();
    }
}

// A keyboard user on a channel's name presses the preferences' shortcut: the window's command
// runs, and the name, reached with Tab and not being edited, neither changes nor starts an edit.
TEST_F(PreferencesOverTheMainWindow, CtrlCommaOnAFocusedNameOpensThePreferencesAndTypesNothing)
{
    commands.registerAndAddTarget(&target);
    ASSERT_TRUE(connectDevice(*this, getTamberlyDuon4thGenOptions(VirtualDevice::InitialState::defaults)));
    struct Case
    {
        const char* what;
        Page page;
        std::function<TextField*()> name;
    };
    const Case cases[] = {
        { "an input's name", Page::inputsPage,
            [&]() -> TextField*
            {
                auto* page = content->getInputsPage();
                auto* strips = page != nullptr ? page->getPanel().getChannelStripGroup() : nullptr;
                return strips != nullptr && strips->getNumStrips() > 0
                    ? &strips->getStrip(0)->getControls().getNameField()
                    : nullptr;
            } },
        { "a mixer channel's name", Page::mixerPage,
            [&]() -> TextField*
            {
                auto* page = content->getMixerPage();
                if (page == nullptr || page->getChannelStripGroups().isEmpty()
                    || page->getChannelStripGroups().getFirst()->getNumChannelStrips() == 0)
                    return nullptr;
                return &page->getChannelStripGroups().getFirst()->getChannelStrip(0)->getHeader().getNameEditor();
            } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        bus.dispatch<actions::SetActivePage>(c.page);
        ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return model.getActivePage() == c.page; }));
        window->toFront(true);
        ASSERT_TRUE(testsupport::waitForDisplayFocus(*window));
        testsupport::drainMessageLoop();
        auto* name = c.name();
        ASSERT_NE(name, nullptr);
        ASSERT_TRUE(name->isShowing());
        const auto before = name->getText();
        for (int tab = 0; tab < 80 && ! name->hasKeyboardFocus(true); ++tab)
            ASSERT_TRUE(press(*window, juce::KeyPress(juce::KeyPress::tabKey)));
        ASSERT_TRUE(name->hasKeyboardFocus(true)) << describe(juce::Component::getCurrentlyFocusedComponent());
        ASSERT_EQ(name->getState(), TextField::State::idle);

        // As the display gives the key: with its character, which a field could type.
        ASSERT_TRUE(press(*window, juce::KeyPress(',', juce::ModifierKeys::commandModifier, ',')));
        EXPECT_TRUE(testsupport::waitForDisplayFocus(*preferencesWindow)) << "the preferences open";
        EXPECT_TRUE(preferencesWindow->isVisible());
        EXPECT_EQ(name->getText(), before) << "nothing is typed";
        EXPECT_EQ(name->getState(), TextField::State::idle) << "no edit starts";
        testsupport::drainMessageLoop();
        EXPECT_EQ(name->getText(), before);

        if (preferencesWindow->isVisible())
        {
            ASSERT_TRUE(press(*preferencesWindow, juce::KeyPress(juce::KeyPress::escapeKey)));
            ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return ! preferencesWindow->isVisible(); }));
        }
    }
}

// Both real windows with the real remote-control server, and the Node phone a row starts.
class TwoWindowsWithAPhone : public PreferencesOverTheMainWindow
{
protected:
    TwoWindowsWithAPhone()
    {
        server = std::make_unique<Aes70Server>(model, bus, store);
        content->getModalHost().setClock(clock);
    }

    ~TwoWindowsWithAPhone() override
    {
        phone.reset();
        server.reset();
        testsupport::drainMessageLoop();
    }

    // The reset row's button, scrolled into the window with the wheel as a user brings it up.
    juce::Component* findResetButton()
    {
        auto* page = preferences.getDeviceCategoryPage();
        if (page == nullptr)
            return nullptr;
        std::function<juce::Component*(juce::Component&)> find = [&](juce::Component& parent) -> juce::Component*
        {
            for (auto* child : parent.getChildren())
                if (child->getComponentID() == componentIds::DeviceCategoryPageIds::factoryResetButtonId)
                    return child;
                else if (auto* found = find(*child))
                    return found;
            return nullptr;
        };
        auto* button = find(*page);
        if (button == nullptr)
            return nullptr;
        const auto wheelAt = testsupport::centreIn(*preferencesWindow, *page);
        for (int turn = 0; turn < 40; ++turn)
        {
            const auto centre = testsupport::centreIn(*preferencesWindow, *button);
            auto* hit = preferencesWindow->getComponentAt(centre);
            if (hit == button || button->isParentOf(hit))
                return button;
            testsupport::scrollAt(*preferencesWindow, wheelAt, -0.3f);
            testsupport::drainMessageLoop();
        }
        return nullptr;
    }

    // A phone of the checkout's Node peers that asks to pair; none without node or its packages.
    std::unique_ptr<remoteServerTestSupport::NodePhone> askToPair() const
    {
        return remoteServerTestSupport::NodePhone::start(*server, {});
    }

    // The main window shows a phone's request the user can answer.
    bool asks()
    {
        auto& connect = content->getModalHost().getConnectMobileAppDialog();
        const auto pending = model.getPendingRemoteClient();
        return connect.isShowing() && connect.getFooter().getSecondaryButton().isShowing() && pending.has_value()
            && pending->state == PendingRemoteClient::State::awaitingApproval;
    }

    std::string pendingKey() const
    {
        return model.getPendingRemoteClient().value_or(PendingRemoteClient {}).publicKey;
    }

    // The user raises the main window, which the preferences may overlap, and clicks there.
    void clickInMain(juce::Component& target)
    {
        window->toFront(true);
        ASSERT_TRUE(testsupport::waitForDisplayFocus(*window));
        clickInFront(target);
    }

    // A click in the main window as it stands, in front, once the user has read what it shows: a
    // phone's request takes his input once he paused.
    void clickInFront(juce::Component& target)
    {
        clock->advance(ModalHost::pauseBeforeAnswers);
        ASSERT_TRUE(target.isShowing());
        ASSERT_TRUE(testsupport::clickAt(*window, testsupport::centreIn(*window, target)));
        testsupport::drainMessageLoop();
    }

    // Scan QR code in the phone's request, and the phone sends the code it reads: it is paired.
    void scanAndPair(remoteServerTestSupport::NodePhone& asking)
    {
        auto& host = content->getModalHost();
        clickInFront(host.getConnectMobileAppDialog().getFooter().getPrimaryButton());
        ASSERT_TRUE(asking.waitFor("scan")) << testing::PrintToString(asking.getLines());
        ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return host.getScanQrCodeDialog().isShowing(); }));
        asking.send(model.getPendingRemoteClient()->token.toStdString());
        ASSERT_TRUE(asking.waitFor("secure")) << testing::PrintToString(asking.getLines());
    }

    // The preferences shown in front with the keyboard: opened anew with their key from the main
    // window, as a window shown comes above the others on any display.
    void bringUpThePreferences()
    {
        if (preferencesWindow->isVisible())
        {
            preferencesWindow->toFront(true);
            ASSERT_TRUE(testsupport::waitForDisplayFocus(*preferencesWindow));
            ASSERT_TRUE(press(*preferencesWindow, juce::KeyPress(juce::KeyPress::escapeKey)));
            ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return ! preferencesWindow->isVisible(); }));
        }
        window->toFront(true);
        ASSERT_TRUE(testsupport::waitForDisplayFocus(*window));
        ASSERT_TRUE(press(*window, juce::KeyPress(',', juce::ModifierKeys::commandModifier, 0)));
        ASSERT_TRUE(testsupport::waitForDisplayFocus(*preferencesWindow));
        ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return preferencesWindow->isActiveWindow(); }));
        ASSERT_TRUE(testsupport::isInFrontOf(*preferencesWindow, *window));
    }

    remoteServerTestSupport::RefusedAdvertising advertising;
    InMemoryCredentialStore store;
    std::shared_ptr<korvalund::analytics::ManualClock> clock = std::make_shared<korvalund::analytics::ManualClock>();
    std::unique_ptr<Aes70Server> server;
    std::unique_ptr<remoteServerTestSupport::NodePhone> phone;
};

// The main window's dialogs asked for while the user is in the preferences (the phone app's
// dialog from their button, a phone's request) show in the main window, which comes to the front
// with them and the keyboard, on a display without a window manager too (whom it asks to raise
// it, as a window manager would): the preferences stay open behind. So does a dialog that comes by
// itself (a phone's request, a notice) once the user clicked the main window beside the
// preferences, which without a window manager gives it the keyboard and raises nothing. Once the
// user closes the dialog he opened from the preferences, answers the request that came while he
// was there, or the phone leaves and the program closes its request or the code to scan, the
// keyboard goes back to the control he left, with its window in front.
TEST_F(TwoWindowsWithAPhone, TheMainWindowComesToTheFrontWithItsDialogAskedForFromThePreferences)
{
    KeyboardCommandHandler keys { model, bus, *content };
    openPreferencesWithTheKeyboard();
    auto& connectButton = preferences.getRemoteDevicesCategoryPage().getConnectButton();
    auto& host = content->getModalHost();
    auto& connect = host.getConnectMobileAppDialog();
    auto& notice = host.getSettingsNotSavedDialog();
    const auto phoneAsks = [&]
    {
        phone = askToPair();
        ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return asks(); }, std::chrono::seconds(30)))
            << testing::PrintToString(phone->getLines());
    };
    const auto phoneLeaves = [&]
    {
        phone.reset();
        ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return ! host.isVisible(); }, std::chrono::seconds(30)));
    };
    struct Case
    {
        const char* what;
        const char* screenshot;
        std::function<void()> open;
        ModalDialog* dialog;
        std::function<void()> close;
        // The control in the preferences that has the keyboard once the dialog has closed; none:
        // the one that had it as the dialog came.
        juce::Component* keyboardBack;
        bool needsPhone = false;
        // The user clicked the main window beside the preferences before the dialog came.
        bool besideThePreferences = false;
    };
    const Case cases[] = {
        { "the phone app's dialog, from the preferences' button", "connect-phone-from-preferences.png",
            [&]
            {
                ASSERT_TRUE(clickInPreferences(*preferences.getCategoryButton(Category::remoteDevices)));
                ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return connectButton.isShowing(); }));
                ASSERT_TRUE(clickInPreferences(connectButton));
                ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return connect.isShowing(); }));
            },
            &connect, [&] { ASSERT_TRUE(press(*window, juce::KeyPress(juce::KeyPress::escapeKey))); }, &connectButton },
        { "a phone's request to pair, answered with Cancel", "phone-request-over-the-preferences.png", phoneAsks,
            &connect,
            [&]
            {
                clickInFront(connect.getFooter().getSecondaryButton());
                EXPECT_EQ(phone->waitForAnswer(), "rejected");
            },
            nullptr, true },
        { "a phone's request to pair; the phone leaves", nullptr, phoneAsks, &connect, phoneLeaves, nullptr, true },
        { "a phone's request to pair, Scan QR code; the phone leaves", nullptr, phoneAsks, &connect,
            [&]
            {
                clickInFront(connect.getFooter().getPrimaryButton());
                ASSERT_TRUE(phone->waitFor("scan")) << testing::PrintToString(phone->getLines());
                ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return host.getScanQrCodeDialog().isShowing(); }));
                phoneLeaves();
            },
            nullptr, true },
        { "a phone's request to pair after a click beside the preferences, answered with Cancel",
            "phone-request-after-a-click-beside-the-preferences.png", phoneAsks, &connect,
            [&]
            {
                clickInFront(connect.getFooter().getSecondaryButton());
                EXPECT_EQ(phone->waitForAnswer(), "rejected");
            },
            nullptr, true, true },
        { "the settings notice after a click beside the preferences, Done", nullptr,
            [&]
            {
                Modal told;
                told.dialog = Modal::Dialog::settingsNotSaved;
                told.arrival = Modal::Arrival::byItself;
                bus.dispatch<actions::ShowModalDialog>(told);
                ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return notice.isShowing(); }));
            },
            &notice, [&] { clickInFront(notice.getFooter().getPrimaryButton()); }, nullptr, false, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        if (c.needsPhone && ! remoteServerTestSupport::NodePhone::findPeers())
        {
            std::cout << "skipped: node or its packages are missing (npm ci in libraries/oca/tests/node)\n";
            continue;
        }
        ASSERT_NO_FATAL_FAILURE(bringUpThePreferences());
        if (c.besideThePreferences)
        {
            // A spot of the main window to the right of the preferences centred over it.
            const auto spot = juce::Point<int>(
                (window->getScreenBounds().getRight() + preferencesWindow->getScreenBounds().getRight()) / 2,
                window->getScreenBounds().getCentreY());
            ASSERT_FALSE(preferencesWindow->getScreenBounds().contains(spot));
            ASSERT_TRUE(testsupport::clickAt(*window, window->getLocalPoint(nullptr, spot)));
            ASSERT_TRUE(testsupport::waitForDisplayFocus(*window));
            testsupport::drainMessageLoop();
            ASSERT_TRUE(testsupport::isInFrontOf(*preferencesWindow, *window)) << "nothing raised the main window";
        }
        auto& userIn = c.besideThePreferences ? *window : static_cast<juce::Component&>(*preferencesWindow);
        auto& other = c.besideThePreferences ? static_cast<juce::Component&>(*preferencesWindow) : *window;
        auto* had = juce::Component::getCurrentlyFocusedComponent();
        ASSERT_TRUE(userIn.isParentOf(had)) << describe(had);
        testsupport::WindowManagerRequests requests;
        c.open();
        ASSERT_TRUE(c.dialog->isShowing());
        EXPECT_TRUE(testsupport::isInFrontOf(*window, *preferencesWindow)) << "the dialog is seen";
        EXPECT_TRUE(testsupport::runMessageLoopUntil([&] { return requests.lastAskedBy(*window, "_NET_ACTIVE_WINDOW"); }));
        EXPECT_TRUE(testsupport::waitForDisplayFocus(*window));
        // A dialog that came by itself takes the keyboard once the user pauses.
        clock->advance(ModalHost::pauseBeforeAnswers);
        EXPECT_TRUE(testsupport::runMessageLoopUntil(
            [&] { return c.dialog->isParentOf(juce::Component::getCurrentlyFocusedComponent()); }))
            << describe(juce::Component::getCurrentlyFocusedComponent()) << " has the keyboard";
        EXPECT_TRUE(preferencesWindow->isVisible());
        if (c.screenshot != nullptr)
        {
            EXPECT_TRUE(testsupport::saveScreenshot(*window, juce::File(c.screenshot)));
        }

        c.close();
        ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return ! host.isVisible(); }));
        testsupport::drainMessageLoop();
        EXPECT_TRUE(testsupport::waitForDisplayFocus(userIn));
        EXPECT_TRUE(testsupport::isInFrontOf(userIn, other)) << "the window with the keyboard is seen";
        auto* focused = juce::Component::getCurrentlyFocusedComponent();
        EXPECT_EQ(focused, c.keyboardBack != nullptr ? c.keyboardBack : had) << describe(focused);
        phone.reset();
    }
}

// "Connect your remote device" is how a user pairs: opened from the preferences it shows in the
// main window, and a phone that asks meanwhile is asked about there as any request is: named, with
// its buttons, over both windows, as one the user may not put off. Only his answer reaches the
// phone. A phone that leaves unanswered leaves the dialog as the user opened it, with the keyboard,
// and his Escape gives the keyboard back to the preferences' button.
TEST_F(TwoWindowsWithAPhone, APhoneThatAsksWhileTheConnectDialogShowsIsAskedAboutThere)
{
    if (! remoteServerTestSupport::NodePhone::findPeers())
        GTEST_SKIP() << "skipped: node or its packages are missing (npm ci in libraries/oca/tests/node)";
    KeyboardCommandHandler keys { model, bus, *content };
    openPreferencesWithTheKeyboard();
    auto& connectButton = preferences.getRemoteDevicesCategoryPage().getConnectButton();
    auto& host = content->getModalHost();
    auto& connect = host.getConnectMobileAppDialog();
    struct Case
    {
        const char* what;
        // Whether he goes back to the preferences before the phone asks.
        bool backToThePreferences;
        std::function<void()> answer;
        // None: the phone left.
        const char* heard;
    };
    const Case cases[] = {
        { "Escape at the dialog, then Cancel", false,
            [&]
            {
                // Once the user has read the request: his keys reach it.
                clock->advance(ModalHost::pauseBeforeAnswers);
                press(*window, juce::KeyPress(juce::KeyPress::escapeKey));
                EXPECT_TRUE(asks()) << "Escape puts the request off";
                EXPECT_EQ(phone->waitForAnswer(), "nothing yet");
                clickInFront(connect.getFooter().getSecondaryButton());
            },
            "rejected" },
        { "back in the preferences as the phone asks; Scan QR code, and the phone pairs", true,
            [&] { scanAndPair(*phone); }, "approved" },
        { "the phone leaves unanswered", false, [&] { phone.reset(); }, nullptr },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(bringUpThePreferences());
        ASSERT_TRUE(clickInPreferences(*preferences.getCategoryButton(Category::remoteDevices)));
        ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return connectButton.isShowing(); }));
        ASSERT_TRUE(clickInPreferences(connectButton));
        ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return connect.isShowing(); }));
        EXPECT_FALSE(windowDialogs::holdsTheProgram(model, Window::application)) << "the user may close his own";
        if (c.backToThePreferences)
        {
            ASSERT_NO_FATAL_FAILURE(bringUpThePreferences());
        }
        else
        {
            ASSERT_TRUE(testsupport::waitForDisplayFocus(*window));
        }

        phone = askToPair();
        EXPECT_TRUE(testsupport::runMessageLoopUntil([&] { return asks(); }, std::chrono::seconds(30)))
            << "the dialog still shows only how to connect";
        EXPECT_TRUE(connect.getHeading().getText().contains("Pixel")) << connect.getHeading().getText();
        EXPECT_TRUE(windowDialogs::holdsTheProgram(model, Window::application));
        EXPECT_FALSE(connect.getHeader().getCloseButton().isVisible());
        EXPECT_TRUE(preferences.getModalHost().isShowing()) << "the request covers the preferences";
        EXPECT_TRUE(testsupport::isInFrontOf(*window, *preferencesWindow));
        EXPECT_TRUE(testsupport::waitForDisplayFocus(*window));
        // A request that came by itself takes the keyboard once the user pauses.
        clock->advance(ModalHost::pauseBeforeAnswers);
        EXPECT_TRUE(testsupport::runMessageLoopUntil(
            [&] { return connect.isParentOf(juce::Component::getCurrentlyFocusedComponent()); }))
            << describe(juce::Component::getCurrentlyFocusedComponent()) << " has the keyboard";
        EXPECT_TRUE(testsupport::saveScreenshot(*window, juce::File("connect-dialog-asks-about-a-phone.png")));

        c.answer();
        if (c.heard == nullptr)
        {
            EXPECT_TRUE(testsupport::runMessageLoopUntil(
                [&] { return ! windowDialogs::holdsTheProgram(model, Window::application); }, 30s));
            testsupport::drainMessageLoop();
            EXPECT_TRUE(connect.isShowing()) << "the user's own dialog closed with the request";
            EXPECT_TRUE(connect.getHeader().getCloseButton().isVisible());
            EXPECT_FALSE(connect.getFooter().getSecondaryButton().isShowing());
            EXPECT_TRUE(connect.isParentOf(juce::Component::getCurrentlyFocusedComponent()))
                << describe(juce::Component::getCurrentlyFocusedComponent()) << " has the keyboard";
            EXPECT_TRUE(press(*window, juce::KeyPress(juce::KeyPress::escapeKey)));
            EXPECT_TRUE(testsupport::waitForDisplayFocus(*preferencesWindow));
            EXPECT_EQ(juce::Component::getCurrentlyFocusedComponent(), &connectButton)
                << describe(juce::Component::getCurrentlyFocusedComponent());
            EXPECT_TRUE(testsupport::isInFrontOf(*preferencesWindow, *window));
        }
        else
        {
            EXPECT_EQ(phone->waitForAnswer(), c.heard);
        }
        EXPECT_TRUE(testsupport::runMessageLoopUntil([&] { return ! host.isVisible(); }));
        EXPECT_FALSE(model.getPendingRemoteClient().has_value());
        EXPECT_FALSE(preferences.getModalHost().isVisible());
        phone.reset();
    }
}

// The user answers a phone's request in the main window, which came to the front with it over
// the preferences and the confirmation they show, or the phone leaves once he chose to scan the
// code: the keyboard stays in the main window, where he is, on the control he last had there, and
// what he types there next never reaches the confirmation behind, which waits as it was. Their key
// brings the preferences, open behind, to the front with the keyboard, on a display without a
// window manager too.
TEST_F(TwoWindowsWithAPhone, KeysTypedAfterARequestNeverReachTheConfirmationBehind)
{
    if (! remoteServerTestSupport::NodePhone::findPeers())
        GTEST_SKIP() << "skipped: node or its packages are missing (npm ci in libraries/oca/tests/node)";
    openPreferencesWithTheKeyboard();
    const korvalund::crypto::KeyPair paired;
    const juce::String pairedKey(paired.getPublicKey().toHexString());
    model.addRemoteClient(pairedKey, "Old phone");
    auto& host = content->getModalHost();
    auto& preferencesHost = preferences.getModalHost();
    auto& remove = preferencesHost.getRemoveRemoteDeviceDialog();
    auto& reset = preferencesHost.getFactoryResetDialog();

    const auto openRemoval = [&]
    {
        ASSERT_TRUE(clickInPreferences(*preferences.getCategoryButton(Category::remoteDevices)));
        auto& page = preferences.getRemoteDevicesCategoryPage();
        ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return page.getNumberOfPhoneRows() > 0; }));
        ASSERT_TRUE(clickInPreferences(page.getRemoveButton(0)));
    };
    const auto openReset = [&]
    {
        ASSERT_TRUE(clickInPreferences(*preferences.getCategoryButton(Category::device)));
        auto* button = findResetButton();
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(clickInPreferences(*button));
    };
    struct Case
    {
        const char* what;
        std::function<void()> open;
        ModalDialog* confirmation;
        // Scan QR code, or Cancel; and the phone leaves before it sends the code.
        bool scans;
        bool leaves = false;
    };
    const Case cases[] = {
        { "the removal's confirmation; the user turns the phone down", openRemoval, &remove, false },
        { "the removal's confirmation; the phone pairs", openRemoval, &remove, true },
        { "the removal's confirmation; Scan QR code, and the phone leaves", openRemoval, &remove, true, true },
        { "the factory reset's confirmation; the user turns the phone down", openReset, &reset, false },
        { "the factory reset's confirmation; the phone pairs", openReset, &reset, true },
    };
    auto& ellipsis = content->getHeader().getEllipsisMenu().getOpener();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        if (! model.findRemoteClient(pairedKey))
            model.addRemoteClient(pairedKey, "Old phone");
        ASSERT_NO_FATAL_FAILURE(bringUpThePreferences());
        // The control the user had in the main window before he went on in the preferences, which
        // stand in front of it.
        window->toFront(true);
        ASSERT_TRUE(testsupport::waitForDisplayFocus(*window));
        ASSERT_NO_FATAL_FAILURE(tabTo(*window, ellipsis));
        preferencesWindow->toFront(true);
        ASSERT_TRUE(testsupport::waitForDisplayFocus(*preferencesWindow));
        c.open();
        ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return c.confirmation->isShowing(); }));
        ASSERT_TRUE(testsupport::runMessageLoopUntil(
            [&] { return c.confirmation->isParentOf(juce::Component::getCurrentlyFocusedComponent()); }));

        phone = askToPair();
        ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return asks(); }, std::chrono::seconds(30)))
            << testing::PrintToString(phone->getLines());
        ASSERT_TRUE(testsupport::waitForDisplayFocus(*window)) << "the request comes with the keyboard";
        if (c.leaves)
        {
            clickInFront(host.getConnectMobileAppDialog().getFooter().getPrimaryButton());
            ASSERT_TRUE(phone->waitFor("scan")) << testing::PrintToString(phone->getLines());
            ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return host.getScanQrCodeDialog().isShowing(); }));
            phone.reset();
        }
        else if (c.scans)
        {
            ASSERT_NO_FATAL_FAILURE(scanAndPair(*phone));
        }
        else
        {
            clickInFront(host.getConnectMobileAppDialog().getFooter().getSecondaryButton());
        }
        if (! c.leaves)
        {
            EXPECT_EQ(phone->waitForAnswer(), c.scans ? "approved" : "rejected");
        }
        ASSERT_TRUE(
            testsupport::runMessageLoopUntil([&] { return ! host.isVisible() && c.confirmation->isShowing(); }, 30s))
            << "the confirmation comes back";
        testsupport::drainMessageLoop();
        EXPECT_EQ(juce::Component::getCurrentlyFocusedComponent(), &ellipsis)
            << describe(juce::Component::getCurrentlyFocusedComponent()) << " has the keyboard";

        for (const auto key : { juce::KeyPress::tabKey, juce::KeyPress::tabKey, juce::KeyPress::spaceKey })
            press(*window, juce::KeyPress(key));
        EXPECT_TRUE(model.findRemoteClient(pairedKey).has_value()) << "the paired phone was removed";
        EXPECT_FALSE(model.getFactoryResetState().has_value()) << "the device is being reset";
        EXPECT_TRUE(c.confirmation->isShowing()) << "the confirmation was answered";
        auto* focused = juce::Component::getCurrentlyFocusedComponent();
        EXPECT_FALSE(preferencesWindow->isParentOf(focused)) << describe(focused) << " has the keyboard";
        EXPECT_TRUE(window->getPeer()->isFocused()) << "the display's focus left the main window";
        EXPECT_TRUE(testsupport::isInFrontOf(*window, *preferencesWindow));

        ASSERT_TRUE(press(*window, juce::KeyPress(',', juce::ModifierKeys::commandModifier, 0)));
        EXPECT_TRUE(testsupport::waitForDisplayFocus(*preferencesWindow));
        testsupport::drainMessageLoop();
        EXPECT_TRUE(testsupport::isInFrontOf(*preferencesWindow, *window)) << "the keyboard went to them unseen";
        EXPECT_TRUE(c.confirmation->isParentOf(juce::Component::getCurrentlyFocusedComponent()))
            << describe(juce::Component::getCurrentlyFocusedComponent()) << " has the keyboard";

        // The next row starts from no dialog and no menu, whatever the keys did.
        bus.dispatch<actions::CloseModalDialog>(c.confirmation->getKind());
        if (const auto opened = windowDialogs::getShown(model, Window::application))
            bus.dispatch<actions::CloseModalDialog>(*opened);
        juce::PopupMenu::dismissAllActiveMenus();
        ASSERT_TRUE(testsupport::runMessageLoopUntil([] { return testsupport::numberOfOpenMenus() == 0; }));
        testsupport::drainMessageLoop();
        phone.reset();
    }
}

// A phone asks while another program has the keyboard: its request waits in the main window, which
// takes neither the display's focus nor the keys typed for that program, and the phone hears
// nothing. The user comes back to the window, where the request has the keyboard; once he turns
// the phone down, the control he last had there has it again.
TEST_F(TwoWindowsWithAPhone, ARequestWhileAnotherProgramHasTheKeyboardWaitsForTheUser)
{
    if (! remoteServerTestSupport::NodePhone::findPeers())
        GTEST_SKIP() << "skipped: node or its packages are missing (npm ci in libraries/oca/tests/node)";
    auto& host = content->getModalHost();
    auto& connect = host.getConnectMobileAppDialog();
    auto& ellipsis = content->getHeader().getEllipsisMenu().getOpener();
    struct Case
    {
        const char* what;
        std::function<void()> comeBack;
    };
    const Case cases[] = {
        { "the window manager gives the window the keyboard",
            [&] { ASSERT_TRUE(testsupport::focusAsWindowManager(*window)); } },
        { "a click on the request",
            [&] { ASSERT_TRUE(testsupport::clickAt(*window, testsupport::centreIn(*window, connect.getHeader()))); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        window->toFront(true);
        ASSERT_TRUE(testsupport::waitForDisplayFocus(*window));
        ASSERT_NO_FATAL_FAILURE(tabTo(*window, ellipsis));
        ASSERT_TRUE(testsupport::focusAnotherProgramAsWindowManager());
        ASSERT_TRUE(testsupport::runMessageLoopUntil(
            [] { return juce::TopLevelWindow::getActiveTopLevelWindow() == nullptr; }));
        // Keys that program's window takes, never one of this application's under the pointer.
        ASSERT_TRUE(testsupport::moveThePointerOffTheWindows());

        phone = askToPair();
        ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return asks(); }, std::chrono::seconds(30)))
            << testing::PrintToString(phone->getLines());
        testsupport::drainMessageLoop();
        clock->advance(ModalHost::pauseBeforeAnswers);
        ASSERT_TRUE(testsupport::pressKeysOnTheDisplay({ "Tab", "Tab", "space", "Tab", "space", "Return" }));
        testsupport::drainMessageLoop();
        EXPECT_FALSE(window->getPeer()->isFocused()) << "the request took the display's focus";
        EXPECT_TRUE(asks()) << "the keys typed for the other program answered the request";
        EXPECT_EQ(phone->getAnswerHeard(), "nothing yet");

        ASSERT_NO_FATAL_FAILURE(c.comeBack());
        ASSERT_TRUE(testsupport::waitForDisplayFocus(*window));
        testsupport::drainMessageLoop();
        EXPECT_TRUE(connect.isParentOf(juce::Component::getCurrentlyFocusedComponent()))
            << describe(juce::Component::getCurrentlyFocusedComponent()) << " has the keyboard";

        clickInFront(connect.getFooter().getSecondaryButton());
        EXPECT_EQ(phone->waitForAnswer(), "rejected");
        ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return ! host.isVisible(); }));
        testsupport::drainMessageLoop();
        EXPECT_EQ(juce::Component::getCurrentlyFocusedComponent(), &ellipsis)
            << describe(juce::Component::getCurrentlyFocusedComponent()) << " has the keyboard";
        ASSERT_TRUE(testsupport::pressKeysOnTheDisplay({ "space" }));
        EXPECT_TRUE(aMenuOpened()) << "the keys reached " << describe(juce::Component::getCurrentlyFocusedComponent());
        phone.reset();
        testsupport::drainMessageLoop();
    }
}

// A phone's request that the program takes off the screen (the device leaving, the end of a
// restart) or that another dialog takes the place of (the developer dialog, opened with its key)
// is no refusal: the phone waits for the user, whose dialog shows it again at once, or once the
// other has closed. The phone that waits its turn behind it is not asked meanwhile.
TEST_F(TwoWindowsWithAPhone, ARequestThatTheProgramTakesAwayComesBackAndWaitsForTheUser)
{
    if (! remoteServerTestSupport::NodePhone::findPeers())
        GTEST_SKIP() << "skipped: node or its packages are missing (npm ci in libraries/oca/tests/node)";
    auto parameters = korvalund::getCommandLineParameters();
    parameters.add("--enable-virtual-devices");
    const korvalund::ScopedCommandLine developer(parameters);
    KeyboardCommandHandler keys { model, bus, *content };
    commands.registerAndAddTarget(&target);
    auto& host = content->getModalHost();
    auto& cancel = host.getConnectMobileAppDialog().getFooter().getSecondaryButton();
    const auto commandAndShift = juce::ModifierKeys::commandModifier | juce::ModifierKeys::shiftModifier;
    const auto device = [] { return getTamberlyDuon4thGenOptions(VirtualDevice::InitialState::defaults); };

    struct Case
    {
        const char* what;
        // What the user did before the phones asked.
        std::function<void()> before;
        std::function<void()> takeAway;
    };
    const Case cases[] = {
        { "the device removed with its developer key", [] {},
            [&]
            {
                // The user has read the request: his keys reach the window again.
                clock->advance(ModalHost::pauseBeforeAnswers);
                ASSERT_TRUE(press(*window, juce::KeyPress('-', commandAndShift, 0)));
                ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return ! model.hasDevice(); }));
            } },
        { "a restart the user confirmed in the preferences ends",
            [&]
            {
                ASSERT_NO_FATAL_FAILURE(bringUpThePreferences());
                // The device's clock setting changes, as a paired phone changes it, and asks to restart.
                bus.dispatch<actions::SetExternalClockFollow>(true);
                auto& restart = preferences.getModalHost().getDeviceRestartDialog();
                ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return restart.isShowing(); }));
                ASSERT_TRUE(clickInPreferences(restart.getConfirmButton()));
                ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return ! restart.isVisible(); }));
            },
            [&]
            {
                ASSERT_TRUE(testsupport::runMessageLoopUntil(
                    [&]
                    {
                        delays->fire(0ms);
                        return model.getDeviceIsRestarting();
                    }));
                ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return ! model.getDeviceIsRestarting(); }));
            } },
        { "the developer dialog opened over it with its key, then closed", [] {},
            [&]
            {
                auto& developer = host.getConnectVirtualDeviceDialog();
                clock->advance(ModalHost::pauseBeforeAnswers);
                ASSERT_TRUE(press(*window, juce::KeyPress('=', commandAndShift, 0)));
                ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return developer.isShowing(); }));
                ASSERT_TRUE(press(*window, juce::KeyPress(juce::KeyPress::escapeKey)));
                ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return ! developer.isVisible(); }));
            } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        if (! model.hasDevice())
        {
            ASSERT_TRUE(connectDevice(*this, device()));
        }
        ASSERT_NO_FATAL_FAILURE(c.before());
        auto first = askToPair();
        ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return asks(); }, 30s))
            << testing::PrintToString(first->getLines());
        const auto firstKey = pendingKey();
        auto second = askToPair();
        ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return server->getWaitingRequestCount() == 1; }, 30s))
            << testing::PrintToString(second->getLines());
        ASSERT_TRUE(testsupport::waitForDisplayFocus(*window));

        c.takeAway();
        EXPECT_EQ(first->waitForAnswer(), "nothing yet");
        EXPECT_TRUE(testsupport::runMessageLoopUntil([&] { return asks() && pendingKey() == firstKey; }))
            << "the request shows again";
        EXPECT_TRUE(windowDialogs::holdsTheProgram(model, Window::application));
        EXPECT_EQ(server->getWaitingRequestCount(), 1u) << "the second waits its turn";
        EXPECT_EQ(second->getAnswerHeard(), "nothing yet");

        // The user's answers, one phone after the other.
        clickInMain(cancel);
        EXPECT_EQ(first->waitForAnswer(), "rejected");
        EXPECT_TRUE(testsupport::runMessageLoopUntil([&] { return asks() && pendingKey() != firstKey; }));
        clickInFront(cancel);
        EXPECT_EQ(second->waitForAnswer(), "rejected");
        EXPECT_TRUE(testsupport::runMessageLoopUntil([&] { return ! host.isVisible(); }));
    }
}

// Each window shows a dialog of its own and answers only for itself: the phone that asks in the
// main window is answered by its own dialogs alone, whatever dialog the preferences show beside
// them (the request, which the user may not put off, covers them until it is answered), and a
// notice closed in the main window stays closed when the preferences' dialog goes. Afterwards no
// dialog is named or shown anywhere, and the header takes clicks again.
TEST_F(TwoWindowsWithAPhone, EachWindowsDialogAnswersOnlyForItself)
{
    const auto peers = remoteServerTestSupport::NodePhone::findPeers();
    if (! peers)
        GTEST_SKIP() << "skipped: node or its packages are missing (npm ci in libraries/oca/tests/node)";
    commands.registerAndAddTarget(&target);
    ASSERT_TRUE(connectDevice(*this, getTamberlyDuon4thGenOptions(VirtualDevice::InitialState::defaults)));

    enum class Step
    {
        openPreferences,
        openConfirmation,
        // The device's clock setting changes, as a paired phone changes it, and asks to restart.
        restartAsked,
        phoneAsks,
        scanQrCode,
        phoneSendsTheCode,
        showNotice,
        doneInTheMainWindow,
        escapeInThePreferences,
    };
    using S = Step;
    struct Case
    {
        const char* what;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        { "a phone pairs while the preferences show their confirmation",
            { S::openPreferences, S::openConfirmation, S::phoneAsks, S::scanQrCode, S::phoneSendsTheCode,
                S::escapeInThePreferences } },
        { "a restart is asked in the preferences while the phone's request shows",
            { S::openPreferences, S::phoneAsks, S::restartAsked, S::scanQrCode, S::phoneSendsTheCode,
                S::escapeInThePreferences } },
        { "a notice of lost work in the main window beside the confirmation",
            { S::showNotice, S::openPreferences, S::openConfirmation, S::doneInTheMainWindow,
                S::escapeInThePreferences } },
    };

    auto& mainHost = content->getModalHost();
    auto& preferencesHost = preferences.getModalHost();
    auto& connect = mainHost.getConnectMobileAppDialog();
    auto& scan = mainHost.getScanQrCodeDialog();
    auto& notice = mainHost.getSettingsNotSavedDialog();
    const auto mainShows = [&] { return windowDialogs::getShown(model, Window::application); };
    const auto preferencesShow = [&] { return windowDialogs::getShown(model, Window::preferences); };
    // Nothing but the pairing's own answers reach the phone.
    const auto phoneWasAnswered = [&]
    {
        phone->waitUntil([](const auto&) { return true; });
        const auto& lines = phone->getLines();
        return std::any_of(lines.begin(), lines.end(),
            [](const std::string& line)
            { return (line.rfind("approval", 0) == 0 && line != "approval approved") || line == "qr denied"; });
    };

    // A row that fails stops there, and the next starts from no dialog and no phone.
    const auto runRow = [&](const Case& c)
    {
        SCOPED_TRACE(c.what);
        // The dialog the preferences show, while they show one.
        ModalDialog* inPreferences = nullptr;
        for (const auto step : c.steps)
        {
            SCOPED_TRACE(static_cast<int>(step));
            const auto mainBefore = mainShows();
            switch (step)
            {
                case S::openPreferences:
                    window->toFront(true);
                    ASSERT_TRUE(testsupport::waitForDisplayFocus(*window));
                    ASSERT_TRUE(
                        testsupport::pressKey(*window, juce::KeyPress(',', juce::ModifierKeys::commandModifier, 0)));
                    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return preferencesWindow->isShowing(); }));
                    ASSERT_TRUE(testsupport::runMessageLoopUntil(
                        [&] { return preferences.getSelectedCategory() == Category::device; }));
                    break;
                case S::openConfirmation:
                {
                    auto* reset = findResetButton();
                    ASSERT_NE(reset, nullptr);
                    ASSERT_TRUE(clickInPreferences(*reset));
                    inPreferences = &preferencesHost.getFactoryResetDialog();
                    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return inPreferences->isShowing(); }));
                    EXPECT_EQ(preferencesShow(), Modal::Dialog::factoryResetConfirmation);
                    EXPECT_EQ(mainShows(), mainBefore) << "the main window's dialog stays";
                    if (mainBefore == Modal::Dialog::settingsNotSaved)
                    {
                        EXPECT_TRUE(notice.isShowing());
                    }
                    break;
                }
                case S::restartAsked:
                    bus.dispatch<actions::SetExternalClockFollow>(true);
                    inPreferences = &preferencesHost.getDeviceRestartDialog();
                    ASSERT_TRUE(testsupport::runMessageLoopUntil(
                        [&]
                        {
                            const auto& current = preferencesHost.getCurrentModal();
                            return current.has_value() && current->dialog == Modal::Dialog::deviceRestartConfirmation;
                        }));
                    testsupport::drainMessageLoop();
                    EXPECT_EQ(preferencesShow(), Modal::Dialog::deviceRestartConfirmation);
                    EXPECT_EQ(mainShows(), Modal::Dialog::connectMobileApp);
                    EXPECT_TRUE(connect.isShowing());
                    EXPECT_FALSE(inPreferences->isShowing()) << "it waits under the phone's request";
                    break;
                case S::phoneAsks:
                    phone = std::make_unique<remoteServerTestSupport::NodePhone>(*peers,
                        std::vector<std::string> { std::to_string(server->getInsecurePort()),
                            std::to_string(server->getSecurePort()), server->getPublicKeyHex() });
                    ASSERT_TRUE(testsupport::runMessageLoopUntil(
                        [&] { return connect.isShowing() && model.getPendingRemoteClient().has_value(); },
                        std::chrono::seconds(30)))
                        << testing::PrintToString(phone->getLines());
                    EXPECT_EQ(mainShows(), Modal::Dialog::connectMobileApp);
                    EXPECT_TRUE(preferencesHost.isShowing()) << "the request covers the preferences";
                    if (inPreferences != nullptr)
                    {
                        EXPECT_EQ(preferencesShow(), inPreferences->getKind());
                        EXPECT_FALSE(inPreferences->isShowing()) << "it waits under the phone's request";
                    }
                    break;
                case S::scanQrCode:
                    clickInMain(connect.getFooter().getPrimaryButton());
                    ASSERT_TRUE(phone->waitFor("scan")) << testing::PrintToString(phone->getLines());
                    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return scan.isShowing(); }));
                    EXPECT_TRUE(preferencesHost.isShowing()) << "the code covers the preferences";
                    if (inPreferences != nullptr)
                    {
                        EXPECT_EQ(preferencesShow(), inPreferences->getKind());
                        EXPECT_FALSE(inPreferences->isShowing());
                    }
                    break;
                case S::phoneSendsTheCode:
                {
                    const auto pending = model.getPendingRemoteClient();
                    ASSERT_TRUE(pending.has_value());
                    const auto key = pending->publicKey;
                    phone->send(pending->token.toStdString());
                    ASSERT_TRUE(phone->waitFor("secure")) << testing::PrintToString(phone->getLines());
                    EXPECT_TRUE(testsupport::runMessageLoopUntil([&] { return ! scan.isVisible(); }));
                    EXPECT_TRUE(model.findRemoteClient(juce::String(key)).has_value());
                    if (inPreferences != nullptr)
                    {
                        EXPECT_TRUE(testsupport::runMessageLoopUntil([&] { return inPreferences->isShowing(); }))
                            << "the preferences' dialog comes back once the phone is paired";
                    }
                    break;
                }
                case S::showNotice:
                {
                    Modal lostWork;
                    lostWork.dialog = Modal::Dialog::settingsNotSaved;
                    bus.dispatch<actions::ShowModalDialog>(lostWork);
                    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return notice.isShowing(); }));
                    break;
                }
                case S::doneInTheMainWindow:
                    clickInMain(notice.getFooter().getPrimaryButton());
                    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return ! notice.isVisible(); }));
                    EXPECT_FALSE(mainShows().has_value());
                    ASSERT_NE(inPreferences, nullptr);
                    EXPECT_TRUE(inPreferences->isShowing());
                    break;
                case S::escapeInThePreferences:
                    ASSERT_NE(inPreferences, nullptr);
                    preferencesWindow->toFront(true);
                    ASSERT_TRUE(testsupport::waitForDisplayFocus(*preferencesWindow));
                    ASSERT_TRUE(testsupport::pressKey(*preferencesWindow, juce::KeyPress(juce::KeyPress::escapeKey)));
                    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return ! inPreferences->isVisible(); }));
                    inPreferences = nullptr;
                    testsupport::drainMessageLoop();
                    EXPECT_TRUE(preferencesWindow->isVisible()) << "the Escape was the dialog's";
                    EXPECT_TRUE(preferences.hasKeyboardFocus(true)) << "the keyboard stays in the preferences";
                    EXPECT_FALSE(preferencesShow().has_value());
                    EXPECT_EQ(mainShows(), mainBefore) << "the main window's dialog stays";
                    EXPECT_FALSE(notice.isVisible()) << "a notice closed once does not come back";
                    EXPECT_FALSE(preferencesHost.isVisible());
                    break;
            }
            if (phone != nullptr)
            {
                EXPECT_FALSE(phoneWasAnswered()) << testing::PrintToString(phone->getLines());
            }
        }

        EXPECT_FALSE(mainShows().has_value());
        EXPECT_FALSE(preferencesShow().has_value());
        EXPECT_FALSE(mainHost.isVisible());
        EXPECT_FALSE(preferencesHost.isVisible());
        // The header's menu opens on the first click.
        clickInMain(content->getHeader().getEllipsisMenu().getOpener());
        EXPECT_TRUE(testsupport::runMessageLoopUntil([] { return testsupport::numberOfOpenMenus() > 0; }));
        juce::PopupMenu::dismissAllActiveMenus();
        ASSERT_TRUE(testsupport::runMessageLoopUntil([] { return testsupport::numberOfOpenMenus() == 0; }));
    };
    for (const auto& c : cases)
    {
        runRow(c);
        phone.reset();
        actions::closeModalDialogs(bus,
            { Modal::Dialog::connectMobileApp, Modal::Dialog::scanQrCode, Modal::Dialog::settingsNotSaved,
                Modal::Dialog::factoryResetConfirmation, Modal::Dialog::deviceRestartConfirmation });
        testsupport::drainMessageLoop();
        // The next row opens the preferences anew.
        if (preferencesWindow->isVisible())
        {
            preferencesWindow->toFront(true);
            ASSERT_TRUE(testsupport::waitForDisplayFocus(*preferencesWindow));
            ASSERT_TRUE(testsupport::pressKey(*preferencesWindow, juce::KeyPress(juce::KeyPress::escapeKey)));
            ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return ! preferencesWindow->isVisible(); }));
        }
    }
}

} // namespace

} // namespace preferencesWindowRunTests
