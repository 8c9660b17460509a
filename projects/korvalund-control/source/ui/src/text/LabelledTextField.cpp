/*
 * Stacks a title, a text field and an error text from top to bottom. The height it asks for and
 * the layout in resized use the same parts and gaps, so a change to one needs the same change in
 * the other.
 */
#include "ui/text/LabelledTextField.h"

#include "ui/look/ColourId.h"
#include "ui/look/FontId.h"

#include <cmath>

namespace tamberly
{

namespace
{

constexpr float gapBelowTitle = 2.0f;
constexpr float gapBelowField = 4.0f;

} // namespace

LabelledTextField::LabelledTextField()
    : titleLabel(bodyMediumFontId)
    , errorLabel(bodySmallFontId)
{
    // setTitleText gives the editor the same title, so a screen reader would otherwise meet it
    // twice.
    titleLabel.setAccessible(false);
    errorLabel.setWrappingEnabled(true);
    errorLabel.setComponentID(ChildComponentIds::errorText);
    addAndMakeVisible(titleLabel);
    addAndMakeVisible(textField);
    addAndMakeVisible(errorLabel);
}

LabelledTextField::~LabelledTextField() = default;

float LabelledTextField::getMinimumWidth() const
{
    return std::max(textField.getMinimumWidth(), titleLabel.getMinimumWidth());
}

float LabelledTextField::getMinimumHeight(float width) const
{
    return titleLabel.getMinimumHeight(width) + gapBelowTitle + textField.getMinimumHeight() + gapBelowField
        + errorLabel.getMinimumHeight(width);
}

void LabelledTextField::setTitleText(const juce::String& text)
{
    titleLabel.setText(text);
    textField.setEditorTitle(text);
    // A new title may need a different height, which moves everything below it.
    resized();
}

void LabelledTextField::setError(const juce::String& text)
{
    errorLabel.setText(text);
    // An empty text clears the error state.
    textField.setErrorDisplayed(text.isNotEmpty());
}

void LabelledTextField::resized()
{
    auto area = getLocalBounds();
    // Cuts a strip off the top, rounded up so text is not clipped (16.2 takes 17) and limited to
    // the height left. Gaps are taken and dropped.
    const auto take = [&area](float height)
    { return area.removeFromTop(std::min(area.getHeight(), static_cast<int>(std::ceil(height)))); };
    titleLabel.setBounds(take(titleLabel.getMinimumHeight(static_cast<float>(area.getWidth()))));
    take(gapBelowTitle);
    textField.setBounds(take(textField.getMinimumHeight()));
    take(gapBelowField);
    errorLabel.setBounds(area);
}

void LabelledTextField::lookAndFeelChanged()
{
    // Another look and feel may not define this colour; parentHierarchyChanged tries again once
    // the field is attached.
    if (dynamic_cast<korvalund::LookAndFeel*>(&getLookAndFeel()) == nullptr)
        return;
    errorLabel.setColour(korvalund::Label::textColourId, findColour(secondaryTextColourId, true));
}

void LabelledTextField::parentHierarchyChanged()
{
    lookAndFeelChanged();
}

} // namespace tamberly
