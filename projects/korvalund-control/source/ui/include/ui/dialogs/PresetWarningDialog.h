#pragma once

// Asks before a stored preset is deleted or overwritten. The dialog host configures it from the
// request; the confirming button runs the request's callback once, and closing the dialog any
// way forgets it. Message thread only.

#include "ui/dialogs/PresetMessageDialog.h"

#include "model/actions/PresetActions.h"

#include <functional>

namespace tamberly
{

class PresetWarningDialog : public PresetMessageDialog
{
public:
    using Kind = actions::ShowPresetConfirmationModal::Kind;

    explicit PresetWarningDialog(const korvalund::ActionDispatcher& dispatcher);
    ~PresetWarningDialog() override;

    void configure(Kind kind, const juce::String& presetName, std::function<void()> onConfirm);
    void visibilityChanged() override;

private:
    std::function<void()> confirm;
};

} // namespace tamberly
