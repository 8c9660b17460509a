#include "vov/firmware/FirmwareSegments.h"

namespace vov::kdp::firmware
{

std::vector<FirmwareSegment> getSegments(const Pal::Device& device)
{
    const auto count = device.numNvmSegments();
    std::vector<FirmwareSegment> segments;
    segments.reserve(count);
    for (std::uint32_t index = 0; index < count; ++index)
        segments.push_back(FirmwareSegment { device.getSegmentName(index) });
    return segments;
}

} // namespace vov::kdp::firmware
