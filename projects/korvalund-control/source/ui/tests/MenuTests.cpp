/*
 * Checks menu rows, radio menus and action menus, partly on menus that stay closed and partly on
 * real popups. The closed ones are enough for ticks, margins and widths, which need at most a
 * themed parent. Opening a menu needs a window on the desktop and a running message loop, and its
 * result arrives later through callbacks. Those tests therefore wait for a condition after each
 * step, using the number of modal components to tell whether a menu is open.
 */
#include "ThemedWindow.h"
#include "testsupport/MessageLoop.h"
#include "ui/look/ColourId.h"
#include "ui/look/Icons.h"
#include "ui/look/LookAndFeel.h"
#include "ui/menus/RadioPopupMenu.h"
#include "ui/buttons/TextButtonStyles.h"

#include <gtest/gtest.h>

namespace menuTests
{

namespace
{

using namespace tamberly;

// The count covers the whole process, so a menu left over from one test would look like an open
// menu to the next. Window's destructor waits for zero for that reason.
int numberOfModalComponents()
{
    return juce::ModalComponentManager::getInstance()->getNumModalComponents();
}

// A themed window on the desktop: JUCE opens a menu only from an opener that is on screen.
struct Window : juce::Component
{
    // A member of the derived struct, so it is destroyed before the Component base that refers to
    // it. The destructor has to unset it first.
    std::unique_ptr<LookAndFeel> theme = LookAndFeel::standard();

    explicit Window(juce::Rectangle<int> bounds)
    {
        setLookAndFeel(theme.get());
        setOpaque(true);
        setBounds(bounds);
        addToDesktop(0);
        setVisible(true);
    }

    // Menus declared after the window in a test are already gone here, but their popups may still
    // be open. These are dismissed and the loop runs until they have closed, before the window
    // gives up its children, its place on the desktop and its theme.
    ~Window() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        testsupport::runMessageLoopUntil([] { return numberOfModalComponents() == 0; });
        removeAllChildren();
        removeFromDesktop();
        setLookAndFeel(nullptr);
    }

    // Fills the whole area, which setOpaque(true) promises to JUCE.
    void paint(juce::Graphics& g) override { g.fillAll(LookAndFeel::getColourScheme(*this).background); }
};

// A themed parent off screen: labels measure their text with the theme's fonts.
struct Themed : test::ThemedWindow
{
    // Returns the same child for convenience and takes no ownership. Declare the Themed parent
    // before its children, so that they are destroyed first.
    template <typename T>
    T& adopt(T& child)
    {
        addAndMakeVisible(child);
        return child;
    }
};

bool waitForOpenMenu()
{
    return testsupport::runMessageLoopUntil([] { return numberOfModalComponents() > 0; });
}

// Also needed between two openings in one test: while the old menu is still closing,
// waitForOpenMenu would succeed at once because of it.
bool waitForClosedMenus()
{
    return testsupport::runMessageLoopUntil([] { return numberOfModalComponents() == 0; });
}

// The topmost desktop window that is not one of ours: the open menu.
juce::Component* findMenuWindow(const juce::Component& except)
{
    auto& desktop = juce::Desktop::getInstance();
    // JUCE lists desktop components from back to front, so the search runs from the end. With none
    // there, i drops from 0 to -1 and the result is null.
    for (auto i = desktop.getNumComponents(); --i >= 0;)
        if (auto* component = desktop.getComponent(i); component != &except && component->isShowing())
            return component;
    return nullptr;
}

std::unique_ptr<RadioPopupMenu> makeTextMenu()
{
    return std::make_unique<RadioPopupMenu>(std::make_unique<SecondaryButton>());
}

// Two submenus of radio rows: ids 11, 12 under "Analogue" and 21, 22 under "Digital".
void addTwoSubmenus(RadioPopupMenu& menu)
{
    // Each submenu is filled first and then moved into the menu. Analogue comes before Digital,
    // which decides whose text the opener shows when both have a ticked row.
    auto analogue = std::make_unique<juce::PopupMenu>();
    RadioPopupMenu::addItemsWithDefaultStyle(*analogue, { { 11, "Input 1" }, { 12, "Input 2" } });
    auto digital = std::make_unique<juce::PopupMenu>();
    RadioPopupMenu::addItemsWithDefaultStyle(*digital, { { 21, "S/PDIF L" }, { 22, "S/PDIF R" } });
    menu.addSubmenuItemWithDefaultStyle("Analogue", std::move(analogue));
    menu.addSubmenuItemWithDefaultStyle("Digital", std::move(digital));
}

std::vector<int> selectedIds(const RadioPopupMenu& menu)
{
    // Callers compare the whole list, so the order in which the menu returns its ticked items
    // counts too.
    std::vector<int> ids;
    for (const auto& item : menu.getSelectedItems())
        ids.push_back(item.id);
    return ids;
}

juce::String openerText(const RadioPopupMenu& menu)
{
    return menu.getOpener().getButtonText();
}

TEST(RadioPopupMenu, TicksAcrossTheMenuOrPerSubmenuAndShowsTheTickedText)
{
    struct Case
    {
        bool separateGroups;
        std::vector<int> expected;
    };
    // After 12 and then 21 are selected, one common group leaves just 21 ticked, while separate
    // groups keep both.
    for (const auto& [separate, expected] : { Case { false, { 21 } }, Case { true, { 12, 21 } } })
    {
        SCOPED_TRACE(separate ? "separate groups" : "one group");
        auto menu = makeTextMenu();
        addTwoSubmenus(*menu);
        menu->setUseSeparateModalGroupForEachSubmenu(separate);
        EXPECT_EQ(openerText(*menu), "-");

        std::vector<int> notified;
        menu->onItemSelected = [&](int id) { notified.push_back(id); };
        // Selecting silently still moves the tick and the opener's text; it merely leaves out the
        // callback, so notified ends up holding 21 alone.
        EXPECT_TRUE(menu->selectItem(12, juce::dontSendNotification));
        EXPECT_EQ(openerText(*menu), "Input 2");
        EXPECT_TRUE(menu->selectItem(21, juce::sendNotification));
        EXPECT_EQ(selectedIds(*menu), expected);
        EXPECT_EQ(notified, std::vector<int> { 21 });
        // With two rows ticked, the opener shows "Input 2", which stands first in the menu, and
        // not the one selected last.
        EXPECT_EQ(openerText(*menu), expected.size() == 1 ? "S/PDIF L" : "Input 2");

        // An unknown id changes nothing; submenu rows are never ticked.
        EXPECT_FALSE(menu->selectItem(99, juce::sendNotification));
        EXPECT_EQ(selectedIds(*menu), expected);
        EXPECT_EQ(notified.size(), 1u);
        menu->deselectAllItems();
        EXPECT_TRUE(menu->getSelectedItems().empty());
        EXPECT_EQ(openerText(*menu), "-");
    }
}

TEST(RadioPopupMenu, MarginsLeaveTwoPixelsInsideTheWindowAndSubmenuRowsHaveNoId)
{
    auto menu = makeTextMenu();
    menu->addItemsWithDefaultStyle({ { 1, "Only" } });
    auto* only = dynamic_cast<PopupMenuItem*>(menu->getItem(1)->customComponent.get());
    ASSERT_NE(only, nullptr);
    EXPECT_EQ(only->getMenuItem().getMargin().top, 2);
    EXPECT_EQ(only->getMenuItem().getMargin().bottom, 2);

    addTwoSubmenus(*menu);
    // The same row as before, but no longer the last one: its bottom margin has gone from 2 to 0.
    // Adding rows must therefore update the existing ones and keep this component alive, since the
    // pointer is used again.
    const auto margin = only->getMenuItem().getMargin();
    EXPECT_EQ((std::array { margin.left, margin.right, margin.top, margin.bottom }), (std::array { 2, 2, 2, 0 }));
    const PopupMenuItem* last = nullptr;
    // Each pass overwrites the pointer, so it ends on the final row. It would be null if that row
    // were not a PopupMenuItem, hence the assertion.
    for (juce::PopupMenu::MenuItemIterator it(menu->getMenu()); it.next();)
        last = dynamic_cast<PopupMenuItem*>(it.getItem().customComponent.get());
    ASSERT_NE(last, nullptr);
    // Submenu rows share one reserved id in place of a choosable one.
    EXPECT_EQ(last->getId(), RadioPopupMenu::subMenuId);
    EXPECT_EQ(last->getMenuItem().getMargin().bottom, 2);
    EXPECT_NE(last->getMenuItem().getSecondaryIcon(), nullptr);

    // A disabled row is not triggered by a click; rows filled into a submenu always are.
    auto disabled = RadioPopupMenu::buildItemWithDefaultStyle({ 5, "Off", false });
    EXPECT_FALSE(disabled->isTriggeredAutomatically());
    EXPECT_FALSE(disabled->getMenuItem().isEnabled());
}

TEST(MenuItem, MinimumWidthAddsItsPartsAndCountsTheTitleUpTo200)
{
    Themed themed;
    // 18 characters repeated 20 times give 360, far more than the 200 that counts towards the
    // width.
    const auto longTitle = juce::String::repeatedString("Headphones output ", 20);
    const auto iconWidth = static_cast<float>(korvalund::Icon(icons::ok::small).getNaturalWidth());
    struct Case
    {
        const char* name;
        MenuItem::Style style;
        float markWidth;
    };
    // The third value is what the mark takes up in each style. A checkbox with 28 gives 4 + 28 + 8
    // + 8 + 200 = 248, a radio mark with 24 gives 244.
    const Case cases[] = {
        { "icon", MenuItem::IconStyle { icons::ok::small, false }, iconWidth },
        { "checkbox", MenuItem::CheckBoxStyle {}, 20.0f + 8.0f },
        { "radio", MenuItem::RadioStyle {}, 3.0f + 3.0f + 18.0f },
    };
    for (const auto& [name, style, markWidth] : cases)
    {
        SCOPED_TRACE(name);
        MenuItem item(longTitle, style);
        MenuItem shortItem("Mute", style);
        themed.adopt(item);
        themed.adopt(shortItem);
        // Padding 2 + 2, the mark and its gap of 8, 8 more, then the title counted up to 200.
        EXPECT_FLOAT_EQ(item.getMinimumWidth(), 4.0f + markWidth + 8.0f + 8.0f + 200.0f);
        // "Mute" needs less than the lower limit of 140, so the style makes no difference here.
        EXPECT_FLOAT_EQ(shortItem.getMinimumWidth(), 140.0f);

        // At its minimum width the item has no room for the full title and must show it shortened.
        item.setSize(static_cast<int>(item.getMinimumWidth()), 30);
        EXPECT_TRUE(
            item.getTitleLabel().getDisplayedText().endsWith(juce::String(juce::CharPointer_UTF8("\xe2\x80\xa6"))));
    }

    // The extras: a secondary text, a secondary icon, the dot and the ellipsis add to the width.
    MenuItem item(juce::String::repeatedString("x", 80), MenuItem::IconStyle { icons::ok::small, true });
    themed.adopt(item);
    // Later widths are compared with this one, so the check does not depend on how wide the icon
    // and the title are.
    const auto base = item.getMinimumWidth();
    item.setColourIndicatorVisibility(true);
    EXPECT_FLOAT_EQ(item.getMinimumWidth(), base + 4.0f + 4.0f + 8.0f + 4.0f);
    item.setSecondaryIcon(std::make_unique<korvalund::Icon>(icons::chevron::right));
    // The dot is still visible, so its 20 (4 + 4 + 8 + 4) remains and the icon adds its own width
    // plus 4.
    EXPECT_FLOAT_EQ(item.getMinimumWidth(),
        base + 20.0f + static_cast<float>(korvalund::Icon(icons::chevron::right).getNaturalWidth()) + 4.0f);
}

TEST(MenuItem, TickOnlyIconFollowsTheToggleAndTheHoverColourFollowsThePanel)
{
    Window window({ 0, 0, 200, 40 });
    MenuItem item("Line", RadioPopupMenu::defaultStyle());
    window.addAndMakeVisible(item);
    item.setBounds(0, 0, 200, 40);
    // std::get throws if the row's content is not an icon, so this also pins down what the default
    // style uses.
    const auto& icon = *std::get<std::unique_ptr<korvalund::Icon>>(item.getContent());
    EXPECT_FALSE(icon.isVisible());
    item.setToggled(true);
    EXPECT_TRUE(icon.isVisible());
    item.setToggled(false);
    EXPECT_FALSE(icon.isVisible());

    EXPECT_EQ(
        item.findColour(korvalund::BorderedPanel::backgroundColourId), window.findColour(menuItemBackgroundColourId));
    // Disabling a hovered row must take the hover away, or it would stay highlighted. stateChanged
    // is called directly so that the row settles its state without a mouse event.
    item.setHovered(true);
    item.setEnabled(false);
    item.stateChanged();
    EXPECT_FALSE(item.isHovered());
}

TEST(RadioPopupMenu, TextOpenerIsAsWideAsItsLongestItem)
{
    Themed themed;
    auto menu = makeTextMenu();
    themed.adopt(*menu);
    // With no items there is no text to measure, so the width is 0.
    EXPECT_EQ(menu->getMinimumWidth(), 0.0f);
    menu->addItemsWithDefaultStyle({ { 1, "Line" }, { 2, "Instrument (Hi-Z)" }, { 3, "Mic" } });
    SecondaryButton reference;
    themed.adopt(reference);
    // Makes sure that the longest text really is wider than the last one, so the next check can
    // tell the two apart.
    EXPECT_GT(reference.getMinimumWidth("Instrument (Hi-Z)"), reference.getMinimumWidth("Mic"));
    EXPECT_FLOAT_EQ(menu->getMinimumWidth(), reference.getMinimumWidth("Instrument (Hi-Z)"));
    menu->selectItem(3, juce::dontSendNotification);
    // The tick is now on the short "Mic", yet the width stays the same, so the opener does not
    // change size with each choice.
    EXPECT_FLOAT_EQ(menu->getMinimumWidth(), reference.getMinimumWidth("Instrument (Hi-Z)"));

    // The rows are at least as wide as the opener.
    menu->setSize(300, 32);
    const auto* row = dynamic_cast<PopupMenuItem*>(menu->getItem(2)->customComponent.get());
    // The 300 is the width the opener was just given, passed on to its rows.
    EXPECT_EQ(row->getFixedWidth(), std::optional<float>(300.0f));
}

TEST(RadioPopupMenu, OpenedMenuReportsChoicesAndDismissalAndIgnoresResultsOnceDestroyed)
{
    Window window({ 40, 40, 320, 200 });
    auto menu = makeTextMenu();
    menu->addItemsWithDefaultStyle({ { 1, "Line" }, { 2, "Instrument" } });
    window.addAndMakeVisible(*menu);
    menu->setBounds(20, 20, 200, 32);
    // Ticked before the callbacks are attached, so the log starts empty.
    menu->selectItem(2, juce::dontSendNotification);

    std::vector<juce::String> calls;
    menu->onItemSelected = [&](int id) { calls.push_back("selected " + juce::String(id)); };
    menu->onMenuClosed = [&] { calls.push_back("closed"); };

    // Dismissed: only the closed callback, the tick stays.
    trigger(dynamic_cast<Button&>(menu->getOpener()));
    ASSERT_TRUE(waitForOpenMenu());
    juce::PopupMenu::dismissAllActiveMenus();
    // The result arrives through the message loop, so the test waits for the first callback and
    // then checks that it was the only one.
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return ! calls.empty(); }));
    EXPECT_EQ(calls, std::vector<juce::String> { "closed" });
    EXPECT_EQ(selectedIds(*menu), std::vector<int> { 2 });

    // Choosing the ticked row reports it again.
    calls.clear();
    menu->showMenu();
    ASSERT_TRUE(waitForOpenMenu());
    menu->getItem(2)->customComponent->triggerMenuItem();
    // Waits for both callbacks, then checks their order: the choice is reported before the
    // closing.
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return calls.size() == 2; }));
    EXPECT_EQ(calls, (std::vector<juce::String> { "selected 2", "closed" }));
    ASSERT_TRUE(waitForClosedMenus());

    // Destroyed while open: the late result finds nothing to call.
    calls.clear();
    menu->showMenu();
    ASSERT_TRUE(waitForOpenMenu());
    menu.reset();
    juce::PopupMenu::dismissAllActiveMenus();
    EXPECT_TRUE(waitForClosedMenus());
    // Without this, a late callback could still be queued and the check that nothing was called
    // would pass too early.
    testsupport::drainMessageLoop();
    EXPECT_TRUE(calls.empty());
}

TEST(ActionPopupMenu, RunsTheChosenActionAndTracksItsOpenState)
{
    Window window({ 40, 40, 200, 100 });
    ActionPopupMenu menu(IconButton::buildEllipsisMenuButton("more"));
    int renamed = 0;
    menu.addItem(
        1, std::make_unique<MenuItem>("Rename", MenuItem::IconStyle { icons::ok::small, false }), [&] { ++renamed; });
    menu.addSeparator();
    menu.addItem(2, std::make_unique<MenuItem>("Remove", MenuItem::IconStyle { icons::ok::small, false }), nullptr);
    // Actions can be run by id without opening the menu. Item 2 has no action, so triggering it
    // must do nothing and the count stays at 1.
    menu.triggerMenuItemActionById(1);
    menu.triggerMenuItemActionById(2);
    EXPECT_EQ(renamed, 1);

    window.addAndMakeVisible(menu);
    menu.setBounds(10, 10, 24, 24);
    int closed = 0;
    menu.onMenuClosed = [&] { ++closed; };
    menu.showMenu();
    // The open state is set as soon as showMenu returns, before the message loop has brought up
    // the popup.
    EXPECT_TRUE(menu.isPopupOpen());
    ASSERT_TRUE(waitForOpenMenu());
    menu.getItem(1)->customComponent->triggerMenuItem();
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return closed == 1; }));
    EXPECT_FALSE(menu.isPopupOpen());
    // One run from the call by id and one from the row chosen in the open menu.
    EXPECT_EQ(renamed, 2);
}

// Puts each kind of row in one menu: plain, ticked, disabled, with a submenu, and with a checkbox,
// secondary text and dot.
TEST(RadioPopupMenu, OpenMenuLooksLikeAMenu)
{
    Window window({ 60, 60, 320, 280 });
    auto menu = makeTextMenu();
    menu->addItemsWithDefaultStyle({ { 1, "Line" }, { 2, "Instrument" }, { 3, "Disabled choice", false } });
    auto more = std::make_unique<juce::PopupMenu>();
    RadioPopupMenu::addItemsWithDefaultStyle(*more, { { 4, "Mic 1" } });
    menu->addSubmenuItemWithDefaultStyle("More inputs", std::move(more));
    auto withExtras = std::make_unique<MenuItem>("Headphones", MenuItem::CheckBoxStyle {});
    withExtras->setSecondaryText("Out 3-4");
    withExtras->setColourIndicatorVisibility(true);
    menu->addItem(5, std::move(withExtras));
    window.addAndMakeVisible(*menu);
    menu->setBounds(20, 20, 180, 32);
    menu->selectItem(2, juce::dontSendNotification);

    menu->showMenu();
    ASSERT_TRUE(waitForOpenMenu());
    auto* menuWindow = findMenuWindow(window);
    ASSERT_NE(menuWindow, nullptr);
    testsupport::drainMessageLoop();
    // The opener is 180 wide and rows are at least as wide as their opener.
    EXPECT_GE(menuWindow->getWidth(), 180);
    // The images are there to be looked at; the test itself only checks that they could be saved.
    // The menu is still open afterwards and is closed by the window's destructor.
    EXPECT_TRUE(testsupport::saveScreenshot(*menuWindow, juce::File("radio-popup-menu.png")));
    EXPECT_TRUE(testsupport::saveScreenshot(window, juce::File("radio-popup-menu-opener.png")));
}

} // namespace

} // namespace menuTests
