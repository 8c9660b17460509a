/*
 * Holds back device changes that need a restart until the user answers a dialog. A prompt method
 * stores the requested value and dispatches the action that shows the dialog; the answer comes
 * back through the same dispatcher as Confirm or Cancel. Confirm sends the stored values on as
 * their own actions, Cancel discards them. The pending fields are unlocked shared state, so
 * prompts and answers belong on the message thread.
 */
#include "device/DeviceRestartConfirmationMediator.h"

#include "korvalund/platform/ThreadCheck.h"

namespace tamberly
{

DeviceRestartConfirmationMediator::DeviceRestartConfirmationMediator(const korvalund::ActionDispatcher& bus)
    : dispatcher(bus)
{
    // Paired with the removal in the destructor, so the dispatcher must outlive this object.
    dispatcher.addListener(*this);
}

DeviceRestartConfirmationMediator::~DeviceRestartConfirmationMediator()
{
    dispatcher.removeListener(*this);
}

void DeviceRestartConfirmationMediator::promptForDigitalIoModeRestart(vov::DigitalIoMode mode)
{
    KC_ASSERT_MESSAGE_THREAD();
    // Stored before the dialog is requested, so an answer given during that dispatch already finds
    // the value. A second prompt of the same kind overwrites the first, while different kinds wait
    // side by side.
    pendingDigitalIoMode = mode;
    showConfirmationDialog();
}

void DeviceRestartConfirmationMediator::promptForInterfaceModeRestart(vov::InterfaceModeType mode)
{
    KC_ASSERT_MESSAGE_THREAD();
    pendingInterfaceMode = mode;
    showConfirmationDialog();
}

void DeviceRestartConfirmationMediator::promptForClockFollowRestart(vov::Enabled enabled)
{
    KC_ASSERT_MESSAGE_THREAD();
    pendingExternalClockFollow = enabled;
    showConfirmationDialog();
}

void DeviceRestartConfirmationMediator::promptForClockSourceRestart(const vov::Clock& clock)
{
    KC_ASSERT_MESSAGE_THREAD();
    pendingClock = clock;
    showConfirmationDialog();
}

void DeviceRestartConfirmationMediator::dropPendingChanges()
{
    KC_ASSERT_MESSAGE_THREAD();
    pendingDigitalIoMode.reset();
    pendingInterfaceMode.reset();
    pendingExternalClockFollow.reset();
    pendingClock.reset();
}

bool DeviceRestartConfirmationMediator::hasPendingChanges() const
{
    // Tests whether a value is stored, not what it is: a pending request to switch clock following
    // off still counts.
    return pendingDigitalIoMode || pendingInterfaceMode || pendingExternalClockFollow || pendingClock;
}

void DeviceRestartConfirmationMediator::showConfirmationDialog() const
{
    dispatcher.dispatch<actions::deviceRestart::ShowConfirmationDialog>(juce::String());
}

void DeviceRestartConfirmationMediator::handleAction(const korvalund::Action& action)
{
    KC_ASSERT_MESSAGE_THREAD();
    if (action.to<actions::deviceRestart::Confirm>() != nullptr)
    {
        // One Confirm sends every kind that is waiting, in this fixed order.
        if (pendingDigitalIoMode)
            dispatcher.dispatch<actions::ConfirmDigitalIoModeRestart>(*pendingDigitalIoMode);
        if (pendingInterfaceMode)
            dispatcher.dispatch<actions::ConfirmInterfaceModeRestart>(*pendingInterfaceMode);
        if (pendingExternalClockFollow)
            dispatcher.dispatch<actions::ConfirmExternalClockFollowRestart>(*pendingExternalClockFollow);
        if (pendingClock)
            dispatcher.dispatch<actions::ConfirmClockSourceRestart>(*pendingClock);
        // Emptied after sending, so a repeated Confirm has nothing left to apply.
        dropPendingChanges();
    }
    else if (action.to<actions::deviceRestart::Cancel>() != nullptr)
    {
        dropPendingChanges();
    }
}

} // namespace tamberly
