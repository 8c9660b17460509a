/*
 * Implements a button with a text label, optional icons on either side and an optional coloured
 * dot. Setters that affect the needed size go through relayout(), which first tells the owner and
 * then places the content again. resized() hands out the width from the outside in and finally
 * picks the whole or the short text for what is left. Colours follow toggle, hover and enabled
 * state, animated on interaction and set directly after a look-and-feel change.
 */
#include "ui/buttons/TextButton.h"

#include "korvalund/widgets/TextLayoutCache.h"
#include "ui/look/LookAndFeel.h"

#include <algorithm>
#include <cmath>

namespace tamberly
{

namespace
{

constexpr float iconGap = 4.0f;
constexpr int indicatorSize = 8;
// The 8-pixel dot plus an equal gap of 8, which is what resized() takes off for it.
constexpr float indicatorWidthWithGap = 16.0f;
const auto colourTransitionTime = juce::RelativeTime::milliseconds(100);

} // namespace

// A missing icon counts as 0, so callers can add up or compare sizes without checking for null.
float getIconWidth(const korvalund::Icon* icon)
{
    return icon != nullptr ? static_cast<float>(icon->getNaturalWidth()) : 0.0f;
}

float getIconHeight(const korvalund::Icon* icon)
{
    return icon != nullptr ? static_cast<float>(icon->getNaturalHeight()) : 0.0f;
}

korvalund::ColourState makeTextButtonColourState(
    const juce::Component& button, int backgroundId, int borderId, int textId, int iconId)
{
    korvalund::ColourState state;
    state.add({ korvalund::BorderedPanel::backgroundColourId, button.findColour(backgroundId, true) });
    state.add({ korvalund::BorderedPanel::borderColourId, button.findColour(borderId, true) });
    state.add({ korvalund::Label::textColourId, button.findColour(textId, true) });
    state.add({ korvalund::iconColourId, button.findColour(iconId, true) });
    state.add({ korvalund::disabledIconColourId, button.findColour(iconId, true) });
    return state;
}

TextButton::TextButton(const juce::String& text, int fontId)
    : label(text, fontId)
    , wholeText(text)
{
    label.setJustificationType(juce::Justification::centred);
    label.setAccessible(false);
    setButtonText(text);
    onInteractionStateChanged = [this] { updateColourState(); };
    secondaryIconBackground.setColour(korvalund::BorderedPanel::backgroundColourId, juce::Colours::transparentBlack);
    colourIndicator.setAccessible(false);
    // Lets clicks on the dot fall through to the button.
    colourIndicator.setInterceptsMouseClicks(false, false);
    colourIndicator.setPaintFunction(
        [this](juce::Graphics& g)
        {
            // The colour is looked up at paint time, so a repaint is enough to show a changed one.
            g.setColour(colourIndicator.findColour(colourIndicatorColourId, true));
            g.fillEllipse(colourIndicator.getLocalBounds().toFloat());
        });
    addAndMakeVisible(background);
    addAndMakeVisible(label);
    addChildComponent(colourIndicator);
}

TextButton::~TextButton()
{
    colourAnimation.reset();
}

// Calls a copy of the callback, so the owner may replace or clear onLayoutChanged from inside it.
// The owner goes first because it may resize the button, and the content should then be placed in
// the new bounds.
void TextButton::relayout()
{
    if (const auto copy = onLayoutChanged)
        copy();
    if (getWidth() > 0 && getHeight() > 0)
        resized();
}

void TextButton::setText(const juce::String& text)
{
    // Compares with the stored texts and not with the label, which may be showing the short text
    // at this point.
    if (text == getButtonText() && text == wholeText)
        return;
    wholeText = text;
    label.setText(text);
    setButtonText(text);
    // A new text needs its own width: the label's bounds are still the old text's, and the owner
    // sizes the button from its minimum width.
    relayout();
}

// The short text replaces the whole one when that does not fit; an empty string turns this off.
void TextButton::setShortText(const juce::String& text)
{
    shortText = text;
    relayout();
}

void TextButton::setFontId(int fontId)
{
    label.setFontId(fontId);
    relayout();
}

void TextButton::setPadding(juce::BorderSize<float> newPadding)
{
    padding = newPadding;
    relayout();
}

void TextButton::setTextJustification(juce::Justification justification)
{
    label.setJustificationType(justification);
    relayout();
}

void TextButton::setTextOverflow(korvalund::Label::TextOverflow overflow)
{
    label.setTextOverflow(overflow);
}

void TextButton::setPrimaryIcon(std::unique_ptr<korvalund::Icon> icon)
{
    if (icon == nullptr)
        return;
    primaryIcon = std::move(icon);
    addAndMakeVisible(*primaryIcon);
    relayout();
}

void TextButton::clearPrimaryIcon()
{
    primaryIcon.reset();
    relayout();
}

void TextButton::setSecondaryIcon(std::unique_ptr<korvalund::Icon> icon)
{
    if (icon == nullptr)
        return;
    secondaryIcon = std::move(icon);
    addAndMakeVisible(*secondaryIcon);
    secondaryIconBackground.setBorderThickness(0.0f);
    addAndMakeVisible(secondaryIconBackground);
    relayout();
}

void TextButton::clearSecondaryIcon()
{
    secondaryIcon.reset();
    // The background is a member and outlives the icon, so it has to be taken out of the component
    // tree explicitly.
    removeChildComponent(&secondaryIconBackground);
    relayout();
}

void TextButton::setSecondaryIconGap(float gap)
{
    secondaryIconGap = std::max(0.0f, gap);
    relayout();
}

void TextButton::setSecondaryIconBackgroundColour(juce::Colour colour)
{
    secondaryIconBackground.setColour(korvalund::BorderedPanel::backgroundColourId, colour);
}

void TextButton::setColourIndicatorVisibility(bool shouldBeVisible)
{
    colourIndicator.setVisible(shouldBeVisible);
    if (getWidth() > 0 && getHeight() > 0)
        resized();
}

void TextButton::setCornerRadius(float radius)
{
    background.setCornerRadius(radius);
}

void TextButton::setCornersToRound(const std::set<korvalund::Corners>& corners)
{
    background.setCornersToRound(corners);
}

void TextButton::setBorderThickness(float thickness)
{
    background.setBorderThickness(thickness);
}

// Padding of 8 on both sides, a text of 40 and a 16-pixel primary icon with its gap of 4 give 76;
// a visible dot raises that to 92. minimumWidth is the lower limit.
float TextButton::getMinimumWidth(const juce::String& text) const
{
    auto width = padding.getLeft() + padding.getRight() + label.getMinimumWidth(text);
    if (primaryIcon != nullptr)
        width += getIconWidth(primaryIcon.get()) + iconGap;
    if (secondaryIcon != nullptr)
        width += getIconWidth(secondaryIcon.get()) + secondaryIconGap;
    if (colourIndicator.isVisible())
        width += indicatorWidthWithGap;
    return juce::jmax(width, minimumWidth);
}

// Measures the button text, which stays the whole text while the label shows the short one.
// Otherwise the reported width would shrink with the label and the whole text could not come back.
float TextButton::getMinimumWidth() const
{
    return getMinimumWidth(getButtonText());
}

float TextButton::getMinimumHeight() const
{
    return padding.getTop() + padding.getBottom()
        + juce::jmax(getIconHeight(secondaryIcon.get()), getIconHeight(primaryIcon.get()),
            label.getMinimumHeight(korvalund::unlimitedTextExtent));
}

// Negative values become 0. The value is only stored here and is used at the next resized().
void TextButton::setTrailingSpace(int width)
{
    trailingSpace = std::max(0, width);
}

void TextButton::resized()
{
    background.setBounds(getLocalBounds());

    const auto inner = padding.subtractedFrom(getLocalBounds().toFloat());
    // Rounds the edges and not the width and height, so fractional padding cannot shift the right
    // or bottom edge through added rounding errors.
    auto area = juce::Rectangle<int>::leftTopRightBottom(juce::roundToInt(inner.getX()), juce::roundToInt(inner.getY()),
        juce::roundToInt(inner.getRight()), juce::roundToInt(inner.getBottom()));
    // Right padding counts towards the trailing space. At width 100 with 8 of padding and a
    // trailing space of 20, another 12 is trimmed and the content ends at 80.
    area = area.withTrimmedRight(std::min(area.getWidth(), std::max(0, trailingSpace - (getWidth() - area.getRight()))));

    // Keeps the icon at its natural size, centred in its slice. If the slice is too narrow the
    // icon sticks out evenly: 16 in a slice of 10 starts 3 pixels to the left.
    const auto placeIcon = [&area](korvalund::Icon& icon, juce::Rectangle<int> slice)
    {
        const auto width = icon.getNaturalWidth();
        const auto height = icon.getNaturalHeight();
        icon.setBounds(slice.getX() + (slice.getWidth() - width) / 2, area.getY() + (area.getHeight() - height) / 2,
            width, height);
    };

    if (primaryIcon != nullptr)
    {
        // Without text the primary icon gets the whole area instead of a slice at the left.
        if (label.getText().isEmpty())
            primaryIcon->setBounds(area);
        else
        {
            placeIcon(*primaryIcon, area.removeFromLeft(juce::jmin(area.getWidth(), primaryIcon->getNaturalWidth())));
            area.removeFromLeft(juce::jmin(area.getWidth(), static_cast<int>(iconGap)));
        }
    }
    if (secondaryIcon != nullptr)
    {
        placeIcon(*secondaryIcon, area.removeFromRight(juce::jmin(area.getWidth(), secondaryIcon->getNaturalWidth())));
        area.removeFromRight(juce::jmin(area.getWidth(), static_cast<int>(secondaryIconGap)));
        secondaryIconBackground.setBounds(secondaryIcon->getBounds());
        // Half the width as radius turns the background of a square icon into a circle.
        secondaryIconBackground.setCornerRadius(static_cast<float>(secondaryIcon->getWidth()) / 2.0f);
    }
    if (colourIndicator.isVisible())
    {
        // The dot keeps its full size even when less room is left and is then centred on the
        // remaining strip: with 4 pixels left it starts 6 before the right edge and ends 2 beyond
        // it.
        const auto t = juce::jmin(area.getWidth(), indicatorSize);
        colourIndicator.setBounds(area.getRight() - (t + (indicatorSize - t) / 2),
            area.getY() + (area.getHeight() - indicatorSize) / 2, indicatorSize, indicatorSize);
        area.removeFromRight(t);
        area.removeFromRight(juce::jmin(area.getWidth(), indicatorSize));
    }
    // Decided last, once icons and dot have taken their share. With 50 pixels left, a whole text
    // of 62 gives way to the short text; without a short text the whole one stays and the label's
    // overflow setting applies.
    const auto wholeFits = label.getMinimumWidth(wholeText) <= static_cast<float>(area.getWidth());
    label.setText(shortText.isEmpty() || wholeFits ? wholeText : shortText);
    label.setBounds(area);
}

// Ticked wins over hover. forceHoverState is optional and can make the button look hovered without
// the mouse, but not while it is disabled.
korvalund::ColourState TextButton::getCurrentColourState() const
{
    if (getToggleState())
        return getSelectedColourState();
    const auto forcedHover = forceHoverState && forceHoverState();
    if (isEnabled() && (forcedHover || isMouseOver(false)))
        return getHoveredColourState();
    return getDefaultColourState();
}

void TextButton::updateColourState()
{
    if (LookAndFeel::isValid(*this) && colourAnimation != nullptr)
        colourAnimation->animateTo(getCurrentColourState());
}

void TextButton::updateColourStateWithoutTransition()
{
    if (! LookAndFeel::isValid(*this))
        return;
    for (const auto& [id, colour] : getCurrentColourState())
        setColour(id, colour);
    repaint();
}

// The animation is first created here, so updateColourState() does nothing before the first call.
// Later calls replace it, which drops a target taken from the old colours.
void TextButton::lookAndFeelChanged()
{
    Button::lookAndFeelChanged();
    colourAnimation = std::make_unique<korvalund::ComponentColourAnimation>(
        *this, std::make_unique<korvalund::EasingTransition>(colourTransitionTime, korvalund::EasingType::easeOut));
    updateColourStateWithoutTransition();
}

void TextButton::parentHierarchyChanged()
{
    Button::parentHierarchyChanged();
    if (! coloursHoldAfterAncestorsChanged())
        lookAndFeelChanged();
}

} // namespace tamberly
