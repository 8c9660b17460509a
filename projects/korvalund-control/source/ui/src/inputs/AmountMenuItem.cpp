/*
 * Puts an amount slider, under a label and a divider line, into a popup menu as a custom item.
 * Slider movements and setValue both report through onValueChange. getIdealSize and resized rely
 * on the same paddings, so a change to one needs the matching change in the other, or the content
 * no longer fits its menu row.
 */
#include "ui/inputs/AmountMenuItem.h"

#include "korvalund/widgets/TextLayoutCache.h"
#include "localisation/Localise.h"
#include "localisation/Strings.h"
#include "ui/look/ColourId.h"
#include "ui/look/FontId.h"
#include "ui/look/LookAndFeel.h"

#include <cmath>

namespace tamberly
{

namespace
{

constexpr float labelGap = 4.0f;
// The vertical padding and the 1-point divider.
constexpr float dividerAndPadding = 17.0f;

} // namespace

// The false passed to CustomComponent keeps a click on the item from triggering it, so the menu
// stays open while the slider is used.
AmountMenuItem::AmountMenuItem(const juce::String& title, const juce::NormalisableRange<double>& range)
    : juce::PopupMenu::CustomComponent(false)
    , label(korvalund::LabelText(localise(strings::amount)), bodySmallBoldFontId)
    , slider(range)
{
    divider.setAccessible(false);
    divider.setInterceptsMouseClicks(false, false);
    divider.setPaintFunction(
        [this](juce::Graphics& g)
        {
            g.setColour(LookAndFeel::getColourScheme(*this).grey1.withAlpha(0.2f));
            g.fillRect(divider.getLocalBounds());
        });
    label.setAccessible(false);
    slider.setSliderTitle(title);
    slider.setTrackLength(158.0f);
    // The callback is copied before the call, so it survives even if it replaces onValueChange
    // while running.
    slider.onValueChange = [this](double value)
    {
        if (const auto callback = onValueChange)
            callback(value);
    };
    addAndMakeVisible(divider);
    addAndMakeVisible(label);
    addAndMakeVisible(slider);
}

// Reports what the slider holds after the change, not the argument itself.
void AmountMenuItem::setValue(double value)
{
    slider.setValue(value, Slider::CalloutBehaviour::noCallout);
    if (const auto callback = onValueChange)
        callback(slider.getValue());
}

void AmountMenuItem::getIdealSize(int& width, int& height)
{
    width = static_cast<int>(std::ceil(16.0f + juce::jmax(slider.getMinimumWidth(), label.getMinimumWidth())));
    // With a label 16 high and a slider 32 high this gives 16 + 17 + 4 + 32 = 69.
    height = static_cast<int>(std::ceil(label.getMinimumHeight(korvalund::unlimitedTextExtent) + dividerAndPadding
        + labelGap + slider.getMinimumHeight()));
}

void AmountMenuItem::resized()
{
    const auto bounds = getLocalBounds();
    const auto w = bounds.getWidth();
    const auto h = bounds.getHeight();
    // Inset by 2 points at each side; below a width of 5 it shrinks to nothing instead of going
    // negative.
    divider.setBounds(bounds.getX() + 2, bounds.getY(), w < 5 ? 0 : w - 4, juce::jmin(h, 1));
    const auto d = divider.getHeight();

    juce::FlexBox column;
    column.flexDirection = juce::FlexBox::Direction::column;
    column.flexWrap = juce::FlexBox::Wrap::noWrap;
    column.alignItems = juce::FlexBox::AlignItems::stretch;
    column.justifyContent = juce::FlexBox::JustifyContent::flexStart;
    const auto labelHeight = label.getMinimumHeight(korvalund::unlimitedTextExtent);
    column.items.add(juce::FlexItem(label)
                         .withMinWidth(label.getMinimumWidth())
                         .withMinHeight(labelHeight)
                         .withHeight(labelHeight)
                         .withMargin({ 0.0f, 0.0f, labelGap, 0.0f }));
    // The slider grows by its shadow and the negative margins take the same amount back: with 12
    // extra in height, -6 above and -6 below leave the minimum height as the space used.
    const auto extraWidth = slider.getExtraWidthForShadow();
    const auto extraHeight = slider.getExtraHeightForShadow();
    // The thumb's shadow may overhang the padding while the track keeps its place.
    column.items.add(
        juce::FlexItem(slider)
            .withWidth(slider.getMinimumWidth() + extraWidth)
            .withHeight(slider.getMinimumHeight() + extraHeight)
            .withMargin({ -extraHeight / 2.0f, -extraWidth / 2.0f, -extraHeight / 2.0f, -extraWidth / 2.0f }));
    column.performLayout(juce::Rectangle<float>(static_cast<float>(bounds.getX() + 8),
        static_cast<float>(bounds.getY() + d + 8), static_cast<float>(w - 16), static_cast<float>(h - d - 16))
                             .toNearestInt()
                             .toFloat());
}

void AmountMenuItem::lookAndFeelChanged()
{
    const auto fill = LookAndFeel::getColourScheme(*this).amountSliderFill;
    slider.setColour(sliderFillColourId, fill);
    slider.setColour(sliderFillGlowColourId, fill);
}

// A new parent can bring another colour scheme, and JUCE does not call lookAndFeelChanged for that
// by itself.
void AmountMenuItem::parentHierarchyChanged()
{
    lookAndFeelChanged();
}

} // namespace tamberly
