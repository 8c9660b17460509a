/*
 * Asks the user to grant or refuse analytics and passes the answer on as actions, keeping no copy
 * of it here. Both buttons end in answer(), which dispatches the consent state and then the
 * dismissal. The privacy link is shown only when its address is not empty, and the layout reads
 * that same visibility. resized() first measures every part at the column width, then cuts the
 * column up from top to bottom.
 */
#include "ui/pages/AnalyticsConsentPage.h"

#include "localisation/Localise.h"
#include "localisation/Strings.h"
#include "model/actions/AnalyticsActions.h"
#include "model/actions/PageActions.h"
#include "ui/look/FontId.h"

#include <korvalund/platform/ThreadCheck.h>
#include <korvalund/widgets/Focus.h>

#include <cmath>

namespace tamberly
{

namespace
{
constexpr int consentTitleToInstruction = 12;
constexpr int consentTextToButtons = 32;
constexpr int consentButtonGap = 12;
constexpr int consentButtonsToLink = 20;

int consentPageCeil(float value)
{
    // Rounding up keeps a part from getting less room than it measured: 17.2 becomes 18, where a
    // plain cast would give 17.
    return static_cast<int>(std::ceil(value));
}
} // namespace

AnalyticsConsentPage::AnalyticsConsentPage(const korvalund::ActionDispatcher& dispatcherToUse)
    : dispatcher(dispatcherToUse)
    , shareButton(localise(strings::analyticsConsentButton))
    , rejectButton(localise(strings::analyticsRejectButton))
    , privacyButton(localise(strings::analyticsPrivacyButton), juce::URL(getPrivacyPolicyAddress()), bodyMediumFontId)
{
    title.setText(localise(strings::analyticsConsentTitle));
    title.setFontId(h6FontId);
    instruction.setText(localise(strings::analyticsConsentInstruction));
    instruction.setFontId(bodyMediumFontId);
    for (auto* label : { &title, &instruction })
    {
        label->setWrappingEnabled(true);
        label->setJustificationType(juce::Justification::centredTop);
        addAndMakeVisible(*label);
    }
    shareButton.onClick = [this] { answer(true); };
    rejectButton.onClick = [this] { answer(false); };
    addAndMakeVisible(shareButton);
    addAndMakeVisible(rejectButton);
    // Added hidden, so that the address alone decides on the next line whether the link appears.
    addChildComponent(privacyButton);
    privacyButton.setVisible(getPrivacyPolicyAddress().isNotEmpty());
    // The focus order follows the left-to-right order that resized() gives the two buttons, with
    // the link last.
    korvalund::ExplicitFocusOrder::startingWith(rejectButton).then(shareButton).then(privacyButton);
}

void AnalyticsConsentPage::pageShown()
{
    KC_ASSERT_MESSAGE_THREAD();
    takeFirstFocus(rejectButton);
}

AnalyticsConsentPage::~AnalyticsConsentPage()
{
    shareButton.onClick = nullptr;
    rejectButton.onClick = nullptr;
}

juce::String AnalyticsConsentPage::getPrivacyPolicyAddress()
{
    return KC_PRIVACY_POLICY_ADDRESS;
}

void AnalyticsConsentPage::answer(bool share) const
{
    KC_ASSERT_MESSAGE_THREAD();
    using Consent = korvalund::analytics::Model::Consent;
    // The choice goes out before the dismissal; swapped, the page would be asked to leave before
    // its answer was sent.
    dispatcher.dispatch<actions::SetAnalyticsConsentState>(share ? Consent::granted : Consent::denied);
    dispatcher.dispatch<actions::DismissAnalyticsConsentPage>();
}

void AnalyticsConsentPage::resized()
{
    PageComponent::resized();
    const auto area = getLocalBounds();
    const auto width = std::min(contentWidth, area.getWidth());
    const auto titleHeight = consentPageCeil(title.getMinimumHeight(static_cast<float>(width)));
    const auto instructionHeight = consentPageCeil(instruction.getMinimumHeight(static_cast<float>(width)));
    const auto buttonHeight = consentPageCeil(std::max(shareButton.getMinimumHeight(), rejectButton.getMinimumHeight()));
    // The gap above the link is counted with it, so a hidden link adds 0 and not a stray 20.
    const auto linkHeight = privacyButton.isVisible()
        ? consentButtonsToLink + consentPageCeil(privacyButton.getMinimumHeight(static_cast<float>(width)))
        : 0;
    const auto total
        = titleHeight + consentTitleToInstruction + instructionHeight + consentTextToButtons + buttonHeight + linkHeight;

    // With heights of 30, 60 and 40 and no link, the total is 30 + 12 + 60 + 32 + 40 = 174, and a
    // page 600 high starts the column at 213. In a page lower than the total, the parts at the
    // bottom run out of room first.
    auto column = area.withSizeKeepingCentre(width, std::min(total, area.getHeight()));
    title.setBounds(column.removeFromTop(titleHeight));
    column.removeFromTop(consentTitleToInstruction);
    instruction.setBounds(column.removeFromTop(instructionHeight));
    column.removeFromTop(consentTextToButtons);

    auto buttons = column.removeFromTop(buttonHeight);
    const auto shareWidth = consentPageCeil(shareButton.getMinimumWidth());
    const auto rejectWidth = consentPageCeil(rejectButton.getMinimumWidth());
    // Buttons of 100 and 120 make a centred row of 232. If the row has only 200, reject keeps its
    // 100 and share gets the remaining 88.
    buttons = buttons.withSizeKeepingCentre(
        std::min(buttons.getWidth(), shareWidth + consentButtonGap + rejectWidth), buttonHeight);
    rejectButton.setBounds(buttons.removeFromLeft(rejectWidth));
    buttons.removeFromLeft(consentButtonGap);
    shareButton.setBounds(buttons);

    if (privacyButton.isVisible())
    {
        column.removeFromTop(consentButtonsToLink);
        const auto linkWidth = std::min(width, consentPageCeil(privacyButton.getMinimumWidth()));
        privacyButton.setBounds(column.withSizeKeepingCentre(linkWidth, column.getHeight()));
    }
}

} // namespace tamberly
