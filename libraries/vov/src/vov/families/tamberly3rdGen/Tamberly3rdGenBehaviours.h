#pragma once

// Third-generation features that the family keeps in its own way: one phantom-power switch for
// every input, the input type on the "instrument" control, and the digital I/O mode, which the
// Vorsten models keep in two members of their own.
//
// Owned by the device's task sequencer thread. Built in place in their holders: their
// subscriptions refer to them.

#include "vov/DeviceModes.h"
#include "vov/Identifiers.h"
#include "vov/InputControls.h"
#include "vov/Result.h"
#include "vov/StaticChannelAvailabilitySpecs.h"
#include "vov/ValueWrappers.h"
#include "vov/behaviours/BehaviourHolders.h"
#include "vov/behaviours/Context.h"
#include "vov/behaviours/SimpleChannelPropertyBehaviour.h"

#include "utils/Subscription.h"

#include <cstdint>
#include <vector>

namespace vov::kdp
{

namespace tamberly3rdGen
{

// Element 0 of "enablePhantomPower": every input answers the same, and a write switches all.
class GlobalPhantomPowerBehaviour
{
public:
    explicit GlobalPhantomPowerBehaviour(Context& context);
    GlobalPhantomPowerBehaviour(const GlobalPhantomPowerBehaviour&) = delete;
    GlobalPhantomPowerBehaviour& operator=(const GlobalPhantomPowerBehaviour&) = delete;

    Result<bool> get(const Context& context, SourceId source) const;
    // Nothing is saved and nothing reported here: the change reaches notify.
    Result<void> set(Context& context, SourceId source, bool on);
    // Reports the switch for every analogue input.
    void notify(Context& context, const Context::Device::AppspaceMemberChanged& change);

private:
    // Undone when the behaviour goes: the callback holds its address.
    utils::Subscription subscription;
};

// Phantom power switched per bank of n analogue inputs in list order: the first n share "bank1",
// the next n "bank2". Inputs of any later bank have no phantom power.
class BankedPhantomPowerBehaviour
{
public:
    BankedPhantomPowerBehaviour(Context& context, std::uint32_t bankSize);
    BankedPhantomPowerBehaviour(const BankedPhantomPowerBehaviour&) = delete;
    BankedPhantomPowerBehaviour& operator=(const BankedPhantomPowerBehaviour&) = delete;

    Result<bool> get(const Context& context, SourceId input) const;
    // Followed by a deferred save. An input of a bank beyond the second has no switch: the call
    // fails, writing nothing and saving nothing.
    Result<void> set(Context& context, SourceId input, bool on);
    // Reports a changed bank for each of its inputs, the first bank first.
    void notify(Context& context, const Context::Device::AppspaceMemberChanged& change);

private:
    std::uint32_t bankSize;
    // Undone when the behaviour goes: the callback holds its address.
    utils::Subscription subscription;
};

// On means instrument, off line. A microphone type is refused, as the fourth generation does:
// writing it as line would report success for a type the input never takes.
class Tamberly3rdGenInputTypeBehaviour
{
public:
    explicit Tamberly3rdGenInputTypeBehaviour(Context& context);
    Tamberly3rdGenInputTypeBehaviour(const Tamberly3rdGenInputTypeBehaviour&) = delete;
    Tamberly3rdGenInputTypeBehaviour& operator=(const Tamberly3rdGenInputTypeBehaviour&) = delete;

    Result<InputType> get(const Context& context, SourceId source) const;
    // Followed by a deferred save to flash.
    Result<void> set(Context& context, SourceId source, InputType type);
    void notify(Context& context, const Context::Device::ChannelControlChanged& change);

private:
    SimpleChannelPropertyBehaviour<SourceId, bool> instrument;
    // Undone when the behaviour goes: the callback holds its address.
    utils::Subscription subscription;
};

} // namespace tamberly3rdGen

// The Tarvo and Ostvo models of both Vorsten families switch between optical and coaxial S/PDIF.
bool isVorstenWhichSupportsDigitalIoModeSwitching(std::uint32_t productId) noexcept;
// "inputAudioConfig" and "outputAudioConfig", then an immediate save; dual ADAT is refused.
Result<void> setVorstenDigitalIoMode(Context& context, DigitalIoMode mode);
// Optical when "inputAudioConfig" holds 1, else coaxial; every listed mode is offered.
Result<ValueWithOptions<DigitalIoMode>> getVorstenDigitalIoMode(
    const Context& context, const StaticDigitalIoModeSpecs& specs);

// The product decides on every call, so one behaviour serves every model of the family.
class Tamberly3rdGenDigitalIoModeBehaviour
{
public:
    // The standard behaviour on "audioConfig" serves every product but the switching Vorstens.
    Tamberly3rdGenDigitalIoModeBehaviour(Context& context, const StaticDigitalIoModeSpecs& specs);
    // With the behaviour that serves the other products.
    Tamberly3rdGenDigitalIoModeBehaviour(
        Context& context, StaticDigitalIoModeSpecs specs, DigitalIoModeBehaviour standard);
    Tamberly3rdGenDigitalIoModeBehaviour(const Tamberly3rdGenDigitalIoModeBehaviour&) = delete;
    Tamberly3rdGenDigitalIoModeBehaviour& operator=(const Tamberly3rdGenDigitalIoModeBehaviour&) = delete;

    Result<ValueWithOptions<DigitalIoMode>> get(const Context& context) const;
    Result<void> set(Context& context, DigitalIoMode mode);
    // A change of "inputAudioConfig" or "outputAudioConfig" reports the mode read anew.
    void notify(Context& context, const Context::Device::AppspaceMemberChanged& change);

private:
    StaticDigitalIoModeSpecs specs;
    DigitalIoModeBehaviour standard;
    // Undone when the behaviour goes: the callbacks hold its address.
    std::vector<utils::Subscription> subscriptions;
};

} // namespace vov::kdp
