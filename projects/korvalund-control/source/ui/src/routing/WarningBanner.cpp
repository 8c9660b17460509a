/*
 * Shows a warning icon and a one-line message above a thin rule along the banner's bottom edge.
 * resized reserves the rule first and lays out the icon and label in what is left.
 */
#include "ui/routing/WarningBanner.h"

#include "ui/look/ColourPalette.h"
#include "ui/look/FontId.h"
#include "ui/look/Icons.h"

#include "korvalund/widgets/LookAndFeel.h"
#include "korvalund/widgets/TextLayoutCache.h"

namespace tamberly
{

WarningBanner::WarningBanner(const juce::String& text)
    : icon(icons::error::small)
    , label(text, bodyMediumFontId)
{
    icon.setColour(korvalund::iconColourId, colourPalette::red300);
    label.setJustificationType(juce::Justification::centredLeft);
    label.setTextOverflow(korvalund::Label::TextOverflow::ellipsis);
    // Lets keyboard users reach the message, though it is not a control.
    label.setWantsKeyboardFocus(true);
    // The panel serves as the bottom rule, so it needs its background colour but no border.
    panel.setBorderThickness(0.0f);
    panel.setColour(korvalund::borderedPanelBackgroundColourId, colourPalette::grey14);
    setComponentID("routingPageWarningBanner");
    addAndMakeVisible(icon);
    addAndMakeVisible(label);
    addAndMakeVisible(panel);
}

WarningBanner::~WarningBanner() = default;

void WarningBanner::resized()
{
    const auto bounds = getLocalBounds();
    // A banner 40 high gives the rule y = 39 and the row the upper 39 pixels; at height 0 the rule
    // vanishes too.
    const auto line = std::min(1, bounds.getHeight());
    panel.setBounds(bounds.getX(), bounds.getBottom() - line, bounds.getWidth(), line);

    juce::FlexBox row;
    row.alignItems = juce::FlexBox::AlignItems::center;
    row.items.add(juce::FlexItem(icon)
                      .withMinWidth(static_cast<float>(icon.getNaturalWidth()))
                      .withMinHeight(static_cast<float>(icon.getNaturalHeight()))
                      .withMargin(juce::FlexItem::Margin(0.0f, 4.0f, 0.0f, 16.0f)));
    row.items.add(juce::FlexItem(label)
                      .withFlex(1.0f)
                      .withMinHeight(label.getMinimumHeight(korvalund::unlimitedTextExtent))
                      .withMargin(juce::FlexItem::Margin(1.0f, 16.0f, 0.0f, 0.0f)));
    row.performLayout(bounds.withTrimmedBottom(line));
}

} // namespace tamberly
