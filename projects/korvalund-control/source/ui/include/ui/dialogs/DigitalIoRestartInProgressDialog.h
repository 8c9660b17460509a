#pragma once

// Shown while the device restarts for a change of its digital inputs and outputs; it offers no
// answer, and the dialog host clears it when the restart ends. Message thread only.

#include "ui/dialogs/MessageDialog.h"

#include "model/Model.h"

namespace tamberly
{

class DigitalIoRestartInProgressDialog : public MessageDialog
{
public:
    DigitalIoRestartInProgressDialog(const Model& model, const korvalund::ActionDispatcher& dispatcher);

    // The device named is the one shown when the dialog appears.
    void visibilityChanged() override;

private:
    void updateTexts();

    Model model;
};

} // namespace tamberly
