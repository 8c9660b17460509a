#pragma once

// Asks before a change that restarts the shown device is applied; the change waits in the device
// mediation for the answer. Message thread only.

#include "ui/dialogs/MessageDialog.h"

#include "model/Model.h"

namespace tamberly
{

class DeviceRestartDialog : public MessageDialog
{
public:
    DeviceRestartDialog(const Model& model, const korvalund::ActionDispatcher& dispatcher);

    // A further warning under the standard one; empty text shows none.
    void setAdditionalWarning(const juce::String& text);
    const juce::String& getAdditionalWarning() const noexcept { return additionalWarning; }

    // The device named is the one shown when the dialog appears.
    void visibilityChanged() override;

private:
    void updateTexts();

    Model model;
    juce::String additionalWarning;
};

} // namespace tamberly
