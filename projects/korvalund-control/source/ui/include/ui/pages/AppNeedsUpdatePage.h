#pragma once

// The page shown while the connected interface needs a newer version of this application: what
// to do, naming the interface, and a button that checks for updates. Message thread only.

#include "ui/ComponentIds.h"
#include "ui/buttons/TextButtonStyles.h"
#include "ui/pages/PageComponent.h"

#include "korvalund/actions/ActionDispatcher.h"
#include "korvalund/widgets/Label.h"
#include "model/Model.h"

namespace tamberly
{

class AppNeedsUpdatePage : public PageComponent, private Model::Listener
{
public:
    using ChildComponentIds = componentIds::AppNeedsUpdatePageIds;

    AppNeedsUpdatePage(const Model& model, const korvalund::ActionDispatcher& dispatcher);
    ~AppNeedsUpdatePage() override;

    float getMinimumWidth() const { return standardPageWidth; }
    float getMaximumWidth() const { return standardPageWidth; }
    float getMinimumHeight() const { return standardPageHeight; }
    float getMaximumHeight() const { return standardPageHeight; }

    const korvalund::Label& getDescriptionLabel() const noexcept { return description; }
    const PrimaryButton& getUpdateButton() const noexcept { return updateButton; }

    void resized() override;

private:
    void onTamberlyDeviceConnected() override;

    Model model;
    korvalund::ActionDispatcher dispatcher;
    korvalund::Label title;
    korvalund::Label description;
    PrimaryButton updateButton;
};

} // namespace tamberly
