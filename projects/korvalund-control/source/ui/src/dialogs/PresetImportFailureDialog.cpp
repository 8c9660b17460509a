#include "ui/dialogs/PresetImportFailureDialog.h"

#include "localisation/Localise.h"
#include "localisation/Strings.h"
#include "model/actions/PageActions.h"
#include "model/actions/PresetActions.h"

#include <korvalund/platform/ThreadCheck.h>

namespace tamberly
{

PresetImportFailureDialog::PresetImportFailureDialog(
    const korvalund::ActionDispatcher& dispatcherToUse, const Model& modelToUse)
    : PresetMessageDialog(localise(strings::importFailureTitle), dispatcherToUse)
    , model(modelToUse)
{
    setDescription(localise(strings::importFailureDescription));
    auto& done = getFooter().getPrimaryButton();
    done.setText(localise(strings::done));
    done.onClick = [this] { close(); };
    getFooter().getSecondaryButton().setVisible(false);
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
    if (action.to<actions::NotifyPresetImportFailed>() == nullptr)
        return;
    Modal modal;
    modal.dialog = Modal::Dialog::presetImportFailure;
    dispatcher.dispatch<actions::ShowModalDialog>(modal);
}

} // namespace tamberly
