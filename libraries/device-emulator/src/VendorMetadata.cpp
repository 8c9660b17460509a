#include "deviceemulator/VendorMetadata.h"

#include "pal/DcpProtocol.h"
#include "pal/LittleEndian.h"
#include "utils/Base64.h"
#include "utils/Compression.h"

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace deviceemulator
{

namespace
{
constexpr std::uint16_t metadataInformation = 12;
constexpr std::uint16_t metadataChunk = 13;
constexpr std::size_t chunkSize = 1024;
} // namespace

MetadataBlob makeMetadataBlob(std::string_view jsonText)
{
    const auto compressed = utils::compress(std::as_bytes(std::span(jsonText.data(), jsonText.size())));
    return MetadataBlob { 0, utils::base64::encode(compressed) };
}

void serveMetadata(DeviceEmulator& emulator, MetadataBlob blob)
{
    if (blob.bytes.size() > 0xFFFF)
        throw std::invalid_argument("metadata blob larger than 65535 bytes");
    const auto shared = std::make_shared<const MetadataBlob>(std::move(blob));

    emulator.setCommandHandler(Pal::dcp::category::vendor, metadataInformation,
        [shared](const Request&)
        {
            std::vector<std::uint8_t> word(4);
            Pal::littleEndian::write(word.data(),
                static_cast<std::uint32_t>(shared->version) | static_cast<std::uint32_t>(shared->bytes.size()) << 16);
            return Reply { deviceStatus::success, std::move(word), true };
        });

    emulator.setCommandHandler(Pal::dcp::category::vendor, metadataChunk,
        [shared](const Request& request)
        {
            if (request.data.size() < 4)
                return Reply { deviceStatus::badRequest, {}, true };
            const auto chunk = Pal::littleEndian::read<std::uint32_t>(request.data.data());
            const auto& bytes = shared->bytes;
            const auto begin = std::min<std::size_t>(std::size_t { chunk } * chunkSize, bytes.size());
            if (chunk > bytes.size() / chunkSize)
                return Reply { deviceStatus::outOfRange, {}, true };
            const auto count = std::min({ chunkSize, request.responseCapacity, bytes.size() - begin });
            return Reply { deviceStatus::success,
                std::vector<std::uint8_t>(bytes.begin() + begin, bytes.begin() + begin + count), true };
        });
}

} // namespace deviceemulator
