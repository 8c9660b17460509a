#pragma once

// The main window's dialog host: it builds one dialog per kind the main window shows, keeps them
// hidden, shows the one of the current modal centred or under its anchor, and hides the rest.
// Message thread only.

#include "ui/modal/ConnectVirtualDeviceDialog.h"
#include "ui/modal/ModalHost.h"

#include <vector>

namespace tamberly
{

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

    ConnectVirtualDeviceDialog& getConnectVirtualDeviceDialog() noexcept { return connectVirtualDeviceDialog; }
    // The dialog that serves the kind, or null when another host serves it.
    ModalDialog* getDialogFor(Modal::Dialog kind) const;

private:
    struct Entry
    {
        Modal::Dialog kind;
        ModalDialog* dialog;
    };

    void addDialog(Modal::Dialog kind, ModalDialog& dialog, const juce::String& componentId);
    void placeDialog(ModalDialog& dialog, const Modal& modal);

    ConnectVirtualDeviceDialog connectVirtualDeviceDialog;
    // In the order of the visibility pass; later dialogs join with their kinds.
    std::vector<Entry> dialogs;
};

} // namespace tamberly
