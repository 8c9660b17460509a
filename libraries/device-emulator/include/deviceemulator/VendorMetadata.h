#pragma once

#include "deviceemulator/DeviceEmulator.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace deviceemulator
{

// The metadata blob a device keeps: format version 0 is the base64 text of a zlib stream of the
// document's JSON text.
struct MetadataBlob
{
    std::uint16_t version = 0;
    std::string bytes;
};

MetadataBlob makeMetadataBlob(std::string_view jsonText);

// Serves the blob over the vendor category: command 12 answers the information word (version
// in the low 16 bits, size in the high ones), command 13 chunk i, bytes i·1024 onward, as many
// as the host asks for. A blob beyond 65535 bytes has no size the word can tell, so it is
// refused here rather than served wrong.
void serveMetadata(DeviceEmulator& emulator, MetadataBlob blob);

} // namespace deviceemulator
