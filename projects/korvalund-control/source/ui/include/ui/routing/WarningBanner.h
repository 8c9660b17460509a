#pragma once

// The routing page's sub-heading that says why some sources cannot be chosen now: an error icon
// and one line of text over a thin panel line. Message thread only.

#include "ui/pages/PageComponent.h"

#include "korvalund/widgets/BorderedPanel.h"
#include "korvalund/widgets/Icon.h"
#include "korvalund/widgets/Label.h"

namespace tamberly
{

class WarningBanner : public PageComponent::SubHeading
{
public:
    explicit WarningBanner(const juce::String& text);
    ~WarningBanner() override;

    const korvalund::Label& getLabel() const noexcept { return label; }
    const korvalund::Icon& getIcon() const noexcept { return icon; }

    float getMinimumHeight() const override { return 32.0f; }
    void resized() override;

private:
    korvalund::Icon icon;
    korvalund::Label label;
    korvalund::BorderedPanel panel;
};

} // namespace tamberly
