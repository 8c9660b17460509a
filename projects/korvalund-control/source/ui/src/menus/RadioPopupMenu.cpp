/*
 * Puts a button in front of a JUCE popup menu whose items carry radio ticks. The add methods fill
 * the menu, a click on the button measures the rows and opens it asynchronously, and the result
 * comes back through handleMenuResult. A pick made there and a choice made in code both go through
 * selectItem, which moves the tick, renews the button text and then tells the listener. The ticks
 * in the menu are the record of the selection: button text and selected items are read back from
 * them.
 */
#include "ui/menus/RadioPopupMenu.h"

#include "korvalund/widgets/Focus.h"
#include "ui/look/Icons.h"

namespace tamberly
{

namespace
{

// A row's behaviour is fixed when the row is built, so the item must have its enabled state before
// it gets here. The menu itself is not told of that state: addCustomItem receives no enabled flag.
PopupMenuItem::Behaviour behaviourFor(const MenuItem& item)
{
    return item.isEnabled() ? PopupMenuItem::Behaviour::triggeredAutomatically
                            : PopupMenuItem::Behaviour::triggeredManually;
}

std::unique_ptr<MenuItem> makeDefaultItem(const juce::String& text)
{
    return std::make_unique<MenuItem>(text, RadioPopupMenu::defaultStyle());
}

void addSubmenuChevron(MenuItem& item)
{
    item.setSecondaryIcon(std::make_unique<korvalund::Icon>(icons::chevron::right));
}

// A menu that shows holds copies of the items it opened with, and its rows paint their ticks from
// those: a tick that changes meanwhile (an output routed elsewhere from a phone) reaches them here.
void showTicksInTheOpenMenu(juce::PopupMenu& menu)
{
    // The search goes into submenus too, since a radio change can move a tick from one level to
    // another.
    for (juce::PopupMenu::MenuItemIterator it(menu, true); it.next();)
    {
        const auto& item = it.getItem();
        // Custom components are reference counted, so the item here and its copy in the open menu
        // share one row. The row's getItem() therefore leads to the copy.
        auto* row = item.customComponent.get();
        const auto* shown = row != nullptr ? row->getItem() : nullptr;
        // A row outside an open menu has no item to correct, and rows whose tick already agrees
        // are spared a repaint.
        if (shown == nullptr || shown == &item || shown->isTicked == item.isTicked)
            continue;
        // The copy is the open menu's own item, which it gives its row to read.
        const_cast<juce::PopupMenu::Item*>(shown)->isTicked = item.isTicked;
        row->repaint();
    }
}

} // namespace

MenuItem::Style RadioPopupMenu::defaultStyle()
{
    return MenuItem::IconStyle { icons::ok::small, true };
}

RadioPopupMenu::RadioPopupMenu(Opener menuOpener)
    : opener(std::move(menuOpener))
{
    auto& button = getOpener();
    // The button belongs to this object through opener, so the captured pointer lasts as long as
    // the button that holds the callback.
    button.onClick = [this] { showMenu(); };
    button.accessibleAsComboBox = true;
    button.setComponentID(ChildComponentIds::menuButtonId);
    addAndMakeVisible(button);
    updateMenuButton();
}

RadioPopupMenu::~RadioPopupMenu() = default;

// Gives the base class view of whichever button type the variant holds. The pointer is
// dereferenced unchecked, so the opener passed to the constructor must hold a button.
Button& RadioPopupMenu::getOpener() const
{
    return *std::visit([](const auto& pointer) -> Button* { return pointer.get(); }, opener);
}

void RadioPopupMenu::showMenu()
{
    // Comes first, so that whatever it does to the items is seen by the unhovering, measuring and
    // selection lookup below.
    prepareMenuToShow();
    unhoverAllItems();
    // A top-level menu window is on the desktop with no parent: without this it would draw with
    // JUCE's default look and feel instead of the theme of the control that opened it.
    menu.setLookAndFeel(&getLookAndFeel());
    updateCustomItemSizes();
    const auto selected = getSelectedItemsInMenu(menu);
    // With nothing ticked the menu opens at the item with id 1. With several ticked it opens at
    // the first in menu order.
    auto options = juce::PopupMenu::Options()
                       .withTargetComponent(&getOpener())
                       .withInitiallySelectedItem(selected.empty() ? 1 : selected.front().itemID);
    // Must follow withTargetComponent, which sets the target area from the button's screen bounds;
    // here that area is read back and replaced by the enlarged one.
    options = options.withTargetScreenArea(popupMenuUtils::enlargeTargetArea(options.getTargetScreenArea()));
    // The call returns while the menu is still open. This object may be deleted before the user
    // picks, so the callback holds a weak reference and does nothing once it is gone.
    menu.showMenuAsync(options,
        [safe = juce::WeakReference<RadioPopupMenu>(this)](int result)
        {
            if (auto* self = safe.get())
                self->handleMenuResult(result);
        });
    // The menu window has already become modal when showMenuAsync returns, so the text has a modal
    // component to go to. Called earlier, it would miss the window.
    korvalund::setModalComponentAccessibilityText(accessibilityText);
}

// Runs at every close. JUCE reports 0 for a menu dismissed without a pick, which skips the
// selection but still renews the button's colours and calls onMenuClosed.
void RadioPopupMenu::handleMenuResult(int result)
{
    popupMenuUtils::giveKeyboardBackAfterPick(getOpener(), result);
    updateButtonColourState();
    if (result != 0)
        selectItem(result, juce::sendNotification);
    // Told after the selection, so a listener finds the new tick in place. The copy keeps the
    // function alive if the callback assigns a new onMenuClosed while it runs.
    if (const auto copy = onMenuClosed)
        copy();
}

// The id must not be 0, which handleMenuResult reads as a dismissal.
void RadioPopupMenu::addItem(int id, std::unique_ptr<MenuItem> item)
{
    // Read before the item is moved into the row; afterwards the pointer is empty.
    const auto behaviour = behaviourFor(*item);
    auto row = std::make_unique<PopupMenuItem>(id, std::move(item), behaviour);
    // The title becomes the menu item's text, which the button shows when this item is selected.
    // It has to be taken before the row is moved away.
    const auto title = row->getText();
    menu.addCustomItem(id, std::move(row), nullptr, title);
    updateCustomItemMargins();
    updateCustomItemSizes();
}

// Takes a component of another kind. Its title serves as the item text, so it must be set
// beforehand for the button to show something when this item is picked.
void RadioPopupMenu::addCustomItem(int id, std::unique_ptr<juce::PopupMenu::CustomComponent> component)
{
    const auto title = component->getTitle();
    menu.addCustomItem(id, std::move(component), nullptr, title);
}

void RadioPopupMenu::addItemWithDefaultStyle(const Item& item)
{
    auto menuItem = makeDefaultItem(item.text);
    // Has to precede addItem, which derives the row's behaviour from the enabled state.
    menuItem->setEnabled(item.enabled);
    addItem(item.id, std::move(menuItem));
}

// Adjusts margins and widths once after the loop, where calling addItem for each entry would walk
// the whole menu every time.
void RadioPopupMenu::addItemsWithDefaultStyle(const std::vector<Item>& items)
{
    for (const auto& item : items)
        menu.addCustomItem(item.id, buildItemWithDefaultStyle(item), nullptr, item.text);
    updateCustomItemMargins();
    updateCustomItemSizes();
}

// Fills a menu given by the caller, such as one to be attached as a submenu. It leaves that menu's
// margins and widths alone.
void RadioPopupMenu::addItemsWithDefaultStyle(juce::PopupMenu& target, const std::vector<Item>& items)
{
    for (const auto& item : items)
        target.addCustomItem(item.id,
            std::make_unique<PopupMenuItem>(
                item.id, makeDefaultItem(item.text), PopupMenuItem::Behaviour::triggeredAutomatically),
            nullptr, item.text);
}

std::unique_ptr<PopupMenuItem> RadioPopupMenu::buildItemWithDefaultStyle(const Item& item)
{
    auto menuItem = makeDefaultItem(item.text);
    menuItem->setEnabled(item.enabled);
    const auto behaviour = behaviourFor(*menuItem);
    return std::make_unique<PopupMenuItem>(item.id, std::move(menuItem), behaviour);
}

// Submenu rows share the one subMenuId, so an id lookup cannot tell them apart. They open a
// further menu and are not choices themselves, hence the manual trigger.
std::unique_ptr<PopupMenuItem> RadioPopupMenu::buildSubMenuItemWithDefaultStyle(const juce::String& text)
{
    auto menuItem = makeDefaultItem(text);
    addSubmenuChevron(*menuItem);
    return std::make_unique<PopupMenuItem>(subMenuId, std::move(menuItem), PopupMenuItem::Behaviour::triggeredManually);
}

void RadioPopupMenu::addSubmenuItem(std::unique_ptr<MenuItem> item, std::unique_ptr<juce::PopupMenu> subMenu)
{
    addSubmenuChevron(*item);
    auto row = std::make_unique<PopupMenuItem>(subMenuId, std::move(item), PopupMenuItem::Behaviour::triggeredManually);
    const auto title = row->getText();
    menu.addCustomItem(subMenuId, std::move(row), std::move(subMenu), title);
    updateCustomItemMargins();
    updateCustomItemSizes();
}

void RadioPopupMenu::addSubmenuItemWithDefaultStyle(const juce::String& text, std::unique_ptr<juce::PopupMenu> subMenu)
{
    addSubmenuItem(makeDefaultItem(text), std::move(subMenu));
}

void RadioPopupMenu::addSubmenuWithDefaultStyle(
    juce::PopupMenu& target, const juce::String& text, std::unique_ptr<juce::PopupMenu> subMenu)
{
    target.addCustomItem(subMenuId, buildSubMenuItemWithDefaultStyle(text), std::move(subMenu), text);
}

void RadioPopupMenu::clear()
{
    menu.clear();
}

// An id found neither in the menu nor in its submenus returns false and leaves ticks, button and
// listener untouched. Choosing the item that is already ticked notifies again. Each notification
// type except dontSendNotification calls the listener before this returns.
bool RadioPopupMenu::selectItem(int id, juce::NotificationType notification)
{
    if (! tickMenuItem(id))
        return false;
    updateMenuButton();
    if (notification != juce::dontSendNotification)
        if (const auto copy = onItemSelected)
            copy(id);
    return true;
}

// Decides how far a radio group reaches. Take items 1 and 2 at the top and 10 and 11 in a submenu,
// with 2 ticked: ticking 11 clears 2 when the whole tree is one group, but leaves it when
// separateModalGroups is set, because then just the menu holding 11 is changed.
bool RadioPopupMenu::tickMenuItem(int id)
{
    if (! containsItemWithId(menu, id, true))
        return false;
    if (! separateModalGroups)
        radioTickItem(menu, id, true);
    else if (auto* group = findMenuContainingItem(menu, id))
        radioTickItem(*group, id, false);
    showTicksInTheOpenMenu(menu);
    return true;
}

void RadioPopupMenu::deselectAllItems()
{
    // Rows that open a submenu are passed over; the items inside them are reached by the recursive
    // iterator.
    for (juce::PopupMenu::MenuItemIterator it(menu, true); it.next();)
        if (it.getItem().subMenu == nullptr)
            it.getItem().setTicked(false);
    showTicksInTheOpenMenu(menu);
    updateMenuButton();
}

// Can return several entries when separateModalGroups lets each menu keep its own tick.
std::vector<RadioPopupMenu::Item> RadioPopupMenu::getSelectedItems() const
{
    std::vector<Item> items;
    for (const auto& item : getSelectedItemsInMenu(menu))
        items.push_back({ item.itemID, item.text, true });
    return items;
}

// Returns the first match in menu order, submenus included, or null. The pointer leads into the
// menu's own storage, so do not keep it across adding items or clearing.
juce::PopupMenu::Item* RadioPopupMenu::getItem(int id)
{
    for (juce::PopupMenu::MenuItemIterator it(menu, true); it.next();)
        if (it.getItem().itemID == id)
            return &it.getItem();
    return nullptr;
}

// A text button is the one kind that spells out the selection; other openers keep their face. With
// several ticks the first in menu order is shown.
void RadioPopupMenu::updateMenuButton()
{
    if (const auto* text = std::get_if<std::unique_ptr<TextButton>>(&opener))
    {
        const auto selected = getSelectedItemsInMenu(menu);
        (*text)->setText(selected.empty() ? juce::String(noSelectionText) : selected.front().text);
    }
}

void RadioPopupMenu::updateButtonColourState()
{
    std::visit([](const auto& button) { button->updateColourState(); }, opener);
}

void RadioPopupMenu::setColourIndicatorVisibility(bool shouldBeVisible)
{
    if (const auto* text = std::get_if<std::unique_ptr<TextButton>>(&opener))
        (*text)->setColourIndicatorVisibility(shouldBeVisible);
}

void RadioPopupMenu::setButtonAccessibilityText(const juce::String& text)
{
    auto& button = getOpener();
    if (auto* handler = button.getAccessibilityHandler())
        handler->notifyAccessibilityEvent(juce::AccessibilityEvent::titleChanged);
    button.setButtonText(text);
}

// Reserves room for the widest top-level text, so that the control need not grow when the
// selection changes: texts needing 80 and 120 give 120, whichever is ticked. Submenu texts are not
// counted, and an empty menu gives 0.
float RadioPopupMenu::getMinimumWidth() const
{
    if (const auto* text = std::get_if<std::unique_ptr<TextButton>>(&opener))
    {
        auto width = 0.0f;
        for (juce::PopupMenu::MenuItemIterator it(menu, false); it.next();)
            width = juce::jmax(width, (*text)->getMinimumWidth(it.getItem().text));
        return width;
    }
    return getCurrentMinimumWidth();
}

float RadioPopupMenu::getCurrentMinimumWidth() const
{
    return std::visit([](const auto& button) { return button->getMinimumWidth(); }, opener);
}

float RadioPopupMenu::getMinimumHeight() const
{
    return std::visit([](const auto& button) { return button->getMinimumHeight(); }, opener);
}

void RadioPopupMenu::resized()
{
    getOpener().setBounds(getLocalBounds());
    updateCustomItemSizes();
}

// Makes each row at least as wide as this control: at a width of 150, a row needing 90 gets 150
// and one needing 180 keeps 180. It must run again whenever the items or the control's width
// change.
void RadioPopupMenu::updateCustomItemSizes()
{
    for (juce::PopupMenu::MenuItemIterator it(menu, false); it.next();)
    {
        // Components added through addCustomItem may be of another type and keep their own size.
        auto* row = dynamic_cast<PopupMenuItem*>(it.getItem().customComponent.get());
        if (row == nullptr)
            continue;
        // A row waiting in the model has no parent and so no theme: it is measured with this
        // menu's, which is the one the menu window will give it.
        const auto measureThemed = row->getParentComponent() == nullptr;
        if (measureThemed)
            row->setLookAndFeel(&getLookAndFeel());
        const auto width = juce::jmax(static_cast<float>(getWidth()), row->getMenuItem().getMinimumWidth());
        if (measureThemed)
            row->setLookAndFeel(nullptr);
        // The borrowed theme is already taken off again, so that the row inherits from the menu
        // window and keeps no pointer to a look and feel that may go before it.
        row->setFixedWidth(width);
    }
}

void RadioPopupMenu::updateCustomItemMargins()
{
    popupMenuUtils::updateCustomItemMarginsInMenu(menu);
}

void RadioPopupMenu::unhoverAllItems()
{
    popupMenuUtils::unhoverAllCustomItemsInMenu(menu);
}

void RadioPopupMenu::mouseUp(const juce::MouseEvent&)
{
    updateButtonColourState();
}

// Closes every open JUCE popup menu in the application, not just this one, so that no pick can
// arrive from a menu whose control has been disabled. JUCE also calls this when a parent's state
// changes, and isEnabled() takes the parents into account.
void RadioPopupMenu::enablementChanged()
{
    juce::PopupMenu::dismissAllActiveMenus();
    getOpener().setEnabled(isEnabled());
}

} // namespace tamberly
