#pragma once

// The Zeq Zenth's input controls: preamp gain and its range, console and drive colouring with
// their amounts, impedance, input type and the types an input offers, and the front-panel input
// selection. The two inputs that carry the Zeq preamp (sources 128 and 129) have a wider gain
// range and the instrument type; everything else follows the description's channel controls.
// Nothing of the device's state is kept: every read goes to the app space, and every report
// comes from an app-space change.
//
// Owned by the device's task sequencer thread. The behaviours that watch something are built in
// place in their holders: their subscriptions refer to them.

#include "vov/Exception.h"
#include "vov/Identifiers.h"
#include "vov/InputControls.h"
#include "vov/Result.h"
#include "vov/ValueWrappers.h"
#include "vov/behaviours/BehaviourHolders.h"
#include "vov/behaviours/Context.h"

#include "kdp/appspace/Value.h"
#include "utils/Level.h"
#include "utils/Subscription.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace vov::kdp
{

class ChannelSelectionNotSupported : public Exception
{
public:
    ChannelSelectionNotSupported();
};

// Clamped to the input's range; a level that is not a number is silence, the range's minimum.
class ZeqZenthGain
{
public:
    explicit ZeqZenthGain(Context& context);
    ZeqZenthGain(const ZeqZenthGain&) = delete;
    ZeqZenthGain& operator=(const ZeqZenthGain&) = delete;

    Result<void> set(Context& context, SourceId source, const utils::Level& level);
    Result<utils::Level> get(const Context& context, SourceId source) const;
    // An unreadable value is reported as silence.
    void notify(Context& context, const Context::Device::ChannelControlChanged& change);

private:
    utils::Subscription subscription;
};

class ZeqZenthGainRange
{
public:
    Result<GainRange> get(const Context& context, SourceId source) const;
};

// Minimum and maximum of the amount; 0 to 255 when the description gives none.
std::pair<std::int64_t, std::int64_t> getConsoleAmountRange(const Context& context, SourceId source);
// Fails when the input has no amount control or the description gives its member no range.
Result<std::pair<std::int64_t, std::int64_t>> getDriveAmountRange(const Context& context, SourceId source);

class ZeqZenthConsole
{
public:
    explicit ZeqZenthConsole(Context& context);
    ZeqZenthConsole(const ZeqZenthConsole&) = delete;
    ZeqZenthConsole& operator=(const ZeqZenthConsole&) = delete;

    Result<void> set(Context& context, SourceId source, Enabled enabled);
    Result<Console> get(const Context& context, SourceId source) const;
    void notify(Context& context, const Context::Device::ChannelControlChanged& change);

private:
    std::vector<utils::Subscription> subscriptions;
};

class ZeqZenthConsoleAmount
{
public:
    Result<void> set(Context& context, SourceId source, int amount);
};

class ZeqZenthDrive
{
public:
    explicit ZeqZenthDrive(Context& context);
    ZeqZenthDrive(const ZeqZenthDrive&) = delete;
    ZeqZenthDrive& operator=(const ZeqZenthDrive&) = delete;

    Result<void> set(Context& context, SourceId source, Enabled enabled);
    Result<Drive> get(const Context& context, SourceId source) const;
    void notify(Context& context, const Context::Device::ChannelControlChanged& change);

private:
    std::vector<utils::Subscription> subscriptions;
};

class ZeqZenthDriveAmount
{
public:
    Result<void> set(Context& context, SourceId source, int amount);
};

// Always in the order low, zeq110, medium, high; empty for an input type outside the three.
std::vector<ValueWithAvailability<ImpedanceMode>> getImpedanceOptions(InputType type);

// The device offers its "input-type" as 0 microphone, 1 line, 2 instrument.
class ZeqZenthInputType
{
public:
    ZeqZenthInputType(Context& context, AvailableInputTypesBehaviour availableInputTypes);
    ZeqZenthInputType(const ZeqZenthInputType&) = delete;
    ZeqZenthInputType& operator=(const ZeqZenthInputType&) = delete;

    // Only a type the input offers is written.
    Result<void> set(Context& context, SourceId source, InputType type);
    Result<InputType> get(const Context& context, SourceId source) const;
    void notify(Context& context, const Context::Device::ChannelControlChanged& change);

private:
    AvailableInputTypesBehaviour availableInputTypes;
    utils::Subscription subscription;
};

// Microphone, line and, on the Zeq inputs, instrument; nothing for an input without the control.
class ZeqZenthAvailableInputTypes
{
public:
    Result<std::vector<InputType>> get(const Context& context, SourceId source) const;
};

// The device names impedances by enumerator keys that mean other settings for an instrument.
class ZeqZenthImpedance
{
public:
    ZeqZenthImpedance(Context& context, InputTypeBehaviour inputType);
    ZeqZenthImpedance(const ZeqZenthImpedance&) = delete;
    ZeqZenthImpedance& operator=(const ZeqZenthImpedance&) = delete;

    // Whether the mode is offered for the type is not checked: any mode with a key is written.
    Result<void> set(Context& context, SourceId source, ImpedanceMode mode);
    Result<ValueWithOptions<ImpedanceMode>> get(const Context& context, SourceId source) const;
    // A change of the input type reports the impedance again, with the new type's options.
    void notify(Context& context, const Context::Device::ChannelControlChanged& change);

    static Result<ImpedanceMode> enumKeyToImpedance(const ::kdp::appspace::EnumKey& key, InputType type);
    static Result<::kdp::appspace::EnumKey> impedanceToEnumKey(ImpedanceMode mode, InputType type);

private:
    InputTypeBehaviour inputType;
    std::vector<utils::Subscription> subscriptions;
};

// Which of the front panel's inputs is selected: 0 or 1.
class ZeqZenthInputSelection
{
public:
    explicit ZeqZenthInputSelection(Context& context);
    ZeqZenthInputSelection(const ZeqZenthInputSelection&) = delete;
    ZeqZenthInputSelection& operator=(const ZeqZenthInputSelection&) = delete;

    Result<int> get(const Context& context) const;
    void notify(Context& context, const Context::Device::AppspaceMemberChanged& change);

private:
    std::vector<utils::Subscription> subscriptions;
};

} // namespace vov::kdp
