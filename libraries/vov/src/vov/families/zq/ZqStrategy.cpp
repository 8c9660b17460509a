/*
 * Fills the behaviour table for one family of devices and implements its mixer behaviours on top
 * of the app space. A mixer call first turns its mix and source into a path: the mix is only
 * checked against the device's list, and the source's position picks the array element. Levels,
 * mutes and pans are then read or written at that path, with pan values scaled by the range the
 * app space gives for the pan member. Errors travel back as results through each step, so a failed
 * check stops the call before it touches a mixer value.
 */
#include "vov/families/zq/ZqStrategy.h"

#include "vov/behaviours/DeviceInformationBehaviours.h"
#include "vov/behaviours/KdpContext.h"
#include "vov/families/tolvane/TolvaneStrategy.h"
#include "vov/families/zq/MixerInputPaths.h"
#include "vov/strategy/CompositeBehaviourStrategy.h"

#include "kdp/AppSpace.h"
#include "kdp/NvmSegmentFacade.h"
#include "kdp/metadata/MetadataReader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace vov::kdp::zq
{

namespace
{

// The floor in both directions: the lowest level that set writes, and the silence level that get
// passes to the conversion from decibels.
constexpr float zqSilenceDecibels = -128.0f;

// The front part of every mixer call: the mix is checked, the input found, and the member's
// element for it named.
Result<::kdp::appspace::Path> zqElementOf(
    const Context& context, MixId mix, SourceId source, const ::kdp::appspace::Path& member)
{
    // The mix takes no part in the path, so a value set through one listed mix is the value that
    // get returns for any other. Checking it first means an unknown mix is reported even when the
    // source is unknown too.
    if (auto checked = checkMixId(context, mix); ! checked)
        return utils::unexpected(checked.error());
    // The third source of the device, index 2, gives element 2 of the member. An unknown source
    // keeps its own error and no path is made.
    return getChannelIndex(context, source)
        .transform([&](std::size_t index) { return member + static_cast<int>(index); });
}

} // namespace

Result<void> checkMixId(const Context& context, MixId mix)
{
    // Held in a local so that begin and end below belong to the same list.
    const auto mixes = context.device().getMixes();
    if (std::any_of(mixes.begin(), mixes.end(), [&](const Mix& each) { return each.id == mix; }))
        return {};
    return result::error("invalid mix id {}", mix.value());
}

Result<std::size_t> getChannelIndex(const Context& context, SourceId source)
{
    // The order of this list is the mapping to the mixer arrays: a source is found by its
    // identifier, but addressed by where it stands. Should two sources share an identifier, the
    // first one is used.
    const auto sources = context.device().getSources();
    for (std::size_t i = 0; i < sources.size(); ++i)
        if (sources[i].getId() == source)
            return i;
    return result::error("no channel found with id '{}'", source);
}

// A member may come without a range. That is an error here, because without both ends a pan cannot
// be scaled in either direction.
Result<PanValueRange> getValueRangeOfMember(const ::kdp::appspace::Member& member)
{
    if (! member.valueRange)
        return result::error("no value range found for member '{}'", member.path());
    return *member.valueRange;
}

Result<PanValueRange> getPanValueRange(const ::kdp::AppSpace& appSpace)
{
    const auto member = appSpace.getMemberRef(inputPan());
    if (! member)
        return utils::unexpected(utils::error(member.error()));
    return getValueRangeOfMember(member->get());
}

// Maps -1 to the lower end, 0 to the middle and +1 to the upper end, then drops the fraction. With
// a range of -100 to 100, position 0.5 gives 200 * 1.5 * 0.5 - 100 = 50. The range is captured by
// value, so the returned function can outlive the argument.
std::function<long long(float position)> panPositionToPanValue(PanValueRange range)
{
    return [range](float position)
    {
        // Not a number is the centre; beyond the ends is the end.
        const auto p = std::isnan(position) ? 0.0f : std::clamp(position, -1.0f, 1.0f);
        const float value
            = static_cast<float>(range.max - range.min) * (p + 1.0f) * 0.5f + static_cast<float>(range.min);
        // Single precision can land past an end of a wide range: held there, never wrapped.
        const double truncated = std::trunc(static_cast<double>(value));
        // Truncation goes towards zero: in a range of 0 to 127 the centre comes to 63.5 and is
        // written as 63. The clamp is done in double and before the cast, as casting a floating
        // value that does not fit an integer is undefined.
        return static_cast<long long>(
            std::clamp(truncated, static_cast<double>(range.min), static_cast<double>(range.max)));
    };
}

// The inverse of the mapping above, up to the dropped fraction: in a range of 0 to 127 the centre
// is written as 63 and reads back as about -0.008. In a range of -100 to 100, 50 gives 2 * 150 /
// 200 - 1 = 0.5, while 101 gives 1.01, which is refused with an error.
std::function<Result<PanPosition>(long long value)> panValueToPanPosition(PanValueRange range)
{
    return [range](long long value) -> Result<PanPosition>
    {
        const float x = 2.0f * static_cast<float>(value - range.min) / static_cast<float>(range.max - range.min) - 1.0f;
        if (const auto position = PanPosition::construct(x))
            return *position;
        return result::error("pan value {} is outside the range {} to {}", value, range.min, range.max);
    };
}

Result<void> MixerInputLevel::set(Context& context, MixId mix, SourceId source, const utils::Level& level)
{
    const auto path = zqElementOf(context, mix, source, inputLevelDb());
    if (! path)
        return utils::unexpected(path.error());
    // Above 0 dB would not fit the device's decibels and could wrap to a low level; a level that
    // is not a number fails every comparison and is taken as silence.
    const float gain = level.toGain();
    // A gain of 0.5 gives about -6.02 dB, and a gain of 2 is first cut to 1 and gives 0 dB. A gain
    // of 0.0000001 would be -140 dB and is raised to -128. Zero never reaches the logarithm, which
    // would be minus infinity.
    const float decibels
        = gain > 0.0f ? std::max(20.0f * std::log10(std::min(gain, 1.0f)), zqSilenceDecibels) : zqSilenceDecibels;
    return context.device().appSpace().set<float>(*path, decibels);
}

Result<utils::Level> MixerInputLevel::get(const Context& context, MixId mix, SourceId source) const
{
    return zqElementOf(context, mix, source, inputLevelDb())
        .and_then([&](const ::kdp::appspace::Path& path) { return context.device().appSpace().get<int>(path); })
        .transform([](int decibels) { return utils::Level::fromDecibels(decibels, zqSilenceDecibels); });
}

Result<void> MixerInputMute::set(Context& context, MixId mix, SourceId source, bool muted)
{
    return zqElementOf(context, mix, source, inputMute())
        .and_then(
            [&](const ::kdp::appspace::Path& path) { return context.device().appSpace().set<bool>(path, muted); });
}

Result<bool> MixerInputMute::get(const Context& context, MixId mix, SourceId source) const
{
    return zqElementOf(context, mix, source, inputMute())
        .and_then([&](const ::kdp::appspace::Path& path) { return context.device().appSpace().get<bool>(path); });
}

Result<void> MixerInputPan::set(Context& context, MixId mix, SourceId source, PanPosition position)
{
    const auto path = zqElementOf(context, mix, source, inputPan());
    if (! path)
        return utils::unexpected(path.error());
    auto& appSpace = context.device().appSpace();
    // The range is looked up on each call rather than remembered. If that lookup fails, nothing is
    // written.
    return getPanValueRange(appSpace).and_then(
        [&](const PanValueRange& range)
        {
            const auto value = panPositionToPanValue(range)(position.value());
            return appSpace.set<std::int32_t>(*path, static_cast<std::int32_t>(value));
        });
}

Result<PanPosition> MixerInputPan::get(const Context& context, MixId mix, SourceId source) const
{
    const auto path = zqElementOf(context, mix, source, inputPan());
    if (! path)
        return utils::unexpected(path.error());
    const auto& appSpace = context.device().appSpace();
    const auto range = getPanValueRange(appSpace);
    if (! range)
        return utils::unexpected(range.error());
    // A stored value outside the range comes back as an error, not as the nearest end, unlike on
    // the way in.
    return appSpace.get<long long>(*path).and_then(panValueToPanPosition(*range));
}

RestoreFactoryDefaultsForZqDevices::RestoreFactoryDefaultsForZqDevices(Pal::Device& device)
    : device(device)
{
}

Result<void> RestoreFactoryDefaultsForZqDevices::set(Context&)
{
    // The context is not used: the erase goes straight to the device, and its result is handed
    // back unchanged.
    return ::kdp::NvmSegmentFacade::appSettings(device).erase();
}

std::unique_ptr<CompositeBehaviourStrategy> makeZqDeviceStrategy(
    Pal::Device& device, KdpDevice::ChangeBroadcaster broadcaster)
{
    // Read once, and then shared by the app space, the context and the behaviours below, so they
    // all work from the same description.
    const auto description = ::kdp::metadata::getMetadata(device);
    auto appSpace = std::make_shared<::kdp::AppSpace>(device, description);
    auto context = std::make_unique<KdpContext>(device, appSpace, description, broadcaster);
    auto table = std::make_unique<CompositeBehaviourStrategy::Behaviours>();
    auto& b = *table;

    // Runs before the assignments below, so an entry set there replaces whatever this call may
    // have put in the same place.
    tolvane::fillIdentity(b, device, description);
    b.restoreFactoryDefaults = RestoreFactoryDefaultsBehaviour(RestoreFactoryDefaultsForZqDevices(device));
    b.sources = SourcesBehaviour(StandardGetSources {});
    b.destinations = DestinationsBehaviour(StandardGetDestinations {});
    b.channelAvailability = ChannelAvailabilityBehaviour::fromValue(Available(true));
    b.sampleRate = SampleRateBehaviour(StandardSampleRateBehaviour(device));
    b.availableSampleRates = AvailableSampleRatesBehaviour(StandardAvailableSampleRatesBehaviour(description));
    // Must come after the sample rate and the channel availability are set, because both entries
    // are passed in here as they stand.
    b.setRouting(tolvane::makeDescribedRouting(device, description, b.sampleRate, b.channelAvailability));
    b.mixes = MixesBehaviour(StandardGetMixes {});
    b.mixerLevel = MixerLevelBehaviour(MixerInputLevel {});
    b.mixerMute = MixerMuteBehaviour(MixerInputMute {});
    b.mixerPan = MixerPanBehaviour(MixerInputPan {});

    // The table is handed over last: b refers into it and must not be used to fill it after this.
    return std::make_unique<CompositeBehaviourStrategy>(std::move(context), std::move(table));
}

} // namespace vov::kdp::zq
