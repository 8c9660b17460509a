/*
 * Turns presets into XML files and back, and works out the folders and file names they go under.
 * Reading a file loads its bytes within a size limit and passes them to the overload for bytes,
 * which refuses at the first check that fails. Writing goes from createText() through writeText()
 * to the atomic replacement, so a failed write leaves the earlier preset in place.
 */
#include "app/PresetFile.h"

#include "app/SettingsFile.h"

#include "AtomicFileWrite.h"
#include "UserFileRead.h"

#include "model/PresetName.h"
#include "model/TreeSchema.h"

#include "vov/StoredNumber.h"

#include "korvalund/documents/UntrustedXml.h"
#include "korvalund/platform/CommandLine.h"

#include <limits>

namespace tamberly::presetFile
{

namespace
{

constexpr const char* presetsFolderName = "Presets";
constexpr const char* customExportOption = "--custom-preset-export-location=";

// "Tamberly Duon 4th Gen Orvane Edition" shares the folder of "Tamberly Duon 4th Gen".
juce::String withoutEditionSuffix(const juce::String& fullName)
{
    auto words = juce::StringArray::fromTokens(fullName, " ", "");
    words.removeEmptyStrings();
    // Six words ending in "Orvane Edition" lose the last two, leaving "Tamberly Duon 4th Gen". A
    // name of just two words is kept, as nothing would remain of it. Joining also reduces runs of
    // spaces to one.
    if (words.size() > 2 && words[words.size() - 1] == "Edition")
        words.removeRange(words.size() - 2, 2);
    return words.joinIntoString(" ");
}

} // namespace

utils::Result<PresetFileSummary> read(const void* data, std::size_t size)
{
    const auto refuse = [](const char* reason) { return utils::unexpected(utils::error(reason)); };
    if (size == 0)
        return refuse("the file is empty");
    if (size > maximumSize)
        return refuse("the file is too large to be read");
    const auto xml = korvalund::parseUntrustedXml(data, size);
    if (xml == nullptr)
        return refuse("the file is not well-formed XML in UTF-8");
    const auto tree = juce::ValueTree::fromXml(*xml);
    if (! tree.hasType(presetsTreeConstants::presetSubTreeType))
        return refuse("the file holds no preset");
    const auto device = tree.getChildWithName(deviceTreeConstants::deviceTreeType);
    const auto productId = vov::storedNumber::toInt64Or(device[deviceTreeConstants::productId], -1);
    // The fallback of -1 lies outside the range, so one check covers it and numbers that are too
    // large: 4294967295 passes, while 4294967296 is refused instead of wrapping to 0 in the cast
    // below.
    if (productId < 0 || productId > static_cast<juce::int64>(std::numeric_limits<std::uint32_t>::max()))
        return refuse("the preset names no product");
    auto metadata = PresetMetadata::fromValueTree(tree);
    if (! metadata)
        return utils::unexpected(metadata.error());
    if (metadata->version > formatVersion)
        return refuse("the preset was saved by a later version of the application");
    if (metadata->name.trim().isEmpty())
        return refuse("the preset has no name");
    // A ValueTree is a counted handle, so the device part stays alive after the tree around it is
    // gone.
    return PresetFileSummary { std::move(*metadata), static_cast<std::uint32_t>(productId), device };
}

utils::Result<PresetFileSummary> read(const juce::File& file)
{
    const auto bytes = readUserFile(file, maximumSize);
    if (! bytes)
        return utils::unexpected(
            utils::error(bytes.error().kind == UserFileReadFailure::Kind::missing ? std::string("the file is not there")
                                                                                  : bytes.error().reason));
    return read(bytes->getData(), bytes->getSize());
}

juce::String createText(const PresetMetadata& metadata, const juce::ValueTree& device)
{
    auto tree = PresetMetadata::toValueTree(metadata);
    // A tree node has one parent at most, so a copy is attached and the caller's device tree stays
    // where it is.
    tree.appendChild(device.createCopy(), nullptr);
    const auto xml = tree.createXml();
    return xml != nullptr ? xml->toString() : juce::String();
}

utils::Result<void> write(const juce::File& file, const PresetMetadata& metadata, const juce::ValueTree& device)
{
    return writeText(file, createText(metadata, device));
}

utils::Result<void> writeText(const juce::File& file, const juce::String& text)
{
    // createText() gives an empty string when no XML could be made; stopping here keeps that from
    // replacing a good preset with an empty file.
    if (text.isEmpty())
        return utils::unexpected(utils::error("the preset has nothing to write"));
    return replaceFileAtomically(file, text);
}

std::optional<juce::File> getFolder(const ProductName& product)
{
    const auto name = withoutEditionSuffix(product.full());
    // A product name comes from the device: it must name one folder inside "Presets", no other.
    if (! presetName::check(name))
        return std::nullopt;
    return getUserPreferencesDirectory().getChildFile(presetsFolderName).getChildFile(name);
}

std::optional<juce::File> getCustomExportFolder()
{
    for (const auto& argument : korvalund::getCommandLineParameters())
    {
        // The first argument with this option decides: if its path is relative, the search ends
        // without a folder, even when a later one is absolute.
        if (! argument.startsWith(customExportOption))
            continue;
        const auto path = argument.fromFirstOccurrenceOf(customExportOption, false, false);
        if (juce::File::isAbsolutePath(path))
            return juce::File(path);
        return std::nullopt;
    }
    return std::nullopt;
}

juce::File withPresetExtension(const juce::File& chosen)
{
    if (chosen.getFileName().endsWithIgnoreCase(fileExtension))
        return chosen;
    // The extension is appended, not exchanged, so a name such as "Mix v1.2" keeps its ".2".
    return chosen.getSiblingFile(chosen.getFileName() + fileExtension);
}

} // namespace tamberly::presetFile
