/*
 * Translates between the levels, flags and mix lists the host uses and the numbers the device
 * keeps in its app space. Each behaviour subscribes itself in its constructor, converts in get and
 * set, and passes device changes from notify to the context's listener. Main level and talkback
 * sit in the first element of a fixed member, while per-output controls are first resolved to a
 * member and index. Errors of a lookup, read or write go back to the caller, whereas a notify has
 * nobody to return them to.
 */
#include "vov/behaviours/OutputBehaviours.h"

#include "vov/routing/TalkbackDestinations.h"

#include "kdp/AppSpace.h"
#include "kdp/appspace/ValueConverter.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace vov::kdp
{

namespace
{

using ::kdp::appspace::indexOfFirstElement;
using ::kdp::appspace::levelFromWholeDecibels;

constexpr auto mainOutputLevelMember = "masterVolume";
constexpr auto talkbackDestinationsMember = "talkbackOutputMap";
constexpr auto talkbackSourceLevelMember = "talkbackMixSourceOffset";
constexpr auto levelControl = "level";
constexpr auto splitToMonoControl = "split-to-mono";

// Serves both as the floor for stored levels and as the low end of the range reported for the
// talkback source.
constexpr double quietestStoredDecibels = -127.0;
// Float error can leave a whole-dB level just short of its number (-4 dB computing as
// -3.9999998); cutting the fraction off must still store -4.
constexpr double wholeDecibelTolerance = 1e-4;

// Clamping comes before any rounding so that the later cast to an integer gets a small number even
// for minus infinity: that ends at -127, and +6 dB ends at 0.
double clampedDecibels(const utils::Level& level)
{
    return std::clamp(static_cast<double>(level.toDecibels()), quietestStoredDecibels, 0.0);
}

// Values that do not read as a number are silence: a notification never fails.
utils::Level levelOfStoredValue(const ::kdp::appspace::Value& value)
{
    const auto decibels = value.to<std::int32_t>();
    return decibels ? levelFromWholeDecibels(*decibels) : utils::Level(0.0f);
}

// Subscriptions to a control go by its name alone, so a change can concern a channel that is not
// an output; nullopt lets the caller drop it.
std::optional<DestinationId> destinationOf(const Context::Device::ChannelControlChanged& change)
{
    if (const auto* destination = std::get_if<DestinationId>(&change.channel))
        return *destination;
    return std::nullopt;
}

// The lookup decides which member and element hold this output's control; if it fails, its error
// is returned and nothing is read. T must be the type the member is stored as.
template <typename T>
Result<T> readControl(const Context& context, DestinationId destination, const char* control)
{
    const auto field = context.device().getAppSpaceFieldForChannelControl(destination, control);
    if (! field)
        return utils::unexpected(field.error());
    return context.device().appSpace().get<T>(field->member, { field->index });
}

// Uses the same lookup as readControl, so a value is read back from the element it was written to.
// A failed lookup writes nothing.
template <typename T>
Result<void> writeControl(Context& context, DestinationId destination, const char* control, const T& value)
{
    const auto field = context.device().getAppSpaceFieldForChannelControl(destination, control);
    if (! field)
        return utils::unexpected(field.error());
    return context.device().appSpace().set<T>(field->member, value, { field->index });
}

// The upper end is a linear 1.0, which is 0 dB; together with the floor it matches what set can
// store.
ValueWithRange<utils::Level> withTalkbackSourceRange(utils::Level level)
{
    return { level, levelFromWholeDecibels(static_cast<std::int32_t>(quietestStoredDecibels)), utils::Level(1.0f) };
}

} // namespace

// Halves round away from zero: -12.4 dB stores -12, while -12.5 and -12.7 store -13. Also used for
// the talkback source level.
std::int32_t mainOutputLevelToStoredDecibels(const utils::Level& level)
{
    return static_cast<std::int32_t>(std::round(clampedDecibels(level)));
}

// Levels within the tolerance of a whole number take that number, the others are cut toward zero,
// which is the louder side. So -3.99995 gives -4, but -12.7 gives -12 and -0.5 gives 0.
std::int32_t outputLevelToStoredDecibels(const utils::Level& level)
{
    const auto decibels = clampedDecibels(level);
    const auto nearest = std::round(decibels);
    if (std::abs(decibels - nearest) < wholeDecibelTolerance)
        return static_cast<std::int32_t>(nearest);
    return static_cast<std::int32_t>(std::trunc(decibels));
}

StandardMainOutputLevelBehaviour::StandardMainOutputLevelBehaviour(Context& context)
{
    subscription = context.device().subscribeToAppspaceMember(*this, mainOutputLevelMember);
}

// The conversion runs only on a successful read; an error passes through transform unchanged.
Result<utils::Level> StandardMainOutputLevelBehaviour::get(const Context& context) const
{
    return context.device()
        .appSpace()
        .get<std::int32_t>(mainOutputLevelMember, indexOfFirstElement)
        .transform(levelFromWholeDecibels);
}

Result<void> StandardMainOutputLevelBehaviour::set(Context& context, const utils::Level& level)
{
    return context.device().appSpace().set<std::int32_t>(
        mainOutputLevelMember, mainOutputLevelToStoredDecibels(level), indexOfFirstElement);
}

// Uses the value carried by the change, so no further read can fail here.
void StandardMainOutputLevelBehaviour::notify(Context& context, const Context::Device::AppspaceMemberChanged& change)
{
    if (change.member == mainOutputLevelMember)
        context.listener()->onMainOutputLevelChanged(levelOfStoredValue(change.newValue));
}

StandardOutputLevelBehaviour::StandardOutputLevelBehaviour(Context& context)
{
    subscription = context.device().subscribeToChannelControl(*this, levelControl);
}

Result<utils::Level> StandardOutputLevelBehaviour::get(const Context& context, DestinationId destination) const
{
    return readControl<std::int32_t>(context, destination, levelControl).transform(levelFromWholeDecibels);
}

// Goes through the truncating conversion, so the same -12.7 dB that the main output stores as -13
// is stored here as -12.
Result<void> StandardOutputLevelBehaviour::set(Context& context, DestinationId destination, const utils::Level& level)
{
    return writeControl<std::int32_t>(context, destination, levelControl, outputLevelToStoredDecibels(level));
}

void StandardOutputLevelBehaviour::notify(Context& context, const Context::Device::ChannelControlChanged& change)
{
    if (const auto destination = destinationOf(change))
        context.listener()->onOutputLevelChanged(*destination, levelOfStoredValue(change.value));
}

StandardOutputSplitToMonoBehaviour::StandardOutputSplitToMonoBehaviour(Context& context)
{
    subscription = context.device().subscribeToChannelControl(*this, splitToMonoControl);
}

Result<bool> StandardOutputSplitToMonoBehaviour::get(const Context& context, DestinationId destination) const
{
    return readControl<bool>(context, destination, splitToMonoControl);
}

// The save is requested only after the write succeeded. If the request itself fails, the caller
// gets an error although the new value is already in the app space.
Result<void> StandardOutputSplitToMonoBehaviour::set(Context& context, DestinationId destination, bool splitToMono)
{
    return writeControl<bool>(context, destination, splitToMonoControl, splitToMono)
        .and_then([&] { return context.device().appSpace().saveToFlashDeferred(); });
}

void StandardOutputSplitToMonoBehaviour::notify(Context& context, const Context::Device::ChannelControlChanged& change)
{
    // A value that does not read as a bool is reported as not split.
    if (const auto destination = destinationOf(change))
        context.listener()->onSplitToMonoChanged(*destination, change.value.to<bool>().value_or(false));
}

StandardTalkbackDestinationsBehaviour::StandardTalkbackDestinationsBehaviour(Context& context)
{
    subscription = context.device().subscribeToAppspaceMember(*this, talkbackDestinationsMember);
}

// The bits of the map mean something only against the device's mixes, so the list is fetched anew
// for each decoding.
Result<std::vector<MixId>> StandardTalkbackDestinationsBehaviour::get(const Context& context) const
{
    const auto map = context.device().appSpace().get<std::uint16_t>(talkbackDestinationsMember, indexOfFirstElement);
    if (! map)
        return utils::unexpected(map.error());
    return TalkbackDestinations(*map, context.device().getMixes()).getMixIds();
}

Result<void> StandardTalkbackDestinationsBehaviour::set(Context& context, const std::vector<MixId>& mixes)
{
    // Starting from an empty map makes the given list replace the earlier routing instead of
    // adding to it.
    TalkbackDestinations destinations(0, context.device().getMixes());
    for (const auto id : mixes)
        if (auto set = destinations.setMixId(id); ! set)
            return set;
    return context.device()
        .appSpace()
        .set<std::uint16_t>(talkbackDestinationsMember, destinations.getDestinationsMap(), indexOfFirstElement)
        .and_then([&] { return context.device().appSpace().saveToFlashDeferred(); });
}

void StandardTalkbackDestinationsBehaviour::notify(
    Context& context, const Context::Device::AppspaceMemberChanged& change)
{
    if (change.member != talkbackDestinationsMember)
        return;
    // An unreadable value counts as an empty map. If the map cannot be turned into mixes, the
    // listener is not called at all.
    const auto map = change.newValue.to<std::uint16_t>().value_or(0);
    if (const auto mixes = TalkbackDestinations(map, context.device().getMixes()).getMixIds())
        context.listener()->onTalkbackDestinationsChanged(*mixes);
}

StandardTalkbackSourceLevelBehaviour::StandardTalkbackSourceLevelBehaviour(Context& context)
{
    subscription = context.device().subscribeToAppspaceMember(*this, talkbackSourceLevelMember);
}

// The member holds an attenuation, so its sign is turned: 20 reads as -20 dB and 127 as -127 dB,
// while 128 and above are taken as silence.
Result<ValueWithRange<utils::Level>> StandardTalkbackSourceLevelBehaviour::get(const Context& context) const
{
    return context.device()
        .appSpace()
        .get<std::int32_t>(talkbackSourceLevelMember, indexOfFirstElement)
        .transform(
            [](std::int32_t attenuation)
            {
                // Negated in double: the member may hold any int32, the most negative one included.
                const auto level = attenuation > 127
                    ? utils::Level(0.0f)
                    : utils::Level::fromDecibels(-static_cast<double>(attenuation), utils::minusInfinityDecibels);
                return withTalkbackSourceRange(level);
            });
}

// Negation turns the stored range into 0 to 127: -12.6 dB rounds to -13 and is stored as 13, and
// anything above full level is stored as 0.
Result<void> StandardTalkbackSourceLevelBehaviour::set(Context& context, const utils::Level& level)
{
    return context.device().appSpace().set<std::int32_t>(
        talkbackSourceLevelMember, -mainOutputLevelToStoredDecibels(level), indexOfFirstElement);
}

void StandardTalkbackSourceLevelBehaviour::notify(
    Context& context, const Context::Device::AppspaceMemberChanged& change)
{
    if (change.member != talkbackSourceLevelMember)
        return;
    // Reads the member again through get instead of converting the carried value, so the listener
    // receives the same level and range a caller of get would. A failed read is not reported.
    if (const auto level = get(context))
        context.listener()->onTalkbackSourceLevelChanged(*level);
}

} // namespace vov::kdp
