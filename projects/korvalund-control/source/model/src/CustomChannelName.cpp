/*
 * Stores custom channel names as tree nodes and works out which name to show for a channel or a
 * pair. An entry is either mono, with one id and name, or stereo, with a pair name and a mono
 * entry for each side. Reading picks the kind from the node type, and the name builders then fall
 * back from the most specific name to the least, giving nothing when no custom name applies.
 */
#include "model/CustomChannelName.h"

#include "model/ModelLocalisation.h"
#include "model/TreeSchema.h"

#include "TreeValues.h"

namespace tamberly::customChannelName
{

namespace
{

namespace names = customChannelNamesTreeConstants;

std::optional<juce::String> nameIfSet(const juce::String& name)
{
    if (name.isEmpty())
        return std::nullopt;
    return name;
}

// The side's own name wins over the pair's. With a pair named "Keys", an unnamed left side and "L"
// as the localised abbreviation, the result is "Keys L".
std::optional<juce::String> sideName(
    const StereoEntry& pair, const MonoEntry& half, const juce::Identifier& sideAbbreviation)
{
    if (auto own = nameIfSet(half.customName))
        return own;
    if (pair.customName.isNotEmpty())
        return pair.customName + " " + modelLocalisation::localise(sideAbbreviation);
    return std::nullopt;
}

} // namespace

juce::ValueTree MonoEntry::toValueTree(const MonoEntry& entry)
{
    juce::ValueTree node(names::monoCustomChannelNameType);
    treeValues::writeId(node, commonTreeConstants::inputId, entry.id, "Custom name \"" + entry.customName + "\"");
    node.setProperty(names::customName, entry.customName, nullptr);
    return node;
}

std::optional<MonoEntry> MonoEntry::fromValueTree(juce::ValueTree node)
{
    if (! node.hasType(names::monoCustomChannelNameType))
        return std::nullopt;
    return MonoEntry { treeValues::readSourceId(node, commonTreeConstants::inputId),
        node[names::customName].toString() };
}

juce::ValueTree StereoEntry::toValueTree(const StereoEntry& entry)
{
    juce::ValueTree node(names::stereoCustomChannelNameType);
    node.setProperty(names::customName, entry.customName, nullptr);
    // Left goes first and right second: fromValueTree tells the sides apart by position alone.
    node.appendChild(MonoEntry::toValueTree(entry.left), nullptr);
    node.appendChild(MonoEntry::toValueTree(entry.right), nullptr);
    return node;
}

std::optional<StereoEntry> StereoEntry::fromValueTree(juce::ValueTree node)
{
    // Exactly two children are required, and both must read as mono entries, or the whole pair is
    // dropped.
    if (! node.hasType(names::stereoCustomChannelNameType) || node.getNumChildren() != 2)
        return std::nullopt;
    const auto left = MonoEntry::fromValueTree(node.getChild(0));
    const auto right = MonoEntry::fromValueTree(node.getChild(1));
    if (! left || ! right)
        return std::nullopt;
    return StereoEntry { node[names::customName].toString(), *left, *right };
}

juce::ValueTree toValueTree(const Entry& entry)
{
    // Dispatches on the kind held, so a new kind in the variant needs its own static toValueTree.
    return std::visit([](const auto& held) { return std::decay_t<decltype(held)>::toValueTree(held); }, entry);
}

std::optional<Entry> fromValueTree(juce::ValueTree node)
{
    if (node.hasType(names::monoCustomChannelNameType))
        if (auto mono = MonoEntry::fromValueTree(node))
            return Entry { *mono };
    if (node.hasType(names::stereoCustomChannelNameType))
        if (auto stereo = StereoEntry::fromValueTree(node))
            return Entry { *stereo };
    return std::nullopt;
}

bool isEntryFor(const vov::SourceId& id, const Entry& entry)
{
    if (const auto* mono = std::get_if<MonoEntry>(&entry))
        return mono->id == id;
    // Whatever is not mono is taken as stereo; std::get would throw for a third kind.
    const auto& stereo = std::get<StereoEntry>(entry);
    return stereo.left.id == id || stereo.right.id == id;
}

std::optional<juce::String> buildMonoCustomName(const Entry& entry, const vov::SourceId& id)
{
    if (const auto* mono = std::get_if<MonoEntry>(&entry))
        return mono->id == id ? nameIfSet(mono->customName) : std::nullopt;

    const auto& stereo = std::get<StereoEntry>(entry);
    if (stereo.left.id == id)
        if (auto name = sideName(stereo, stereo.left, modelLocalisation::keys::leftAbbreviated))
            return name;
    // Also reached when the left id matched but gave no name.
    if (stereo.right.id == id)
        return sideName(stereo, stereo.right, modelLocalisation::keys::rightAbbreviated);
    return std::nullopt;
}

// The pair's own name wins. Otherwise one named side is enough, and the passed name fills in for
// the other: left "Kick" with an unnamed right and rightName "Input 2" gives "Kick / Input 2". A
// mono entry, or a pair with no names at all, gives nothing.
std::optional<juce::String> buildStereoCustomName(
    const Entry& entry, const juce::String& leftName, const juce::String& rightName)
{
    const auto* stereo = std::get_if<StereoEntry>(&entry);
    if (stereo == nullptr)
        return std::nullopt;
    if (stereo->customName.isNotEmpty())
        return stereo->customName;
    if (stereo->left.customName.isEmpty() && stereo->right.customName.isEmpty())
        return std::nullopt;
    const auto& left = stereo->left.customName.isNotEmpty() ? stereo->left.customName : leftName;
    const auto& right = stereo->right.customName.isNotEmpty() ? stereo->right.customName : rightName;
    return left + " / " + right;
}

} // namespace tamberly::customChannelName
