#include "ui/dialogs/PresetImportFailureDialog.h"

#include "localisation/Localise.h"
#include "localisation/Strings.h"
#include "model/actions/PresetActions.h"

#include <korvalund/platform/ThreadCheck.h>

namespace tamberly
{

PresetImportFailureDialog::PresetImportFailureDialog(
    const korvalund::ActionDispatcher& dispatcherToUse, const Model& modelToUse)
    : PresetMessageDialog(Modal::Dialog::presetImportFailure, localise(strings::importFailureTitle), dispatcherToUse)
    , model(modelToUse)
{
    setDescription(localise(strings::importFailureDescription));
    offerOnlyDone();
    dispatcher.addListener(*this);
}

PresetImportFailureDialog::~PresetImportFailureDialog()
{
    dispatcher.removeListener(*this);
    getFooter().getPrimaryButton().onClick = nullptr;
}

void PresetImportFailureDialog::handleAction(const korvalund::Action& action)
{
    KC_ASSERT_MESSAGE_THREAD();
    const auto* failed = action.to<actions::NotifyPresetImportFailed>();
    if (failed == nullptr)
        return;
    const auto notWritten = failed->reason == actions::NotifyPresetImportFailed::FailReason::notWritten;
    setDescription(notWritten ? localise(strings::importWriteFailureDescription)
                              : localise(strings::importFailureDescription));
    setNote(failed->details);
}

} // namespace tamberly
