/*
 * Tells the user that settings could not be saved, and adds the reason as a note when a
 * NotifySettingsNotSaved action arrives from the dispatcher. It listens from construction to
 * destruction.
 */
#include "ui/dialogs/SettingsNotSavedDialog.h"

#include "localisation/Localise.h"
#include "localisation/Strings.h"
#include "model/actions/ApplicationActions.h"

#include <korvalund/platform/ThreadCheck.h>

namespace tamberly
{

SettingsNotSavedDialog::SettingsNotSavedDialog(const korvalund::ActionDispatcher& dispatcherToUse)
    : PresetMessageDialog(Modal::Dialog::settingsNotSaved, localise(strings::settingsNotSavedTitle), dispatcherToUse)
{
    setDescription(localise(strings::settingsNotSavedDescription));
    offerOnlyDone();
    dispatcher.addListener(*this);
}

SettingsNotSavedDialog::~SettingsNotSavedDialog()
{
    dispatcher.removeListener(*this);
    getFooter().getPrimaryButton().onClick = nullptr;
}

// Actions of other types are ignored. A reason "disk is full" becomes "Disk is full", and an empty
// reason stays empty.
void SettingsNotSavedDialog::handleAction(const korvalund::Action& action)
{
    KC_ASSERT_MESSAGE_THREAD();
    // The reason begins as a clause of the log's sentence; here it stands on its own.
    if (const auto* failed = action.to<actions::NotifySettingsNotSaved>())
        setNote(failed->reason.substring(0, 1).toUpperCase() + failed->reason.substring(1));
}

} // namespace tamberly
