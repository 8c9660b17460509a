#pragma once

// Asks before a paired phone is removed: the phone then has to be paired again by hand.
// Message thread only.

#include "ui/ComponentIds.h"
#include "ui/dialogs/MessageDialog.h"

namespace tamberly
{

class RemoveRemoteDeviceConfirmationDialog : public MessageDialog
{
public:
    using ChildComponentIds = componentIds::RemoveRemoteDeviceConfirmationDialogIds;

    explicit RemoveRemoteDeviceConfirmationDialog(const korvalund::ActionDispatcher& dispatcher);

    // The phone's name goes into the warning as plain text, as it is.
    void setRemoteDeviceName(const juce::String& name);
};

} // namespace tamberly
