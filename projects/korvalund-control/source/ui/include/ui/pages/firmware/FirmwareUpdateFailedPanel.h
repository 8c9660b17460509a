#pragma once

// The firmware update page's panel after a failed update: what went wrong by reason, a way on
// (retry or go back), and a link to the help article. Message thread only.

#include "ui/buttons/TextButtonStyles.h"

#include "korvalund/actions/ActionDispatcher.h"
#include "korvalund/widgets/Icon.h"
#include "korvalund/widgets/Label.h"
#include "model/FirmwareUpdateStatus.h"
#include "model/Model.h"

#include <functional>
#include <map>
#include <optional>

namespace tamberly
{

// The help article on failed updates, tagged with the product; empty without a product name.
juce::String generateFirmwareUpdateFailHelpUrl(const std::optional<juce::String>& productName);

class FirmwareUpdateFailedPanel : public juce::Component
{
public:
    struct FailurePanelContent
    {
        juce::String panelId;
        juce::String titleKey;
        juce::String descriptionKey;
        juce::String actionButtonTextKey;
        std::function<void()> action;
    };

    FirmwareUpdateFailedPanel(const Model& model, const korvalund::ActionDispatcher& dispatcher);
    ~FirmwareUpdateFailedPanel() override;

    void setFailureReason(const firmwareUpdate::Failed::Reason& reason);
    // Empty for a reason without content.
    FailurePanelContent getContentForFailureReason(firmwareUpdate::Failed::Reason reason) const;

    const korvalund::Label& getTitleLabel() const noexcept { return title; }
    const korvalund::Label& getDescriptionLabel() const noexcept { return description; }
    const PrimaryButton& getActionButton() const noexcept { return actionButton; }
    const HyperlinkButton& getHelpLink() const noexcept { return helpLink; }

    void parentHierarchyChanged() override;
    void lookAndFeelChanged() override;
    void resized() override;

private:
    juce::String buildTextTemplate(const juce::String& key) const;

    korvalund::Icon icon;
    korvalund::Label title;
    korvalund::Label description;
    PrimaryButton actionButton;
    HyperlinkButton helpLink;
    Model model;
    korvalund::ActionDispatcher dispatcher;
    std::map<firmwareUpdate::Failed::Reason, FailurePanelContent> contentMap;
};

} // namespace tamberly
