/*
 * Draws a text, plain or Markdown, and answers how much room it needs. Painting and the size
 * queries both start from createAttributedString(), which gives a styled string only under the
 * kit's own look-and-feel; under another one the label paints nothing and reports sizes of zero.
 * Layouts come from the shared TextLayoutCache, after words too wide for the line have been
 * broken. Shortening with an ellipsis is a separate step, fitTextToWidth(), which searches for the
 * longest text that still fits.
 */
#include "korvalund/widgets/Label.h"

#include "korvalund/widgets/TextLayoutCache.h"

#include <cmath>
#include <regex>

namespace korvalund
{

const juce::String horizontalEllipsisCharacter = juce::String::charToString(juce::juce_wchar(0x2026));

namespace
{

constexpr float minimumWidthSearchStep = 15.0f;

float wholePixels(float value)
{
    return std::ceil(value);
}

bool isBreakingSpace(juce::juce_wchar character)
{
    return juce::CharacterFunctions::isWhitespace(character);
}

// The framework wraps a line only between words, so a word wider than the line (a file's path in a
// message) runs past the label's edge. Such a word gets line breaks of its own, each where its
// piece fills the line; the other words wrap as before. Unchanged when no word is too wide.
juce::AttributedString withLongWordsBroken(const juce::AttributedString& text, float maximumWidth)
{
    juce::AttributedString result;
    result.setJustification(text.getJustification());
    result.setWordWrap(text.getWordWrap());
    result.setReadingDirection(text.getReadingDirection());
    result.setLineSpacing(text.getLineSpacing());
    const auto whole = text.getText();
    auto changed = false;
    // Each attribute run is rebuilt by itself, so that the pieces keep the font and colour of
    // their run even though the added line breaks shift the positions after them.
    for (int index = 0; index < text.getNumAttributes(); ++index)
    {
        const auto& attribute = text.getAttribute(index);
        const auto run = whole.substring(attribute.range.getStart(), attribute.range.getEnd());
        juce::String broken;
        for (int start = 0; start < run.length();)
        {
            auto end = start;
            const auto spaces = isBreakingSpace(run[start]);
            // Takes a whole stretch of either spaces or non-spaces. Spaces are copied as they are,
            // so only words are ever measured and broken.
            while (end < run.length() && isBreakingSpace(run[end]) == spaces)
                ++end;
            auto word = run.substring(start, end);
            if (! spaces && attribute.font.getStringWidthFloat(word) > maximumWidth)
            {
                juce::String line;
                for (const auto character : word)
                {
                    const auto longer = line + juce::String::charToString(character);
                    // A piece takes at least one character even if that alone is too wide;
                    // otherwise an empty line would be added. With characters 10 wide and a
                    // maximum of 50, a word of 12 becomes pieces of 5, 5 and 2.
                    if (line.isNotEmpty() && attribute.font.getStringWidthFloat(longer) > maximumWidth)
                    {
                        broken << line << "\n";
                        line = juce::String::charToString(character);
                        changed = true;
                    }
                    else
                    {
                        line = longer;
                    }
                }
                // The last piece gets no line break, so whatever follows the word can continue on
                // its line.
                word = line;
            }
            broken << word;
            start = end;
        }
        result.append(broken, attribute.font, attribute.colour);
    }
    return changed ? result : text;
}

// A wrapping text whose lines come out wider than the width asked for holds a word that does not
// fit: it is laid out with that word broken. Any other text is laid out as it is.
juce::AttributedString toLayOut(const juce::AttributedString& text, float maximumWidth, float maximumHeight)
{
    if (text.getWordWrap() == juce::AttributedString::none || maximumWidth >= unlimitedTextExtent)
        return text;
    // The half pixel of tolerance keeps a rounding difference in the layout from counting as a
    // word that does not fit.
    if (TextLayoutCache::getInstance()->get(text, maximumWidth, maximumHeight).getWidth() <= maximumWidth + 0.5f)
        return text;
    return withLongWordsBroken(text, maximumWidth);
}

const juce::TextLayout& layoutOf(const juce::AttributedString& text, float maximumWidth, float maximumHeight)
{
    return TextLayoutCache::getInstance()->get(toLayOut(text, maximumWidth, maximumHeight), maximumWidth, maximumHeight);
}

// A layout limited in height can stop before the text does. Comparing the end of the last line
// with the text's length tells a full layout from one that was cut short.
bool endsAtEndOfText(const juce::TextLayout& layout, int textLength)
{
    return layout.getNumLines() > 0 && layout.getLine(layout.getNumLines() - 1).stringRange.getEnd() >= textLength;
}

// The width of a text on one line in the label's style, left-aligned.
int measure(const Label& label, const juce::String& text)
{
    auto attributed = createAttributedString(label, text);
    if (! attributed)
        return juce::roundToInt(std::ceil(label.getFont().getStringWidthFloat(text)));
    attributed->setJustification(juce::Justification::left);
    return static_cast<int>(wholePixels(layoutOf(*attributed, unlimitedTextExtent, unlimitedTextExtent).getWidth()));
}

} // namespace

Label::Label()
{
    // Neither the label nor its children take clicks, so these reach whatever lies behind.
    setInterceptsMouseClicks(false, false);
}

Label::Label(int fontId)
    : Label()
{
    this->fontId = fontId;
}

Label::Label(LabelText text)
    : Label()
{
    this->text = std::move(text);
}

Label::Label(LabelText text, int fontId)
    : Label(std::move(text))
{
    this->fontId = fontId;
}

Label::~Label() = default;

// Null when the look-and-feel in force is of another type; the font getters then fall back to
// makeFont().
korvalund::LookAndFeel* Label::kitLookAndFeel() const
{
    return dynamic_cast<korvalund::LookAndFeel*>(&getLookAndFeel());
}

void Label::setText(LabelText newText)
{
    // Setting an equal text again neither repaints nor makes a screen reader repeat it.
    if (newText == text)
        return;
    text = std::move(newText);
    repaint();
    notifyAccessibilityStateHasChanged();
}

juce::String Label::getText() const
{
    return std::visit([](const auto& value) -> juce::String { return value; }, text);
}

void Label::setFontId(int newFontId)
{
    fontId = newFontId;
    repaint();
}

juce::Font Label::getFont() const
{
    if (auto* kit = kitLookAndFeel())
        return kit->findFont(fontId);
    return makeFont();
}

void Label::setMarkdownBoldFontId(int newFontId)
{
    markdownBoldFontId = newFontId;
    repaint();
}

juce::Font Label::getMarkdownBoldFont() const
{
    if (auto* kit = kitLookAndFeel())
        return kit->findFont(getMarkdownBoldFontId());
    return makeFont();
}

void Label::setJustificationType(juce::Justification newJustification)
{
    justification = newJustification;
    repaint();
}

void Label::setTextOverflow(TextOverflow newOverflow)
{
    textOverflow = newOverflow;
    repaint();
}

std::optional<juce::AttributedString> Label::createAttributedString() const
{
    return std::visit([this](const auto& value) { return korvalund::createAttributedString(*this, value); }, text);
}

float Label::getMinimumWidth() const
{
    if (const auto attributed = createAttributedString())
        return getMinimumWidth(*attributed);
    return 0.0f;
}

float Label::getMinimumWidth(const juce::String& otherText) const
{
    if (const auto attributed = korvalund::createAttributedString(*this, otherText))
        return getMinimumWidth(*attributed);
    return 0.0f;
}

// Without a limit on the width, lines end only at the text's own line breaks, so this is the width
// of the longest of them, rounded up to a whole pixel.
float Label::getMinimumWidth(const juce::AttributedString& attributedString) const
{
    return wholePixels(layoutOf(attributedString, unlimitedTextExtent, unlimitedTextExtent).getWidth());
}

float Label::getMinimumWidth(float height) const
{
    if (getText().isEmpty())
        return 0.0f;
    const auto attributed = createAttributedString();
    if (! attributed)
        return 0.0f;

    const auto& singleLine = layoutOf(*attributed, unlimitedTextExtent, unlimitedTextExtent);
    const auto singleLineWidth = wholePixels(singleLine.getWidth());
    // Below one line no width lets the text fit: narrower widths only add lines.
    if (singleLine.getNumLines() == 0 || height < singleLine.getLine(0).getLineBoundsY().getLength())
        return singleLineWidth;

    const auto length = attributed->getText().length();
    // Tries widths from narrow to wide and takes the first whose layout is low enough and
    // complete. For a single-line width of 100 it tries 15, 30 and so on up to 90, then settles
    // for 100. The result is the width the lines really take, which can be less than the width
    // tried.
    for (auto width = minimumWidthSearchStep; width < singleLineWidth; width += minimumWidthSearchStep)
    {
        const auto& layout = layoutOf(*attributed, width, height);
        if (layout.getHeight() >= 0.0f && layout.getHeight() <= height && endsAtEndOfText(layout, length))
            return wholePixels(layout.getWidth());
    }
    return singleLineWidth;
}

float Label::getMinimumHeight(float width) const
{
    // The height is left unlimited so that every line is counted, and paint() breaks long words
    // under the same limits when wrapping is on.
    if (const auto attributed = createAttributedString())
        return wholePixels(layoutOf(*attributed, width, unlimitedTextExtent).getHeight());
    return 0.0f;
}

juce::String Label::getDisplayedText() const
{
    if (textOverflow == TextOverflow::none)
        return getText();
    return fitTextToWidth(*this, getText(), getWidth());
}

void Label::notifyAccessibilityStateHasChanged()
{
    // Only a label that has the keyboard focus, itself or through a child, announces its new text;
    // others change silently.
    if (! hasKeyboardFocus(true))
        return;
    // The announcement runs later from the message loop, when the label may be gone, hence the
    // weak reference. The text is read at that point, so two quick changes both announce the
    // latest text.
    juce::MessageManager::callAsync(
        [weak = juce::WeakReference<Label>(this)]
        {
            if (auto* label = weak.get())
                juce::AccessibilityHandler::postAnnouncement(
                    label->getText(), juce::AccessibilityHandler::AnnouncementPriority::high);
        });
}

void Label::paint(juce::Graphics& g)
{
    auto attributed = createAttributedString();
    if (! attributed)
        return;
    // The text is replaced after styling, so the fonts and colours already set stay in the string
    // by position.
    if (textOverflow != TextOverflow::none)
        attributed->setText(fitTextToWidth(*this, attributed->getText(), getWidth()));
    if (isWrappingEnabled())
        toLayOut(*attributed, static_cast<float>(getWidth()), unlimitedTextExtent).draw(g, getLocalBounds().toFloat());
    else
        attributed->draw(g, getLocalBounds().toFloat());
}

std::unique_ptr<juce::AccessibilityHandler> Label::createAccessibilityHandler()
{
    return std::make_unique<LabelAccessibilityHandler>(*this);
}

LabelAccessibilityHandler::LabelAccessibilityHandler(Label& label)
    : juce::AccessibilityHandler(label, juce::AccessibilityRole::staticText)
    , label(label)
{
}

juce::String LabelAccessibilityHandler::getTitle() const
{
    // A title set on the component takes precedence over the text shown. The text read out is the
    // full one, not the version shortened by an ellipsis.
    const auto title = label.getTitle();
    return title.isNotEmpty() ? title : label.getText();
}

juce::AccessibleState LabelAccessibilityHandler::getCurrentState() const
{
    // Keeps the label reachable for assistive tools while it is scrolled out of view.
    return juce::AccessibilityHandler::getCurrentState().withAccessibleOffscreen();
}

std::optional<juce::AttributedString> createAttributedString(const Label& label, const juce::String& text)
{
    // The colour and fonts used below belong to the kit, so any other look-and-feel yields no
    // string, and each caller has to handle that.
    if (dynamic_cast<korvalund::LookAndFeel*>(&label.getLookAndFeel()) == nullptr)
        return std::nullopt;

    juce::AttributedString attributed;
    attributed.append(text, label.getFont(), label.findColour(Label::textColourId, true));
    attributed.setJustification(label.getJustificationType());
    attributed.setWordWrap(
        label.isWrappingEnabled() ? juce::AttributedString::WordWrap::byWord : juce::AttributedString::WordWrap::none);
    return attributed;
}

std::optional<juce::AttributedString> createAttributedString(const Label& label, const Markdown& text)
{
    // Styled as plain text first; the Markdown then overrides font and colour only within its bold
    // and italic ranges.
    auto attributed = createAttributedString(label, text.getText());
    if (attributed)
        text.applyTo(label, *attributed);
    return attributed;
}

juce::String createMiddleEllipsisString(const juce::String& text, int head, int tail)
{
    const auto length = text.length();
    // Counts outside the text are clamped, and spaces next to the ellipsis are dropped: "ab cdef"
    // with a head of 3 and a tail of 2 gives "ab", the ellipsis and "ef".
    const auto headCount = juce::jlimit(0, length, head);
    const auto tailCount = juce::jlimit(0, length, tail);
    return text.substring(0, headCount).trimCharactersAtEnd(" ") + horizontalEllipsisCharacter
        + text.substring(length - tailCount).trimCharactersAtStart(" ");
}

juce::String fitTextToWidth(const Label& label, const juce::String& text, int width)
{
    if (text.isEmpty() || measure(label, text) <= width)
        return text;
    // When not even the ellipsis has room, nothing is shown rather than a clipped sign.
    if (width < measure(label, horizontalEllipsisCharacter))
        return {};

    // Both searches keep the most characters that fit: a shorter text never measures wider.
    const auto length = text.length();
    switch (label.getTextOverflow())
    {
        case Label::TextOverflow::ellipsis:
        {
            // The search stops at length - 1 because the full text is already known not to fit.
            // With ten characters and an ellipsis all 10 wide and a width of 55, it tries 4 (50,
            // fits), 7 (80) and 5 (60), and keeps 4.
            int low = 0, high = length - 1, best = 0;
            while (low <= high)
            {
                const auto kept = (low + high) / 2;
                if (width < measure(label, text.substring(0, kept) + horizontalEllipsisCharacter))
                    high = kept - 1;
                else
                {
                    best = kept;
                    low = kept + 1;
                }
            }
            return text.substring(0, best) + horizontalEllipsisCharacter;
        }
        case Label::TextOverflow::middleEllipsis:
        {
            // An odd count gives the extra character to the head: 5 kept characters are 3 from the
            // start and 2 from the end.
            const auto middle = [&](int kept) { return createMiddleEllipsisString(text, (kept + 1) / 2, kept / 2); };
            int low = 0, high = length - 1, best = 0;
            while (low <= high)
            {
                const auto kept = (low + high) / 2;
                if (width < measure(label, middle(kept)))
                    high = kept - 1;
                else
                {
                    best = kept;
                    low = kept + 1;
                }
            }
            return best == 0 ? horizontalEllipsisCharacter : middle(best);
        }
        case Label::TextOverflow::none:
            break;
    }
    return text;
}

bool isLocalisationUUID(const LabelText& text)
{
    // Compiled once, on first use. The third group must begin with 0 to 5 and the fourth with 0,
    // 8, 9, a or b; upper and lower case both match.
    static const std::regex pattern(
        "^[0-9a-f]{8}-[0-9a-f]{4}-[0-5][0-9a-f]{3}-[089ab][0-9a-f]{3}-[0-9a-f]{12}$", std::regex::icase);
    const auto plain = std::visit([](const auto& value) -> juce::String { return value; }, text);
    // The length is checked first, so ordinary texts rarely reach the slower regular expression.
    return plain.length() == 36 && std::regex_match(plain.toStdString(), pattern);
}

// Checks in debug builds only. A label without width has not been laid out yet and is skipped, as
// is an unwrapped label with an ellipsis mode, whose text is meant to be shortened.
void assertTextNotClipped([[maybe_unused]] const Label& label)
{
#if JUCE_DEBUG
    if (label.getText().isEmpty() || label.getWidth() == 0)
        return;
    if (label.isWrappingEnabled())
        jassert(label.getMinimumHeight(static_cast<float>(label.getWidth())) <= static_cast<float>(label.getHeight()));
    else if (label.getTextOverflow() == Label::TextOverflow::none)
        jassert(label.getMinimumWidth() <= static_cast<float>(label.getWidth()));
#endif
}

} // namespace korvalund
