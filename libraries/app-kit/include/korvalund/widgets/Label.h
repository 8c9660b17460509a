#pragma once

// The text component of the interface: plain text or simple markdown, drawn in a font chosen by
// id from the kit look and feel, shortened at the end or in the middle when it does not fit, and
// measured through the shared layout cache. Without the kit look and feel it draws nothing and
// measures 0. Message thread only.

#include "korvalund/widgets/Dimmable.h"
#include "korvalund/widgets/LookAndFeel.h"
#include "korvalund/widgets/Markdown.h"

#include <optional>
#include <variant>

namespace korvalund
{

// The one character that stands for the characters a shortened text leaves out.
extern const juce::String horizontalEllipsisCharacter;

using LabelText = std::variant<Markdown, juce::String>;

class Label : public DimmableComponent
{
public:
    enum class TextOverflow
    {
        none = 0,
        ellipsis = 1,
        middleEllipsis = 2,
    };

    enum ColourIds
    {
        textColourId = labelTextColourId,
        boldTextColourId = labelBoldTextColourId,
        italicTextColourId = labelItalicTextColourId,
    };

    Label();
    explicit Label(int fontId);
    explicit Label(LabelText text);
    explicit Label(const juce::String& text)
        : Label(LabelText(text))
    {
    }
    explicit Label(const Markdown& text)
        : Label(LabelText(text))
    {
    }
    Label(LabelText text, int fontId);
    ~Label() override;

    void setText(LabelText newText);
    const LabelText& getTextValue() const noexcept { return text; }
    juce::String getText() const;

    void setFontId(int newFontId);
    int getFontId() const noexcept { return fontId; }
    juce::Font getFont() const;

    void setMarkdownBoldFontId(int newFontId);
    int getMarkdownBoldFontId() const noexcept { return markdownBoldFontId.value_or(fontId); }
    juce::Font getMarkdownBoldFont() const;

    void setJustificationType(juce::Justification newJustification);
    juce::Justification getJustificationType() const noexcept { return justification; }

    void setWrappingEnabled(bool shouldWrap) noexcept { wrappingEnabled = shouldWrap; }
    bool isWrappingEnabled() const noexcept { return wrappingEnabled; }

    void setTextOverflow(TextOverflow newOverflow);
    TextOverflow getTextOverflow() const noexcept { return textOverflow; }

    std::optional<juce::AttributedString> createAttributedString() const;

    // Widths and heights are whole pixels; 0 without the kit look and feel.
    float getMinimumWidth() const;
    float getMinimumWidth(const juce::String& otherText) const;
    float getMinimumWidth(const juce::AttributedString& attributedString) const;
    // The smallest width at which the whole text fits the height. When no width does (a height
    // below one line) the single-line width.
    float getMinimumWidth(float height) const;
    float getMinimumHeight(float width) const;

    // The text as it is drawn in the current width (shortened by the overflow mode).
    juce::String getDisplayedText() const;

    void notifyAccessibilityStateHasChanged();

    void paint(juce::Graphics& g) override;
    void resized() override { }
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

private:
    korvalund::LookAndFeel* kitLookAndFeel() const;

    LabelText text { juce::String() };
    int fontId = bodyFontId;
    std::optional<int> markdownBoldFontId;
    juce::Justification justification { juce::Justification::topLeft };
    bool wrappingEnabled = false;
    TextOverflow textOverflow = TextOverflow::none;

    JUCE_DECLARE_WEAK_REFERENCEABLE(Label)
};

class LabelAccessibilityHandler : public juce::AccessibilityHandler
{
public:
    explicit LabelAccessibilityHandler(Label& label);

    juce::String getTitle() const override;
    juce::AccessibleState getCurrentState() const override;

private:
    Label& label;
};

std::optional<juce::AttributedString> createAttributedString(const Label& label, const juce::String& text);
std::optional<juce::AttributedString> createAttributedString(const Label& label, const Markdown& text);

// The first `head` characters without trailing spaces, "…", the last `tail` characters without
// leading spaces.
juce::String createMiddleEllipsisString(const juce::String& text, int head, int tail);

// The text shortened to the label's width by its overflow mode.
juce::String fitTextToWidth(const Label& label, const juce::String& text, int width);

// True for a 36-character UUID in either case: a localisation key that was not translated.
bool isLocalisationUUID(const LabelText& text);

// A development check that the label's text is not clipped; compiled out of shipped builds.
void assertTextNotClipped(const Label& label);

} // namespace korvalund
