// The whole preferences content beside the running main content, with a simulated device shown
// through the real mediation: the device category comes with the device and goes with it while the
// window stays, and every category is saved as a picture for a Duon and a Vesk 4th Gen. Then the
// real windows: a dialog asked for in the preferences that the main window shows.

#include "RunningContent.h"

#include "app/AboutContent.h"
#include "app/ApplicationWindow.h"
#include "app/KeyboardCommandHandler.h"
#include "app/PreferencesComponent.h"
#include "app/ToolWindow.h"
#include "app/WindowController.h"

#include "device/models/VirtualDuon4thGen.h"
#include "device/models/VirtualVesk4thGen.h"
#include "device/models/VirtualVesk3rdGen.h"
#include "device/models/VirtualZeqZenth.h"

#include "model/actions/ApplicationActions.h"
#include "model/actions/FactoryResetActions.h"
#include "model/actions/PageActions.h"
#include "testsupport/WindowManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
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

// The application's real windows around the running content, moved by their controller: the
// main window holds the content, the preferences window opens over it.
class PreferencesOverTheMainWindow : public testing::Test, protected test::RunningContent
{
protected:
    PreferencesOverTheMainWindow()
    {
        model.setAnalyticsConsent(korvalund::analytics::Model::Consent::granted);
        start();
        // The main window takes the content over from the test's own parent.
        parent.removeFromDesktop();
        window = std::make_unique<ApplicationWindow>(model, bus, *content);
        preferencesWindow = std::make_unique<PreferencesWindow>(bus, preferences);
        aboutWindow = std::make_unique<ToolWindow>(bus, aboutContent, juce::String(), Window::about);
        controller = std::make_unique<WindowController>(
            *window, *preferencesWindow, *aboutWindow, model, bus, commands, target);
    }

    ~PreferencesOverTheMainWindow() override
    {
        controller.reset();
        aboutWindow.reset();
        preferencesWindow.reset();
        window.reset();
    }

    bool clickInPreferences(juce::Component& component)
    {
        return testsupport::clickAt(*preferencesWindow, testsupport::centreIn(*preferencesWindow, component));
    }

    // The Duon shown, and the preferences opened with their key from the main window: they hold
    // the keyboard, on the first control of the device's settings.
    void openPreferencesWithTheKeyboard()
    {
        commands.registerAndAddTarget(&target);
        ASSERT_TRUE(connectDevice(*this, getTamberlyDuon4thGenOptions(VirtualDevice::InitialState::defaults)));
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

    bool press(juce::Component& where, const juce::KeyPress& key)
    {
        const auto pressed = testsupport::pressKey(where, key);
        testsupport::drainMessageLoop();
        return pressed;
    }

    PreferencesComponent preferences { model, bus };
    AboutContent aboutContent { model };
    std::unique_ptr<ApplicationWindow> window;
    std::unique_ptr<PreferencesWindow> preferencesWindow;
    std::unique_ptr<ToolWindow> aboutWindow;
    std::unique_ptr<WindowController> controller;
};

// The phone's dialog belongs to the main window: asked for in the preferences, it shows there, and
// the main window asks to come to the front with it (its window manager raises it) instead of
// leaving it unseen behind the preferences, which stay open.
TEST_F(PreferencesOverTheMainWindow, ConnectingAPhoneBringsTheMainWindowWithItsDialogToTheFront)
{
    bus.dispatch<actions::ShowPreferences>();
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return preferencesWindow->isActiveWindow(); }));
    ASSERT_TRUE(clickInPreferences(*preferences.getCategoryButton(Category::remoteDevices)));
    auto& connect = preferences.getRemoteDevicesCategoryPage().getConnectButton();
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return connect.isShowing(); }));

    testsupport::WindowManagerRequests requests;
    ASSERT_TRUE(clickInPreferences(connect));
    auto& dialog = content->getModalHost().getConnectMobileAppDialog();
    EXPECT_TRUE(testsupport::runMessageLoopUntil([&] { return dialog.isShowing(); }));
    EXPECT_TRUE(testsupport::runMessageLoopUntil([&] { return requests.lastAskedBy(*window, "_NET_ACTIVE_WINDOW"); }));
    EXPECT_TRUE(preferencesWindow->isVisible());
    EXPECT_TRUE(testsupport::saveScreenshot(*window, juce::File("connect-phone-from-preferences.png")));
}

// Opened with its key and no pointer, the preferences window has the keyboard: it gives it to its
// first control as it shows, whether the display's focus comes before the window's activation or
// after it. Each Tab stop gets the window's own outline and the main window outlines none, Shift+Tab
// goes back, Space and Return press the focused category, Escape closes the window.
TEST_F(PreferencesOverTheMainWindow, OpenedWithItsKeyThePreferencesWindowTakesTheKeyboard)
{
    commands.registerAndAddTarget(&target);
    ASSERT_TRUE(connectDevice(*this, getTamberlyDuon4thGenOptions(VirtualDevice::InitialState::defaults)));
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return preferences.getDeviceCategoryPage() != nullptr; }));
    window->toFront(true);
    ASSERT_TRUE(testsupport::waitForDisplayFocus(*window));
    ASSERT_TRUE(testsupport::pressKey(*window, juce::KeyPress(',', juce::ModifierKeys::commandModifier, 0)));
    ASSERT_TRUE(testsupport::waitForDisplayFocus(*preferencesWindow));
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return preferencesWindow->isActiveWindow(); }));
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
// window (as he would on its sample rate's list) reach none of its controls.
TEST_F(PreferencesOverTheMainWindow, NoKeyReachesWhatADialogCoversOrBlocks)
{
    openPreferencesWithTheKeyboard();
    const auto rate = model.getSampleRate();
    const auto clock = model.getClockSource();
    const auto tab = juce::KeyPress(juce::KeyPress::tabKey);
    const auto backTab = juce::KeyPress(juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0);
    std::vector<juce::KeyPress> round(8, tab);
    round.insert(round.end(), 8, backTab);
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
    auto* presetsDialog = content->getModalHost().getDialogFor(
        model.getPresets().empty() ? Modal::Dialog::gettingStartedWithPresets : Modal::Dialog::loadPreset);
    const Case cases[] = {
        { "the factory reset's confirmation in the preferences",
            [&] { bus.dispatch<actions::factoryReset::Initiate>(); }, preferencesWindow.get(),
            &preferences.getModalHost().getFactoryResetDialog(), round,
            [&] { bus.dispatch<actions::CloseModalDialog>(Modal::Dialog::factoryResetConfirmation); } },
        { "the presets' dialog over the main window",
            [&]
            {
                window->toFront(true);
                ASSERT_TRUE(testsupport::waitForDisplayFocus(*window));
                ASSERT_TRUE(testsupport::clickAt(*window, testsupport::centreIn(*window, presetsButton)));
            },
            window.get(), presetsDialog, round,
            [&] { bus.dispatch<actions::CloseModalDialog>(presetsDialog->getKind()); } },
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

// Without a window manager nothing gives the keyboard on when a window or dialog goes: each one
// closed with Escape hands it back to the window and the control it was opened from.
TEST_F(PreferencesOverTheMainWindow, AClosedWindowOrDialogGivesTheKeyboardBackWhereItCameFrom)
{
    KeyboardCommandHandler keys { model, bus, *content };
    openPreferencesWithTheKeyboard();
    const auto escape = juce::KeyPress(juce::KeyPress::escapeKey);
    auto& connect = preferences.getRemoteDevicesCategoryPage().getConnectButton();

    struct Case
    {
        const char* what;
        // Opens the window or dialog and returns the window where Escape closes it.
        std::function<juce::Component*()> open;
        // Where the keyboard goes back to; none: what had it in the main window.
        juce::Component* opener;
    };
    const auto openPreferences = [&]
    {
        EXPECT_TRUE(press(*window, juce::KeyPress(',', juce::ModifierKeys::commandModifier, 0)));
        EXPECT_TRUE(testsupport::waitForDisplayFocus(*preferencesWindow));
        return preferencesWindow.get();
    };
    const Case cases[] = {
        { "the preferences", openPreferences, nullptr },
        { "the About window",
            [&]() -> juce::Component*
            {
                bus.dispatch<actions::ShowAbout>();
                EXPECT_TRUE(testsupport::waitForDisplayFocus(*aboutWindow));
                return aboutWindow.get();
            },
            nullptr },
        { "the phone's dialog, opened from the preferences",
            [&]() -> juce::Component*
            {
                openPreferences();
                EXPECT_TRUE(clickInPreferences(*preferences.getCategoryButton(Category::remoteDevices)));
                EXPECT_TRUE(testsupport::runMessageLoopUntil([&] { return connect.isShowing(); }));
                EXPECT_TRUE(clickInPreferences(connect));
                EXPECT_TRUE(testsupport::waitForDisplayFocus(*window));
                EXPECT_TRUE(content->getModalHost().getConnectMobileAppDialog().isShowing());
                return window.get();
            },
            &connect },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each from the main window, as the user left it.
        preferencesWindow->setVisible(false);
        window->toFront(true);
        ASSERT_TRUE(testsupport::waitForDisplayFocus(*window));
        testsupport::drainMessageLoop();
        auto* opener = c.opener != nullptr ? c.opener : juce::Component::getCurrentlyFocusedComponent();
        ASSERT_NE(opener, nullptr);
        auto* closing = c.open();
        ASSERT_NE(closing, nullptr);
        testsupport::drainMessageLoop();
        ASSERT_TRUE(press(*closing, escape));
        EXPECT_TRUE(testsupport::waitForDisplayFocus(*opener->getTopLevelComponent()));
        EXPECT_TRUE(testsupport::runMessageLoopUntil(
            [&] { return juce::Component::getCurrentlyFocusedComponent() == opener; }))
            << "the keyboard is on " << describe(juce::Component::getCurrentlyFocusedComponent());
    }
}

} // namespace

} // namespace preferencesWindowRunTests
