/*
 * Asks the user to confirm or cancel a device restart and dispatches the matching action.
 */
#include "ui/dialogs/DeviceRestartDialog.h"

#include "localisation/Localise.h"
#include "localisation/Strings.h"
#include "model/actions/DeviceRestartActions.h"

#include "korvalund/platform/FormatString.h"

namespace tamberly
{

DeviceRestartDialog::DeviceRestartDialog(const Model& modelToUse, const korvalund::ActionDispatcher& dispatcherToUse)
    : MessageDialog(
        Modal::Dialog::deviceRestartConfirmation, localise(strings::weNeedToRestartYourTamberly), dispatcherToUse)
    , model(modelToUse)
{
    setAnswers(
        localise(strings::cancel), [this] { dispatcher.dispatch<actions::deviceRestart::Cancel>(); },
        localise(strings::restartNow), [this] { dispatcher.dispatch<actions::deviceRestart::Confirm>(); });
    updateTexts();
}

void DeviceRestartDialog::setAdditionalWarning(const juce::String& text)
{
    // The text is kept as a member because updateTexts rebuilds all the paragraphs and would
    // otherwise lose it.
    additionalWarning = text;
    updateTexts();
}

void DeviceRestartDialog::visibilityChanged()
{
    // Refreshes the device name at each showing, as it may have changed in the model since
    // construction.
    if (isVisible())
        updateTexts();
}

void DeviceRestartDialog::updateTexts()
{
    // Fills the DeviceName placeholder of the localised text; the warning follows as a second
    // paragraph.
    setParagraphs({ korvalund::formatString(localise(strings::pleaseDontTurnOffYourTamberly),
                        { { "DeviceName", getDialogDeviceName(model) } }),
        additionalWarning });
}

} // namespace tamberly
