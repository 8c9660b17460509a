#pragma once

// Which destinations stand for "the main outputs" on a meter.

#include "model/Model.h"

#include <vector>

namespace tamberly
{

// With editable monitor groups, the outputs of the active group's first three entries in entry
// order; otherwise the first output (both halves of a pair); none without outputs.
std::vector<vov::DestinationId> getMainOutputsMeteringIds(const Model& model);

} // namespace tamberly
