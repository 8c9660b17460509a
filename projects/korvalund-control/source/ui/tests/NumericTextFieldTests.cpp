/*
 * Sends keys and clicks to a numeric field in a small window and checks three things after each:
 * the text shown, whether an edit is open, and the values handed to onValueChange. The focus
 * starts on the field's slider, where the first typed character opens a text edit that takes the
 * following ones. Values travel two ways: what the user commits or resets goes out through
 * onValueChange into the reported list, while setValue stands for a change from elsewhere and must
 * add nothing to it. Slider changes are reported late, by a timer, so tests wait for that timer
 * before they read the list.
 */
#include "testsupport/MessageLoop.h"
#include "ui/look/LookAndFeel.h"
#include "ui/text/NumericTextField.h"

#include <gtest/gtest.h>

#include <optional>

namespace numericTextFieldTests
{

namespace
{

using namespace tamberly;

// A numeric field at -10 dB in a window of the standard theme, the keyboard focus on its slider.
struct Window : juce::Component
{
    // Declared before the field so that it is destroyed after it: the components draw with this
    // theme.
    std::unique_ptr<LookAndFeel> theme = LookAndFeel::standard();
    NumericTextField field;
    // A second place for the focus to go. It covers x 120 to 180 and y 10 to 42, which leaves the
    // window's bottom right corner bare.
    juce::TextButton other { "Other" };
    std::vector<double> reported;

    Window()
    {
        setLookAndFeel(theme.get());
        setSize(200, 50);
        addAndMakeVisible(field);
        addAndMakeVisible(other);
        field.setBounds(10, 10, 80, 32);
        other.setBounds(120, 10, 60, 32);
        field.setSuffix("dB");
        field.setValue(-10.0);
        // Connected after the starting value is set, so the list begins empty and holds only what
        // a test causes.
        field.onValueChange = [this](double value) { reported.push_back(value); };
        addToDesktop(0);
        setVisible(true);
        // Comes last because a component can take the keyboard focus only while it is showing.
        focusSlider();
    }

    ~Window() override
    {
        // The theme is a member and dies before the base Component does, so the window has to let
        // go of it here.
        removeFromDesktop();
        setLookAndFeel(nullptr);
    }

    // The focus may arrive only after some messages have run, so the loop turns until the slider
    // itself, not a child of it, has it.
    void focusSlider()
    {
        auto& inner = field.getOverlay().getInnerSlider();
        inner.grabKeyboardFocus();
        testsupport::runMessageLoopUntil([&inner] { return inner.hasKeyboardFocus(false); });
    }

    void key(const juce::KeyPress& key)
    {
        testsupport::pressKey(*this, key);
        testsupport::drainMessageLoop();
    }

    // One key press per character with the messages drained in between, so that the edit opened by
    // the first character is ready for the second. An empty text presses nothing.
    void type(const juce::String& text)
    {
        for (const auto character : text)
            key(juce::KeyPress(static_cast<int>(character), {}, character));
    }
};

TEST(NumericTextField, TypedNumbersCommitClampedAndEscapeReverts)
{
    struct Case
    {
        const char* typed;
        // Ends the edit in the case's own way; shown and reported are checked after it.
        std::function<void(Window&)> finish;
        const char* shown;
        std::vector<double> reported;
    };
    const auto returnKey = [](Window& w) { w.key(juce::KeyPress(juce::KeyPress::returnKey)); };
    // The range ends show in the first two cases: -200 stops at -127 and 5 stops at 0. Exactly
    // halfway, -1.5 goes up to -1 and not down to -2. Typing -10 over a value of -10 is still
    // reported, since a commit follows from typing and not from a difference.
    const Case cases[] = {
        { "-200", returnKey, "-127", { -127.0 } },
        { "5",
            [](Window& w)
            {
                // Right of the button, which ends at 180, and below the field, which ends at 42,
                // so the click meets only the bare window.
                testsupport::clickAt(w, { 195, 45 });
                testsupport::drainMessageLoop();
            },
            "0", { 0.0 } },
        // A decimal rounds to the step; text that is no number leaves the value as it was.
        { "-1.5", returnKey, "-1", { -1.0 } },
        { "-1.5x", returnKey, "-10", {} },
        { "-10", returnKey, "-10", { -10.0 } },
        { "-64", [](Window& w) { w.key(juce::KeyPress(juce::KeyPress::escapeKey)); }, "-10", {} },
        // The focus moving on after Return commits nothing again.
        { "-64",
            [returnKey](Window& w)
            {
                returnKey(w);
                testsupport::clickAt(w, w.getLocalArea(&w.other, w.other.getLocalBounds()).getCentre());
                testsupport::drainMessageLoop();
                // Proves that the focus did move, without which a missing second report would mean
                // nothing. A failed ASSERT here leaves only the lambda, and the checks after it
                // still run.
                ASSERT_TRUE(w.other.hasKeyboardFocus(false));
            },
            "-64", { -64.0 } },
        // Disabling ends the edit without sending what was typed to a level that can no longer be set.
        { "-64", [](Window& w) { w.field.setEnabled(false); }, "-10", {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.typed);
        // A new window for each case, so no value or report carries over.
        Window window;
        window.type(c.typed);
        EXPECT_TRUE(window.field.isEditingText());
        c.finish(window);
        EXPECT_FALSE(window.field.isEditingText());
        EXPECT_EQ(window.field.getTextField().getText(), c.shown);
        EXPECT_EQ(window.reported, c.reported);
    }
}

// The field opened with its level selected, and the level changed from elsewhere meanwhile: an
// edit the user ends with nothing typed sends nothing and shows the new level, however it ends;
// one he typed in sends what he typed, even the level it opened with.
TEST(NumericTextField, AnEditWithNothingTypedSendsNothingAndShowsTheLevelSetMeanwhile)
{
    struct Case
    {
        const char* ending;
        const char* typed;
        std::function<void(Window&)> end;
        const char* shown;
        std::vector<double> reported;
    };
    const auto returnKey = [](Window& w) { w.key(juce::KeyPress(juce::KeyPress::returnKey)); };
    const auto clickOutside = [](Window& w)
    {
        testsupport::clickAt(w, { 195, 45 });
        testsupport::drainMessageLoop();
    };
    const auto tab = [](Window& w) { w.key(juce::KeyPress(juce::KeyPress::tabKey)); };
    // The last two cases type the very text the field opened with: -10 is typed, -40 arrives from
    // elsewhere, and the ending still sends -10. The first three type nothing and end at -40 with
    // no report.
    const Case cases[] = {
        { "Return", "", returnKey, "-40", {} },
        { "a click outside", "", clickOutside, "-40", {} },
        { "Tab", "", tab, "-40", {} },
        { "Return", "-10", returnKey, "-10", { -10.0 } },
        { "a click outside", "-10", clickOutside, "-10", { -10.0 } },
    };
    for (const auto& c : cases)
    {
        // Two endings occur twice, so the typed text is needed to tell the cases apart.
        SCOPED_TRACE(juce::String(c.ending) + " after typing \"" + c.typed + "\"");
        Window window;
        window.key(juce::KeyPress(juce::KeyPress::returnKey));
        ASSERT_TRUE(window.field.isEditingText());
        ASSERT_EQ(window.field.getTextField().getText(), "-10");
        // The opened text is selected, so typing -10 replaces it; appended, it would read -10-10.
        window.type(c.typed);
        // Set while the edit is still open, between the typing and the ending, which is the moment
        // under test.
        window.field.setValue(-40.0);
        c.end(window);
        EXPECT_FALSE(window.field.isEditingText());
        EXPECT_EQ(window.field.getTextField().getText(), c.shown);
        EXPECT_EQ(window.reported, c.reported);
    }
}

TEST(NumericTextField, TheFilterJoinsNoDigitsAndCapsTheLength)
{
    struct Case
    {
        const char* pasted;
        int caret;
        const char* result;
    };
    // Each text goes into 99 at the caret. At 1, 12-3 lands between the nines and keeps its minus:
    // 912-39. At 0, the line break in the third case turns into a space, so 1 and 5 do not become
    // 15. Of the fifteen digits only the first ten stay, making twelve characters in all. Letters
    // are let in here; it is the commit that refuses a text that is no number.
    const Case cases[] = {
        { "12-3", 1, "912-39" },
        { "1.5e3", 2, "991.5e3" },
        { "1\n5", 0, "1 599" },
        { "123456789012345", 2,
            "99"
            "1234567890" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pasted);
        Window window;
        window.field.switchToTextField();
        auto& editor = window.field.getTextField().getEditor();
        editor.setText("99");
        // Inserting replaces a selection, so the caret is placed first, which leaves nothing
        // selected and both nines in the text.
        editor.setCaretPosition(c.caret);
        editor.insertTextAtCaret(c.pasted);
        EXPECT_EQ(editor.getText(), c.result);
    }
}

TEST(NumericTextField, KeysOnTheSliderResetEditOrPassOn)
{
    // An empty optional means no default is set on the slider; Backspace then has nothing to
    // return to, and the value stays at -10 with no report.
    for (const auto stated : { std::optional<double> {}, std::optional<double> { -20.0 } })
    {
        SCOPED_TRACE(stated.has_value() ? "Backspace shows the stated default at once and reports it when the slider does"
                                        : "Backspace leaves a field without a default of its own where it is");
        Window window;
        if (stated.has_value())
            window.field.getOverlay().getInnerSlider().setDoubleClickReturnValue(true, *stated);
        window.key(juce::KeyPress(juce::KeyPress::backspaceKey));
        // Read before the wait below: the text has to change with the key, not with the later
        // report.
        EXPECT_EQ(window.field.getTextField().getText(), toDefaultDecimalText(stated.value_or(-10.0)));
        // Also passes at once if no timer was started, as in the case without a default.
        ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return ! window.field.getOverlay().isReportTimerRunning(); }));
        testsupport::drainMessageLoop();
        EXPECT_EQ(window.reported, stated.has_value() ? std::vector<double> { *stated } : std::vector<double> {});
        EXPECT_EQ(window.field.getValue(), stated.value_or(-10.0));
        EXPECT_FALSE(window.field.isEditingText());
    }

    const juce::KeyPress ignored[] = {
        juce::KeyPress('a', juce::ModifierKeys::ctrlModifier, 'a'),
        juce::KeyPress(juce::KeyPress::homeKey),
        juce::KeyPress(juce::KeyPress::pageUpKey),
        juce::KeyPress(juce::KeyPress::F5Key),
        juce::KeyPress(juce::KeyPress::escapeKey),
    };
    // None of these may open an edit or move the value. Ctrl+A carries the character a, so it
    // would look like typing if the modifier were ignored.
    for (const auto& key : ignored)
    {
        SCOPED_TRACE(key.getTextDescription());
        Window window;
        window.key(key);
        // Focus leaves the field: nothing was typed, so nothing is committed.
        window.other.grabKeyboardFocus();
        testsupport::drainMessageLoop();
        EXPECT_FALSE(window.field.isEditingText());
        EXPECT_EQ(window.field.getTextField().getText(), "-10");
        EXPECT_TRUE(window.reported.empty());
    }

    {
        SCOPED_TRACE("Tab is not consumed");
        Window window;
        // Called directly because the answer is what counts: a key that is not consumed is passed
        // on, and that is how Tab gets to move the focus. Escape is consumed even with no edit
        // open.
        EXPECT_FALSE(window.field.keyPressed(juce::KeyPress(juce::KeyPress::tabKey), &window.field.getOverlay()));
        EXPECT_TRUE(window.field.keyPressed(juce::KeyPress(juce::KeyPress::escapeKey), &window.field.getOverlay()));
    }
}

// Backspace after a typed level: the field and the model must agree on the level the field shows,
// whatever the field had sent before, and Escape and Return must not bring a jump.
TEST(NumericTextField, BackspaceAfterATypedLevelReachesTheOwnerAndEscapeKeepsTheShownLevel)
{
    Window window;
    // An owner whose level has a default of 0 dB states it.
    window.field.getOverlay().getInnerSlider().setDoubleClickReturnValue(true, 0.0);
    const auto text = [&] { return window.field.getTextField().getText(); };
    const auto settled = [&]
    { return testsupport::runMessageLoopUntil([&] { return ! window.field.getOverlay().isReportTimerRunning(); }); };
    // Clicks the middle of the field as a user would after a commit; the test then asserts that
    // such a click opens no edit, so the next Backspace is a reset and not a deletion in the text.
    const auto clickField = [&]
    {
        testsupport::clickAt(window, window.getLocalArea(&window.field, window.field.getLocalBounds()).getCentre());
        testsupport::drainMessageLoop();
    };

    window.key(juce::KeyPress(juce::KeyPress::backspaceKey));
    ASSERT_TRUE(settled());
    ASSERT_EQ(window.reported, std::vector<double> { 0.0 });

    window.type("-10");
    window.key(juce::KeyPress(juce::KeyPress::returnKey));
    ASSERT_EQ(window.reported, (std::vector<double> { 0.0, -10.0 }));
    clickField();
    ASSERT_FALSE(window.field.isEditingText());
    // The slider last reported 0 and the -10 after it came from typing. Comparing only with the
    // slider's own last report would drop this second 0 and leave the owner at -10 while the field
    // shows 0.
    window.key(juce::KeyPress(juce::KeyPress::backspaceKey));
    EXPECT_EQ(text(), "0");
    ASSERT_TRUE(settled());
    EXPECT_EQ(window.reported, (std::vector<double> { 0.0, -10.0, 0.0 }));

    // The level came back from the model as -10 (a phone, a preset): Backspace sends 0 again.
    window.field.setValue(-10.0);
    // The same trap with the -10 coming from setValue, which itself reports nothing: the list
    // grows by one 0 only.
    window.key(juce::KeyPress(juce::KeyPress::backspaceKey));
    ASSERT_TRUE(settled());
    EXPECT_EQ(window.reported, (std::vector<double> { 0.0, -10.0, 0.0, 0.0 }));

    // Return opens the text, Escape leaves it as the model has it, and sends nothing.
    window.key(juce::KeyPress(juce::KeyPress::returnKey));
    ASSERT_TRUE(window.field.isEditingText());
    window.type("-3");
    window.key(juce::KeyPress(juce::KeyPress::escapeKey));
    EXPECT_FALSE(window.field.isEditingText());
    EXPECT_EQ(text(), "0");
    // Still the four reports from before, 0, -10, 0 and 0; the -3 was typed and dropped.
    EXPECT_EQ(window.reported.size(), 4u);
}

TEST(NumericTextField, NumberStopsShortOfTheSuffix)
{
    Window window;
    const auto suffixWidth = static_cast<int>(std::ceil(window.field.getSuffixLabel().getMinimumWidth()));
    EXPECT_GT(suffixWidth, 0);
    // The editor keeps the suffix's width and 5 pixels more free on its right, so a long number
    // cannot run under the suffix. For a suffix 14 wide in the field of 80, that is 19 pixels,
    // with the label ending at 76.
    EXPECT_EQ(window.field.getTextField().getEditor().getBorder().getRight(), suffixWidth + 5);
    EXPECT_EQ(window.field.getSuffixLabel().getRight(), window.field.getWidth() - 4);
    EXPECT_EQ(window.field.getOverlay().getComponentID(), "numericTextFieldSlider");
    // Narrower than the 4 pixels right of the suffix, so what is left for the label would be
    // negative; it has to stop at 0.
    window.field.setSize(3, 32);
    EXPECT_EQ(window.field.getSuffixLabel().getWidth(), 0);
}

TEST(NumericTextField, AValueSetAgainLeavesNothingSelected)
{
    Window window;
    // Covers both a value equal to the one already shown, the second -6, and a different one.
    for (const auto value : { -6.0, -6.0, -12.0 })
    {
        SCOPED_TRACE(value);
        window.field.setValue(value);
        EXPECT_TRUE(window.field.getTextField().getEditor().getHighlightedRegion().isEmpty());
    }
}

} // namespace

} // namespace numericTextFieldTests
