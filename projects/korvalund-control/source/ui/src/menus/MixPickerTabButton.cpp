/*
 * A tab for one mix, with an editable name, level meters, a thin accent line and an ellipsis menu
 * that fades in on demand. Mouse, focus, popup and editing events all end in
 * updateInteractionState, which decides whether the menu shows, then lays out the tab and
 * refreshes its colours. Renaming starts from the menu or a double click and ends in
 * onDeactivated, which either submits the name or restores the displayed one. The editing flag is
 * shared by these paths and keeps the menu hidden while the name is being typed.
 */
#include "ui/menus/MixPickerTabButton.h"

#include "localisation/Localise.h"
#include "localisation/Strings.h"
#include "model/actions/CustomNameActions.h"
#include "model/actions/MixerActions.h"
#include "ui/look/ColourId.h"
#include "ui/look/ColourPalette.h"
#include "ui/look/Icons.h"
#include "ui/look/LookAndFeel.h"
#include "ui/menus/MenuItem.h"
#include "ui/menus/MixColourMenuItem.h"

#include "korvalund/widgets/GrabFocusAsync.h"

namespace tamberly
{

namespace
{

const auto fadeTime = juce::RelativeTime::milliseconds(100);
constexpr int menuRightMargin = 8;

std::unique_ptr<MenuItem> makeMenuEntry(
    const juce::Identifier& text, const juce::MemoryBlock& icon, const juce::String& id)
{
    auto item = std::make_unique<MenuItem>(localise(text), MenuItem::IconStyle { icon, false });
    item->setComponentID(id);
    return item;
}

korvalund::ColourState makeTabColours(juce::Colour fill, juce::Colour border, juce::Colour text)
{
    korvalund::ColourState state;
    state.add({ korvalund::BorderedPanel::backgroundColourId, fill });
    state.add({ korvalund::BorderedPanel::borderColourId, border });
    state.add({ korvalund::Label::textColourId, text });
    return state;
}

bool hasFocusInside(const juce::Component& component)
{
    return component.hasKeyboardFocus(true);
}

} // namespace

MixPickerTabButton::MixPickerTabButton(
    const Mix& mixIn, const Model& modelIn, const korvalund::ActionDispatcher& dispatcherIn)
    : ToggleButton({})
    , mix(mixIn)
    , model(modelIn)
    , dispatcher(dispatcherIn)
    , accentColour(colourPalette::grey10)
    , meters(dispatcherIn)
    , menu(IconButton::buildEllipsisMenuButton("mixEllipsisButton"))
    , menuFade(menu, std::make_unique<korvalund::EasingTransition>(fadeTime, korvalund::EasingType::easeOut))
{
    // Passing true delivers the mouse events of nested children here as well, so moving onto the
    // name or the menu button also updates the tab. The mouse handlers tell the sources apart by
    // eventComponent.
    addMouseListener(this, true);
    juce::Button::setButtonText(mix.name);
    setEditorText(mix.name);
    setBorderThickness(1.0f);

    nameEditor.setComponentID(nameLabelId);
    nameEditor.setJustification(juce::Justification::centredLeft);
    nameEditor.setTextOverflow(korvalund::Label::TextOverflow::ellipsis);
    nameEditor.setMouseClickActivatesEditor(false);
    // The left border of 21 keeps the text clear of the meters, which resized places from x = 8 to
    // 13.
    nameEditor.setBorder({ 8, 21, 8, 8 });
    nameEditor.setEditorTitle(localise(strings::mixName));
    // The idle name is the tab's own label, not a stop of its own: Tab over it showed nothing,
    // and a key pressed there replaced the name. It takes the keyboard only while it is edited,
    // after Rename or a double click.
    nameEditor.getEditor().setWantsKeyboardFocus(false);
    // The flag is set first because updateInteractionState and forceHoverState read it. The editor
    // must accept keyboard focus before it grabs it, since a component that does not want focus
    // will not take it for itself.
    nameEditor.onActivated = [this]
    {
        editing = true;
        auto& editor = nameEditor.getEditor();
        editor.setWantsKeyboardFocus(true);
        editor.grabKeyboardFocus();
        updateInteractionState(CheckForKeyboardFocus::yes);
    };
    nameEditor.onDeactivated = [this](TextField::DeactivationCause cause)
    {
        editing = false;
        using Cause = TextField::DeactivationCause;
        // The cause of the end decides between keeping and dropping the typed text. Dropping puts
        // back the name the model gives at this moment, not the one shown when editing began.
        if (nameEditor.commitsOnEnd(cause))
            submitCustomName();
        else
            setEditorText(getDisplayedName());
        auto& editor = nameEditor.getEditor();
        editor.setWantsKeyboardFocus(false);
        // Return and Escape leave the keyboard on the tab the name belongs to; the field keeps
        // the focus until it has finished ending the edit.
        if ((cause == Cause::returnKey || cause == Cause::escapeKey) && editor.hasKeyboardFocus(false))
            korvalund::grabFocusAsync(*this);
        updateInteractionState(CheckForKeyboardFocus::yes);
    };
    addAndMakeVisible(nameEditor);

    meters.setComponentID(metersId);
    // Lets clicks fall through to the tab, as the colour bar below does too.
    meters.setInterceptsMouseClicks(false, false);
    if (const auto source = model.getStereoRoutingSource(mix.id))
        meters.setSource(*source);
    addAndMakeVisible(meters);

    colourBar.setInterceptsMouseClicks(false, false);
    colourBar.setPaintFunction([this](juce::Graphics& g) { g.fillAll(accentColour); });
    addAndMakeVisible(colourBar);

    menu.setComponentID(menuId);
    menu.setAccessibilityText(localise(strings::moreOptions));
    // Starts invisible and deaf to clicks, so that a press on the hidden button counts as a press
    // on the tab.
    menu.setAlpha(0.0f);
    menu.setInterceptsMouseClicks(false, false);
    menu.setMouseClickGrabsKeyboardFocus(false);
    addAndMakeVisible(menu);
    // The name gets its full width back only when the menu's opacity has reached zero, so the
    // layout has to run once more after the fade.
    menuFade.onFinish = [this] { resized(); };
    // With no, keyboard focus that rests on the menu button after the popup closes does not keep
    // the button visible; the mouse still does.
    menu.onMenuClosed = [this] { updateInteractionState(CheckForKeyboardFocus::no); };

    // Keeps the hovered look while the pointer is over a child, the menu button has the focus or
    // its popup is open. Editing is tested first and overrules all three.
    forceHoverState = [this]
    {
        if (editing)
            return false;
        if (isMouseOver(true) || hasFocusInside(menu))
            return true;
        return menu.isPopupOpen();
    };

    menu.addItem(renameItemId, makeMenuEntry(strings::rename, icons::edit, "mixRenameMenuItem"),
        [this] { nameEditor.beginEditing(); });
    menu.addSeparator();
    popupMenuUtils::updateCustomItemMarginsInMenu(menu.getMenu());
    menu.addItem(copyItemId, makeMenuEntry(strings::copyMix, icons::cards, "mixCopyMenuItem"),
        [this] { dispatcher.dispatch<actions::CopyMix>(mix.id); });
    menu.addItem(pasteItemId, makeMenuEntry(strings::pasteMix, icons::clipboard, "mixPasteMenuItem"),
        [this] { dispatcher.dispatch<actions::PasteMix>(mix.id); });
    menu.addSeparator();
    popupMenuUtils::updateCustomItemMarginsInMenu(menu.getMenu());
    menu.addCustomItem(colourItemId, std::make_unique<MixColourMenuItem>(mix, model, dispatcher));

    // Paste stays off until the owner of the tab reports a mix on the clipboard.
    setPasteEnabled(false);
    updateStyles();
}

// These callbacks capture this, so they are removed before the members they use are destroyed.
MixPickerTabButton::~MixPickerTabButton()
{
    nameEditor.onActivated = nullptr;
    nameEditor.onDeactivated = nullptr;
    removeMouseListener(this);
    forceHoverState = nullptr;
    menu.onMenuClosed = nullptr;
    menuFade.onFinish = nullptr;
}

void MixPickerTabButton::setEditorText(const juce::String& text)
{
    // Through the editor so that its filter and its change notification apply.
    auto& editor = nameEditor.getEditor();
    auto* filter = editor.getInputFilter();
    editor.setText(filter != nullptr ? filter->filterNewText(editor, text) : text, true);
}

juce::String MixPickerTabButton::getDisplayedName() const
{
    return model.getMixDisplayName(mix);
}

// Sends nothing if the text equals the displayed name. For a mix "Aux 1" shown as "Drums", typing
// "Aux 1" or only spaces sends an empty name, while "Bass" is sent as typed. Trimming serves the
// emptiness test alone.
void MixPickerTabButton::submitCustomName()
{
    const auto entered = nameEditor.getText();
    if (entered == getDisplayedName())
        return;
    // A name of only white space reads as no name: it clears the custom name.
    const auto customName = entered.trim().isEmpty() || entered == mix.name ? juce::String() : entered;
    dispatcher.dispatch<actions::SetStereoCustomName>(mix.leftMixerSource, mix.name, customName);
}

void MixPickerTabButton::setPasteEnabled(bool enabled)
{
    auto* menuWithItem = findMenuContainingItem(menu.getMenu(), pasteItemId);
    if (menuWithItem == nullptr)
        return;
    // Passing false keeps the iterator out of submenus, which is enough because
    // findMenuContainingItem has already picked the menu that holds the item.
    for (juce::PopupMenu::MenuItemIterator items(*menuWithItem, false); items.next();)
    {
        auto& item = items.getItem();
        if (item.itemID != pasteItemId)
            continue;
        // The item is changed in place in the menu. Its custom component keeps an enabled state of
        // its own, so both are set.
        item.isEnabled = enabled;
        if (item.customComponent != nullptr)
            item.customComponent->setEnabled(enabled);
        return;
    }
}

// Runs whenever the look or the button state changes. The accent line shows only on a tab that is
// not selected.
void MixPickerTabButton::updateStyles()
{
    meters.setColour(levelMeterBackgroundColourId, LookAndFeel::getColourScheme(*this).grey14);
    setCornerRadius(4.0f);
    colourBar.setVisible(! getToggleState());
    updateInteractionState(CheckForKeyboardFocus::yes);
}

// Editing hides the menu, the mouse or (if asked for) keyboard focus shows it, and otherwise it
// follows the popup. The check argument lets a caller disregard focus: leaving with the mouse
// hides the button even if it still has the keyboard.
void MixPickerTabButton::updateInteractionState(CheckForKeyboardFocus check)
{
    if (editing)
    {
        menu.setInterceptsMouseClicks(false, false);
        menuFade.setTargetOpacity(0.0f);
    }
    else if (isMouseOver(true) || (check == CheckForKeyboardFocus::yes && hasFocusInside(menu)))
    {
        menu.setInterceptsMouseClicks(true, true);
        menuFade.setTargetOpacity(1.0f);
    }
    else
    {
        const auto open = menu.isPopupOpen();
        menu.setInterceptsMouseClicks(open, open);
        menuFade.setTargetOpacity(open ? 1.0f : 0.0f);
    }
    // Editing ends the fade at once so the name has the room right away; other changes are
    // animated.
    if (editing)
        menuFade.finish();
    else
        menuFade.start();
    // Must follow the changes above, because the width of the name depends on the menu's state and
    // opacity.
    resized();
    updateColourState();
}

// Tells resized whether to reserve room for the menu. The opacity test keeps that room during a
// fade out, so the name does not run under a button that is still visible.
bool MixPickerTabButton::isMenuComingIntoView() const
{
    if (editing)
        return menu.getAlpha() > 0.0f;
    return hasFocusInside(menu) || isMouseOver(true) || menu.isPopupOpen() || menu.getAlpha() > 0.0f;
}

// Font height plus the vertical borders and the top indent counted twice: a font of 15, borders of
// 16 together and an indent of 2 give 35.
float MixPickerTabButton::getMinimumHeight() const
{
    const auto& editor = nameEditor.getEditor();
    const auto border = editor.getBorder();
    return editor.getFont().getHeight() + static_cast<float>(border.getTopAndBottom() + 2 * editor.getTopIndent());
}

// The idle state ignores the accent; the other two use it as the border and, at 10 or 15 percent
// opacity, as the fill.
korvalund::ColourState MixPickerTabButton::getDefaultColourState() const
{
    const auto none = juce::Colours::transparentBlack;
    return makeTabColours(none, none, LookAndFeel::getColourScheme(*this).grey3);
}

korvalund::ColourState MixPickerTabButton::getHoveredColourState() const
{
    return makeTabColours(accentColour.withAlpha(0.1f), accentColour, LookAndFeel::getColourScheme(*this).grey3);
}

korvalund::ColourState MixPickerTabButton::getSelectedColourState() const
{
    return makeTabColours(accentColour.withAlpha(0.15f), accentColour, LookAndFeel::getColourScheme(*this).grey1);
}

void MixPickerTabButton::mouseEnter(const juce::MouseEvent& event)
{
    if (event.eventComponent == this)
        juce::Button::mouseEnter(event);
    updateInteractionState(CheckForKeyboardFocus::yes);
}

void MixPickerTabButton::mouseExit(const juce::MouseEvent& event)
{
    if (event.eventComponent == this)
        Button::mouseExit(event);
    updateInteractionState(CheckForKeyboardFocus::no);
}

// Only the tab's own presses reach the button logic. A press on the menu button arrives here as
// well and would otherwise put the tab into its pressed state.
void MixPickerTabButton::mouseDown(const juce::MouseEvent& event)
{
    if (event.eventComponent == this)
        juce::Button::mouseDown(event);
}

void MixPickerTabButton::mouseUp(const juce::MouseEvent& event)
{
    if (event.eventComponent == this)
        juce::Button::mouseUp(event);
}

void MixPickerTabButton::mouseDoubleClick(const juce::MouseEvent& event)
{
    if (event.eventComponent == this)
        nameEditor.beginEditing();
}

void MixPickerTabButton::focusGained(FocusChangeType cause)
{
    juce::Button::focusGained(cause);
    updateInteractionState(CheckForKeyboardFocus::yes);
}

void MixPickerTabButton::focusLost(FocusChangeType cause)
{
    juce::Button::focusLost(cause);
    updateInteractionState(CheckForKeyboardFocus::yes);
}

void MixPickerTabButton::focusOfChildComponentChanged(FocusChangeType cause)
{
    juce::Button::focusOfChildComponentChanged(cause);
    updateInteractionState(CheckForKeyboardFocus::yes);
}

void MixPickerTabButton::lookAndFeelChanged()
{
    ToggleButton::lookAndFeelChanged();
    updateStyles();
}

void MixPickerTabButton::colourChanged()
{
    juce::Button::colourChanged();
    nameEditor.repaint();
}

void MixPickerTabButton::buttonStateChanged()
{
    ToggleButton::buttonStateChanged();
    updateStyles();
}

void MixPickerTabButton::resized()
{
    ToggleButton::resized();
    const auto bounds = getLocalBounds();
    const auto menuWidth = static_cast<int>(menu.getMinimumWidth());
    const auto menuHeight = static_cast<int>(menu.getMinimumHeight());
    // Raising the width to at least the margin keeps the slice below from going negative on a very
    // narrow tab.
    const auto width = std::max(bounds.getWidth(), menuRightMargin);
    const auto slice = std::min(width - menuRightMargin, menuWidth);
    // The menu keeps its full size and is centred on its slice. With a menu 24 wide, a tab of 200
    // gives x = 200 - 8 - 24 = 168. A tab of 20 leaves a slice of 12, so x = 0 + (12 - 24) / 2 =
    // -6.
    menu.setBounds(bounds.getX() + width - menuRightMargin - slice + (slice - menuWidth) / 2,
        bounds.getY() + (bounds.getHeight() - menuHeight) / 2, menuWidth, menuHeight);

    auto nameBounds = bounds;
    // In the 200 wide case the name gives up 24 + 8 = 32 pixels and keeps 168, ending where the
    // menu starts.
    if (isMenuComingIntoView())
        nameBounds.removeFromRight(std::min(bounds.getWidth(), menuWidth + menuRightMargin));
    nameEditor.setBounds(nameBounds);

    // The meters are 5 pixels wide at most and shrink to nothing once the tab is 16 wide or less.
    meters.setBounds(bounds.getX() + 8, bounds.getY() + 8, std::min(5, std::max(0, bounds.getWidth() - 16)),
        std::max(0, bounds.getHeight() - 16));
    colourBar.setBounds(bounds.getX() + 4, bounds.getY(), std::max(0, bounds.getWidth() - 8), 1);
}

} // namespace tamberly
