#pragma once

// Saves the device's current settings as a new preset under the typed name. Message thread only.

#include "ui/dialogs/PresetNameDialog.h"

namespace tamberly
{

class SavePresetDialog : public PresetNameDialog
{
public:
    using ChildComponentIds = componentIds::SavePresetDialogIds;

    SavePresetDialog(const Model& model, const korvalund::ActionDispatcher& dispatcher);
    ~SavePresetDialog() override;

private:
    juce::String getInitialName() const override;
    actions::NotifyPresetWritten::Write getWrite() const override;
    std::optional<juce::String> accept(const juce::String& name) override;
};

} // namespace tamberly
