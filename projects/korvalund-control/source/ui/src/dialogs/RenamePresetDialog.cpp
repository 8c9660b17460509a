/*
 * Asks for a new name for an existing preset. presetName holds the old name apart from the field
 * being edited, and PresetNameDialog checks the input before it reaches accept.
 */
#include "ui/dialogs/RenamePresetDialog.h"

#include "localisation/Localise.h"
#include "localisation/Strings.h"
#include "model/actions/PresetActions.h"

namespace tamberly
{

RenamePresetDialog::RenamePresetDialog(const Model& modelToUse, const korvalund::ActionDispatcher& dispatcherToUse)
    : PresetNameDialog(Modal::Dialog::renamePreset, localise(strings::renameYourPreset), modelToUse, dispatcherToUse)
{
    getNameField().getTextField().setComponentID(ChildComponentIds::renamePresetInput);
    // Replaces the save label that the base constructor has set.
    getFooter().getPrimaryButton().setText(localise(strings::rename));
}

RenamePresetDialog::~RenamePresetDialog() = default;

void RenamePresetDialog::setPresetName(const juce::String& name)
{
    presetName = name;
    getNameField().getTextField().setText(name, juce::dontSendNotification);
}

actions::NotifyPresetWritten::Write RenamePresetDialog::getWrite() const
{
    return actions::NotifyPresetWritten::Write::rename;
}

std::optional<juce::String> RenamePresetDialog::accept(const juce::String& name)
{
    // An unchanged name needs no write: no value makes submit close the dialog at once.
    if (name == presetName)
        return std::nullopt;
    dispatcher.dispatch<actions::RenamePreset>(presetName, name);
    // The answer is matched by the old name: renaming "Hall" to "Arena" waits for "Hall".
    return presetName;
}

} // namespace tamberly
