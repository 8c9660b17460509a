#pragma once

// The page shown while the connected interface is one that only the original control software
// supports: what to do, and a button that opens the download page of that software for the
// product. Message thread only.

#include "ui/ComponentIds.h"
#include "ui/buttons/TextButtonStyles.h"
#include "ui/pages/PageComponent.h"

#include "korvalund/actions/ActionDispatcher.h"
#include "korvalund/widgets/Label.h"
#include "model/Model.h"

namespace tamberly
{

class DeviceUnsupportedPage : public PageComponent, private Model::Listener
{
public:
    using ChildComponentIds = componentIds::DeviceUnsupportedPageIds;

    DeviceUnsupportedPage(const Model& model, const korvalund::ActionDispatcher& dispatcher);
    ~DeviceUnsupportedPage() override;

    const PrimaryLinkButton& getDownloadButton() const noexcept { return downloadButton; }

    void resized() override;

private:
    void onUnsupportedDeviceAdded(const Model&) override;
    void onUnsupportedDeviceRemoved(const Model&) override;
    void updateDownloadAddress();

    Model model;
    korvalund::ActionDispatcher dispatcher;
    korvalund::Label title;
    korvalund::Label description;
    PrimaryLinkButton downloadButton;
};

} // namespace tamberly
