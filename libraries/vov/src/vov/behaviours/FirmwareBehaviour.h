#pragma once

// What the firmware update needs to know about a device, and the segment writes: its segments,
// whether a segment expects encrypted firmware, the running version and its application type,
// the version held in one segment, and a segment's download and update.
//
// Owned by the device's task sequencer thread, like the context its behaviours run against.

#include "vov/Firmware.h"
#include "vov/behaviours/PropertyBehaviour.h"

#include "utils/Version.h"

#include <cstddef>
#include <vector>

namespace vov::kdp
{

struct FirmwareBehaviour
{
    using Image = std::vector<std::byte>;

    using Encrypted = ReadonlyPropertyBehaviour<Getter<bool, const FirmwareSegment&>>;
    using Version = ReadonlyPropertyBehaviour<Getter<utils::Version>>;
    // Worked out from a version alone: no context.
    using AppType = ReadonlyPropertyBehaviour<Result<FirmwareAppType>(const utils::Version&)>;
    using SegmentVersion = ReadonlyPropertyBehaviour<Getter<FirmwareSegmentVersion, const FirmwareSegment&>>;
    using Segments = ReadonlyPropertyBehaviour<Getter<std::vector<FirmwareSegment>>>;
    // Read is the segment's download, write its update.
    using Segment
        = PropertyBehaviour<Getter<Image, const FirmwareSegment&>, Setter<const FirmwareSegment&, const Image&>>;

    Encrypted encrypted;
    Version version;
    AppType appType;
    SegmentVersion segmentVersion;
    Segments segments;
    Segment segment;

    // Each member a placeholder named after its feature ("FirmwareVersionBehaviour", ...);
    // the bundle's own name is not part of their texts.
    static FirmwareBehaviour notImplemented(const char* bundleName);
};

} // namespace vov::kdp
