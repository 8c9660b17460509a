/*
 * Fixes the labelling function at construction from the device's metadata, so each reading only
 * fetches the current levels and passes them through that function.
 */
#include "vov/metering/MeterLevelsFromStaticRouting.h"

#include "vov/description/DeviceFacts.h"

namespace vov::kdp
{

MeterLevelsFromStaticRouting::MeterLevelsFromStaticRouting(const Context& context)
    : label(makeMeterLevelsBasedOnStaticLayout(metadata::getPeakIndexMap(context.device().metadata())))
{
}

utils::expected<std::vector<MeterLevel>, utils::Error> MeterLevelsFromStaticRouting::get(const Context& context) const
{
    return levelsToMeterLevels(context.device().getLevels(), label);
}

} // namespace vov::kdp
