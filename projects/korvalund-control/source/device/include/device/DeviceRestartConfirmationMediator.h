#pragma once

// The settings that the device applies only with a restart wait here for the user's consent:
// each prompt asks the interface for the confirmation dialog, a confirm hands the waiting
// settings on as confirm actions in a fixed order, a cancel drops them. Message thread only.

#include "model/actions/DeviceRestartActions.h"

#include <korvalund/actions/ActionDispatcher.h>

#include <optional>

namespace tamberly
{

class DeviceRestartConfirmationMediator : private korvalund::ActionDispatcher::Listener
{
public:
    explicit DeviceRestartConfirmationMediator(const korvalund::ActionDispatcher& dispatcher);
    ~DeviceRestartConfirmationMediator() override;

    DeviceRestartConfirmationMediator(const DeviceRestartConfirmationMediator&) = delete;
    DeviceRestartConfirmationMediator& operator=(const DeviceRestartConfirmationMediator&) = delete;

    // Each replaces a waiting value of its own kind only.
    void promptForDigitalIoModeRestart(vov::DigitalIoMode mode);
    void promptForInterfaceModeRestart(vov::InterfaceModeType mode);
    void promptForClockFollowRestart(vov::Enabled enabled);
    void promptForClockSourceRestart(const vov::Clock& clock);

    // The waiting values were asked for another device: they never reach the one shown now.
    void dropPendingChanges();
    bool hasPendingChanges() const;

private:
    void handleAction(const korvalund::Action& action) override;
    void showConfirmationDialog() const;

    korvalund::ActionDispatcher dispatcher;
    std::optional<vov::DigitalIoMode> pendingDigitalIoMode;
    std::optional<vov::InterfaceModeType> pendingInterfaceMode;
    std::optional<vov::Enabled> pendingExternalClockFollow;
    std::optional<vov::Clock> pendingClock;
};

} // namespace tamberly
