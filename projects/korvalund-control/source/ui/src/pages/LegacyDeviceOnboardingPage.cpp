/*
 * Shows a title above a single button. A press dispatches OfferKD1Uninstall, not the
 * TriggerKD1Uninstall that the uninstall prompt sends, so this page starts no removal itself.
 */
#include "ui/pages/LegacyDeviceOnboardingPage.h"

#include "CentredColumn.h"

#include "localisation/Localise.h"
#include "localisation/Strings.h"
#include "model/Page.h"
#include "model/actions/ApplicationActions.h"

#include "korvalund/platform/ThreadCheck.h"

namespace tamberly
{

LegacyDeviceOnboardingPage::LegacyDeviceOnboardingPage(const korvalund::ActionDispatcher& dispatcherToUse)
    : dispatcher(dispatcherToUse)
    , title(localise(strings::legacyDeviceOnboardingTitle), korvalund::h4FontId)
    , continueButton(localise(strings::legacyDeviceOnboardingContinueButton))
{
    setComponentID(page::serialise(Page::legacyDeviceOnboardingPage));
    continueButton.setComponentID(ChildComponentIds::continueButtonId);
    title.setWrappingEnabled(true);
    title.setJustificationType(juce::Justification::centred);
    continueButton.onClick = [this]
    {
        KC_ASSERT_MESSAGE_THREAD();
        dispatcher.dispatch<actions::OfferKD1Uninstall>();
    };
    addAndMakeVisible(title);
    addAndMakeVisible(continueButton);
}

LegacyDeviceOnboardingPage::~LegacyDeviceOnboardingPage()
{
    // The handler captures this page and is cleared before the button member is destroyed.
    continueButton.onClick = nullptr;
}

void LegacyDeviceOnboardingPage::resized()
{
    PageComponent::resized();
    using namespace centredColumn;
    const auto width = textWidth(static_cast<float>(getWidth()));
    // The title's height depends on its width, so the width is settled first: a page 400 wide
    // measures the title at 368. A button needing 210.3 is rounded up to 211 and then widened to
    // 264; one needing 280.5 gets 281.
    perform({ item(title, width, wholePixels(title.getMinimumHeight(width))), gap(32.0f),
                item(continueButton, juce::jmax(264.0f, wholePixels(continueButton.getMinimumWidth())),
                    wholePixels(continueButton.getMinimumHeight())) },
        getLocalBounds());
}

} // namespace tamberly
