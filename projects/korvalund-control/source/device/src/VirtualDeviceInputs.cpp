/*
 * Reads and changes the controls of the inputs by source id. A setter finds the input, lets
 * DeviceInput decide whether it takes the value, and tells the listeners only if it did. Some
 * controls touch just the addressed input, others also its linked partner through
 * onInputAndPartner, and phantom power may switch a whole bank. Changing the input type has
 * further effects on gain and impedance. Pointers from findInput lead into options.state.inputs,
 * so they are for use within the call and not for keeping.
 */
#include "device/VirtualDevice.h"

#include "OperationSignatures.h"

namespace tamberly
{

namespace
{

using signatures::notImplemented;

// The notification carries the value as it was passed in.
template <typename Value>
auto announce(
    void (VirtualDevice::Listener::*callback)(vov::SourceId, Value), vov::SourceId id, const std::decay_t<Value>& value)
{
    // Id and value are captured by copy, so the callable does not depend on the caller's
    // variables. Because of std::decay_t, Value is deduced from the callback alone and the
    // argument converts to it.
    return [callback, id, value](VirtualDevice::Listener& listener) { (listener.*callback)(id, value); };
}

} // namespace

// Flips the lowest bit, so 0 pairs with 1 and 6 with 7, and applying it twice gives the channel
// back.
int getPairForChannel(int channel)
{
    return channel ^ 1;
}

// Shares the lookup with the const overload. The const_cast is permitted because the input belongs
// to this non-const device.
vov::Result<DeviceInput*> VirtualDevice::findInput(const vov::SourceId& source)
{
    return std::as_const(*this).findInput(source).transform(
        [](const DeviceInput* input) { return const_cast<DeviceInput*>(input); });
}

vov::Result<const DeviceInput*> VirtualDevice::findInput(const vov::SourceId& source) const
{
    const auto input = DeviceInput::findWithId(options.state.inputs, source);
    // The value is read for the message only if the id is set; id 10 appears as 0xa.
    if (input == options.state.inputs.end())
        return vov::result::error(source.isValid() ? fmt::format("No input with the source id {:#x}", source.value())
                                                   : std::string("No input with an unset source id"));
    return &*input;
}

// Goes by the stored link and not by channel numbers. An unset link state counts as not linked,
// and a partner id that matches no input gives null.
DeviceInput* VirtualDevice::findPartner(const DeviceInput& input)
{
    if (! input.linkedChannelId || ! input.linkState.value_or(false))
        return nullptr;
    const auto partner = DeviceInput::findWithId(options.state.inputs, *input.linkedChannelId);
    return partner == options.state.inputs.end() ? nullptr : &*partner;
}

// The step returns nothing, so a refusal by an input does not reach the caller; an error means
// that the source is unknown.
vov::Result<void> VirtualDevice::onInputAndPartner(
    const vov::SourceId& source, const std::function<void(DeviceInput&)>& step)
{
    const auto input = findInput(source);
    if (! input)
        return utils::unexpected(input.error());
    // The partner is found before the step, which may change what the rule reads.
    auto* partner = findPartner(**input);
    step(**input);
    // An input that names itself as its partner is handled once.
    if (partner != nullptr && partner != *input)
        step(*partner);
    return {};
}

// For controls that are announced with the value as requested. Each side of a linked pair decides
// for itself: if one refuses, the other is still set and announced. Controls that have to announce
// what was stored use onInputAndPartner directly.
template <typename Setter, typename Callback, typename Value>
vov::Result<void> VirtualDevice::setPreampControl(
    const vov::SourceId& source, Setter setter, Callback callback, const Value& value)
{
    return onInputAndPartner(source,
        [&](DeviceInput& input)
        {
            if ((input.*setter)(value))
                notifyListeners(announce(callback, input.getId(), value));
        });
}

vov::Result<void> VirtualDevice::setPhantomPowerForDeviceInput(DeviceInput& input, bool on)
{
    auto stored = input.setPhantomPower(on);
    if (stored)
        notifyListeners(announce(&Listener::onPhantomPowerChanged, input.getId(), on));
    return stored;
}

// How far the switch reaches depends on the device: the input and its partner, all inputs, or the
// bank that holds the input. The result does not tell whether a given input took the value.
vov::Result<void> VirtualDevice::setPhantomPowerForChannel(vov::SourceId source, bool on)
{
    auto& inputs = options.state.inputs;
    if (inputs.empty())
        return notImplemented(signatures::of("setPhantomPowerForChannel"));
    // Looked up before the cases part, so an unknown source gives an error in all three, and the
    // pointer serves to find the bank below.
    const auto input = findInput(source);
    if (! input)
        return utils::unexpected(input.error());

    if (options.phantomPowerPerChannel)
        return onInputAndPartner(source, [&](DeviceInput& each) { (void)setPhantomPowerForDeviceInput(each, on); });

    // A group size below 1 means one switch for the whole device. Handling it here also keeps a
    // zero out of the division further down.
    if (options.phantomPowerGroupSize < 1)
    {
        for (auto& each : inputs)
            (void)setPhantomPowerForDeviceInput(each, on);
        return {};
    }

    // Banks of b among the inputs with phantom power, counted in device order.
    std::vector<DeviceInput*> switchable;
    for (auto& each : inputs)
        if (each.phantomPower)
            switchable.push_back(&each);
    const auto position = std::find(switchable.begin(), switchable.end(), *input);
    // An input without phantom power belongs to no bank, so the call succeeds and changes nothing.
    if (position == switchable.end())
        return {};
    const auto size = static_cast<std::size_t>(options.phantomPowerGroupSize);
    const auto index = static_cast<std::size_t>(position - switchable.begin());
    // Rounds down to the start of the bank. With banks of 4, index 5 gives 5 - 1 = 4, so the bank
    // covers 4 to 7; with only 6 switchable inputs the loop ends after 5. The index counts
    // switchable inputs, so it can differ from the source id.
    const auto first = index - index % size;
    for (auto i = first; i < std::min(first + size, switchable.size()); ++i)
        (void)setPhantomPowerForDeviceInput(*switchable[i], on);
    return {};
}

vov::Result<bool> VirtualDevice::getPhantomPowerForChannel(vov::SourceId source) const
{
    return findInput(source).and_then([](const DeviceInput* input) { return input->getPhantomPower(); });
}

// Only the addressed input changes, not its linked partner. A refusal by the input is passed on to
// the caller and nothing is announced.
vov::Result<void> VirtualDevice::setPadForChannel(vov::SourceId source, bool on)
{
    if (options.state.inputs.empty())
        return notImplemented(signatures::of("setPadForChannel"));
    return findInput(source).and_then(
        [&](DeviceInput* input)
        {
            return input->setPad(on).transform(
                [&] { notifyListeners(announce(&Listener::onPadChanged, input->getId(), on)); });
        });
}

vov::Result<bool> VirtualDevice::getPadForChannel(vov::SourceId source) const
{
    return findInput(source).and_then([](const DeviceInput* input) { return input->getPad(); });
}

// Switch and amount share one callback that takes the whole drive, so the stored drive is
// announced and not just the part that changed. Reading it relies on the setter succeeding only
// when a drive is present.
vov::Result<void> VirtualDevice::setDriveEnabledForChannel(vov::SourceId source, vov::Enabled enabled)
{
    if (options.state.inputs.empty())
        return notImplemented(signatures::of("setDriveEnabledForChannel"));
    return findInput(source).and_then(
        [&](DeviceInput* input)
        {
            return input->setDriveEnabled(enabled).transform(
                [&] { notifyListeners(announce(&Listener::onDriveChanged, input->getId(), *input->drive)); });
        });
}

vov::Result<void> VirtualDevice::setDriveAmountForChannel(vov::SourceId source, int amount)
{
    if (options.state.inputs.empty())
        return notImplemented(signatures::of("setDriveAmountForChannel"));
    return findInput(source).and_then(
        [&](DeviceInput* input)
        {
            return input->setDriveAmount(amount).transform(
                [&] { notifyListeners(announce(&Listener::onDriveChanged, input->getId(), *input->drive)); });
        });
}

vov::Result<vov::Drive> VirtualDevice::getDriveForChannel(vov::SourceId source) const
{
    return findInput(source).and_then([](const DeviceInput* input) { return input->getDrive(); });
}

// Any refusal by the input becomes a notImplemented error for this operation; the input's own
// error is dropped. As with the drive, the whole console setting is announced.
vov::Result<void> VirtualDevice::setConsoleEnabledForChannel(vov::SourceId source, vov::Enabled enabled)
{
    return findInput(source).and_then(
        [&](DeviceInput* input) -> vov::Result<void>
        {
            if (! input->setConsoleEnabled(enabled))
                return notImplemented(signatures::of("setConsoleEnabledForChannel"));
            notifyListeners(announce(&Listener::onConsoleChanged, input->getId(), *input->console));
            return {};
        });
}

vov::Result<void> VirtualDevice::setConsoleAmountForChannel(vov::SourceId source, int amount)
{
    return findInput(source).and_then(
        [&](DeviceInput* input) -> vov::Result<void>
        {
            if (! input->setConsoleAmount(amount))
                return notImplemented(signatures::of("setConsoleAmountForChannel"));
            notifyListeners(announce(&Listener::onConsoleChanged, input->getId(), *input->console));
            return {};
        });
}

vov::Result<vov::Console> VirtualDevice::getConsoleForChannel(vov::SourceId source) const
{
    return findInput(source).and_then([](const DeviceInput* input) { return input->getConsole(); });
}

// Announces the stored setting after the change, including the modes on offer, since listeners
// take value and options together.
vov::Result<void> VirtualDevice::setImpedanceForChannel(vov::SourceId source, vov::ImpedanceMode mode)
{
    return onInputAndPartner(source,
        [&](DeviceInput& input)
        {
            if (input.setImpedanceMode(mode))
                notifyListeners(announce(&Listener::onImpedanceChanged, input.getId(), *input.impedance));
        });
}

vov::Result<vov::ValueWithOptions<vov::ImpedanceMode>> VirtualDevice::getImpedanceForChannel(vov::SourceId source) const
{
    return findInput(source).and_then([](const DeviceInput* input) { return input->getImpedance(); });
}

// Follows the same pattern as the impedance: the partner is set too, and each input announces its
// own stored value with its options.
vov::Result<void> VirtualDevice::setLineBoostForChannel(vov::SourceId source, const utils::Level& level)
{
    return onInputAndPartner(source,
        [&](DeviceInput& input)
        {
            if (input.setLineBoost(level))
                notifyListeners(announce(&Listener::onLineBoostChanged, input.getId(), *input.lineBoost));
        });
}

vov::Result<vov::ValueWithOptions<utils::Level>> VirtualDevice::getLineBoostForChannel(vov::SourceId source) const
{
    return findInput(source).and_then([](const DeviceInput* input) { return input->getLineBoost(); });
}

vov::Result<void> VirtualDevice::setHighPassFilterEnabledForChannel(vov::SourceId source, bool on)
{
    return setPreampControl(
        source, &DeviceInput::setHighPassFilterEnabled, &Listener::onHighPassFilterEnabledChanged, on);
}

vov::Result<bool> VirtualDevice::getHighPassFilterEnabledForChannel(vov::SourceId source) const
{
    return findInput(source).and_then([](const DeviceInput* input) { return input->getHighPassFilterEnabled(); });
}

vov::Result<void> VirtualDevice::setHardwareInsertEnabledForChannel(vov::SourceId source, bool on)
{
    return setPreampControl(source, &DeviceInput::setInsertEnabled, &Listener::onHardwareInsertEnabledChanged, on);
}

vov::Result<bool> VirtualDevice::getHardwareInsertEnabledForChannel(vov::SourceId source) const
{
    return findInput(source).and_then([](const DeviceInput* input) { return input->getInsertEnabled(); });
}

vov::Result<void> VirtualDevice::setVelvaneForChannel(vov::SourceId source, bool on)
{
    return setPreampControl(source, &DeviceInput::setVelvane, &Listener::onVelvaneChanged, on);
}

vov::Result<bool> VirtualDevice::getVelvaneForChannel(vov::SourceId source) const
{
    return findInput(source).and_then([](const DeviceInput* input) { return input->getVelvane(); });
}

// Choosing a mode also switches velvane on. Listeners hear of the mode first, so it is already in
// place when the switch is announced. The early return covers an unknown source.
vov::Result<void> VirtualDevice::setVelvaneModeForChannel(vov::SourceId source, vov::VelvaneMode mode)
{
    auto changed = setPreampControl(source, &DeviceInput::setVelvaneMode, &Listener::onVelvaneModeChanged, mode);
    if (! changed)
        return changed;
    (void)setVelvaneForChannel(source, true);
    return {};
}

vov::Result<vov::VelvaneMode> VirtualDevice::getVelvaneModeForChannel(vov::SourceId source) const
{
    return findInput(source).and_then([](const DeviceInput* input) { return input->getVelvaneMode(); });
}

vov::Result<void> VirtualDevice::setPeakwardEnabledForChannel(vov::SourceId source, bool on)
{
    return setPreampControl(source, &DeviceInput::setPeakwardEnabled, &Listener::onPeakwardEnabledChanged, on);
}

vov::Result<bool> VirtualDevice::getPeakwardEnabledForChannel(vov::SourceId source) const
{
    return findInput(source).and_then([](const DeviceInput* input) { return input->getPeakwardEnabled(); });
}

vov::Result<void> VirtualDevice::setPreampGainForChannel(vov::SourceId source, const utils::Level& level)
{
    // Each input of a linked pair holds the level inside its own range (the partner may be on
    // instrument), and tells the level it holds, not the one asked for.
    return onInputAndPartner(source,
        [&](DeviceInput& input)
        {
            if (input.setPreampGain(level))
                notifyListeners(announce(&Listener::onPreampGainChanged, input.getId(), input.preampGain->level));
        });
}

// The input stores the level together with its range; only the level is handed out here.
vov::Result<utils::Level> VirtualDevice::getPreampGainForChannel(vov::SourceId source) const
{
    return findInput(source).and_then(
        [](const DeviceInput* input) {
            return input->getPreampGain().transform([](const DeviceInput::LevelWithRange& gain) { return gain.level; });
        });
}

vov::Result<vov::GainRange> VirtualDevice::getPreampGainRangeForChannel(vov::SourceId source) const
{
    return findInput(source).and_then(
        [](const DeviceInput* input) -> vov::Result<vov::GainRange>
        {
            // Tells an input without preamp gain apart by an error, which applyInputType uses to
            // skip its gain step.
            if (! input->preampGain)
                return notImplemented(signatures::of("getPreampGainRangeForChannel"));
            return input->getPreampGainRange();
        });
}

// Stores the type, then brings gain and impedance in line with it. The order matters, because the
// gain range is read after the type has changed. If the input refuses the type, nothing else
// happens.
void VirtualDevice::applyInputType(DeviceInput& input, vov::InputType type)
{
    if (! input.setInputType(type))
        return;
    const auto id = input.getId();
    notifyListeners(announce(&Listener::onInputTypeChanged, id, type));

    // Skipped for an input without preamp gain, which is also what allows preampGain to be read
    // below.
    if (const auto range = getPreampGainRangeForChannel(id))
    {
        // The gain stored again is held inside the new range.
        (void)input.setPreampGain(input.preampGain->level);
        notifyListeners(announce(&Listener::onPreampGainChanged, id, input.preampGain->level));
        notifyListeners(announce(&Listener::onPreampGainRangeChanged, id, *range));
    }

    // A copy taken before the options change; the value in it is the mode that was set when the
    // type was switched.
    const auto impedance = getImpedanceForChannel(id);
    if (! impedance)
        return;
    using Impedance = vov::ImpedanceMode;
    switch (type)
    {
        case vov::InputType::line:
            // All four modes are withdrawn, but the stored value is not touched here, so it is
            // still present when a later type offers modes again.
            for (const auto mode : { Impedance::low, Impedance::zeq110, Impedance::med, Impedance::high })
                input.setImpedanceModeAvailable(mode, false);
            break;
        case vov::InputType::instrument:
            input.setImpedanceModeAvailable(Impedance::low, true);
            input.setImpedanceModeAvailable(Impedance::high, true);
            input.setImpedanceModeAvailable(Impedance::zeq110, false);
            input.setImpedanceModeAvailable(Impedance::med, false);
            // These two modes are not offered for instrument, so the setting falls back to low.
            // Nothing brings the old mode back: going from microphone on med to instrument and
            // back leaves it on low.
            if (impedance->value == Impedance::zeq110 || impedance->value == Impedance::med)
                input.impedance->value = Impedance::low;
            break;
        case vov::InputType::microphone:
            for (const auto mode : { Impedance::low, Impedance::zeq110, Impedance::med, Impedance::high })
                input.setImpedanceModeAvailable(mode, true);
            break;
        // For any other type the options stay as they are and no impedance is announced.
        default:
            return;
    }
    // Sent once, after the options and the value are both settled, so listeners do not see a
    // half-changed set.
    notifyListeners(announce(&Listener::onImpedanceChanged, id, *input.impedance));
}

// A linked partner is switched as well, and its own gain and impedance are adjusted separately.
vov::Result<void> VirtualDevice::setInputTypeForChannel(vov::SourceId source, vov::InputType type)
{
    return onInputAndPartner(source, [&](DeviceInput& input) { applyInputType(input, type); });
}

vov::Result<vov::InputType> VirtualDevice::getInputTypeForChannel(vov::SourceId source) const
{
    return findInput(source).and_then([](const DeviceInput* input) { return input->getInputType(); });
}

vov::Result<std::vector<vov::InputType>> VirtualDevice::getAvailableInputTypesForChannel(vov::SourceId source) const
{
    return findInput(source).transform([](const DeviceInput* input) { return input->getAvailableInputTypes(); });
}

vov::Result<void> VirtualDevice::setLinkOnInput(DeviceInput& input, bool linked)
{
    auto stored = input.setLinked(linked);
    if (stored)
        notifyListeners(announce(&Listener::onChannelLinkChanged, input.getId(), linked));
    return stored;
}

// Sets the link on both halves of a channel pair. The other half comes from the channel number and
// not from findPartner, which finds nothing while the link is still off.
vov::Result<void> VirtualDevice::setLinkForChannel(vov::SourceId source, bool linked)
{
    // The numeric value is needed below to work out the pair, so an unset id is turned away first.
    if (! source.isValid())
        return vov::result::error("setLinkForChannel: the source id is unset");
    const auto input = findInput(source);
    if (! input)
        return utils::unexpected(input.error());
    // The addressed input goes first; if it refuses, the other half is not touched.
    if (auto first = setLinkOnInput(**input, linked); ! first)
        return first;
    const auto pair
        = DeviceInput::findWithId(options.state.inputs, vov::SourceId { getPairForChannel(source.value()) });
    // A channel without a second half, such as the last one of an odd number of inputs, still
    // counts as a success.
    if (pair == options.state.inputs.end())
        return {};
    return setLinkOnInput(*pair, linked);
}

vov::Result<bool> VirtualDevice::getLinkForChannel(vov::SourceId source) const
{
    return findInput(source).and_then([](const DeviceInput* input) { return input->getIsLinked(); });
}

} // namespace tamberly
