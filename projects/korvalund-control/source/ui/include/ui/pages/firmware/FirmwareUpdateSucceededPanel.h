#pragma once

// The firmware update page's panel after a successful update. Continue leaves the page and, when
// the page asked for it, brings up the Quickwell notification a little later. Message thread only.

#include "ui/buttons/TextButtonStyles.h"

#include "korvalund/actions/ActionDispatcher.h"
#include "korvalund/platform/DelayedTask.h"
#include "korvalund/widgets/Focus.h"
#include "korvalund/widgets/Icon.h"
#include "korvalund/widgets/Label.h"
#include "model/Model.h"

#include <chrono>

namespace tamberly
{

class FirmwareUpdateSucceededPanel : public juce::Component, private Model::Listener
{
public:
    static constexpr std::chrono::duration<double> defaultQuickwellNotificationDelay { 3.0 };

    // The delay is given by tests, so that they need not wait three seconds.
    FirmwareUpdateSucceededPanel(const Model& model, const korvalund::ActionDispatcher& dispatcher,
        std::chrono::duration<double> quickwellNotificationDelay = defaultQuickwellNotificationDelay);
    ~FirmwareUpdateSucceededPanel() override;

    void setShouldTriggerQuickwellNotification(bool shouldTrigger)
    {
        shouldTriggerQuickwellNotification = shouldTrigger;
    }

    const korvalund::Label& getTitleLabel() const noexcept { return title; }
    const korvalund::Label& getDescriptionLabel() const noexcept { return description; }
    const PrimaryButton& getContinueButton() const noexcept { return continueButton; }

    void parentHierarchyChanged() override;
    void lookAndFeelChanged() override;
    void resized() override;

private:
    void onTamberlyDeviceConnected() override;
    void onTamberlyDeviceDisconnected() override;
    void continueClicked();

    korvalund::Icon icon;
    korvalund::Label title;
    korvalund::Label description;
    PrimaryButton continueButton;
    Model model;
    korvalund::ActionDispatcher dispatcher;
    bool shouldTriggerQuickwellNotification = false;
    korvalund::DelayedTask quickwellNotificationTask;
    std::chrono::duration<double> quickwellNotificationDelay;
    korvalund::FocusMediator focusMediator;
};

} // namespace tamberly
