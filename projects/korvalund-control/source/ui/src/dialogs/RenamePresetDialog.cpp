#include "ui/dialogs/RenamePresetDialog.h"

#include "localisation/Localise.h"
#include "localisation/Strings.h"
#include "model/actions/PresetActions.h"

namespace tamberly
{

RenamePresetDialog::RenamePresetDialog(const Model& modelToUse, const korvalund::ActionDispatcher& dispatcherToUse)
    : PresetNameDialog(localise(strings::renameYourPreset), modelToUse, dispatcherToUse)
{
    getNameField().getTextField().setComponentID(ChildComponentIds::renamePresetInput);
    getFooter().getPrimaryButton().setText(localise(strings::rename));
}

RenamePresetDialog::~RenamePresetDialog() = default;

void RenamePresetDialog::setPresetName(const juce::String& name)
{
    presetName = name;
    getNameField().getTextField().setText(name, juce::dontSendNotification);
}

void RenamePresetDialog::accept(const juce::String& name)
{
    if (name != presetName)
        dispatcher.dispatch<actions::RenamePreset>(presetName, name);
}

} // namespace tamberly
