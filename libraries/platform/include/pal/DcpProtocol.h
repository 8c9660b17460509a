#pragma once

// The DCP categories, commands and record layouts that the host and the device share. Offsets
// are in bytes from the start of a record; every multi-byte field is little-endian.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace Pal::dcp
{

namespace category
{
inline constexpr std::uint16_t system = 0;
inline constexpr std::uint16_t peak = 1;
inline constexpr std::uint16_t mixer = 2;
inline constexpr std::uint16_t router = 3;
inline constexpr std::uint16_t nvm = 4;
inline constexpr std::uint16_t dd2Name = 5;
inline constexpr std::uint16_t dd2Clock = 6;
inline constexpr std::uint16_t dd2Audio = 7;
inline constexpr std::uint16_t dd2Midi = 8;
inline constexpr std::uint16_t coprocessor = 9;
inline constexpr std::uint16_t driver = 0x400;
inline constexpr std::uint16_t vendor = 0x800;

// The categories whose support the host asks at initialisation, in order.
inline constexpr std::uint16_t firstQueried = peak;
inline constexpr std::uint16_t lastQueried = dd2Midi;
} // namespace category

// The name by which the system logs a category; empty for one it does not name.
constexpr std::string_view getCategoryName(std::uint16_t number) noexcept
{
    constexpr std::string_view names[]
        = { "System", "Peak", "Mixer", "Router", "NVM", "DD2 Name", "DD2 Clock", "DD2 Audio", "DD2 MIDI" };
    return number < std::size(names) ? names[number] : std::string_view {};
}

namespace systemCommand
{
inline constexpr std::uint16_t flush = 0;
inline constexpr std::uint16_t isCategorySupported = 1; // u16 category -> u8, non-zero = yes
inline constexpr std::uint16_t info = 2;
inline constexpr std::uint16_t reset = 3;
} // namespace systemCommand

namespace peakCommand
{
inline constexpr std::uint16_t capabilities = 0;
inline constexpr std::uint16_t read = 1;
} // namespace peakCommand

namespace mixerCommand
{
inline constexpr std::uint16_t capabilities = 0;
inline constexpr std::uint16_t read = 1;
inline constexpr std::uint16_t write = 2;
} // namespace mixerCommand

namespace routerCommand
{
inline constexpr std::uint16_t capabilities = 0;
inline constexpr std::uint16_t read = 1;
inline constexpr std::uint16_t write = 2;
} // namespace routerCommand

namespace nvmCommand
{
inline constexpr std::uint16_t capabilities = 0;
inline constexpr std::uint16_t segmentInfo = 1;
inline constexpr std::uint16_t erase = 2;
inline constexpr std::uint16_t eraseProgress = 3; // u8 answer, 255 = finished
inline constexpr std::uint16_t program = 4;
inline constexpr std::uint16_t download = 5;
inline constexpr std::uint16_t crc = 6;
} // namespace nvmCommand

namespace clockCommand
{
inline constexpr std::uint16_t info = 2;
inline constexpr std::uint16_t lockState = 4;
inline constexpr std::uint16_t value = 5;
} // namespace clockCommand

namespace systemInfo
{
inline constexpr std::size_t size = 88;
inline constexpr std::size_t firmwareBuild = 8; // u16
inline constexpr std::size_t vendorId = 48; // u32
inline constexpr std::size_t productId = 52; // u32
inline constexpr std::size_t serialNumber = 72; // u32
} // namespace systemInfo

namespace peakCapabilities
{
inline constexpr std::size_t size = 4;
inline constexpr std::size_t count = 0; // u16
inline constexpr std::size_t bitResolution = 2; // u8
} // namespace peakCapabilities

namespace peakRequest
{
inline constexpr std::size_t size = 8;
inline constexpr std::size_t first = 0; // u16
inline constexpr std::size_t count = 2; // u16
inline constexpr std::size_t reset = 4; // u32, 1 = reset the meters after reading
} // namespace peakRequest

namespace mixerCapabilities
{
inline constexpr std::size_t size = 8;
inline constexpr std::size_t outputs = 0; // u8
inline constexpr std::size_t inputs = 1; // u8
inline constexpr std::size_t bitResolution = 2; // u8
inline constexpr std::size_t unityGainShift = 3; // u8, low 5 bits
inline constexpr std::size_t flags = 4; // u8
inline constexpr std::uint8_t signedFlag = 1 << 2;
} // namespace mixerCapabilities

namespace mixerRequest
{
inline constexpr std::size_t output = 0; // u8
inline constexpr std::size_t firstInput = 1; // u8
inline constexpr std::size_t count = 2; // u16, reads only
inline constexpr std::size_t readSize = 4;
inline constexpr std::size_t writeHeaderSize = 2; // then the coefficients as i16
} // namespace mixerRequest

namespace routerCapabilities
{
inline constexpr std::size_t size = 12;
inline constexpr std::size_t routes0 = 0; // u16
inline constexpr std::size_t routes1 = 2; // u16
inline constexpr std::size_t routes2 = 4; // u16
inline constexpr std::size_t flags = 8; // u8
inline constexpr std::uint8_t hasTable1 = 1 << 1;
inline constexpr std::uint8_t hasTable2 = 1 << 2;
} // namespace routerCapabilities

namespace routerReadRequest
{
inline constexpr std::size_t size = 4;
inline constexpr std::size_t first = 0; // u16
inline constexpr std::size_t count = 2; // u8
inline constexpr std::size_t table = 3; // u8
} // namespace routerReadRequest

namespace routerWriteRequest
{
inline constexpr std::size_t first = 0; // u16
inline constexpr std::size_t table = 2; // u8
inline constexpr std::size_t headerSize = 4; // then the route words as u32
} // namespace routerWriteRequest

namespace nvmCapabilities
{
inline constexpr std::size_t size = 16;
inline constexpr std::size_t totalSize = 0; // u32
inline constexpr std::size_t segmentCount = 4; // u32
} // namespace nvmCapabilities

namespace segmentInfo
{
inline constexpr std::size_t size = 24;
inline constexpr std::size_t segmentSize = 0; // u32
inline constexpr std::size_t name = 8; // 16 bytes, NUL-terminated
inline constexpr std::size_t nameSize = 16;
} // namespace segmentInfo

namespace nvmEraseRequest
{
inline constexpr std::size_t size = 8; // u32 segment index, u32 0; also the progress request
} // namespace nvmEraseRequest

namespace nvmProgramRequest
{
inline constexpr std::size_t index = 0; // u32
inline constexpr std::size_t offset = 4; // u32
inline constexpr std::size_t headerSize = 12; // then the data
} // namespace nvmProgramRequest

namespace nvmDownloadRequest
{
inline constexpr std::size_t size = 12;
inline constexpr std::size_t index = 0; // u32
inline constexpr std::size_t offset = 4; // u32
inline constexpr std::size_t length = 8; // u32
} // namespace nvmDownloadRequest

namespace nvmCrcRequest
{
inline constexpr std::size_t size = 16;
inline constexpr std::size_t index = 0; // u32
inline constexpr std::size_t offset = 4; // u32
inline constexpr std::size_t crc = 8; // u32, 0 at the start
inline constexpr std::size_t remaining = 12; // u32
} // namespace nvmCrcRequest

namespace nvmCrcResponse
{
inline constexpr std::size_t size = 8;
inline constexpr std::size_t crc = 0; // u32
inline constexpr std::size_t processed = 4; // u32
} // namespace nvmCrcResponse

} // namespace Pal::dcp
