#pragma once

// The drop-down selection menu: rows ticked radio-fashion (one tick across the whole menu, or one
// per submenu), opened from an icon or text button; a text opener shows the ticked row's text.
// Message thread only.

#include "ui/ComponentIds.h"
#include "ui/buttons/IconButton.h"
#include "ui/menus/MenuItem.h"
#include "ui/buttons/TextButton.h"

#include <variant>

namespace tamberly
{

// An opener drawn by its owner, for a menu whose button shows more than an icon or a line of text.
class RadioPopupMenuOpener : public Button
{
public:
    virtual float getMinimumWidth() const = 0;
    virtual float getMinimumHeight() const = 0;
    virtual void updateColourState() = 0;
};

class RadioPopupMenu : public juce::Component
{
public:
    using ChildComponentIds = componentIds::RadioPopupMenuIds;
    using Opener
        = std::variant<std::unique_ptr<IconButton>, std::unique_ptr<TextButton>, std::unique_ptr<RadioPopupMenuOpener>>;

    struct Item
    {
        int id = 0;
        juce::String text;
        bool enabled = true;
    };

    // The item id of every row that opens a submenu.
    static constexpr int subMenuId = -1;
    // What a text opener reads while nothing is ticked.
    static constexpr const char* noSelectionText = "-";

    explicit RadioPopupMenu(Opener opener);
    ~RadioPopupMenu() override;

    std::function<void(int)> onItemSelected;
    std::function<void()> onMenuClosed;

    static MenuItem::Style defaultStyle();

    void addItem(int id, std::unique_ptr<MenuItem> item);
    void addCustomItem(int id, std::unique_ptr<juce::PopupMenu::CustomComponent> component);
    void addItemWithDefaultStyle(const Item& item);
    void addItemsWithDefaultStyle(const std::vector<Item>& items);
    static void addItemsWithDefaultStyle(juce::PopupMenu& menu, const std::vector<Item>& items);
    static std::unique_ptr<PopupMenuItem> buildItemWithDefaultStyle(const Item& item);
    static std::unique_ptr<PopupMenuItem> buildSubMenuItemWithDefaultStyle(const juce::String& text);
    void addSubmenuItem(std::unique_ptr<MenuItem> item, std::unique_ptr<juce::PopupMenu> subMenu);
    void addSubmenuItemWithDefaultStyle(const juce::String& text, std::unique_ptr<juce::PopupMenu> subMenu);
    static void addSubmenuWithDefaultStyle(
        juce::PopupMenu& menu, const juce::String& text, std::unique_ptr<juce::PopupMenu> subMenu);
    void clear();

    bool selectItem(int id, juce::NotificationType notification);
    bool tickMenuItem(int id);
    void deselectAllItems();
    std::vector<Item> getSelectedItems() const;
    juce::PopupMenu::Item* getItem(int id);
    int getNumItems() const { return menu.getNumItems(); }
    void setUseSeparateModalGroupForEachSubmenu(bool useSeparateGroups) { separateModalGroups = useSeparateGroups; }

    void updateMenuButton();
    void updateButtonColourState();
    void setColourIndicatorVisibility(bool shouldBeVisible);
    void setAccessibilityText(const juce::String& text) { accessibilityText = text; }
    const juce::String& getAccessibilityText() const noexcept { return accessibilityText; }
    void setButtonAccessibilityText(const juce::String& text);

    float getMinimumWidth() const;
    float getCurrentMinimumWidth() const;
    float getMinimumHeight() const;

    void updateCustomItemSizes();
    void updateCustomItemMargins();
    void unhoverAllItems();
    void showMenu();

    Button& getOpener() const;
    juce::PopupMenu& getMenu() noexcept { return menu; }

    void resized() override;
    void mouseUp(const juce::MouseEvent& event) override;
    void enablementChanged() override;

protected:
    // Called as the menu is about to show: a menu of many items may give them their rows here
    // rather than hold a row per item while it is closed.
    virtual void prepareMenuToShow() { }

private:
    void handleMenuResult(int result);

    Opener opener;
    juce::PopupMenu menu;
    juce::String accessibilityText;
    bool separateModalGroups = false;

    JUCE_DECLARE_WEAK_REFERENCEABLE(RadioPopupMenu)
};

} // namespace tamberly
