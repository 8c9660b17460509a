#include "ui/dialogs/PresetNameDialog.h"

#include "localisation/Localise.h"
#include "localisation/Strings.h"
#include "model/PresetName.h"
#include "ui/look/FontId.h"

#include <korvalund/platform/ThreadCheck.h>

#include <cmath>

namespace tamberly
{

PresetNameDialog::PresetNameDialog(Modal::Dialog kind, const juce::String& title, const Model& modelToUse,
    const korvalund::ActionDispatcher& dispatcherToUse)
    : ModalDialog(kind, title, dispatcherToUse, { 8.0f, h6FontId, true })
    , model(modelToUse)
    , dispatcher(dispatcherToUse)
{
    nameField.setTitleText(localise(strings::presetName));
    auto& field = nameField.getTextField();
    field.onDeactivated = [this](TextField::DeactivationCause cause)
    {
        if (cause == TextField::DeactivationCause::returnKey)
            submit();
    };
    getContentComponent().addAndMakeVisible(nameField);

    setFooterVisible(true);
    auto& save = getFooter().getPrimaryButton();
    save.setText(localise(strings::savePreset));
    save.onClick = [this] { submit(); };
    auto& cancel = getFooter().getSecondaryButton();
    cancel.setText(localise(strings::cancel));
    cancel.onClick = [this] { close(); };
    dispatcher.addListener(*this);
}

PresetNameDialog::~PresetNameDialog()
{
    dispatcher.removeListener(*this);
    nameField.getTextField().onDeactivated = nullptr;
    getFooter().getPrimaryButton().onClick = nullptr;
    getFooter().getSecondaryButton().onClick = nullptr;
}

juce::String PresetNameDialog::findProblem(const juce::String& name) const
{
    if (name.isEmpty())
        return localise(strings::emptyPresetNameError);
    // The mediator checks again before it writes; this only spares the user a silent refusal.
    if (const auto checked = presetName::check(name); ! checked)
    {
        const auto reason = juce::String(checked.error().what());
        return reason.substring(0, 1).toUpperCase() + reason.substring(1);
    }
    if (model.hasPreset(name) && ! mayKeep(name))
        return localise(strings::presetNameAlreadyExistsError);
    return {};
}

void PresetNameDialog::submit()
{
    KC_ASSERT_MESSAGE_THREAD();
    // One request at a time: a second click while the first is written would ask again.
    if (awaited)
        return;
    const auto name = nameField.getTextField().getText().trim();
    if (const auto problem = findProblem(name); problem.isNotEmpty())
    {
        nameField.setError(problem);
        relayOut();
        return;
    }
    nameField.clearError();
    relayOut();
    awaited = accept(name);
    if (! awaited)
        close();
}

void PresetNameDialog::handleAction(const korvalund::Action& action)
{
    KC_ASSERT_MESSAGE_THREAD();
    if (! awaited)
        return;
    const auto answers = [this](const auto* answer)
    { return answer != nullptr && answer->write == getWrite() && answer->name == *awaited; };
    if (answers(action.to<actions::NotifyPresetWritten>()))
    {
        awaited.reset();
        close();
    }
    else if (const auto* failed = action.to<actions::NotifyPresetWriteFailed>(); answers(failed))
    {
        awaited.reset();
        nameField.setError(failed->message);
        relayOut();
    }
}

void PresetNameDialog::relayOut()
{
    // The host gives each dialog the height it asks for: an error line appearing or going changes it.
    if (auto* host = getParentComponent(); host != nullptr && ! host->getLocalBounds().isEmpty())
        host->resized();
    else
        resized();
}

void PresetNameDialog::visibilityChanged()
{
    // Each opening starts afresh: the name it proposes and no error from last time. A dialog that
    // goes no longer waits: the mediator then tells a failure in its own dialog.
    awaited.reset();
    if (! isVisible())
        return;
    nameField.clearError();
    nameField.getTextField().setText(getInitialName(), juce::dontSendNotification);
    relayOut();
}

float PresetNameDialog::getMinimumWidth() const
{
    return std::max({ preferredWidth, ModalDialog::getMinimumWidth(),
        nameField.getMinimumWidth() + getContentPadding().getLeftAndRight() });
}

float PresetNameDialog::getMinimumHeight(float width) const
{
    const auto contentWidth = width - getContentPadding().getLeftAndRight();
    return ModalDialog::getMinimumHeight(width) + std::ceil(nameField.getMinimumHeight(contentWidth));
}

void PresetNameDialog::resized()
{
    ModalDialog::resized();
    const auto area = getContentComponent().getLocalBounds();
    nameField.setBounds(
        area.withHeight(static_cast<int>(std::ceil(nameField.getMinimumHeight(static_cast<float>(area.getWidth()))))));
}

} // namespace tamberly
