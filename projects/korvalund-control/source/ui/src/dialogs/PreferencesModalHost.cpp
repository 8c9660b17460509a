/*
 * Hosts four dialogs and shows them in answer to actions. Each is registered with its kind in one
 * list, which serves lookup, visibility and layout alike. An initiating action first goes to the
 * base class, then fills in the dialog's text where it varies, and ends in show(), which passes a
 * Modal of that kind to showModal.
 */
#include "ui/dialogs/PreferencesModalHost.h"

#include "model/actions/DeviceRestartActions.h"
#include "model/actions/FactoryResetActions.h"
#include "model/actions/RemoteDeviceActions.h"

#include "korvalund/platform/ThreadCheck.h"

#include <cmath>

namespace tamberly
{

PreferencesModalHost::PreferencesModalHost(const Model& modelToUse, const korvalund::ActionDispatcher& dispatcherToUse)
    : ModalHost(modelToUse, dispatcherToUse)
    , factoryResetDialog(dispatcherToUse)
    , removeRemoteDeviceDialog(dispatcherToUse)
    , deviceRestartDialog(modelToUse, dispatcherToUse)
    , restartInProgressDialog(modelToUse, dispatcherToUse)
{
    addDialog(factoryResetDialog, ChildComponentIds::factoryResetDialog);
    addDialog(removeRemoteDeviceDialog, ChildComponentIds::removeRemoteDeviceConfirmation);
    addDialog(deviceRestartDialog, ChildComponentIds::deviceRestartConfirmation);
    addDialog(restartInProgressDialog, ChildComponentIds::deviceRestartInProgress);
    // Runs after the last addDialog, because it passes on only the dialogs already in the list.
    updateDialogVisibility();
}

PreferencesModalHost::~PreferencesModalHost()
{
    // The list holds plain pointers to members, so the dialogs are detached here while they still
    // exist, last added first.
    for (auto it = dialogs.rbegin(); it != dialogs.rend(); ++it)
        removeChildComponent(it->dialog);
}

void PreferencesModalHost::addDialog(ModalDialog& dialog, const juce::String& componentId)
{
    dialog.setComponentID(componentId);
    addChildComponent(dialog);
    // The kind is read from the dialog itself, so the entry can't disagree with what the dialog
    // was constructed as.
    dialogs.push_back({ dialog.getKind(), &dialog });
}

ModalDialog* PreferencesModalHost::getDialogFor(Modal::Dialog kind) const
{
    for (const auto& entry : dialogs)
        if (entry.kind == kind)
            return entry.dialog;
    // A kind that was never registered gives null, which callers must expect.
    return nullptr;
}

void PreferencesModalHost::updateDialogVisibility()
{
    std::vector<ModalDialog*> all;
    for (const auto& entry : dialogs)
        all.push_back(entry.dialog);
    showOnlyTheShownDialog(all);
}

void PreferencesModalHost::handleAction(const korvalund::Action& action)
{
    KC_ASSERT_MESSAGE_THREAD();
    // The user closes this window's dialog here: Escape in the window, its backdrop and its close
    // button reach this host alone. The dismissals on the bus are the main window's.
    if (action.to<actions::DismissModalDialog>() != nullptr)
        return;
    // The base class sees every action except the dismissal above, and sees it before a dialog is
    // requested below.
    ModalHost::handleAction(action);
    if (action.to<actions::factoryReset::Initiate>() != nullptr)
    {
        show(Modal::Dialog::factoryResetConfirmation);
    }
    else if (const auto* remove = action.to<actions::removeRemoteDevice::Initiate>())
    {
        // The client may be unknown by now. The question is then still asked, with an empty name.
        const auto client = model.findRemoteClient(juce::String(remove->publicKey));
        removeRemoteDeviceDialog.setRemoteDeviceName(client ? juce::String(client->name) : juce::String());
        show(Modal::Dialog::removeRemoteDeviceConfirmation);
    }
    else if (const auto* restart = action.to<actions::deviceRestart::ShowConfirmationDialog>())
    {
        // Set before show(), so that the dialog opens with the warning that belongs to this
        // request.
        deviceRestartDialog.setAdditionalWarning(restart->message);
        show(Modal::Dialog::deviceRestartConfirmation);
    }
}

void PreferencesModalHost::show(Modal::Dialog kind)
{
    Modal modal;
    modal.dialog = kind;
    showModal(modal);
}

void PreferencesModalHost::resized()
{
    ModalHost::resized();
    if (! getCurrentModal().has_value())
        return;
    // Every dialog gets bounds, not just the visible one.
    for (const auto& entry : dialogs)
    {
        auto& dialog = *entry.dialog;
        // Width comes first because the height depends on how the text wraps at it. A minimum of
        // 480.3 becomes 481 in a host 1000 wide, but 400 in a host 400 wide, and the height is
        // then asked for at 400.
        const auto width = std::min(getWidth(), static_cast<int>(std::ceil(dialog.getMinimumWidth())));
        const auto height = std::min(
            getHeight(), static_cast<int>(std::ceil(dialog.getMinimumHeight(static_cast<float>(width)))));
        dialog.setBounds(getLocalBounds().withSizeKeepingCentre(width, height));
    }
}

} // namespace tamberly
