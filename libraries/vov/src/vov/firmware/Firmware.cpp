/*
 * Holds the rules for firmware values: how a segment is stored in JSON, when two versions can be
 * ordered, and how byte counts become a percentage that is never out of range.
 */
#include "vov/Firmware.h"

#include "vov/Result.h"

#include <nlohmann/json.hpp>

#include <array>

namespace vov
{

void to_json(nlohmann::json& json, const FirmwareSegment& segment)
{
    json = segment.name;
}

// A value that is not a string makes the JSON library throw.
void from_json(const nlohmann::json& json, FirmwareSegment& segment)
{
    segment.name = json.get<std::string>();
}

utils::expected<std::strong_ordering, utils::Error> FirmwareVersion::compare(const FirmwareVersion& other) const
{
    if (appType != other.appType)
        return result::error("App types not valid to compare");

    const auto parts = [](const utils::Version& v) {
        return std::array<std::int32_t, 4> { v.major, v.minor, v.patch, v.build };
    };
    return parts(version) <=> parts(other.version);
}

std::optional<FirmwareUpdateProgress> FirmwareUpdateProgress::construct(float percent) noexcept
{
    // Written so that NaN, for which every comparison is false, is refused too.
    if (! (percent >= 0.0f && percent <= 100.0f))
        return std::nullopt;
    return FirmwareUpdateProgress { percent };
}

FirmwareUpdateProgress makeProgress(BytesTransferred transferred, TotalBytes total) noexcept
{
    // An empty total would divide by zero, so it counts as 0 percent; 512 of 2048 bytes give 25.
    if (total.count == 0)
        return FirmwareUpdateProgress::construct(0.0f).value();
    if (transferred.count > total.count)
        return FirmwareUpdateProgress::construct(100.0f).value();
    // Rounding to float keeps transferred <= total, so the quotient stays within 0 to 1.
    const float percent = static_cast<float>(transferred.count) / static_cast<float>(total.count) * 100.0f;
    return FirmwareUpdateProgress::construct(percent).value();
}

} // namespace vov
