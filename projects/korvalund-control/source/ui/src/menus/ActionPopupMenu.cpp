/*
 * A button that opens a popup menu, with helpers that search, tick and tidy JUCE menus. Items are
 * added to one menu object that is kept between showings, so leftover highlights are cleared
 * before it opens. Showing is asynchronous: showMenu returns at once, and a callback later
 * restores the focus, marks the menu closed and tells the owner. The callback may come after the
 * component is gone and checks for that first.
 */
#include "ui/menus/ActionPopupMenu.h"

#include "korvalund/widgets/Focus.h"
#include "ui/menus/MenuItem.h"

namespace tamberly
{

namespace popupMenuUtils
{

void updateCustomItemMarginsInMenu(juce::PopupMenu& menu)
{
    const auto count = menu.getNumItems();
    auto index = 0;
    for (juce::PopupMenu::MenuItemIterator it(menu, false); it.next(); ++index)
    {
        auto& item = it.getItem();
        // Separators and custom components of other types fail the cast and keep their own
        // spacing, but still advance the index.
        if (auto* row = dynamic_cast<PopupMenuItem*>(item.customComponent.get()))
            row->setMargin({ 2, 2, index == 0 ? 2 : 0, index == count - 1 ? 2 : 0 });
        // A submenu opens in a window of its own, so its rows are counted from zero again.
        if (item.subMenu != nullptr)
            updateCustomItemMarginsInMenu(*item.subMenu);
    }
}

void unhoverAllCustomItemsInMenu(juce::PopupMenu& menu)
{
    for (juce::PopupMenu::MenuItemIterator it(menu, true); it.next();)
        if (const auto component = it.getItem().customComponent)
            component->setHighlighted(false);
}

// Leaves a gap of two pixels whether the menu opens above or below: y 100 and height 30 become y
// 98 and height 34.
juce::Rectangle<int> enlargeTargetArea(juce::Rectangle<int> area)
{
    return area.withY(area.getY() - 2).withHeight(juce::jmax(0, area.getHeight()) + 4);
}

// The framework brings a window that is pressed in forward with the display's focus, the menu's
// own too: an item picked with the mouse leaves the focus to the display's root window as the
// menu goes, and Tab and the shortcuts did nothing until a click.
void giveKeyboardBackAfterPick(juce::Component& opener, int result)
{
    // A result of 0 means the menu closed without a pick. Focus that another component has already
    // taken is left there.
    if (result == 0 || juce::Component::getCurrentlyFocusedComponent() != nullptr || ! opener.isShowing())
        return;
    opener.getTopLevelComponent()->toFront(true);
    opener.grabKeyboardFocus();
}

} // namespace popupMenuUtils

// Unticks every other item it visits, so an id that is not found clears all ticks. Items that open
// a submenu are left alone.
void radioTickItem(juce::PopupMenu& menu, int id, bool recursive)
{
    for (juce::PopupMenu::MenuItemIterator it(menu, recursive); it.next();)
    {
        auto& item = it.getItem();
        if (item.subMenu == nullptr)
            item.setTicked(item.itemID == id);
    }
}

bool containsItemWithId(const juce::PopupMenu& menu, int id, bool recursive)
{
    for (juce::PopupMenu::MenuItemIterator it(menu, recursive); it.next();)
        if (it.getItem().itemID == id)
            return true;
    return false;
}

// Checks a whole level before going into its submenus. The pointer refers into the given menu and
// lasts only as long as that menu's items do.
juce::PopupMenu* findMenuContainingItem(juce::PopupMenu& menu, int id)
{
    if (containsItemWithId(menu, id, false))
        return &menu;
    for (juce::PopupMenu::MenuItemIterator it(menu, false); it.next();)
        if (auto* subMenu = it.getItem().subMenu.get())
            if (auto* found = findMenuContainingItem(*subMenu, id))
                return found;
    return nullptr;
}

std::vector<juce::PopupMenu::Item> getSelectedItemsInMenu(const juce::PopupMenu& menu)
{
    std::vector<juce::PopupMenu::Item> selected;
    for (juce::PopupMenu::MenuItemIterator it(menu, true); it.next();)
        if (it.getItem().isTicked)
            selected.push_back(it.getItem());
    return selected;
}

ActionPopupMenu::ActionPopupMenu(std::unique_ptr<IconButton> iconButton)
    : opener(std::move(iconButton))
{
    opener->onClick = [this] { showMenu(); };
    opener->accessibleAsComboBox = true;
    addAndMakeVisible(*opener);
}

ActionPopupMenu::~ActionPopupMenu() = default;

void ActionPopupMenu::showMenu()
{
    unhoverAllItems();
    // A top-level menu window is on the desktop with no parent: without this it would draw with
    // JUCE's default look and feel instead of the theme of the control that opened it.
    menu.setLookAndFeel(&getLookAndFeel());
    // The 1 is an item id, not a position.
    auto options = juce::PopupMenu::Options().withTargetComponent(opener.get()).withInitiallySelectedItem(1);
    options = options.withTargetScreenArea(popupMenuUtils::enlargeTargetArea(options.getTargetScreenArea()));
    popupOpen = true;
    menu.showMenuAsync(options,
        [safe = juce::Component::SafePointer<ActionPopupMenu>(this)](int result)
        {
            if (safe == nullptr)
                return;
            // Focus is restored before onMenuClosed runs, so the handler can still move it
            // elsewhere.
            popupMenuUtils::giveKeyboardBackAfterPick(*safe->opener, result);
            safe->popupOpen = false;
            // The handler below is copied before it is called, so it may replace onMenuClosed or
            // delete this component while it runs.
            safe->opener->updateColourState();
            if (const auto copy = safe->onMenuClosed)
                copy();
        });
    korvalund::setModalComponentAccessibilityText(accessibilityText);
}

void ActionPopupMenu::addItem(int id, std::unique_ptr<MenuItem> item, const std::function<void()>& action)
{
    auto row = std::make_unique<PopupMenuItem>(id, std::move(item), PopupMenuItem::Behaviour::triggeredAutomatically);
    // Read before the row is moved into the menu, since the pointer is null afterwards.
    const auto title = row->getText();
    menu.addCustomItem(id, std::move(row), nullptr, title);
    // addCustomItem takes no action, so the item is found again by its id; a top-level item that
    // already has this id gets the action too.
    if (action)
        for (juce::PopupMenu::MenuItemIterator it(menu, false); it.next();)
            if (it.getItem().itemID == id)
                it.getItem().action = action;
    updateItemMargins();
}

void ActionPopupMenu::addCustomItem(int id, std::unique_ptr<juce::PopupMenu::CustomComponent> component)
{
    menu.addCustomItem(id, std::move(component), nullptr, {});
    updateItemMargins();
}

void ActionPopupMenu::addSeparator()
{
    menu.addSeparator();
    updateItemMargins();
}

void ActionPopupMenu::clear()
{
    menu.clear();
}

// Searches submenus as well and returns the first match. Adding items or clearing the menu can
// invalidate the pointer, so do not keep it.
juce::PopupMenu::Item* ActionPopupMenu::getItem(int id)
{
    for (juce::PopupMenu::MenuItemIterator it(menu, true); it.next();)
        if (it.getItem().itemID == id)
            return &it.getItem();
    return nullptr;
}

// Runs the action without opening the menu. It looks at the top level only, where addItem stores
// actions; an unknown id does nothing.
void ActionPopupMenu::triggerMenuItemActionById(int id)
{
    for (juce::PopupMenu::MenuItemIterator it(menu, false); it.next();)
        if (it.getItem().itemID == id)
            if (const auto action = it.getItem().action)
                action();
}

void ActionPopupMenu::showButton()
{
    opener->show();
}

void ActionPopupMenu::hideButton()
{
    opener->hide();
}

void ActionPopupMenu::showButtonWithoutTransition()
{
    opener->showWithoutTransition();
}

void ActionPopupMenu::hideButtonWithoutTransition()
{
    opener->hideWithoutTransition();
}

void ActionPopupMenu::unhoverAllItems()
{
    popupMenuUtils::unhoverAllCustomItemsInMenu(menu);
}

void ActionPopupMenu::updateItemMargins()
{
    popupMenuUtils::updateCustomItemMarginsInMenu(menu);
}

void ActionPopupMenu::resized()
{
    opener->setBounds(getLocalBounds());
}

void ActionPopupMenu::mouseUp(const juce::MouseEvent&)
{
    opener->updateColourState();
}

void ActionPopupMenu::enablementChanged()
{
    // Closes every open JUCE menu in the application, not just this one, and does so on enabling
    // as well as on disabling.
    juce::PopupMenu::dismissAllActiveMenus();
    opener->setEnabled(isEnabled());
}

} // namespace tamberly
