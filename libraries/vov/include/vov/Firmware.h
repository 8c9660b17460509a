#pragma once

// Firmware segments, versions and update progress, and the device's hardware and tool-chain
// versions.

#include "utils/Error.h"
#include "utils/Version.h"

#include <nlohmann/json_fwd.hpp>

#include <compare>
#include <cstdint>
#include <optional>
#include <string>

namespace vov
{

// A named non-volatile segment of the device, such as "App_Upgrade" or "ESP32".
struct FirmwareSegment
{
    std::string name;

    friend bool operator==(const FirmwareSegment&, const FirmwareSegment&) = default;
};

// The JSON form of a segment is its bare name.
void to_json(nlohmann::json& json, const FirmwareSegment& segment);
void from_json(const nlohmann::json& json, FirmwareSegment& segment);

struct FirmwareSegmentVersion
{
    FirmwareSegment segment;
    // Parts that the device does not report are 0.
    utils::Version version;

    friend bool operator==(const FirmwareSegmentVersion&, const FirmwareSegmentVersion&) = default;
};

// The kind of application firmware; a device's firmware behaviour derives it from the version.
enum class FirmwareAppType : std::int32_t
{
    unspecified = 0,
    type1 = 1,
    type2 = 2,
};

struct FirmwareVersion
{
    // Versions of different application types have no order: that gives the error
    // "App types not valid to compare".
    utils::expected<std::strong_ordering, utils::Error> compare(const FirmwareVersion& other) const;

    friend bool operator==(const FirmwareVersion&, const FirmwareVersion&) = default;

    FirmwareAppType appType;
    utils::Version version;
};

struct BytesTransferred
{
    std::uint64_t count;
};

struct TotalBytes
{
    std::uint64_t count;
};

// Progress of a segment write, in percent; only values from 0 to 100 can be built.
class FirmwareUpdateProgress
{
public:
    // Nothing for a value outside 0 to 100 or for NaN.
    static std::optional<FirmwareUpdateProgress> construct(float percent) noexcept;

    float percent() const noexcept { return value; }

    friend bool operator==(const FirmwareUpdateProgress&, const FirmwareUpdateProgress&) = default;

private:
    explicit FirmwareUpdateProgress(float percent) noexcept
        : value(percent)
    {
    }

    float value;
};

FirmwareUpdateProgress makeProgress(BytesTransferred transferred, TotalBytes total) noexcept;

// A device that states no revision reports -1, which reading turns into
// vov::HardwareRevisionNotSpecified.
struct HardwareRevision
{
    std::int32_t value;

    friend bool operator==(const HardwareRevision&, const HardwareRevision&) = default;
};

// The version of the tool chain that the audio processor's firmware was built with.
struct XmosToolsVersion
{
    std::uint32_t value;

    friend bool operator==(const XmosToolsVersion&, const XmosToolsVersion&) = default;
};

} // namespace vov
