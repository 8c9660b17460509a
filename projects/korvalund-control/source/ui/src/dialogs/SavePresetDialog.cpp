/*
 * Asks for a name under which to save a preset. PresetNameDialog proposes the initial name at each
 * opening, checks what is submitted and waits for the answer.
 */
#include "ui/dialogs/SavePresetDialog.h"

#include "localisation/Localise.h"
#include "localisation/Strings.h"
#include "model/actions/PresetActions.h"

namespace tamberly
{

SavePresetDialog::SavePresetDialog(const Model& modelToUse, const korvalund::ActionDispatcher& dispatcherToUse)
    : PresetNameDialog(Modal::Dialog::savePreset, localise(strings::savePreset), modelToUse, dispatcherToUse)
{
    getHeader().setSecondaryText(localise(strings::savePresetSubCopy));
    getNameField().getTextField().setComponentID(ChildComponentIds::presetNameInput);
}

SavePresetDialog::~SavePresetDialog() = default;

juce::String SavePresetDialog::getInitialName() const
{
    return localise(strings::newPreset);
}

actions::NotifyPresetWritten::Write SavePresetDialog::getWrite() const
{
    // Lets the base class ignore answers to renames.
    return actions::NotifyPresetWritten::Write::save;
}

std::optional<juce::String> SavePresetDialog::accept(const juce::String& name)
{
    dispatcher.dispatch<actions::SavePreset>(name);
    // Always a value, so the dialog stays open until a result for this name arrives or it is
    // hidden.
    return name;
}

} // namespace tamberly
