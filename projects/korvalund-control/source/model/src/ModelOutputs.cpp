/*
 * Reads and changes the output, main-output and monitor-switching parts of the device state, which
 * is held in a JUCE ValueTree. Readers find a node and build a value object from it on each call,
 * with nothing cached here, while a missing node gives an empty result instead of an error. Most
 * setters compare the wanted value with the current one, write to the node and call the listeners
 * last, so a listener that reads back meets the new state. A destination id can match both a
 * stereo pair and one of its mono halves, so much of the code is about choosing the right one of
 * the two. Direct writes pass a null undo manager and so leave no undo step.
 */
#include "model/Matchers.h"
#include "model/Model.h"
#include "model/StoredLevel.h"
#include "model/TreeSchema.h"

#include "korvalund/platform/ValueTreeSearch.h"

#include "vov/VariantConverters.h"

#include "ModelSetters.h"
#include "TreeValues.h"
#include "vov/StoredNumber.h"

namespace tamberly
{

namespace
{

namespace device = deviceTreeConstants;
namespace output = outputNodeConstants;
using modelSetters::Kind;

// An invalid outputs tree gives an empty list, so callers can pass the outputs subtree without
// checking that it exists.
std::vector<juce::ValueTree> findOutputNodes(const juce::ValueTree& outputs, const vov::DestinationId& id)
{
    if (! outputs.isValid())
        return {};
    return korvalund::findMatchingTrees(outputs, matchers::hasMatchingOutputId(id));
}

// The first node of the destination of that type: a pair comes before its own halves.
juce::ValueTree findOutputNode(
    const juce::ValueTree& outputs, const vov::DestinationId& id, std::optional<juce::Identifier> type = {})
{
    for (const auto& node : findOutputNodes(outputs, id))
        if (! type || node.hasType(*type))
            return node;
    // An invalid tree stands for "not found". Its hasType() is false for the output types, so
    // callers may test the type directly without an isValid() check first.
    return {};
}

// A node of neither type gives an empty result, and so does the invalid tree of a failed search.
// That is why a search result can be handed straight to this function.
std::optional<OutputChannel> readOutput(const juce::ValueTree& node)
{
    if (node.hasType(output::monoOutputNodeType))
        return MonoOutputChannel::fromValueTree(node);
    if (node.hasType(output::stereoOutputNodeType))
        return StereoOutputChannel::fromValueTree(node);
    return std::nullopt;
}

// The array is taken by value, so filtering works on the function's own copy. The predicate names
// what to keep, and is negated because removeIf() wants to know what to drop.
template <typename Keep>
juce::Array<OutputChannel> keepOutputs(juce::Array<OutputChannel> outputs, Keep keep)
{
    outputs.removeIf([&keep](const OutputChannel& channel) { return ! keep(channel); });
    return outputs;
}

// Reads one control for one destination, whether the channel is a mono output or a pair. For a
// pair with left A and right B, asking for A reads the left controls and asking for B reads the
// right ones. The right half is taken whenever the left id differs, so the id must belong to the
// channel passed in.
template <typename Value, typename Read>
std::optional<Value> readHalfControl(
    const std::optional<OutputChannel>& channel, const vov::DestinationId& id, Read read)
{
    if (! channel)
        return std::nullopt;
    if (const auto* mono = std::get_if<MonoOutputChannel>(&*channel))
        return read(mono->controls);
    // With the mono case handled above, std::get relies on the variant holding the pair; a third
    // kind of channel would make it throw.
    const auto& pair = std::get<StereoOutputChannel>(*channel);
    return read(pair.left.id == id ? pair.left.controls : pair.right.controls);
}

// One headphone half is enough for the pair to count. An invalid or mono node fails the type test,
// so callers can pass an unchecked search result.
bool isHeadphonePair(const juce::ValueTree& node)
{
    if (! node.hasType(output::stereoOutputNodeType))
        return false;
    for (const auto& half : node)
        if (MonoOutputChannel::fromValueTree(half).type == OutputType::headphones)
            return true;
    return false;
}

// Writes the half that carries the destination, and reports it even when it lacks the control.
template <typename Value>
void setMonoOutputControl(Model& model, const vov::DestinationId& id, const std::optional<Value>& current,
    const Value& value, const juce::Identifier& property, const juce::var& stored,
    void (Model::Listener::*callback)(const MonoOutputChannel&))
{
    // Asking for the mono type skips the pair node, which would otherwise be found first, because
    // these controls are stored per half.
    auto node = findOutputNode(model.getOutputsSubtree(), id, output::monoOutputNodeType.get());
    if (! node.isValid() || ! modelSetters::shouldWrite(Kind::changedOnly, current, value))
        return;
    modelSetters::setIfPresent(modelSetters::controlsOf(node), property, stored);
    // The channel is built again from the node after the write, so the listener receives the
    // values now stored and not the ones read before.
    model.callListeners(callback, MonoOutputChannel::fromValueTree(node));
}

// Uses the same converter for the stored active group and for finding a group node by name, so the
// two spellings cannot drift apart.
juce::var monitorGroupName(vov::MonitorGroup group)
{
    return juce::VariantConverter<vov::MonitorGroup>::toVar(group);
}

} // namespace

juce::ValueTree Model::getOutputsSubtree() const
{
    return modelSetters::deviceChild(*this, outputsTreeConstants::outputsTreeType);
}

// Collects the channels in the order the search returns them. Nodes that are neither mono nor
// stereo are skipped, and a channel that the list already contains is not added again.
juce::Array<OutputChannel> Model::getOutputChannels() const
{
    juce::Array<OutputChannel> outputs;
    const auto node = getOutputsSubtree();
    if (! node.isValid())
        return outputs;
    for (const auto& child : korvalund::findMatchingTrees(node, matchers::isOutput()))
        if (const auto channel = readOutput(child))
            addIfNotAlreadyThere(outputs, *channel);
    return outputs;
}

// Works on a fresh list, so dropping the unavailable pairs does not touch the tree. Mono channels
// stay, since their presence in the tree is what makes them available.
juce::Array<OutputChannel> Model::getAvailableOutputChannels() const
{
    auto outputs = getOutputChannels();
    removeUnavailableChannels(outputs);
    return outputs;
}

juce::Array<OutputChannel> Model::getLineOutputs() const
{
    return keepOutputs(getOutputChannels(), [](const auto& c) { return getType(c) == OutputType::line; });
}

juce::Array<OutputChannel> Model::getAdatOutputs() const
{
    return keepOutputs(getOutputChannels(), [](const auto& c) { return getType(c) == OutputType::adat; });
}

// The type filter runs first and the availability filter second; both work on temporary lists, and
// mono ADAT outputs pass the second one untouched.
juce::Array<OutputChannel> Model::getAvailableAdatOutputs() const
{
    auto outputs = getAdatOutputs();
    removeUnavailableChannels(outputs);
    return outputs;
}

// Loopback outputs are the ones whose stored type is host; there is no separate loopback type to
// test for here.
juce::Array<OutputChannel> Model::getLoopbackOutputs() const
{
    return keepOutputs(getOutputChannels(), [](const auto& c) { return getType(c) == OutputType::host; });
}

// Looks for a mono node even when the destination is part of a joined pair, so it can return a
// half that getOutputChannel() would report as a pair.
std::optional<MonoOutputChannel> Model::getMonoOutputChannel(const vov::DestinationId& id) const
{
    const auto node = findOutputNode(getOutputsSubtree(), id, output::monoOutputNodeType.get());
    if (! node.isValid())
        return std::nullopt;
    return MonoOutputChannel::fromValueTree(node);
}

// Returns the pair whether or not it is split; callers that care must check isSplitToMono
// themselves.
std::optional<StereoOutputChannel> Model::getStereoOutputChannel(const vov::DestinationId& id) const
{
    const auto node = findOutputNode(getOutputsSubtree(), id, output::stereoOutputNodeType.get());
    if (! node.isValid())
        return std::nullopt;
    return StereoOutputChannel::fromValueTree(node);
}

// Decides how a destination currently appears: as its pair while joined, or as its own mono
// channel once split. A pair without the split flag counts as joined. If the flag is true the pair
// is passed over, and the result is empty when no mono node exists for the id.
std::optional<OutputChannel> Model::getOutputChannel(const vov::DestinationId& id) const
{
    if (auto pair = getStereoOutputChannel(id); pair && ! pair->controls.isSplitToMono.value_or(false))
        return OutputChannel { std::move(*pair) };
    if (auto mono = getMonoOutputChannel(id))
        return OutputChannel { std::move(*mono) };
    return std::nullopt;
}

// Takes whichever matching node the search returns first and, unlike the lookup by id, does not
// consider whether a pair is split.
std::optional<OutputChannel> Model::getOutputChannel(const juce::String& name) const
{
    const auto outputs = getOutputsSubtree();
    if (! outputs.isValid())
        return std::nullopt;
    return readOutput(korvalund::findMatchingTree(outputs, matchers::hasMatchingChannelName(name)));
}

// Empty means that there is no pair for this id, while false covers both a joined pair and a pair
// that has no split flag. Use supportsSplittingToMono() to tell those last two apart.
std::optional<bool> Model::isSplitToMono(const vov::DestinationId& id) const
{
    const auto pair = getStereoOutputChannel(id);
    if (! pair)
        return std::nullopt;
    return pair->controls.isSplitToMono.value_or(false);
}

// Tests that the flag exists, not what it holds. A flag of false gives true here, as the pair can
// be split but is not; a missing flag gives false.
bool Model::supportsSplittingToMono(const vov::DestinationId& id) const
{
    const auto pair = getStereoOutputChannel(id);
    return pair && pair->controls.isSplitToMono.has_value();
}

// Going through getOutputChannel() means that a joined pair is read from its matching half and a
// split one from the mono node. The result is empty for an unknown destination and also for an
// output that has no level.
std::optional<utils::Level> Model::getOutputLevel(const vov::DestinationId& id) const
{
    return readHalfControl<utils::Level>(
        getOutputChannel(id), id, [](const MonoOutputChannel::Controls& c) { return c.level; });
}

std::optional<bool> Model::getOutputHardwareControlled(const vov::DestinationId& id) const
{
    return readHalfControl<bool>(
        getOutputChannel(id), id, [](const MonoOutputChannel::Controls& c) { return c.hardwareControlled; });
}

// Mute belongs to the pair's controls and not to a half. The untyped search finds the pair before
// its halves, so the id of a half also leads to the shared value.
std::optional<bool> Model::getHeadphoneMute(const vov::DestinationId& id) const
{
    const auto node = findOutputNode(getOutputsSubtree(), id);
    if (! node.hasType(output::stereoOutputNodeType))
        return std::nullopt;
    const auto pair = StereoOutputChannel::fromValueTree(node);
    if (pair.left.type != OutputType::headphones)
        return std::nullopt;
    return pair.controls.isMuted;
}

// A pair's own flag decides for its halves too: a half of an unavailable pair is unavailable
// although its mono node exists. Without a pair, being in the tree is enough, and an unknown id
// gives false.
bool Model::isOutputAvailable(const vov::DestinationId& id) const
{
    if (const auto pair = getStereoOutputChannel(id))
        return pair->isAvailable;
    return findOutputNode(getOutputsSubtree(), id, output::monoOutputNodeType.get()).isValid();
}

juce::Array<OutputGroup> Model::getOutputGroups() const
{
    return getOutputGroups(getDeviceSubtree());
}

// Works on a device tree passed in, so it can also read a device state other than the model's
// current one. An invalid device has no outputs child and gives an empty list.
juce::Array<OutputGroup> Model::getOutputGroups(const juce::ValueTree& device)
{
    juce::Array<OutputGroup> groups;
    const auto outputs = device.getChildWithName(outputsTreeConstants::outputsTreeType);
    if (! outputs.isValid())
        return groups;
    // The braces fill OutputGroup in the order name, type, channels, so reordering its fields
    // would break this line. A missing type is read as 0.
    for (const auto& node : korvalund::findMatchingTrees(outputs, matchers::isOutputGroup()))
        groups.add({ node[commonTreeConstants::groupName].toString(),
            treeValues::readIntOrZero(node, commonTreeConstants::groupType), outputChannelsFromValueTree(node) });
    return groups;
}

// Rebuilds the groups on each call and compares whole channel values through contains(), so a
// channel read before a change may no longer match its group.
std::optional<OutputGroup> Model::getOutputGroup(const OutputChannel& output) const
{
    for (const auto& group : getOutputGroups())
        if (group.channels.contains(output))
            return group;
    return std::nullopt;
}

// Needs a pair that carries the split flag. Mono outputs, unknown ids and pairs that cannot be
// split are left alone, and their listeners are not called.
void Model::setSplitToMono(const vov::DestinationId& id, bool split)
{
    const auto node = findOutputNode(getOutputsSubtree(), id);
    if (! node.hasType(output::stereoOutputNodeType) || ! supportsSplittingToMono(id)
        || ! modelSetters::shouldWrite(Kind::presentAndChanged, isSplitToMono(id), split))
        return;
    modelSetters::setIfPresent(modelSetters::controlsOf(node), commonTreeConstants::isSplitToMono, split);
    callListeners(&Listener::onModelSplitToMonoChanged, StereoOutputChannel::fromValueTree(node));
}

// Writes the one half that carries the id. To move both sides of a pair, call this once for each
// half; each call that gets through sends its own notification.
void Model::setOutputLevel(const vov::DestinationId& id, const utils::Level& level)
{
    setMonoOutputControl(*this, id, getOutputLevel(id), level, output::level, storedLevel::toVar(level),
        &Listener::onModelOutputLevelChanged);
}

void Model::setOutputHardwareControlled(const vov::DestinationId& id, bool hardwareControlled)
{
    setMonoOutputControl(*this, id, getOutputHardwareControlled(id), hardwareControlled, output::hardwareControlled,
        hardwareControlled, &Listener::onModelOutputHardwareControlledChanged);
}

// The id of either half works, as the search returns the pair first. The flag is written to the
// pair's controls, so one call mutes both sides.
void Model::setHeadphoneMute(const vov::DestinationId& id, bool muted)
{
    const auto node = findOutputNode(getOutputsSubtree(), id);
    if (! isHeadphonePair(node) || ! modelSetters::shouldWrite(Kind::changedOnly, getHeadphoneMute(id), muted))
        return;
    modelSetters::setIfPresent(modelSetters::controlsOf(node), commonTreeConstants::isMuted, muted);
    callListeners(&Listener::onModelHeadphoneMuteChanged, StereoOutputChannel::fromValueTree(node));
}

void Model::setOutputAvailable(const vov::DestinationId& id, bool available)
{
    // An unknown id already counts as unavailable, so asking for false ends here. Asking for true
    // goes on and stops at the type test below, where the invalid node is not a pair.
    if (isOutputAvailable(id) == available)
        return;
    // A mono output's availability is its presence in the tree, which only a new device
    // state changes.
    auto node = findOutputNode(getOutputsSubtree(), id);
    if (! node.hasType(output::stereoOutputNodeType))
        return;
    node.setProperty(commonTreeConstants::isAvailable, available, nullptr);
    callListeners(&Listener::onOutputAvailabilityChanged, *this, id);
}

// Main-output values are properties of the device node itself, not of an output, so they do not
// depend on any destination id.
std::optional<utils::Level> Model::getMainOutputsLevel() const
{
    return storedLevel::fromVar(getDeviceSubtree()[device::mainOutputsLevel]);
}

std::optional<bool> Model::getMainOutputsMuted() const
{
    return treeValues::readOptionalBool(getDeviceSubtree(), device::mainOutputsMuted);
}

std::optional<bool> Model::getMainOutputsDimmed() const
{
    return treeValues::readOptionalBool(getDeviceSubtree(), device::mainOutputsDimmed);
}

// The enabled property decides whether the device has this feature at all. If only the
// availability is missing it defaults to true; if it is present but cannot be read as a number it
// counts as false.
std::optional<vov::ValueWithAvailability<vov::Enabled>> Model::getMainOutputMono() const
{
    const auto node = getDeviceSubtree();
    if (! node.hasProperty(device::mainOutputMonoEnabled))
        return std::nullopt;
    return vov::ValueWithAvailability<vov::Enabled> {
        vov::Enabled { vov::storedNumber::toBoolOr(node[device::mainOutputMonoEnabled], false) },
        vov::Available { vov::storedNumber::toBoolOr(node.getProperty(device::mainOutputMonoAvailable, true), false) }
    };
}

// The main level, mute and dim setters do not compare with the stored value first, so setting the
// same value again still notifies the listeners.
void Model::setMainOutputsLevel(const utils::Level& level)
{
    modelSetters::setOnNode(getDeviceSubtree(), device::mainOutputsLevel, storedLevel::toVar(level));
    callListeners(&Listener::onModelMainOutputsLevelChanged, level);
}

void Model::setMainOutputsMuted(bool muted)
{
    modelSetters::setOnNode(getDeviceSubtree(), device::mainOutputsMuted, muted);
    callListeners(&Listener::onModelMainOutputsMuteChanged, muted);
}

void Model::setMainOutputsDimmed(bool dimmed)
{
    modelSetters::setOnNode(getDeviceSubtree(), device::mainOutputsDimmed, dimmed);
    callListeners(&Listener::onModelMainOutputsDimChanged, dimmed);
}

// Value and availability are compared and stored as one unit. Both properties are written before
// the single notification, so a listener does not see a new value beside an old availability.
void Model::setMainOutputMono(const vov::ValueWithAvailability<vov::Enabled>& mono)
{
    if (! modelSetters::shouldWrite(Kind::changedOnly, getMainOutputMono(), mono))
        return;
    const auto node = getDeviceSubtree();
    modelSetters::setOnNode(node, device::mainOutputMonoEnabled, static_cast<bool>(mono.value));
    modelSetters::setOnNode(node, device::mainOutputMonoAvailable, static_cast<bool>(mono.available));
    callListeners(&Listener::onModelMainOutputMonoChanged, *this);
}

std::optional<StaticMonitorSwitching> Model::getStaticMonitorSwitching(const juce::ValueTree& device)
{
    return StaticMonitorSwitching::fromValueTree(
        device.getChildWithName(staticMonitorSwitchingTreeConstants::monitorSwitchingTreeType));
}

std::optional<DynamicMonitorSwitching> Model::getDynamicMonitorSwitching(const juce::ValueTree& device)
{
    return DynamicMonitorSwitching::fromValueTree(
        device.getChildWithName(dynamicMonitorSwitchingTreeConstants::monitorSwitchingTreeType));
}

// The static form is tried first and wins if a device tree holds both. The dynamic form is read
// only when the static one gives nothing.
std::optional<Model::MonitorSwitching> Model::getMonitorSwitching(const juce::ValueTree& device)
{
    if (auto fixed = getStaticMonitorSwitching(device))
        return MonitorSwitching { std::move(*fixed) };
    if (auto dynamic = getDynamicMonitorSwitching(device))
        return MonitorSwitching { std::move(*dynamic) };
    return std::nullopt;
}

std::optional<StaticMonitorSwitching> Model::getStaticMonitorSwitching() const
{
    return getStaticMonitorSwitching(getDeviceSubtree());
}

std::optional<DynamicMonitorSwitching> Model::getDynamicMonitorSwitching() const
{
    return getDynamicMonitorSwitching(getDeviceSubtree());
}

std::optional<Model::MonitorSwitching> Model::getMonitorSwitching() const
{
    return getMonitorSwitching(getDeviceSubtree());
}

// Gives the live node for writing, whereas getStaticMonitorSwitching() gives a value built from
// it; changing that value would not change the tree.
juce::ValueTree Model::getStaticMonitorSwitchingSubtree() const
{
    return modelSetters::deviceChild(*this, staticMonitorSwitchingTreeConstants::monitorSwitchingTreeType);
}

juce::ValueTree Model::getDynamicMonitorSwitchingSubtree() const
{
    return modelSetters::deviceChild(*this, dynamicMonitorSwitchingTreeConstants::monitorSwitchingTreeType);
}

// Serves both forms of switching. The form is taken from the same variant as the current group, so
// the comparison and the write refer to the same node. Without switching, or with the group
// already active, nothing is written and no listener is called.
void Model::setActiveMonitorGroup(vov::MonitorGroup group)
{
    const auto switching = getMonitorSwitching();
    if (! switching)
        return;
    const auto isDynamic = std::holds_alternative<DynamicMonitorSwitching>(*switching);
    const auto active = std::visit([](const auto& s) { return s.activeGroup; }, *switching);
    if (active == group)
        return;
    auto node = isDynamic ? getDynamicMonitorSwitchingSubtree() : getStaticMonitorSwitchingSubtree();
    if (! node.isValid())
        return;
    node.setProperty(commonTreeConstants::activeGroup, monitorGroupName(group), nullptr);
    callListeners(&Listener::onActiveMonitorGroupChanged, *this);
}

// Applies to static switching alone; a device with only the dynamic form returns at the first
// test.
void Model::setMonitorSwitchingEnabled(bool enabled)
{
    const auto switching = getStaticMonitorSwitching();
    if (! switching || switching->enabled == enabled)
        return;
    // The returned ValueTree is a temporary handle to a shared node, so setting a property through
    // it changes the model's tree.
    getStaticMonitorSwitchingSubtree().setProperty(staticMonitorSwitchingTreeConstants::isEnabled, enabled, nullptr);
    callListeners(&Listener::onMonitorSwitchingEnabledChanged, *this);
}

// Replaces the whole entry list of one dynamic group. The group must already exist, as none is
// created here. The vectors are compared in order, so the same entries in a new order count as a
// change, and an empty list leaves the group node without children.
void Model::setMonitorGroupChannels(vov::MonitorGroup group, const std::vector<vov::MonitorGroupEntry>& entries)
{
    const auto switching = getDynamicMonitorSwitching();
    if (! switching)
        return;
    const auto current = switching->groups.find(group);
    if (current == switching->groups.end() || current->second == entries)
        return;
    auto node = korvalund::findMatchingTree(
        getDynamicMonitorSwitchingSubtree(), matchers::isMonitorGroupWithName(monitorGroupName(group).toString()));
    if (! node.isValid())
        return;
    // The old children must go before the new ones are appended, or the group would hold both
    // lists. Listeners are called once, after the last entry is in.
    node.removeAllChildren(nullptr);
    for (const auto& entry : entries)
        node.appendChild(DynamicMonitorSwitching::monitorGroupEntryToValueTree(entry), nullptr);
    callListeners(&Listener::onMonitorGroupChannelsChanged, *this);
}

// Changes the caller's array in place. Mono channels are kept because only pairs carry an
// availability flag; for them get_if returns null and the test is false.
void removeUnavailableChannels(juce::Array<OutputChannel>& outputs)
{
    outputs.removeIf(
        [](const OutputChannel& output)
        {
            const auto* pair = std::get_if<StereoOutputChannel>(&output);
            return pair != nullptr && ! pair->isAvailable;
        });
}

// Keeps the list free of repeats as it is built. The check scans the list so far, and the first
// occurrence keeps its place.
void addIfNotAlreadyThere(juce::Array<OutputChannel>& outputs, const OutputChannel& output)
{
    if (! containsOutput(outputs, output))
        outputs.add(output);
}

} // namespace tamberly
