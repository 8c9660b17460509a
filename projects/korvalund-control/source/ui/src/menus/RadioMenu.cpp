/*
 * A vertical list of menu items of which at most one is ticked after a selection. Items are owned
 * here and keyed by id; a click arrives through buttonClicked, which ticks that item and unticks
 * the rest, and setSelectedItem does the same from code. The tick lives only in the items' toggle
 * states, so the getters search for it instead of reading a stored selection. Sizes and layout go
 * through the items in the same order, inside the margin.
 */
#include "ui/menus/RadioMenu.h"

#include "ui/look/ColourId.h"
#include "ui/look/LookAndFeel.h"

namespace tamberly
{

RadioMenu::RadioMenu()
{
    background.setBorderThickness(1.0f);
    background.setCornerRadius(4.0f);
    addAndMakeVisible(background);
    setFocusContainerType(FocusContainerType::focusContainer);
}

RadioMenu::~RadioMenu()
{
    clear();
}

// Id 0 is refused because getSelectedItemId returns it for no selection. An item with an id
// already in use is dropped and the first one stays.
void RadioMenu::addItem(int id, std::unique_ptr<MenuItem> item)
{
    if (id == 0 || item == nullptr || items.count(id) > 0)
        return;
    auto& stored = *items.emplace(id, std::move(item)).first->second;
    addAndMakeVisible(stored);
    stored.addListener(this);
    // Without any content area there is nothing to lay out yet; the next resized places the item.
    if (! getContentArea().isEmpty())
        resized();
}

void RadioMenu::clear()
{
    for (auto& [id, item] : items)
        item->removeListener(this);
    items.clear();
    resized();
}

// An id that no item has, such as 0, clears the selection.
void RadioMenu::setSelectedItem(int id)
{
    for (auto& [itemId, item] : items)
        item->setToggleState(itemId == id, juce::dontSendNotification);
}

// Unlike an unknown id, a text that matches no item leaves the selection unchanged.
void RadioMenu::setSelectedItem(const juce::String& text)
{
    if (const auto id = getItemId(text))
        setSelectedItem(*id);
}

std::optional<int> RadioMenu::getItemId(const juce::String& text) const
{
    for (const auto& [id, item] : items)
        if (item->getButtonText() == text)
            return id;
    return std::nullopt;
}

const MenuItem* RadioMenu::findSelectedItem() const
{
    for (const auto& [id, item] : items)
        if (item->getToggleState())
            return item.get();
    return nullptr;
}

int RadioMenu::getSelectedItemId() const
{
    for (const auto& [id, item] : items)
        if (item->getToggleState())
            return id;
    return 0;
}

juce::String RadioMenu::getSelectedItemText() const
{
    const auto* selected = findSelectedItem();
    return selected != nullptr ? selected->getButtonText() : juce::String();
}

std::optional<juce::Point<int>> RadioMenu::getSelectedItemTopLeft() const
{
    const auto* selected = findSelectedItem();
    if (selected == nullptr)
        return std::nullopt;
    return selected->getPosition();
}

MenuItem* RadioMenu::getItem(int id)
{
    const auto found = items.find(id);
    return found != items.end() ? found->second.get() : nullptr;
}

void RadioMenu::setMargin(const juce::BorderSize<float>& newMargin)
{
    margin = newMargin;
    resized();
}

float RadioMenu::getMinimumWidth() const
{
    auto widest = 0.0f;
    for (const auto& [id, item] : items)
        widest = std::max(widest, item->getMinimumWidth());
    return widest + margin.getLeft() + margin.getRight();
}

// The width is handed to the items as it is, so it should be the width inside the margins, as in
// resized.
float RadioMenu::getMinimumHeight(float width) const
{
    auto height = margin.getTop() + margin.getBottom();
    for (const auto& [id, item] : items)
        height += item->getMinimumHeight(width);
    return height;
}

// With nothing selected the id is 0, which no item can have, so no focus moves.
void RadioMenu::grabFocusOfSelectedItem()
{
    grabFocusOfItem(getSelectedItemId());
}

void RadioMenu::grabFocusOfItem(int id)
{
    // JUCE expects a component to be on screen before it grabs the keyboard focus.
    if (auto* item = getItem(id); item != nullptr && (item->isShowing() || item->isOnDesktop()))
        item->grabKeyboardFocus();
}

juce::Rectangle<float> RadioMenu::getContentArea() const
{
    const auto bounds = getLocalBounds().toFloat();
    // Clamped after each margin, so a width of 10 with margins of 8 and 8 goes to 2 and then to 0,
    // never below.
    const auto width = std::max(0.0f, std::max(0.0f, bounds.getWidth() - margin.getLeft()) - margin.getRight());
    const auto height = std::max(0.0f, std::max(0.0f, bounds.getHeight() - margin.getTop()) - margin.getBottom());
    return { bounds.getX() + margin.getLeft(), bounds.getY() + margin.getTop(), width, height };
}

void RadioMenu::resized()
{
    background.setBounds(getLocalBounds());
    const auto area = getContentArea();
    juce::FlexBox column;
    column.flexDirection = juce::FlexBox::Direction::column;
    column.flexWrap = juce::FlexBox::Wrap::noWrap;
    column.alignItems = juce::FlexBox::AlignItems::stretch;
    column.justifyContent = juce::FlexBox::JustifyContent::flexStart;
    for (const auto& [id, item] : items)
        column.items.add(juce::FlexItem(*item).withMinHeight(item->getMinimumHeight(area.getWidth())));
    column.performLayout(area);
}

void RadioMenu::lookAndFeelChanged()
{
    if (! LookAndFeel::isValid(*this))
        return;
    setColour(korvalund::BorderedPanel::backgroundColourId, findColour(radioMenuBackgroundColourId));
    setColour(korvalund::BorderedPanel::borderColourId, findColour(radioMenuBorderColourId));
}

// A new parent can bring a different inherited look, so the colours are fetched again.
void RadioMenu::parentHierarchyChanged()
{
    lookAndFeelChanged();
}

void RadioMenu::buttonClicked(juce::Button* button)
{
    const auto isItem
        = std::any_of(items.begin(), items.end(), [button](const auto& entry) { return entry.second.get() == button; });
    if (! isItem)
        return;
    // The clicked item is always set to ticked, so clicking the selected one again does not clear
    // it.
    for (auto& [id, item] : items)
        item->setToggleState(item.get() == button, juce::dontSendNotification);
}

} // namespace tamberly
