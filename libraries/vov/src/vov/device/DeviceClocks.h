#pragma once

// The transport's clock source in terms of the clocks a device description lists. Runs on the
// device's sequencer thread; the clock-source and lock queries are not const on the transport.

#include "vov/Clock.h"

#include "kdp/metadata/Metadata.h"
#include "pal/Device.h"

#include <functional>
#include <optional>
#include <vector>

namespace vov
{

// Reads the device's clock source now; the predicate holds for the clock of that number, and for
// none when the read failed.
std::function<bool(const Clock&)> isActiveClockSource(Pal::Device& device);

// The described clocks in description order; only the first that is the active source carries a
// lock status, asked of the device.
std::vector<Clock> getClocksFromDevice(Pal::Device& device, const ::kdp::metadata::Metadata& metadata);

// The active clock with its lock status; none when the device's source is not a described clock
// or could not be read.
std::optional<Clock> getClockSourceFromDevice(Pal::Device& device, const ::kdp::metadata::Metadata& metadata);

} // namespace vov
