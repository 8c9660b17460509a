#pragma once

// The product segment that every usage-analytics event about the shown device carries; the
// device mediation and the analytics share it.

#include "model/Model.h"

#include "korvalund/analytics/CountlyEvent.h"

namespace tamberly
{

// ("sku", the full product name), or ("sku", "unknown") without one.
korvalund::analytics::CountlyEvent::Segment getSkuSegmentation(const Model& model);

} // namespace tamberly
