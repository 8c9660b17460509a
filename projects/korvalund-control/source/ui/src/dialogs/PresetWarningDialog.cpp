/*
 * Asks for confirmation before a preset is deleted or overwritten. configure sets the wording and
 * stores a callback that serves one confirmation at most, so it has to be called again for each
 * new question. Cancelling or hiding the dialog drops the callback unrun.
 */
#include "ui/dialogs/PresetWarningDialog.h"

#include "localisation/Localise.h"
#include "localisation/Strings.h"

namespace tamberly
{

PresetWarningDialog::PresetWarningDialog(const korvalund::ActionDispatcher& dispatcherToUse)
    : PresetMessageDialog(Modal::Dialog::presetConfirmation, localise(strings::areYouSure), dispatcherToUse)
{
    getFooter().getPrimaryButton().onClick = [this]
    {
        // Taken out first: the callback may reconfigure or close this dialog.
        auto onConfirm = std::exchange(confirm, nullptr);
        // Hiding the dialog makes visibilityChanged clear confirm, which the local onConfirm
        // survives.
        close();
        if (onConfirm)
            onConfirm();
    };
    auto& cancel = getFooter().getSecondaryButton();
    cancel.setText(localise(strings::cancel));
    cancel.onClick = [this]
    {
        confirm = nullptr;
        close();
    };
    // Gives the dialog its texts from the start. With no callback, confirming would just close it.
    configure(Kind::deletePreset, {}, nullptr);
}

PresetWarningDialog::~PresetWarningDialog()
{
    getFooter().getPrimaryButton().onClick = nullptr;
    getFooter().getSecondaryButton().onClick = nullptr;
}

void PresetWarningDialog::configure(Kind kind, const juce::String& presetName, std::function<void()> onConfirm)
{
    const auto deleting = kind == Kind::deletePreset;
    getHeader().setSecondaryText(presetName);
    setDescription(deleting ? localise(strings::presetDeleteWarning) : localise(strings::presetOverwriteWarning));
    getFooter().getPrimaryButton().setText(deleting ? localise(strings::deleteString) : localise(strings::overwrite));
    // Replaces a callback still waiting from an earlier call without running it.
    confirm = std::move(onConfirm);
    // New texts don't change the bounds, so the layout has to be asked for.
    resized();
}

} // namespace tamberly

namespace tamberly
{

void PresetWarningDialog::visibilityChanged()
{
    // However the dialog went (a key, a disconnection), an unconfirmed request is dropped.
    if (! isVisible())
        confirm = nullptr;
}

} // namespace tamberly
