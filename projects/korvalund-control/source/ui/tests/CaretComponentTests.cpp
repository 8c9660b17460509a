/*
 * Drives the text caret alone and inside a themed editor window, pumping the message loop so that
 * focus changes and asynchronous visibility updates take effect. The window's theme gives the
 * editor its caret, and a recursive search of the component tree fetches it for inspection. Waits
 * are for conditions, not fixed delays, so the tests don't depend on the blink rate.
 */
#include "testsupport/MessageLoop.h"
#include "ui/text/CaretComponent.h"
#include "ui/look/LookAndFeel.h"

#include <gtest/gtest.h>

namespace caretComponentTests
{

namespace
{

// Searches depth first, starting with the component itself, and returns null when nothing matches.
// The pointer is borrowed and dies with the component that owns the caret.
tamberly::CaretComponent* findCaret(juce::Component& component)
{
    if (auto* caret = dynamic_cast<tamberly::CaretComponent*>(&component))
        return caret;
    for (auto* child : component.getChildren())
    {
        if (auto* caret = findCaret(*child))
            return caret;
    }
    return nullptr;
}

// A window with a text editor and a second control to take the focus away, under a theme.
struct EditorWindow : juce::Component
{
    // Declared before both editors, so it is destroyed after them.
    std::unique_ptr<tamberly::LookAndFeel> theme = tamberly::LookAndFeel::standard();
    std::unique_ptr<juce::TextEditor> editor = std::make_unique<juce::TextEditor>();
    juce::TextEditor other;

    EditorWindow()
    {
        setLookAndFeel(theme.get());
        setSize(300, 100);
        editor->setBounds(0, 0, 300, 40);
        other.setBounds(0, 50, 300, 40);
        addAndMakeVisible(*editor);
        addAndMakeVisible(other);
        // Keyboard focus needs a native window, so the component goes on the desktop before a test
        // grabs the focus.
        addToDesktop(0);
        setVisible(true);
    }

    ~EditorWindow() override
    {
        // The editor goes while the theme is still set; the theme pointer is cleared before the
        // member it points at is destroyed.
        editor.reset();
        removeAllChildren();
        setLookAndFeel(nullptr);
    }

    void focusEditor()
    {
        editor->setText("Analogue 1");
        editor->grabKeyboardFocus();
        ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return editor->hasKeyboardFocus(false); }));
    }
};

TEST(TextCaret, IsOnePixelWideAtTheLeftOfTheCharacter)
{
    tamberly::CaretComponent caret(nullptr);
    caret.setCaretPosition({ 10, 5, 20, 14 });
    // The requested width of 20 shrinks to 1, while x, y and height stay as given.
    EXPECT_EQ(caret.getBounds(), juce::Rectangle<int>(10, 5, 1, 14));
    EXPECT_TRUE(caret.isVisible()) << "a caret without owner shows";

    caret.updateVisibilityAsync();
    testsupport::drainMessageLoop();
    EXPECT_FALSE(caret.isVisible());
    caret.updateVisibilityAsync();
    testsupport::drainMessageLoop();
    EXPECT_TRUE(caret.isVisible());
}

TEST(TextCaret, BlinksWhileItsEditorHasTheFocusAndHidesWithout)
{
    EditorWindow window;
    window.focusEditor();
    auto* caret = findCaret(*window.editor);
    ASSERT_NE(caret, nullptr) << "the theme gives the editor its caret";
    EXPECT_EQ(caret->getWidth(), 1);

    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return caret->isVisible(); }));
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return ! caret->isVisible(); })) << "blinks off";
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return caret->isVisible(); })) << "and on again";

    window.other.grabKeyboardFocus();
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return window.other.hasKeyboardFocus(false); }));
    // Checked without running the loop in between, so no later tick can be what hides the caret.
    caret->setCaretPosition({ 4, 2, 8, 16 });
    EXPECT_FALSE(caret->isVisible()) << "hidden at once without the focus";
    for (int tick = 0; tick < 3; ++tick)
    {
        caret->updateVisibilityAsync();
        testsupport::drainMessageLoop();
        EXPECT_FALSE(caret->isVisible()) << "and stays hidden on every tick";
    }
}

TEST(TextCaret, GoesCleanlyWithItsEditorMidBlink)
{
    for (int round = 0; round < 3; ++round)
    {
        EditorWindow window;
        window.focusEditor();
        auto* caret = findCaret(*window.editor);
        ASSERT_NE(caret, nullptr);
        // The blink may be in either phase here, so the wait is for a change from whatever was
        // seen.
        const auto shown = caret->isVisible();
        ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return caret->isVisible() != shown; }))
            << "the timer thread is ticking";
        // These updates may still be pending when the editor takes its caret away; the drain
        // afterwards must not reach the dead caret.
        for (int i = 0; i < 5; ++i)
            caret->updateVisibilityAsync();
        window.editor.reset();
        testsupport::drainMessageLoop();
    }
}

} // namespace

} // namespace caretComponentTests
