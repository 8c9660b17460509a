#pragma once

// Split buttons: an outlined text button whose right end carries a chevron that opens a menu. The
// toggle kind opens a selection menu and hands the chosen id on; the action kind opens a menu of
// one-shot actions. Hovering the chevron shows the whole control hovered. Message thread only.

#include "ui/ComponentIds.h"
#include "ui/menus/RadioPopupMenu.h"
#include "ui/buttons/TextButtonStyles.h"

namespace tamberly
{

class DropDownToggleButton : public SecondaryButton, private juce::Button::Listener
{
public:
    using ChildComponentIds = componentIds::DropDownToggleButtonIds;

    DropDownToggleButton(const juce::String& text, const juce::String& accessibilityText);
    ~DropDownToggleButton() override;

    std::function<void(int)> onDropDownItemSelected;

    void addDropDownItem(int id, std::unique_ptr<MenuItem> item);
    void addCustomDropDownMenuItem(int id, std::unique_ptr<juce::PopupMenu::CustomComponent> component);
    void setSelectedDropDownItem(int id);
    void deselectAllDropDownItems();
    juce::PopupMenu::Item* getItem(int id);
    void updateRadioListVisibility();
    void updateRadioListColours();
    void setDropDownEnabled(bool enabled);
    float getMinimumWidth() const override;

    RadioPopupMenu& getRadioList() noexcept { return *radioList; }

    void resized() override;
    void lookAndFeelChanged() override;
    bool hitTest(int x, int y) override;

private:
    void buttonClicked(juce::Button* button) override;

    std::unique_ptr<RadioPopupMenu> radioList;
};

class DropDownActionButton : public SecondaryButton, private juce::Button::Listener
{
public:
    using ChildComponentIds = componentIds::DropDownActionButtonIds;

    DropDownActionButton(const juce::String& text, const juce::String& accessibilityText);
    ~DropDownActionButton() override;

    void addDropDownItem(int id, std::unique_ptr<MenuItem> item, const std::function<void()>& action);
    void updateActionListColours();
    void setDropDownEnabled(bool enabled);
    void focusDropDownButton();

    ActionPopupMenu& getActionList() noexcept { return *actionList; }

    void resized() override;
    void lookAndFeelChanged() override;
    bool hitTest(int x, int y) override;

private:
    void buttonClicked(juce::Button* button) override;

    std::unique_ptr<ActionPopupMenu> actionList;
};

// The chevron part of both kinds.
std::unique_ptr<IconButton> makeDropDownChevronButton(float cornerRadius);
// The chevron's colours follow the main part's toggle state.
void applyDropDownColours(juce::Component& list, const juce::Component& source, bool toggled);
// Where a click counts: everywhere, or left of a disabled chevron only.
bool hitTestDropDown(const juce::Component& button, const juce::Component& list, int x, int y);

} // namespace tamberly
