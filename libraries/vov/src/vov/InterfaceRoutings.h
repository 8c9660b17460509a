#pragma once

// The routings that an interface mode puts in place, and the user's routings to outputs that a
// switch of mode replaces. Channels are found by the names and types the device gives them.

#include "vov/Channel.h"
#include "vov/Routing.h"

#include <vector>

namespace vov
{

// The routings, in order, whose destination is an output the user sees: an analogue,
// headphone, S/PDIF or ADAT destination, or one named with "Loopback".
Routings getUserOutputRoutings(const Routings& routings, const std::vector<Channel<DestinationId>>& destinations);

// "ADAT 1" and "ADAT 2" to the headphone outputs, taking turns; the ADAT sources to the other
// analogue outputs one by one; the analogue sources to the ADAT outputs one by one.
Routings makeAdatExpansionRoutings(
    const std::vector<Channel<SourceId>>& sources, const std::vector<Channel<DestinationId>>& destinations);

// "Mixer 1" and "Mixer 2" to the headphone outputs, taking turns; the playback sources to the
// other outputs one by one; "USB 1" and "USB 2" to "Loopback 1" and "Loopback 2".
Routings makeMainInterfaceRoutings(
    const std::vector<Channel<SourceId>>& sources, const std::vector<Channel<DestinationId>>& destinations);

} // namespace vov
