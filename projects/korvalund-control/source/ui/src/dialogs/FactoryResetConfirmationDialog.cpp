/*
 * Asks for confirmation of a factory reset and lets one answer through per showing.
 */
#include "ui/dialogs/FactoryResetConfirmationDialog.h"

#include "localisation/Localise.h"
#include "localisation/Strings.h"
#include "model/actions/FactoryResetActions.h"

namespace tamberly
{

FactoryResetConfirmationDialog::FactoryResetConfirmationDialog(const korvalund::ActionDispatcher& dispatcherToUse)
    : MessageDialog(Modal::Dialog::factoryResetConfirmation, localise(strings::areYouSure), dispatcherToUse)
{
    setParagraphs({ localise(strings::factoryResetConfirmationDescription) });
    // Wraps an answer so that both buttons share the answered flag: after Cancel, a click on the
    // reset button does nothing, and a double click dispatches once.
    const auto once = [this](auto dispatchAnswer)
    {
        return [this, dispatchAnswer]
        {
            if (answered)
                return;
            // Set before dispatching, so a click arriving during the dispatch is ignored too.
            answered = true;
            dispatchAnswer();
        };
    };
    setAnswers(
        localise(strings::cancel), once([this] { dispatcher.dispatch<actions::factoryReset::Cancel>(); }),
        localise(strings::factoryResetButtonText),
        once([this] { dispatcher.dispatch<actions::factoryReset::Confirm>(); }));
}

void FactoryResetConfirmationDialog::visibilityChanged()
{
    // Showing the dialog again allows a new answer.
    if (isVisible())
        answered = false;
}

} // namespace tamberly
