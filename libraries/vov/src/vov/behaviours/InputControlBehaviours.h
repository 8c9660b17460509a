#pragma once

// Three preamp controls of an input: line boost, 48 V phantom power (per input or per bank of
// inputs) and Velvane. Each per-input control is one element of an app-space member, found
// through the channel's control of that name.
//
// The behaviours are built in place in their holders (their subscriptions refer to them) and,
// like the free functions, are owned by the device's task sequencer thread.

#include "vov/Identifiers.h"
#include "vov/InputControls.h"
#include "vov/PhantomPower.h"
#include "vov/Result.h"
#include "vov/ValueWrappers.h"
#include "vov/behaviours/BehaviourHolders.h"
#include "vov/behaviours/Context.h"
#include "vov/behaviours/PropertyBehaviour.h"
#include "vov/conversions/PreampControlToggleConverter.h"

#include "kdp/metadata/MetadataRecords.h"
#include "utils/Level.h"

#include "utils/Subscription.h"

#include <optional>
#include <vector>

namespace kdp
{
class AppSpace;
}

namespace vov::kdp
{

// "line-boost": codes 0, 1 and 2 for 0, 6 and 12 dB.
class StandardLineBoostBehaviour
{
public:
    explicit StandardLineBoostBehaviour(Context& context);
    StandardLineBoostBehaviour(const StandardLineBoostBehaviour&) = delete;
    StandardLineBoostBehaviour& operator=(const StandardLineBoostBehaviour&) = delete;

    // Only the three boosts, within 0.0001 dB.
    Result<void> set(Context& context, SourceId source, const utils::Level& level);
    // The boost with all three choices, each available.
    Result<ValueWithOptions<utils::Level>> get(const Context& context, SourceId source) const;
    void notify(Context& context, const Context::Device::ChannelControlChanged& change);

private:
    // Undone when the behaviour goes: the callbacks hold its address.
    std::vector<utils::Subscription> subscriptions;
};

// "phantom-power", in the wire form the device's firmware takes.
class StandardPhantomPowerBehaviour
{
public:
    StandardPhantomPowerBehaviour(Context& context, PreampControlStrategy strategy);
    StandardPhantomPowerBehaviour(const StandardPhantomPowerBehaviour&) = delete;
    StandardPhantomPowerBehaviour& operator=(const StandardPhantomPowerBehaviour&) = delete;

    Result<void> set(Context& context, SourceId source, bool on);
    Result<bool> get(const Context& context, SourceId source) const;
    // Reports the value the change carries; the device is not read again.
    void notify(Context& context, const Context::Device::ChannelControlChanged& change) const;

private:
    PreampControlToggleConverter converter;

private:
    // Undone when the behaviour goes: the callbacks hold its address.
    std::vector<utils::Subscription> subscriptions;
};

// Bank 0 is "bank1", bank 1 "bank2"; other banks fail. Setting one bank writes the other back
// as it was read.
Result<void> setPhantomPowerForBank(::kdp::AppSpace& appSpace, ChannelBank bank, bool on);
Result<bool> getPhantomPowerForBank(const ::kdp::AppSpace& appSpace, ChannelBank bank);

// The field is the channel's Velvane control; `index` is that field's index.
Result<bool> getVelvaneForChannel(const ::kdp::AppSpace& appSpace, const ::kdp::metadata::AppSpaceField& field);
// The mode in use while Velvane is on, the remembered one while it is off; presence when
// neither can be read. Never fails.
Result<VelvaneMode> getVelvaneModeForChannel(
    const ::kdp::AppSpace& appSpace, const ::kdp::metadata::AppSpaceField& field);
// No mode switches Velvane off. On devices with "velvanePlus", presence and drive is switched
// on there and "inputVelvane" is left alone.
Result<void> setFirmwareVelvaneMode(::kdp::AppSpace& appSpace, int index, std::optional<VelvaneMode> mode);
// Remembers the user's choice over a power cycle: a deferred save follows a successful write.
Result<void> updatePreviouslySelectedVelvaneMode(::kdp::AppSpace& appSpace, int index, VelvaneMode mode);
// Switching on restores the mode in use or the remembered one.
Result<void> setVelvaneForChannel(::kdp::AppSpace& appSpace, const ::kdp::metadata::AppSpaceField& field, bool on);
// Switches Velvane on in the mode and remembers the mode once the device has taken it.
Result<void> setVelvaneModeForChannel(
    ::kdp::AppSpace& appSpace, const ::kdp::metadata::AppSpaceField& field, VelvaneMode mode);

} // namespace vov::kdp
