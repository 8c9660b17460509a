#pragma once

// An in-place list of mutually exclusive choices: menu items stacked from the top of a bordered
// panel, in ascending id order, one of them selected. Message thread only.

#include "ui/menus/MenuItem.h"

#include "korvalund/widgets/BorderedPanel.h"

#include <map>
#include <memory>
#include <optional>

namespace tamberly
{

class RadioMenu : public juce::Component, private juce::Button::Listener
{
public:
    RadioMenu();
    ~RadioMenu() override;

    // Id 0 and an id already taken are refused: the item is destroyed and nothing changes.
    void addItem(int id, std::unique_ptr<MenuItem> item);
    void clear();

    // An unknown id leaves no item selected.
    void setSelectedItem(int id);
    // A text no item has changes nothing.
    void setSelectedItem(const juce::String& text);

    // Text queries find the item with the smallest id.
    std::optional<int> getItemId(const juce::String& text) const;
    // 0 when none is selected.
    int getSelectedItemId() const;
    juce::String getSelectedItemText() const;
    std::optional<juce::Point<int>> getSelectedItemTopLeft() const;
    MenuItem* getItem(int id);

    // Left, right, top, bottom, between the panel's edge and the items.
    void setMargin(const juce::BorderSize<float>& newMargin);

    float getMinimumWidth() const;
    float getMinimumHeight(float width) const;

    void grabFocusOfSelectedItem();
    void grabFocusOfItem(int id);

    void resized() override;
    void lookAndFeelChanged() override;
    void parentHierarchyChanged() override;

private:
    void buttonClicked(juce::Button* button) override;
    juce::Rectangle<float> getContentArea() const;
    const MenuItem* findSelectedItem() const;

    juce::BorderSize<float> margin { 4.0f };
    korvalund::BorderedPanel background;
    std::map<int, std::unique_ptr<MenuItem>> items;
};

} // namespace tamberly
