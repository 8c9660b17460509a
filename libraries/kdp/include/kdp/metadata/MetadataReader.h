#pragma once

// Reading a device's metadata: the blob comes in chunks over vendor DCP commands 12 and 13,
// then is unpacked by the extractor of its format version. Two corrections fill in client
// notifications that some device documents leave null.

#include "kdp/metadata/Metadata.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace Pal
{
class Device;
}

namespace kdp::metadata
{

namespace vendorCommand
{
inline constexpr std::uint16_t metadataInformation = 12;
inline constexpr std::uint16_t metadataChunk = 13;
inline constexpr std::size_t metadataChunkSize = 1024;
} // namespace vendorCommand

// Throws std::runtime_error when a command fails or answers short (a failed read must not pass
// for a device without parameters), the JSON library's parse error when the blob of format 0
// does not unpack to JSON, and whatever the transport throws. Other format versions give the
// empty document.
Metadata getMetadata(Pal::Device& device);
Metadata getMetadata(std::uint16_t version, std::string_view text);

// Each gives the same document, or a corrected copy; copies of the metadata given in keep the
// document they had.
Metadata patchMissingClientNotificationForEspSpace(Metadata metadata);
Metadata patchMissingClientNotificationForChannelLinkMember(Metadata metadata);

// Enumerators of the device's "eDEV_KDP_NOTIFY_MESSAGE_TYPE"; none when it is missing, does not
// parse or lacks the key.
std::optional<std::int64_t> getDfuNotificationValue(const Metadata& metadata);
std::optional<std::int64_t> getPreampNotificationValue(const Metadata& metadata);

} // namespace kdp::metadata
