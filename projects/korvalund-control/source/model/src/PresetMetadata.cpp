/*
 * Stores a preset's name, format version and dates as one tree node and reads them back. Only an
 * unreadable version makes reading fail; a missing name or date gets a default.
 */
#include "model/PresetMetadata.h"

#include "model/TreeSchema.h"
#include "vov/StoredNumber.h"

namespace tamberly
{

namespace
{

namespace presets = presetsTreeConstants;

juce::Time readTime(const juce::ValueTree& node, const juce::Identifier& property)
{
    // A default juce::Time is the epoch, so a missing date reads as the start of 1970.
    if (! node.hasProperty(property))
        return {};
    return juce::Time::fromISO8601(node[property].toString());
}

} // namespace

juce::ValueTree PresetMetadata::toValueTree(const PresetMetadata& metadata)
{
    juce::ValueTree node(presets::presetSubTreeType);
    node.setProperty(presets::presetName, metadata.name, nullptr);
    node.setProperty(presets::presetVersion, metadata.version, nullptr);
    // Passing false writes the compact form without dividers, which fromISO8601 reads as well.
    node.setProperty(presets::dateCreated, metadata.dateCreated.toISO8601(false), nullptr);
    node.setProperty(presets::dateModified, metadata.dateModified.toISO8601(false), nullptr);
    return node;
}

utils::Result<PresetMetadata> PresetMetadata::fromValueTree(const juce::ValueTree& node)
{
    // A missing version counts as 0 and is accepted; one that is present but not readable as an
    // integer is an error.
    const auto version = vov::storedNumber::toInt(node.getProperty(presets::presetVersion, 0));
    if (! version)
        return utils::unexpected(utils::error("its format version is no number this application can read"));
    return PresetMetadata { node[presets::presetName].toString(), *version, readTime(node, presets::dateCreated),
        readTime(node, presets::dateModified) };
}

} // namespace tamberly
