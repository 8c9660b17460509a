#pragma once

// The user's presets of the shown product: lists the product's preset folder into the model while
// a device is shown, and saves, loads, overwrites, renames, deletes, exports and imports preset
// files as the preset actions ask. Whether the device still matches the active preset is kept up
// to date as the device changes. Every save, overwrite, rename and export is answered with
// NotifyPresetWritten or NotifyPresetWriteFailed; an import or a load that fails opens the import
// failure dialog, an import that succeeds the preset list. Message thread only.

#include "app/PresetFile.h"

#include "korvalund/actions/ActionDispatcher.h"
#include "model/Model.h"
#include "model/actions/PresetActions.h"

#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace tamberly
{

class PresetsMediator : private korvalund::ActionDispatcher::Listener, private Model::Listener
{
public:
    PresetsMediator(const Model& model, const korvalund::ActionDispatcher& dispatcher);
    ~PresetsMediator() override;

    PresetsMediator(const PresetsMediator&) = delete;
    PresetsMediator& operator=(const PresetsMediator&) = delete;

    // The file of the named preset of the shown product; none without a device or for a name that
    // cannot name a preset file.
    std::optional<juce::File> getPresetFile(const juce::String& name) const;

private:
    void handleAction(const korvalund::Action& action) override;

    void onTamberlyDeviceConnected() override;
    void onTamberlyDeviceDisconnected() override;
    void onDeviceStateChanged(const Model&) override;

    // A file that was not imported or loaded: the reason analytics counts, and the file's name
    // with what went wrong, for the user.
    struct ImportFailure
    {
        actions::NotifyPresetImportFailed::FailReason reason;
        juce::String details;
    };

    void listPresetsOfShownProduct();
    void forgetActivePreset();
    void makeActive(const juce::String& name, DeviceState state);
    utils::expected<PresetFileSummary, ImportFailure> readForShownProduct(const juce::File& file) const;
    void show(Modal::Dialog dialog) const;
    // Shows the dialog that tells of a failed write or import.
    void tell(Modal::Dialog failure) const;
    void reportImportFailures(actions::ImportPresets::Method method, const std::vector<ImportFailure>& failures) const;
    void finishWrite(
        actions::NotifyPresetWritten::Write write, const juce::String& name, const utils::Result<void>& outcome) const;

    utils::Result<void> save(const juce::String& name);
    void load(const juce::String& name);
    utils::Result<void> overwrite(const juce::String& name);
    utils::Result<void> rename(const juce::String& oldName, const juce::String& newName);
    void remove(const juce::String& name);
    utils::Result<void> exportTo(const juce::String& name, const juce::File& chosen);
    void import(const actions::ImportPresets& action);
    // The names of the entries in the product's preset folder and the files of the listed presets:
    // an import tests its candidate names against these, in one pass of the folder and the list.
    // File names as their UTF-8 bytes, as the folder holds them: hashed, not compared character by
    // character, so that 10,000 candidates among 10,000 presets cost milliseconds.
    using TakenFileNames = std::unordered_set<std::string>;
    TakenFileNames findTakenFileNames() const;
    std::optional<ImportFailure> importFile(const juce::File& file, TakenFileNames& taken);

    Model model;
    korvalund::ActionDispatcher dispatcher;
    // The state of the active preset, which the device is compared with as it changes.
    std::optional<DeviceState> activePresetState;
};

} // namespace tamberly
