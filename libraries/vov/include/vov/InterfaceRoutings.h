#pragma once

// The routings that an interface mode puts in place, and the user's routings to outputs that a
// switch of mode replaces. Channels are found by the names and types the device gives them; a
// channel that is missing or has no identifier only shortens the result.

#include "vov/Channel.h"
#include "vov/Routing.h"

#include <cstdint>
#include <vector>

namespace vov
{

// What happens when there are fewer sources than destinations: stop, or start again with the
// first source.
enum class SequentialRoutingWrap : std::int32_t
{
    noWrap = 0,
    wrap = 1,
};

// The n-th destination takes the n-th source. A pair where either channel has no identifier
// gives no routing, but keeps its place, so the pairs after it are not shifted.
Routings makeSequentialRoutings(const std::vector<Channel<SourceId>>& sources,
    const std::vector<Channel<DestinationId>>& destinations, SequentialRoutingWrap wrap);

// The routings, in order, whose destination is an output the user sees: an analogue,
// headphone, S/PDIF or ADAT destination, or one named with "Loopback".
Routings getUserOutputRoutings(const Routings& routings, const std::vector<Channel<DestinationId>>& destinations);

// "ADAT 1" and "ADAT 2" to the headphone outputs, taking turns; the ADAT sources to the other
// analogue outputs one by one; the analogue sources to the ADAT outputs one by one.
Routings makeAdatExpansionRoutings(
    const std::vector<Channel<SourceId>>& sources, const std::vector<Channel<DestinationId>>& destinations);

// "Mixer 1" and "Mixer 2" to the headphone outputs, taking turns; the playback sources to the
// analogue, then S/PDIF, then ADAT outputs, starting again with the first playback source when
// they run out; "USB 1" and "USB 2" to "Loopback 1" and "Loopback 2".
Routings makeMainInterfaceRoutings(
    const std::vector<Channel<SourceId>>& sources, const std::vector<Channel<DestinationId>>& destinations);

} // namespace vov
