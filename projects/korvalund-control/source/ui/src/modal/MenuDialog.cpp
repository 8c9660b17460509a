/*
 * Stacks menu items in a scrolling dialog in one of two modes. With setItems all items exist and
 * may differ in height; with setRows the items are built on demand, share one height and exist
 * mainly around the visible part. Whether buildRow is set tells the modes apart. Scrolling moves
 * the content component, which this dialog listens to, and that adds and drops rows.
 */
#include "ui/modal/MenuDialog.h"

#include "korvalund/platform/ThreadCheck.h"

#include <algorithm>
#include <cmath>

namespace tamberly
{

namespace
{

constexpr float menuPadding = 4.0f;

} // namespace

MenuDialog::MenuDialog(Modal::Dialog kind, const juce::String& title, const korvalund::ActionDispatcher& dispatcher)
    : ModalDialog(kind, title, dispatcher, Style { 4.0f, titleFontId, true })
{
    setContentPadding(juce::BorderSize<float>(menuPadding));
    setScrollable(true);
    // The viewport moves the content as it scrolls.
    getContentComponent().addComponentListener(this);
}

MenuDialog::~MenuDialog()
{
    // The content component belongs to the base class and outlives this part of the object, so it
    // must lose both the listener and the items, which are destroyed with this class.
    getContentComponent().removeComponentListener(this);
    getContentComponent().removeAllChildren();
}

void MenuDialog::addRow(Item entry)
{
    // Copied out because the entry is moved into the list below; the click handler must not refer
    // to the entry.
    const auto value = entry.value;
    entry.item->onClick = [this, value]
    {
        if (onItemClicked)
            onItemClicked(value);
    };
    getContentComponent().addAndMakeVisible(*entry.item);
    items.push_back(std::move(entry));
}

void MenuDialog::setItems(std::vector<Item> newItems)
{
    KC_ASSERT_MESSAGE_THREAD();
    // The items own the components, so these leave their parent before clear destroys them.
    getContentComponent().removeAllChildren();
    items.clear();
    rowCount = 0;
    // An empty builder switches back to the mode with fixed items.
    buildRow = nullptr;
    for (auto& entry : newItems)
        addRow(std::move(entry));
    if (! getLocalBounds().isEmpty())
        resized();
}

void MenuDialog::setRows(int count, RowBuilder build)
{
    KC_ASSERT_MESSAGE_THREAD();
    getContentComponent().removeAllChildren();
    items.clear();
    // A negative count is treated as an empty list.
    rowCount = std::max(0, count);
    buildRow = std::move(build);
    // Zero marks the height as not yet measured: updateRowsInView does nothing until resized has
    // set it.
    rowHeight = 0;
    // One row always exists: the others are measured by it.
    if (rowCount > 0)
        addRow({ 0, buildRow(0) });
    if (! getLocalBounds().isEmpty())
        resized();
}

// In row mode null can simply mean that the row is scrolled away and not built at present.
MenuItem* MenuDialog::findItem(int value) const
{
    for (const auto& entry : items)
        if (entry.value == value)
            return entry.item.get();
    return nullptr;
}

float MenuDialog::getMinimumWidth() const
{
    auto widest = 0.0f;
    // With rows, most titles may not be built yet, so the width must not depend on those that
    // happen to exist.
    for (const auto& entry : items)
        widest = std::max(widest, buildRow ? entry.item->getMinimumWidthForAnyTitle() : entry.item->getMinimumWidth());
    const auto padding = getContentPadding();
    return std::max(ModalDialog::getMinimumWidth(), widest + padding.getLeftAndRight());
}

float MenuDialog::getMinimumHeight(float width) const
{
    const auto padding = getContentPadding();
    return ModalDialog::getMinimumHeight(width) + getItemsHeight(width - padding.getLeftAndRight());
}

float MenuDialog::getItemsHeight(float width) const
{
    // One row stands for all: 200 rows of height 23.4 count as 24 each, 4800 in total. Rounding
    // per row matches the whole-pixel heights that resized gives them.
    if (buildRow)
        return items.empty() ? 0.0f
                             : static_cast<float>(rowCount) * std::ceil(items.front().item->getMinimumHeight(width));
    auto height = 0.0f;
    for (const auto& entry : items)
        height += std::ceil(entry.item->getMinimumHeight(width));
    return height;
}

void MenuDialog::resized()
{
    ModalDialog::resized();
    const auto width = getContentScrollContainer().getWidth();
    if (buildRow)
    {
        rowHeight = items.empty()
            ? 0
            : static_cast<int>(std::ceil(items.front().item->getMinimumHeight(static_cast<float>(width))));
        getContentComponent().setSize(width, rowCount * rowHeight);
        // Called directly because the listener reacts to moves only, and a new size alone would
        // leave the rows unplaced.
        updateRowsInView();
        return;
    }
    auto y = 0;
    for (const auto& entry : items)
    {
        const auto height = static_cast<int>(std::ceil(entry.item->getMinimumHeight(static_cast<float>(width))));
        entry.item->setBounds(0, y, width, height);
        y += height;
    }
    getContentComponent().setSize(width, y);
}

void MenuDialog::updateRowsInView()
{
    if (! buildRow || rowCount == 0 || rowHeight <= 0)
        return;
    // Read from the content itself: the viewport learns of its move after this dialog does.
    auto& content = getContentComponent();
    // Scrolled content has a negative y: at y -480 the visible part starts at 480.
    const auto top = -content.getY();
    const auto shown = std::max(getContentScrollContainer().getMaximumVisibleHeight(), rowHeight);
    // Keeps about one view's height of rows on either side. With rows of 24, a view of 240 and top
    // 480, first is 10 and last is 40, if that many rows exist.
    const auto first = std::clamp((top - shown) / rowHeight, 0, rowCount - 1);
    const auto last = std::clamp((top + 2 * shown) / rowHeight, first, rowCount - 1);

    std::erase_if(items,
        [&](const Item& entry)
        {
            const auto away = entry.value < first || entry.value > last;
            // A row that holds the keyboard focus survives out of range, since removing it would
            // drop the focus.
            if (away && ! entry.item->hasKeyboardFocus(true))
            {
                content.removeChildComponent(entry.item.get());
                return true;
            }
            return false;
        });
    for (auto index = first; index <= last; ++index)
        if (findItem(index) == nullptr)
            addRow({ index, buildRow(index) });
    // Placed by row number and not by list order: rows scrolled back into view are appended at the
    // end.
    for (const auto& entry : items)
        entry.item->setBounds(0, entry.value * rowHeight, content.getWidth(), rowHeight);
}

void MenuDialog::componentMovedOrResized(juce::Component&, bool wasMoved, bool)
{
    if (wasMoved)
        updateRowsInView();
}

} // namespace tamberly
