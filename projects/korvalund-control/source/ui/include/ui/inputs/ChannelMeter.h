#pragma once

// What a channel strip's meter watches and how long its peak indicator holds. An input meters
// itself; a loopback output meters what is routed to it, since its own destination carries no
// level of its own, and itself when nothing is routed.

#include "model/GenericChannel.h"
#include "model/Model.h"
#include "model/ViewStates.h"
#include "ui/meters/Legending.h"
#include "ui/meters/MeterLevelMonitor.h"

#include "korvalund/actions/ActionDispatcher.h"

#include <memory>
#include <optional>

namespace tamberly
{

// The scale beside a channel's meter: the standard points, on its left.
std::unique_ptr<Legending> buildLegending();

// Message thread only: the monitor registers on the bus.
std::unique_ptr<MeterLevelMonitor> createLevelMonitor(
    const GenericChannel& channel, const Model& model, const korvalund::ActionDispatcher& dispatcher);

// A click on the peak indicator asks for the reset on the bus, with Alt for every indicator; the
// indicator clears when the action comes back (PeakIndicatorResetWatch), so all listeners see the
// same reset.
void dispatchPeakIndicatorReset(
    const GenericChannel& channel, bool resetAll, const korvalund::ActionDispatcher& dispatcher);

// None while the indicator holds until cleared.
std::optional<int> getPeakAutoResetMilliseconds(PeakAutoResetDuration duration) noexcept;

} // namespace tamberly
