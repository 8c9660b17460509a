#include "ui/modal/MenuDialog.h"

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
}

MenuDialog::~MenuDialog()
{
    getContentComponent().removeAllChildren();
}

void MenuDialog::setItems(std::vector<Item> newItems)
{
    getContentComponent().removeAllChildren();
    items = std::move(newItems);
    for (auto& entry : items)
    {
        const auto value = entry.value;
        entry.item->onClick = [this, value]
        {
            if (onItemClicked)
                onItemClicked(value);
        };
        getContentComponent().addAndMakeVisible(*entry.item);
    }
    if (! getLocalBounds().isEmpty())
        resized();
}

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
    for (const auto& entry : items)
        widest = std::max(widest, entry.item->getMinimumWidth());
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
    auto height = 0.0f;
    for (const auto& entry : items)
        height += std::ceil(entry.item->getMinimumHeight(width));
    return height;
}

void MenuDialog::resized()
{
    ModalDialog::resized();
    const auto width = getContentScrollContainer().getWidth();
    auto y = 0;
    for (const auto& entry : items)
    {
        const auto height = static_cast<int>(std::ceil(entry.item->getMinimumHeight(static_cast<float>(width))));
        entry.item->setBounds(0, y, width, height);
        y += height;
    }
    getContentComponent().setSize(width, y);
}

} // namespace tamberly
