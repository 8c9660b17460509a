/*
 * Carries out the input controls by turning each one into a field of the device's app space. A
 * source and a control name are resolved to a field, which is then read or written and converted
 * between device numbers and the types callers use; the first step that fails ends the chain with
 * its error. In the other direction, constructors subscribe to controls or members, and each
 * notify turns a change into a call on the context's listener. Console and drive share one reader
 * and one writer, while impedance also needs the current input type, because the same key is
 * looked up in a different map for an instrument.
 */
#include "vov/families/zeqZenth/ZeqZenthChannelControls.h"

#include "vov/behaviours/AppSpaceFieldSteps.h"
#include "vov/conversions/DeviceValueConversions.h"
#include "vov/conversions/ImpedanceMaps.h"

#include "kdp/AppSpace.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <variant>

namespace vov::kdp
{

namespace
{

using ::kdp::appspace::EnumKey;
using ::kdp::appspace::EnumKeys;
using FieldResult = Result<::kdp::metadata::AppSpaceField>;

// These names are resolved per input through the description, so an input without a control yields
// a failed lookup instead of a field.
constexpr const char* zenthGainControl = "preamp-gain";
constexpr const char* zenthConsoleControl = "console";
constexpr const char* zenthConsoleAmountControl = "console-amount";
constexpr const char* zenthDriveControl = "drive";
constexpr const char* zenthDriveAmountControl = "drive-amount";
constexpr const char* zenthImpedanceControl = "impedance";
constexpr const char* zenthInputTypeControl = "input-type";
// Unlike the names above, these two are app-space members, subscribed to and read directly without
// a source.
constexpr const char* zenthSelectedZeqInputMember = "selectedZeqInput";
constexpr const char* zenthSelectedInputMember = "selectedInput";

// Validity is tested before the number is looked at, so an invalid id counts as an ordinary input
// and gets the default range.
bool isZeqInput(SourceId source)
{
    return source.isValid() && (source.value() == 128 || source.value() == 129);
}

const GainRange& zenthDefaultGainRange()
{
    // The bounds are linear gains, while the device is written whole decibels: 1.0 is 0 dB and
    // 3162.2776 is 70 dB, since 20 * log10(3162.2776) = 70. Being static, the object outlives
    // every reference handed out.
    static const GainRange range { utils::Level(1.0f), utils::Level(3162.2776f) };
    return range;
}

const GainRange& zenthZeqGainRange()
{
    // 8912.5098 is 79 dB, so these inputs reach 9 dB further than the default range.
    static const GainRange range { utils::Level(1.0f), utils::Level(8912.5098f) };
    return range;
}

const GainRange& zenthGainRangeOf(SourceId source)
{
    return isZeqInput(source) ? zenthZeqGainRange() : zenthDefaultGainRange();
}

FieldResult zenthFieldOf(const Context& context, SourceId source, const char* control)
{
    return context.device().getAppSpaceFieldForChannelControl(source, control);
}

// Null for a change on any other kind of channel, which the callers then ignore. The pointer
// points into the change and is good only as long as the change is.
const SourceId* zenthSourceOf(const Context::Device::ChannelControlChanged& change)
{
    return std::get_if<SourceId>(&change.channel);
}

using AmountRange = std::pair<std::int64_t, std::int64_t>;

// The range that the description gives the member of the input's amount control, if any.
Result<std::optional<AmountRange>> zenthAmountRange(const Context& context, SourceId source, const char* control)
{
    // Two kinds of absence stay apart here: a failed lookup remains an error, while a field whose
    // member has no described range becomes a successful empty optional. The console and drive
    // ranges treat the two differently.
    return zenthFieldOf(context, source, control)
        .transform(
            [&](const ::kdp::metadata::AppSpaceField& field) -> std::optional<AmountRange>
            {
                const auto range = context.device().appSpace().getMemberValueRange(field.member);
                if (! range)
                    return std::nullopt;
                return AmountRange { range->min, range->max };
            });
}

// Saturates instead of wrapping: with a 32-bit int, 3000000000 becomes 2147483647.
int zenthToInt(std::int64_t value)
{
    return static_cast<int>(
        std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// The switch, the amount and the amount's range, the first failure answered.
template <typename Effect>
Result<Effect> readColouringEffect(
    const Context& context, SourceId source, const char* control, const char* amountControl, Result<AmountRange> range)
{
    // The range was already worked out by the caller, but its error is looked at last, so a
    // missing switch or amount control is reported in preference to a missing range.
    auto on = zenthFieldOf(context, source, control).and_then(readValueFromAppSpaceField<bool>(context));
    if (! on)
        return utils::unexpected(on.error());
    auto amount
        = zenthFieldOf(context, source, amountControl).and_then(readValueFromAppSpaceField<std::int64_t>(context));
    if (! amount)
        return utils::unexpected(amount.error());
    if (! range)
        return utils::unexpected(range.error());
    // The order inside the braces is value, minimum, maximum. A device amount outside the range is
    // passed on as it is, not clamped.
    return Effect { Enabled(*on), { zenthToInt(*amount), zenthToInt(range->first), zenthToInt(range->second) } };
}

// An amount outside the range is refused and nothing is written, unlike the gain, which is
// clamped. Both ends are allowed: with a range of 0 to 255, 255 is written and 256 gives "Console
// amount must be between 0 and 255, but got 256".
Result<void> writeColouringAmount(Context& context, SourceId source, int amount, const char* amountControl,
    const Result<AmountRange>& range, const char* what)
{
    if (! range)
        return utils::unexpected(range.error());
    if (amount < range->first || amount > range->second)
        return result::error(
            "{} amount must be between {} and {}, but got {}", what, range->first, range->second, amount);
    return zenthFieldOf(context, source, amountControl).and_then(writeValueToAppSpaceField<int>(context, amount));
}

// Microphone and line share the standard map; only an instrument has its own. Both directions of
// the key conversion choose their map here, so they cannot disagree about it.
const ImpedanceMap& impedanceMapFor(InputType type)
{
    return type == InputType::instrument ? instrumentImpedanceMap() : standardImpedanceMap();
}

// Used both for values read and for values that arrive with a change, so the two are interpreted
// alike.
Result<InputType> zenthInputTypeFromValue(const ::kdp::appspace::Value& value)
{
    return ::kdp::appspace::ValueConverter<utils::expected<InputType, utils::Error>>::fromValue(value);
}

} // namespace

ChannelSelectionNotSupported::ChannelSelectionNotSupported()
    : Exception("Channel selection is not supported on this device")
{
}

ZeqZenthGain::ZeqZenthGain(Context& context)
    : subscription(context.device().subscribeToChannelControl(*this, zenthGainControl))
{
}

Result<void> ZeqZenthGain::set(Context& context, SourceId source, const utils::Level& level)
{
    // The same choice of range that ZeqZenthGainRange reports, so what a caller is told and what
    // is enforced agree.
    const auto& range = zenthGainRangeOf(source);
    // A level that is not a number compares with nothing and would pass the clamp untouched.
    auto clamped = std::isnan(level.toGain()) ? utils::Level(0.0f) : level;
    // A request for 80 dB, a gain of 10000, ends at 79 dB on source 128 and at 70 dB on an
    // ordinary input. Silence is raised to a gain of 1.0, which is written as 0.
    clamped = std::clamp(clamped, range.minimum, range.maximum);
    const auto decibels = clamped.toDecibels();
    // Rounding to the nearest decibel matters at the limits: a conversion that gives 69.99999 is
    // still written as 70, where a plain cast would give 69.
    return zenthFieldOf(context, source, zenthGainControl)
        .and_then(writeValueToAppSpaceField<std::int32_t>(context, static_cast<std::int32_t>(std::lround(decibels))));
}

// The stored number is taken as whole decibels and is not clamped to the input's range.
Result<utils::Level> ZeqZenthGain::get(const Context& context, SourceId source) const
{
    return zenthFieldOf(context, source, zenthGainControl)
        .and_then(readValueFromAppSpaceField<std::int64_t>(context))
        .transform(
            [](std::int64_t decibels) { return utils::Level::fromDecibels(decibels, utils::minusInfinityDecibels); });
}

void ZeqZenthGain::notify(Context& context, const Context::Device::ChannelControlChanged& change)
{
    const auto* source = zenthSourceOf(change);
    if (source == nullptr)
        return;
    // The new value comes with the change, so no read is made and the report does not depend on a
    // field lookup.
    const auto decibels = change.value.to<std::int64_t>();
    const auto level
        = decibels ? utils::Level::fromDecibels(*decibels, utils::minusInfinityDecibels) : utils::Level(0.0f);
    context.listener()->onPreampGainChanged(*source, level);
}

// Cannot fail: the range depends on the source number alone, not on the device or its description.
Result<GainRange> ZeqZenthGainRange::get(const Context&, SourceId source) const
{
    return zenthGainRangeOf(source);
}

std::pair<std::int64_t, std::int64_t> getConsoleAmountRange(const Context& context, SourceId source)
{
    // The first value_or turns a failed lookup into "no range", the second turns "no range" into 0
    // to 255. The result therefore always holds a range, but ZeqZenthConsole::get still fails on
    // an input without the amount control, because reading the amount fails first.
    return zenthAmountRange(context, source, zenthConsoleAmountControl)
        .value_or(std::nullopt)
        .value_or(AmountRange { 0, 255 });
}

Result<std::pair<std::int64_t, std::int64_t>> getDriveAmountRange(const Context& context, SourceId source)
{
    const auto range = zenthAmountRange(context, source, zenthDriveAmountControl);
    // A failed lookup keeps its own error; a field without a described range gets the message
    // below. No default is assumed, so without a range the drive can be neither read as a whole
    // nor given an amount.
    if (! range)
        return utils::unexpected(range.error());
    if (! *range)
        return result::error("Could not read range for drive amount");
    return **range;
}

ZeqZenthConsole::ZeqZenthConsole(Context& context)
{
    // Both controls lead to the same notify, so a change of either the switch or the amount
    // reports the complete console state.
    subscriptions.push_back(context.device().subscribeToChannelControl(*this, zenthConsoleControl));
    subscriptions.push_back(context.device().subscribeToChannelControl(*this, zenthConsoleAmountControl));
}

Result<void> ZeqZenthConsole::set(Context& context, SourceId source, Enabled enabled)
{
    // Writes the switch alone; the amount is left as it is.
    return zenthFieldOf(context, source, zenthConsoleControl)
        .and_then(writeValueToAppSpaceField<bool>(context, bool(enabled)));
}

Result<Console> ZeqZenthConsole::get(const Context& context, SourceId source) const
{
    return readColouringEffect<Console>(
        context, source, zenthConsoleControl, zenthConsoleAmountControl, getConsoleAmountRange(context, source));
}

void ZeqZenthConsole::notify(Context& context, const Context::Device::ChannelControlChanged& change)
{
    // The change may carry the switch or the amount, so its value is not used and the whole effect
    // is read again. If any part cannot be read, nothing is reported.
    if (const auto* source = zenthSourceOf(change))
        if (const auto console = get(context, *source))
            context.listener()->onConsoleChanged(*source, *console);
}

// No subscription is needed here, since ZeqZenthConsole already watches the amount control.
Result<void> ZeqZenthConsoleAmount::set(Context& context, SourceId source, int amount)
{
    return writeColouringAmount(
        context, source, amount, zenthConsoleAmountControl, getConsoleAmountRange(context, source), "Console");
}

ZeqZenthDrive::ZeqZenthDrive(Context& context)
{
    // As with the console, switch and amount share one notify.
    subscriptions.push_back(context.device().subscribeToChannelControl(*this, zenthDriveControl));
    subscriptions.push_back(context.device().subscribeToChannelControl(*this, zenthDriveAmountControl));
}

Result<void> ZeqZenthDrive::set(Context& context, SourceId source, Enabled enabled)
{
    return zenthFieldOf(context, source, zenthDriveControl)
        .and_then(writeValueToAppSpaceField<bool>(context, bool(enabled)));
}

Result<Drive> ZeqZenthDrive::get(const Context& context, SourceId source) const
{
    // Unlike the console's, this range can be an error, and then the whole read fails even when
    // the switch and the amount were readable.
    return readColouringEffect<Drive>(
        context, source, zenthDriveControl, zenthDriveAmountControl, getDriveAmountRange(context, source));
}

void ZeqZenthDrive::notify(Context& context, const Context::Device::ChannelControlChanged& change)
{
    // Reads everything again for the same reason as the console; a drive without a described range
    // is therefore not reported.
    if (const auto* source = zenthSourceOf(change))
        if (const auto drive = get(context, *source))
            context.listener()->onDriveChanged(*source, *drive);
}

Result<void> ZeqZenthDriveAmount::set(Context& context, SourceId source, int amount)
{
    return writeColouringAmount(
        context, source, amount, zenthDriveAmountControl, getDriveAmountRange(context, source), "Drive");
}

std::vector<ValueWithAvailability<ImpedanceMode>> getImpedanceOptions(InputType type)
{
    // Every mode is listed whatever the type, and only its availability differs, so callers can
    // show a mode as unavailable instead of losing it.
    const auto options = [](bool low, bool zeq110, bool medium, bool high)
    {
        return std::vector<ValueWithAvailability<ImpedanceMode>> { { ImpedanceMode::low, Available(low) },
            { ImpedanceMode::zeq110, Available(zeq110) }, { ImpedanceMode::med, Available(medium) },
            { ImpedanceMode::high, Available(high) } };
    };
    switch (type)
    {
        case InputType::line:
            // A line input still gets four entries, each marked unavailable, which differs from
            // the empty list returned after the switch.
            return options(false, false, false, false);
        case InputType::instrument:
            return options(true, false, false, true);
        case InputType::microphone:
            return options(true, true, true, true);
    }
    return {};
}

ZeqZenthInputType::ZeqZenthInputType(Context& context, AvailableInputTypesBehaviour availableInputTypes)
    : availableInputTypes(std::move(availableInputTypes))
    , subscription(context.device().subscribeToChannelControl(*this, zenthInputTypeControl))
{
}

Result<void> ZeqZenthInputType::set(Context& context, SourceId source, InputType type)
{
    // Looked up before the offered types are asked for: an input without the control offers an
    // empty list, and the caller would otherwise be told that the type is unsupported instead of
    // getting the lookup's error.
    auto field = zenthFieldOf(context, source, zenthInputTypeControl);
    if (! field)
        return utils::unexpected(field.error());
    const auto offered = availableInputTypes.get(context, source);
    if (! offered)
        return result::error("Available input types not specified");
    // Instrument passes on sources 128 and 129 and is refused on the others.
    if (std::find(offered->begin(), offered->end(), type) == offered->end())
        return result::error("Input type not supported by channel");
    // The write step is applied directly to the field found above, which saves a second lookup.
    return writeValueToAppSpaceField<InputType>(context, type)(*field);
}

Result<InputType> ZeqZenthInputType::get(const Context& context, SourceId source) const
{
    // Read as a raw value first, so that the conversion is the one notify uses.
    return zenthFieldOf(context, source, zenthInputTypeControl)
        .and_then(readValueFromAppSpaceField<::kdp::appspace::Value>(context))
        .and_then(zenthInputTypeFromValue);
}

void ZeqZenthInputType::notify(Context& context, const Context::Device::ChannelControlChanged& change)
{
    const auto* source = zenthSourceOf(change);
    if (source == nullptr || change.control != zenthInputTypeControl)
        return;
    // A value that stands for no known type is dropped without a report.
    if (const auto type = zenthInputTypeFromValue(change.value))
        context.listener()->onInputTypeChanged(*source, *type);
}

Result<std::vector<InputType>> ZeqZenthAvailableInputTypes::get(const Context& context, SourceId source) const
{
    // A missing control is a successful empty list, not an error, so callers must not take success
    // to mean that there is something to choose.
    if (! zenthFieldOf(context, source, zenthInputTypeControl))
        return std::vector<InputType> {};
    if (isZeqInput(source))
        return std::vector<InputType> { InputType::microphone, InputType::line, InputType::instrument };
    return std::vector<InputType> { InputType::microphone, InputType::line };
}

ZeqZenthImpedance::ZeqZenthImpedance(Context& context, InputTypeBehaviour inputType)
    : inputType(std::move(inputType))
{
    // The input type is watched as well because both the meaning of the key and the options
    // offered depend on it.
    subscriptions.push_back(context.device().subscribeToChannelControl(*this, zenthImpedanceControl));
    subscriptions.push_back(context.device().subscribeToChannelControl(*this, zenthInputTypeControl));
}

// A key is only meaningful together with the type: one found in the standard map may be missing
// from the instrument map, and then the result is an error, not a guess.
Result<ImpedanceMode> ZeqZenthImpedance::enumKeyToImpedance(const EnumKey& key, InputType type)
{
    const auto& map = impedanceMapFor(type);
    const auto found = map.find(key);
    if (found == map.end())
        return result::error("'{}' cannot be mapped to an impedance value when input type is set to '{}'", key, type);
    return found->second;
}

Result<EnumKey> ZeqZenthImpedance::impedanceToEnumKey(ImpedanceMode mode, InputType type)
{
    // The maps run from key to mode, so the reverse needs a search. If several keys stood for one
    // mode, the first in the map's iteration order would be written.
    for (const auto& [key, mapped] : impedanceMapFor(type))
        if (mapped == mode)
            return key;
    return result::error("'{}' is not a valid impedance value when input type is set to '{}'", mode, type);
}

Result<void> ZeqZenthImpedance::set(Context& context, SourceId source, ImpedanceMode mode)
{
    // The type has to be known before the key can be chosen. A failure here or in the mapping
    // returns before anything is written.
    const auto type = inputType.get(context, source);
    if (! type)
        return utils::unexpected(type.error());
    const auto key = impedanceToEnumKey(mode, *type);
    if (! key)
        return utils::unexpected(key.error());
    return zenthFieldOf(context, source, zenthImpedanceControl)
        .and_then(writeValueToAppSpaceField<EnumKey>(context, *key));
}

Result<ValueWithOptions<ImpedanceMode>> ZeqZenthImpedance::get(const Context& context, SourceId source) const
{
    const auto keys
        = zenthFieldOf(context, source, zenthImpedanceControl).and_then(readValueFromAppSpaceField<EnumKeys>(context));
    if (! keys)
        return utils::unexpected(keys.error());
    // The read gives a set of keys for the stored value, and only a set that comes down to one key
    // can be mapped; otherwise the error lists the candidates.
    const auto key = keys->intoEnumKey();
    if (! key)
    {
        std::vector<std::string> texts;
        for (const auto& each : *keys)
            texts.push_back(fmt::format("{}", each));
        // The set keeps no order of its own; sorted, the message is the same every time.
        std::sort(texts.begin(), texts.end());
        return result::error("expected an unambiguous enum key, got {}", fmt::join(texts, ", "));
    }
    // Read afresh on each call, so key and options follow the type the device holds at that
    // moment.
    const auto type = inputType.get(context, source);
    if (! type)
        return utils::unexpected(type.error());
    const auto mode = enumKeyToImpedance(*key, *type);
    if (! mode)
        return utils::unexpected(mode.error());
    return ValueWithOptions<ImpedanceMode> { *mode, getImpedanceOptions(*type) };
}

void ZeqZenthImpedance::notify(Context& context, const Context::Device::ChannelControlChanged& change)
{
    // The change may carry an input type, so the impedance is read again instead of being taken
    // from it. While the stored key has no meaning for the current type, get fails and nothing is
    // reported.
    if (const auto* source = zenthSourceOf(change))
        if (const auto impedance = get(context, *source))
            context.listener()->onImpedanceChanged(*source, *impedance);
}

ZeqZenthInputSelection::ZeqZenthInputSelection(Context& context)
{
    subscriptions.push_back(context.device().subscribeToAppspaceMember(*this, zenthSelectedZeqInputMember));
    subscriptions.push_back(context.device().subscribeToAppspaceMember(*this, zenthSelectedInputMember));
}

Result<int> ZeqZenthInputSelection::get(const Context& context) const
{
    // The read's own error would only say which member is missing.
    const auto selected = context.device().appSpace().get<bool>(zenthSelectedZeqInputMember, { 0 });
    // Replaced by a typed error, so callers can recognise a device without this member by its
    // exception class.
    if (! selected)
        return result::error<ChannelSelectionNotSupported>();
    return *selected ? 1 : 0;
}

void ZeqZenthInputSelection::notify(Context& context, const Context::Device::AppspaceMemberChanged& change)
{
    // Either member's change ends in the same report, with the number taken from the change
    // itself; a value that does not convert to an int is ignored.
    if (const auto selected = change.newValue.to<int>())
        context.listener()->onSelectedInputChanged(*selected);
}

} // namespace vov::kdp
