#pragma once

// The presets button's dialog once the shown product has presets: one row per stored preset in
// the model's order, the active one ticked. A click loads the preset; each row's options menu
// renames, overwrites, deletes or exports it (overwrite and delete ask first). The footer saves a
// new preset or imports preset files. The dialog only dispatches: the presets mediator does the
// work and the rows follow the model, once per change and only while the dialog is open; a user
// with thousands of presets waits for the rows in view alone. Message thread only.

#include "ui/dialogs/PresetFileRequests.h"
#include "ui/modal/MenuDialog.h"

#include "model/Model.h"

namespace tamberly
{

class LoadPresetDialog : public MenuDialog, public Model::Listener
{
public:
    using ChildComponentIds = componentIds::LoadPresetDialogIds;

    // The ids of a row's options, in menu order.
    enum Option
    {
        renameOption = 1,
        overwriteOption,
        deleteOption,
        exportOption,
    };

    LoadPresetDialog(const Model& model, const korvalund::ActionDispatcher& dispatcher);
    ~LoadPresetDialog() override;

    void setFileRequests(PresetFileRequests requests) { fileRequests = std::move(requests); }

    // The rows changed, and with them the size the dialog needs: while it shows, an import or a
    // rename made from it lists its result at once.
    std::function<void()> onHeightChanged;

    // The row of the named preset while it is in view or near it, or null.
    MenuItem* findRow(const juce::String& presetName) const;
    const std::vector<juce::String>& getPresetNames() const noexcept { return presetNames; }
    // Runs the option of the named preset's row as its options menu does.
    void chooseOption(const juce::String& presetName, Option option);

    void onTamberlyDeviceConnected() override;
    void onPresetsAdded(const Model& changed, const std::vector<PresetMetadata>& added) override;
    void onPresetRemoved(const Model& changed) override;
    void onPresetUpdated(const Model& changed) override;
    void onActivePresetChanged(const Model& changed) override;

    float getMinimumWidth() const override;
    void visibilityChanged() override;

private:
    void rebuildRows();
    std::unique_ptr<MenuItem> buildRow(int index);
    void runOption(const juce::String& presetName, Option option);

    Model model;
    const korvalund::ActionDispatcher dispatcher;
    PresetFileRequests fileRequests;
    std::vector<juce::String> presetNames;
    std::optional<juce::String> activePreset;
    // The model changed while the dialog was closed: the rows are read again as it opens.
    bool rowsOutOfDate = true;
};

} // namespace tamberly
