#pragma once

// The kit's one-line text entry: a bordered panel around a text editor, with an error icon at its
// right end. Its editing state is its own, apart from keyboard focus: the field is idle (text
// shown, not editable), editing, or read-only, and it tells its owner when editing starts and why
// it ended; the field says whether that ending commits what was typed, and the owner commits or
// reverts. Message thread only.

#include "ui/ComponentIds.h"

#include "korvalund/widgets/Animation.h"
#include "korvalund/widgets/BorderedPanel.h"
#include "korvalund/widgets/Canvas.h"
#include "korvalund/widgets/Dimmable.h"
#include "korvalund/widgets/FocusOutline.h"
#include "korvalund/widgets/Icon.h"
#include "korvalund/widgets/Label.h"

#include <functional>
#include <memory>
#include <optional>

namespace tamberly
{

class TextField : public korvalund::IgnoredComponent, public juce::TextEditor::Listener
{
public:
    using ChildComponentIds = componentIds::TextFieldIds;

    enum class State
    {
        editing = 0,
        idle = 1,
        readOnly = 2,
    };

    // Why editing ended.
    enum class DeactivationCause
    {
        returnKey = 0,
        escapeKey = 1,
        // The user took the keyboard elsewhere: Tab, a click, another program.
        focusLost = 2,
        clickOutside = 3,
        disabled = 4,
        // The program took the keyboard: a dialog that showed by itself, the field hidden with
        // its page or rebuilt.
        focusTaken = 5,
    };

    class TextEditor : public korvalund::Dimmable<juce::TextEditor>, public korvalund::FocusOutline::Target
    {
    public:
        FocusOutlineBehaviour getFocusOutlineBehaviour() const override { return behaviour; }
        void setFocusOutlineBehaviour(FocusOutlineBehaviour newBehaviour);
        // Escape ends the edit and goes on to the field's parents: the dialog or window that holds
        // the field answers it as it answers any Escape, so that one press closes a dialog.
        bool keyPressed(const juce::KeyPress& key) override;
        void insertTextAtCaret(const juce::String& text) override;

        // Each change of the text by the user's keys, a paste or the kit's typing on his behalf.
        std::function<void()> onTyped;

    private:
        FocusOutlineBehaviour behaviour = FocusOutlineBehaviour::hide;
    };

    TextField();
    ~TextField() override;

    std::function<void()> onActivated;
    std::function<void(DeactivationCause)> onDeactivated;

    virtual void setJustification(juce::Justification justification);
    virtual void activate();
    virtual void deactivate();

    // Starts editing an enabled idle field, as a click would.
    void beginEditing();

    // Whether the edit that ended for the cause commits its text: the user ended it himself
    // (Return, a click elsewhere, the keyboard taken to another control or program) after typing
    // in it. An edit the program ended, or one in which nothing was typed, ends as Escape ends it:
    // the text it opened with would undo a change made meanwhile from elsewhere, and a half-typed
    // one is not what the user meant. Valid while the owner hears of the end.
    bool commitsOnEnd(DeactivationCause cause) const;

    // With a notification the field reports an edit in which the text was typed and that ends with
    // Return; without one its state stays as it is. The text passes the input filter first.
    void setText(const juce::String& text, juce::NotificationType notification);
    // The text replaced as the user's typing replaces it: the edit counts as typed in.
    void typeText(const juce::String& text);
    juce::String getText() const { return editor.getText(); }
    void clearText() { editor.clear(); }
    void selectAll() { editor.selectAll(); }

    void setPlaceholderText(const juce::String& text);
    void setEditorTitle(const juce::String& title);
    void setInputFilter(std::unique_ptr<juce::TextEditor::InputFilter> filter);
    void setSelectAllWhenFocused(bool shouldSelectAll) { editor.setSelectAllWhenFocused(shouldSelectAll); }
    void setErrorDisplayed(bool shown);
    bool isErrorDisplayed() const { return errorIcon.isVisible(); }
    void setReadOnly(bool shouldBeReadOnly);
    bool getReadOnly() const noexcept { return state == State::readOnly; }
    State getState() const noexcept { return state; }
    void setFont(int newFontId);
    void updateEditorFont();
    void setTextColour(const juce::Colour& colour);
    void setBorder(juce::BorderSize<int> border);
    void setKeyboardFocusActivatesEditor(bool shouldActivate) { keyboardFocusActivatesEditor = shouldActivate; }
    void setMouseClickActivatesEditor(bool shouldActivate);
    void setShowFocusOutline(bool shouldShow);

    korvalund::ColourState getCurrentColourState() const;
    float getMinimumWidth() const;
    float getMinimumHeight() const;

    TextEditor& getEditor() noexcept { return editor; }
    const TextEditor& getEditor() const noexcept { return editor; }

    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void mouseWheelMove(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;
    void parentHierarchyChanged() override;
    void lookAndFeelChanged() override;
    void enablementChanged() override;
    bool keyPressed(const juce::KeyPress& key) override;
    void focusOfChildComponentChanged(FocusChangeType cause) override;
    void resized() override;

protected:
    // Replaced by subclasses before the look-and-feel change applies them.
    korvalund::ColourState idleColours;
    korvalund::ColourState hoverColours;
    korvalund::ColourState editingColours;

    void updateColourState();
    static korvalund::ColourState makePanelColours(juce::Colour fill, juce::Colour border);

private:
    // Sees every press in the application, so that a press outside ends editing.
    class GlobalMouseWatcher : public juce::MouseListener
    {
    public:
        explicit GlobalMouseWatcher(TextField& owner)
            : owner(owner)
        {
        }
        void mouseDown(const juce::MouseEvent& event) override { owner.handleGlobalMouseDown(event); }

    private:
        TextField& owner;
    };

    void handleGlobalMouseDown(const juce::MouseEvent& event);
    void refreshMouseInteraction();
    void refreshEditorTitle();
    void updateFocusOutline();
    void notifyActivated();
    void notifyDeactivated(DeactivationCause cause);

    korvalund::BorderedPanel panel;
    std::unique_ptr<korvalund::ComponentColourAnimation> colourAnimation;
    TextEditor editor;
    korvalund::Icon errorIcon;
    int fontId;
    State state = State::idle;
    bool keyboardFocusActivatesEditor = true;
    bool mouseClickActivatesEditor = true;
    bool showFocusOutline = true;
    juce::String editorTitle;
    bool activatedByPressFocus = false;
    bool typedInEdit = false;
    bool beingDestroyed = false;
    GlobalMouseWatcher globalMouseWatcher { *this };
};

// A text field that reads as a plain label until it is edited: an overlay shows the text, or a
// preview of it, while the field is idle.
class EditableLabel : public TextField
{
public:
    static inline const juce::String labelOverlayId { "labelOverlay" };

    EditableLabel();
    ~EditableLabel() override;

    void setCustomPreviewText(const juce::String& text);
    void clearCustomPreviewText();
    void setTextOverflow(korvalund::Label::TextOverflow overflow) { overlay.setTextOverflow(overflow); }
    const korvalund::Label& getOverlay() const noexcept { return overlay; }

    void setJustification(juce::Justification justification) override;
    void activate() override;
    void deactivate() override;
    void lookAndFeelChanged() override;
    void resized() override;

private:
    void refreshOverlay();

    korvalund::Label overlay;
    std::optional<juce::String> customPreviewText;
};

// Whether the user is typing into a text editor of the component's window. Views hold back
// focus moves that follow the model meanwhile: a move ends the edit, and what the user was typing
// would be lost.
bool isTextBeingEditedInWindowOf(const juce::Component& component);

} // namespace tamberly
