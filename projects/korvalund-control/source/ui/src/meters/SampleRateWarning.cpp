/*
 * Lays out a warning row of a painted bar, an icon, a wrapping text and a link to a help page. The
 * minimum sizes are computed from the same paddings and gaps that resized() uses, so a change to
 * one has to be made in the other. Colours are looked up when the object is made and again at
 * every change of the look and feel, and are set on this component rather than on its parts.
 */
#include "ui/meters/SampleRateWarning.h"

#include "localisation/Localise.h"
#include "localisation/Strings.h"
#include "ui/SupportSite.h"
#include "ui/look/ColourId.h"
#include "ui/look/FontId.h"
#include "ui/look/Icons.h"

#include <cmath>

namespace tamberly
{

namespace
{

constexpr float outerPadding = 8.0f;
constexpr float verticalPadding = 4.0f;
constexpr float barWidth = 5.0f;
constexpr float gap = 8.0f;
constexpr float linkGap = 12.0f;
// getMinimumHeight() is given no width, so the label is measured as if wrapped to this one.
constexpr float labelHeightWidth = 170.0f;
// Wider than any link text, so the height measured with it is that of a single line.
constexpr float singleLineWidth = 10'000'000.0f;
const juce::String learnMorePath { "/hc/en-gb/articles/10868568108562" };

} // namespace

namespace sampleRateWarning
{

juce::String getLearnMoreUrl()
{
    return supportSite::getAddress(learnMorePath);
}

juce::Point<float> centredOnPixels(const juce::Point<float>& point)
{
    // A one-pixel stroke is centred on its path. At x = 0 it would straddle two pixel columns and
    // blur; moved to 0.5 it covers exactly the column from 0 to 1.
    return point + juce::Point<float>(0.5f, 0.5f);
}

void drawBar(
    juce::Graphics& g, juce::Rectangle<int> bounds, const juce::Colour& colour, float tickLength, float thickness)
{
    const auto x = static_cast<float>(bounds.getX());
    const auto y = static_cast<float>(bounds.getY());
    // Integer division keeps the tick on a whole pixel row: a height of 25 puts it at 12, and
    // centredOnPixels() then adds the half.
    const auto middle = y + static_cast<float>(bounds.getHeight() / 2);
    const auto top = centredOnPixels({ x, y });
    const auto bottom = centredOnPixels({ x, y + static_cast<float>(bounds.getHeight()) });
    const auto tickStart = centredOnPixels({ x, middle });
    // The length is cut to whole pixels for the same reason, so 4.7 draws like 4.
    const auto tickEnd = centredOnPixels({ x + static_cast<float>(static_cast<int>(tickLength)), middle });

    // Two sub-paths, the upright line and the tick from its middle, drawn with a single stroke.
    juce::Path path;
    path.startNewSubPath(top);
    path.lineTo(bottom);
    path.startNewSubPath(tickStart);
    path.lineTo(tickEnd);
    g.setColour(colour);
    g.strokePath(path, juce::PathStrokeType(thickness));
}

} // namespace sampleRateWarning

SampleRateWarning::SampleRateWarning()
    : icon(icons::error::medium)
    , label(localise(strings::sampleRateWarning), bodySmallFontId)
    , link(localise(strings::learnMore), sampleRateWarning::getLearnMoreUrl(), linkSmallFontId)
{
    bar.setAccessible(false);
    bar.setInterceptsMouseClicks(false, false);
    // The colour is looked up on the warning at each paint, so it needs no entry in the colour
    // state.
    bar.setPaintFunction([this](juce::Graphics& g)
        { sampleRateWarning::drawBar(g, bar.getLocalBounds(), findColour(sampleRateWarningBarColourId), 4.0f, 1.0f); });
    label.setWrappingEnabled(true);

    addAndMakeVisible(bar);
    addAndMakeVisible(icon);
    addAndMakeVisible(label);
    addAndMakeVisible(link);
    // Of the parts, only the link is exposed to accessibility clients, so its title below carries
    // the full help text in place of the short caption.
    icon.setAccessible(false);
    label.setAccessible(false);
    link.setAccessible(true);

    label.setJustificationType(juce::Justification::centredLeft);
    const auto help = localise(strings::highSampleRateLearnMoreHelpText);
    link.setComponentID(ChildComponentIds::learnMoreId);
    link.setHelpText(help);
    link.setTooltip(help);
    link.setTitle(help);
    applyColours();
}

SampleRateWarning::~SampleRateWarning() = default;

korvalund::ColourState SampleRateWarning::getDefaultColourState() const
{
    const auto colour = findColour(secondaryTextColourId);
    korvalund::ColourState state;
    state.add({ korvalund::Label::textColourId, colour });
    state.add({ korvalund::iconColourId, colour });
    // The disabled icon gets the same colour, so the icon looks alike in either state.
    state.add({ korvalund::disabledIconColourId, colour });
    return state;
}

void SampleRateWarning::applyColours()
{
    for (const auto& colour : getDefaultColourState())
        setColour(colour.id, colour.colour);
    repaint();
}

float SampleRateWarning::calculateMinimumWidth(float iconWidth, float labelWidth, float linkWidth)
{
    // Text widths are rounded up so that a fraction of a pixel cannot cut them short. With an icon
    // of 16, a label of 99.2 and a link of 60.5 the sum is 8 + 5 + 8 + 16 + 8 + 100 + 12 + 61 + 8
    // = 226.
    return outerPadding + barWidth + gap + iconWidth + gap + std::ceil(labelWidth) + linkGap + std::ceil(linkWidth)
        + outerPadding;
}

float SampleRateWarning::getMinimumWidth(float height) const
{
    return calculateMinimumWidth(
        static_cast<float>(icon.getNaturalWidth()), label.getMinimumWidth(height), link.getMinimumWidth());
}

float SampleRateWarning::getMinimumHeight() const
{
    // The taller of text and icon decides. outerPadding equals twice verticalPadding, which is
    // what resized() takes off the height: a text of 30 beside an icon of 16 needs 38.
    return std::max(label.getMinimumHeight(labelHeightWidth), static_cast<float>(icon.getNaturalHeight()))
        + outerPadding;
}

void SampleRateWarning::resized()
{
    const auto area = getLocalBounds().toFloat().reduced(outerPadding, verticalPadding);
    juce::FlexBox row;
    row.flexDirection = juce::FlexBox::Direction::row;
    row.alignItems = juce::FlexBox::AlignItems::center;
    row.justifyContent = juce::FlexBox::JustifyContent::flexStart;
    row.items.add(juce::FlexItem(bar)
                      .withMinWidth(barWidth)
                      .withAlignSelf(juce::FlexItem::AlignSelf::stretch)
                      .withMargin(juce::FlexItem::Margin(0.0f, gap, 0.0f, 0.0f)));
    row.items.add(juce::FlexItem(icon)
                      .withMinWidth(static_cast<float>(icon.getNaturalWidth()))
                      .withMinHeight(static_cast<float>(icon.getNaturalHeight()))
                      .withMargin(juce::FlexItem::Margin(0.0f, gap, 0.0f, 0.0f)));
    // The label is the one flexible item: it takes the width the others leave and the full height,
    // and wraps within that.
    row.items.add(juce::FlexItem(label).withFlex(1.0f).withAlignSelf(juce::FlexItem::AlignSelf::stretch));
    row.items.add(juce::FlexItem(link)
                      .withMinWidth(std::ceil(link.getMinimumWidth()))
                      .withMinHeight(std::ceil(link.getMinimumHeight(singleLineWidth)))
                      .withMargin(juce::FlexItem::Margin(0.0f, 0.0f, 0.0f, linkGap)));
    // Keeps the size from going below zero when the component is smaller than its paddings, as it
    // is before its first layout.
    row.performLayout(area.withWidth(std::max(area.getWidth(), 0.0f)).withHeight(std::max(area.getHeight(), 0.0f)));
}

void SampleRateWarning::lookAndFeelChanged()
{
    applyColours();
}

} // namespace tamberly
