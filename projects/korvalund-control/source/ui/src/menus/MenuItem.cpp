/*
 * Builds a menu row from a mark on the left, a title in the middle and optional extras on the
 * right, and wraps such a row for use in a JUCE popup menu. Standing alone, the row is a button:
 * pointer, toggle and ellipsis menu changes meet in stateChanged(), which renews the hover and
 * toggle fields and then the colours, the mark and the ellipsis button. Inside a popup the wrapper
 * sets those fields instead, from the menu's highlight and tick, each time it paints. The
 * measuring methods and resized() look at the same visibility flags and texts, so an extra added
 * to one must be added to the others.
 */
#include "ui/menus/MenuItem.h"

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

constexpr int innerInset = 4;
constexpr float extraGap = 4.0f;
constexpr float contentGap = 8.0f;
constexpr float indicatorSize = 8.0f;
constexpr float unlimited = korvalund::unlimitedTextExtent;

std::unique_ptr<korvalund::EasingTransition> makeTransition()
{
    return std::make_unique<korvalund::EasingTransition>(
        juce::RelativeTime::milliseconds(100), korvalund::EasingType::easeOut);
}

// Any style other than an icon or a checkbox becomes a radio button. The kind of content thus
// follows the kind of style, which updateContentState() relies on when it reads the icon style for
// an icon mark.
MenuItem::Content makeContent(const MenuItem::Style& style)
{
    if (const auto* icon = std::get_if<MenuItem::IconStyle>(&style))
        return std::make_unique<korvalund::Icon>(icon->icon);
    if (std::holds_alternative<MenuItem::CheckBoxStyle>(style))
        return std::make_unique<Checkbox>();
    return std::make_unique<RadioButton>();
}

// Gives the one mark as a plain component, whichever type it has. The pointer is dereferenced
// unchecked, which holds because makeContent() creates a component in each case.
juce::Component& asComponent(const MenuItem::Content& content)
{
    return *std::visit([](const auto& pointer) -> juce::Component* { return pointer.get(); }, content);
}

} // namespace

// The content is made from itemStyle, which is later moved into style. Members are initialised in
// the order of their declaration, so content has to stay declared before style.
MenuItem::MenuItem(const juce::String& text, Style itemStyle)
    : content(makeContent(itemStyle))
    , titleLabel(bodyMediumFontId)
    , secondaryTextLabel(bodyMediumFontId)
    , ellipsisMenu(IconButton::buildEllipsisMenuButton({}))
    , style(std::move(itemStyle))
{
    background.setCornerRadius(2.0f);
    background.setBorderThickness(0.0f);
    background.setInterceptsMouseClicks(false, false);
    colourIndicator.setAccessible(false);
    colourIndicator.setInterceptsMouseClicks(false, false);
    setToggleable(true);
    setClickingTogglesState(true);
    setButtonText(text);
    // The component ID keeps the first text: setText() renames the title and the button but leaves
    // the ID alone.
    setComponentID(text);
    colourAnimation = std::make_unique<korvalund::ComponentColourAnimation>(*this, makeTransition());
    ellipsisFade = std::make_unique<korvalund::ComponentOpacityAnimation>(ellipsisMenu, makeTransition());

    auto& mark = asComponent(content);
    // A checkbox or radio button here just mirrors the row's state. Clicks and focus have to go to
    // the row, or the mark could change without it.
    if (! std::holds_alternative<std::unique_ptr<korvalund::Icon>>(content))
    {
        mark.setInterceptsMouseClicks(false, false);
        mark.setWantsKeyboardFocus(false);
    }
    mark.setAccessible(false);
    addAndMakeVisible(mark);
    updateContentState();

    titleLabel.setText(text);
    titleLabel.setJustificationType(juce::Justification::centredLeft);
    titleLabel.setAccessible(false);
    titleLabel.setTextOverflow(korvalund::Label::TextOverflow::ellipsis);
    titleLabel.setInterceptsMouseClicks(false, false);
    secondaryTextLabel.setInterceptsMouseClicks(false, false);
    secondaryTextLabel.setAccessible(false);

    colourIndicator.setPaintFunction(
        [this](juce::Graphics& g)
        {
            g.setColour(findColour(menuItemColourIndicatorColourId, true));
            g.fillEllipse(colourIndicator.getLocalBounds().toFloat());
        });
    colourIndicator.repaint();

    // The pointer can be anywhere once the ellipsis menu closes, so the hover state is worked out
    // again.
    ellipsisMenu.onMenuClosed = [this] { stateChanged(); };
    // Starts out clear. updateEllipsisMenuState() fades it in and out, while
    // setEllipsisMenuVisibility() decides whether the row has the button and keeps room for it.
    ellipsisMenu.setAlpha(0.0f);
    // Lets the row hear the pointer leave the ellipsis button, which covers a part of the row and
    // would otherwise keep that to itself.
    ellipsisMenu.addMouseListener(this, true);
    ellipsisMenu.setAccessibilityText(localise(strings::presetOptions));
    ellipsisMenu.setComponentID(ChildComponentIds::ellipsisMenuId);

    addAndMakeVisible(background);
    addAndMakeVisible(titleLabel);
    addAndMakeVisible(secondaryTextLabel);
    // The indicator and the ellipsis menu are added hidden, and take no room until their
    // visibility setters turn them on.
    addChildComponent(colourIndicator);
    addChildComponent(ellipsisMenu);
}

MenuItem::~MenuItem()
{
    // Both animations refer to components of this row, so they go first, while those components
    // still exist.
    ellipsisFade.reset();
    colourAnimation.reset();
    ellipsisMenu.removeMouseListener(this);
}

// A new text changes the widths that resized() hands out, so the row is laid out again. A row
// without a size yet is skipped, as its first real bounds will trigger the layout.
void MenuItem::layoutIfSized()
{
    if (getWidth() > 0 && getHeight() > 0)
        resized();
}

void MenuItem::setText(const juce::String& text)
{
    // The button's text is the row's title for screen readers: a renamed row must be read as shown.
    setButtonText(text);
    titleLabel.setText(text);
    layoutIfSized();
}

void MenuItem::setSecondaryText(const juce::String& text)
{
    secondaryTextLabel.setText(text);
    layoutIfSized();
}

// Passing null removes the present icon and gives its room back to the title. An icon set before
// the row has a valid theme gets its colour later, from lookAndFeelChanged().
void MenuItem::setSecondaryIcon(std::unique_ptr<korvalund::Icon> icon)
{
    secondaryIcon = std::move(icon);
    if (secondaryIcon != nullptr)
    {
        secondaryIcon->setAccessible(false);
        secondaryIcon->setInterceptsMouseClicks(false, false);
        if (LookAndFeel::isValid(*this))
        {
            const auto colour = findColour(menuItemSecondaryIconColourId, true);
            secondaryIcon->setColour(korvalund::iconColourId, colour);
            // The disabled colour is the same as the normal one, so disabling the icon does not
            // change its tint.
            secondaryIcon->setColour(korvalund::disabledIconColourId, colour);
        }
        addAndMakeVisible(*secondaryIcon);
    }
    resized();
}

void MenuItem::setColourIndicatorVisibility(bool shouldBeVisible)
{
    colourIndicator.setVisible(shouldBeVisible);
    resized();
}

void MenuItem::setEllipsisMenuVisibility(bool shouldBeVisible)
{
    ellipsisMenu.setVisible(shouldBeVisible);
    resized();
}

void MenuItem::addEllipsisMenuItem(int id, std::unique_ptr<MenuItem> item, const std::function<void()>& action)
{
    ellipsisMenu.addItem(id, std::move(item), action);
}

void MenuItem::setHovered(bool shouldBeHovered)
{
    // The wrapper and the row can ask for the same state again; returning early avoids starting
    // another colour animation for it.
    if (hovered == shouldBeHovered)
        return;
    hovered = shouldBeHovered;
    updateColourState();
}

// Changes the field and the mark but not the button's own toggle state. The next stateChanged()
// takes the field from the button again.
void MenuItem::setToggled(bool shouldBeToggled)
{
    toggled = shouldBeToggled;
    updateContentState();
}

// Carries the toggled field over to the mark. The notifications are held back because this is a
// mirror: sending them would look like a click on the mark. An icon may instead be hidden while
// the row is not toggled, and getContentWidth() still counts its width then, so the title does not
// shift.
void MenuItem::updateContentState()
{
    if (const auto* icon = std::get_if<std::unique_ptr<korvalund::Icon>>(&content))
    {
        const auto& iconStyle = std::get<IconStyle>(style);
        (*icon)->setVisible(iconStyle.showOnlyWhenToggled ? toggled : true);
    }
    else if (const auto* box = std::get_if<std::unique_ptr<Checkbox>>(&content))
        (*box)->setToggleState(toggled, juce::dontSendNotification);
    else if (const auto* radio = std::get_if<std::unique_ptr<RadioButton>>(&content))
        (*radio)->setToggleState(toggled, juce::dontSendNotification);
}

namespace
{

korvalund::ColourState panelState(juce::Colour colour)
{
    // The border gets the same colour as the fill, so the two change together during an animation.
    korvalund::ColourState state;
    state.add({ korvalund::BorderedPanel::backgroundColourId, colour });
    state.add({ korvalund::BorderedPanel::borderColourId, colour });
    return state;
}

} // namespace

korvalund::ColourState MenuItem::getCurrentColourState() const
{
    // The hovered colour is found by adding 1 to the normal id, so the two ids have to stay
    // neighbours in that order.
    return panelState(findColour(menuItemBackgroundColourId + (hovered ? 1 : 0), true));
}

korvalund::ColourState MenuItem::getDefaultColourState() const
{
    return panelState(findColour(menuItemBackgroundColourId, true));
}

korvalund::ColourState MenuItem::getHoveredColourState() const
{
    return panelState(findColour(menuItemHoveredBackgroundColourId, true));
}

void MenuItem::updateColourState()
{
    // State changes can arrive before the constructor has made the animation, or after the
    // destructor has reset it, hence the null check.
    if (LookAndFeel::isValid(*this) && colourAnimation != nullptr)
        colourAnimation->animateTo(getCurrentColourState());
}

// Sets the colours directly, for a change of theme, where fading from the old theme's colours
// would be out of place.
void MenuItem::updateColourStateWithoutTransition()
{
    if (! LookAndFeel::isValid(*this))
        return;
    for (const auto& [id, colour] : getCurrentColourState())
        setColour(id, colour);
    repaint();
}

void MenuItem::updateEllipsisMenuState()
{
    if (! ellipsisMenu.isVisible() || ellipsisFade == nullptr)
        return;
    // The keyboard on the menu's button shows it as the pointer does: the focus outline round an
    // empty place would tell nothing of what Return opens.
    if (hovered || ellipsisMenu.hasKeyboardFocus(true))
        ellipsisFade->show();
    else
        ellipsisFade->hide();
}

// Being disabled comes first and rules out hovering. The first pointer test leaves out the
// children, so the ellipsis button is asked separately, and the row stays lit while the pointer is
// over it. The fields are set before the three updates, which read them.
void MenuItem::stateChanged()
{
    if (! isEnabled())
        hovered = false;
    else if (isMouseOver(false) || isMouseButtonDown(false))
        hovered = true;
    else
        hovered = ellipsisMenu.isMouseOver(true);
    toggled = getToggleState();
    updateColourState();
    updateContentState();
    updateEllipsisMenuState();
}

void MenuItem::focusGained(FocusChangeType)
{
    updateEllipsisMenuState();
}

void MenuItem::focusLost(FocusChangeType)
{
    updateEllipsisMenuState();
}

// The keyboard focus can go straight to the ellipsis button, which is a child, and the row's own
// focus callbacks do not cover that.
void MenuItem::focusOfChildComponentChanged(FocusChangeType)
{
    updateEllipsisMenuState();
}

float MenuItem::getContentWidth() const
{
    if (const auto* icon = std::get_if<std::unique_ptr<korvalund::Icon>>(&content))
        return static_cast<float>((*icon)->getNaturalWidth());
    if (const auto* box = std::get_if<std::unique_ptr<Checkbox>>(&content))
        return (*box)->getMinimumWidth();
    return std::get<std::unique_ptr<RadioButton>>(content)->getMinimumWidth();
}

float MenuItem::getContentHeight(float width) const
{
    if (const auto* icon = std::get_if<std::unique_ptr<korvalund::Icon>>(&content))
        return static_cast<float>((*icon)->getNaturalHeight());
    if (const auto* box = std::get_if<std::unique_ptr<Checkbox>>(&content))
        return (*box)->getMinimumHeight(unlimited);
    return std::get<std::unique_ptr<RadioButton>>(content)->getMinimumHeight(width);
}

// The title counts up to a limit, so that one long name does not stretch the menu. If the limit
// were 200, a title of 350 would count as 200 and be shortened with an ellipsis.
float MenuItem::getMinimumWidth() const
{
    return getMinimumWidthWithTitle(juce::jmin(titleLabel.getMinimumWidth(), maximumCountedTitleWidth));
}

// Gives a width that does not depend on the title, by assuming the widest one that is counted. It
// still depends on the extras that the row shows at present.
float MenuItem::getMinimumWidthForAnyTitle() const
{
    return getMinimumWidthWithTitle(maximumCountedTitleWidth);
}

float MenuItem::getMinimumWidthWithTitle(float title) const
{
    // One gap stands between the mark and the title. The other equals the inset of 4 that
    // resized() keeps at each side. With 16 of padding, margins of 8 in all and a mark of 16, the
    // base is 16 + 8 + 16 + 8 + 8 = 56.
    const auto base = padding.getLeftAndRight() + static_cast<float>(margin.left + margin.right) + getContentWidth()
        + contentGap + contentGap;
    const auto secondaryText
        = secondaryTextLabel.getText().isNotEmpty() ? secondaryTextLabel.getMinimumWidth() + extraGap : 0.0f;
    const auto icon = secondaryIcon != nullptr ? static_cast<float>(secondaryIcon->getNaturalWidth()) + extraGap : 0.0f;
    const auto indicator
        = colourIndicator.isVisible() ? colourIndicatorMargin.getLeftAndRight() + indicatorSize + extraGap : 0.0f;
    const auto ellipsis = ellipsisMenu.isVisible() ? ellipsisMenu.getMinimumWidth() + extraGap : 0.0f;
    // Each extra present brought its own gap of 4. From a base of 56, a title of 80 and an
    // indicator with margins of 4 in all (4 + 8 + 4 = 16), the sum is 152. A minimumWidth above
    // that takes its place.
    return juce::jmax(minimumWidth, base + title + secondaryText + icon + indicator + ellipsis);
}

float MenuItem::getMinimumHeight(float width) const
{
    // The parts stand side by side, so the tallest decides and heights are not added up. A tallest
    // part of 20 with padding of 8 and margins of 2 in all gives 20 + 4 + 8 + 2 = 34.
    auto tallest = juce::jmax(0.0f, titleLabel.getMinimumHeight(unlimited));
    if (secondaryTextLabel.getText().isNotEmpty())
        tallest = juce::jmax(tallest, secondaryTextLabel.getMinimumHeight(unlimited));
    if (secondaryIcon != nullptr)
        tallest = juce::jmax(tallest, static_cast<float>(secondaryIcon->getNaturalHeight()));
    if (colourIndicator.isVisible())
        tallest = juce::jmax(tallest, colourIndicatorMargin.getTopAndBottom() + indicatorSize);
    if (ellipsisMenu.isVisible())
        tallest = juce::jmax(tallest, ellipsisMenu.getMinimumHeight());
    tallest = juce::jmax(tallest, getContentHeight(width));
    return tallest + 4.0f + padding.getTopAndBottom() + static_cast<float>(margin.top + margin.bottom);
}

void MenuItem::resized()
{
    // The panel is the row without its margins. Each subtraction is held at zero, so margins
    // larger than the row give an empty panel and not a negative size.
    const auto panel = juce::Rectangle<int>(margin.left, margin.top,
        juce::jmax(0, juce::jmax(0, getWidth() - margin.left) - margin.right),
        juce::jmax(0, juce::jmax(0, getHeight() - margin.top) - margin.bottom));
    background.setBounds(panel);

    // Raising the size to at least 8 before taking 8 away keeps it from going below zero. In a row
    // 200 wide with margins of 4, the panel is 192 wide and the inner area starts at x 8 with a
    // width of 184.
    const auto inner = juce::Rectangle<int>(margin.left + innerInset, margin.top + innerInset,
        juce::jmax(panel.getWidth(), 2 * innerInset) - 2 * innerInset,
        juce::jmax(panel.getHeight(), 2 * innerInset) - 2 * innerInset);
    auto remaining = inner.getWidth();

    // Extras take slots from the right edge; a slot never exceeds what is left, so an item too
    // narrow for its extras lets them overlap to the left and leaves the title no room.
    const auto placeFromRight = [&](juce::Component& component, int slotWidth, int width, int height)
    {
        // With an inner area at x 8 and 184 remaining, an ellipsis button 20 wide lands at x 172
        // and leaves 184 - 20 - 4 = 160. An indicator of 8 in a slot of 12 is then centred at x
        // 158 and leaves 144.
        const auto slot = juce::jmin(remaining, slotWidth);
        component.setBounds(inner.getX() + remaining - slot + (slot - width) / 2,
            inner.getY() + (inner.getHeight() - height) / 2, width, height);
        remaining -= slot;
        remaining -= juce::jmin(static_cast<int>(extraGap), remaining);
    };
    // The order of these blocks is the order on screen from the right: ellipsis menu, indicator,
    // secondary icon, secondary text. Moving a block moves its part.
    if (ellipsisMenu.isVisible())
    {
        const auto width = static_cast<int>(ellipsisMenu.getMinimumWidth());
        placeFromRight(ellipsisMenu, width, width, static_cast<int>(ellipsisMenu.getMinimumHeight()));
    }
    if (colourIndicator.isVisible())
        placeFromRight(colourIndicator, static_cast<int>(colourIndicatorMargin.getLeftAndRight() + indicatorSize),
            static_cast<int>(indicatorSize), static_cast<int>(indicatorSize));
    if (secondaryIcon != nullptr)
    {
        const auto width = secondaryIcon->getNaturalWidth();
        placeFromRight(*secondaryIcon, width, width, secondaryIcon->getNaturalHeight());
    }
    // Without a text the label is given empty bounds, or it would keep the place it had for an
    // earlier one.
    if (secondaryTextLabel.getText().isNotEmpty())
    {
        const auto width = static_cast<int>(std::ceil(secondaryTextLabel.getMinimumWidth() + extraGap));
        placeFromRight(secondaryTextLabel, width, width,
            static_cast<int>(std::ceil(secondaryTextLabel.getMinimumHeight(unlimited))));
    }
    else
        secondaryTextLabel.setBounds({});

    const auto strip = juce::Rectangle<int>(inner.getX(), inner.getY(), remaining, inner.getHeight());
    auto& mark = asComponent(content);
    juce::FlexBox flex;
    flex.flexDirection = juce::FlexBox::Direction::row;
    flex.flexWrap = juce::FlexBox::Wrap::noWrap;
    flex.alignItems = juce::FlexBox::AlignItems::center;
    flex.justifyContent = juce::FlexBox::JustifyContent::flexStart;
    // The mark keeps its own width and the title stretches over the rest. Of 144 remaining, a mark
    // of 16 and its right margin of 8 leave 120 for the title, which cuts a longer text with an
    // ellipsis.
    flex.items.add(juce::FlexItem(mark)
                       .withWidth(getContentWidth())
                       .withHeight(getContentHeight(static_cast<float>(remaining)))
                       .withMargin({ 0.0f, contentGap, 0.0f, 0.0f }));
    flex.items.add(juce::FlexItem(titleLabel)
                       .withFlex(1.0f)
                       .withMinHeight(titleLabel.getMinimumHeight(static_cast<float>(remaining))));
    flex.performLayout(strip);
}

void MenuItem::mouseExit(const juce::MouseEvent& event)
{
    Button::mouseExit(event);
    // This also runs when the pointer leaves the ellipsis button. The row's own button state may
    // not change then, so the hover state is refreshed explicitly.
    stateChanged();
}

void MenuItem::parentHierarchyChanged()
{
    // Colours are looked up through the parents, so a row that joins another parent may need new
    // ones.
    lookAndFeelChanged();
}

void MenuItem::lookAndFeelChanged()
{
    Button::lookAndFeelChanged();
    // Returning here leaves the colours unset until the row has a valid theme; joining a parent
    // leads back to this method.
    if (! LookAndFeel::isValid(*this))
        return;
    const auto setIconColour = [this](juce::Component& icon, int id)
    {
        const auto colour = findColour(id, true);
        icon.setColour(korvalund::iconColourId, colour);
        icon.setColour(korvalund::disabledIconColourId, colour);
    };
    if (const auto* icon = std::get_if<std::unique_ptr<korvalund::Icon>>(&content))
        setIconColour(**icon, menuItemIconColourId);
    if (secondaryIcon != nullptr)
        setIconColour(*secondaryIcon, menuItemSecondaryIconColourId);
    secondaryTextLabel.setColour(korvalund::Label::textColourId, findColour(menuItemSecondaryTextColourId, true));
    titleLabel.setColour(korvalund::Label::textColourId, findColour(menuItemTextColourId, true));
    updateColourStateWithoutTransition();
}

// JUCE calls this when the pointer state or the toggle state changes, which makes it the main way
// into stateChanged().
void MenuItem::buttonStateChanged()
{
    Button::buttonStateChanged();
    stateChanged();
}

// The item must not be null, as it is used at once and by nearly every method here. With the
// automatic behaviour JUCE closes the menu and reports the item when the row is clicked; otherwise
// the component has to trigger that itself.
PopupMenuItem::PopupMenuItem(int itemId, std::unique_ptr<MenuItem> item, Behaviour behaviour)
    : juce::PopupMenu::CustomComponent(behaviour == Behaviour::triggeredAutomatically)
    , id(itemId)
    , menuItem(std::move(item))
{
    menuItem->setAccessible(false);
    // JUCE's menu window decides what a click on the row does; the row's own toggling would only
    // fight the tick it mirrors from the model. Its ellipsis button still takes clicks.
    menuItem->setInterceptsMouseClicks(false, true);
    addAndMakeVisible(*menuItem);
}

PopupMenuItem::~PopupMenuItem() = default;

void PopupMenuItem::setText(const juce::String& text)
{
    menuItem->setText(text);
}

// The width takes effect in the menu when it next asks getIdealSize().
void PopupMenuItem::setFixedWidth(float width)
{
    fixedWidth = width;
    resized();
}

void PopupMenuItem::setUseAutoWidth()
{
    fixedWidth.reset();
    resized();
}

// A fixed width wins even when it is less than the row needs; the row's layout then takes the
// shortage from the title.
float PopupMenuItem::getItemWidth() const
{
    return fixedWidth.value_or(menuItem->getMinimumWidth());
}

float PopupMenuItem::getItemHeight() const
{
    // The height is measured for the width that will be reported with it, so the pair given to the
    // menu belongs together.
    return menuItem->getMinimumHeight(getItemWidth());
}

void PopupMenuItem::getIdealSize(int& width, int& height)
{
    width = static_cast<int>(getItemWidth());
    height = static_cast<int>(getItemHeight());
}

void PopupMenuItem::resized()
{
    menuItem->setBounds(getLocalBounds());
}

// Draws nothing itself. JUCE repaints a custom item when its highlight changes, which makes this
// the moment to pass the highlight and the tick on to the row. A disabled row is not shown as
// hovered, even if the menu highlights it.
void PopupMenuItem::paint(juce::Graphics&)
{
    const auto highlighted = menuItem->isEnabled() && isItemHighlighted();
    if (highlighted != menuItem->isHovered())
        menuItem->setHovered(highlighted);
    // The tick belongs to the menu's item and is copied again at each paint, so a change in the
    // model shows without the row being told. With no item attached, the mark stays as it is.
    if (const auto* item = getItem())
    {
        menuItem->setToggled(item->isTicked);
    }
}

} // namespace tamberly
