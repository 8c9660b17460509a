/*
 * Tells the user not to disconnect the device while it restarts; it sets no answers of its own.
 */
#include "ui/dialogs/DigitalIoRestartInProgressDialog.h"

#include "localisation/Localise.h"
#include "localisation/Strings.h"

#include "korvalund/platform/FormatString.h"

namespace tamberly
{

DigitalIoRestartInProgressDialog::DigitalIoRestartInProgressDialog(
    const Model& modelToUse, const korvalund::ActionDispatcher& dispatcherToUse)
    : MessageDialog(Modal::Dialog::deviceRestartInProgress, localise(strings::restartInProgress), dispatcherToUse)
    , model(modelToUse)
{
    updateTexts();
}

void DigitalIoRestartInProgressDialog::visibilityChanged()
{
    // The text contains the device name, so it is built again from the model each time the dialog
    // appears.
    if (isVisible())
        updateTexts();
}

void DigitalIoRestartInProgressDialog::updateTexts()
{
    setParagraphs({ korvalund::formatString(
        localise(strings::pleaseDontDisconnectYourDevice), { { "DeviceName", getDialogDeviceName(model) } }) });
}

} // namespace tamberly
