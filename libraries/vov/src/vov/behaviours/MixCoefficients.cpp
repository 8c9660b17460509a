/*
 * Turns a mix's stored settings into hardware mixer coefficients and writes them, storing the
 * settings as well where asked. The path runs from a row of per-input settings through the
 * balancing of linked pairs and the solver to one coefficient write per output side. Balancing
 * works on a copy, so what reaches the app space is the row the caller passed in. The helpers at
 * the end gather the two inputs this path needs from the context: the active links and the map
 * from sources to mixer inputs.
 */
#include "vov/behaviours/MixCoefficients.h"

#include "vov/behaviours/Context.h"
#include "vov/conversions/MixerChannelParamsConversions.h"
#include "vov/description/AppSpaceMembers.h"

#include "kdp/AppSpace.h"
#include "kdp/PalDeviceProxy.h"
#include "pal/Device.h"
#include "utils/Level.h"

#include <algorithm>
#include <cmath>

namespace vov
{

namespace
{

// Floored at -128 dB, the mixer's silence.
float scaledLevel(float levelDb, float factor) noexcept
{
    // The factor applies to linear gain, not to decibels: -6 dB with a factor of 0.5 gives about
    // -12 dB.
    return utils::Level(t4gmixer::decibelsToGain(levelDb) * factor).toDecibels();
}

} // namespace

std::vector<t4gmixer::ChannelParams> withUpdatedBalanceCoefficients(const std::vector<t4gmixer::ChannelParams>& row,
    const MixerInputIndices& indices, const std::vector<SourceLink>& activeLinks)
{
    auto balanced = row;
    for (const auto& link : activeLinks)
    {
        const auto pair = indices.findIndicesForInput(link.getMainId(), activeLinks);
        // Anything but exactly two inputs means there is no left and right side to balance.
        if (pair.size() != 2)
            continue;
        auto& left = balanced.at(static_cast<std::size_t>(pair[0]));
        auto& right = balanced.at(static_cast<std::size_t>(pair[1]));

        // Taken from the left element before its pan is overwritten below; the right element's own
        // pan plays no part.
        const float balance = left.pan;
        const float position = t4gmixer::panLawPosition(balance);
        // At most one side is lowered, and a balance of 0 leaves both factors at 1. With a
        // positive balance and a position of 0.75, the left factor is sin(0.25 * pi/2), about 0.38
        // or -8.3 dB, while the right side keeps its level.
        const float leftFactor = balance > 0.0f ? std::sin((1.0f - position) * t4gmixer::halfPi) : 1.0f;
        const float rightFactor = balance < 0.0f ? std::sin(position * t4gmixer::halfPi) : 1.0f;

        left.pan = -1.0f;
        left.levelDb = scaledLevel(left.levelDb, leftFactor);
        right.pan = 1.0f;
        right.levelDb = scaledLevel(right.levelDb, rightFactor);
    }
    return balanced;
}

// The first entry wins if an id occurs twice.
std::optional<int> findMixPosition(MixId mix, const std::vector<Mix>& mixes)
{
    const auto found = std::find_if(mixes.begin(), mixes.end(), [&](const Mix& m) { return m.id == mix; });
    if (found == mixes.end())
        return std::nullopt;
    return static_cast<int>(found - mixes.begin());
}

Result<std::vector<t4gmixer::ChannelParams>> getMixState(
    const ::kdp::AppSpace& appSpace, MixId mix, const std::vector<Mix>& mixes)
{
    if (! appSpace.hasMember(appSpaceMember::mixerState))
        return result::error("No mixer state in App Space");
    const auto position = findMixPosition(mix, mixes);
    if (! position)
        return result::error("Mix index could not be found");
    const auto inputs = getNumberOfChannelsInMix(appSpace);
    if (! inputs)
        return utils::unexpected(inputs.error());

    std::vector<t4gmixer::ChannelParams> row;
    // A negative channel count would become a huge size in the cast, so it is clamped to 0; the
    // loop then does not run and the row comes back empty.
    row.reserve(static_cast<std::size_t>(std::max(*inputs, 0)));
    for (int input = 0; input < *inputs; ++input)
    {
        auto params = appSpace.get<t4gmixer::ChannelParams>(appSpaceMember::mixerState, { *position, input });
        if (! params)
            return result::error("Channel params not found in App Space");
        row.push_back(*params);
    }
    return row;
}

Result<void> setMixCoefficients(Pal::Device& device, kdp::metadata::StereoMixIndex outputs,
    const std::vector<t4gmixer::StereoChannelCoefficients>& coefficients)
{
    std::vector<float> left;
    std::vector<float> right;
    left.reserve(coefficients.size());
    right.reserve(coefficients.size());
    for (const auto& input : coefficients)
    {
        left.push_back(input.left);
        right.push_back(input.right);
    }
    const auto count = static_cast<std::uint32_t>(coefficients.size());
    const ::kdp::CheckedDevice mixer(device);
    // and_then starts the right write only if the left one succeeded.
    return mixer.setMixerCoeffs(0, outputs.left, left.data(), count)
        .and_then([&] { return mixer.setMixerCoeffs(0, outputs.right, right.data(), count); });
}

Result<void> writeMixCoefficients(Pal::Device& device, kdp::metadata::StereoMixIndex outputs,
    const std::vector<t4gmixer::ChannelParams>& row, const t4gmixer::ChannelParams& bus,
    const MixerInputIndices& indices, const std::vector<SourceLink>& activeLinks)
{
    const auto balanced = withUpdatedBalanceCoefficients(row, indices, activeLinks);
    return setMixCoefficients(device, outputs, t4gmixer::solveMixCoefficients(balanced, bus));
}

Result<void> setDeviceMixerParams(::kdp::AppSpace& appSpace, Pal::Device& device, MixId mix,
    const std::vector<t4gmixer::ChannelParams>& row, const t4gmixer::ChannelParams& bus,
    const MixerInputIndices& indices, const kdp::metadata::MixIndexMap& mixIndexMap, const std::vector<Mix>& mixes,
    const std::vector<SourceLink>& activeLinks)
{
    const auto position = findMixPosition(mix, mixes);
    if (! position)
        return result::error("No mix index");
    // Checked before the coefficients go out: a row the app space refuses afterwards would leave
    // the device playing settings that were never stored.
    if (! appSpace.hasMember(appSpaceMember::mixerState))
        return result::error("No mixer state in App Space");
    const auto inputs = getNumberOfChannelsInMix(appSpace);
    if (! inputs)
        return utils::unexpected(inputs.error());
    // A negative count also ends here, since the cast makes it far larger than a real row. After
    // this check the row holds one element per stored input.
    if (static_cast<std::size_t>(*inputs) != row.size())
        return result::error("Mix size does not match App Space");
    const auto outputs = mixIndexMap.find(mix);
    if (outputs == mixIndexMap.end())
        return result::error("map::at:  key not found");

    if (auto written = writeMixCoefficients(device, outputs->second, row, bus, indices, activeLinks); ! written)
        return written;
    // A single index addresses the whole row, so all inputs of the mix are stored in one step.
    if (auto stored = appSpace.set(appSpaceMember::mixerState, row, { *position }); ! stored)
        return stored;
    return appSpace.saveToFlashDeferred();
}

namespace kdp
{

std::vector<SourceLink> getActiveInputLinks(const Context& context, const MixerSplitToMonoBehaviour& splitToMono)
{
    return withoutLinksSplitToMono(context, splitToMono, context.device().getInputLinks());
}

std::vector<SourceLink> withoutLinksSplitToMono(
    const Context& context, const MixerSplitToMonoBehaviour& splitToMono, std::vector<SourceLink> links)
{
    std::erase_if(links,
        [&](const SourceLink& link)
        {
            // Both conditions are needed: a failed read must not remove the link, and neither must
            // a switch that is off.
            const auto split = splitToMono.get(context, link.getMainId());
            return split && *split;
        });
    return links;
}

// Built afresh from the current destinations and routings at each call, so a result should not be
// kept across a routing change.
MixerInputIndices buildMixerInputIndices(const Context& context, const RoutingBehaviour& routing)
{
    return MixerInputIndices::build(context.device().getDestinations(), routing.get(context).value_or(Routings {}));
}

} // namespace kdp

} // namespace vov
