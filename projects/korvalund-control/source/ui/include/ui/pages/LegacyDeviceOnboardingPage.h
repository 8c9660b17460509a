#pragma once

// The first step of readying an interface that the older control software set up: a title and
// "Continue", which offers the older software's uninstallation. Message thread only.

#include "ui/ComponentIds.h"
#include "ui/buttons/TextButtonStyles.h"
#include "ui/pages/PageComponent.h"

#include "korvalund/actions/ActionDispatcher.h"
#include "korvalund/widgets/Label.h"

namespace tamberly
{

class LegacyDeviceOnboardingPage : public PageComponent
{
public:
    using ChildComponentIds = componentIds::LegacyDeviceOnboardingPageIds;

    explicit LegacyDeviceOnboardingPage(const korvalund::ActionDispatcher& dispatcher);
    ~LegacyDeviceOnboardingPage() override;

    float getMinimumWidth() const { return standardPageWidth; }
    float getMaximumWidth() const { return standardPageWidth; }
    float getMinimumHeight() const { return standardPageHeight; }
    float getMaximumHeight() const { return standardPageHeight; }

    const PrimaryButton& getContinueButton() const noexcept { return continueButton; }

    void resized() override;

private:
    korvalund::ActionDispatcher dispatcher;
    korvalund::Label title;
    PrimaryButton continueButton;
};

} // namespace tamberly
