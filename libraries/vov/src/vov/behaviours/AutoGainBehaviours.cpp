/*
 * Turns auto-gain requests into reads and writes of app-space members, and turns member changes
 * back into listener calls. A request on inputs first looks up the channel's field in the device's
 * description, which gives the member and index to use; the target level goes straight to two
 * fixed members instead. Nothing is cached: the notify methods call the same getters as outside
 * callers, so a listener hears the value read at that moment. Look-up, read and write failures are
 * returned as results, while in notifications they just leave the listener uncalled.
 */
#include "vov/behaviours/AutoGainBehaviours.h"

#include "vov/Exception.h"
#include "vov/behaviours/AppSpaceFieldSteps.h"
#include "vov/description/AppSpaceMembers.h"

#include "kdp/AppSpace.h"
#include "utils/Vector.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace vov::kdp
{

namespace
{

using ::kdp::appspace::indexOfFirstElement;
using ::kdp::appspace::Value;

constexpr auto autoGainControl = "auto-gain";
constexpr auto exitStatusControl = "auto-gain-exit-status";
// The name that changes are subscribed to and compared with. Reads and writes take the member from
// the channel's field instead, so changes are only heard where the description names this same
// member.
constexpr auto inProgressMember = "autogainInProgress";

// The peak may rise this far above the mean.
constexpr double peakAboveMeanDecibels = 6.0;
// Stored targets beyond this many decibels below full scale are silence.
constexpr std::int32_t quietestTarget = 127;

auto autoGainNotSupported()
{
    return result::error<ControlNotSupportedOnChannel>(autoGainControl);
}

bool isRequested(const std::vector<SourceId>& sources, SourceId source)
{
    return std::find(sources.begin(), sources.end(), source) != sources.end();
}

// The element of the in-progress array that the channel's field names.
Result<std::size_t> elementOf(const Context& context, SourceOrDestinationId channel, std::size_t count)
{
    // The index must lie in 0 to count - 1, since callers use it on a vector of that size without
    // a further check.
    const auto field = context.device().getAppSpaceFieldForChannelControl(channel, autoGainControl);
    if (! field)
        return utils::unexpected(field.error());
    if (field->index < 0 || static_cast<std::size_t>(field->index) >= count)
        return result::error("auto-gain field index {} is out of range", field->index);
    return static_cast<std::size_t>(field->index);
}

} // namespace

Result<std::vector<Value>> getAutoGainInProgressArray(Context& context)
{
    const auto channels = context.device().getChannelsWhichHaveControl(autoGainControl);
    // One empty slot for each channel. With n channels, every index below n and none used twice,
    // all slots are filled when the loop ends, which is what allows the unchecked dereference
    // below. Three channels at 0, 1 and 3 fail on the 3.
    std::vector<std::optional<Value>> placed(channels.size());
    for (const auto& channel : channels)
    {
        const auto element = elementOf(context, channel, placed.size());
        if (! element)
            return utils::unexpected(element.error());
        // Two channels on one element would leave another slot empty.
        if (placed[*element])
            return result::error("auto-gain field index {} is used twice", *element);
        const auto field = context.device().getAppSpaceFieldForChannelControl(channel, autoGainControl);
        // The field needs no check here: elementOf has just succeeded with the same look-up.
        const auto running = readValueFromAppSpaceField<bool>(context)(*field);
        if (! running)
            return utils::unexpected(running.error());
        placed[*element] = *running;
    }
    std::vector<Value> values;
    for (auto& value : placed)
        values.push_back(std::move(*value));
    return values;
}

Result<void> setAutoGainForChannels(Context& context, const std::vector<SourceId>& sources, bool running)
{
    if (sources.empty())
        return {};
    // With a field of its own the input is written at its index alone, leaving the other elements
    // untouched. If the look-up fails, control falls through to the whole-array write.
    if (sources.size() == 1)
        if (const auto field = context.device().getAppSpaceFieldForChannelControl(sources.front(), autoGainControl))
            return writeValueToAppSpaceField(context, running)(*field);

    // The present flags are the starting point, so elements of inputs that were not asked for go
    // back with the value just read.
    const auto channels = context.device().getChannelsWhichHaveControl(autoGainControl);
    auto values = getAutoGainInProgressArray(context);
    if (! values)
        return utils::unexpected(values.error());
    if (channels.empty() || values->empty())
        return autoGainNotSupported();

    // The pair callback returns nothing, so an error is carried out through this variable. Once it
    // is set, later pairs are skipped and the function returns before anything is written.
    std::optional<utils::Error> failure;
    const auto setElement = [&](const SourceOrDestinationId& channel)
    {
        const auto element = elementOf(context, channel, values->size());
        if (! element)
            failure = element.error();
        else
            (*values)[*element] = running;
        return element.has_value();
    };
    // For channels A, B, C, D and a request for A, B and D, the first pair changes both elements;
    // the second changes neither, because C was not asked for. A pair containing a channel that is
    // not a source is left alone.
    utils::vector::iteratePairwise(channels.begin(), channels.end(),
        [&](const SourceOrDestinationId& first, const SourceOrDestinationId& second)
        {
            const auto* firstSource = std::get_if<SourceId>(&first);
            const auto* secondSource = std::get_if<SourceId>(&second);
            if (failure || firstSource == nullptr || secondSource == nullptr || ! isRequested(sources, *firstSource))
                return;
            if (setElement(first) && isRequested(sources, *secondSource))
                setElement(second);
        });
    if (failure)
        return utils::unexpected(*failure);

    // Only the member name is taken from this field; the write carries no index and replaces the
    // whole array. This relies on all the channels' fields naming the same member.
    const auto field = context.device().getAppSpaceFieldForChannelControl(channels.front(), autoGainControl);
    if (! field)
        return autoGainNotSupported();
    ::kdp::appspace::ArrayValue array;
    // The order matters: an element's position in the array is its field index.
    for (auto& value : *values)
        ::kdp::appspace::addElement(array, std::move(value));
    return context.device().appSpace().set(field->member, array);
}

StandardSingleAutoGainBehaviour::StandardSingleAutoGainBehaviour(Context& context)
{
    subscriptions.push_back(context.device().subscribeToAppspaceMember(*this, inProgressMember));
}

Result<void> StandardSingleAutoGainBehaviour::start(Context& context, const std::vector<SourceId>& sources)
{
    return setAutoGainForChannels(context, sources, true);
}

Result<void> StandardSingleAutoGainBehaviour::stop(Context& context, const std::vector<SourceId>& sources)
{
    return setAutoGainForChannels(context, sources, false);
}

// A missing field is reported as an unsupported control, whereas a failed read keeps its own
// error.
Result<SingleAutoGainState> StandardSingleAutoGainBehaviour::currentState(const Context& context, SourceId source) const
{
    const auto field = context.device().getAppSpaceFieldForChannelControl(source, autoGainControl);
    if (! field)
        return autoGainNotSupported();
    return readValueFromAppSpaceField<bool>(context)(*field).transform(
        [](bool running) { return running ? SingleAutoGainState::inProgress : SingleAutoGainState::idle; });
}

void StandardSingleAutoGainBehaviour::notify(Context& context, const Context::Device::AppspaceMemberChanged& change)
{
    if (change.member != inProgressMember)
        return;
    for (const auto& channel : context.device().getChannelsWhichHaveControl(autoGainControl))
    {
        const auto* source = std::get_if<SourceId>(&channel);
        if (source == nullptr)
            continue;
        // A change without indices may concern any element, so every input is reported. With
        // indices { 2 }, only inputs whose field index is 2 are.
        if (! change.indices.empty())
        {
            const auto field = context.device().getAppSpaceFieldForChannelControl(*source, autoGainControl);
            if (! field || field->index != change.indices.front())
                continue;
        }
        if (const auto state = currentState(context, *source))
            context.listener()->onAutoGainInProgressChanged(*source, *state == SingleAutoGainState::inProgress);
    }
}

// Codes without a case of their own, such as 3 or a negative number, count as failed.
AutoGainResult toAutoGainResult(int exitStatus)
{
    switch (exitStatus)
    {
        case 0:
        case 1:
            return AutoGainResult::succeeded;
        case 2:
            return AutoGainResult::failedOther;
        case 6:
            return AutoGainResult::cancelled;
        case 7:
            return AutoGainResult::cancelledOther;
        default:
            return AutoGainResult::failed;
    }
}

Result<AutoGainResult> StandardAutoGainResultBehaviour::get(const Context& context, SourceId source) const
{
    const auto field = context.device().getAppSpaceFieldForChannelControl(source, exitStatusControl);
    if (! field)
        return autoGainNotSupported();
    // An unreadable status is no success: the caller hears why.
    return readValueFromAppSpaceField<std::int32_t>(context)(*field).transform(toAutoGainResult);
}

StandardAutoGainTargetLevelBehaviour::StandardAutoGainTargetLevelBehaviour(Context& context)
{
    subscriptions.push_back(
        context.device().subscribeToAppspaceMember(*this, appSpaceMember::channels::autoGainTargetLevelMean));
}

Result<void> StandardAutoGainTargetLevelBehaviour::set(Context& context, const utils::Level& level)
{
    // Silence, and a gain that is no number, aim at the quietest target.
    const double decibels = level.toGain() > 0.0f ? level.toDecibels() : utils::minusInfinityDecibels;
    // Checked before rounding and before any write, so even 0.2 dB is refused and the device keeps
    // its old targets.
    if (decibels > 0.0)
        return result::error("Auto-gain target level cannot be positive");
    // Rounded to the nearest whole decibel, halves away from zero: -18.5 becomes -19. The peak
    // starts from the unrounded level.
    const auto mean = static_cast<std::int32_t>(std::lround(decibels));
    const auto peakLevel
        = utils::Level::fromDecibels(std::min(decibels + peakAboveMeanDecibels, 0.0), utils::minusInfinityDecibels);
    const auto peak = ::kdp::appspace::wholeDecibelsFromLevel(peakLevel);

    auto& appSpace = context.device().appSpace();
    // Both targets are stored as positive distances below full scale: -18 dB is written as mean 18
    // and peak 12, and -3 dB as mean 3 and peak 0, because the peak is capped. The save runs only
    // after both writes succeed.
    return appSpace.set<std::int32_t>(appSpaceMember::channels::autoGainTargetLevelMean, -mean, indexOfFirstElement)
        .and_then(
            [&] {
                return appSpace.set<std::int32_t>(
                    appSpaceMember::channels::autoGainTargetLevelPeak, -peak, indexOfFirstElement);
            })
        .and_then([&] { return appSpace.saveToFlashDeferred(); });
}

// Reads back the mean alone: 18 gives -18 dB, 127 gives -127 dB, and 128 or more gives zero gain.
Result<utils::Level> StandardAutoGainTargetLevelBehaviour::get(const Context& context) const
{
    return context.device()
        .appSpace()
        .get<std::int32_t>(appSpaceMember::channels::autoGainTargetLevelMean, indexOfFirstElement)
        .transform(
            [](std::int32_t belowFullScale)
            {
                // Negated in double: the member may hold any int32, the most negative one included.
                return belowFullScale > quietestTarget
                    ? utils::Level(0.0f)
                    : utils::Level::fromDecibels(-static_cast<double>(belowFullScale), utils::minusInfinityDecibels);
            });
}

// Only the mean is watched, as the reported level does not depend on the peak.
void StandardAutoGainTargetLevelBehaviour::notify(
    Context& context, const Context::Device::AppspaceMemberChanged& change)
{
    if (change.member != appSpaceMember::channels::autoGainTargetLevelMean)
        return;
    if (const auto level = get(context))
        context.listener()->onAutoGainTargetLevelChanged(*level);
}

} // namespace vov::kdp
