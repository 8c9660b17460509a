/*
 * Holds the simulated device's modes and preferences, and carries out the switch between interface
 * modes. The simple settings pass their field to setPlainField, together with a signature and an
 * announcement, and are read back through readField. Changing the interface mode is a sequence
 * instead: it stores the mode, drives the monitor group, output level, routing and digital I/O
 * operations, updates which outputs are available, and queues its own announcement last. That
 * order matters, because listeners should hear of the individual steps before the mode itself.
 */
#include "device/VirtualDevice.h"

#include "OperationSignatures.h"

#include "vov/ChannelFinders.h"
#include "vov/InterfaceRoutings.h"

#include "utils/Vector.h"

namespace tamberly
{

namespace
{

using signatures::notImplemented;
using signatures::readField;

// Lists the options in the order offered, each marked available. The current value is not checked
// against them, and an empty offer gives a value without options.
template <typename T>
vov::ValueWithOptions<T> withEveryOptionAvailable(T value, const std::vector<T>& offered)
{
    vov::ValueWithOptions<T> result { value, {} };
    for (const auto option : offered)
        result.options.push_back({ option, vov::Available { true } });
    return result;
}

// Looks only at whether the mode is listed, not at whether that option is marked available.
bool offersDualAdat(const vov::DigitalIoConfig& config)
{
    return std::any_of(config.options.begin(), config.options.end(),
        [](const auto& option) { return option.value == vov::DigitalIoMode::dualAdat; });
}

} // namespace

vov::Result<void> VirtualDevice::setMsdMode(bool enabled)
{
    // Lives in options itself, not in options.state, and is assigned without a test for support or
    // a notification.
    options.msdMode = enabled;
    return {};
}

vov::Result<bool> VirtualDevice::getMsdMode() const
{
    return readField(options.msdMode, signatures::of("getMsdMode"));
}

vov::Result<vov::PowerMode> VirtualDevice::getPowerMode() const
{
    // No power mode is stored; it is derived from lowPowerMode at each call.
    return options.lowPowerMode ? vov::PowerMode::latched : vov::PowerMode::normal;
}

vov::Result<void> VirtualDevice::setVideoCallModeEnabled(bool enabled)
{
    // The announcement receives the value as a parameter, so the lambda captures nothing. The
    // other setters built on setPlainField follow the same form.
    return setPlainField(options.state.videoCallModeEnabled, enabled, signatures::of("setVideoCallModeEnabled"),
        [](Listener& listener, bool value) { listener.onVideoCallModeEnabledChanged(value); });
}

vov::Result<bool> VirtualDevice::getVideoCallModeEnabled() const
{
    return readField(options.state.videoCallModeEnabled, signatures::of("getVideoCallModeEnabled"));
}

vov::Result<void> VirtualDevice::setStreamingMode(vov::StreamingMode mode)
{
    return setPlainField(options.state.streamingMode, mode, signatures::of("setStreamingMode"),
        [](Listener& listener, vov::StreamingMode value) { listener.onStreamingModeChanged(value); });
}

vov::Result<vov::StreamingMode> VirtualDevice::getStreamingMode() const
{
    return readField(options.state.streamingMode, signatures::of("getStreamingMode"));
}

vov::Result<void> VirtualDevice::setDigitalIoConfig(vov::DigitalIoMode mode)
{
    // Any mode is taken, offered or not.
    return setPlainField(options.state.digitalIoMode, mode, signatures::of("setDigitalIoConfig"),
        [](Listener& listener, vov::DigitalIoMode value) { listener.onDigitalIoModeChanged(value); });
}

vov::Result<void> VirtualDevice::setPhantomPowerPersist(bool enabled)
{
    return setPlainField(options.state.phantomPowerPersist, enabled, signatures::of("setPhantomPowerPersist"),
        [](Listener& listener, bool value) { listener.onPhantomPowerPersistChanged(value); });
}

vov::Result<bool> VirtualDevice::getPhantomPowerPersist() const
{
    return readField(options.state.phantomPowerPersist, signatures::of("getPhantomPowerPersist"));
}

vov::Result<void> VirtualDevice::setLedBrightness(vov::LedBrightness brightness)
{
    return setPlainField(options.state.ledBrightness, brightness, signatures::of("setLedBrightness"),
        [](Listener& listener, vov::LedBrightness value) { listener.onLedBrightnessChanged(value); });
}

vov::Result<vov::LedBrightness> VirtualDevice::getLedBrightness() const
{
    return readField(options.state.ledBrightness, signatures::of("getLedBrightness"));
}

vov::Result<void> VirtualDevice::setLedSleep(vov::Enabled sleep)
{
    return setPlainField(options.state.ledSleep, sleep, signatures::of("setLedSleep"),
        [](Listener& listener, vov::Enabled value) { listener.onLedSleepChanged(value); });
}

vov::Result<vov::Enabled> VirtualDevice::getLedSleep() const
{
    return readField(options.state.ledSleep, signatures::of("getLedSleep"));
}

vov::Result<vov::ValueWithOptions<vov::InterfaceModeType>> VirtualDevice::getInterfaceMode() const
{
    if (! options.state.interfaceMode)
        return notImplemented(signatures::of("getInterfaceMode"));
    // The current mode comes from the state and the choices from the device options.
    // setInterfaceMode uses this same result for its announcement, so listeners get the mode
    // together with its options.
    return withEveryOptionAvailable(*options.state.interfaceMode, options.availableInterfaceModes);
}

// The mode is not checked against availableInterfaceModes. Results of the individual steps are
// discarded, so once the mode is stored the call reports success even if some steps were refused.
vov::Result<void> VirtualDevice::setInterfaceMode(vov::InterfaceModeType mode)
{
    auto& stored = options.state.interfaceMode;
    if (! stored)
        return notImplemented(signatures::of("setInterfaceMode"));
    // Choosing the current mode again does nothing, so routings, groups or levels changed since
    // the last switch are not reset by it.
    if (*stored == mode)
        return {};
    stored = mode;

    // The switch goes through the device's own operations, as the hardware's does; a step the
    // model lacks is passed over, and each step announces its own changes.
    const auto sources = getInputs().value_or(std::vector<vov::Channel<vov::SourceId>> {});
    // Channels that cannot be read become an empty list, which leaves the steps below with nothing
    // to match instead of failing the switch.
    const auto destinations = getOutputs().value_or(std::vector<vov::Channel<vov::DestinationId>> {});
    // Only this mode is singled out; any other takes the main interface branch.
    const bool expansion = mode == vov::InterfaceModeType::adatExpansion;
    if (expansion)
    {
        (void)setMonitorGroupEntries(vov::MonitorGroup::main, {});
        (void)setMonitorGroupEntries(vov::MonitorGroup::alternate, {});
        // Analogue outputs other than headphones go to a gain of 1, which is 0 dB; headphone
        // levels stay as the user left them.
        for (const auto& destination : destinations)
            if (destination.getType() == vov::ChannelType::analogue && ! vov::isHeadphoneOutput(destination))
                (void)setOutputLevelForChannel(destination.getId(), utils::Level { 1.0f });

        const auto user = vov::getUserOutputRoutings(getRoutings().value_or(vov::Routings {}), destinations);
        // Only user routings whose destination the expansion set does not cover are cleared, as
        // setRoutings replaces the others. With user routings to outputs 1 and 2 and expansion
        // routings to 2 and 3, output 1 is cleared while 2 and 3 are set.
        const auto adatExpansion = vov::makeAdatExpansionRoutings(sources, destinations);
        (void)clearRoutings(utils::vector::difference(user, adatExpansion, &vov::Routing::destination));
        (void)setRoutings(adatExpansion);

        // setDigitalIoConfig takes any mode, so the check that dual ADAT is offered has to happen
        // here.
        if (const auto digital = getDigitalIoConfig(); digital && offersDualAdat(*digital))
            (void)setDigitalIoConfig(vov::DigitalIoMode::dualAdat);
    }
    else
    {
        // Channels are matched by their exact names. Unless both pairs are found, the main group
        // keeps its entries; the alternate group is not refilled in this branch.
        const auto mixers = vov::findChannelsByName(sources, "Mixer 1", "Mixer 2");
        const auto monitors = vov::findChannelsByName(destinations, "Monitor 1", "Monitor 2");
        if (mixers && monitors)
            (void)setMonitorGroupEntries(vov::MonitorGroup::main,
                { { monitors->first.getId(), mixers->first.getId(), utils::Level { 1.0f } },
                    { monitors->second.getId(), mixers->second.getId(), utils::Level { 1.0f } } });
        (void)setRoutings(vov::makeMainInterfaceRoutings(sources, destinations));
        if (getDigitalIoConfig())
            (void)setDigitalIoConfig(vov::DigitalIoMode::coaxialSpdif);
    }

    // In expansion mode only the headphones stay in use.
    for (auto& output : options.state.outputs)
        output.destination.available = ! expansion || vov::isHeadphoneOutput(output.destination);

    // Read when delivered, after every announcement of the steps above.
    notifyListeners(
        [this](Listener& listener)
        {
            // Two switches made before delivery both report the second mode, since the state is
            // read here and not captured.
            if (const auto current = getInterfaceMode())
                listener.onInterfaceModeChanged(*current);
            // Sent even when the mode cannot be read, because the availability of the outputs was
            // updated above.
            listener.onOutputsChanged(getOutputs().value_or(std::vector<vov::Channel<vov::DestinationId>> {}));
        });
    return {};
}

} // namespace tamberly
