/*
 * Holds the parts of a stereo/mono row that do not depend on its row type: the split animation,
 * the toggle button's states and the divider.
 */
#include "ui/routing/StereoMonoRow.h"

#include "localisation/Localise.h"
#include "localisation/Strings.h"
#include "ui/look/Icons.h"
#include "ui/look/LookAndFeel.h"

namespace tamberly::stereoMonoRow
{

std::unique_ptr<korvalund::EasingTransition> createSplitTransition()
{
    return std::make_unique<korvalund::EasingTransition>(
        juce::RelativeTime::seconds(0.15), korvalund::EasingType::easeInOut);
}

void setUpButton(IconButton& button)
{
    button.setPrimaryIcon(icons::stereo::small);
    button.setMargin({ 8, 8, 8, 8 });
}

// The icon shows the current state, while the title names what a click would do: a split row has
// the mono icon and the title for combining.
void showButtonState(IconButton& button, bool isSplit)
{
    button.setPrimaryIcon(isSplit ? icons::mono::small : icons::stereo::small);
    button.setTitle(isSplit ? localise(strings::combineToStereo) : localise(strings::splitToMono));
}

void showSingleRowButton(IconButton& button)
{
    button.setPrimaryIcon(icons::mono::small);
    button.setEnabled(false);
}

void setUpDivider(korvalund::Canvas& divider)
{
    divider.setAccessible(false);
    divider.setInterceptsMouseClicks(false, false);
    // The function captures the divider by reference and is stored in it, so the divider must stay
    // at the same address.
    divider.setPaintFunction(
        [&divider](juce::Graphics& g) { g.fillAll(LookAndFeel::getColourScheme(divider).grey1.withAlpha(0.07f)); });
}

} // namespace tamberly::stereoMonoRow
