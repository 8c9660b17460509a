#include "ui/text/TextField.h"

#include "ui/look/ColourScheme.h"
#include "ui/look/FontId.h"
#include "ui/look/Icons.h"
#include "ui/look/LookAndFeel.h"

#include "korvalund/widgets/BackdropImage.h"

namespace tamberly
{

namespace
{

const auto colourTransitionTime = juce::RelativeTime::milliseconds(100);
const juce::String zeroWidthSpace = juce::String::charToString(juce::juce_wchar(0x200B));
constexpr int errorIconRightMargin = 8;

juce::Colour transparentWhite()
{
    return juce::Colours::white.withAlpha(0.0f);
}

bool isPrintable(const juce::KeyPress& key)
{
    const auto character = key.getTextCharacter();
    return character >= ' ' && character != 0x7f;
}

// A character key held with Ctrl or Alt is a shortcut, whatever character the layout gives it
// (Ctrl+, comes with ","): typed into a field it would never reach the window's commands. The
// third-level key of the layouts that have one comes as neither Ctrl nor Alt on X11, so "@" or
// "€" typed with it are still text.
bool isShortcut(const juce::KeyPress& key)
{
    const auto modifiers = key.getModifiers();
    return isPrintable(key) && (modifiers.isCtrlDown() || modifiers.isAltDown() || modifiers.isCommandDown());
}

} // namespace

void TextField::TextEditor::setFocusOutlineBehaviour(FocusOutlineBehaviour newBehaviour)
{
    behaviour = newBehaviour;
    if (const auto update = updateFocusOutline)
        update();
}

bool TextField::TextEditor::keyPressed(const juce::KeyPress& key)
{
    // A deletion, a cut or an undo changes the text without inserting any.
    const auto before = getText();
    const auto used = [&]
    {
        // The editor's own commands (copy, paste, undo, a word's move) still run; a shortcut it
        // has none for goes on to the window instead of being typed.
        if (isShortcut(key) && ! isReadOnly())
            return juce::TextEditorKeyMapper<juce::TextEditor>::invokeKeyFunction(*this, key);
        return Dimmable<juce::TextEditor>::keyPressed(key) && ! key.isKeyCode(juce::KeyPress::escapeKey);
    }();
    if (getText() != before)
        if (const auto typed = onTyped)
            typed();
    return used;
}

void TextField::TextEditor::insertTextAtCaret(const juce::String& text)
{
    Dimmable<juce::TextEditor>::insertTextAtCaret(text);
    if (const auto typed = onTyped)
        typed();
}

korvalund::ColourState TextField::makePanelColours(juce::Colour fill, juce::Colour border)
{
    korvalund::ColourState state;
    state.add({ korvalund::BorderedPanel::backgroundColourId, fill });
    state.add({ korvalund::BorderedPanel::borderColourId, border });
    return state;
}

TextField::TextField()
    : errorIcon(icons::error::small)
    , fontId(bodyMediumFontId)
{
    const auto scheme = ColourScheme::getStandardColourScheme();
    korvalund::keepAsImage(*this);
    setMouseCursor(juce::MouseCursor::IBeamCursor);
    deactivate();
    const auto panelColours = makePanelColours(scheme.grey16.withAlpha(0.31f), scheme.grey1.withAlpha(0.13f));
    idleColours = panelColours;
    hoverColours = panelColours;
    editingColours = panelColours;

    panel.setCornerRadius(4.0f);
    panel.setBorderThickness(1.0f);
    addAndMakeVisible(panel);

    editor.addMouseListener(this, true);
    editor.setComponentID(ChildComponentIds::textEditor);
    editor.setBorder(juce::BorderSize<int>(8));
    editor.setJustification(juce::Justification::centredLeft);
    editor.setPopupMenuEnabled(false);
    editor.setIndents(0, 0);
    editor.setMultiLine(false);
    editor.addListener(this);
    editor.onTyped = [this] { typedInEdit = true; };
    editor.onEscapeKey = [this]
    {
        notifyDeactivated(DeactivationCause::escapeKey);
        deactivate();
        if (auto* handler = editor.getAccessibilityHandler())
            handler->grabFocus();
    };
    editor.onReturnKey = [this]
    {
        notifyDeactivated(DeactivationCause::returnKey);
        deactivate();
        if (auto* handler = editor.getAccessibilityHandler())
            handler->grabFocus();
    };
    editor.setColour(juce::TextEditor::backgroundColourId, transparentWhite());
    editor.setColour(juce::TextEditor::outlineColourId, transparentWhite());
    editor.setColour(juce::TextEditor::focusedOutlineColourId, transparentWhite());
    editor.setColour(juce::TextEditor::shadowColourId, transparentWhite());
    editor.setColour(juce::TextEditor::textColourId, scheme.grey2);
    editor.setColour(juce::CaretComponent::caretColourId, scheme.grey1.withAlpha(0.8f));
    editor.setColour(juce::TextEditor::highlightColourId, scheme.textHighlight);
    editor.setColour(juce::TextEditor::highlightedTextColourId, scheme.grey2);
    editor.setColour(korvalund::FocusOutline::outlineColourId, scheme.focusOutline);
    addAndMakeVisible(editor);

    errorIcon.setTitle("Error icon");
    errorIcon.setColour(korvalund::iconColourId, scheme.error);
    addChildComponent(errorIcon);

    juce::Desktop::getInstance().addGlobalMouseListener(&globalMouseWatcher);
}

TextField::~TextField()
{
    // The framework's editor gives its focus away from its own destructor, after this field's
    // subclasses and the editor's own are gone: from here on the field reacts to nothing and
    // tells nobody.
    beingDestroyed = true;
    onActivated = nullptr;
    onDeactivated = nullptr;
    editor.onTyped = nullptr;
    editor.onEscapeKey = nullptr;
    editor.onReturnKey = nullptr;
    juce::Desktop::getInstance().removeGlobalMouseListener(&globalMouseWatcher);
    editor.removeListener(this);
    editor.removeMouseListener(this);
}

void TextField::notifyActivated()
{
    if (const auto callback = onActivated)
        callback();
}

void TextField::notifyDeactivated(DeactivationCause cause)
{
    if (const auto callback = onDeactivated)
        callback(cause);
}

void TextField::setJustification(juce::Justification justification)
{
    editor.setJustification(justification);
}

void TextField::activate()
{
    if (state == State::readOnly)
        return;
    if (state != State::editing)
        typedInEdit = false;
    state = State::editing;
    refreshMouseInteraction();
    refreshEditorTitle();
    editor.setCaretVisible(true);
    editor.setReadOnly(false);
    if (auto* handler = editor.getAccessibilityHandler())
        handler->grabFocus();
    updateFocusOutline();
    updateColourState();
}

void TextField::deactivate()
{
    if (state == State::readOnly)
        return;
    state = State::idle;
    refreshMouseInteraction();
    refreshEditorTitle();
    editor.setCaretVisible(false);
    editor.setReadOnly(true);
    editor.setHighlightedRegion({ 0, 0 });
    updateFocusOutline();
    updateColourState();
}

void TextField::beginEditing()
{
    if (isEnabled() && state == State::idle)
    {
        activate();
        notifyActivated();
    }
}

bool TextField::commitsOnEnd(DeactivationCause cause) const
{
    const auto endedByUser = cause == DeactivationCause::returnKey || cause == DeactivationCause::focusLost
        || cause == DeactivationCause::clickOutside;
    return endedByUser && typedInEdit;
}

void TextField::setText(const juce::String& text, juce::NotificationType notification)
{
    const auto notifies = notification != juce::dontSendNotification;
    if (notifies)
    {
        activate();
        notifyActivated();
    }
    auto filtered = text;
    if (auto* filter = editor.getInputFilter())
    {
        // The new text replaces the whole text: the filter sees it so. The selection goes back as
        // it was, or an unchanged text, which the editor leaves alone, would stay selected.
        const auto selection = editor.getHighlightedRegion();
        editor.selectAll();
        filtered = filter->filterNewText(editor, text);
        editor.setHighlightedRegion(selection);
    }
    editor.setText(filtered, true);
    if (notifies)
    {
        typedInEdit = true;
        deactivate();
        notifyDeactivated(DeactivationCause::returnKey);
    }
}

void TextField::typeText(const juce::String& text)
{
    setText(text, juce::dontSendNotification);
    typedInEdit = true;
}

void TextField::setPlaceholderText(const juce::String& text)
{
    editor.setTextToShowWhenEmpty(text, ColourScheme::getStandardColourScheme().grey5);
}

void TextField::setEditorTitle(const juce::String& title)
{
    editorTitle = title;
    refreshEditorTitle();
}

void TextField::setInputFilter(std::unique_ptr<juce::TextEditor::InputFilter> filter)
{
    editor.setInputFilter(filter.release(), true);
}

void TextField::setErrorDisplayed(bool shown)
{
    const auto scheme = ColourScheme::getStandardColourScheme();
    errorIcon.setVisible(shown);
    editor.setColour(korvalund::FocusOutline::outlineColourId, shown ? scheme.error : scheme.focusOutline);
    if (const auto update = editor.updateFocusOutline)
        update();
}

void TextField::setReadOnly(bool shouldBeReadOnly)
{
    if (shouldBeReadOnly)
    {
        deactivate();
        state = State::readOnly;
    }
    refreshMouseInteraction();
    editor.setSelectAllWhenFocused(! shouldBeReadOnly);
}

void TextField::setFont(int newFontId)
{
    fontId = newFontId;
    updateEditorFont();
}

void TextField::updateEditorFont()
{
    if (auto* kit = dynamic_cast<korvalund::LookAndFeel*>(&getLookAndFeel()))
        editor.applyFontToAllText(kit->findFont(fontId));
}

void TextField::setTextColour(const juce::Colour& colour)
{
    editor.applyColourToAllText(colour);
    editor.setColour(juce::TextEditor::highlightedTextColourId, colour);
}

void TextField::setBorder(juce::BorderSize<int> border)
{
    editor.setBorder(border);
    resized();
}

void TextField::setMouseClickActivatesEditor(bool shouldActivate)
{
    mouseClickActivatesEditor = shouldActivate;
    refreshMouseInteraction();
}

void TextField::setShowFocusOutline(bool shouldShow)
{
    showFocusOutline = shouldShow;
    updateFocusOutline();
}

void TextField::updateFocusOutline()
{
    using Behaviour = korvalund::FocusOutline::Target::FocusOutlineBehaviour;
    // The editor holds the focus while the field is edited and when Tab lands on it: in both a
    // keyboard user must see it, or a Tab stop on a field would show nothing.
    editor.setFocusOutlineBehaviour(showFocusOutline ? Behaviour::show : Behaviour::hide);
}

void TextField::refreshMouseInteraction()
{
    const auto clickable = mouseClickActivatesEditor || state == State::editing;
    const auto intercepts = isEnabled() && clickable && state != State::readOnly;
    setInterceptsMouseClicks(intercepts, intercepts);
    const auto cursor = clickable ? juce::MouseCursor::IBeamCursor : juce::MouseCursor::NormalCursor;
    setMouseCursor(cursor);
    editor.setMouseCursor(cursor);
}

void TextField::refreshEditorTitle()
{
    editor.setTitle(state == State::editing ? editorTitle : editor.getText() + zeroWidthSpace);
    if (auto* handler = editor.getAccessibilityHandler())
        handler->notifyAccessibilityEvent(juce::AccessibilityEvent::titleChanged);
}

korvalund::ColourState TextField::getCurrentColourState() const
{
    if (state == State::editing)
        return editingColours;
    if (state != State::readOnly && isEnabled() && (isMouseOverOrDragging(true)))
        return hoverColours;
    return idleColours;
}

void TextField::updateColourState()
{
    if (colourAnimation != nullptr)
        colourAnimation->animateTo(getCurrentColourState());
}

float TextField::getMinimumWidth() const
{
    const auto border = editor.getBorder();
    const auto font = editor.getFont();
    return static_cast<float>(border.getLeftAndRight() + 2 * editor.getLeftIndent())
        + font.getStringWidthFloat(editor.getTextToShowWhenEmpty()) + static_cast<float>(errorIcon.getNaturalWidth())
        + static_cast<float>(errorIconRightMargin);
}

float TextField::getMinimumHeight() const
{
    const auto border = editor.getBorder();
    return editor.getFont().getHeight() + static_cast<float>(border.getTopAndBottom() + 2 * editor.getTopIndent());
}

void TextField::handleGlobalMouseDown(const juce::MouseEvent& event)
{
    if (state == State::readOnly)
        return;
    const auto* clicked = event.eventComponent;
    const auto inside = clicked == this || isParentOf(clicked);
    // Every field of the window hears every press. Whether a field shows asks the window system
    // whether the window is minimised, a round trip to the display server: only the field pressed
    // and the one being edited ask it.
    if ((! inside && state != State::editing) || ! isShowing())
        return;
    if (inside)
    {
        if (! mouseClickActivatesEditor && state != State::editing)
            return;
        if (! isEnabled())
            return;
        if (! std::exchange(activatedByPressFocus, false))
            activate();
        notifyActivated();
    }
    else if (state == State::editing)
    {
        deactivate();
        notifyDeactivated(DeactivationCause::clickOutside);
    }
}

void TextField::focusOfChildComponentChanged(FocusChangeType cause)
{
    if (beingDestroyed || state == State::readOnly)
        return;
    if (editor.hasKeyboardFocus(false) && (cause != focusChangedByTabKey || keyboardFocusActivatesEditor))
    {
        // A field that activate() itself focused has told its owner already; a click's focus
        // change comes before the press reaches the field, which then tells its owner once.
        if (state != State::editing)
        {
            activate();
            if (cause == focusChangedByMouseClick)
                activatedByPressFocus = true;
            else
                notifyActivated();
        }
        return;
    }
    // Only an edit in progress ends here. After Return, Escape or a disabling the editor keeps the
    // focus while idle: an owner told of that focus leaving would commit the same value again.
    // The user moves the keyboard with Tab, a click or another program; the framework says that
    // everything else came directly, from the program: a dialog that showed by itself, the field
    // hidden or disabled.
    const auto wasEditing = state == State::editing;
    deactivate();
    if (wasEditing)
        notifyDeactivated(cause == focusChangedDirectly ? DeactivationCause::focusTaken : DeactivationCause::focusLost);
}

bool TextField::keyPressed(const juce::KeyPress& key)
{
    if (state == State::readOnly)
        return false;
    const auto isReturn = key == juce::KeyPress::returnKey;
    if (! isReturn && (! isPrintable(key) || isShortcut(key)))
        return false;
    activate();
    editor.selectAll();
    if (! isReturn)
        editor.insertTextAtCaret(juce::String::charToString(key.getTextCharacter()));
    return true;
}

void TextField::mouseEnter(const juce::MouseEvent& event)
{
    if (event.eventComponent == this || event.eventComponent == &editor)
        updateColourState();
}

void TextField::mouseExit(const juce::MouseEvent& event)
{
    if (event.eventComponent == this || event.eventComponent == &editor)
        updateColourState();
}

void TextField::mouseWheelMove(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    if (event.eventComponent == this)
        Component::mouseWheelMove(event, wheel);
}

void TextField::enablementChanged()
{
    refreshMouseInteraction();
    if (! isEnabled())
    {
        deactivate();
        notifyDeactivated(DeactivationCause::disabled);
    }
}

void TextField::lookAndFeelChanged()
{
    if (! LookAndFeel::isValid(*this))
        return;
    colourAnimation = std::make_unique<korvalund::ComponentColourAnimation>(
        *this, std::make_unique<korvalund::EasingTransition>(colourTransitionTime, korvalund::EasingType::easeOut));
    for (const auto& colour : getCurrentColourState())
        setColour(colour.id, colour.colour);
    repaint();
    updateEditorFont();
}

void TextField::parentHierarchyChanged()
{
    lookAndFeelChanged();
    updateEditorFont();
}

void TextField::resized()
{
    const auto bounds = getLocalBounds();
    panel.setBounds(bounds);
    editor.setBounds(bounds);
    const auto iconWidth = std::min(errorIcon.getNaturalWidth(), std::max(bounds.getWidth() - errorIconRightMargin, 0));
    errorIcon.setBounds(
        bounds.getRight() - errorIconRightMargin - iconWidth, bounds.getY(), iconWidth, bounds.getHeight());
}

EditableLabel::EditableLabel()
{
    setSelectAllWhenFocused(true);
    overlay.setComponentID(labelOverlayId);
    overlay.setFontId(bodyMediumFontId);
    overlay.setAccessible(false);
    // A name cut in the middle ("Loop...ck 1") reads as another name: it ends in one ellipsis.
    overlay.setTextOverflow(korvalund::Label::TextOverflow::ellipsis);
    overlay.setInterceptsMouseClicks(false, false);
    setJustification(juce::Justification::centred);
    setFont(bodyMediumFontId);
    refreshOverlay();
    addAndMakeVisible(overlay);
    getEditor().applyColourToAllText(transparentWhite());
    getEditor().setColour(juce::TextEditor::textColourId, transparentWhite());
    getEditor().onTextChange = [this] { refreshOverlay(); };
}

EditableLabel::~EditableLabel()
{
    getEditor().onTextChange = nullptr;
}

void EditableLabel::setCustomPreviewText(const juce::String& text)
{
    customPreviewText = text;
    refreshOverlay();
}

void EditableLabel::clearCustomPreviewText()
{
    customPreviewText.reset();
    refreshOverlay();
}

void EditableLabel::refreshOverlay()
{
    overlay.setText(customPreviewText.value_or(getText()));
}

void EditableLabel::setJustification(juce::Justification justification)
{
    TextField::setJustification(justification);
    overlay.setJustificationType(justification);
}

void EditableLabel::activate()
{
    TextField::activate();
    if (getState() != State::editing)
        return;
    overlay.setVisible(false);
    const auto textColour = ColourScheme::getStandardColourScheme().grey2;
    getEditor().setColour(juce::TextEditor::textColourId, textColour);
    getEditor().applyColourToAllText(textColour);
}

void EditableLabel::deactivate()
{
    TextField::deactivate();
    if (getState() != State::idle)
        return;
    overlay.setVisible(true);
    getEditor().setColour(juce::TextEditor::textColourId, transparentWhite());
    getEditor().applyColourToAllText(transparentWhite());
}

void EditableLabel::lookAndFeelChanged()
{
    const auto scheme = ColourScheme::getStandardColourScheme();
    idleColours = makePanelColours(transparentWhite(), transparentWhite());
    hoverColours = makePanelColours(scheme.grey1.withAlpha(0.07f), transparentWhite());
    editingColours = makePanelColours(scheme.grey16.withAlpha(0.31f), scheme.grey1.withAlpha(0.13f));
    TextField::lookAndFeelChanged();
}

void EditableLabel::resized()
{
    TextField::resized();
    if (! getLocalBounds().isEmpty())
        overlay.setBounds(getEditor()
                              .getBounds()
                              .reduced(0)
                              .withTrimmedLeft(getEditor().getBorder().getLeft())
                              .withTrimmedRight(getEditor().getBorder().getRight())
                              .withTrimmedTop(getEditor().getBorder().getTop())
                              .withTrimmedBottom(getEditor().getBorder().getBottom()));
}

bool isTextBeingEditedInWindowOf(const juce::Component& component)
{
    const auto* focused = juce::Component::getCurrentlyFocusedComponent();
    if (dynamic_cast<const juce::TextEditor*>(focused) == nullptr)
        return false;
    const auto* top = component.getTopLevelComponent();
    return top == focused || top->isParentOf(focused);
}

} // namespace tamberly
