/*
 * Fetches the metadata blob from a device in chunks, decodes it by its version and can fill in
 * missing notification values afterwards. getMetadata on a device first asks for version and size,
 * then for the chunks in order, and hands the joined text to the overload that picks an extractor.
 * Failed or short transfers throw, while a version without an extractor of its own gives an empty
 * document. The patch functions are separate steps for the caller; they return the metadata
 * unchanged when there is nothing to correct.
 */
#include "kdp/metadata/MetadataReader.h"

#include "kdp/appspace/MetadataParser.h"
#include "kdp/metadata/JsonLookup.h"
#include "pal/DcpProtocol.h"
#include "pal/Device.h"
#include "utils/Base64.h"
#include "utils/Compression.h"

#include <fmt/format.h>

#include <array>
#include <memory>
#include <stdexcept>
#include <vector>

namespace kdp::metadata
{

namespace
{
using nlohmann::json;

// Turns blob text into a document. The base serves every version without a format of its own.
class MetadataExtractor
{
public:
    // Needed because makeExtractor hands out derived extractors as pointers to the base, which are
    // deleted through it.
    virtual ~MetadataExtractor() = default;
    virtual Metadata extract(std::string_view) const { return Metadata(); }
};

// Version 0: base64 of a zlib stream of the JSON text.
class ExtractorV0 : public MetadataExtractor
{
public:
    Metadata extract(std::string_view text) const override
    {
        const auto compressed = utils::base64::decode(text);
        // Text that is not base64 gives an empty document, whereas decoded text that is not JSON
        // throws from the Metadata constructor.
        if (! compressed)
            return Metadata();
        const auto inflated = utils::decompress(*compressed);
        return Metadata(std::string_view(reinterpret_cast<const char*>(inflated.data()), inflated.size()));
    }
};

std::unique_ptr<MetadataExtractor> makeExtractor(std::uint16_t version)
{
    if (version == 0)
        return std::make_unique<ExtractorV0>();
    return std::make_unique<MetadataExtractor>();
}

void sendCommand(Pal::Device& device, std::uint16_t command, const void* request, std::size_t requestSize,
    void* response, std::size_t capacity, std::string_view what)
{
    // Goes in as the room in the response buffer and is compared afterwards as the number of bytes
    // received.
    auto received = capacity;
    const auto status
        = device.vendorDcpCommand(Pal::dcp::category::vendor, command, request, requestSize, response, &received);
    if (status != 0)
        throw std::runtime_error(fmt::format("Failed to read device metadata: {} failed with status {}", what, status));
    // A short answer is an error, as the rest of the buffer would keep its zeros and pass for
    // data. With a capacity of 0 the test cannot fail, which lets the empty last chunk through.
    if (received < capacity)
        throw std::runtime_error(
            fmt::format("Failed to read device metadata: {} gave {} of {} bytes", what, received, capacity));
}

// Lowest byte first, whatever the host's byte order: 258 gives 2, 1, 0, 0.
std::array<std::uint8_t, 4> littleEndian(std::uint32_t value)
{
    return { static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
        static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24) };
}

std::optional<std::int64_t> getNotifyMessageValue(const Metadata& metadata, std::string_view key)
{
    try
    {
        const auto notifications = appspace::MetadataParser(metadata).parseEnum("eDEV_KDP_NOTIFY_MESSAGE_TYPE");
        if (! notifications)
            return std::nullopt;
        return notifications->value(appspace::EnumKey(key));
    }
    catch (const json::exception&)
    {
        // An enum whose entries are of the wrong kind counts as one that does not parse.
        return std::nullopt;
    }
}

// A template so that the same path serves the const document for the check and the mutable copy
// for the change.
template <typename Json>
Json* findMember(Json& document, std::string_view member)
{
    return findPath(document, { "structs", "APP_SPACE", "members", member });
}

// A member that the device marks as changed by no notification, while it should follow one.
Metadata patchClientNotification(
    Metadata metadata, std::string_view member, std::optional<std::int64_t> (*notificationValue)(const Metadata&))
{
    const auto* entry = findMember(metadata.asJson(), member);
    if (entry == nullptr || ! entry->is_object())
        return metadata;
    // Only an explicit null is replaced. An absent key and an existing number are both left as
    // they are.
    const auto notifyClient = entry->find("notify-client");
    if (notifyClient == entry->end() || ! notifyClient->is_null())
        return metadata;
    // The enum is parsed only now, once the member is known to need a value. Without such a value
    // the null stays.
    const auto value = notificationValue(metadata);
    if (! value)
        return metadata;
    // The document is shared and const, so the change is made on a full copy and other holders of
    // the old one do not see it.
    auto corrected = metadata.asJson();
    (*findMember(corrected, member))["notify-client"] = *value;
    return Metadata::fromJSON(std::move(corrected));
}
} // namespace

Metadata getMetadata(Pal::Device& device)
{
    std::array<std::uint8_t, 4> information {};
    sendCommand(device, vendorCommand::metadataInformation, nullptr, 0, information.data(), information.size(),
        "the metadata information");
    // Both numbers are 16 bits, low byte first: the bytes 0, 0, 44, 1 mean version 0 and 300
    // bytes.
    const std::uint16_t version = information[0] | (information[1] << 8);
    const std::size_t size = information[2] | (information[3] << 8);

    constexpr auto chunkSize = vendorCommand::metadataChunkSize;
    std::vector<char> blob(size, 0);
    // If chunkSize were 100, a blob of 250 bytes would take chunks 0 and 1 in full and chunk 2
    // with 50 bytes; one of 200 would end with an empty chunk 2.
    const auto fullChunks = size / chunkSize;
    // The last, partial chunk is asked for also when it is empty.
    for (std::size_t chunk = 0; chunk <= fullChunks; ++chunk)
    {
        const auto request = littleEndian(static_cast<std::uint32_t>(chunk));
        const auto capacity = chunk < fullChunks ? chunkSize : size % chunkSize;
        sendCommand(device, vendorCommand::metadataChunk, request.data(), request.size(),
            blob.data() + chunk * chunkSize, capacity, fmt::format("metadata chunk {}", chunk));
    }
    return getMetadata(version, std::string_view(blob.data(), blob.size()));
}

Metadata getMetadata(std::uint16_t version, std::string_view text)
{
    return makeExtractor(version)->extract(text);
}

Metadata patchMissingClientNotificationForEspSpace(Metadata metadata)
{
    return patchClientNotification(std::move(metadata), "espSpace", &getDfuNotificationValue);
}

Metadata patchMissingClientNotificationForChannelLinkMember(Metadata metadata)
{
    return patchClientNotification(std::move(metadata), "inputChannelsLink", &getPreampNotificationValue);
}

std::optional<std::int64_t> getDfuNotificationValue(const Metadata& metadata)
{
    return getNotifyMessageValue(metadata, "KDP_NOTIFY_DFU_CHANGE");
}

std::optional<std::int64_t> getPreampNotificationValue(const Metadata& metadata)
{
    return getNotifyMessageValue(metadata, "KDP_NOTIFY_PREAMP_CHANNEL_CONTROL_CHANGE");
}

} // namespace kdp::metadata
