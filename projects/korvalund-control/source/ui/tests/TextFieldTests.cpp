/*
 * Tests a text field and its relatives, an editable label and a field with a title and an error
 * line, and at the end a menu of radio items. The window helper puts a field and a button on the
 * desktop, and its callbacks write each start and end of an edit, with the state at that moment,
 * into a list of strings. The tables of edits run named steps against a new window per case and
 * compare what was recorded. The message loop runs after each step, because focus changes and the
 * editor's notifications can come later than their cause.
 */
#include "ThemedWindow.h"
#include "testsupport/MessageLoop.h"
#include "ui/text/LabelledTextField.h"
#include "ui/look/LookAndFeel.h"
#include "ui/menus/RadioMenu.h"
#include "ui/text/TextField.h"

#include <gtest/gtest.h>

#include <optional>

namespace textFieldTests
{

namespace
{

using namespace tamberly;
using Cause = TextField::DeactivationCause;
using State = TextField::State;

// A window in the standard theme holding a text field and, beside it, a button to click or tab to.
template <typename FieldType>
struct Window : juce::Component
{
    // Declared first among the members so that it outlives the field and the button, which draw
    // with it.
    std::unique_ptr<LookAndFeel> theme = LookAndFeel::standard();
    FieldType field;
    juce::TextButton other { "Other" };
    // Destroyed before the field, as members go in reverse order. The field must therefore not
    // call back from its destructor.
    juce::StringArray calls;
    // Whether the last edit's end commits its text.
    std::optional<bool> commits;

    Window()
    {
        setLookAndFeel(theme.get());
        setSize(300, 60);
        addAndMakeVisible(field);
        addAndMakeVisible(other);
        field.setBounds(10, 10, 150, 32);
        other.setBounds(200, 10, 80, 32);
        field.onActivated = [this] { calls.add("activated " + stateName()); };
        field.onDeactivated = [this](Cause cause)
        {
            // The state is read inside the callback, so the entry shows which came first: on a
            // Return or Escape key the owner hears while the field is still editing, on a click
            // outside or a disabling when it is idle again.
            calls.add("deactivated " + causeName(cause) + " " + stateName());
            commits = field.commitsOnEnd(cause);
        };
        addToDesktop(0);
        setVisible(true);
        // The window must hold the system's focus before its components can take the keyboard focus.
        other.grabKeyboardFocus();
        testsupport::runMessageLoopUntil([this] { return other.hasKeyboardFocus(false); });
        // Drops whatever the focus changes during the set-up reported.
        calls.clear();
    }

    ~Window() override
    {
        removeFromDesktop();
        // The base class is destroyed after the members, so the window must let go of the theme
        // before the theme itself goes.
        setLookAndFeel(nullptr);
    }

    juce::String stateName() const
    {
        switch (field.getState())
        {
            case State::editing:
                return "editing";
            case State::idle:
                return "idle";
            case State::readOnly:
                return "readOnly";
        }
        return {};
    }

    static juce::String causeName(Cause cause)
    {
        // Indexed by the value of the cause, so the names have to stand in the order of the
        // enumerators; a cause added in the middle shifts those after it.
        const char* names[] = { "returnKey", "escapeKey", "focusLost", "clickOutside", "disabled", "focusTaken" };
        return names[static_cast<int>(cause)];
    }

    void clickField() { testsupport::clickAt(field, { 40, 16 }); }
    // The field covers x 10 to 160 and the button 200 to 280, both y 10 to 42, so a point at 5, 55
    // lands on the bare window.
    void clickOutside() { testsupport::clickAt(*this, { 5, 55 }); }
    // Goes to the window and not to the field: the component holding the focus gets the key first,
    // then its parents.
    void key(const juce::KeyPress& key) { testsupport::pressKey(*this, key); }
};

struct Step
{
    const char* name;
    std::function<void(Window<TextField>&)> run;
};

std::string namesOf(const std::vector<Step>& steps)
{
    juce::StringArray names;
    for (const auto& step : steps)
        names.add(step.name);
    return names.joinIntoString(", ").toStdString();
}

// The steps one after another, the field holding "old" before them.
void runSteps(Window<TextField>& window, const std::vector<Step>& steps)
{
    // Set quietly, or the list would open with the entries of a notifying setText().
    window.field.setText("old", juce::dontSendNotification);
    for (const auto& step : steps)
    {
        step.run(window);
        testsupport::drainMessageLoop();
    }
}

TEST(TextField, EditingStartsAndEndsByMouseFocusKeysEnablementAndText)
{
    const Step clickInside { "click inside", [](auto& w) { w.clickField(); } };
    const Step clickOutside { "click outside", [](auto& w) { w.clickOutside(); } };
    const Step returnKey { "Return", [](auto& w) { w.key(juce::KeyPress(juce::KeyPress::returnKey)); } };
    const Step escapeKey { "Escape", [](auto& w) { w.key(juce::KeyPress(juce::KeyPress::escapeKey)); } };
    const Step typeX { "type x", [](auto& w) { w.key(juce::KeyPress('x', {}, 'x')); } };
    const Step disable { "disable", [](auto& w) { w.field.setEnabled(false); } };
    const Step focusEditor { "focus the editor", [](auto& w) { w.field.getEditor().grabKeyboardFocus(); } };
    const Step tabFocusWithoutActivation { "Tab focus, activation off",
        [](auto& w)
        {
            w.field.setKeyboardFocusActivatesEditor(false);
            // The focus starts on the button, and the field comes before it in the window, so
            // Shift+Tab goes back to the field.
            w.other.grabKeyboardFocus();
            w.key(juce::KeyPress(juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0));
        } };
    const Step focusOther { "focus the button", [](auto& w) { w.other.grabKeyboardFocus(); } };
    const Step setTextNotifying { "setText notifying",
        [](auto& w) { w.field.setText("Vox", juce::sendNotification); } };
    const Step setTextQuietly { "setText quietly",
        [](auto& w) { w.field.setText("Vox", juce::dontSendNotification); } };

    struct Case
    {
        std::vector<Step> steps;
        State state;
        juce::StringArray calls;
        const char* text = nullptr;
    };
    // After Return the editor keeps the focus, so typing puts the field back in the editing state
    // without a second activation, and x replaces the whole of "old". A notifying setText() runs
    // through an edit of its own, reported as if it had ended by Return, while a quiet one reports
    // nothing. A null text leaves the text unchecked.
    const Case cases[] = {
        { { clickInside }, State::editing, { "activated editing" } },
        { { clickInside, clickInside }, State::editing, { "activated editing", "activated editing" } },
        { { clickOutside }, State::idle, {} },
        { { clickInside, clickOutside }, State::idle, { "activated editing", "deactivated clickOutside idle" } },
        { { clickInside, returnKey }, State::idle, { "activated editing", "deactivated returnKey editing" } },
        { { clickInside, escapeKey }, State::idle, { "activated editing", "deactivated escapeKey editing" } },
        // The framework takes the focus away after the field hears of its disabling: that edit has
        // ended already, and an owner told of the focus loss too would commit it a second time.
        { { clickInside, disable }, State::idle, { "activated editing", "deactivated disabled idle" } },
        // The editor gains the focus without an edit: nothing began, nothing ends.
        { { tabFocusWithoutActivation }, State::idle, {} },
        // The editor keeps the focus after an edit ended by a key; its leaving ends nothing more.
        { { clickInside, returnKey, focusOther }, State::idle,
            { "activated editing", "deactivated returnKey editing" } },
        { { clickInside, escapeKey, focusOther }, State::idle,
            { "activated editing", "deactivated escapeKey editing" } },
        { { focusEditor, returnKey, typeX }, State::editing, { "activated editing", "deactivated returnKey editing" },
            "x" },
        { { setTextNotifying }, State::idle, { "activated editing", "deactivated returnKey idle" }, "Vox" },
        { { setTextQuietly }, State::idle, {}, "Vox" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(namesOf(c.steps));
        Window<TextField> window;
        runSteps(window, c.steps);
        EXPECT_EQ(window.field.getState(), c.state);
        // Joined into one string, a mismatch prints the whole sequence, and a missing, extra or
        // misplaced call fails alike.
        EXPECT_EQ(window.calls.joinIntoString(" | "), c.calls.joinIntoString(" | "));
        if (c.text != nullptr)
        {
            EXPECT_EQ(window.field.getText(), c.text);
        }
    }
}

// An edit hands its text over only when the user ended it himself after typing in it: an edit
// the program ended (a dialog that showed by itself took the keyboard) or one with nothing typed
// ends as Escape does, whether the text was the one the field opened with or not.
TEST(TextField, OnlyAnEditTheUserTypedInAndEndedHimselfCommits)
{
    const Step clickInside { "click inside", [](auto& w) { w.clickField(); } };
    const Step typeX { "type x", [](auto& w) { w.key(juce::KeyPress('x', {}, 'x')); } };
    // Deleting counts as typing, so an edit with nothing but this in it commits as well.
    const Step backspace { "Backspace", [](auto& w) { w.key(juce::KeyPress(juce::KeyPress::backspaceKey)); } };
    const Step returnKey { "Return", [](auto& w) { w.key(juce::KeyPress(juce::KeyPress::returnKey)); } };
    const Step escapeKey { "Escape", [](auto& w) { w.key(juce::KeyPress(juce::KeyPress::escapeKey)); } };
    const Step clickOutside { "click outside", [](auto& w) { w.clickOutside(); } };
    // Tab and the program's grab both take the focus out of the field, yet only Tab is the user's
    // doing: it reports focusLost, the grab focusTaken.
    const Step tab { "Tab", [](auto& w) { w.key(juce::KeyPress(juce::KeyPress::tabKey)); } };
    const Step programFocus { "the program focuses the button", [](auto& w) { w.other.grabKeyboardFocus(); } };
    const Step hide { "the field hidden", [](auto& w) { w.field.setVisible(false); } };
    const Step disable { "disable", [](auto& w) { w.field.setEnabled(false); } };

    struct Case
    {
        std::vector<Step> steps;
        const char* ended;
        bool commits;
    };
    // Both conditions have to hold. Return after x commits and Return alone does not; x followed
    // by Escape, by disabling, by hiding or by the program's focus grab does not either.
    const Case cases[] = {
        { { clickInside, typeX, returnKey }, "returnKey", true },
        { { clickInside, typeX, clickOutside }, "clickOutside", true },
        { { clickInside, typeX, tab }, "focusLost", true },
        { { clickInside, backspace, returnKey }, "returnKey", true },
        { { clickInside, returnKey }, "returnKey", false },
        { { clickInside, clickOutside }, "clickOutside", false },
        { { clickInside, tab }, "focusLost", false },
        { { clickInside, typeX, escapeKey }, "escapeKey", false },
        { { clickInside, typeX, disable }, "disabled", false },
        { { clickInside, typeX, programFocus }, "focusTaken", false },
        { { clickInside, typeX, hide }, "focusTaken", false },
        // What was typed in one edit is not the next one's.
        { { clickInside, typeX, escapeKey, clickInside, returnKey }, "returnKey", false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(namesOf(c.steps));
        Window<TextField> window;
        runSteps(window, c.steps);
        ASSERT_FALSE(window.calls.isEmpty());
        EXPECT_TRUE(window.calls[window.calls.size() - 1].startsWith(juce::String("deactivated ") + c.ended))
            << window.calls.joinIntoString(" | ");
        // An optional that was never set equals neither true nor false, so a case whose edit never
        // ended fails here whatever it expects.
        EXPECT_EQ(window.commits, c.commits);
    }
}

// The framework's editor gives its focus away from its own destructor, when the field around it
// is half gone; an owner hearing of it then would act on a field, or on its own members, that
// are already destroyed.
TEST(TextField, DestroyedWhileBeingEditedTellsNobody)
{
    struct Case
    {
        const char* kind;
        // Hands back the base type, so the same steps run on both kinds and the reset below
        // destroys each through a pointer to it.
        std::function<std::unique_ptr<TextField>()> make;
    };
    const Case cases[] = {
        { "text field", [] { return std::make_unique<TextField>(); } },
        { "editable label", [] { return std::make_unique<EditableLabel>(); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.kind);
        juce::TextButton other { "Other" };
        test::ThemedWindow window;
        window.setSize(300, 60);
        window.addAndMakeVisible(other);
        other.setBounds(200, 10, 80, 32);
        auto field = c.make();
        window.addAndMakeVisible(*field);
        field->setBounds(10, 10, 150, 32);
        juce::StringArray calls;
        field->onActivated = [&] { calls.add("activated"); };
        field->onDeactivated = [&](Cause) { calls.add("deactivated"); };
        window.addToDesktop(0);
        window.setVisible(true);
        // The button takes the focus first, so the window is known to have it before the click on
        // the field.
        other.grabKeyboardFocus();
        ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return other.hasKeyboardFocus(false); }));

        testsupport::clickAt(*field, { 40, 16 });
        ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return field->getEditor().hasKeyboardFocus(false); }));
        // Something typed makes this an edit that could commit, the case where a late callback
        // would do the most harm.
        testsupport::pressKey(window, juce::KeyPress('x', {}, 'x'));
        ASSERT_EQ(field->getState(), State::editing);

        // Destroys the field in the middle of the edit, while its editor holds the focus. Draining
        // afterwards also catches a call that was posted instead of made directly.
        field.reset();
        testsupport::drainMessageLoop();
        EXPECT_EQ(calls.joinIntoString(" | "), "activated");
    }
}

// The window's commands with their keys, as the application binds them: the key listener of the
// command manager on the window hears every key that the focused component and its parents leave.
struct Shortcuts : juce::ApplicationCommandTarget
{
    juce::Component& window;
    juce::ApplicationCommandManager manager;
    juce::StringArray performed;

    explicit Shortcuts(juce::Component& windowToUse)
        : window(windowToUse)
    {
        // Registering asks this object for its commands and installs their default keys. It works
        // from the constructor body because the overrides it asks are this class's own.
        manager.registerAllCommandsForTarget(this);
        manager.setFirstCommandTarget(this);
        // The key mappings are themselves a key listener and belong to the manager, so the
        // destructor has to take them off the window before the manager goes.
        window.addKeyListener(manager.getKeyMappings());
    }

    ~Shortcuts() override
    {
        window.removeKeyListener(manager.getKeyMappings());
        manager.setFirstCommandTarget(nullptr);
    }

    ApplicationCommandTarget* getNextCommandTarget() override { return nullptr; }
    void getAllCommands(juce::Array<juce::CommandID>& commands) override { commands.addArray({ 1, 2, 3 }); }
    void getCommandInfo(juce::CommandID id, juce::ApplicationCommandInfo& info) override
    {
        // Outside Apple platforms commandModifier is the Ctrl flag, so the Ctrl keys pressed by
        // the tests match.
        const auto command = juce::ModifierKeys::commandModifier;
        const auto alt = juce::ModifierKeys::altModifier;
        if (id == 1)
        {
            info.setInfo("Preferences", {}, {}, 0);
            info.addDefaultKeypress(',', command);
        }
        else if (id == 2)
        {
            info.setInfo("First page", {}, {}, 0);
            info.addDefaultKeypress('1', command);
        }
        else
        {
            info.setInfo("Auto Gain", {}, {}, 0);
            info.addDefaultKeypress('a', alt);
        }
    }
    bool perform(const InvocationInfo& info) override
    {
        performed.add(manager.getNameOfCommand(info.commandID));
        return true;
    }
};

// A key held with Ctrl or Alt is a shortcut wherever the keyboard is: a field holding the focus,
// idle or being edited, never types its character (the display gives one with Ctrl+, as with
// Alt+a), and the window's command runs. The third-level key of a layout comes with neither.
template <typename FieldType>
void expectShortcutsPassTheField()
{
    const auto ctrl = juce::ModifierKeys::ctrlModifier;
    const auto alt = juce::ModifierKeys::altModifier;
    // A null command marks a key that has to be typed and must not run a command.
    struct Case
    {
        juce::KeyPress key;
        const char* command;
    };
    const Case cases[] = {
        { juce::KeyPress(',', ctrl, ','), "Preferences" },
        { juce::KeyPress('1', ctrl, '1'), "First page" },
        { juce::KeyPress('a', alt, 'a'), "Auto Gain" },
        { juce::KeyPress('@', {}, '@'), nullptr },
    };
    for (const auto editing : { false, true })
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE((editing ? "being edited, " : "idle with the focus, ") + c.key.getTextDescription());
            Window<FieldType> window;
            // Made after the window and so destroyed before it, while the window can still drop
            // the key listener.
            Shortcuts shortcuts(window);
            window.field.setText("old", juce::dontSendNotification);
            // The framework's editor tells its text's value later: what it tells must come before
            // the keys, or it would put the old text back over what they typed.
            testsupport::drainMessageLoop();
            if (editing)
            {
                window.clickField();
                ASSERT_TRUE(
                    testsupport::runMessageLoopUntil([&] { return window.field.getState() == State::editing; }));
            }
            else
            {
                // As the strip names take it: Tab lands on the name without starting an edit.
                window.field.setKeyboardFocusActivatesEditor(false);
                window.key(juce::KeyPress(juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0));
                ASSERT_TRUE(
                    testsupport::runMessageLoopUntil([&] { return window.field.getEditor().hasKeyboardFocus(false); }));
                ASSERT_EQ(window.field.getState(), State::idle);
            }

            window.key(c.key);
            testsupport::drainMessageLoop();
            if (c.command != nullptr)
            {
                EXPECT_EQ(shortcuts.performed.joinIntoString(" | "), c.command);
                EXPECT_EQ(window.field.getText(), "old");
                EXPECT_EQ(window.field.getState(), editing ? State::editing : State::idle);
            }
            else
            {
                // A plain character does the opposite in both states: no command runs, the
                // character lands in the text, and a field that was idle begins an edit.
                // contains() leaves open what becomes of "old".
                EXPECT_TRUE(shortcuts.performed.isEmpty());
                EXPECT_TRUE(window.field.getText().contains("@"));
                EXPECT_EQ(window.field.getState(), State::editing);
            }
        }
    }
}

TEST(TextField, KeysWithCtrlOrAltAreTheWindowsShortcutsAndNeverTyped)
{
    expectShortcutsPassTheField<TextField>();
}

TEST(EditableLabel, KeysWithCtrlOrAltAreTheWindowsShortcutsAndNeverTyped)
{
    expectShortcutsPassTheField<EditableLabel>();
}

TEST(TextField, IdleEditorReadsItsTextAndEditingEditorItsTitle)
{
    Window<TextField> window;
    window.field.setEditorTitle("Mix name");
    window.field.setText("Mix A", juce::dontSendNotification);
    window.field.deactivate();
    EXPECT_EQ(window.field.getEditor().getComponentID(), "juceTextEditor");
    // While idle the editor's title is its text plus a zero width space, one character more than
    // can be seen, so a comparison with plain "Mix A" would fail.
    EXPECT_EQ(window.field.getEditor().getTitle(), juce::String("Mix A") + juce::String::charToString(0x200B));
    // Editing swaps in the title set above, so a screen reader names the field and not its
    // content.
    window.field.beginEditing();
    EXPECT_EQ(window.field.getEditor().getTitle(), "Mix name");
    EXPECT_FALSE(window.field.getEditor().isReadOnly());
}

TEST(EditableLabel, ShowsItsPreviewWhileIdleAndTheTextWhileEditing)
{
    Window<EditableLabel> window;
    window.field.setText("Mix A", juce::dontSendNotification);
    // The preview only covers the field: the overlay shows "Guitar" while the text underneath
    // stays "Mix A", which is what an edit opens with.
    window.field.setCustomPreviewText("Guitar");
    const auto& overlay = window.field.getOverlay();
    EXPECT_EQ(overlay.getComponentID(), "labelOverlay");
    EXPECT_EQ(overlay.getText(), "Guitar");
    EXPECT_TRUE(overlay.isVisible());

    window.field.beginEditing();
    EXPECT_FALSE(overlay.isVisible());
    EXPECT_EQ(window.field.getText(), "Mix A");
    window.key(juce::KeyPress(juce::KeyPress::returnKey));
    testsupport::drainMessageLoop();
    EXPECT_TRUE(overlay.isVisible());
    EXPECT_EQ(overlay.getText(), "Guitar");

    window.field.clearCustomPreviewText();
    // The editor's own change notification reaches the overlay even without the field's.
    window.field.setText("Mix B", juce::dontSendNotification);
    // The notification arrives as a message, so the overlay has the new text only after the loop
    // has run.
    testsupport::drainMessageLoop();
    EXPECT_EQ(overlay.getText(), "Mix B");
}

TEST(LabelledTextField, StacksTitleFieldAndErrorAndShowsTheErrorIcon)
{
    // Declared before the host and the field so that it is destroyed after them.
    std::unique_ptr<LookAndFeel> theme = LookAndFeel::standard();
    juce::Component host;
    host.setLookAndFeel(theme.get());
    LabelledTextField labelled;
    host.addAndMakeVisible(labelled);
    labelled.setTitleText("Preset name");
    labelled.setError("A preset with this name already exists");
    EXPECT_TRUE(labelled.getTextField().isErrorDisplayed());
    EXPECT_EQ(labelled.getErrorLabel().getComponentID(), "textFieldErrorText");
    EXPECT_EQ(labelled.getTextField().getEditor().getTitle().isEmpty(), false);

    const auto width = 240.0f;
    const auto height = labelled.getMinimumHeight(width);
    labelled.setBounds(0, 0, static_cast<int>(width), static_cast<int>(std::ceil(height)));
    // getBounds() returns a copy, and the references keep the copies alive. They still hold this
    // first layout after the component is resized below, which lets the later size check compare
    // old with new.
    const auto& title = labelled.getTitleLabel().getBounds();
    const auto& field = labelled.getTextField().getBounds();
    const auto& error = labelled.getErrorLabel().getBounds();
    EXPECT_EQ(field.getY(), title.getBottom() + 2);
    EXPECT_EQ(error.getY(), field.getBottom() + 4);
    EXPECT_GT(error.getHeight(), 0);

    // Too short: the error line goes first.
    labelled.setBounds(0, 0, 240, title.getHeight() + 2 + field.getHeight());
    // The height given is exactly the title, the gap of 2 and the field, so nothing is left for
    // the error and the field keeps its full size.
    EXPECT_EQ(labelled.getErrorLabel().getHeight(), 0);
    EXPECT_EQ(labelled.getTextField().getHeight(), field.getHeight());

    // An empty text takes the error back, both the mark on the field and the line below it.
    labelled.setError("");
    EXPECT_FALSE(labelled.getTextField().isErrorDisplayed());
    EXPECT_TRUE(labelled.getErrorLabel().getText().isEmpty());
    host.removeAllChildren();
    host.setLookAndFeel(nullptr);
}

std::unique_ptr<MenuItem> item(const juce::String& text)
{
    return std::make_unique<MenuItem>(text, MenuItem::RadioStyle {});
}

TEST(RadioMenu, KeepsItemsByIdAndSelectsByIdOrText)
{
    struct Case
    {
        const char* name;
        std::function<void(RadioMenu&)> act;
        int selected;
        juce::String selectedText;
    };
    const Case cases[] = {
        { "by id", [](auto& menu) { menu.setSelectedItem(3); }, 3, "Gamma" },
        { "by text", [](auto& menu) { menu.setSelectedItem("Beta"); }, 2, "Beta" },
        { "an equal text finds the smaller id", [](auto& menu) { menu.setSelectedItem("Twin"); }, 4, "Twin" },
        { "an unknown text changes nothing",
            [](auto& menu)
            {
                // A selection is made first, so that an unknown text can be seen to keep it and,
                // in the next case, an unknown id to drop it.
                menu.setSelectedItem(2);
                menu.setSelectedItem("Delta");
            },
            2, "Beta" },
        { "an unknown id deselects all",
            [](auto& menu)
            {
                menu.setSelectedItem(2);
                menu.setSelectedItem(99);
            },
            0, "" },
        { "clear leaves nothing selected",
            [](auto& menu)
            {
                menu.setSelectedItem(2);
                menu.clear();
            },
            0, "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        RadioMenu menu;
        menu.addItem(3, item("Gamma"));
        // Id 0 is refused, since 0 is what getSelectedItemId() gives when nothing is selected.
        menu.addItem(0, item("Zero"));
        menu.addItem(2, item("Beta"));
        // The id is taken, so this item is dropped and the first one stays.
        menu.addItem(2, item("Second beta"));
        menu.addItem(5, item("Twin"));
        // Added after its twin but with the smaller id: a search by text prefers the smaller id
        // whatever the order of adding, so it finds 4 and not 5.
        menu.addItem(4, item("Twin"));
        c.act(menu);
        EXPECT_EQ(menu.getSelectedItemId(), c.selected);
        EXPECT_EQ(menu.getSelectedItemText(), c.selectedText);
    }

    RadioMenu menu;
    menu.addItem(3, item("Gamma"));
    menu.addItem(2, item("Beta"));
    menu.addItem(2, item("Second beta"));
    menu.addItem(0, item("Zero"));
    EXPECT_EQ(menu.getItem(2)->getButtonText(), "Beta");
    EXPECT_EQ(menu.getItem(0), nullptr);
    EXPECT_EQ(menu.getItemId("Gamma"), 3);
    menu.setSize(200, 200);
    // Shown in ascending id order, from the top inside the margin.
    EXPECT_EQ(menu.getItem(2)->getY(), 4);
    // The ids went in as 3, then 2, so a layout in the order of adding would fail here.
    EXPECT_EQ(menu.getItem(3)->getY(), menu.getItem(2)->getBottom());
    menu.setSelectedItem(3);
    EXPECT_EQ(menu.getSelectedItemTopLeft(), menu.getItem(3)->getPosition());
}

} // namespace

} // namespace textFieldTests
