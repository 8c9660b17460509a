#pragma once

// Meter levels of a device whose description names the channel of each meter index. The index
// map is built once, from the description the context was built with; every reading reads the
// device afresh.

#include "vov/MeterLevel.h"
#include "vov/behaviours/Context.h"
#include "vov/metering/MeterLevels.h"

#include "utils/Error.h"

#include <vector>

namespace vov::kdp
{

class MeterLevelsFromStaticRouting
{
public:
    explicit MeterLevelsFromStaticRouting(const Context& context);

    // Meter indices that the description names no channel for give no reading. Transport
    // exceptions of the peak read pass through.
    utils::expected<std::vector<MeterLevel>, utils::Error> get(const Context& context) const;

private:
    MeterLevelFunction label;
};

} // namespace vov::kdp
