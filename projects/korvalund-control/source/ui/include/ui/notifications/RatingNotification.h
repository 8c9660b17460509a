#pragma once

// The notification that asks the user to rate the application with one of five faces. Message
// thread only.

#include "ui/buttons/RatingSelector.h"
#include "ui/notifications/NotificationBase.h"

#include "korvalund/actions/ActionDispatcher.h"
#include "korvalund/widgets/Label.h"

namespace tamberly
{

class RatingNotification : public NotificationBase
{
public:
    explicit RatingNotification(const korvalund::ActionDispatcher& dispatcher);
    ~RatingNotification() override;

    float getMinimumWidth() const override;
    float getMinimumHeight() const override;

    const korvalund::Label& getTitleLabel() const noexcept { return title; }
    const RatingSelector& getRatingSelector() const noexcept { return selector; }

    void resized() override;
    void lookAndFeelChanged() override;

private:
    void closeButtonClicked() override;

    korvalund::ActionDispatcher dispatcher;
    korvalund::Label title;
    RatingSelector selector;
};

} // namespace tamberly
