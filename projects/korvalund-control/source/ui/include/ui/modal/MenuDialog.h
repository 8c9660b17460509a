#pragma once

// A dialog that is a list of menu rows, each carrying an integer value, in a vertically
// scrolling container. The subclass builds the rows and decides what a click does. Message
// thread only.

#include "ui/menus/MenuItem.h"
#include "ui/modal/ModalDialog.h"

#include <functional>
#include <memory>
#include <vector>

namespace tamberly
{

class MenuDialog : public ModalDialog
{
public:
    struct Item
    {
        int value = 0;
        std::unique_ptr<MenuItem> item;
    };

    static constexpr int titleFontId = 8267;

    MenuDialog(Modal::Dialog kind, const juce::String& title, const korvalund::ActionDispatcher& dispatcher);
    ~MenuDialog() override;

    // Hears the value of the row that was clicked.
    std::function<void(int value)> onItemClicked;

    // Replaces every row, in order.
    void setItems(std::vector<Item> newItems);
    const std::vector<Item>& getItems() const noexcept { return items; }
    // The row of the value, or null.
    MenuItem* findItem(int value) const;

    float getMinimumWidth() const override;
    float getMinimumHeight(float width) const override;
    void resized() override;

private:
    float getItemsHeight(float width) const;

    std::vector<Item> items;
};

} // namespace tamberly
