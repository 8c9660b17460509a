#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace deviceemulator
{

struct SystemInfo
{
    std::uint16_t firmwareBuild = 0;
    std::uint32_t vendorId = 0;
    std::uint32_t productId = 0;
    std::uint32_t serialNumber = 0;
};

// One table per sample-rate band. A band whose table the device does not have is served from
// table 0, as the host expects.
struct RouterState
{
    std::array<std::vector<std::uint32_t>, 3> tables;
    bool hasTable1 = true;
    bool hasTable2 = true;
};

struct MixerState
{
    std::uint8_t outputs = 0;
    std::uint8_t inputs = 0;
    std::uint8_t bitResolution = 16;
    std::uint8_t unityGainShift = 14;
    bool isSigned = true;
    // outputs × inputs, the inputs of output 0 first.
    std::vector<std::int16_t> coefficients;
};

struct PeakState
{
    std::uint8_t bitResolution = 24;
    // A read with the reset flag zeroes every meter afterwards.
    std::vector<std::uint32_t> meters;
};

// A named region of flash. Programming can only clear bits, as on real flash: a segment must
// be erased (all 0xFF) before it is written again.
struct Segment
{
    std::string name;
    std::vector<std::uint8_t> bytes;
};

struct NvmState
{
    std::vector<Segment> segments;
    // Reported total size; the sum of the segments when empty.
    std::optional<std::uint32_t> totalSize;
    // Answers of successive erase-progress polls after an erase; the last one repeats. 255 ends.
    std::vector<std::uint8_t> erasePollAnswers { 255 };
    // How many bytes one CRC command covers at most.
    std::uint32_t crcBytesPerAnswer = 4096;

    Segment* findSegment(const std::string& name);
    const Segment* findSegment(const std::string& name) const;
    std::uint32_t getTotalSize() const;
    // Every segment after the other, padded with erased bytes to the total size.
    std::vector<std::uint8_t> flatten() const;
};

struct DeviceState
{
    // The categories answered as supported; the System category is always served.
    std::set<std::uint16_t> supportedCategories;
    SystemInfo system;
    RouterState router;
    MixerState mixer;
    PeakState peaks;
    NvmState nvm;
    // The rate a transport would read from the operating system; when empty, the generic
    // device's "not implemented" answers.
    std::optional<std::uint32_t> sampleRate;
    // The clock source a transport would read from the operating system; when empty, the
    // generic device's "not supported" answers.
    std::optional<std::uint32_t> clockSource;
    // Whether the rate and the clock source can be set through the operating system; when not,
    // the generic device's answers stand.
    bool acceptsRateAndClock = false;
};

// The bytes of an "App_Env" segment of segmentSize bytes holding `text`: the text, its 0
// terminator, then erased flash.
std::vector<std::uint8_t> makeAppEnv(const std::string& text, std::size_t segmentSize);

// A device like the maker's interfaces: every category 1 to 4, three router tables of 512,
// 256 and 128 free entries, an 8 × 16 mixer, 32 peak meters, and the segments "App_Upgrade",
// "App_Settings", "App_Env" (holding a serial string) and "App_Gold", all erased but App_Env.
DeviceState makeStandardDevice();

} // namespace deviceemulator
