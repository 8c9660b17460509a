/*
 * Implements a column of toggle buttons, each with an icon and a label, in which code can select
 * one by component id. The bar asks its items for their minimum sizes and stacks them; an item
 * then places its icon and label inside its padding, so size getters and layout code must agree on
 * the same numbers. For colours, an item picks a state from its toggle, mouse and enabled flags,
 * then fades to it or writes it at once. The fade needs the animation that lookAndFeelChanged
 * creates, which also runs when the item's parents change.
 */
#include "ui/navigation/NavigationBar.h"

#include "korvalund/widgets/TextLayoutCache.h"
#include "localisation/Localise.h"
#include "localisation/Strings.h"
#include "ui/look/ColourId.h"
#include "ui/look/FontId.h"
#include "ui/look/LookAndFeel.h"

#include <cmath>

namespace tamberly
{

namespace
{

constexpr float unlimited = korvalund::unlimitedTextExtent;
constexpr float iconGap = 8.0f;

float iconWidth(const korvalund::Icon& icon)
{
    return static_cast<float>(icon.getNaturalWidth());
}

float iconHeight(const korvalund::Icon& icon)
{
    return static_cast<float>(icon.getNaturalHeight());
}

} // namespace

NavigationItem::NavigationItem(const juce::String& text, const juce::MemoryBlock& svgIcon)
    : label(text, bodyMediumFontId)
    , icon(svgIcon)
{
    background.setCornerRadius(4.0f);
    background.setBorderThickness(1.0f);
    addAndMakeVisible(background);
    addAndMakeVisible(label);
    addAndMakeVisible(icon);
    onInteractionStateChanged = [this] { updateColourState(); };
    // The button itself carries the text as its title, so a screen reader does not need to meet
    // the same words again in the label.
    label.setAccessible(false);
    // The children lie on top of the button, so they let the mouse through; otherwise clicks would
    // land on them and not on the item.
    label.setInterceptsMouseClicks(false, false);
    icon.setInterceptsMouseClicks(false, false);
    background.setInterceptsMouseClicks(false, false);
    setTitle(text);
    setButtonText(text);
    setClickingTogglesState(true);
}

NavigationItem::~NavigationItem()
{
    // The animation was given a reference to this item, so it ends before the rest of the item is
    // torn down.
    colourAnimation.reset();
}

void NavigationItem::setLayout(Layout newLayout)
{
    layout = newLayout;
    // With empty bounds there is nothing to place yet; the first real size runs resized with the
    // layout stored here.
    if (! getLocalBounds().isEmpty())
        resized();
}

juce::BorderSize<float> NavigationItem::getPadding() const
{
    switch (layout)
    {
        case Layout::vertical:
            return juce::BorderSize<float>(8.0f);
        case Layout::horizontal:
            // The order is top, left, bottom, right. getMinimumWidth and getMinimumHeight contain
            // these sums as 16 and 10 and must change with them.
            return { 5.0f, 8.0f, 5.0f, 8.0f };
    }
    return {};
}

float NavigationItem::getMinimumWidth() const
{
    // Rounded up so that a fraction of a pixel cannot cut the text: 41.3 counts as 42. With an
    // icon 20 wide, the vertical layout needs 42 + 16 = 58 and the horizontal one 20 + 16 + 8 + 42
    // = 86.
    const auto labelWidth = std::ceil(label.getMinimumWidth());
    switch (layout)
    {
        case Layout::vertical:
            return juce::jmax(iconWidth(icon), labelWidth) + 16.0f;
        case Layout::horizontal:
            return iconWidth(icon) + 16.0f + iconGap + labelWidth;
    }
    return 0.0f;
}

float NavigationItem::getMinimumHeight() const
{
    const auto labelHeight = std::ceil(label.getMinimumHeight(unlimited));
    switch (layout)
    {
        case Layout::vertical:
            // Of the 20, 16 is padding and 4 remains as the gap between icon and label: heights of
            // 20 and 16 give 56, and inside the padding 40 is left for 36 of content.
            return iconHeight(icon) + labelHeight + 20.0f;
        case Layout::horizontal:
            return juce::jmax(labelHeight, iconHeight(icon)) + 10.0f;
    }
    return 0.0f;
}

namespace
{

korvalund::ColourState navigationState(const juce::Component& c, int fill, int border, int iconId, int text)
{
    korvalund::ColourState state;
    state.add({ korvalund::BorderedPanel::backgroundColourId, c.findColour(fill, true) });
    state.add({ korvalund::BorderedPanel::borderColourId, c.findColour(border, true) });
    state.add({ korvalund::iconColourId, c.findColour(iconId, true) });
    // Both icon ids get the same colour, so disabling an item does not change its icon colour by
    // itself.
    state.add({ korvalund::disabledIconColourId, c.findColour(iconId, true) });
    state.add({ korvalund::Label::textColourId, c.findColour(text, true) });
    return state;
}

} // namespace

korvalund::ColourState NavigationItem::getDefaultColourState() const
{
    return navigationState(*this, navigationItemBackgroundColourId, navigationItemBorderColourId,
        navigationItemIconColourId, navigationItemTextColourId);
}

korvalund::ColourState NavigationItem::getHoveredColourState() const
{
    return navigationState(*this, navigationItemBackgroundHoveredColourId, navigationItemBorderHoveredColourId,
        navigationItemIconHoveredColourId, navigationItemTextHoveredColourId);
}

korvalund::ColourState NavigationItem::getSelectedColourState() const
{
    return navigationState(*this, navigationItemBackgroundSelectedColourId, navigationItemBorderSelectedColourId,
        navigationItemIconSelectedColourId, navigationItemTextSelectedColourId);
}

korvalund::ColourState NavigationItem::getCurrentColourState() const
{
    // Selection is tested first, so a selected item shows no hover colours and still looks
    // selected when disabled.
    if (getToggleState())
        return getSelectedColourState();
    if (isEnabled() && (isMouseOver(true) || isMouseButtonDown(true)))
        return getHoveredColourState();
    return getDefaultColourState();
}

void NavigationItem::updateColourState()
{
    // The animation is null until lookAndFeelChanged has run; a callback that comes earlier is
    // ignored.
    if (LookAndFeel::isValid(*this) && colourAnimation != nullptr)
        colourAnimation->animateTo(getCurrentColourState());
}

void NavigationItem::updateColourStateWithoutTransition()
{
    if (! LookAndFeel::isValid(*this))
        return;
    for (const auto& [id, colour] : getCurrentColourState())
        setColour(id, colour);
    repaint();
}

void performVerticalLayout(korvalund::Icon& icon, korvalund::Label& label, juce::Rectangle<float> area)
{
    juce::FlexBox flex;
    flex.flexDirection = juce::FlexBox::Direction::column;
    flex.alignItems = juce::FlexBox::AlignItems::center;
    // Spare height goes between the two, which holds the icon at the top and the label at the
    // bottom.
    flex.justifyContent = juce::FlexBox::JustifyContent::spaceBetween;
    flex.items.add(juce::FlexItem(icon).withWidth(iconWidth(icon)).withHeight(iconHeight(icon)));
    flex.items.add(juce::FlexItem(label)
                       .withMinWidth(std::ceil(label.getMinimumWidth()))
                       .withMinHeight(std::ceil(label.getMinimumHeight(unlimited))));
    flex.performLayout(area);
}

void performHorizontalLayout(korvalund::Icon& icon, korvalund::Label& label, juce::Rectangle<float> area)
{
    juce::FlexBox flex;
    flex.flexDirection = juce::FlexBox::Direction::row;
    flex.alignItems = juce::FlexBox::AlignItems::center;
    flex.justifyContent = juce::FlexBox::JustifyContent::flexStart;
    flex.items.add(juce::FlexItem(icon)
                       .withMinWidth(iconWidth(icon))
                       .withMinHeight(iconHeight(icon))
                       .withMargin({ 0.0f, iconGap, 0.0f, 0.0f }));
    flex.items.add(juce::FlexItem(label)
                       .withMinWidth(std::ceil(label.getMinimumWidth()))
                       .withMinHeight(label.getMinimumHeight(unlimited)));
    flex.performLayout(area);
}

void NavigationItem::resized()
{
    background.setBounds(getLocalBounds());
    const auto area = getPadding().subtractedFrom(getLocalBounds().toFloat());
    if (layout == Layout::vertical)
        performVerticalLayout(icon, label, area);
    else if (layout == Layout::horizontal)
        performHorizontalLayout(icon, label, area);
}

void NavigationItem::lookAndFeelChanged()
{
    Button::lookAndFeelChanged();
    // Rebuilding drops a fade still under way, and the new colours are then written at once, so a
    // new look does not fade in from the old one.
    colourAnimation = std::make_unique<korvalund::ComponentColourAnimation>(*this,
        std::make_unique<korvalund::EasingTransition>(
            juce::RelativeTime::milliseconds(100), korvalund::EasingType::easeOut));
    updateColourStateWithoutTransition();
}

void NavigationItem::parentHierarchyChanged()
{
    Button::parentHierarchyChanged();
    // Colours are looked up through the parents, so a new parent can change them.
    lookAndFeelChanged();
}

NavigationBar::NavigationBar()
{
    setTitle(localise(strings::navigationBarTitle));
    setFocusContainerType(FocusContainerType::focusContainer);
}

NavigationBar::~NavigationBar()
{
    clearItems();
}

void NavigationBar::addItem(std::unique_ptr<NavigationItem> item)
{
    // The item is dereferenced here and must not be null. It becomes a child before release hands
    // the pointer to items.
    addAndMakeVisible(*item);
    items.add(item.release());
    if (! getLocalBounds().isEmpty())
        resized();
}

void NavigationBar::clearItems()
{
    // Items leave the child list while their pointers are still valid, and only then leave the
    // array.
    for (auto* item : items)
        removeChildComponent(item);
    while (! items.isEmpty())
        items.removeLast();
}

bool NavigationBar::containsItem(const juce::String& id) const
{
    return std::any_of(items.begin(), items.end(), [&id](const auto* item) { return item->getComponentID() == id; });
}

void NavigationBar::setSelectedItem(const juce::String& id)
{
    // An unknown id keeps the present selection; without this check the loop would switch all
    // items off.
    if (! containsItem(id))
        return;
    for (auto* item : items)
        item->setToggleState(item->getComponentID() == id, juce::dontSendNotification);
}

NavigationItem* NavigationBar::findSelectedItem() const
{
    // If several are on, the first in order wins; if none is, the result is null.
    for (auto* item : items)
        if (item->getToggleState())
            return item;
    return nullptr;
}

NavigationItem* NavigationBar::findFirstItem() const
{
    return items.getFirst();
}

float NavigationBar::getContentWidth() const
{
    auto width = 0.0f;
    for (const auto* item : items)
        width = juce::jmax(width, item->getMinimumWidth());
    return width;
}

float NavigationBar::getMinimumWidth() const
{
    return juce::jmax(minimumWidth, getContentWidth());
}

void NavigationBar::resized()
{
    juce::FlexBox flex;
    // Items stretch across the bar's width and leave 2 below each one: two items 30 high start at
    // 0 and 32, and height left over stays empty at the bottom.
    flex.flexDirection = juce::FlexBox::Direction::column;
    for (auto* item : items)
        flex.items.add(juce::FlexItem(*item)
                           .withMinWidth(std::ceil(item->getMinimumWidth()))
                           .withMinHeight(std::ceil(item->getMinimumHeight()))
                           .withMargin({ 0.0f, 0.0f, 2.0f, 0.0f }));
    flex.performLayout(getLocalBounds());
}

} // namespace tamberly
