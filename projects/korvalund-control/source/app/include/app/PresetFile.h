#pragma once

// A preset on disk: a ".kd2" file in the shown product's preset folder, or one the user imports or
// exports. Its bytes are outside input wherever they come from. Message thread only.

#include "model/PresetMetadata.h"
#include "model/ProductName.h"

#include "utils/Error.h"

#include <juce_data_structures/juce_data_structures.h>

#include <cstddef>
#include <cstdint>
#include <optional>

namespace tamberly
{

// What a preset file says of itself: the metadata the model lists, the product it was saved from
// and the saved "Device" node. A preset file is XML: a "Preset" node with the metadata's
// properties and the saved "Device" node, whose "productId" names the product.
struct PresetFileSummary
{
    PresetMetadata metadata;
    std::uint32_t productId = 0;
    juce::ValueTree device;
};

namespace presetFile
{
// Larger files are not read: a preset of the largest interface is a small fraction of this.
constexpr std::size_t maximumSize = 2 * 1024 * 1024;
// The format this application writes; a file of a later format is not read, since its values may
// mean something this version does not know.
constexpr int formatVersion = 1;
constexpr const char* fileExtension = ".kd2";

// An error saying why, for the user, when the bytes are not valid UTF-8, not XML, not a preset, of
// a later or an unreadable format, or name no product or preset; for a file, also when it is no
// regular file (a FIFO, a device: never waited on) or cannot be read.
utils::Result<PresetFileSummary> read(const void* data, std::size_t size);
utils::Result<PresetFileSummary> read(const juce::File& file);

// The file's text: the metadata's "Preset" node holding a copy of the device node.
juce::String createText(const PresetMetadata& metadata, const juce::ValueTree& device);
// Through a temporary file renamed over the old one, so a preset is never left half written.
utils::Result<void> write(const juce::File& file, const PresetMetadata& metadata, const juce::ValueTree& device);
utils::Result<void> writeText(const juce::File& file, const juce::String& text);

// The folder of one product's presets: "Presets" in the user's settings folder, then the product's
// full name without an edition suffix, so that an edition shares its product's presets. None for a
// name that cannot name a folder.
std::optional<juce::File> getFolder(const ProductName& product);
// The folder that "--custom-preset-export-location=" names, when it names an absolute one: exports
// go there under the preset's name and no chooser opens.
std::optional<juce::File> getCustomExportFolder();
// The file that an export to the chosen file writes: ".kd2" is added when the name lacks it.
juce::File withPresetExtension(const juce::File& chosen);
} // namespace presetFile

} // namespace tamberly
