#pragma once

// The one-shot action menu opened from an icon button (the ellipsis menus), with the helpers
// every popup menu of the application shares: row margins, un-hovering, and walks over a
// juce::PopupMenu model. Message thread only.

#include "ui/buttons/IconButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace tamberly
{

class MenuItem;

class ActionPopupMenu : public juce::Component
{
public:
    explicit ActionPopupMenu(std::unique_ptr<IconButton> opener);
    ~ActionPopupMenu() override;

    std::function<void()> onMenuClosed;

    void addItem(int id, std::unique_ptr<MenuItem> item, const std::function<void()>& action);
    void addCustomItem(int id, std::unique_ptr<juce::PopupMenu::CustomComponent> component);
    void addSeparator();
    void clear();
    juce::PopupMenu::Item* getItem(int id);
    void triggerMenuItemActionById(int id);

    void showButton();
    void hideButton();
    void showButtonWithoutTransition();
    void hideButtonWithoutTransition();

    void setAccessibilityText(const juce::String& text) { accessibilityText = text; }
    const juce::String& getAccessibilityText() const noexcept { return accessibilityText; }
    void unhoverAllItems();
    void updateItemMargins();
    bool isPopupOpen() const noexcept { return popupOpen; }
    void showMenu();

    IconButton& getOpener() noexcept { return *opener; }
    const IconButton& getOpener() const noexcept { return *opener; }
    juce::PopupMenu& getMenu() noexcept { return menu; }

    float getMinimumWidth() const { return opener->getMinimumWidth(); }
    float getMinimumHeight() const { return opener->getMinimumHeight(); }

    void resized() override;
    void mouseUp(const juce::MouseEvent& event) override;
    void enablementChanged() override;

private:
    juce::String accessibilityText;
    std::unique_ptr<IconButton> opener;
    juce::PopupMenu menu;
    bool popupOpen = false;
};

namespace popupMenuUtils
{
// Rows sit 2 px inside the window's sides, with 2 px above the first and below the last.
void updateCustomItemMarginsInMenu(juce::PopupMenu& menu);
void unhoverAllCustomItemsInMenu(juce::PopupMenu& menu);
// The target area of a menu: the opener's screen bounds with 2 px of air above and below.
juce::Rectangle<int> enlargeTargetArea(juce::Rectangle<int> area);
// After an item was picked (a result other than 0) and nothing has the keyboard, the opener's
// window takes it back, on the opener.
void giveKeyboardBackAfterPick(juce::Component& opener, int result);
} // namespace popupMenuUtils

void radioTickItem(juce::PopupMenu& menu, int id, bool recursive);
bool containsItemWithId(const juce::PopupMenu& menu, int id, bool recursive);
juce::PopupMenu* findMenuContainingItem(juce::PopupMenu& menu, int id);
std::vector<juce::PopupMenu::Item> getSelectedItemsInMenu(const juce::PopupMenu& menu);

} // namespace tamberly
