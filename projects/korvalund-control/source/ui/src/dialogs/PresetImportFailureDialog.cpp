/*
 * Words failed preset imports for the notice that PresetFailureNotice keeps. The base class passes
 * actions to readFailure and does the queueing and showing itself.
 */
#include "ui/dialogs/PresetImportFailureDialog.h"

#include "localisation/Localise.h"
#include "localisation/Strings.h"
#include "model/actions/PresetActions.h"

namespace tamberly
{

PresetImportFailureDialog::PresetImportFailureDialog(
    const korvalund::ActionDispatcher& dispatcherToUse, const Model& modelToUse)
    : PresetFailureNotice(Modal::Dialog::presetImportFailure, localise(strings::importFailureTitle),
        localise(strings::importFailuresNotShown), dispatcherToUse)
    , model(modelToUse)
{
    // Stands until the first failure is read and replaces it.
    setDescription(localise(strings::importFailureDescription));
}

std::optional<PresetFailureNotice::Failure> PresetImportFailureDialog::readFailure(
    const korvalund::Action& action) const
{
    const auto* failed = action.to<actions::NotifyPresetImportFailed>();
    // No value tells the base class that this is no failure, and it goes on to look for a show
    // request.
    if (failed == nullptr)
        return std::nullopt;
    // Any reason other than notWritten gets the general description. The details become the note
    // beneath it.
    const auto notWritten = failed->reason == actions::NotifyPresetImportFailed::FailReason::notWritten;
    return Failure { notWritten ? localise(strings::importWriteFailureDescription)
                                : localise(strings::importFailureDescription),
        failed->details };
}

} // namespace tamberly
