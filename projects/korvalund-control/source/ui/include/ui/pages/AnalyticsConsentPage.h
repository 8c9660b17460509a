#pragma once

// The page that asks a new user whether usage data may be shared. Either answer records the
// consent and lets the view mediator move on; the privacy policy opens in the browser when the
// build names its address. The keyboard starts on the first answer, "Don't share", and Tab follows
// the answers as they read, left to right. Message thread only.

#include "ui/buttons/TextButtonStyles.h"
#include "ui/pages/PageComponent.h"

#include "korvalund/actions/ActionDispatcher.h"
#include "korvalund/widgets/Label.h"

namespace tamberly
{

class AnalyticsConsentPage : public PageComponent
{
public:
    static constexpr int contentWidth = 480;

    explicit AnalyticsConsentPage(const korvalund::ActionDispatcher& dispatcher);
    ~AnalyticsConsentPage() override;

    // The privacy policy's address; a build setting, and without it the link is hidden.
    static juce::String getPrivacyPolicyAddress();

    PrimaryButton& getShareButton() noexcept { return shareButton; }
    SecondaryButton& getRejectButton() noexcept { return rejectButton; }
    HyperlinkButton& getPrivacyButton() noexcept { return privacyButton; }

    void resized() override;

private:
    void pageShown() override;
    void answer(bool share) const;

    const korvalund::ActionDispatcher dispatcher;
    korvalund::Label title;
    korvalund::Label instruction;
    PrimaryButton shareButton;
    SecondaryButton rejectButton;
    HyperlinkButton privacyButton;
};

} // namespace tamberly
