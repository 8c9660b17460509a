/*
 * Applies the label settings and title colour that the firmware panels have in common; they call
 * the set-up functions from their constructors and applyTitleColour whenever their look and feel
 * may have changed.
 */
#include "FirmwarePanelText.h"

#include "ui/look/ColourId.h"
#include "ui/look/LookAndFeel.h"

namespace tamberly::firmwarePanelText
{

void setUpTitle(korvalund::Label& title)
{
    title.setJustificationType(juce::Justification::centredTop);
    title.setWantsKeyboardFocus(true);
}

void setUpDescription(korvalund::Label& description)
{
    description.setJustificationType(juce::Justification::centredTop);
    description.setWantsKeyboardFocus(true);
    description.setWrappingEnabled(true);
}

void applyTitleColour(const juce::Component& panel, korvalund::Label& title)
{
    // The title keeps its previous colour until the panel is under that look and feel.
    if (! LookAndFeel::isValid(panel))
        return;
    title.setColour(korvalund::Label::textColourId, panel.findColour(pageTextColourId));
    title.repaint();
}

} // namespace tamberly::firmwarePanelText
