#pragma once

// Asks before the shown device is reset to its default settings. Message thread only.

#include "ui/dialogs/MessageDialog.h"

namespace tamberly
{

class FactoryResetConfirmationDialog : public MessageDialog
{
public:
    explicit FactoryResetConfirmationDialog(const korvalund::ActionDispatcher& dispatcher);

    // A new showing takes a new answer.
    void visibilityChanged() override;

private:
    // The dialog closes only once its dismissal is delivered: a double click would otherwise
    // answer twice.
    bool answered = false;
};

} // namespace tamberly
