#pragma once

// Device facts derived from a device description, in the device layer's value types.

#include "vov/Clock.h"

#include "kdp/metadata/Metadata.h"

#include <vector>

namespace vov::kdp::metadata
{

// The described clock sources in description order, without a lock status.
std::vector<Clock> getClocks(const ::kdp::metadata::Metadata& metadata);

} // namespace vov::kdp::metadata
