/*
 * Registers a set of member dialogs with the modal host it derives from, finds the wanted one by
 * its kind and places it centred or below an anchor. Requests arrive as actions or as auto gain
 * changes in the model; both go through showModal of the base class, which calls back into
 * getDialogFor, updateDialogVisibility and resized here. The dialog list holds plain pointers to
 * the members, filled in the constructor and detached in the destructor. Some dialogs can change
 * height while open and ask for a new layout through a callback.
 */
#include "ui/modal/MainModalHost.h"

#include "korvalund/platform/ThreadCheck.h"

#include <algorithm>
#include <cmath>

namespace tamberly
{

// Both end states, failure and success, leave the switch and share the results dialog, which is
// also the fallback for a value that matches no case.
Modal::Dialog getMultiAutoGainDialog(AutoGainState overall)
{
    switch (overall)
    {
        case AutoGainState::selected:
            return Modal::Dialog::selectAutoGainChannels;
        case AutoGainState::countingIn:
            return Modal::Dialog::autoGainCountIn;
        case AutoGainState::inProgress:
            return Modal::Dialog::autoGainInProgress;
        case AutoGainState::failure:
        case AutoGainState::success:
            break;
    }
    return Modal::Dialog::autoGainResults;
}

// Must list the same kinds that getMultiAutoGainDialog can return: onModelAutoGainStateChanged
// closes a dialog of an ended session only if it is named here.
bool isMultiAutoGainDialog(Modal::Dialog kind)
{
    return kind == Modal::Dialog::selectAutoGainChannels || kind == Modal::Dialog::autoGainCountIn
        || kind == Modal::Dialog::autoGainInProgress || kind == Modal::Dialog::autoGainResults;
}

MainModalHost::MainModalHost(const Model& modelToUse, const korvalund::ActionDispatcher& dispatcherToUse)
    : ModalHost(modelToUse, dispatcherToUse)
    , connectMobileAppDialog(modelToUse, dispatcherToUse)
    , connectVirtualDeviceDialog(dispatcherToUse)
    , mixDestinationsDialog(modelToUse, dispatcherToUse)
    , gettingStartedWithPresetsDialog(dispatcherToUse)
    , presetImportFailureDialog(dispatcherToUse, modelToUse)
    , loadPresetDialog(modelToUse, dispatcherToUse)
    , savePresetDialog(modelToUse, dispatcherToUse)
    , renamePresetDialog(modelToUse, dispatcherToUse)
    , scanQrCodeDialog(modelToUse, dispatcherToUse)
    , presetWarningDialog(dispatcherToUse)
    , presetWriteFailureDialog(dispatcherToUse)
    , settingsNotSavedDialog(dispatcherToUse)
    , selectAutoGainChannelsDialog(modelToUse, dispatcherToUse)
    , autoGainCountInDialog(modelToUse, dispatcherToUse)
    , autoGainInProgressDialog(modelToUse, dispatcherToUse)
    , autoGainResultsDialog(modelToUse, dispatcherToUse)
    , mixerChannelVisibilityDialog(modelToUse, dispatcherToUse)
    , mixerChannelRoutingDialog(modelToUse, dispatcherToUse)
    , preampLinksDialog(modelToUse, dispatcherToUse)
    , autoGainCountInSettingsDialog(modelToUse, dispatcherToUse)
    , editMainMonitorGroupDialog(vov::MonitorGroup::main, modelToUse, dispatcherToUse)
    , editAltMonitorGroupDialog(vov::MonitorGroup::alternate, modelToUse, dispatcherToUse)
    , editAlt2MonitorGroupDialog(vov::MonitorGroup::alternate2, modelToUse, dispatcherToUse)
{
    addDialog(connectMobileAppDialog, ChildComponentIds::connectMobileAppDialogId);
    addDialog(connectVirtualDeviceDialog, ChildComponentIds::connectVirtualDeviceDialogId);
    addDialog(mixDestinationsDialog, ChildComponentIds::mixDestinationsDialogId);
    addDialog(gettingStartedWithPresetsDialog, ChildComponentIds::gettingStartedWithPresetsDialogId);
    addDialog(presetImportFailureDialog, ChildComponentIds::presetImportFailureDialogId);
    // A dialog cannot resize itself within the host, since its place depends on the window and the
    // anchor; it reports the change and the host places it again.
    loadPresetDialog.onHeightChanged = [this] { layOutAgainIfSized(); };
    addDialog(loadPresetDialog, ChildComponentIds::loadPresetDialogId);
    addDialog(savePresetDialog, ChildComponentIds::savePresetDialogId);
    addDialog(renamePresetDialog, ChildComponentIds::renamePresetDialogId);
    addDialog(scanQrCodeDialog, ChildComponentIds::scanQrCodeDialogId);
    addDialog(presetWarningDialog, ChildComponentIds::presetWarningDialogId);
    addDialog(presetWriteFailureDialog, ChildComponentIds::presetWriteFailureDialogId);
    addDialog(settingsNotSavedDialog, ChildComponentIds::settingsNotSavedDialogId);
    addDialog(selectAutoGainChannelsDialog, ChildComponentIds::selectAutoGainChannelsDialogId);
    addDialog(autoGainCountInDialog, ChildComponentIds::autoGainCountInDialogId);
    addDialog(autoGainInProgressDialog, ChildComponentIds::autoGainInProgressDialogId);
    addDialog(autoGainResultsDialog, ChildComponentIds::autoGainResultsDialogId);
    mixerChannelVisibilityDialog.onHeightChanged = [this] { layOutAgainIfSized(); };
    addDialog(mixerChannelVisibilityDialog, ChildComponentIds::mixerChannelLinksDialogId);
    mixerChannelRoutingDialog.onHeightChanged = [this] { layOutAgainIfSized(); };
    addDialog(mixerChannelRoutingDialog, ChildComponentIds::mixerChannelLinksDialogId);
    addDialog(preampLinksDialog, ChildComponentIds::preampLinksDialogId);
    addDialog(autoGainCountInSettingsDialog, ChildComponentIds::autoGainCountInSettingsDialogId);
    for (auto* edit : { &editMainMonitorGroupDialog, &editAltMonitorGroupDialog, &editAlt2MonitorGroupDialog })
        edit->onHeightChanged = [this] { layOutAgainIfSized(); };
    addDialog(editMainMonitorGroupDialog, ChildComponentIds::editMainMonitorGroupDialogId);
    addDialog(editAltMonitorGroupDialog, ChildComponentIds::editAltMonitorGroupDialogId);
    addDialog(editAlt2MonitorGroupDialog, ChildComponentIds::editAlt2MonitorGroupDialogId);
    // Runs after all dialogs are registered, since it works through the list: with no modal to
    // show, it hides them and then the host itself stays hidden.
    updateDialogVisibility();
}

MainModalHost::~MainModalHost()
{
    // The callbacks capture this host. Clearing them first means that a height change during
    // teardown cannot start a layout on a half-destroyed object.
    loadPresetDialog.onHeightChanged = nullptr;
    mixerChannelVisibilityDialog.onHeightChanged = nullptr;
    mixerChannelRoutingDialog.onHeightChanged = nullptr;
    for (auto* edit : { &editMainMonitorGroupDialog, &editAltMonitorGroupDialog, &editAlt2MonitorGroupDialog })
        edit->onHeightChanged = nullptr;
    // Detaches the dialogs in reverse order of adding while all of them still exist; the members
    // themselves are destroyed after this body.
    for (auto it = dialogs.rbegin(); it != dialogs.rend(); ++it)
        removeChildComponent(it->dialog);
}

// A group without a case of its own gets the main group's dialog, so the returned reference is
// valid for any value.
EditMonitorGroupDialog& MainModalHost::getEditMonitorGroupDialog(vov::MonitorGroup group) noexcept
{
    switch (group)
    {
        case vov::MonitorGroup::alternate:
            return editAltMonitorGroupDialog;
        case vov::MonitorGroup::alternate2:
            return editAlt2MonitorGroupDialog;
        case vov::MonitorGroup::main:
        default:
            return editMainMonitorGroupDialog;
    }
}

// The kind comes from the dialog itself, so the lookup key cannot differ from what the dialog
// reports on closing. The dialog is added without being made visible; updateDialogVisibility
// decides that later.
void MainModalHost::addDialog(ModalDialog& dialog, const juce::String& componentId)
{
    dialog.setComponentID(componentId);
    addChildComponent(dialog);
    dialogs.push_back({ dialog.getKind(), &dialog });
}

void MainModalHost::handleAction(const korvalund::Action& action)
{
    KC_ASSERT_MESSAGE_THREAD();
    // The base handles the general show, dismiss and close actions first; the two actions below
    // need a dialog filled in before it is shown.
    ModalHost::handleAction(action);
    if (const auto* confirmation = action.to<actions::ShowPresetConfirmationModal>())
    {
        // Configured before showModal, which measures the dialog, lays it out and may give it the
        // keyboard at once.
        presetWarningDialog.configure(confirmation->kind, confirmation->name, confirmation->onConfirm);
        Modal modal;
        modal.dialog = Modal::Dialog::presetConfirmation;
        // A click on the backdrop does not close this one: the base dismisses dismissible modals
        // only, so the user has to answer in the dialog.
        modal.dismissal = Modal::Dismissal::nonDismissible;
        showModal(modal);
    }
    else if (const auto* rename = action.to<actions::ShowRenamePresetModal>())
    {
        renamePresetDialog.setPresetName(rename->name);
        Modal modal;
        modal.dialog = Modal::Dialog::renamePreset;
        showModal(modal);
    }
}

void MainModalHost::setPresetFileRequests(const PresetFileRequests& requests)
{
    gettingStartedWithPresetsDialog.setFileRequests(requests);
    loadPresetDialog.setFileRequests(requests);
}

// Null means that this host has no such dialog. The base relies on it: showModal ignores a request
// for a kind that is not found here, as it belongs to another window.
ModalDialog* MainModalHost::getDialogFor(Modal::Dialog kind) const
{
    for (const auto& entry : dialogs)
        if (entry.kind == kind)
            return entry.dialog;
    return nullptr;
}

void MainModalHost::updateDialogVisibility()
{
    std::vector<ModalDialog*> all;
    for (const auto& entry : dialogs)
        all.push_back(entry.dialog);
    // Told before the dialog takes the keyboard focus, which makes its window the active one.
    showOnlyTheShownDialog(all, onDialogOpening);
}

// Follows the auto gain session with one modal per overall state. For example, countingIn shows
// autoGainCountIn, and a change to inProgress replaces it with autoGainInProgress. The base
// ignores a repeated request with the same dialog and dismissal, so notifications that change
// neither are harmless.
void MainModalHost::onModelAutoGainStateChanged(const Model& changed)
{
    KC_ASSERT_MESSAGE_THREAD();
    const auto session = changed.getAutoGainState();
    const auto* multi = autoGainDialog::findMultiSelectSession(session);
    if (multi == nullptr)
    {
        const auto& current = getCurrentModal();
        // Without a multi-channel session only a dialog of that session is closed; an unrelated
        // dialog that happens to be open stays.
        if (current.has_value() && isMultiAutoGainDialog(current->dialog))
            closeModal(current->dialog);
        return;
    }

    const auto overall = multi->getOverallState();
    Modal modal;
    modal.dialog = getMultiAutoGainDialog(overall);
    // Until the state counts as resolved the dialog has no close button and ignores the backdrop,
    // so a running session is not hidden by a stray click.
    modal.dismissal = isResolved(overall) ? Modal::Dismissal::dismissible : Modal::Dismissal::nonDismissible;
    showModal(modal);
}

void MainModalHost::resized()
{
    ModalHost::resized();
    const auto& current = getCurrentModal();
    if (! current.has_value())
        return;
    // Every registered dialog is placed by the current modal's anchor, not just the visible one,
    // so the shown dialog needs no special case.
    for (const auto& entry : dialogs)
        placeDialog(*entry.dialog, *current);
}

// A height callback can come before the host has a size; laying out then would squeeze the dialogs
// to nothing.
void MainModalHost::layOutAgainIfSized()
{
    if (getWidth() > 0 && getHeight() > 0)
        resized();
}

void MainModalHost::placeDialog(ModalDialog& dialog, const Modal& modal)
{
    // A window smaller than the dialog gets the dialog at the window's size: its content scrolls.
    const auto width = std::min(getWidth(), static_cast<int>(std::ceil(dialog.getMinimumWidth())));
    // Measured at the clamped width, so the width must be settled first. A dialog that wants 420.2
    // in a window 300 wide is rounded up to 421, cut to 300, and its height is then asked for at
    // 300.
    const auto height
        = std::min(getHeight(), static_cast<int>(std::ceil(dialog.getMinimumHeight(static_cast<float>(width)))));

    if (! modal.anchor.has_value())
    {
        dialog.setBounds(getLocalBounds().withSizeKeepingCentre(width, height));
        return;
    }

    auto* anchor = modal.anchor->component.get();
    // The anchor component may be gone while its dialog is open. The dialog then takes its new
    // size but keeps its last position.
    if (anchor == nullptr)
    {
        dialog.setSize(width, height);
        return;
    }
    // The anchor can sit anywhere in the window, so its bottom left corner is converted to host
    // coordinates before the offset is added.
    const auto corner
        = getLocalPoint(anchor, anchor->getLocalBounds().getBottomLeft().toFloat()) + modal.anchor->offset;
    auto x = juce::roundToInt(corner.x);
    const auto rightLimit = getWidth() - anchoredDialogInset;
    // Shifts the dialog left instead of narrowing it. With a right limit of 792, a dialog 300 wide
    // at x 600 would end at 900, so it moves to 492.
    if (x + width > rightLimit)
        x = rightLimit - width;
    dialog.setBounds(x, juce::roundToInt(corner.y), width, height);
}

} // namespace tamberly
