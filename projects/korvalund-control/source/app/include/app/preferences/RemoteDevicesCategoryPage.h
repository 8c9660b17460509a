#pragma once

// The remote devices category of the preferences: while the remote-control server is not running,
// that it is not and why; every phone paired for remote control, by the name it gave, whether it
// is connected now, and a button that asks to remove it (the window's dialog host confirms); below
// them the button that opens the phone app's dialog in the main window. Message thread only.

#include "app/preferences/PreferenceCategoryPage.h"
#include "ui/ComponentIds.h"
#include "ui/buttons/TextButtonStyles.h"

#include "model/Model.h"

#include "korvalund/actions/ActionDispatcher.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>
#include <vector>

namespace tamberly
{

class RemoteDevicesCategoryPage : public PreferenceCategoryPage, private Model::Listener
{
public:
    using ChildComponentIds = componentIds::RemoteDevicesCategoryPageIds;

    RemoteDevicesCategoryPage(const Model& model, const korvalund::ActionDispatcher& dispatcher);
    ~RemoteDevicesCategoryPage() override;

    // One row per paired phone, in the model's order.
    int getNumberOfPhoneRows() const noexcept { return static_cast<int>(phoneRows.size()); }
    PreferenceRow& getPhoneRow(int index) const { return *phoneRows.at(static_cast<std::size_t>(index)).row; }
    SecondaryButtonCompact& getRemoveButton(int index) const
    {
        return *phoneRows.at(static_cast<std::size_t>(index)).removeButton;
    }
    SecondaryButton& getConnectButton() noexcept;
    // Shown only while the server is not running.
    PreferenceItem& getServerStatus() noexcept;
    const korvalund::Label& getServerStatusTitle() const noexcept;
    const korvalund::Label& getServerStatusReason() const noexcept;

private:
    class ConnectItem;
    class ServerStatusItem;

    struct PhoneRow
    {
        std::string publicKey;
        std::unique_ptr<SecondaryButtonCompact> removeButton;
        std::unique_ptr<PreferenceRow> row;
    };

    void onRemoteClientsChanged() override;
    void onRemoteServerFailureChanged() override;

    void updatePhoneRows();
    void rebuildPhoneRows(const std::vector<RemoteClient>& clients);
    void restack();

    Model model;
    korvalund::ActionDispatcher dispatcher;
    PreferenceSectionHeading heading;
    std::unique_ptr<ServerStatusItem> serverStatus;
    std::vector<PhoneRow> phoneRows;
    std::unique_ptr<ConnectItem> connectItem;
};

} // namespace tamberly
