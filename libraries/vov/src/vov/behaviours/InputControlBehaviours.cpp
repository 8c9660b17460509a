/*
 * Reads and writes the input controls of a device: line boost, phantom power per channel or per
 * bank, and the velvane switch with its mode. The two behaviour classes ask the device which
 * app-space field holds a source's control, then read or write that field, and report subscribed
 * changes to the listener. The free functions work on the app space directly. The velvane ones
 * keep the last chosen mode in a member of its own, so that switching off and on again brings it
 * back.
 */
#include "vov/behaviours/InputControlBehaviours.h"

#include "vov/behaviours/AppSpaceFieldSteps.h"
#include "vov/conversions/DeviceValueConversions.h"
#include "vov/description/AppSpaceMembers.h"

#include "kdp/AppSpace.h"

#include <array>
#include <cstdint>
#include <string>
#include <variant>

namespace vov::kdp
{

namespace
{

using ::kdp::appspace::indexOfFirstElement;
using ::kdp::appspace::Value;

constexpr auto lineBoostControl = "line-boost";
constexpr auto phantomPowerControl = "phantom-power";
constexpr auto inputVelvaneMember = "inputVelvane";
constexpr auto velvanePlusMember = "velvanePlus";

// Levels arrive as floating-point values, so they are matched within this tolerance and not by
// equality.
constexpr float lineBoostToleranceDecibels = 0.0001f;

// In code order: the device's code is the position.
const std::array<utils::Level, 3>& lineBoostLevels()
{
    static const std::array<utils::Level, 3> levels {
        utils::Decibels(0).toLevel(),
        utils::Decibels(6).toLevel(),
        utils::Decibels(12).toLevel(),
    };
    return levels;
}

ValueWithOptions<utils::Level> withLineBoostOptions(utils::Level level)
{
    // The options are the same three levels whatever the current one is, each marked available.
    ValueWithOptions<utils::Level> value { level, {} };
    for (const auto& option : lineBoostLevels())
        value.options.push_back({ option, Available(true) });
    return value;
}

const SourceId* sourceOf(const Context::Device::ChannelControlChanged& change)
{
    // Null when the change concerns a destination; both notify methods then report nothing.
    return std::get_if<SourceId>(&change.channel);
}

} // namespace

StandardLineBoostBehaviour::StandardLineBoostBehaviour(Context& context)
{
    subscriptions.push_back(context.device().subscribeToChannelControl(*this, lineBoostControl));
}

Result<void> StandardLineBoostBehaviour::set(Context& context, SourceId source, const utils::Level& level)
{
    const auto& levels = lineBoostLevels();
    std::optional<std::uint8_t> code;
    // The index of the matching level is the code to write: 6 dB matches the second entry and
    // gives 1. A level between the steps, such as 3 dB, matches none and is refused before the
    // device is touched.
    for (std::size_t i = 0; i < levels.size() && ! code; ++i)
        if (level.isApproximatelyEqualTo(levels[i], lineBoostToleranceDecibels))
            code = static_cast<std::uint8_t>(i);
    if (! code)
        return result::error("Line boost must be 0dB, 6dB, or 12dB");
    // A source without such a field ends the chain with the lookup's error, and nothing is
    // written.
    return context.device()
        .getAppSpaceFieldForChannelControl(source, lineBoostControl)
        .and_then(writeValueToAppSpaceField<std::uint8_t>(context, *code));
}

Result<ValueWithOptions<utils::Level>> StandardLineBoostBehaviour::get(const Context& context, SourceId source) const
{
    return context.device()
        .getAppSpaceFieldForChannelControl(source, lineBoostControl)
        .and_then(readValueFromAppSpaceField<std::uint8_t>(context))
        .and_then(
            [](std::uint8_t code) -> Result<ValueWithOptions<utils::Level>>
            {
                // The code comes from the device and is used as an index below, so it is bounded
                // first: 2 gives 12 dB, 3 is an error.
                if (code >= lineBoostLevels().size())
                    return result::error("Unexpected line boost value: {}", static_cast<int>(code));
                return withLineBoostOptions(lineBoostLevels()[code]);
            });
}

void StandardLineBoostBehaviour::notify(Context& context, const Context::Device::ChannelControlChanged& change)
{
    const auto* source = sourceOf(change);
    if (source == nullptr)
        return;
    // Reads the field again through get, because the listener expects the level with its options.
    // A failed read, or a code out of range, sends no report.
    if (const auto value = get(context, *source))
        context.listener()->onLineBoostChanged(*source, *value);
}

StandardPhantomPowerBehaviour::StandardPhantomPowerBehaviour(Context& context, PreampControlStrategy strategy)
    : converter(makePreampControlToggleConverter(strategy))
{
    subscriptions.push_back(context.device().subscribeToChannelControl(*this, phantomPowerControl));
}

Result<void> StandardPhantomPowerBehaviour::set(Context& context, SourceId source, bool on)
{
    // How on and off are stored depends on the strategy given at construction, so the same
    // converter must serve set, get and notify.
    const auto value = converter.toValue(on ? PreampControlToggle::on : PreampControlToggle::off);
    return context.device()
        .getAppSpaceFieldForChannelControl(source, phantomPowerControl)
        .and_then(writeValueToAppSpaceField<Value>(context, value));
}

Result<bool> StandardPhantomPowerBehaviour::get(const Context& context, SourceId source) const
{
    return context.device()
        .getAppSpaceFieldForChannelControl(source, phantomPowerControl)
        .and_then(readValueFromAppSpaceField<Value>(context))
        .transform([this](const Value& value) { return converter.fromValue(value) == PreampControlToggle::on; });
}

void StandardPhantomPowerBehaviour::notify(Context& context, const Context::Device::ChannelControlChanged& change) const
{
    // Takes the value carried by the change and does not read the device again.
    if (const auto* source = sourceOf(change))
        context.listener()->onPhantomPowerChanged(
            *source, converter.fromValue(change.value) == PreampControlToggle::on);
}

Result<void> setPhantomPowerForBank(::kdp::AppSpace& appSpace, ChannelBank bank, bool on)
{
    // Another bank has no flag: writing the pair back unchanged would report success for a
    // switch that never happened.
    if (bank > 1)
        return result::error("failed to set phantom power for bank {}", bank);
    // Both banks share one element, so the pair is read first and written back whole; writing one
    // flag without the read would overwrite the other bank's state.
    auto banks = appSpace.get<PhantomPowerBank>(appSpaceMember::enablePhantomPower, indexOfFirstElement);
    if (! banks)
        return utils::unexpected(banks.error());
    (bank == 0 ? banks->bank1 : banks->bank2) = on;
    return appSpace.set(appSpaceMember::enablePhantomPower, *banks, indexOfFirstElement);
}

Result<bool> getPhantomPowerForBank(const ::kdp::AppSpace& appSpace, ChannelBank bank)
{
    return appSpace.get<PhantomPowerBank>(appSpaceMember::enablePhantomPower, indexOfFirstElement)
        .and_then(
            [bank](const PhantomPowerBank& banks) -> Result<bool>
            {
                if (bank == 0)
                    return banks.bank1;
                if (bank == 1)
                    return banks.bank2;
                return result::error("failed to get phantom power for bank {}", bank);
            });
}

Result<bool> getVelvaneForChannel(const ::kdp::AppSpace& appSpace, const ::kdp::metadata::AppSpaceField& field)
{
    // The switch has no flag of its own: it is on when the field holds a mode and off when it
    // holds none.
    return appSpace.get<std::optional<VelvaneMode>>(field.member, { field.index })
        .transform([](const std::optional<VelvaneMode>& mode) { return mode.has_value(); });
}

Result<VelvaneMode> getVelvaneModeForChannel(
    const ::kdp::AppSpace& appSpace, const ::kdp::metadata::AppSpaceField& field)
{
    // While on, the active mode is in the field itself; while off, that field is empty and the
    // remembered mode is used. A failed read counts as off.
    const bool isOn = getVelvaneForChannel(appSpace, field).value_or(false);
    const std::string member = isOn ? field.member : std::string(appSpaceMember::previouslySelectedVelvaneMode);
    const auto mode = appSpace.get<std::optional<VelvaneMode>>(member, { field.index });
    // Two things can be missing: the read may fail, or it may succeed with no mode stored. Both
    // fall back to presence, so this function never returns an error.
    if (mode && *mode)
        return **mode;
    return VelvaneMode::presence;
}

Result<void> setFirmwareVelvaneMode(::kdp::AppSpace& appSpace, int index, std::optional<VelvaneMode> mode)
{
    // Only a device with the extra member takes this path, and only for a real mode. Switching
    // off, and every mode on other devices, goes to the write at the end.
    if (appSpace.hasMember(velvanePlusMember) && mode)
    {
        switch (*mode)
        {
            case VelvaneMode::presenceAndDrive:
                return appSpace.set(velvanePlusMember, true, { index });
            case VelvaneMode::presence:
                // Presence needs no extra member and is written below like on any other device.
                break;
            default:
                return result::error("failed to set velvane mode");
        }
    }
    return appSpace.set(inputVelvaneMember, mode, { index });
}

Result<void> updatePreviouslySelectedVelvaneMode(::kdp::AppSpace& appSpace, int index, VelvaneMode mode)
{
    // Wrapped in an optional because the member is read back as one. The save is requested only
    // after the write has succeeded.
    return appSpace.set(appSpaceMember::previouslySelectedVelvaneMode, std::optional(mode), { index })
        .and_then([&] { return appSpace.saveToFlashDeferred(); });
}

Result<void> setVelvaneForChannel(::kdp::AppSpace& appSpace, const ::kdp::metadata::AppSpaceField& field, bool on)
{
    // The remembered mode is left alone, so a later switch-on finds it: with presenceAndDrive
    // remembered, off and then on asks for presenceAndDrive again.
    if (! on)
        return setFirmwareVelvaneMode(appSpace, field.index, std::nullopt);
    return getVelvaneModeForChannel(appSpace, field)
        .and_then([&](VelvaneMode mode) { return setFirmwareVelvaneMode(appSpace, field.index, mode); });
}

Result<void> setVelvaneModeForChannel(
    ::kdp::AppSpace& appSpace, const ::kdp::metadata::AppSpaceField& field, VelvaneMode mode)
{
    // The device is written first, and the mode is remembered only if that succeeded; otherwise a
    // refused mode would come back at the next switch-on.
    return setFirmwareVelvaneMode(appSpace, field.index, mode)
        .and_then([&] { return updatePreviouslySelectedVelvaneMode(appSpace, field.index, mode); });
}

} // namespace vov::kdp
