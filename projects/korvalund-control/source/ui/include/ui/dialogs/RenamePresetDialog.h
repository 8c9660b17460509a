#pragma once

// Renames one stored preset; the dialog host tells it which before it opens. Keeping the old
// name closes the dialog without renaming. Message thread only.

#include "ui/dialogs/PresetNameDialog.h"

namespace tamberly
{

class RenamePresetDialog : public PresetNameDialog
{
public:
    using ChildComponentIds = componentIds::RenamePresetDialogIds;

    RenamePresetDialog(const Model& model, const korvalund::ActionDispatcher& dispatcher);
    ~RenamePresetDialog() override;

    void setPresetName(const juce::String& name);
    const juce::String& getPresetName() const noexcept { return presetName; }

private:
    juce::String getInitialName() const override { return presetName; }
    bool mayKeep(const juce::String& name) const override { return name == presetName; }
    actions::NotifyPresetWritten::Write getWrite() const override;
    std::optional<juce::String> accept(const juce::String& name) override;

    juce::String presetName;
};

} // namespace tamberly
