#pragma once

// The page shown while the connected interface lacks power: a USB icon, a title naming the
// interface, advice on ports and power supplies, and a link to the product's help article on the
// support site. Message thread only.

#include "ui/ComponentIds.h"
#include "ui/buttons/TextButtonStyles.h"
#include "ui/pages/PageComponent.h"

#include "korvalund/widgets/Icon.h"
#include "korvalund/widgets/Label.h"
#include "model/Model.h"

namespace tamberly
{

class LowPowerPage : public PageComponent, private Model::Listener
{
public:
    using ChildComponentIds = componentIds::LowPowerPageIds;

    explicit LowPowerPage(const Model& model);
    ~LowPowerPage() override;

    float getMinimumWidth() const { return standardPageWidth; }
    float getMaximumWidth() const { return standardPageWidth; }
    float getMinimumHeight() const { return standardPageHeight; }
    float getMaximumHeight() const { return standardPageHeight; }

    const korvalund::Label& getTitleLabel() const noexcept { return title; }
    const korvalund::Label& getDescriptionLabel() const noexcept { return description; }
    const HyperlinkButton& getHelpLink() const noexcept { return helpLink; }

    void lookAndFeelChanged() override;
    void resized() override;

private:
    void onTamberlyDeviceConnected() override;
    void updateDeviceTexts();

    Model model;
    korvalund::Icon icon;
    korvalund::Label title;
    korvalund::Label description;
    HyperlinkButton helpLink;
};

} // namespace tamberly
