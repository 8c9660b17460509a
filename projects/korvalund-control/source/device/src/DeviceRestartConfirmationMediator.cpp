#include "device/DeviceRestartConfirmationMediator.h"

namespace tamberly
{

DeviceRestartConfirmationMediator::DeviceRestartConfirmationMediator(const korvalund::ActionDispatcher& bus)
    : dispatcher(bus)
{
    dispatcher.addListener(*this);
}

DeviceRestartConfirmationMediator::~DeviceRestartConfirmationMediator()
{
    dispatcher.removeListener(*this);
}

void DeviceRestartConfirmationMediator::promptForDigitalIoModeRestart(vov::DigitalIoMode mode)
{
    pendingDigitalIoMode = mode;
    showConfirmationDialog();
}

void DeviceRestartConfirmationMediator::promptForInterfaceModeRestart(vov::InterfaceModeType mode)
{
    pendingInterfaceMode = mode;
    showConfirmationDialog();
}

void DeviceRestartConfirmationMediator::promptForClockFollowRestart(vov::Enabled enabled)
{
    pendingExternalClockFollow = enabled;
    showConfirmationDialog();
}

void DeviceRestartConfirmationMediator::promptForClockSourceRestart(const vov::Clock& clock)
{
    pendingClock = clock;
    showConfirmationDialog();
}

void DeviceRestartConfirmationMediator::dropPendingChanges()
{
    pendingDigitalIoMode.reset();
    pendingInterfaceMode.reset();
    pendingExternalClockFollow.reset();
    pendingClock.reset();
}

bool DeviceRestartConfirmationMediator::hasPendingChanges() const
{
    return pendingDigitalIoMode || pendingInterfaceMode || pendingExternalClockFollow || pendingClock;
}

void DeviceRestartConfirmationMediator::showConfirmationDialog() const
{
    dispatcher.dispatch<actions::deviceRestart::ShowConfirmationDialog>(juce::String());
}

void DeviceRestartConfirmationMediator::handleAction(const korvalund::Action& action)
{
    if (action.to<actions::deviceRestart::Confirm>() != nullptr)
    {
        if (pendingDigitalIoMode)
            dispatcher.dispatch<actions::ConfirmDigitalIoModeRestart>(*pendingDigitalIoMode);
        if (pendingInterfaceMode)
            dispatcher.dispatch<actions::ConfirmInterfaceModeRestart>(*pendingInterfaceMode);
        if (pendingExternalClockFollow)
            dispatcher.dispatch<actions::ConfirmExternalClockFollowRestart>(*pendingExternalClockFollow);
        if (pendingClock)
            dispatcher.dispatch<actions::ConfirmClockSourceRestart>(*pendingClock);
        dropPendingChanges();
    }
    else if (action.to<actions::deviceRestart::Cancel>() != nullptr)
    {
        dropPendingChanges();
    }
}

} // namespace tamberly
