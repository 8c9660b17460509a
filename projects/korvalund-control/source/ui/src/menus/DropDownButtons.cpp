/*
 * Joins a secondary button to a drop-down list at its right end, once as a toggle with a radio
 * list and once as a button with a list of actions. Both reserve trailing space for the list in
 * resized(), share one hit test and copy their own colours onto the list. Each button listens to
 * its own clicks to refresh those colours, and to the list's mouse events so that it looks hovered
 * while the pointer is over the list. The destructors undo both registrations.
 */
#include "ui/menus/DropDownButtons.h"

#include "ui/look/ColourId.h"
#include "ui/look/Icons.h"
#include "ui/look/LookAndFeel.h"

namespace tamberly
{

// The radius comes from the host button, so that the chevron's rounded corners follow the button's
// own.
std::unique_ptr<IconButton> makeDropDownChevronButton(float cornerRadius)
{
    auto chevron = std::make_unique<IconButton>(icons::disclosureChevron);
    chevron->setCornersToRound(korvalund::BorderedPanel::buildCornersToRound(false, true, false, true));
    chevron->setCornerRadius(cornerRadius);
    chevron->setMargin({ 4, 4, 2, 2 });
    return chevron;
}

// Resolves the button's drop-down colours and stores them on the list under the ids that an icon
// button uses. They are stored as values, so this must run again after each change of toggle state
// or theme. Before the list has a valid theme it does nothing, and lookAndFeelChanged() brings it
// back later.
void applyDropDownColours(juce::Component& list, const juce::Component& source, bool toggled)
{
    if (! LookAndFeel::isValid(list))
        return;
    const std::pair<int, int> colours[] = {
        { iconButtonIconColourId, toggled ? dropDownIconToggledColourId : dropDownIconColourId },
        { iconButtonIconHoveredColourId, toggled ? dropDownIconToggledHoveredColourId : dropDownIconHoveredColourId },
        { iconButtonHoveredBackgroundColourId,
            toggled ? dropDownToggledHoveredBackgroundColourId : dropDownHoveredBackgroundColourId },
    };
    for (const auto& [target, id] : colours)
        list.setColour(target, source.findColour(id, true));
}

// JUCE asks a parent's hit test before it looks at the children, so an enabled list needs its
// strip counted as part of the button. A disabled but visible list has its strip cut out, and a
// click there does not press the button. For a button 120 wide with a list of 20, x 110 hits in
// the first case and misses in the second.
bool hitTestDropDown(const juce::Component& button, const juce::Component& list, int x, int y)
{
    if (list.isEnabled() || ! list.isVisible())
        return x >= 0 && y >= 0 && x < button.getWidth() && y < button.getHeight();
    return x >= 0 && y >= 0 && x < juce::jmax(0, button.getWidth() - list.getWidth()) && y < button.getHeight();
}

namespace
{

// Passing true counts the list's children too, such as the chevron button inside it.
bool listHasMouse(const juce::Component& component)
{
    return component.isMouseOver(true) || component.isMouseButtonDown(true);
}

} // namespace

// The base class is constructed before the members, which is why getCornerRadius() can already be
// asked while the list is being built.
DropDownToggleButton::DropDownToggleButton(const juce::String& text, const juce::String& accessibilityText)
    : SecondaryButton(text)
    , radioList(std::make_unique<RadioPopupMenu>(makeDropDownChevronButton(getCornerRadius())))
{
    radioList->setComponentID(ChildComponentIds::dropDownToggleButtonRadioListId);
    radioList->setAccessibilityText(accessibilityText);
    radioList->setButtonAccessibilityText(accessibilityText);
    radioList->addMouseListener(this, true);
    radioList->onItemSelected = [this](int id)
    {
        // The handler is copied before the call, so it stays alive even if it replaces or clears
        // onDropDownItemSelected while running.
        if (const auto copy = onDropDownItemSelected)
            copy(id);
    };
    // The pointer may have moved away while the menu was open, so the hover colours are worked out
    // afresh.
    radioList->onMenuClosed = [this] { updateColourState(); };
    // Added hidden: updateRadioListVisibility() shows the list once it has an item.
    addChildComponent(*radioList);
    updateRadioListVisibility();
    setClickingTogglesState(true);
    setPadding({ 4.0f, 8.0f, 4.0f, 8.0f });
    forceHoverState = [this] { return listHasMouse(*radioList); };
    addListener(this);
}

DropDownToggleButton::~DropDownToggleButton()
{
    removeListener(this);
    radioList->removeMouseListener(this);
}

void DropDownToggleButton::addDropDownItem(int id, std::unique_ptr<MenuItem> item)
{
    radioList->addItem(id, std::move(item));
    // The first item makes the list appear, so visibility comes first and the layout then gives
    // the list its room.
    updateRadioListVisibility();
    resized();
}

void DropDownToggleButton::addCustomDropDownMenuItem(
    int id, std::unique_ptr<juce::PopupMenu::CustomComponent> component)
{
    radioList->addCustomItem(id, std::move(component));
    updateRadioListVisibility();
    resized();
}

void DropDownToggleButton::setSelectedDropDownItem(int id)
{
    if (radioList->tickMenuItem(id))
        radioList->updateMenuButton();
}

void DropDownToggleButton::deselectAllDropDownItems()
{
    radioList->deselectAllItems();
}

juce::PopupMenu::Item* DropDownToggleButton::getItem(int id)
{
    return radioList->getItem(id);
}

void DropDownToggleButton::updateRadioListVisibility()
{
    const auto hasItems = radioList->getNumItems() > 0;
    radioList->setVisible(hasItems);
    // Without items the button looks like a plain one with centred text; with a list the text
    // moves to the left.
    setTextJustification(hasItems ? juce::Justification::centredLeft : juce::Justification::centred);
}

void DropDownToggleButton::updateRadioListColours()
{
    applyDropDownColours(*radioList, *this, getToggleState());
}

void DropDownToggleButton::setDropDownEnabled(bool enabled)
{
    radioList->setEnabled(enabled);
}

// The list counts when it is visible: a text needing 80 and a list of 20 give 100, and 80 alone
// when there are no items.
float DropDownToggleButton::getMinimumWidth() const
{
    return TextButton::getMinimumWidth(getButtonText())
        + (radioList->isVisible() ? radioList->getMinimumWidth() : 0.0f);
}

void DropDownToggleButton::resized()
{
    if (radioList->isVisible())
    {
        // The list is never wider than the button. In a button 120 wide, a list of 20 starts at x
        // 100.
        const auto width = juce::jmin(getWidth(), static_cast<int>(radioList->getMinimumWidth()));
        radioList->setBounds(getWidth() - width, 1, width, getHeight());
    }
    // Set before the base class lays itself out, so that its layout works with the list's present
    // width.
    setTrailingSpace(radioList->isVisible() ? radioList->getWidth() : 0);
    SecondaryButton::resized();
}

void DropDownToggleButton::lookAndFeelChanged()
{
    SecondaryButton::lookAndFeelChanged();
    // The list's colours are renewed before its button is told to update, since that update would
    // otherwise start from the old theme's values. The change appears at once, without a
    // transition.
    updateRadioListColours();
    radioList->updateButtonColourState();
    updateColourStateWithoutTransition();
}

bool DropDownToggleButton::hitTest(int x, int y)
{
    return hitTestDropDown(*this, *radioList, x, y);
}

// JUCE has already flipped the toggle state when this is called, so the list gets the new colours.
// A toggle set without notification does not arrive here.
void DropDownToggleButton::buttonClicked(juce::Button*)
{
    updateRadioListColours();
}

DropDownActionButton::DropDownActionButton(const juce::String& text, const juce::String& accessibilityText)
    : SecondaryButton(text)
{
    // The chevron needs its text before it is handed over, because the list owns it afterwards and
    // the local pointer is null. That is why the list is built in the body rather than in the
    // initialisers.
    auto chevron = makeDropDownChevronButton(getCornerRadius());
    chevron->setButtonText(accessibilityText);
    actionList = std::make_unique<ActionPopupMenu>(std::move(chevron));
    actionList->setComponentID(ChildComponentIds::dropDownActionButtonActionListId);
    actionList->setAccessibilityText(accessibilityText);
    actionList->addMouseListener(this, true);
    actionList->onMenuClosed = [this] { updateColourState(); };
    addAndMakeVisible(*actionList);
    setTextJustification(juce::Justification::centredLeft);
    setPadding(juce::BorderSize<float>(4.0f));
    forceHoverState = [this] { return listHasMouse(*actionList); };
    addListener(this);
}

DropDownActionButton::~DropDownActionButton()
{
    removeListener(this);
    actionList->removeMouseListener(this);
}

void DropDownActionButton::addDropDownItem(int id, std::unique_ptr<MenuItem> item, const std::function<void()>& action)
{
    // Unlike the toggle button's list, this one is visible from the start, so a new item calls for
    // no change of layout.
    actionList->addItem(id, std::move(item), action);
}

void DropDownActionButton::updateActionListColours()
{
    applyDropDownColours(*actionList, *this, getToggleState());
}

void DropDownActionButton::setDropDownEnabled(bool enabled)
{
    actionList->setEnabled(enabled);
}

void DropDownActionButton::focusDropDownButton()
{
    // The focus goes to the button that opens the menu, so that the keyboard can open it from
    // there.
    actionList->getOpener().grabKeyboardFocus();
}

void DropDownActionButton::resized()
{
    // The width is asked of the opener, and is limited to the button's own so that the list cannot
    // start left of it.
    const auto width = juce::jmin(getWidth(), static_cast<int>(actionList->getOpener().getMinimumWidth()));
    actionList->setBounds(getWidth() - width, 1, width, getHeight());
    setTrailingSpace(actionList->isVisible() ? actionList->getWidth() : 0);
    SecondaryButton::resized();
}

void DropDownActionButton::lookAndFeelChanged()
{
    SecondaryButton::lookAndFeelChanged();
    updateActionListColours();
    updateColourStateWithoutTransition();
}

bool DropDownActionButton::hitTest(int x, int y)
{
    return hitTestDropDown(*this, *actionList, x, y);
}

void DropDownActionButton::buttonClicked(juce::Button*)
{
    updateActionListColours();
}

} // namespace tamberly
