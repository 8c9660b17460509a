#pragma once

// The page that asks the user to uninstall the older control application before this one can be
// used: its logo, a title, one line of instructions, the uninstall button and a "Learn more" link
// to the help article. The button only asks; the uninstallation and the page that follows belong
// to the legacy-software controller. Each time the page comes into view, keyboard focus goes to
// the uninstall button. Message thread only.

#include "ui/ComponentIds.h"
#include "ui/buttons/TextButtonStyles.h"
#include "ui/pages/PageComponent.h"

#include "korvalund/actions/ActionDispatcher.h"
#include "korvalund/widgets/Icon.h"
#include "korvalund/widgets/Label.h"

namespace tamberly
{

class Kd1UninstallPromptPage : public PageComponent
{
public:
    using ChildComponentIds = componentIds::Kd1UninstallPromptPageIds;

    // The help article on uninstalling the older application, on the support site.
    static juce::String getHelpArticleUrl();

    explicit Kd1UninstallPromptPage(const korvalund::ActionDispatcher& dispatcher);
    ~Kd1UninstallPromptPage() override;

    float getMinimumWidth() const { return standardPageWidth; }
    float getMaximumWidth() const { return standardPageWidth; }
    float getMinimumHeight() const { return standardPageHeight; }
    float getMaximumHeight() const { return standardPageHeight; }

    const korvalund::Label& getTitleLabel() const noexcept { return titleLabel; }
    const PrimaryButton& getUninstallButton() const noexcept { return uninstallButton; }
    const HyperlinkButton& getHowToLink() const noexcept { return howToLink; }

    void resized() override;
    void lookAndFeelChanged() override;

private:
    void pageShown() override;

    korvalund::ActionDispatcher dispatcher;
    korvalund::Icon icon;
    korvalund::Label titleLabel;
    korvalund::Label descriptionLabel;
    PrimaryButton uninstallButton;
    HyperlinkButton howToLink;
};

} // namespace tamberly
