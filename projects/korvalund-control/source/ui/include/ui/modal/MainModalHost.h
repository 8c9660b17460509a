#pragma once

// The main window's dialog host: it builds one dialog per kind the main window shows, keeps them
// hidden, shows the one of the current modal centred or under its anchor, and hides the rest.
// Message thread only.

#include "ui/dialogs/ConnectMobileAppDialog.h"
#include "ui/dialogs/GettingStartedWithPresetsDialog.h"
#include "ui/dialogs/LoadPresetDialog.h"
#include "ui/dialogs/PresetImportFailureDialog.h"
#include "ui/dialogs/PresetWarningDialog.h"
#include "ui/dialogs/PresetWriteFailureDialog.h"
#include "ui/dialogs/RenamePresetDialog.h"
#include "ui/dialogs/SavePresetDialog.h"
#include "ui/dialogs/ScanQrCodeDialog.h"
#include "ui/dialogs/SettingsNotSavedDialog.h"
#include "ui/inputs/PreampLinksDialog.h"
#include "ui/inputs/autogain/AutoGainCountInDialog.h"
#include "ui/inputs/autogain/AutoGainCountInSettingsDialog.h"
#include "ui/inputs/autogain/AutoGainInProgressDialog.h"
#include "ui/inputs/autogain/AutoGainResultsDialog.h"
#include "ui/inputs/autogain/SelectAutoGainChannelsDialog.h"
#include "ui/mixer/dialogs/MixDestinationsDialog.h"
#include "ui/mixer/dialogs/MixerChannelRoutingDialog.h"
#include "ui/mixer/dialogs/MixerChannelVisibilityDialog.h"
#include "ui/modal/ConnectVirtualDeviceDialog.h"
#include "ui/modal/ModalHost.h"
#include "ui/routing/EditMonitorGroupDialog.h"

#include <functional>
#include <vector>

namespace tamberly
{

// The dialog a multi-select auto-gain session shows in that overall state.
Modal::Dialog getMultiAutoGainDialog(AutoGainState overall);
bool isMultiAutoGainDialog(Modal::Dialog kind);

class MainModalHost : public ModalHost
{
public:
    using ChildComponentIds = componentIds::MainModalHostIds;

    // The least room kept between an anchored dialog's right edge and the host's.
    static constexpr int anchoredDialogInset = 8;

    MainModalHost(const Model& model, const korvalund::ActionDispatcher& dispatcher);
    ~MainModalHost() override;

    void updateDialogVisibility() override;
    void resized() override;

    // Called when one of its dialogs is about to show (not when the one shown is laid out again).
    std::function<void()> onDialogOpening;
    // A preset confirmation opens the warning dialog, which cannot be closed by the user; a rename
    // request opens the rename dialog on that preset.
    void handleAction(const korvalund::Action& action) override;

    // The application's file chooser, for the preset dialogs that import and export.
    void setPresetFileRequests(const PresetFileRequests& requests);

    // A multi-select auto-gain session shows the dialog of its overall state: the three running
    // states cannot be closed by the user, the resolved ones can. Without such a session an
    // auto-gain dialog still showing is cleared as the application clears it.
    void onModelAutoGainStateChanged(const Model& changed) override;

    ConnectMobileAppDialog& getConnectMobileAppDialog() noexcept { return connectMobileAppDialog; }
    ConnectVirtualDeviceDialog& getConnectVirtualDeviceDialog() noexcept { return connectVirtualDeviceDialog; }
    MixDestinationsDialog& getMixDestinationsDialog() noexcept { return mixDestinationsDialog; }
    ScanQrCodeDialog& getScanQrCodeDialog() noexcept { return scanQrCodeDialog; }
    GettingStartedWithPresetsDialog& getGettingStartedWithPresetsDialog() noexcept { return gettingStartedWithPresetsDialog; }
    PresetImportFailureDialog& getPresetImportFailureDialog() noexcept { return presetImportFailureDialog; }
    LoadPresetDialog& getLoadPresetDialog() noexcept { return loadPresetDialog; }
    SavePresetDialog& getSavePresetDialog() noexcept { return savePresetDialog; }
    RenamePresetDialog& getRenamePresetDialog() noexcept { return renamePresetDialog; }
    PresetWarningDialog& getPresetWarningDialog() noexcept { return presetWarningDialog; }
    PresetWriteFailureDialog& getPresetWriteFailureDialog() noexcept { return presetWriteFailureDialog; }
    SettingsNotSavedDialog& getSettingsNotSavedDialog() noexcept { return settingsNotSavedDialog; }
    SelectAutoGainChannelsDialog& getSelectAutoGainChannelsDialog() noexcept { return selectAutoGainChannelsDialog; }
    AutoGainCountInDialog& getAutoGainCountInDialog() noexcept { return autoGainCountInDialog; }
    AutoGainInProgressDialog& getAutoGainInProgressDialog() noexcept { return autoGainInProgressDialog; }
    AutoGainResultsDialog& getAutoGainResultsDialog() noexcept { return autoGainResultsDialog; }
    MixerChannelVisibilityDialog& getMixerChannelVisibilityDialog() noexcept { return mixerChannelVisibilityDialog; }
    MixerChannelRoutingDialog& getMixerChannelRoutingDialog() noexcept { return mixerChannelRoutingDialog; }
    PreampLinksDialog& getPreampLinksDialog() noexcept { return preampLinksDialog; }
    AutoGainCountInSettingsDialog& getAutoGainCountInSettingsDialog() noexcept { return autoGainCountInSettingsDialog; }
    EditMonitorGroupDialog& getEditMonitorGroupDialog(vov::MonitorGroup group) noexcept;
    // The dialog that serves the kind, or null when another host serves it.
    ModalDialog* getDialogFor(Modal::Dialog kind) const override;

private:
    struct Entry
    {
        Modal::Dialog kind;
        ModalDialog* dialog;
    };

    void addDialog(ModalDialog& dialog, const juce::String& componentId);
    void placeDialog(ModalDialog& dialog, const Modal& modal);
    // A dialog whose height changed is placed again; an unsized host has nothing to place.
    void layOutAgainIfSized();

    ConnectMobileAppDialog connectMobileAppDialog;
    ConnectVirtualDeviceDialog connectVirtualDeviceDialog;
    MixDestinationsDialog mixDestinationsDialog;
    GettingStartedWithPresetsDialog gettingStartedWithPresetsDialog;
    PresetImportFailureDialog presetImportFailureDialog;
    LoadPresetDialog loadPresetDialog;
    SavePresetDialog savePresetDialog;
    RenamePresetDialog renamePresetDialog;
    ScanQrCodeDialog scanQrCodeDialog;
    PresetWarningDialog presetWarningDialog;
    PresetWriteFailureDialog presetWriteFailureDialog;
    SettingsNotSavedDialog settingsNotSavedDialog;
    SelectAutoGainChannelsDialog selectAutoGainChannelsDialog;
    AutoGainCountInDialog autoGainCountInDialog;
    AutoGainInProgressDialog autoGainInProgressDialog;
    AutoGainResultsDialog autoGainResultsDialog;
    MixerChannelVisibilityDialog mixerChannelVisibilityDialog;
    MixerChannelRoutingDialog mixerChannelRoutingDialog;
    PreampLinksDialog preampLinksDialog;
    AutoGainCountInSettingsDialog autoGainCountInSettingsDialog;
    EditMonitorGroupDialog editMainMonitorGroupDialog;
    EditMonitorGroupDialog editAltMonitorGroupDialog;
    EditMonitorGroupDialog editAlt2MonitorGroupDialog;
    // In the order of the visibility pass; later dialogs join with their kinds.
    std::vector<Entry> dialogs;
};

} // namespace tamberly
