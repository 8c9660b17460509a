#pragma once

// The preferences window's dialog host: it owns the window's four dialogs (factory reset
// confirmation, removal of a paired phone, device restart confirmation and restart in progress),
// opens the first three on the actions that ask for them and shows each centred. Message thread
// only.

#include "ui/dialogs/DeviceRestartDialog.h"
#include "ui/dialogs/DigitalIoRestartInProgressDialog.h"
#include "ui/dialogs/FactoryResetConfirmationDialog.h"
#include "ui/dialogs/RemoveRemoteDeviceConfirmationDialog.h"
#include "ui/modal/ModalHost.h"

#include <vector>

namespace tamberly
{

class PreferencesModalHost : public ModalHost
{
public:
    using ChildComponentIds = componentIds::PreferencesModalHostIds;

    PreferencesModalHost(const Model& model, const korvalund::ActionDispatcher& dispatcher);
    ~PreferencesModalHost() override;

    FactoryResetConfirmationDialog& getFactoryResetDialog() noexcept { return factoryResetDialog; }
    RemoveRemoteDeviceConfirmationDialog& getRemoveRemoteDeviceDialog() noexcept { return removeRemoteDeviceDialog; }
    DeviceRestartDialog& getDeviceRestartDialog() noexcept { return deviceRestartDialog; }
    DigitalIoRestartInProgressDialog& getRestartInProgressDialog() noexcept { return restartInProgressDialog; }
    // The dialog that serves the kind, or null when the main window's host serves it.
    ModalDialog* getDialogFor(Modal::Dialog kind) const override;

    void updateDialogVisibility() override;
    void handleAction(const korvalund::Action& action) override;
    void resized() override;

private:
    struct Entry
    {
        Modal::Dialog kind;
        ModalDialog* dialog;
    };

    void addDialog(ModalDialog& dialog, const juce::String& componentId);
    void show(Modal::Dialog kind);

    FactoryResetConfirmationDialog factoryResetDialog;
    RemoveRemoteDeviceConfirmationDialog removeRemoteDeviceDialog;
    DeviceRestartDialog deviceRestartDialog;
    DigitalIoRestartInProgressDialog restartInProgressDialog;
    std::vector<Entry> dialogs;
};

} // namespace tamberly
