#pragma once

// The holder types of the behaviours that other behaviours are built over: a behaviour that
// needs the sample rate, the digital I/O mode, the routing or a channel's availability takes
// one of these, whatever stands behind it.

#include "vov/DeviceModes.h"
#include "vov/Identifiers.h"
#include "vov/Routing.h"
#include "vov/ValueWrappers.h"
#include "vov/kdp/PropertyBehaviour.h"

#include "utils/Hertz.h"

#include <optional>

namespace vov::kdp
{

using SampleRateBehaviour = PropertyBehaviour<Getter<utils::Hertz>, Setter<utils::Hertz>>;

using DigitalIoModeBehaviour = PropertyBehaviour<Getter<ValueWithOptions<DigitalIoMode>>, Setter<DigitalIoMode>>;

using RoutingBehaviour = PropertyBehaviour<Getter<Routings>, Setter<const Routings&>>;
using RoutingAtSampleRateBandBehaviour
    = PropertyBehaviour<Getter<Routings, utils::SampleRateBand>, Setter<const Routings&, utils::SampleRateBand>>;
using ClearRoutingBehaviour = WriteonlyPropertyBehaviour<Setter<const Routings&>>;
using ClearRoutingAtSampleRateBandBehaviour = WriteonlyPropertyBehaviour<Setter<const Routings&, utils::SampleRateBand>>;

// True when the user has split a stereo-linked pair of sources into two mono mixer channels.
using MixerSplitToMonoBehaviour = PropertyBehaviour<Getter<bool, SourceId>, Setter<SourceId, bool>>;

// Without a band, the band of the device's current sample rate.
using ChannelAvailabilityBehaviour
    = ReadonlyPropertyBehaviour<Getter<Available, SourceOrDestinationId, std::optional<utils::SampleRateBand>>>;

} // namespace vov::kdp
