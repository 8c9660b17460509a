#pragma once

// The shared machinery of the mixer behaviours: a mix's settings ("mixerState" row and bus
// settings) turned into hardware mixer coefficients, and both written.
//
// Called only on the device's task sequencer thread.

#include "vov/Result.h"
#include "vov/Routing.h"
#include "vov/behaviours/BehaviourHolders.h"
#include "vov/description/DeviceFacts.h"
#include "vov/routing/MixerInputIndices.h"
#include "vov/t4gmixer/ChannelParams.h"
#include "vov/t4gmixer/MixSolver.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace kdp
{
class AppSpace;
}

namespace Pal
{
class Device;
}

namespace vov
{

// A linked pair carries one pan, which acts as a balance: the pair goes to the mixer as two
// hard-panned inputs, the side the balance turns away from lowered. Pairs not routed on both
// sides are left as they are. The row is not changed; an index outside it throws
// std::out_of_range.
std::vector<t4gmixer::ChannelParams> withUpdatedBalanceCoefficients(const std::vector<t4gmixer::ChannelParams>& row,
    const MixerInputIndices& indices, const std::vector<SourceLink>& activeLinks);

// The mix's place in the device's mix list, which is its row of "mixerState".
std::optional<int> findMixPosition(MixId mix, const std::vector<Mix>& mixes);

// The mix's row of "mixerState", one element per mixer input.
Result<std::vector<t4gmixer::ChannelParams>> getMixState(
    const ::kdp::AppSpace& appSpace, MixId mix, const std::vector<Mix>& mixes);

// Every input's left gain to the mix's left output, then every right gain to its right output.
// A failed write is the error; when the right one fails, the left output is already written.
Result<void> setMixCoefficients(Pal::Device& device, kdp::metadata::StereoMixIndex outputs,
    const std::vector<t4gmixer::StereoChannelCoefficients>& coefficients);

// The row with its linked pairs balanced, solved against the bus, and written to the mix's
// outputs.
Result<void> writeMixCoefficients(Pal::Device& device, kdp::metadata::StereoMixIndex outputs,
    const std::vector<t4gmixer::ChannelParams>& row, const t4gmixer::ChannelParams& bus,
    const MixerInputIndices& indices, const std::vector<SourceLink>& activeLinks);

// Writes the mix's coefficients, then stores the row (the user's settings, not the balanced
// row) and asks for a deferred save. A row that the app space cannot take is refused before any
// coefficient is written, so the device's audio never runs ahead of the stored settings; a
// failed write is the error and nothing is stored or saved.
Result<void> setDeviceMixerParams(::kdp::AppSpace& appSpace, Pal::Device& device, MixId mix,
    const std::vector<t4gmixer::ChannelParams>& row, const t4gmixer::ChannelParams& bus,
    const MixerInputIndices& indices, const kdp::metadata::MixIndexMap& mixIndexMap, const std::vector<Mix>& mixes,
    const std::vector<SourceLink>& activeLinks);

namespace kdp
{

class Context;

// The device's input links without those that the user split to mono in the mixer. A pair whose
// switch cannot be read counts as linked.
std::vector<SourceLink> getActiveInputLinks(const Context& context, const MixerSplitToMonoBehaviour& splitToMono);
// The same over links that the caller has read, for families whose links are not the context's.
std::vector<SourceLink> withoutLinksSplitToMono(
    const Context& context, const MixerSplitToMonoBehaviour& splitToMono, std::vector<SourceLink> links);

// Which mixer input each source feeds, by the routing behaviour's current routings; routings
// that cannot be read count as none.
MixerInputIndices buildMixerInputIndices(const Context& context, const RoutingBehaviour& routing);

} // namespace kdp

} // namespace vov
