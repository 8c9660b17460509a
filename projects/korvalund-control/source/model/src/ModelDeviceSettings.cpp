/*
 * Reads and writes the device-wide settings: sample rate, clocks, digital I/O, interface mode,
 * power, monitoring, lights and a few status flags. Some are properties of the device node, others
 * sit in child nodes for clocks, digital I/O and interface mode. Where a getter comes in two
 * forms, the one taking a tree does the reading and the member form passes it the current device
 * node. Setters that notify do so after the write, so a listener that reads the model back gets
 * the new value.
 */
#include "model/Model.h"
#include "model/TreeSchema.h"

#include "vov/VariantConverters.h"

#include "ModelSetters.h"
#include "TreeValues.h"
#include "vov/StoredNumber.h"

#include <array>
#include <limits>

namespace tamberly
{

namespace
{

namespace device = deviceTreeConstants;
namespace digitalIo = digitalIoTreeConstants;
namespace interfaceMode = interfaceModeTreeConstants;
using modelSetters::Kind;

// Gives an invalid tree when the device has no clocks node. Such a tree has no properties or
// children, so the getters can read from it without a check of their own.
juce::ValueTree clocksOf(const juce::ValueTree& deviceNode)
{
    return deviceNode.getChildWithName(digitalIo::clocksTreeType);
}

// Missing and void properties both read as absent.
bool hasValue(const juce::ValueTree& node, const juce::Identifier& property)
{
    return node.hasProperty(property) && ! node[property].isVoid();
}

// Tests only that the property exists, so a void value that is present still goes to the
// converter. The clock getters that must treat void as absent use hasValue instead.
template <typename Value>
std::optional<Value> readStoredName(const juce::ValueTree& node, const juce::Identifier& property)
{
    if (! node.hasProperty(property))
        return std::nullopt;
    return juce::VariantConverter<Value>::fromVar(node[property]);
}

// The getter and the setter both choose their property here, which keeps each state reading and
// writing the same one. The good colour is returned after the switch, so it also answers for a
// value outside the three enumerators.
const juce::Identifier& colourProperty(GainLumbrelState state)
{
    switch (state)
    {
        case GainLumbrelState::preClip:
            return device::gainLumbrelPreClipColour.get();
        case GainLumbrelState::clip:
            return device::gainLumbrelClipColour.get();
        case GainLumbrelState::good:
            break;
    }
    return device::gainLumbrelGoodColour.get();
}

// The stored name of the sample-rate change source, used both ways.
constexpr std::array<std::pair<Model::SampleRateChangeSource, const char*>, 2> changeSourceNames { {
    { Model::SampleRateChangeSource::app, "app" },
    { Model::SampleRateChangeSource::external, "external" },
} };

} // namespace

std::optional<utils::Hertz> Model::getSampleRate() const
{
    const auto node = getDeviceSubtree();
    if (! node.hasProperty(device::sampleRate))
        return std::nullopt;
    // A negative stored rate is raised to zero: -1 reads as 0 Hz. Only a missing property gives
    // nullopt.
    return utils::Hertz { std::max(0, treeValues::readIntOrZero(node, device::sampleRate)) };
}

// With no stored text the string is empty, which does not match the app name, so the source reads
// as external.
Model::SampleRateChangeSource Model::getSampleRateChangeSource() const
{
    return getSampleRateChangeSourceFromString(getDeviceSubtree()[device::sampleRateChangeSource].toString());
}

std::optional<vov::Clock::Id> Model::getClockSource() const
{
    return getClockSource(getDeviceSubtree());
}

std::optional<vov::Clock::Id> Model::getClockSource(const juce::ValueTree& deviceNode)
{
    const auto clocks = clocksOf(deviceNode);
    if (! hasValue(clocks, device::clockSource))
        return std::nullopt;
    // A settings file may hold any number; only one a clock identifier can be names a clock.
    const auto number = vov::storedNumber::toInt64Or(clocks[device::clockSource], 0);
    // The number is compared as 64 bits before it is narrowed. 4294967295 still passes, while
    // 4294967296 is refused here instead of wrapping round to 0 in the cast.
    if (number < 0 || number > std::numeric_limits<std::uint32_t>::max())
        return std::nullopt;
    return vov::Clock::Id { static_cast<std::uint32_t>(number) };
}

vov::Clocks Model::getAvailableClocks() const
{
    return getAvailableClocks(getDeviceSubtree());
}

// Lists the clocks in the order of their nodes, passing over children of any other type. An absent
// clocks node gives an empty list.
vov::Clocks Model::getAvailableClocks(const juce::ValueTree& deviceNode)
{
    vov::Clocks clocks;
    for (const auto& child : clocksOf(deviceNode))
    {
        if (! child.hasType(digitalIo::clockTreeType))
            continue;
        // An identifier no clock can have reads as 0, as a missing one does.
        const auto number = vov::storedNumber::toInt64Or(child[digitalIo::clockId], 0);
        // Unlike getClockSource, which gives up on a number out of range, this keeps the clock in
        // the list with id 0, so its name and lock status still reach the caller.
        const auto id = number < 0 || number > std::numeric_limits<std::uint32_t>::max()
            ? 0u
            : static_cast<std::uint32_t>(number);
        // Three outcomes are kept apart: locked, unlocked, and no value, for a clock whose node
        // says nothing about its lock.
        std::optional<vov::Clock::LockStatus> lockStatus;
        if (hasValue(child, digitalIo::clockLocked))
            lockStatus = vov::storedNumber::toBoolOr(child[digitalIo::clockLocked], false)
                ? vov::Clock::LockStatus::locked
                : vov::Clock::LockStatus::unlocked;
        clocks.push_back({ vov::Clock::Id { id }, child[digitalIo::clockName].toString().toStdString(), lockStatus });
    }
    return clocks;
}

std::optional<ClockSyncState> Model::getClockSyncState() const
{
    return getClockSyncState(getDeviceSubtree());
}

std::optional<ClockSyncState> Model::getClockSyncState(const juce::ValueTree& deviceNode)
{
    const auto clocks = clocksOf(deviceNode);
    // A void value is treated as absent and never reaches the converter.
    if (! hasValue(clocks, device::clockSyncState))
        return std::nullopt;
    return juce::VariantConverter<ClockSyncState>::fromVar(clocks[device::clockSyncState]);
}

std::optional<vov::ValueWithAvailability<vov::Enabled>> Model::getExternalClockFollow() const
{
    return getExternalClockFollow(getDeviceSubtree());
}

// The enabled property decides whether the setting exists at all. If only the availability
// property is missing, getProperty supplies true, so the setting reads as available.
std::optional<vov::ValueWithAvailability<vov::Enabled>> Model::getExternalClockFollow(const juce::ValueTree& deviceNode)
{
    const auto clocks = clocksOf(deviceNode);
    if (! clocks.hasProperty(device::externalClockFollowEnabled))
        return std::nullopt;
    return vov::ValueWithAvailability<vov::Enabled> { vov::Enabled { vov::storedNumber::toBoolOr(
                                                          clocks[device::externalClockFollowEnabled], false) },
        vov::Available {
            vov::storedNumber::toBoolOr(clocks.getProperty(device::externalClockFollowAvailable, true), false) } };
}

std::optional<vov::DigitalIoMode> Model::getDigitalIoMode() const
{
    return getDigitalIoMode(getDeviceSubtree());
}

// The active mode is a property of the digital I/O node, while the modes on offer are that node's
// children.
std::optional<vov::DigitalIoMode> Model::getDigitalIoMode(const juce::ValueTree& deviceNode)
{
    return readStoredName<vov::DigitalIoMode>(
        deviceNode.getChildWithName(digitalIo::digitalIoTreeType), interfaceMode::activeMode);
}

std::vector<vov::DigitalIoMode> Model::getAvailableDigitalIoModes() const
{
    return getAvailableDigitalIoModes(getDeviceSubtree());
}

// Each child contributes one mode without a check of its type or properties, so the list is as
// long as the node has children.
std::vector<vov::DigitalIoMode> Model::getAvailableDigitalIoModes(const juce::ValueTree& deviceNode)
{
    std::vector<vov::DigitalIoMode> modes;
    for (const auto& child : deviceNode.getChildWithName(digitalIo::digitalIoTreeType))
        modes.push_back(juce::VariantConverter<vov::DigitalIoMode>::fromVar(child[interfaceMode::modeName]));
    return modes;
}

std::optional<vov::ValueWithOptions<vov::InterfaceModeType>> Model::getInterfaceMode() const
{
    return getInterfaceMode(getDeviceSubtree());
}

std::optional<vov::ValueWithOptions<vov::InterfaceModeType>> Model::getInterfaceMode(const juce::ValueTree& deviceNode)
{
    using Converter = juce::VariantConverter<vov::InterfaceModeType>;
    const auto node = deviceNode.getChildWithName(interfaceMode::interfaceModeTreeType);
    // Without an active mode the result is nullopt, even when the node lists options.
    if (! node.hasProperty(interfaceMode::activeMode))
        return std::nullopt;
    vov::ValueWithOptions<vov::InterfaceModeType> mode { Converter::fromVar(node[interfaceMode::activeMode]), {} };
    // An option needs both a name and an availability to be listed. One marked unavailable is
    // still listed, with that flag, so a caller can tell it from a mode that was not offered.
    for (const auto& option : node)
        if (option.hasProperty(interfaceMode::modeName) && option.hasProperty(interfaceMode::available))
            mode.options.push_back({ Converter::fromVar(option[interfaceMode::modeName]),
                vov::Available { vov::storedNumber::toBoolOr(option[interfaceMode::available], false) } });
    return mode;
}

DevicePowerMode Model::getPowerMode() const
{
    return DevicePowerMode::fromValueTreeString(getDeviceSubtree()[device::powerMode].toString());
}

std::optional<bool> Model::getDirectMonitorEnabled() const
{
    return treeValues::readOptionalBool(getDeviceSubtree(), device::directMonitorEnabled);
}

// The mode is stored through VariantConverter but read back through fromString, so the two have to
// agree on the spelling of each mode.
std::optional<vov::DirectMonitorMode> Model::getDirectMonitorMode() const
{
    const auto node = getDeviceSubtree();
    if (! node.hasProperty(device::directMonitorMode))
        return std::nullopt;
    return vov::directMonitorMode::fromString(node[device::directMonitorMode].toString().toStdString());
}

std::optional<bool> Model::getVideoCallModeEnabled() const
{
    return treeValues::readOptionalBool(getDeviceSubtree(), device::videoCallModeEnabled);
}

std::optional<vov::StreamingMode> Model::getStreamingMode() const
{
    return readStoredName<vov::StreamingMode>(getDeviceSubtree(), device::streamingMode);
}

std::optional<bool> Model::getPhantomPowerPersist() const
{
    return treeValues::readOptionalBool(getDeviceSubtree(), device::phantomPowerPersist);
}

std::optional<vov::LedBrightness> Model::getLedBrightness() const
{
    return getLedBrightness(getDeviceSubtree());
}

std::optional<vov::LedBrightness> Model::getLedBrightness(const juce::ValueTree& deviceNode)
{
    return readStoredName<vov::LedBrightness>(deviceNode, device::ledBrightness);
}

std::optional<vov::Enabled> Model::getLedSleep() const
{
    return getLedSleep(getDeviceSubtree());
}

// setLedSleep stores a plain bool, so the converter used here has to accept one.
std::optional<vov::Enabled> Model::getLedSleep(const juce::ValueTree& deviceNode)
{
    return readStoredName<vov::Enabled>(deviceNode, device::ledSleepEnabled);
}

std::optional<GainLumbrelColour> Model::getGainLumbrelColour(GainLumbrelState state) const
{
    return getGainLumbrelColour(getDeviceSubtree(), state);
}

std::optional<GainLumbrelColour> Model::getGainLumbrelColour(const juce::ValueTree& deviceNode, GainLumbrelState state)
{
    return readStoredName<GainLumbrelColour>(deviceNode, colourProperty(state));
}

// An absent flag counts as not restarting.
bool Model::getDeviceIsRestarting() const
{
    return treeValues::readOptionalBool(getDeviceSubtree(), device::deviceIsRestarting).value_or(false);
}

bool Model::getDeviceNeedsAppUpdate() const
{
    return treeValues::readOptionalBool(getDeviceSubtree(), device::needsAppUpdate).value_or(false);
}

// The callback carries neither the model nor the rate, so a listener has to ask the model it
// already knows.
void Model::setSampleRate(const utils::Hertz& rate)
{
    if (! modelSetters::shouldWrite(Kind::changedOnly, getSampleRate(), rate))
        return;
    modelSetters::setOnNode(getDeviceSubtree(), device::sampleRate, rate.value);
    callListeners(&Listener::onModelSampleRateChanged);
}

// Stores the name paired with the value in the table; a value without a row would write nothing.
// No listener is called, so for a sample-rate listener to see the new source, it has to be stored
// before setSampleRate runs.
void Model::setSampleRateChangeSource(SampleRateChangeSource source)
{
    for (const auto& [value, name] : changeSourceNames)
        if (value == source)
            modelSetters::setOnNode(getDeviceSubtree(), device::sampleRateChangeSource, juce::String(name));
}

// getClockSource gives nullopt when the clocks node is absent, and the presentAndChanged kind goes
// with setters like this one that write straight to that node.
void Model::setClockSource(const vov::Clock::Id& id)
{
    if (! modelSetters::shouldWrite(Kind::presentAndChanged, getClockSource(), id))
        return;
    // Stored as 64 bits because an identifier can exceed a signed 32-bit int: 3000000000 stays
    // positive here and passes the range test in getClockSource.
    clocksOf(getDeviceSubtree()).setProperty(device::clockSource, static_cast<juce::int64>(id.value()), nullptr);
    callListeners(&Listener::onModelClockSourceChanged, *this);
}

void Model::setClockSyncState(ClockSyncState state)
{
    if (! modelSetters::shouldWrite(Kind::presentAndChanged, getClockSyncState(), state))
        return;
    clocksOf(getDeviceSubtree())
        .setProperty(device::clockSyncState, juce::VariantConverter<ClockSyncState>::toVar(state), nullptr);
    callListeners(&Listener::onModelClockSynchronisedChanged, *this);
}

void Model::setExternalClockFollow(const vov::ValueWithAvailability<vov::Enabled>& follow)
{
    if (! modelSetters::shouldWrite(Kind::presentAndChanged, getExternalClockFollow(), follow))
        return;
    auto clocks = clocksOf(getDeviceSubtree());
    // Both properties are stored before the single notification, so a listener calling
    // getExternalClockFollow gets the pair that was passed in.
    clocks.setProperty(device::externalClockFollowEnabled, static_cast<bool>(follow.value), nullptr);
    clocks.setProperty(device::externalClockFollowAvailable, static_cast<bool>(follow.available), nullptr);
    callListeners(&Listener::onModelExternalClockFollowChanged, *this);
}

void Model::setDigitalIoMode(vov::DigitalIoMode mode)
{
    if (! modelSetters::shouldWrite(Kind::changedOnly, getDigitalIoMode(), mode))
        return;
    modelSetters::setOnNode(modelSetters::deviceChild(*this, digitalIo::digitalIoTreeType), interfaceMode::activeMode,
        juce::VariantConverter<vov::DigitalIoMode>::toVar(mode));
    callListeners(&Listener::onDigitalIoModeChanged, *this);
}

void Model::setInterfaceMode(vov::InterfaceModeType mode)
{
    // A device without an active interface mode is left alone. Whether the new mode is among the
    // options, or available, is not checked here.
    const auto current = getInterfaceMode();
    if (! current || current->value == mode)
        return;
    modelSetters::deviceChild(*this, interfaceMode::interfaceModeTreeType)
        .setProperty(interfaceMode::activeMode, juce::VariantConverter<vov::InterfaceModeType>::toVar(mode), nullptr);
    callListeners(&Listener::onInterfaceModeChanged, *this);
}

// Does not compare with the current mode, so on a valid device each call notifies, even when the
// mode is the same.
void Model::setPowerMode(DevicePowerMode mode)
{
    auto node = getDeviceSubtree();
    if (! node.isValid())
        return;
    node.setProperty(device::powerMode, DevicePowerMode::toValueTreeString(mode), nullptr);
    callListeners(&Listener::onDevicePowerModeChanged, mode);
}

void Model::setDirectMonitorEnabled(bool enabled)
{
    if (! modelSetters::shouldWrite(Kind::changedOnly, getDirectMonitorEnabled(), enabled))
        return;
    modelSetters::setOnNode(getDeviceSubtree(), device::directMonitorEnabled, enabled);
    callListeners(&Listener::onModelDirectMonitorEnabledChanged, enabled);
}

void Model::setDirectMonitorMode(vov::DirectMonitorMode mode)
{
    if (! modelSetters::shouldWrite(Kind::changedOnly, getDirectMonitorMode(), mode))
        return;
    modelSetters::setOnNode(
        getDeviceSubtree(), device::directMonitorMode, juce::VariantConverter<vov::DirectMonitorMode>::toVar(mode));
    callListeners(&Listener::onModelDirectMonitorModeChanged, mode);
}

// Writes and notifies without comparing, so listeners must cope with a repeated value, and one
// that calls this setter from its own callback is not stopped by an equality test. The same holds
// for the streaming mode, phantom power, LED brightness, LED sleep and restarting setters.
void Model::setVideoCallModeEnabled(bool enabled)
{
    modelSetters::setOnNode(getDeviceSubtree(), device::videoCallModeEnabled, enabled);
    callListeners(&Listener::onModelVideoCallModeEnabledChanged, enabled);
}

void Model::setStreamingMode(vov::StreamingMode mode)
{
    modelSetters::setOnNode(
        getDeviceSubtree(), device::streamingMode, juce::VariantConverter<vov::StreamingMode>::toVar(mode));
    callListeners(&Listener::onModelStreamingModeChanged, mode);
}

void Model::setPhantomPowerPersist(bool persist)
{
    modelSetters::setOnNode(getDeviceSubtree(), device::phantomPowerPersist, persist);
    callListeners(&Listener::onPhantomPowerPersistChanged, *this);
}

void Model::setLedBrightness(vov::LedBrightness brightness)
{
    modelSetters::setOnNode(
        getDeviceSubtree(), device::ledBrightness, juce::VariantConverter<vov::LedBrightness>::toVar(brightness));
    callListeners(&Listener::onLedBrightnessChanged, *this);
}

void Model::setLedSleep(vov::Enabled sleep)
{
    modelSetters::setOnNode(getDeviceSubtree(), device::ledSleepEnabled, static_cast<bool>(sleep));
    callListeners(&Listener::onLedSleepChanged, *this);
}

void Model::setGainLumbrelColour(GainLumbrelState state, GainLumbrelColour colour)
{
    // The comparison is with the colour of this state only. The callback does not name the state,
    // so a listener has to read back the colours it cares about.
    if (! modelSetters::shouldWrite(Kind::changedOnly, getGainLumbrelColour(state), colour))
        return;
    modelSetters::setOnNode(
        getDeviceSubtree(), colourProperty(state), juce::VariantConverter<GainLumbrelColour>::toVar(colour));
    callListeners(&Listener::onModelGainLumbrelColourChanged, *this);
}

void Model::setDeviceIsRestarting(bool restarting)
{
    modelSetters::setOnNode(getDeviceSubtree(), device::deviceIsRestarting, restarting);
    callListeners(&Listener::onDeviceIsRestartingChanged, *this);
}

// Calls no listener; the flag is seen by whoever next asks getDeviceNeedsAppUpdate.
void Model::setDeviceNeedsAppUpdate(bool needsUpdate)
{
    modelSetters::setOnNode(getDeviceSubtree(), device::needsAppUpdate, needsUpdate);
}

// Relies on app being the first row of changeSourceNames; reordering the table would swap the
// meaning of stored text. Text that is not the app name, including an empty string, reads as
// external.
Model::SampleRateChangeSource getSampleRateChangeSourceFromString(const juce::String& text)
{
    return text == changeSourceNames[0].second ? Model::SampleRateChangeSource::app
                                               : Model::SampleRateChangeSource::external;
}

} // namespace tamberly
