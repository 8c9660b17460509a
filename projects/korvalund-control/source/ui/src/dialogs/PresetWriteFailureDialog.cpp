/*
 * Words failed preset writes for the notice that PresetFailureNotice queues and shows.
 */
#include "ui/dialogs/PresetWriteFailureDialog.h"

#include "localisation/Localise.h"
#include "localisation/Strings.h"
#include "model/actions/PresetActions.h"

namespace tamberly
{

PresetWriteFailureDialog::PresetWriteFailureDialog(const korvalund::ActionDispatcher& dispatcherToUse)
    : PresetFailureNotice(Modal::Dialog::presetWriteFailure, localise(strings::presetWriteFailureTitle),
        localise(strings::presetWriteFailuresNotShown), dispatcherToUse)
{
}

std::optional<PresetFailureNotice::Failure> PresetWriteFailureDialog::readFailure(const korvalund::Action& action) const
{
    // The message serves as the description and the note stays empty, so a count of further
    // failures, if the base class adds one, starts the note without a blank line.
    if (const auto* failed = action.to<actions::NotifyPresetWriteFailed>())
        return Failure { failed->message, {} };
    return std::nullopt;
}

} // namespace tamberly
