#include "vov/kdp/metadata/DeviceFacts.h"

namespace vov::kdp::metadata
{

std::vector<Clock> getClocks(const ::kdp::metadata::Metadata& metadata)
{
    std::vector<Clock> clocks;
    for (const auto& clock : ::kdp::metadata::getClocks(metadata))
        clocks.push_back(Clock { toVovClockId(static_cast<std::uint32_t>(clock.id)), clock.name, std::nullopt });
    return clocks;
}

} // namespace vov::kdp::metadata
