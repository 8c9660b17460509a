/*
 * Reads and changes the mixer: its mixes and their channels, the outputs fed by a mix, and a
 * clipboard for one mix. Mixes and clipboard belong to the device subtree, while the active mix
 * and the metering mode are kept in the view tree under the root. The sides of a stereo channel
 * are children of a pair node, so a search by source id ends at one side and its parent tells
 * whether it belongs to a pair. Getters return values read from the tree; setters write to the
 * live node and then call a listener.
 */
#include "model/Matchers.h"
#include "model/Model.h"
#include "model/StoredLevel.h"
#include "model/TreeSchema.h"

#include "korvalund/platform/ValueTreeSearch.h"

#include "ModelSetters.h"
#include "TreeValues.h"
#include "vov/StoredNumber.h"

namespace tamberly
{

namespace
{

namespace mixer = mixerTreeConstants;
namespace mixNode = mixTreeConstants;
namespace channelNode = mixerChannelNodeConstants;

// For a stereo channel this is the node of one side, not the pair node. Setters rely on that to
// change a single side.
juce::ValueTree findChannelNode(const juce::ValueTree& mix, const vov::SourceId& id)
{
    if (! mix.isValid())
        return {};
    return korvalund::findMatchingTree(mix, matchers::hasMatchingInputId(id));
}

bool isPairNode(const juce::ValueTree& node)
{
    return node.hasType(channelNode::stereoMixerChannelType);
}

std::optional<MixerChannel> readChannelOrPair(const juce::ValueTree& found)
{
    if (! found.isValid())
        return std::nullopt;
    // The id of either side therefore yields the whole pair: asking for the right source returns a
    // StereoMixerChannel that holds left and right.
    if (const auto parent = found.getParent(); isPairNode(parent))
        return StereoMixerChannel::fromValueTree(parent);
    return MonoMixerChannel::fromValueTree(found);
}

// The setters of one channel's controls that report on every call that finds the channel.
void setChannelControl(Model& model, const vov::MixId& mixId, const vov::SourceId& sourceId,
    const juce::Identifier& property, const juce::var& stored, Model::MixerControl control)
{
    const auto found = findChannelNode(model.getMixSubtree(mixId), sourceId);
    if (! found.isValid())
        return;
    // The report carries the found node as a mono channel, even when it is one side of a pair, and
    // names the control so that listeners can tell what changed.
    modelSetters::setIfPresent(modelSetters::controlsOf(found), property, stored);
    model.callListeners(
        &Model::Listener::onModelMixerChannelControlsChanged, mixId, MonoMixerChannel::fromValueTree(found), control);
}

// Writes a flag of the node's "Controls" only when it is there and differs.
bool setPresentFlag(const juce::ValueTree& node, const juce::Identifier& property, bool value)
{
    auto controls = modelSetters::controlsOf(node);
    // An absent flag is not created. The returned bool tells the caller whether a write took place
    // and so whether to call listeners.
    if (! controls.hasProperty(property) || vov::storedNumber::toBoolOr(controls[property], false) == value)
        return false;
    controls.setProperty(property, value, nullptr);
    return true;
}

} // namespace

juce::ValueTree Model::getMixerSubtree() const
{
    return modelSetters::deviceChild(*this, mixer::mixerTreeType);
}

juce::ValueTree Model::getMixSubtree(const vov::MixId& id) const
{
    const auto matches = matchers::hasMatchingMixId(id);
    // Looks at direct children only and returns the live node, which is what the setters need.
    // Without a mixer tree the loop has nothing to visit.
    for (const auto& child : getMixerSubtree())
        if (matches(child))
            return child;
    return {};
}

juce::ValueTree Model::getActiveMixSubtree() const
{
    // A missing view tree needs no check, because a lookup in an invalid tree gives another
    // invalid tree.
    return getRoot()
        .getChildWithName(viewTreeConstants::viewTreeType)
        .getChildWithName(activeMixTreeConstants::activeMixTreeType);
}

juce::Array<Mix> Model::getMixes() const
{
    return getMixes(getDeviceSubtree());
}

juce::Array<Mix> Model::getMixes(const juce::ValueTree& device)
{
    juce::Array<Mix> mixes;
    // Each child is converted without a test of its type, so the mixer tree must hold nothing but
    // mixes as direct children.
    for (const auto& child : device.getChildWithName(mixer::mixerTreeType))
        mixes.add(Mix::fromValueTree(child));
    return mixes;
}

std::optional<Mix> Model::getMix(const vov::MixId& id) const
{
    const auto node = korvalund::findMatchingTree(getMixerSubtree(), matchers::hasMatchingMixId(id));
    if (! node.isValid())
        return std::nullopt;
    return Mix::fromValueTree(node);
}

std::optional<Mix> Model::getMix(const juce::String& name) const
{
    const auto node = korvalund::findMatchingTree(getMixerSubtree(), matchers::hasMatchingMixName(name));
    if (! node.isValid())
        return std::nullopt;
    return Mix::fromValueTree(node);
}

std::optional<MixColour> Model::getMixColour(const vov::MixId& id) const
{
    const auto node = getMixSubtree(id);
    // Covers an unknown mix as well, since an invalid tree has no properties.
    if (! node.hasProperty(mixNode::mixColour))
        return std::nullopt;
    return juce::VariantConverter<MixColour>::fromVar(node[mixNode::mixColour]);
}

std::optional<Mix> Model::getActiveMix() const
{
    const auto node = getActiveMixSubtree();
    // Tested first because readIntOrZero could not tell a missing id from a stored 0. An id that
    // names no existing mix also ends as nullopt, through getMix.
    if (! node.hasProperty(activeMixTreeConstants::mixId))
        return std::nullopt;
    return getMix(vov::MixId { treeValues::readIntOrZero(node, activeMixTreeConstants::mixId) });
}

std::optional<Mix> Model::getMixFromClipboard() const
{
    // The clipboard holds its mix as the first child. A missing or empty clipboard gives an
    // invalid tree here, which the type test turns away.
    const auto copy = modelSetters::deviceChild(*this, mixerClipboardTreeConstants::mixerClipboardType).getChild(0);
    if (! copy.hasType(mixNode::mixTreeType))
        return std::nullopt;
    return Mix::fromValueTree(copy);
}

std::optional<MixerChannel> Model::getMixerChannel(const vov::MixId& mixId, const vov::SourceId& sourceId) const
{
    return readChannelOrPair(findChannelNode(getMixSubtree(mixId), sourceId));
}

std::optional<MixerChannel> Model::getMixerChannel(const vov::MixId& mixId, const juce::String& name) const
{
    const auto mix = getMixSubtree(mixId);
    if (! mix.isValid())
        return std::nullopt;
    const auto node = korvalund::findMatchingTree(mix, matchers::hasMatchingChannelName(name));
    // Here the name may belong to the pair node itself, so the type of the node found decides, not
    // that of its parent as in the lookup by id.
    if (isPairNode(node))
        return StereoMixerChannel::fromValueTree(node);
    if (node.hasType(channelNode::monoMixerChannelType))
        return MonoMixerChannel::fromValueTree(node);
    return std::nullopt;
}

std::optional<StereoMixerChannel> Model::getStereoMixerChannel(
    const vov::MixId& mixId, const vov::SourceId& sourceId) const
{
    const auto channel = getMixerChannel(mixId, sourceId);
    if (! channel || ! std::holds_alternative<StereoMixerChannel>(*channel))
        return std::nullopt;
    return std::get<StereoMixerChannel>(*channel);
}

std::optional<MonoMixerChannel> Model::getMonoMixerChannel(const vov::MixId& mixId, const vov::SourceId& sourceId) const
{
    const auto channel = getMixerChannel(mixId, sourceId);
    if (! channel)
        return std::nullopt;
    if (const auto* mono = std::get_if<MonoMixerChannel>(&*channel))
        return *mono;
    const auto& pair = std::get<StereoMixerChannel>(*channel);
    // The pair was found through sourceId, so if the left side does not carry it, the right side
    // is meant.
    return pair.left.id == sourceId ? pair.left : pair.right;
}

juce::Array<MixerChannel> Model::getMixerChannels(const vov::MixId& mixId) const
{
    juce::Array<MixerChannel> channels;
    // Flattens the groups in their order. A stereo pair is one entry, not two, and an unknown mix
    // gives an empty array.
    if (const auto mix = getMix(mixId))
        for (const auto& group : mix->groups)
            channels.addArray(group.channels);
    return channels;
}

juce::Array<MixerChannel> Model::getAdatMixerChannels(const vov::MixId& mixId) const
{
    auto channels = getMixerChannels(mixId);
    channels.removeIf([](const MixerChannel& c) { return mixerChannel::getType(c) != InputChannel::Type::adat; });
    return channels;
}

bool Model::isMixerChannelAvailable(const vov::MixId& mixId, const vov::SourceId& sourceId) const
{
    // An unknown channel and a channel without the property both count as unavailable.
    return treeValues::readOptionalBool(
        findChannelNode(getMixSubtree(mixId), sourceId), commonTreeConstants::isAvailable)
        .value_or(false);
}

bool Model::isMixerAvailable() const
{
    return treeValues::readOptionalBool(getMixerSubtree(), commonTreeConstants::isAvailable).value_or(false);
}

bool Model::hasRoutableMixerSources() const
{
    return hasRoutableMixerSources(getDeviceSubtree());
}

bool Model::hasRoutableMixerSources(const juce::ValueTree& device)
{
    return treeValues::readOptionalBool(device.getChildWithName(mixer::mixerTreeType), mixer::hasRoutableSources)
        .value_or(false);
}

int Model::getNumMixerChannelsRemaining() const
{
    return treeValues::readIntOrZero(getMixerSubtree(), mixer::remainingChannels);
}

MeteringMode Model::getMixerMeteringMode() const
{
    return juce::VariantConverter<MeteringMode>::fromVar(
        getRoot().getChildWithName(viewTreeConstants::viewTreeType)[viewTreeConstants::mixerMetering]);
}

std::optional<juce::Array<Routing>> Model::getRoutingsForMix(const Mix& mix) const
{
    // A missing routings tree gives nullopt, whereas a mix that is routed nowhere gives an empty
    // array.
    const auto routings = getRoutingsSubtree();
    if (! routings.isValid())
        return std::nullopt;
    juce::Array<Routing> result;
    for (const auto& node : korvalund::findMatchingTrees(routings, matchers::isRoutingForMix(mix)))
        result.add(Routing::fromValueTree(node));
    return result;
}

juce::Array<OutputChannel> Model::getOutputsForMix(const Mix& mix) const
{
    juce::Array<OutputChannel> outputs;
    const auto routings = getRoutingsForMix(mix);
    if (! routings)
        return outputs;
    // Captures routings by reference, and is used only while that local is alive.
    const auto isFed = [&routings](const vov::DestinationId& id)
    { return std::any_of(routings->begin(), routings->end(), [&id](const Routing& r) { return r.outputId == id; }); };

    for (const auto& output : getOutputChannels())
    {
        if (const auto* mono = std::get_if<MonoOutputChannel>(&output))
        {
            if (isFed(mono->id))
                outputs.add(output);
            continue;
        }
        const auto& pair = std::get<StereoOutputChannel>(output);
        // A pair without the split flag counts as not split. The left side then stands for the
        // whole pair, and routings to the right side are not looked at.
        if (! pair.controls.isSplitToMono.value_or(false))
        {
            if (isFed(pair.left.id))
                outputs.add(output);
            continue;
        }
        // In a split pair each side is judged alone. Fed on both sides, the pair is added as one
        // stereo output; fed on the left only, just the left mono output is added.
        const auto left = isFed(pair.left.id);
        const auto right = isFed(pair.right.id);
        if (left && right)
            outputs.add(output);
        else if (left)
            outputs.add(pair.left);
        else if (right)
            outputs.add(pair.right);
    }
    return outputs;
}

std::optional<Mix> Model::getMixRoutedToOutput(const OutputChannel& output) const
{
    // Mixes are tried in tree order and the first match wins.
    for (const auto& mix : getMixes())
    {
        const auto fed = getOutputsForMix(mix);
        if (containsOutput(fed, output))
            return mix;
        // A stereo output also counts as fed when both of its sides are found; one side alone is
        // not enough.
        if (const auto* pair = std::get_if<StereoOutputChannel>(&output);
            pair != nullptr && containsOutput(fed, pair->left) && containsOutput(fed, pair->right))
            return mix;
    }
    return std::nullopt;
}

std::optional<MonoRoutingSource> Model::getMonoRoutingSource(const vov::MixId& id) const
{
    if (const auto mix = getMix(id))
        return getMonoRoutingSource(mix->leftMixerSource);
    return std::nullopt;
}

std::optional<StereoRoutingSource> Model::getStereoRoutingSource(const vov::MixId& id) const
{
    if (const auto mix = getMix(id))
        return getStereoRoutingSource(mix->leftMixerSource);
    return std::nullopt;
}

void Model::setMixerLevelForSource(const vov::MixId& mixId, const vov::SourceId& sourceId, const utils::Level& level)
{
    setChannelControl(*this, mixId, sourceId, channelNode::level, storedLevel::toVar(level), MixerControl::level);
}

void Model::setMixerPanForSource(const vov::MixId& mixId, const vov::SourceId& sourceId, const vov::PanPosition& pan)
{
    // Unlike the other controls, a channel without a pan stays silent.
    if (! modelSetters::controlsOf(findChannelNode(getMixSubtree(mixId), sourceId)).hasProperty(channelNode::pan))
        return;
    setChannelControl(*this, mixId, sourceId, channelNode::pan, pan.value(), MixerControl::pan);
}

void Model::setMixerMuteForSource(const vov::MixId& mixId, const vov::SourceId& sourceId, const Mute& mute)
{
    setChannelControl(*this, mixId, sourceId, channelNode::mute, Mute::toValueTreeString(mute), MixerControl::mute);
}

void Model::setMixerSoloForSource(const vov::MixId& mixId, const vov::SourceId& sourceId, const Solo& solo)
{
    setChannelControl(*this, mixId, sourceId, channelNode::solo, Solo::toValueTreeString(solo), MixerControl::solo);
}

void Model::setMixerEffectiveMuteForSource(const vov::MixId& mixId, const vov::SourceId& sourceId, const Mute& mute)
{
    // Effective mute has a property of its own, so this leaves the mute set by
    // setMixerMuteForSource as it is, and the reverse.
    setChannelControl(
        *this, mixId, sourceId, channelNode::effectiveMute, Mute::toValueTreeString(mute), MixerControl::effectiveMute);
}

void Model::setMixerSplitToMonoForSource(const vov::MixId& mixId, const vov::SourceId& sourceId, bool split)
{
    // The split flag belongs to the pair, so the id of either side leads to the same flag. A mono
    // or unknown channel has no pair node as its parent and is left alone.
    const auto pair = findChannelNode(getMixSubtree(mixId), sourceId).getParent();
    // The pair test has to come first, because setPresentFlag already writes while the condition
    // is evaluated.
    if (! isPairNode(pair) || ! setPresentFlag(pair, commonTreeConstants::isSplitToMono, split))
        return;
    callListeners(&Listener::onModelMixerSplitToMonoChanged, mixId, StereoMixerChannel::fromValueTree(pair));
}

void Model::setMixerChannelHiddenForSource(const vov::MixId& mixId, const vov::SourceId& sourceId, bool hidden)
{
    const auto found = findChannelNode(getMixSubtree(mixId), sourceId);
    // The flag is on the found node, so the two sides of a pair are hidden separately.
    if (! found.isValid() || ! setPresentFlag(found, channelNode::hidden, hidden))
        return;
    callListeners(&Listener::onModelMixerChannelHiddenChanged, mixId, MonoMixerChannel::fromValueTree(found));
}

void Model::setMixerChannelAvailable(const vov::MixId& mixId, const vov::SourceId& sourceId, bool available)
{
    auto found = findChannelNode(getMixSubtree(mixId), sourceId);
    // An absent property reads as unavailable, so setting false on such a channel neither writes
    // nor reports.
    if (! found.isValid() || isMixerChannelAvailable(mixId, sourceId) == available)
        return;
    found.setProperty(commonTreeConstants::isAvailable, available, nullptr);
    callListeners(&Listener::onMixerChannelAvailabilityChanged, *this, mixId, sourceId);
}

void Model::setMixLevel(const vov::MixId& mixId, const utils::Level& level)
{
    // Writes only where a level already exists, and does not compare it with the old one: setting
    // the same level twice reports it twice.
    auto controls = modelSetters::controlsOf(getMixSubtree(mixId));
    if (! controls.hasProperty(mixNode::mixLevel))
        return;
    controls.setProperty(mixNode::mixLevel, storedLevel::toVar(level), nullptr);
    callListeners(&Listener::onModelMixLevelChanged, mixId, level);
}

void Model::setMixMute(const vov::MixId& mixId, const Mute& mute)
{
    auto controls = modelSetters::controlsOf(getMixSubtree(mixId));
    if (! controls.hasProperty(mixNode::mixMute))
        return;
    controls.setProperty(mixNode::mixMute, Mute::toValueTreeString(mute), nullptr);
    callListeners(&Listener::onModelMixMuteChanged, mixId, mute);
}

void Model::setMixFixedRoutingName(const vov::MixId& mixId, const juce::String& name)
{
    auto mix = getMixSubtree(mixId);
    // A mix without this property does not gain one here, and an unknown mix stops at the same
    // test.
    if (! mix.hasProperty(mixNode::fixedRoutingName))
        return;
    mix.setProperty(mixNode::fixedRoutingName, name, nullptr);
    callListeners(&Listener::onMixFixedRoutingNameChanged, *this);
}

void Model::setMixColour(const vov::MixId& mixId, MixColour colour)
{
    auto mix = getMixSubtree(mixId);
    // The validity check is needed because an unknown mix has no colour, which differs from any
    // colour passed in. A known mix without a colour gets one, unlike level and mute, which have
    // to exist beforehand.
    if (! mix.isValid() || getMixColour(mixId) == colour)
        return;
    mix.setProperty(mixNode::mixColour, juce::VariantConverter<MixColour>::toVar(colour), nullptr);
    callListeners(&Listener::onModelMixColourChanged, mixId, colour);
}

void Model::setMixerAvailable(bool available)
{
    auto node = getMixerSubtree();
    if (! node.isValid() || isMixerAvailable() == available)
        return;
    node.setProperty(commonTreeConstants::isAvailable, available, nullptr);
    callListeners(&Listener::onMixerAvailabilityChanged, *this);
}

void Model::setNumMixerChannelsRemaining(int remaining)
{
    auto node = getMixerSubtree();
    // A missing count reads as 0, so setting 0 on a tree without the property writes nothing and
    // calls no listener.
    if (! node.isValid() || getNumMixerChannelsRemaining() == remaining)
        return;
    node.setProperty(mixer::remainingChannels, remaining, nullptr);
    callListeners(&Listener::onNumMixerChannelsRemainingChanged, *this);
}

void Model::setActiveMix(const vov::MixId& id)
{
    if (const auto active = getActiveMix(); active && active->id == id)
        return;
    getActiveMixSubtree().setProperty(activeMixTreeConstants::mixId, id.value(), nullptr);
    // Read again after the write, so listeners get the newly active mix. If the id names no mix it
    // remains stored, but nothing is reported.
    if (const auto active = getActiveMix())
        callListeners(&Listener::onActiveMixChanged, *active);
}

void Model::setMixerMeteringMode(MeteringMode mode)
{
    if (getMixerMeteringMode() == mode)
        return;
    getRoot()
        .getChildWithName(viewTreeConstants::viewTreeType)
        .setProperty(viewTreeConstants::mixerMetering, juce::VariantConverter<MeteringMode>::toVar(mode), nullptr);
    callListeners(&Listener::onMixerMeteringModeChanged, *this);
}

void Model::saveMixToClipboard(const Mix& mix)
{
    if (auto device = getDeviceSubtree(); device.isValid())
    {
        auto clipboard = device.getChildWithName(mixerClipboardTreeConstants::mixerClipboardType);
        if (! clipboard.isValid())
        {
            clipboard = juce::ValueTree(mixerClipboardTreeConstants::mixerClipboardType);
            device.appendChild(clipboard, nullptr);
        }
        // Emptied first so that the new mix lands at index 0, where getMixFromClipboard looks. The
        // mix is stored as a tree built from the value, so later changes to the original mix do
        // not reach the clipboard.
        clipboard.removeAllChildren(nullptr);
        clipboard.appendChild(Mix::toValueTree(mix), nullptr);
    }
    // Called even when there is no valid device and nothing was stored.
    callListeners(&Listener::onMixerClipboardChanged, *this);
}

void Model::clearMixerClipboard()
{
    auto device = getDeviceSubtree();
    // Removes the whole clipboard node; saveMixToClipboard builds it again when needed. If there
    // is none, the removal does nothing, but listeners are still called.
    device.removeChild(device.getChildWithName(mixerClipboardTreeConstants::mixerClipboardType), nullptr);
    callListeners(&Listener::onMixerClipboardChanged, *this);
}

} // namespace tamberly
