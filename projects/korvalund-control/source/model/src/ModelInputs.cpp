/*
 * Reads and changes the input channels stored in the device's inputs tree. Getters turn nodes into
 * InputChannel values, which are snapshots: changing one does not change the tree. Most setters
 * pass through setInputControl, which finds the node, lets shouldWrite decide, writes, and then
 * calls one listener with the channel read back from the node. Groups, stereo pairs and filtered
 * lists are worked out from the tree on each call. The selected input is kept as an id on the
 * device node and looked up again when asked for.
 */
#include "model/Matchers.h"
#include "model/Model.h"
#include "model/StoredLevel.h"
#include "model/TreeSchema.h"

#include "korvalund/platform/ValueTreeSearch.h"

#include "vov/VariantConverters.h"

#include "utils/Vector.h"

#include "ModelSetters.h"
#include "TreeValues.h"

#include <cmath>

namespace tamberly
{

namespace
{

namespace input = inputNodeConstants;
using modelSetters::Kind;

// Gives the live node, so a write through the result reaches the model. An invalid tree means that
// the inputs tree or the input itself is absent.
juce::ValueTree findInputNode(const juce::ValueTree& inputs, const vov::SourceId& id)
{
    if (! inputs.isValid())
        return {};
    return korvalund::findMatchingTree(inputs, matchers::hasMatchingInputId(id));
}

template <typename Keep>
juce::Array<InputChannel> keepInputs(juce::Array<InputChannel> channels, Keep keep)
{
    // The array is taken by value, so the caller's array is untouched. removeIf drops what its
    // predicate accepts, hence the negation.
    channels.removeIf([&keep](const InputChannel& channel) { return ! keep(channel); });
    return channels;
}

bool hasType(const InputChannel& channel, InputChannel::Type type)
{
    return channel.type == type;
}

// Shared by drive and console, which store the same four values under different property names.
// Both call it from inside a setInputControl write, so the listener runs after the flag, the
// amount and both limits are done.
void writeEffect(juce::ValueTree& controls, bool enabled, const vov::ValueWithRange<int>& amount,
    const juce::Identifier& enabledProperty, const juce::Identifier& amountProperty,
    const juce::Identifier& minimumProperty, const juce::Identifier& maximumProperty)
{
    modelSetters::setIfPresent(controls, enabledProperty, enabled);
    modelSetters::setIfPresent(controls, amountProperty, amount.value);
    modelSetters::setIfPresent(controls, minimumProperty, amount.min);
    modelSetters::setIfPresent(controls, maximumProperty, amount.max);
}

// A line boost is stored in whole decibels: the device steps in whole decibels, and a gain that
// does not survive the trip to decibels and back (5.9999 dB) must still store as its step.
juce::var wholeDecibels(const utils::Level& level)
{
    // std::round sends halves away from zero: a level that converts to exactly 2.5 dB is stored as
    // 3.0, and one at -2.5 dB as -3.0.
    return static_cast<double>(std::round(level.toDecibels()));
}

} // namespace

juce::ValueTree Model::getInputsSubtree() const
{
    return modelSetters::deviceChild(*this, inputsTreeConstants::inputsTreeType);
}

std::optional<InputChannel> Model::getInputChannel(const vov::SourceId& id) const
{
    const auto node = findInputNode(getInputsSubtree(), id);
    if (! node.isValid())
        return std::nullopt;
    return InputChannel::fromValueTree(node);
}

std::optional<InputChannel> Model::getInputChannel(const juce::String& name) const
{
    const auto inputs = getInputsSubtree();
    if (! inputs.isValid())
        return std::nullopt;
    const auto node = korvalund::findMatchingTree(inputs, matchers::hasMatchingChannelName(name));
    if (! node.isValid())
        return std::nullopt;
    return InputChannel::fromValueTree(node);
}

juce::Array<InputChannel> Model::getInputChannels() const
{
    // Without an inputs tree the result is an empty array, so callers can loop over it without a
    // check.
    juce::Array<InputChannel> channels;
    const auto inputs = getInputsSubtree();
    if (! inputs.isValid())
        return channels;
    for (const auto& node : korvalund::findMatchingTrees(inputs, matchers::isInputRoot()))
        channels.add(InputChannel::fromValueTree(node));
    return channels;
}

juce::Array<InputChannel> Model::getAvailableInputChannels() const
{
    auto channels = getInputChannels();
    // Works in place on the local array; the tree keeps the unavailable inputs.
    removeUnavailableChannels(channels);
    return channels;
}

juce::Array<InputChannel> Model::getAdatInputs() const
{
    return keepInputs(getInputChannels(), [](const auto& c) { return hasType(c, InputChannel::Type::adat); });
}

juce::Array<InputChannel> Model::getAvailableAdatInputs() const
{
    auto channels = getAdatInputs();
    removeUnavailableChannels(channels);
    return channels;
}

juce::Array<InputChannel> Model::getSpdifInputs() const
{
    return keepInputs(getInputChannels(), [](const auto& c) { return hasType(c, InputChannel::Type::spdif); });
}

juce::Array<InputChannel> Model::getAvailableSpdifInputs() const
{
    auto channels = getSpdifInputs();
    removeUnavailableChannels(channels);
    return channels;
}

juce::Array<InputChannel> Model::getLinkableInputs() const
{
    // The test is whether a link state exists, not whether it is on: an input whose linked value
    // is false is still linkable.
    return keepInputs(getInputChannels(), [](const auto& c) { return c.controls.linked.has_value(); });
}

juce::Array<InputGroup> Model::getInputGroups() const
{
    return getInputGroups(getDeviceSubtree());
}

// Works purely on the device tree passed in, so it can read groups from a tree that is not the
// model's current device.
juce::Array<InputGroup> Model::getInputGroups(const juce::ValueTree& device)
{
    juce::Array<InputGroup> groups;
    const auto inputs = device.getChildWithName(inputsTreeConstants::inputsTreeType);
    if (! inputs.isValid())
        return groups;
    for (const auto& node : korvalund::findMatchingTrees(inputs, matchers::isInputGroup()))
        groups.add({ node[commonTreeConstants::groupName].toString(), inputChannelsFromValueTree(node) });
    return groups;
}

std::optional<InputGroup> Model::getInputGroup(const InputChannel& channel) const
{
    // The groups are read afresh from the tree, and contains relies on InputChannel's own
    // equality. The passed channel therefore has to be equal to the one read now; the first group
    // that holds it is returned.
    for (const auto& group : getInputGroups())
        if (group.channels.contains(channel))
            return group;
    return std::nullopt;
}

std::vector<StereoInputPair> Model::getStereoInputPairs(
    const std::function<bool(const InputChannel&, const InputChannel&)>& accept) const
{
    const auto channels = getInputChannels();
    // The channels are copied to a std::vector to supply the iterators for iteratePairwise, which
    // chooses the pairs. The array order decides the sides: the first of two becomes left, the
    // second right.
    std::vector<InputChannel> inputs(channels.begin(), channels.end());
    std::vector<StereoInputPair> pairs;
    utils::vector::iteratePairwise(inputs.begin(), inputs.end(),
        [&](const InputChannel& first, const InputChannel& second)
        {
            // An empty function means that every pair is accepted. It has to be tested first,
            // because calling an empty std::function throws.
            if (! accept || accept(first, second))
                pairs.push_back({ first, second });
        });
    return pairs;
}

std::optional<StereoInputPair> Model::getStereoInputPair(const vov::SourceId& id) const
{
    // Either side may be named, by its id or by its post-DSP id, so four ids are compared. The
    // pair is a reference into a temporary vector that lives until the loop ends; the move takes
    // it out instead of copying it.
    for (auto& pair : getStereoInputPairs({}))
        if (pair.left.id == id || pair.right.id == id || pair.left.postDspId == id || pair.right.postDspId == id)
            return std::move(pair);
    return std::nullopt;
}

namespace
{

// The result is nullopt both when the input is not found and when the input lacks the control, so
// callers cannot tell these two apart.
template <typename Value, typename Read>
std::optional<Value> readControl(const Model& model, const vov::SourceId& id, Read read)
{
    if (const auto channel = model.getInputChannel(id))
        return read(*channel);
    return std::nullopt;
}

// One setter of one input: the input is found, the kind decides, the write touches only that
// input's node, and the callback carries the input as read back.
template <typename Value, typename Write>
void setInputControl(Model& model, const vov::SourceId& id, Kind kind, const std::optional<Value>& current,
    const Value& value, Write write, void (Model::Listener::*callback)(const InputChannel&))
{
    auto node = findInputNode(model.getInputsSubtree(), id);
    // The current value was read by the caller before this call, so the comparison is with the
    // state before the write.
    if (! node.isValid() || ! modelSetters::shouldWrite(kind, current, value))
        return;
    // The write gets both handles because some setters also replace children of the input node
    // itself, such as the option lists, and not just properties of its controls.
    auto controls = modelSetters::controlsOf(node);
    write(node, controls);
    // Converted after the write, so listeners see the stored form of the value. A line boost of
    // 5.9999 dB, for example, has by then been rounded to 6 dB.
    model.callListeners(callback, InputChannel::fromValueTree(node));
}

// Takes the value twice: value has the control's own type and is used for the comparison, while
// stored is the form put in the tree. For an input mode these are the Mode and its text.
template <typename Value>
void setInputProperty(Model& model, const vov::SourceId& id, Kind kind, const std::optional<Value>& current,
    const Value& value, const juce::Identifier& property, const juce::var& stored,
    void (Model::Listener::*callback)(const InputChannel&))
{
    setInputControl(
        model, id, kind, current, value,
        [&](juce::ValueTree&, juce::ValueTree& controls) { modelSetters::setIfPresent(controls, property, stored); },
        callback);
}

} // namespace

// Defines one public getter per control. The member argument is pasted in as a field name of
// InputChannel's controls, and the getter looks the input up on each call. A control that takes
// data from outside the controls, such as impedance with its options, needs a hand-written getter.
#define TAMBERLY_INPUT_CONTROL_GETTER(Type, getter, member)                                                            \
    std::optional<Type> Model::getter(const vov::SourceId& id) const                                                   \
    {                                                                                                                  \
        return readControl<Type>(*this, id, [](const InputChannel& c) { return c.controls.member; });                  \
    }

TAMBERLY_INPUT_CONTROL_GETTER(bool, getPhantomPower, phantomPower)
TAMBERLY_INPUT_CONTROL_GETTER(vov::Drive, getDrive, drive)
TAMBERLY_INPUT_CONTROL_GETTER(bool, getHighPassFilterEnabled, highPassFilter)
TAMBERLY_INPUT_CONTROL_GETTER(bool, getInsertEnabled, insert)
TAMBERLY_INPUT_CONTROL_GETTER(bool, getVelvane, velvane)
TAMBERLY_INPUT_CONTROL_GETTER(vov::VelvaneMode, getVelvaneMode, velvaneMode)
TAMBERLY_INPUT_CONTROL_GETTER(bool, getPeakward, peakward)
TAMBERLY_INPUT_CONTROL_GETTER(InputChannel::Mode, getInputMode, mode)
TAMBERLY_INPUT_CONTROL_GETTER(vov::Console, getConsole, console)
TAMBERLY_INPUT_CONTROL_GETTER(bool, getPad, pad)
TAMBERLY_INPUT_CONTROL_GETTER(utils::Level, getPreampGain, preampGain)
TAMBERLY_INPUT_CONTROL_GETTER(vov::GainRange, getPreampGainRange, preampGainRange)
TAMBERLY_INPUT_CONTROL_GETTER(bool, isLinked, linked)

#undef TAMBERLY_INPUT_CONTROL_GETTER

std::vector<vov::ValueWithAvailability<InputChannel::Mode>> Model::getAvailableInputModes(const vov::SourceId& id) const
{
    // An unknown input gives an empty list, the same answer as an input that offers no modes.
    if (const auto channel = getInputChannel(id))
        return channel->availableInputModes;
    return {};
}

std::optional<vov::ValueWithOptions<vov::ImpedanceMode>> Model::getImpedance(const vov::SourceId& id) const
{
    // The value comes from the controls and the options from the channel itself. Without a value
    // the result is nullopt, even if options are present.
    const auto channel = getInputChannel(id);
    if (! channel || ! channel->controls.impedance)
        return std::nullopt;
    return vov::ValueWithOptions<vov::ImpedanceMode> { *channel->controls.impedance, channel->availableImpedanceModes };
}

std::optional<vov::ValueWithOptions<utils::Level>> Model::getLineBoost(const vov::SourceId& id) const
{
    const auto channel = getInputChannel(id);
    if (! channel || ! channel->controls.lineBoost)
        return std::nullopt;
    return vov::ValueWithOptions<utils::Level> { *channel->controls.lineBoost, channel->availableLineBoostValues };
}

void Model::setPhantomPower(const vov::SourceId& id, bool enabled)
{
    // The getter runs before setInputProperty is entered, so it supplies the old value for the
    // change check.
    setInputProperty(*this, id, Kind::presentAndChanged, getPhantomPower(id), enabled, input::phantomPower, enabled,
        &Listener::onModelPhantomPowerChanged);
}

void Model::setDrive(const vov::SourceId& id, const vov::Drive& drive)
{
    // The Drive is compared as a whole, so one check covers the flag, the amount and the range
    // together.
    setInputControl(
        *this, id, Kind::presentAndChanged, getDrive(id), drive,
        [&](juce::ValueTree&, juce::ValueTree& controls)
        {
            writeEffect(controls, static_cast<bool>(drive.enabled), drive.amount, input::driveEnabled,
                input::driveAmount, input::driveAmountMin, input::driveAmountMax);
        },
        &Listener::onModelDriveChanged);
}

void Model::setHighPassFilterEnabled(const vov::SourceId& id, bool enabled)
{
    setInputProperty(*this, id, Kind::presentAndChanged, getHighPassFilterEnabled(id), enabled, input::highPassFilter,
        enabled, &Listener::onModelHighPassFilterEnabledChanged);
}

void Model::setInsertEnabled(const vov::SourceId& id, bool enabled)
{
    setInputProperty(*this, id, Kind::presentAndChanged, getInsertEnabled(id), enabled, input::insert, enabled,
        &Listener::onModelInsertEnabledChanged);
}

void Model::setVelvane(const vov::SourceId& id, bool enabled)
{
    setInputProperty(*this, id, Kind::changedOnly, getVelvane(id), enabled, input::velvane, enabled,
        &Listener::onModelVelvaneChanged);
}

void Model::setVelvaneMode(const vov::SourceId& id, vov::VelvaneMode mode)
{
    // The enum is converted to its var form for the tree, while the comparison still uses the
    // enum.
    setInputProperty(*this, id, Kind::changedOnly, getVelvaneMode(id), mode, input::velvaneMode,
        juce::VariantConverter<vov::VelvaneMode>::toVar(mode), &Listener::onModelVelvaneModeChanged);
}

void Model::setInputMode(const vov::SourceId& id, const InputChannel::Mode& mode)
{
    setInputProperty(*this, id, Kind::changedOnly, getInputMode(id), mode, input::mode,
        InputChannel::modeToString(mode), &Listener::onModelInputModeChanged);
}

void Model::setImpedance(const vov::SourceId& id, const vov::ValueWithOptions<vov::ImpedanceMode>& impedance)
{
    setInputControl(
        *this, id, Kind::changedOnly, getImpedance(id), impedance,
        [&](juce::ValueTree& node, juce::ValueTree& controls)
        {
            modelSetters::setIfPresent(
                controls, input::impedance, juce::VariantConverter<vov::ImpedanceMode>::toVar(impedance.value));
            // The option list is replaced, not merged. Appending without the removal would leave
            // two children of this type, and a lookup by name would keep returning the older one.
            node.removeChild(node.getChildWithName(input::impedanceOptionsSubTreeType), nullptr);
            node.appendChild(InputChannel::impedanceOptionsToValueTree(impedance.options), nullptr);
        },
        &Listener::onModelImpedanceChanged);
}

void Model::setLineBoost(const vov::SourceId& id, const vov::ValueWithOptions<utils::Level>& lineBoost)
{
    setInputControl(
        *this, id, Kind::changedOnly, getLineBoost(id), lineBoost,
        [&](juce::ValueTree& node, juce::ValueTree& controls)
        {
            // The chosen value alone is rounded here; the options are converted by
            // lineBoostOptionsToValueTree. Both are in place before the listener gets the channel.
            modelSetters::setIfPresent(controls, input::lineBoost, wholeDecibels(lineBoost.value));
            node.removeChild(node.getChildWithName(input::lineBoostOptionsSubTreeType), nullptr);
            node.appendChild(lineBoostOptionsToValueTree(lineBoost.options), nullptr);
        },
        &Listener::onModelLineBoostChanged);
}

void Model::setPeakward(const vov::SourceId& id, bool enabled)
{
    setInputProperty(*this, id, Kind::nodeAlways, getPeakward(id), enabled, input::peakward, enabled,
        &Listener::onModelPeakwardChanged);
}

void Model::setPad(const vov::SourceId& id, bool enabled)
{
    setInputProperty(
        *this, id, Kind::nodeAlways, getPad(id), enabled, input::pad, enabled, &Listener::onModelPadChanged);
}

void Model::setPreampGain(const vov::SourceId& id, const utils::Level& gain)
{
    // The current gain is not read: an empty optional is passed in its place, together with the
    // nodeAlways kind. The same holds for the gain range, the console and the link.
    setInputProperty(*this, id, Kind::nodeAlways, std::optional<utils::Level> {}, gain, input::preampGain,
        storedLevel::toVar(gain), &Listener::onModelPreampGainChanged);
}

void Model::setPreampGainRange(const vov::SourceId& id, const vov::GainRange& range)
{
    setInputControl(
        *this, id, Kind::nodeAlways, std::optional<vov::GainRange> {}, range,
        [&](juce::ValueTree&, juce::ValueTree& controls)
        {
            // Both ends are written in one step, so a listener is never called between a new
            // minimum and an old maximum.
            modelSetters::setIfPresent(controls, input::preampGainRangeStart, storedLevel::toVar(range.minimum));
            modelSetters::setIfPresent(controls, input::preampGainRangeEnd, storedLevel::toVar(range.maximum));
        },
        &Listener::onModelPreampGainRangeChanged);
}

void Model::setConsole(const vov::SourceId& id, const vov::Console& console)
{
    setInputControl(
        *this, id, Kind::nodeAlways, std::optional<vov::Console> {}, console,
        [&](juce::ValueTree&, juce::ValueTree& controls)
        {
            writeEffect(controls, static_cast<bool>(console.enabled), console.amount, input::consoleEnabled,
                input::consoleAmount, input::consoleAmountMin, input::consoleAmountMax);
        },
        &Listener::onModelConsoleChanged);
}

void Model::setLinked(const vov::SourceId& id, bool linked)
{
    setInputProperty(*this, id, Kind::nodeAlways, std::optional<bool> {}, linked, input::link, linked,
        &Listener::onModelChannelLinkChanged);
}

bool Model::isInputAvailable(const vov::SourceId& id) const
{
    const auto channel = getInputChannel(id);
    // An unknown input counts as unavailable.
    return channel && channel->isAvailable;
}

void Model::setInputAvailable(const vov::SourceId& id, bool available)
{
    // An unknown input reads as unavailable, so a call with false ends here. A call with true gets
    // past this check and is stopped by the node check below.
    if (available == isInputAvailable(id))
        return;
    auto node = findInputNode(getInputsSubtree(), id);
    if (! node.isValid())
        return;
    // Availability is a property of the input node, not of its controls, so it does not go through
    // setInputControl.
    node.setProperty(commonTreeConstants::isAvailable, available, nullptr);
    callListeners(&Listener::onInputAvailabilityChanged, *this);
}

std::optional<InputChannel> Model::getSelectedInputChannel() const
{
    return getSelectedInputChannel(getDeviceSubtree());
}

std::optional<InputChannel> Model::getSelectedInputChannel(const juce::ValueTree& device)
{
    if (! device.hasProperty(commonTreeConstants::selectedInputId))
        return std::nullopt;
    // The stored id may name an input that this device tree does not have; the lookup then fails
    // and the result is nullopt, just as when nothing is selected.
    const auto node = findInputNode(device.getChildWithName(inputsTreeConstants::inputsTreeType),
        treeValues::readSourceId(device, commonTreeConstants::selectedInputId));
    if (! node.isValid())
        return std::nullopt;
    return InputChannel::fromValueTree(node);
}

bool Model::isInputChannelSelected(const vov::SourceId& id) const
{
    const auto selected = getSelectedInputChannel();
    return selected && selected->id == id;
}

void Model::setSelectedInputChannel(const vov::SourceId& id)
{
    auto device = getDeviceSubtree();
    if (! device.isValid() || ! id.isValid())
        return;
    // The id is stored even if no input carries it, but listeners hear of it only when the input
    // is found. Selecting the same input again is reported again.
    device.setProperty(commonTreeConstants::selectedInputId, id.value(), nullptr);
    if (const auto node = findInputNode(getInputsSubtree(), id); node.isValid())
        callListeners(&Listener::onChannelSelectionChanged, InputChannel::fromValueTree(node));
}

bool channelHasControl(const juce::ValueTree& input, const juce::Identifier& property)
{
    return modelSetters::controlsOf(input).hasProperty(property);
}

// Works directly on an input node and calls no listener, so telling others about the change is
// left to the caller.
void setControlOnChannel(const juce::ValueTree& input, const juce::Identifier& property, const juce::var& value)
{
    modelSetters::setIfPresent(modelSetters::controlsOf(input), property, value);
}

bool channelIsEnabled(const GenericChannel& channel, const Model& model)
{
    // For an input the model is asked by id, so the answer reflects the tree now and not the
    // isAvailable value held in the passed snapshot.
    if (const auto* input = std::get_if<InputChannel>(&channel))
        return model.isInputAvailable(input->id);
    return model.isOutputAvailable(getMainId(std::get<OutputChannel>(channel)));
}

void removeUnavailableChannels(juce::Array<InputChannel>& channels)
{
    // Judges by the isAvailable value in each snapshot and keeps the order of the channels that
    // remain.
    channels.removeIf([](const InputChannel& channel) { return ! channel.isAvailable; });
}

} // namespace tamberly
