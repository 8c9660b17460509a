#pragma once

// The notification that points a user whose device has just been updated to the Quickwell tool,
// where the tutorials and the bundled software are. Message thread only.

#include "ui/buttons/TextButtonStyles.h"
#include "ui/notifications/NotificationBase.h"

#include "korvalund/actions/ActionDispatcher.h"
#include "korvalund/widgets/Label.h"
#include "model/Model.h"

namespace tamberly
{

class QuickwellNotification : public NotificationBase
{
public:
    QuickwellNotification(const Model& model, const korvalund::ActionDispatcher& dispatcher);
    ~QuickwellNotification() override;

    // Shows the notification with the link for the device now connected.
    void show();

    float getMinimumWidth() const override;
    float getMinimumHeight() const override;

    const korvalund::Label& getTitleLabel() const noexcept { return title; }
    const HyperlinkButton& getLink() const noexcept { return link; }

    void resized() override;
    void lookAndFeelChanged() override;

private:
    void closeButtonClicked() override;

    Model model;
    korvalund::ActionDispatcher dispatcher;
    korvalund::Label title;
    korvalund::Label description;
    HyperlinkButton link;
};

} // namespace tamberly
