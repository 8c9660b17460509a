#include "ui/dialogs/PresetWriteFailureDialog.h"

#include "localisation/Localise.h"
#include "localisation/Strings.h"
#include "model/actions/PresetActions.h"

#include <korvalund/platform/ThreadCheck.h>

namespace tamberly
{

PresetWriteFailureDialog::PresetWriteFailureDialog(const korvalund::ActionDispatcher& dispatcherToUse)
    : PresetMessageDialog(
        Modal::Dialog::presetWriteFailure, localise(strings::presetWriteFailureTitle), dispatcherToUse)
{
    offerOnlyDone();
    dispatcher.addListener(*this);
}

PresetWriteFailureDialog::~PresetWriteFailureDialog()
{
    dispatcher.removeListener(*this);
    getFooter().getPrimaryButton().onClick = nullptr;
}

void PresetWriteFailureDialog::handleAction(const korvalund::Action& action)
{
    KC_ASSERT_MESSAGE_THREAD();
    if (const auto* failed = action.to<actions::NotifyPresetWriteFailed>())
        setDescription(failed->message);
}

} // namespace tamberly
