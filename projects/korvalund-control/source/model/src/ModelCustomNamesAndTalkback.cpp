/*
 * Manages two separate parts of the device tree: custom input names and talkback settings. A name
 * entry is either a mono node or a stereo node with its halves as children, and the setters let
 * either the pair or its halves carry a name, blanking the other side. Talkback getters parse the
 * whole talkback value and pick one field from it, while the setters write to the node directly
 * and then notify.
 */
#include "model/Matchers.h"
#include "model/Model.h"
#include "model/StoredLevel.h"
#include "model/TreeSchema.h"

#include "korvalund/platform/ValueTreeSearch.h"

#include "ModelSetters.h"

namespace tamberly
{

namespace
{

namespace names = customChannelNamesTreeConstants;
namespace talkback = talkbackTreeConstants;

// The two lookups can be chained without a check because a missing child gives an invalid tree,
// which has no children itself. A loop over the result then simply runs zero times.
juce::ValueTree entriesNode(const juce::ValueTree& device)
{
    return device.getChildWithName(names::customChannelNamesTreeType).getChildWithName(names::inputsSubtreeType);
}

// The match can be one half of a stereo entry, which is why callers go on to ask
// getStereoCustomNameParent for the node above it.
juce::ValueTree findEntryNode(const Model& model, const vov::SourceId& id)
{
    const auto entries = entriesNode(model.getDeviceSubtree());
    if (! entries.isValid())
        return {};
    return korvalund::findMatchingTree(entries, matchers::hasMatchingInputId(id));
}

// Listeners receive the entry as parsed back from the tree, not the setter's argument. A node that
// does not parse is not reported.
void reportEntry(const Model& model, const juce::ValueTree& node)
{
    if (const auto entry = customChannelName::fromValueTree(node))
        model.callListeners(&Model::Listener::onCustomInputNameChanged, model, *entry);
}

} // namespace

juce::ValueTree Model::getCustomChannelNamesSubtree() const
{
    return modelSetters::deviceChild(*this, names::customChannelNamesTreeType);
}

// Nodes that do not parse are left out, so the list can be shorter than the number of child nodes.
std::vector<customChannelName::Entry> Model::getCustomInputNameEntries(const juce::ValueTree& device)
{
    std::vector<customChannelName::Entry> entries;
    for (const auto& child : entriesNode(device))
        if (auto entry = customChannelName::fromValueTree(child))
            entries.push_back(std::move(*entry));
    return entries;
}

std::vector<customChannelName::Entry> Model::getCustomInputNameEntries() const
{
    return getCustomInputNameEntries(getDeviceSubtree());
}

// For either half of a stereo pair the result is the entry of the whole pair.
std::optional<customChannelName::Entry> Model::findCustomNameEntry(const vov::SourceId& id) const
{
    const auto node = findEntryNode(*this, id);
    if (! node.isValid())
        return std::nullopt;
    return customChannelName::fromValueTree(getStereoCustomNameParent(node).value_or(node));
}

// Looks the mix up by its left source alone. A mono entry, or a pair with an empty shared name,
// gives nullopt, and getMixDisplayName then falls back to the mix's own name.
std::optional<juce::String> Model::getCustomMixName(const Mix& mix) const
{
    if (! mix.leftMixerSource.isValid())
        return std::nullopt;
    const auto entry = findCustomNameEntry(mix.leftMixerSource);
    const auto* pair = entry.has_value() ? std::get_if<customChannelName::StereoEntry>(&*entry) : nullptr;
    if (pair == nullptr || pair->customName.isEmpty())
        return std::nullopt;
    return pair->customName;
}

juce::String Model::getMixDisplayName(const Mix& mix) const
{
    return getCustomMixName(mix).value_or(mix.name);
}

// Naming one half blanks the shared name. With a pair called "Keys", setting the left half to
// "Low" leaves the pair empty and the left half "Low", and the right half keeps what it had. An
// unknown id changes nothing.
void Model::setMonoCustomName(const vov::SourceId& id, const juce::String& name)
{
    auto node = findEntryNode(*this, id);
    if (! node.isValid())
        return;
    node.setProperty(names::customName, name, nullptr);
    const auto pair = getStereoCustomNameParent(node);
    if (pair)
        resetCustomName(*pair);
    // For a half, the whole pair is reported, because the shared name has changed too.
    reportEntry(*this, pair.value_or(node));
}

// The mirror of setMonoCustomName: the shared name is stored and both halves are blanked. A mono
// or unknown id has no stereo parent and is ignored.
void Model::setStereoCustomName(const vov::SourceId& id, const juce::String& name)
{
    auto pair = getStereoCustomNameParent(findEntryNode(*this, id));
    if (! pair)
        return;
    pair->setProperty(names::customName, name, nullptr);
    for (const auto& half : *pair)
        resetCustomName(half);
    reportEntry(*this, *pair);
}

void Model::setCustomNames(const std::vector<customChannelName::Entry>& entries)
{
    for (const auto& entry : entries)
    {
        if (const auto* mono = std::get_if<customChannelName::MonoEntry>(&entry))
        {
            setMonoCustomName(mono->id, mono->customName);
            continue;
        }
        // A non-empty shared name wins: a pair named "Piano" with a left half "Low" ends up as
        // "Piano" with blank halves. Only an empty shared name lets the two half names through.
        const auto& stereo = std::get<customChannelName::StereoEntry>(entry);
        if (stereo.customName.isNotEmpty())
        {
            setStereoCustomName(stereo.left.id, stereo.customName);
            continue;
        }
        setMonoCustomName(stereo.left.id, stereo.left.customName);
        setMonoCustomName(stereo.right.id, stereo.right.customName);
    }
}

// Blanks the names but keeps the entry nodes, so later lookups by id still find them. A mono entry
// has no halves, so the inner loop does nothing for it.
void Model::clearCustomNames()
{
    for (const auto& entry : entriesNode(getDeviceSubtree()))
    {
        resetCustomName(entry);
        for (const auto& half : entry)
            resetCustomName(half);
        reportEntry(*this, entry);
    }
}

juce::ValueTree Model::getTalkbackSubtree() const
{
    return modelSetters::deviceChild(*this, talkback::talkbackTreeType);
}

std::optional<bool> Model::getTalkbackActive(const juce::ValueTree& device)
{
    if (const auto value = getTalkback(device))
        return value->isActive;
    return std::nullopt;
}

std::optional<bool> Model::getTalkbackActive() const
{
    return getTalkbackActive(getDeviceSubtree());
}

void Model::setTalkbackActive(bool active)
{
    const auto current = getTalkbackActive();
    if (! current || *current == active)
        return;
    getTalkbackSubtree().setProperty(talkback::isActive, active, nullptr);
    callListeners(&Listener::onTalkbackActiveChanged, *this);
}

bool Model::getTalkbackAvailable() const
{
    // With no destinations at all, any_of is false and talkback counts as unavailable.
    const auto destinations = getTalkbackDestinations();
    return getTalkbackSubtree().isValid() && isMixerAvailable()
        && std::any_of(destinations.begin(), destinations.end(), [](const auto& d) { return d.isRouted; });
}

// A device without talkback and one with no destinations both give an empty list.
std::vector<Talkback::Destination> Model::getTalkbackDestinations(const juce::ValueTree& device)
{
    if (auto value = getTalkback(device))
        return std::move(value->destinations);
    return {};
}

std::vector<Talkback::Destination> Model::getTalkbackDestinations() const
{
    return getTalkbackDestinations(getDeviceSubtree());
}

void Model::setTalkbackDestinations(const std::vector<Talkback::Destination>& destinations)
{
    // Order counts in this comparison, so the same destinations in another order are stored and
    // reported as a change.
    if (destinations == getTalkbackDestinations())
        return;
    auto node = getTalkbackSubtree();
    if (! node.isValid())
        return;
    node.removeAllChildren(nullptr);
    for (const auto& destination : destinations)
        node.appendChild(Talkback::Destination::toValueTree(destination), nullptr);
    callListeners(&Listener::onTalkbackDestinationsChanged, *this);
}

std::optional<vov::ValueWithRange<utils::Level>> Model::getTalkbackSourceLevel(const juce::ValueTree& device)
{
    if (const auto value = getTalkback(device))
        return value->sourceLevel;
    return std::nullopt;
}

std::optional<vov::ValueWithRange<utils::Level>> Model::getTalkbackSourceLevel() const
{
    return getTalkbackSourceLevel(getDeviceSubtree());
}

// Only the level is compared and written; the range that belongs to it stays as stored.
void Model::setTalkbackSourceLevel(const utils::Level& level)
{
    const auto current = getTalkbackSourceLevel();
    if (! current || current->value == level)
        return;
    getTalkbackSubtree().setProperty(talkback::sourceLevel, storedLevel::toVar(level), nullptr);
    callListeners(&Listener::onTalkbackSourceLevelChanged, *this);
}

// Leaves a node without the property as it is, so blanking never adds one.
void resetCustomName(juce::ValueTree node)
{
    if (node.hasProperty(names::customName))
        node.setProperty(names::customName, juce::String(), nullptr);
}

// An invalid node has an invalid parent, so a failed lookup can be passed straight in and gives
// nullopt.
std::optional<juce::ValueTree> getStereoCustomNameParent(juce::ValueTree node)
{
    auto parent = node.getParent();
    if (! parent.hasType(names::stereoCustomChannelNameType))
        return std::nullopt;
    return parent;
}

} // namespace tamberly
