/*
 * Asks whether a remote device is to be removed and reports the answer as an action, Confirm or
 * Cancel. It removes nothing itself. PreferencesModalHost sets the device name before showing it.
 */
#include "ui/dialogs/RemoveRemoteDeviceConfirmationDialog.h"

#include "localisation/Localise.h"
#include "localisation/Strings.h"
#include "model/actions/RemoteDeviceActions.h"

#include "korvalund/platform/FormatString.h"

namespace tamberly
{

RemoveRemoteDeviceConfirmationDialog::RemoveRemoteDeviceConfirmationDialog(
    const korvalund::ActionDispatcher& dispatcherToUse)
    : MessageDialog(Modal::Dialog::removeRemoteDeviceConfirmation, localise(strings::areYouSure), dispatcherToUse)
{
    getCancelButton().setComponentID(ChildComponentIds::cancelButtonId);
    getConfirmButton().setComponentID(ChildComponentIds::removeButtonId);
    // MessageDialog runs these before it closes the dialog, and clears the handlers holding them
    // in its destructor.
    setAnswers(
        localise(strings::cancel), [this] { dispatcher.dispatch<actions::removeRemoteDevice::Cancel>(); },
        localise(strings::removeRemoteDeviceButtonText),
        [this] { dispatcher.dispatch<actions::removeRemoteDevice::Confirm>(); });
    // Gives the dialog its paragraph before any device is known.
    setRemoteDeviceName({});
}

void RemoveRemoteDeviceConfirmationDialog::setRemoteDeviceName(const juce::String& name)
{
    // Filled once: a name that itself holds braces stays as the phone gave it.
    setParagraphs(
        { korvalund::formatString(localise(strings::removeRemoteDeviceDescription), { { "remoteDeviceName", name } }) });
}

} // namespace tamberly
