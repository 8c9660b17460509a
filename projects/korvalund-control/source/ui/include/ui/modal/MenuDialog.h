#pragma once

// A dialog that is a list of menu rows, each carrying an integer value, in a vertically
// scrolling container. The subclass builds the rows and decides what a click does: all at once
// for a short list, or on demand for a long one, whose rows exist only while they are in view or
// near it. Message thread only.

#include "ui/menus/MenuItem.h"
#include "ui/modal/ModalDialog.h"

#include <functional>
#include <memory>
#include <vector>

namespace tamberly
{

class MenuDialog : public ModalDialog, private juce::ComponentListener
{
public:
    struct Item
    {
        int value = 0;
        std::unique_ptr<MenuItem> item;
    };

    using RowBuilder = std::function<std::unique_ptr<MenuItem>(int index)>;

    static constexpr int titleFontId = 8267;

    MenuDialog(Modal::Dialog kind, const juce::String& title, const korvalund::ActionDispatcher& dispatcher);
    ~MenuDialog() override;

    // Hears the value of the row that was clicked.
    std::function<void(int value)> onItemClicked;

    // Replaces every row, in order.
    void setItems(std::vector<Item> newItems);
    // Replaces every row with `count` rows alike, each built by `build` only while it is in view
    // or a screen away from it, its index its value: thousands of rows cost the few the user can
    // see. The rows are measured by one of them, their titles counted at their widest.
    void setRows(int count, RowBuilder build);
    // The rows that exist now: all of them, or those built on demand.
    const std::vector<Item>& getItems() const noexcept { return items; }
    // The row of the value while it exists, or null.
    MenuItem* findItem(int value) const;

    float getMinimumWidth() const override;
    float getMinimumHeight(float width) const override;
    void resized() override;

private:
    float getItemsHeight(float width) const;
    void addRow(Item entry);
    // Builds the rows in view and a screen around them, and lets go of the others, except one
    // that holds the keyboard focus.
    void updateRowsInView();
    void componentMovedOrResized(juce::Component& component, bool wasMoved, bool wasResized) override;

    std::vector<Item> items;
    int rowCount = 0;
    RowBuilder buildRow;
    int rowHeight = 0;
};

} // namespace tamberly
