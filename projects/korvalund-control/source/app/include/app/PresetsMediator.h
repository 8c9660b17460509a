#pragma once

// Imports preset files into the model's list of presets. Message thread only.

#include "korvalund/actions/ActionDispatcher.h"
#include "model/Model.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace tamberly
{

// What a preset file says of itself: the metadata the model lists, and the product it was
// saved from. A preset file is XML: a "Preset" node with the metadata's properties and the
// saved "Device" node, whose "productId" names the product.
struct PresetFileSummary
{
    PresetMetadata metadata;
    std::uint32_t productId = 0;
};

namespace presetFile
{
// Larger files are not read: a preset of the largest interface is a small fraction of this.
constexpr std::size_t maximumSize = 2 * 1024 * 1024;

// None when the bytes are not valid UTF-8, not XML, not a preset, or name no product or preset.
std::optional<PresetFileSummary> read(const void* data, std::size_t size);
std::optional<PresetFileSummary> read(const juce::File& file);
} // namespace presetFile

class PresetsMediator : private korvalund::ActionDispatcher::Listener
{
public:
    PresetsMediator(const Model& model, const korvalund::ActionDispatcher& dispatcher);
    ~PresetsMediator() override;

    PresetsMediator(const PresetsMediator&) = delete;
    PresetsMediator& operator=(const PresetsMediator&) = delete;

private:
    void handleAction(const korvalund::Action& action) override;

    Model model;
    korvalund::ActionDispatcher dispatcher;
};

} // namespace tamberly
