/*
 * Introduces presets and offers two ways to begin: saving a new one, which requests the save
 * dialog, or importing files from disk.
 */
#include "ui/dialogs/GettingStartedWithPresetsDialog.h"

#include "localisation/Localise.h"
#include "localisation/Strings.h"
#include "model/actions/PageActions.h"
#include "model/actions/PresetActions.h"

namespace tamberly
{

GettingStartedWithPresetsDialog::GettingStartedWithPresetsDialog(const korvalund::ActionDispatcher& dispatcherToUse)
    : PresetMessageDialog(
        Modal::Dialog::gettingStartedWithPresets, localise(strings::getStartedWithPresets), dispatcherToUse)
{
    setDescription(localise(strings::getStartedWithPresetsDescription));
    setNote(localise(strings::haveExistingPresets));

    auto& save = getFooter().getPrimaryButton();
    save.setText(localise(strings::saveANewPreset));
    save.onClick = [this]
    {
        Modal modal;
        // The save dialog is requested through the dispatcher, so this class needs no knowledge of
        // it.
        modal.dialog = Modal::Dialog::savePreset;
        dispatcher.dispatch<actions::ShowModalDialog>(modal);
    };

    auto& import = getFooter().getSecondaryButton();
    import.setText(localise(strings::importFromDisk));
    import.onClick = [this]
    {
        fileRequests.importChosenFiles(*this,
            [this](std::vector<juce::File> files)
            {
                // This runs once files have been handed back; until then the dialog stays open.
                dispatcher.dispatch<actions::ImportPresets>(
                    std::move(files), actions::ImportPresets::Method::gettingStartedWithPresetsDialog);
                close();
            });
    };
}

GettingStartedWithPresetsDialog::~GettingStartedWithPresetsDialog()
{
    // The footer comes from the base class and outlives this part of the object, so handlers that
    // captured this are removed first.
    getFooter().getPrimaryButton().onClick = nullptr;
    getFooter().getSecondaryButton().onClick = nullptr;
}

} // namespace tamberly
