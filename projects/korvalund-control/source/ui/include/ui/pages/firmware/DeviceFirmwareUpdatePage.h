/*
 * All four panels are members built with the page, so they live exactly as long as it does and a
 * change of update status moves between existing panels instead of creating new ones. The status
 * arrives through the private listener base.
 */
#pragma once

// The page of a device firmware update: one of four panels at a time, by where the update stands
// (offered, running, done, failed). Message thread only.

#include "ui/ComponentIds.h"
#include "ui/pages/PageComponent.h"
#include "ui/pages/firmware/FirmwareUpdateAvailablePanel.h"
#include "ui/pages/firmware/FirmwareUpdateFailedPanel.h"
#include "ui/pages/firmware/FirmwareUpdateInProgressPanel.h"
#include "ui/pages/firmware/FirmwareUpdateSucceededPanel.h"

#include "korvalund/actions/ActionDispatcher.h"
#include "model/Model.h"

namespace tamberly
{

class DeviceFirmwareUpdatePage : public PageComponent, private Model::Listener
{
public:
    using ChildComponentIds = componentIds::DeviceFirmwareUpdatePageIds;

    // The delay counts in seconds as a double, and finer chrono units convert implicitly: 250 ms
    // arrives as 0.25.
    DeviceFirmwareUpdatePage(const Model& model, const korvalund::ActionDispatcher& dispatcher,
        std::chrono::duration<double> quickwellNotificationDelay
        = FirmwareUpdateSucceededPanel::defaultQuickwellNotificationDelay);
    ~DeviceFirmwareUpdatePage() override;

    const FirmwareUpdateAvailablePanel& getAvailablePanel() const noexcept { return availablePanel; }
    const FirmwareUpdateInProgressPanel& getInProgressPanel() const noexcept { return inProgressPanel; }
    const FirmwareUpdateSucceededPanel& getSucceededPanel() const noexcept { return succeededPanel; }
    const FirmwareUpdateFailedPanel& getFailedPanel() const noexcept { return failedPanel; }

    void resized() override;

private:
    // The callback carries no status, so the current one has to be read elsewhere.
    void onDeviceFirmwareUpdateStatusChanged() override;
    void showPanelForStatus();

    // Members are built in declaration order and destroyed in reverse, so the model and dispatcher
    // exist before the panels and outlast them.
    Model model;
    korvalund::ActionDispatcher dispatcher;
    FirmwareUpdateAvailablePanel availablePanel;
    FirmwareUpdateInProgressPanel inProgressPanel;
    FirmwareUpdateSucceededPanel succeededPanel;
    FirmwareUpdateFailedPanel failedPanel;
};

} // namespace tamberly
