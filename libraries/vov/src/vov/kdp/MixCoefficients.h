#pragma once

// The shared machinery of the mixer behaviours: a mix's settings ("mixerState" row and bus
// settings) turned into hardware mixer coefficients, and both written.
//
// Called only on the device's task sequencer thread.

#include "vov/MixerInputIndices.h"
#include "vov/t4gmixer/ChannelParams.h"

#include <vector>

namespace vov
{

// A linked pair carries one pan, which acts as a balance: the pair goes to the mixer as two
// hard-panned inputs, the side the balance turns away from lowered. Pairs not routed on both
// sides are left as they are. The row is not changed; an index outside it throws
// std::out_of_range.
std::vector<t4gmixer::ChannelParams> withUpdatedBalanceCoefficients(const std::vector<t4gmixer::ChannelParams>& row,
    const MixerInputIndices& indices, const std::vector<SourceLink>& activeLinks);

} // namespace vov
