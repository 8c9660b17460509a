/*
 * Keeps the parts of the model outside the device node: presets, MIDI settings, the lists of
 * available and unsupported devices, the update stream, analytics consent and pending feedback.
 * Apart from analytics, which is passed on to its own model, these are children or properties of
 * the root ValueTree. Setters for single values usually return early when nothing changes, so
 * listeners hear about real changes, and they are called after the tree has been written. Getters
 * supply the default for a missing property, and setters compare against that default too.
 */
#include "model/Matchers.h"
#include "model/Model.h"
#include "model/TreeSchema.h"

#include "korvalund/platform/ValueTreeSearch.h"

#include "ModelSetters.h"
#include "TreeValues.h"
#include "vov/StoredNumber.h"

namespace tamberly
{

namespace
{

namespace presets = presetsTreeConstants;
namespace midi = midiTreeConstants;

// ValueTree is a handle to shared data, so sorting this by-value parameter sorts the model's own
// node. The final true keeps presets with equal dates in their existing order.
void sortPresets(juce::ValueTree presetsNode)
{
    PresetMetadata::Comparator comparator;
    presetsNode.sort(comparator, nullptr, true);
}

// Children that Item cannot be read from are skipped, so the result can be shorter than the node's
// child count. An invalid parent has no children and gives an empty list.
template <typename Item>
std::vector<Item> readChildren(const juce::ValueTree& parent)
{
    std::vector<Item> items;
    for (const auto& child : parent)
        if (auto item = Item::fromValueTree(child))
            items.push_back(std::move(*item));
    return items;
}

// These two words are what gets stored in the tree, and setFeedbackDue() and getFeedbackDue() must
// agree on them. After a change here, a value stored with the old word would read as no feedback
// due.
constexpr const char* firstTimeFeedback = "firstTime";
constexpr const char* subsequentFeedback = "subsequent";

} // namespace

// Orders presets from oldest to newest. Dates of 1000 and 2000 milliseconds give -1, the reverse
// gives 1 and equal dates give 0. The values are compared, not subtracted, because a 64-bit
// difference may not fit in the int result.
int PresetMetadata::Comparator::compareElements(const juce::ValueTree& first, const juce::ValueTree& second) const
{
    const auto created = [](const juce::ValueTree& node)
    {
        const auto metadata = PresetMetadata::fromValueTree(node);
        // A node that cannot be read as a preset counts as date 0, which sorts it before presets
        // dated after 1970.
        return metadata ? metadata->dateCreated.toMilliseconds() : 0;
    };
    const auto a = created(first);
    const auto b = created(second);
    return a < b ? -1 : (a > b ? 1 : 0);
}

juce::ValueTree Model::getPresetsSubtree() const
{
    return getRoot().getChildWithName(presets::presetsTreeType);
}

// Returns the presets in tree order, which the setters keep sorted by creation date. Children of
// another type and unreadable presets are left out.
std::vector<PresetMetadata> Model::getPresets() const
{
    std::vector<PresetMetadata> result;
    for (const auto& child : getPresetsSubtree())
        if (child.hasType(presets::presetSubTreeType))
            if (auto metadata = PresetMetadata::fromValueTree(child))
                result.push_back(std::move(*metadata));
    return result;
}

bool Model::hasPreset(const juce::String& name) const
{
    return korvalund::findMatchingTree(getPresetsSubtree(), matchers::isPresetWithName(name)).isValid();
}

void Model::addPreset(const PresetMetadata& preset)
{
    addPresets({ preset });
}

// Appends the whole batch, then sorts and notifies once, so listeners do not see a half-added or
// unsorted list. Names are not checked against existing presets; callers can use hasPreset() for
// that. The presets node must already exist, as it is not created here.
void Model::addPresets(const std::vector<PresetMetadata>& added)
{
    auto node = getPresetsSubtree();
    for (const auto& preset : added)
        node.appendChild(PresetMetadata::toValueTree(preset), nullptr);
    sortPresets(node);
    callListeners(&Listener::onPresetsAdded, *this, added);
}

// An unknown name changes nothing and sends no notification. The activePreset property is not
// touched, even if it holds this name.
void Model::removePreset(const juce::String& name)
{
    auto node = getPresetsSubtree();
    const auto preset = korvalund::findMatchingTree(node, matchers::isPresetWithName(name));
    if (! preset.isValid())
        return;
    node.removeChild(preset, nullptr);
    sortPresets(node);
    callListeners(&Listener::onPresetRemoved, *this);
}

// Removes the child nodes but keeps the node's properties, such as activePreset. It shares the
// removal callback with removePreset() and sends it once, even if the list was already empty.
void Model::clearPresets()
{
    getPresetsSubtree().removeAllChildren(nullptr);
    callListeners(&Listener::onPresetRemoved, *this);
}

// Replaces the node instead of editing it, so nothing of the old preset is carried over. The new
// metadata may have another name or date, which is why the list is sorted again. An unknown name
// is ignored and does not add a preset.
void Model::updatePreset(const juce::String& name, const PresetMetadata& preset)
{
    auto node = getPresetsSubtree();
    const auto previous = korvalund::findMatchingTree(node, matchers::isPresetWithName(name));
    if (! previous.isValid())
        return;
    node.removeChild(previous, nullptr);
    node.appendChild(PresetMetadata::toValueTree(preset), nullptr);
    sortPresets(node);
    callListeners(&Listener::onPresetUpdated, *this);
}

std::optional<juce::String> Model::getActivePreset() const
{
    const auto node = getPresetsSubtree();
    if (! node.hasProperty(presets::activePreset))
        return std::nullopt;
    return node[presets::activePreset].toString();
}

// The name is stored without checking that such a preset exists. With no active preset the getter
// returns an empty optional, which differs from any name, so the first call gets through.
void Model::setActivePreset(const juce::String& name)
{
    if (getActivePreset() == name)
        return;
    getPresetsSubtree().setProperty(presets::activePreset, name, nullptr);
    callListeners(&Listener::onActivePresetChanged, *this);
}

void Model::clearActivePreset()
{
    getPresetsSubtree().removeProperty(presets::activePreset, nullptr);
    callListeners(&Listener::onActivePresetChanged, *this);
}

// A missing property means a match. Setting true on a tree without the property therefore writes
// nothing and calls no listener, while setting false does both.
bool Model::getDeviceMatchesActivePreset() const
{
    return treeValues::readOptionalBool(getPresetsSubtree(), presets::deviceMatchesActivePreset).value_or(true);
}

void Model::setDeviceMatchesActivePreset(bool matches)
{
    if (getDeviceMatchesActivePreset() == matches)
        return;
    getPresetsSubtree().setProperty(presets::deviceMatchesActivePreset, matches, nullptr);
    callListeners(&Listener::onDeviceMatchesActivePresetChanged, *this);
}

juce::ValueTree Model::getMidiSubtree() const
{
    return getRoot().getChildWithName(midi::midiTreeType);
}

std::vector<MidiDevice> Model::getAvailableMidiDevices() const
{
    return readChildren<MidiDevice>(getMidiSubtree().getChildWithName(midi::availableMidiDevicesTreeType));
}

// Replaces the whole list, creating its node on first use. There is no comparison with the old
// list, so listeners are called even when the devices are the same.
void Model::setAvailableMidiDevices(const std::vector<MidiDevice>& devices)
{
    auto node = modelSetters::getOrCreateChild(getMidiSubtree(), midi::availableMidiDevicesTreeType);
    node.removeAllChildren(nullptr);
    for (const auto& device : devices)
        node.appendChild(device.toValueTree(), nullptr);
    callListeners(&Listener::onAvailableMidiDevicesChanged, *this);
}

// Only a missing node means that nothing is selected. A node without the availability flag gives a
// device that is marked unavailable.
std::optional<MidiDevice> Model::getSelectedMidiDevice() const
{
    const auto node = getMidiSubtree().getChildWithName(midi::selectedMidiDeviceTreeType);
    if (! node.isValid())
        return std::nullopt;
    return MidiDevice { node[midi::identifier].toString(), node[midi::name].toString(),
        vov::storedNumber::toBoolOr(node.getProperty(commonTreeConstants::isAvailable, false), false) };
}

void Model::setSelectedMidiDevice(const MidiDevice& device)
{
    if (getSelectedMidiDevice() == device)
        return;
    // copyPropertiesFrom() also removes properties that the source lacks, so nothing of the
    // previously selected device stays behind.
    modelSetters::getOrCreateChild(getMidiSubtree(), midi::selectedMidiDeviceTreeType)
        .copyPropertiesFrom(device.toValueTree(), nullptr);
    callListeners(&Listener::onSelectedMidiDeviceChanged, *this);
}

// Removes the node itself, because its presence is what getSelectedMidiDevice() takes as a
// selection.
void Model::clearSelectedMidiDevice()
{
    auto node = getMidiSubtree();
    const auto selected = node.getChildWithName(midi::selectedMidiDeviceTreeType);
    if (! selected.isValid())
        return;
    node.removeChild(selected, nullptr);
    callListeners(&Listener::onSelectedMidiDeviceChanged, *this);
}

// Updates the flag and keeps the selection, so a device can stay selected while it is unavailable.
// A missing flag counts as false, as in the getter, and listeners get a callback separate from
// that of a changed selection.
void Model::setSelectedMidiDeviceAvailability(bool available)
{
    auto selected = getMidiSubtree().getChildWithName(midi::selectedMidiDeviceTreeType);
    if (! selected.isValid()
        || vov::storedNumber::toBoolOr(selected.getProperty(commonTreeConstants::isAvailable, false), false)
            == available)
        return;
    selected.setProperty(commonTreeConstants::isAvailable, available, nullptr);
    callListeners(&Listener::onSelectedMidiDeviceAvailabilityChanged, *this);
}

// An unset channel reads as 0, so setting 0 on a fresh tree is no change and sends no
// notification.
int Model::getMidiChannel() const
{
    return treeValues::readIntOrZero(getMidiSubtree(), midi::midiChannel);
}

void Model::setMidiChannel(int channel)
{
    // 0 listens to every channel; a number from a file or a phone beyond 16 is no channel.
    if (channel < 0 || channel > 16 || getMidiChannel() == channel)
        return;
    getMidiSubtree().setProperty(midi::midiChannel, channel, nullptr);
    callListeners(&Listener::onMidiChannelChanged, *this);
}

// Pickup is on until it is stored as off: with no property the getter gives true, and the first
// write happens when false is set.
bool Model::getMidiPickupEnabled() const
{
    return treeValues::readOptionalBool(getMidiSubtree(), midi::midiPickupEnabled).value_or(true);
}

void Model::setMidiPickupEnabled(bool enabled)
{
    if (getMidiPickupEnabled() == enabled)
        return;
    getMidiSubtree().setProperty(midi::midiPickupEnabled, enabled, nullptr);
    callListeners(&Listener::onMidiPickupEnabledChanged, *this);
}

// Defaults to false, the opposite of pickup, so a tree without the property reports no activity.
bool Model::getMidiActive() const
{
    return treeValues::readOptionalBool(getMidiSubtree(), midi::midiActive).value_or(false);
}

void Model::setMidiActive(bool active)
{
    if (getMidiActive() == active)
        return;
    getMidiSubtree().setProperty(midi::midiActive, active, nullptr);
    callListeners(&Listener::onMidiActivityChanged, *this);
}

juce::ValueTree Model::getAvailableDevicesSubtree() const
{
    return getRoot().getChildWithName(availableDevicesTreeConstants::availableDevicesTreeType);
}

std::vector<AvailableDevice> Model::getAvailableDevices() const
{
    return readChildren<AvailableDevice>(getAvailableDevicesSubtree());
}

void Model::addAvailableDevice(const AvailableDevice& device)
{
    auto node = modelSetters::getOrCreateChild(getRoot(), availableDevicesTreeConstants::availableDevicesTreeType);
    // The serial number identifies a device. If one with the same number is listed, the old entry
    // stays as it is and the new details are not merged in.
    for (const auto& child : node)
        if (child[AvailableDevice::serialNumberProperty].toString() == device.serialNumber)
            return;
    node.appendChild(device.toValueTree(), nullptr);
    callListeners(&Listener::onAvailableDeviceAdded, *this, device);
}

void Model::removeAvailableDevice(const juce::String& serialNumber)
{
    auto node = getAvailableDevicesSubtree();
    for (const auto& child : node)
    {
        if (child[AvailableDevice::serialNumberProperty].toString() != serialNumber)
            continue;
        node.removeChild(child, nullptr);
        // An empty list node is dropped from the root; addAvailableDevice() creates it again when
        // needed.
        if (node.getNumChildren() == 0)
            getRoot().removeChild(node, nullptr);
        callListeners(&Listener::onAvailableDeviceRemoved, *this, serialNumber);
        // The loop must end here: removing a child changes the list that the iterator walks, so
        // going on would use a stale position. An unknown serial number falls out of the loop
        // without a notification.
        return;
    }
}

std::optional<UnsupportedDevice> Model::getUnsupportedDevice() const
{
    return UnsupportedDevice::fromValueTree(getRoot().getChildWithName(UnsupportedDevice::treeType));
}

void Model::setUnsupportedDevice(const UnsupportedDevice& device)
{
    // Clearing first keeps at most one unsupported device in the root. When one is replaced,
    // listeners get the removed callback and then the added one, and during the first of them no
    // unsupported device is present.
    clearUnsupportedDevice();
    getRoot().appendChild(device.toValueTree(), nullptr);
    callListeners(&Listener::onUnsupportedDeviceAdded, *this);
}

void Model::clearUnsupportedDevice()
{
    const auto node = getRoot().getChildWithName(UnsupportedDevice::treeType);
    if (! node.isValid())
        return;
    getRoot().removeChild(node, nullptr);
    callListeners(&Listener::onUnsupportedDeviceRemoved, *this);
}

void Model::setPreReleaseUpdateStream(const PreReleaseUpdateStream& stream)
{
    if (getPreReleaseUpdateStream() == stream)
        return;
    auto root = getRoot();
    // With no earlier stream the lookup gives an invalid tree, and removing that from the root
    // does nothing, so the first call needs no special case.
    root.removeChild(root.getChildWithName(updateTreeConstants::updateTreeType), nullptr);
    root.appendChild(stream.toValueTree(), nullptr);
    callListeners(&Listener::onPreReleaseUpdateStreamChanged, stream);
}

std::optional<PreReleaseUpdateStream> Model::getPreReleaseUpdateStream() const
{
    const auto node = getRoot().getChildWithName(updateTreeConstants::updateTreeType);
    if (! node.isValid())
        return std::nullopt;
    return PreReleaseUpdateStream::fromValueTree(node);
}

korvalund::analytics::Model::Consent Model::getAnalyticsConsent() const
{
    return getAnalyticsModel().getConsent();
}

// Consent and session state belong to the analytics model, so these calls pass straight through
// and call none of this class's listeners here.
void Model::setAnalyticsConsent(korvalund::analytics::Model::Consent consent)
{
    getAnalyticsModel().setConsent(consent);
}

bool Model::isAnalyticsSessionActive() const
{
    return getAnalyticsModel().isSessionActive();
}

void Model::setAnalyticsSessionActive(bool active)
{
    getAnalyticsModel().setSessionActive(active);
}

// Only the kind of request is stored, as one of two words, and no listener is called; whoever
// needs it must ask getFeedbackDue().
void Model::setFeedbackDue(const FeedbackRequest& feedback)
{
    getRoot().setProperty(applicationTreeConstants::feedbackDue,
        std::holds_alternative<FirstTimeFeedback>(feedback) ? firstTimeFeedback : subsequentFeedback, nullptr);
}

// A missing property or an unknown word gives an empty result, so an unexpected stored value does
// not lead to a feedback request.
std::optional<Model::FeedbackRequest> Model::getFeedbackDue() const
{
    const auto text = getRoot()[applicationTreeConstants::feedbackDue].toString();
    if (text == firstTimeFeedback)
        return FeedbackRequest { FirstTimeFeedback {} };
    if (text == subsequentFeedback)
        return FeedbackRequest { SubsequentFeedback {} };
    return std::nullopt;
}

} // namespace tamberly
