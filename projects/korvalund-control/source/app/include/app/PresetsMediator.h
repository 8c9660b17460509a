#pragma once

// The user's presets of the shown product: lists the product's preset folder into the model while
// a device is shown, and saves, loads, overwrites, renames, deletes, exports and imports preset
// files as the preset actions ask. Whether the device still matches the active preset is kept up
// to date as the device changes. Message thread only.

#include "app/PresetFile.h"

#include "korvalund/actions/ActionDispatcher.h"
#include "model/Model.h"

#include <optional>

namespace tamberly
{

namespace actions
{
class ImportPresets;
} // namespace actions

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

    void listPresetsOfShownProduct();
    void forgetActivePreset();
    void makeActive(const juce::String& name, DeviceState state);
    std::optional<PresetFileSummary> readForShownProduct(const juce::File& file, bool reportFailure) const;

    void save(const juce::String& name);
    void load(const juce::String& name);
    void overwrite(const juce::String& name);
    void rename(const juce::String& oldName, const juce::String& newName);
    void remove(const juce::String& name);
    void exportTo(const juce::String& name, const juce::File& chosen);
    void import(const actions::ImportPresets& action);

    Model model;
    korvalund::ActionDispatcher dispatcher;
    // The state of the active preset, which the device is compared with as it changes.
    std::optional<DeviceState> activePresetState;
};

} // namespace tamberly
