/*
 * Checks where windows open and how they behave, first as arithmetic on plain rectangles, then on
 * the About content, then with real windows on a display. Stored values pass through a model into
 * getInitialBounds(), and keepInsideUserArea() moves a window that has grown. The Windows fixture
 * ties the main, preferences and About windows to one controller, so that actions and changes of
 * the model show or hide them. The MainWindow fixture gives ApplicationWindow a content whose
 * least size a test can change. Where an answer may come late, the tests run the message loop
 * until a condition holds.
 */
#include "app/AboutContent.h"
#include "app/ApplicationWindow.h"
#include "app/InitialPlacement.h"
#include "app/ToolWindow.h"
#include "app/WindowController.h"

#include "model/actions/ApplicationActions.h"
#include "testsupport/MessageLoop.h"
#include "testsupport/Process.h"
#include "testsupport/WindowManager.h"
#include "ui/look/LookAndFeel.h"
#include "ui/meters/MeterRefreshDriver.h"

#include "korvalund/widgets/Label.h"
#include "korvalund/widgets/WindowUtilities.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>
#include <typeinfo>
#include <vector>

namespace windowTests
{

namespace
{

using namespace tamberly;

// A model holding the window's stored size and centre, where given.
Model storing(const std::optional<DeviceWindowSize>& size, const std::optional<juce::Point<int>>& centre)
{
    Model model;
    if (size)
        model.setApplicationWindowSize(*size);
    if (centre)
        model.setApplicationWindowPosition(*centre);
    return model;
}

TEST(InitialPlacement, StoredSizeAndCentreElseTheDefaultOnThePrimaryDisplay)
{
    const juce::Rectangle<int> userArea { 0, 25, 1440, 875 };
    const juce::Rectangle<int> defaultBounds { 0, 0, 1000, 700 };
    struct Case
    {
        const char* name;
        std::optional<DeviceWindowSize> size;
        std::optional<juce::Point<int>> centre;
        juce::Rectangle<int> defaults;
        juce::Rectangle<int> expected;
    };
    // Halves are taken in whole numbers. The centre of the area is (1440 / 2, 25 + 875 / 2) =
    // (720, 462), so 1000 × 700 starts at (720 - 500, 462 - 350) = (220, 112). The odd width 1001
    // also halves to 500 and starts at the same x.
    const Case cases[] = {
        { "nothing stored", std::nullopt, std::nullopt, defaultBounds, { 220, 112, 1000, 700 } },
        { "a size without a position", DeviceWindowSize { 800, 600, 0x4E19 }, std::nullopt, defaultBounds,
            { 320, 162, 800, 600 } },
        { "a position without a size", std::nullopt, juce::Point<int> { 500, 400 }, defaultBounds,
            { 0, 50, 1000, 700 } },
        { "an odd width", std::nullopt, std::nullopt, { 0, 0, 1001, 700 }, { 220, 112, 1001, 700 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(getInitialBounds(storing(c.size, c.centre), c.defaults, { userArea }), c.expected);
    }
    EXPECT_EQ(getScreenCentre(std::nullopt), juce::Point<int>());
    // In JUCE's title bar flags 5 is minimise (1) plus close (4), so there is no maximise button.
    EXPECT_EQ(getTitleBarButtons(), 5);
}

// The stored size and centre come from the settings file, whatever it holds: the window opens
// whole on a screen, never larger than its user area, and no sum of the values overflows. A
// size of 100000 × 100000 once took the process down on every start.
TEST(InitialPlacement, StoredValuesOpenTheWholeWindowOnTheScreen)
{
    constexpr auto most = std::numeric_limits<int>::max();
    constexpr auto least = std::numeric_limits<int>::min();
    const juce::Rectangle<int> large { 0, 0, 1600, 1200 };
    // Under a panel 30 points high.
    const juce::Rectangle<int> small { 0, 30, 1280, 770 };
    const juce::Rectangle<int> defaultBounds { 0, 0, 1000, 700 };
    struct Case
    {
        const char* name;
        std::optional<DeviceWindowSize> size;
        std::optional<juce::Point<int>> centre;
        juce::Rectangle<int> onLarge;
        juce::Rectangle<int> onSmall;
    };
    const auto sized = [](int width, int height) { return DeviceWindowSize { width, height, 0x8215 }; };
    // Centred at (1270, 790), 800 × 600 would start at (870, 490) and end at x 1670. The large
    // screen moves it left to 1600 - 800 = 800 and leaves y alone, as 490 + 600 is 1090. The small
    // one ends at (1280, 800), so the start becomes (480, 200). A negative side discards the
    // stored size as a whole: -5 × 600 opens as 1000 × 700, still at the stored centre.
    const Case cases[] = {
        { "fits where it was", sized(800, 600), juce::Point { 640, 400 }, { 240, 100, 800, 600 },
            { 240, 100, 800, 600 } },
        { "larger than any screen", sized(100000, 100000), std::nullopt, large, small },
        { "larger than the small screen", sized(1500, 1000), std::nullopt, { 50, 100, 1500, 1000 }, small },
        { "across the lower right corner", sized(800, 600), juce::Point { 1270, 790 }, { 800, 490, 800, 600 },
            { 480, 200, 800, 600 } },
        { "far away", sized(800, 600), juce::Point { 100000, -100000 }, { 800, 0, 800, 600 }, { 480, 30, 800, 600 } },
        { "centred at the greatest int", sized(800, 600), juce::Point { most, most }, { 800, 600, 800, 600 },
            { 480, 200, 800, 600 } },
        { "centred at the least int", sized(800, 600), juce::Point { least, least }, { 0, 0, 800, 600 },
            { 0, 30, 800, 600 } },
        { "the greatest size at the least centre", sized(most, most), juce::Point { least, least }, large, small },
        { "no size: the default", sized(-5, 600), juce::Point { 640, 400 }, { 140, 50, 1000, 700 },
            { 140, 50, 1000, 700 } },
        { "the least size: the default", sized(least, least), std::nullopt, { 300, 250, 1000, 700 },
            { 140, 65, 1000, 700 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto model = storing(c.size, c.centre);
        EXPECT_EQ(getInitialBounds(model, defaultBounds, { large }), c.onLarge);
        EXPECT_EQ(getInitialBounds(model, defaultBounds, { small }), c.onSmall);
    }

    // A second display right of the primary one keeps a window that was on it; one unplugged
    // since leaves it to the primary display.
    const juce::Rectangle<int> right { 1280, 0, 1600, 1200 };
    // The stored centre picks the display: x 2080 lies between 1280 and 2880, so the window starts
    // at (2080 - 400, 600 - 300) = (1680, 300). With the small display alone it is pulled back to
    // that one's lower right corner.
    const auto onTheRight = storing(sized(800, 600), juce::Point { 2080, 600 });
    EXPECT_EQ(getInitialBounds(onTheRight, defaultBounds, { small, right }), juce::Rectangle<int>(1680, 300, 800, 600));
    EXPECT_EQ(getInitialBounds(onTheRight, defaultBounds, { small }), juce::Rectangle<int>(480, 200, 800, 600));
    // Without a display nothing is constrained, and nothing overflows either.
    EXPECT_EQ(getInitialBounds(storing(sized(800, 600), juce::Point { least, most }), defaultBounds, {}),
        juce::Rectangle<int>(least, most - 300, 800, 600));
}

// The window first opens at the size it has without a device; the device's page then grows it from
// its top left corner. Near the lower right corner of the screen, or from a screen unplugged
// since, that reached past the screen's edge: every later size is moved in as far as needed.
TEST(InitialPlacement, AWindowGrownForTheDevicesPageIsMovedWholeIntoTheUserArea)
{
    // The area ends at x 1600 and y 1200, so a window grown to 909 × 582 can start no further than
    // (691, 618).
    const juce::Rectangle<int> area { 0, 30, 1600, 1170 };
    const juce::Rectangle<int> withoutDevice { 0, 0, 728, 408 };
    const auto withDevice = juce::Rectangle<int>(909, 582);
    struct Case
    {
        const char* name;
        juce::Point<int> centre;
        juce::Point<int> expected;
    };
    // In the middle, 728 × 408 starts at (800 - 364, 600 - 204) = (436, 396) and has room to grow
    // there. Near the upper right corner it opens at x 1600 - 728 = 872; grown to 909 it would end
    // at 1781, so it is moved left to 691.
    const Case cases[] = {
        { "near the upper left corner", { 120, 100 }, { 0, 30 } },
        { "near the upper right corner", { 1500, 100 }, { 691, 30 } },
        { "near the lower left corner", { 120, 1150 }, { 0, 618 } },
        { "near the lower right corner", { 1300, 950 }, { 691, 618 } },
        { "in the middle", { 800, 600 }, { 436, 396 } },
        { "far off, on a screen unplugged since", { 100000, 100000 }, { 691, 618 } },
        { "far off the other way", { -100000, -100000 }, { 0, 30 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto first = getInitialBounds(storing(std::nullopt, c.centre), withoutDevice, { area });
        ASSERT_TRUE(area.contains(first));
        // withSize() keeps the top left corner, as the growing window does, so any move in the
        // result comes from keepInsideUserArea().
        const auto grown = keepInsideUserArea(first.withSize(withDevice.getWidth(), withDevice.getHeight()), area);
        EXPECT_EQ(grown, juce::Rectangle<int>(c.expected.x, c.expected.y, 909, 582));
        EXPECT_TRUE(area.contains(grown));
    }
    // Larger than the user area: its size, at its top left corner, where the title bar stays reachable.
    EXPECT_EQ(keepInsideUserArea({ 300, 400, 2000, 1500 }, area), area);
}

TEST(About, FirmwareVersionsHaveFourParts)
{
    struct Case
    {
        std::optional<juce::String> version;
        juce::String expected;
    };
    // Missing parts are filled with zeros, so "1.2" gains two and "3.0.2452" gains one. A version
    // with more than four parts is left as it is.
    const Case cases[] = {
        { "1.2", "1.2.0.0" },
        { "3.0.2452", "3.0.2452.0" },
        { "1.2.3.4.5", "1.2.3.4.5" },
        { "", "0.0.0.0" },
        { std::nullopt, "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.version.value_or("<none>"));
        EXPECT_EQ(formatFirmwareVersion(c.version), c.expected);
    }
}

DeviceState duon()
{
    DeviceState state;
    state.productId = 0x4E19;
    state.productName = "Tamberly Duon 4th Gen";
    state.serialNumber = "SZVD0000000001";
    state.firmwareVersion = "3.0.2452";
    return state;
}

// The kit look and feel for everything built in a test, and nothing left behind.
struct DefaultTheme
{
    // JUCE does not own the default look and feel. The destructor's body runs before this member
    // is freed, so the default is reset while the object still exists. Declare a DefaultTheme
    // ahead of the components that draw with it, so that they are destroyed first.
    std::unique_ptr<LookAndFeel> theme = LookAndFeel::standard();
    DefaultTheme() { juce::LookAndFeel::setDefaultLookAndFeel(theme.get()); }
    ~DefaultTheme() { juce::LookAndFeel::setDefaultLookAndFeel(nullptr); }
};

TEST(About, TheDeviceSectionFollowsTheConnection)
{
    DefaultTheme theme;
    Model model;
    AboutContent about(model);
    EXPECT_EQ(about.getWidth(), AboutContent::width);
    EXPECT_FALSE(about.getDeviceSection().isVisible());
    EXPECT_TRUE(about.getApplicationSection().getRow(0).isVisible());
    EXPECT_FALSE(about.getApplicationSection().getRow(1).isVisible()) << "no driver version";
    // The mark for the two comparisons below: a device must make the content higher, and its
    // removal must bring back exactly this height.
    const auto without = about.getHeight();

    model.setDevice(duon());
    EXPECT_TRUE(about.getDeviceSection().isVisible());
    EXPECT_EQ(about.getDeviceSection().getText(), "Tamberly Duon 4th Gen");
    EXPECT_EQ(about.getDeviceSection().getRow(0).getVersionLabel().getText(), "3.0.2452.0");
    EXPECT_EQ(about.getDeviceSection().getRow(1).getVersionLabel().getText(), "SZVD0000000001");
    EXPECT_GT(about.getHeight(), without);

    model.clearDevice();
    EXPECT_FALSE(about.getDeviceSection().isVisible());
    EXPECT_FALSE(about.getDeviceSection().getRow(0).isVisible());
    EXPECT_EQ(about.getHeight(), without);
}

// The three windows with a controller, as the application builds them.
class Windows : public ::testing::Test
{
protected:
    Windows()
    {
        application.setBounds(100, 100, 800, 500);
        application.setVisible(true);
    }

    // The body runs while the members still exist, so messages left by the windows are delivered
    // before the objects they concern are destroyed.
    ~Windows() override { testsupport::drainMessageLoop(); }

    bool minimizeEnabled()
    {
        juce::ApplicationCommandInfo info(commandIds::minimize);
        commandTarget.updateCommandInfo(info);
        return (info.flags & juce::ApplicationCommandInfo::isDisabled) == 0;
    }

    // Members are built from the top down and destroyed from the bottom up. The theme comes first
    // so that it outlasts the windows, and the controller last because it is handed the windows,
    // the model and the command objects declared above it.
    DefaultTheme theme;
    Model model;
    korvalund::ActionDispatcher dispatcher;
    CommandManager commandManager;
    CommandTarget commandTarget { commandManager, dispatcher };
    juce::DocumentWindow application { "Korvalund Control 2", juce::Colours::black, 5, true };
    PreferencesComponent preferencesContent { model, dispatcher };
    PreferencesWindow preferences { dispatcher, preferencesContent };
    AboutContent aboutContent { model };
    ToolWindow about { dispatcher, aboutContent, "About", Window::about };
    WindowController controller { application, preferences, about, model, dispatcher, commandManager, commandTarget };
};

TEST_F(Windows, ToolWindowsHideOnCloseAndShowAgainCentred)
{
    EXPECT_EQ(about.getComponentID(), "about");
    EXPECT_EQ(preferences.getComponentID(), "preferences");

    dispatcher.dispatch<actions::ShowAbout>();
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return about.isVisible(); }));
    EXPECT_EQ(about.getBounds().getCentre().x, getMonitorAreaCentre(application).x);
    EXPECT_TRUE(about.isOnDesktop());
    // The window is hidden within this call, whereas giving up the native window may take the
    // message loop, so that is waited for.
    about.closeButtonPressed();
    EXPECT_FALSE(about.isVisible());
    // Hidden, it keeps no native window, whose frame timer would run all the while.
    EXPECT_TRUE(testsupport::runMessageLoopUntil([&] { return ! about.isOnDesktop(); }));
    dispatcher.dispatch<actions::ShowAbout>();
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return about.isVisible(); }));
    EXPECT_TRUE(about.isOnDesktop());
    EXPECT_NE(about.getPeer(), nullptr);
    EXPECT_FALSE(preferences.isOnDesktop()) << "never shown";
}

// The About window closes with Escape and with a close button of its own, which a pointer can
// reach even where no window manager draws a frame.
TEST_F(Windows, TheAboutWindowClosesWithEscapeAndItsOwnCloseButton)
{
    dispatcher.dispatch<actions::ShowAbout>();
    // isShowing() asks for more than isVisible(): the window must also be on the desktop and not
    // minimised, as a key press or a click needs it to be.
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return about.isShowing(); }));
    EXPECT_TRUE(testsupport::pressKey(about, juce::KeyPress(juce::KeyPress::escapeKey)));
    EXPECT_FALSE(about.isVisible());

    dispatcher.dispatch<actions::ShowAbout>();
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return about.isShowing(); }));
    auto* close = about.getCloseButton();
    ASSERT_NE(close, nullptr);
    ASSERT_TRUE(close->isShowing());
    EXPECT_TRUE(testsupport::clickAt(*close, close->getLocalBounds().getCentre()));
    EXPECT_TRUE(testsupport::runMessageLoopUntil([&] { return ! about.isVisible(); }));
}

// Each text of the About window, in the window as it shows, is as high as its font needs at its
// width: the last line of a text squeezed below that lost the bottoms of its g, p and y.
TEST_F(Windows, TheAboutWindowGivesEachTextTheHeightItsFontNeeds)
{
    model.setDevice(duon());
    dispatcher.dispatch<actions::ShowAbout>();
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return about.isShowing(); }));
    EXPECT_EQ(about.getContentComponent(), &aboutContent);
    // The window must leave its content the full height that the content computes for itself, or
    // the texts would have to share less room than they need.
    EXPECT_EQ(aboutContent.getHeight(), aboutContent.computeSize().getHeight());
    auto texts = 0;
    for (auto* child : aboutContent.getChildren())
    {
        if (! child->isVisible())
            continue;
        // The height a text needs depends on its width, since a narrower one wraps into more
        // lines, so the width it really has is used.
        const auto width = static_cast<float>(child->getWidth());
        const auto* label = dynamic_cast<const korvalund::Label*>(child);
        const auto* link = dynamic_cast<const HyperlinkButton*>(child);
        if (label == nullptr && link == nullptr)
            continue;
        ++texts;
        SCOPED_TRACE(child->getComponentID());
        EXPECT_GE(static_cast<float>(child->getHeight()),
            label != nullptr ? label->getMinimumHeight(width) : link->getMinimumHeight(width));
        EXPECT_TRUE(aboutContent.getLocalBounds().contains(child->getBounds()));
    }
    // The count guards the loop itself, as a text that was hidden or of another type would be
    // passed over in silence. Two titles, 3 × 2 labels in rows, one link and two notices make 11;
    // the row for the driver version is hidden and does not count.
    EXPECT_EQ(texts, 11) << "two section titles, three rows of two, the link and the two notices";
    EXPECT_TRUE(testsupport::saveScreenshot(about, juce::File("about-window-shown.png")));
}

// The About window has the keyboard as it shows: Tab goes from text to text and to the link, each
// with the window's outline round it, and Escape closes the window.
TEST_F(Windows, TheAboutWindowTakesTheKeyboardAsItShows)
{
    model.setDevice(duon());
    dispatcher.dispatch<actions::ShowAbout>();
    ASSERT_TRUE(testsupport::waitForDisplayFocus(about));
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return about.isActiveWindow(); }));
    std::vector<juce::Component*> stops;
    // Sixteen presses are more than the eleven stops, so the loop is meant to end by meeting a
    // stop for the second time. If each press led to a new component, the size check after the
    // loop would fail with 16.
    for (int press = 0; press < 16; ++press)
    {
        EXPECT_TRUE(testsupport::pressKey(about, juce::KeyPress(juce::KeyPress::tabKey)));
        testsupport::drainMessageLoop();
        auto* focused = juce::Component::getCurrentlyFocusedComponent();
        // These two asserts come before the focused component is used: there must be one, and Tab
        // must not have led out of the content, for instance to the window's close button.
        ASSERT_NE(focused, nullptr);
        ASSERT_TRUE(aboutContent.isParentOf(focused)) << typeid(*focused).name();
        if (std::find(stops.begin(), stops.end(), focused) != stops.end())
            break;
        stops.push_back(focused);
        SCOPED_TRACE(focused->getComponentID());
        EXPECT_TRUE(aboutContent.getFocusOutline().isOutlineShowing());
        EXPECT_EQ(aboutContent.getFocusOutline().getOutlinedComponent(), focused);
        if (focused->getComponentID() == "aboutPageAcknowledgements")
        {
            EXPECT_TRUE(testsupport::saveScreenshot(about, juce::File("about-window-focus-outline.png")));
        }
    }
    EXPECT_EQ(stops.size(), 11u) << "the ten texts and the link";
    EXPECT_TRUE(testsupport::pressKey(about, juce::KeyPress(juce::KeyPress::escapeKey)));
    EXPECT_FALSE(about.isVisible());
}

TEST_F(Windows, PreferencesKeepTheirWidthAndAHeightBetween520And800)
{
    const auto* limits = preferences.getConstrainer();
    ASSERT_NE(limits, nullptr);
    // The constrainer limits the window with its border and native frame, so both are taken off
    // before the heights are compared with 520 and 800.
    const auto frame = preferences.getBorderThickness().getTopAndBottom()
        + korvalund::getNativeFrameSize(preferences).getTopAndBottom();
    EXPECT_EQ(limits->getMinimumWidth(), limits->getMaximumWidth());
    EXPECT_EQ(limits->getMinimumWidth() - korvalund::getNativeFrameSize(preferences).getLeftAndRight(),
        preferencesContent.getMinimumWidth());
    EXPECT_EQ(limits->getMinimumHeight() - frame, 520);
    EXPECT_EQ(limits->getMaximumHeight() - frame, 800);
}

TEST_F(Windows, MinimizeIsDisabledWhileAToolWindowIsActive)
{
    // The main window is made active first to show that the command can be enabled at all; one
    // that was always disabled would pass the last check.
    application.toFront(true);
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return application.isActiveWindow(); }));
    EXPECT_TRUE(minimizeEnabled());

    dispatcher.dispatch<actions::ShowAbout>();
    // Being visible is not enough here, because the state of the command follows the active
    // window, and activation can come later than showing.
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return about.isActiveWindow(); }));
    EXPECT_FALSE(minimizeEnabled());
}

// The keys of the commands, pressed in a window as a user presses them, reach the command manager.
TEST_F(Windows, CommandKeysWorkInEveryWindow)
{
    struct Seen : korvalund::ActionDispatcher::Listener
    {
        explicit Seen(const korvalund::ActionDispatcher& bus)
            : actions(bus)
        {
            actions.addListener(*this);
        }
        ~Seen() override { actions.removeListener(*this); }
        void handleAction(const korvalund::Action& action) override
        {
            preferences += action.to<actions::ShowPreferences>() != nullptr ? 1 : 0;
            minimise += action.to<actions::MinimizeWindow>() != nullptr ? 1 : 0;
        }
        korvalund::ActionDispatcher actions;
        int preferences = 0;
        int minimise = 0;
    } seen(dispatcher);
    commandManager.registerAndAddTarget(&commandTarget);
    // JUCE maps this modifier to Command on macOS and to Ctrl on other systems.
    const auto command = juce::ModifierKeys::commandModifier;

    EXPECT_TRUE(testsupport::pressKey(application, juce::KeyPress(',', command, 0)));
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return preferences.isVisible(); }));
    EXPECT_EQ(seen.preferences, 1);

    // Minimise is disabled while a tool window is active, and Preferences has just been shown, so
    // the main window has to be active again before its key is pressed.
    application.toFront(true);
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return application.isActiveWindow(); }));
    EXPECT_TRUE(testsupport::pressKey(application, juce::KeyPress('m', command, 0)));
    EXPECT_TRUE(testsupport::runMessageLoopUntil([&] { return seen.minimise == 1; }));

    dispatcher.dispatch<actions::ShowAbout>();
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return about.isVisible(); }));
    EXPECT_TRUE(testsupport::pressKey(about, juce::KeyPress(',', command, 0)));
    // Nothing has closed Preferences since the first press, so its being visible would prove
    // nothing; the count going from 1 to 2 does.
    EXPECT_TRUE(testsupport::runMessageLoopUntil([&] { return seen.preferences == 2; }));
}

TEST_F(Windows, AFactoryResetInProgressHidesThePreferences)
{
    dispatcher.dispatch<actions::ShowPreferences>();
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return preferences.isVisible(); }));
    // Starting the process leaves the window open, and it is the stage inProgress that hides it.
    // Both checks follow their call directly, so the controller has to act within the model's
    // change and not later in the message loop.
    model.startFactoryResetProcess(FactoryResetProcess {});
    EXPECT_TRUE(preferences.isVisible());
    model.updateFactoryResetStage(FactoryResetProcess::Stage::inProgress);
    EXPECT_FALSE(preferences.isVisible());
}

// The main window over a content of fixed sizes, with every action it posts recorded.
class MainWindow : public ::testing::Test
{
protected:
    struct Content : ApplicationWindow::Content
    {
        // A test can change this and then call onSizeLimitsChanged(), as a content does when its
        // page needs more room.
        juce::Rectangle<int> minimum { 700, 450 };
        juce::Rectangle<int> getMinimumSize() const override { return minimum; }
        juce::Rectangle<int> getDefaultSize() const override { return { 900, 600 }; }
    };

    struct Recorder : korvalund::ActionDispatcher::Listener
    {
        void handleAction(const korvalund::Action& action) override
        {
            if (const auto* resized = action.to<actions::NotifyApplicationWindowResized>())
                resizes.push_back(resized->bounds);
            if (const auto* moved = action.to<actions::NotifyApplicationWindowMoved>())
                moves.push_back(moved->centre);
        }
        std::vector<juce::Rectangle<int>> resizes;
        std::vector<juce::Point<int>> moves;
    };

    MainWindow() { dispatcher.addListener(recorder); }
    ~MainWindow() override
    {
        // The windows are locals of the tests and are gone by now. What they had posted is
        // delivered while the recorder is still registered, and then the recorder is taken off.
        testsupport::drainMessageLoop();
        dispatcher.removeListener(recorder);
    }

    Model model;
    korvalund::ActionDispatcher dispatcher;
    Recorder recorder;
    Content content;
};

TEST_F(MainWindow, ReportsSizeAndCentreAndKeepsTheContentsLeastSize)
{
    ApplicationWindow window(model, dispatcher, content);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.getTitle(), "Korvalund Control 2");
    EXPECT_EQ(window.getContentComponent(), &content);
    // Opening the window can post reports of its own. They are delivered and dropped here, so that
    // the checks below see what setBounds() brings about.
    testsupport::drainMessageLoop();
    recorder.resizes.clear();
    recorder.moves.clear();

    window.setBounds(50, 60, 1001, 701);
    testsupport::drainMessageLoop();
    ASSERT_FALSE(recorder.resizes.empty());
    EXPECT_EQ(recorder.resizes.back().getWidth(), 1001);
    ASSERT_FALSE(recorder.moves.empty());
    EXPECT_EQ(recorder.moves.back(), window.getScreenBounds().getCentre());

    const auto frame = korvalund::getNativeFrameSize(window);
    // The least size is that of the content and the native frame comes on top, so 100 × 100 has to
    // become at least 700 × 450 plus the frame.
    window.setBoundsConstrained({ 50, 60, 100, 100 });
    EXPECT_GE(window.getWidth(), 700 + frame.getLeftAndRight());
    EXPECT_GE(window.getHeight(), 450 + frame.getTopAndBottom());

    content.minimum = { 800, 500 };
    // The window installs this callback. Calling it must make the window read the new least size
    // and grow, with no new bounds given.
    ASSERT_TRUE(content.onSizeLimitsChanged);
    content.onSizeLimitsChanged();
    EXPECT_GE(window.getWidth(), 800 + frame.getLeftAndRight()) << "pushed back inside the new limits";
}

// On the display the tests run on: near each corner and far off, the window is whole inside the
// user area when it opens and when its content asks for more room, as the device's page does.
TEST_F(MainWindow, EveryChangeOfSizeKeepsTheWholeWindowOnItsDisplay)
{
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    ASSERT_NE(display, nullptr);
    const auto area = display->userArea;
    struct Case
    {
        const char* name;
        juce::Point<int> centre;
    };
    // Centred this near a corner, the window would cross an edge if nothing moved it. At 300
    // points from the right edge, even the least width of 700 reaches 350 to each side, which is
    // 50 too far.
    const Case cases[] = {
        { "near the upper left corner", area.getTopLeft() + juce::Point(100, 80) },
        { "near the upper right corner", area.getTopRight() + juce::Point(-100, 80) },
        { "near the lower left corner", area.getBottomLeft() + juce::Point(100, -80) },
        { "near the lower right corner", area.getBottomRight() + juce::Point(-300, -250) },
        { "far off, on a screen unplugged since", { 100000, 100000 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        model.setApplicationWindowPosition(c.centre);
        // The case before left the least size at 1000 × 720, so it is set back before the next
        // window is built.
        content.minimum = { 700, 450 };
        ApplicationWindow window(model, dispatcher, content);
        // The native frame lies outside the window's own bounds and is added here, because the
        // title bar has to be on the screen as well.
        const auto whole = [&] { return korvalund::getNativeFrameSize(window).addedTo(window.getScreenBounds()); };
        EXPECT_TRUE(area.contains(whole())) << whole().toString();

        // Both demands must hold together afterwards, the content's full 1000 × 720 and the whole
        // frame inside the area, so the display has to offer at least that much room.
        content.minimum = { 1000, 720 };
        content.onSizeLimitsChanged();
        EXPECT_GE(content.getWidth(), 1000);
        EXPECT_GE(content.getHeight(), 720);
        EXPECT_TRUE(area.contains(whole())) << whole().toString() << " in " << area.toString();
    }
}

// A window manager that ignores the size hints, or none at all, lets the window be sized below
// them on the display: the content still lays out at its least size.
TEST_F(MainWindow, TheContentNeverLaysOutBelowItsLeastSize)
{
    ApplicationWindow window(model, dispatcher, content);
    testsupport::drainMessageLoop();
    auto* peer = window.getPeer();
    ASSERT_NE(peer, nullptr);
    // On X11 the native handle is the window's id, and xdotool takes it as a decimal number. The
    // size is thus set from outside the program, past the window's own constrainer.
    const auto id
        = juce::String(static_cast<juce::uint64>(reinterpret_cast<juce::pointer_sized_uint>(peer->getNativeHandle())));

    struct Case
    {
        const char* name;
        int width;
        int height;
        juce::Rectangle<int> expected;
    };
    // Each side is held at its least size by itself: 500 × 800 lays out as 700 × 800, since only
    // the width is too small.
    const Case cases[] = {
        { "narrower and lower", 400, 300, { 700, 450 } },
        { "narrower only", 500, 800, { 700, 800 } },
        { "lower only", 1000, 200, { 1000, 450 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Asked again until the display has it: a request can cross the window's own reply to the
        // one before.
        EXPECT_TRUE(testsupport::runMessageLoopUntil(
            [&]
            {
                // The window itself must have taken the small size, or the content checks below
                // would pass with a window that had merely refused it.
                if (window.getWidth() == c.width && window.getHeight() == c.height)
                    return true;
                testsupport::runProcess(
                    { "xdotool", "windowsize", id.toStdString(), std::to_string(c.width), std::to_string(c.height) });
                // The new size reaches the window through the message loop, so it is looked at on
                // the next turn.
                return false;
            }))
            << window.getBounds().toString().toStdString();
        EXPECT_GE(content.getWidth(), c.expected.getWidth());
        EXPECT_GE(content.getHeight(), c.expected.getHeight());
    }
}

// A window manager minimises the window by setting its state and unmapping it; the framework on
// this platform would tell the content nothing, and the page's meters would go on refreshing.
TEST_F(MainWindow, MinimisedByTheWindowManagerItsPageStopsRefreshingMetersUntilRestored)
{
    struct Meter : MeterRefreshClient
    {
        void refreshMeter() override { ++refreshes; }
        int refreshes = 0;
    };
    ApplicationWindow window(model, dispatcher, content);
    MeterRefreshDriver refresh(content);
    Meter meter;
    refresh.add(meter);
    // Refreshing has to be under way first, or finding it stopped later would prove nothing.
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return meter.refreshes > 0; }));

    ASSERT_TRUE(testsupport::minimiseAsWindowManager(window));
    EXPECT_TRUE(testsupport::runMessageLoopUntil([&] { return ! refresh.isRefreshing(); }));
    ASSERT_TRUE(testsupport::restoreAsWindowManager(window));
    EXPECT_TRUE(testsupport::runMessageLoopUntil([&] { return refresh.isRefreshing(); }));
    // Taken after the restoration, so a higher count can come only from refreshes made since then.
    const auto restored = meter.refreshes;
    EXPECT_TRUE(testsupport::runMessageLoopUntil([&] { return meter.refreshes > restored; }));
}

TEST_F(MainWindow, TheConnectedDeviceChoosesTheTheme)
{
    struct Case
    {
        std::uint16_t productId;
        const char* serial;
        const char* theme;
    };
    // The special edition needs both the product and the serial number: 0x4E19 gets it with "SY"
    // but not with "SZ", and 0x4E1D does not get it with "SY" either.
    const Case cases[] = {
        { 0x4E1E, "ZX0000000001", "zeq" },
        { 0x4E19, "SY0000000001", "special edition" },
        { 0x4E19, "SZ0000000001", "standard" },
        { 0x4E1D, "SY0000000001", "standard" },
    };
    ApplicationWindow window(model, dispatcher, content);
    // Read after the window is built and before a device is connected, so this is the theme it
    // starts with. Themes are told apart by the address of the look and feel, so the standard one
    // must come back as the same object.
    const auto* standard = &juce::LookAndFeel::getDefaultLookAndFeel();
    std::map<juce::String, const juce::LookAndFeel*> seen;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.serial);
        DeviceState state = duon();
        state.productId = c.productId;
        state.serialNumber = c.serial;
        model.setDevice(state);
        seen[c.theme] = &juce::LookAndFeel::getDefaultLookAndFeel();
        model.clearDevice();
        EXPECT_EQ(&juce::LookAndFeel::getDefaultLookAndFeel(), seen[c.theme]) << "a disconnection keeps the theme";
    }
    EXPECT_EQ(seen["standard"], standard);
    EXPECT_NE(seen["zeq"], standard);
    EXPECT_NE(seen["special edition"], standard);
    EXPECT_NE(seen["special edition"], seen["zeq"]);
}

TEST(About, Screenshot)
{
    DefaultTheme theme;
    Model model;
    model.setDevice(duon());
    // Drawn from the content alone, without a window round it, and with a device set so that the
    // device section is in the picture.
    AboutContent about(model);
    EXPECT_TRUE(testsupport::saveScreenshot(about, juce::File("about-window.png")));
}

} // namespace

} // namespace windowTests
