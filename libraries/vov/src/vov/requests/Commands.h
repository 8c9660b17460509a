#pragma once

// The records of the generic device requests: each travels inside a std::any to the device's
// request operation, which answers with a std::any holding the reply named beside it.
//
// The request operation writes into the device's memory and flash without the checks of the
// named operations, so it is for developer features only: nothing that comes from the
// network, MIDI, a preset file or the command line may build one of these records.

#include "utils/Level.h"

#include <cstdint>
#include <string>

namespace vov::kdp::commands
{

// Reply: std::string, the value at the member path as compact JSON.
struct GetAppSpaceMember
{
    std::string member;
};

// Reply: empty. The value is JSON text; with saveToFlash, an immediate save follows the write.
struct SetAppSpaceMember
{
    std::string member;
    std::string value;
    bool saveToFlash = false;
};

// Reply: std::vector<std::string>, the top-level member names.
struct GetAppSpaceMemberNames
{
};

// Reply: std::uint32_t.
struct GetBufferSize
{
};

// Reply: empty.
struct SetBufferSize
{
    std::uint32_t bufferSize = 0;
};

// Reply: MixerConfig.
struct GetMixerConfig
{
};

struct MixerConfig
{
    std::uint32_t numOutputs = 0;
    std::uint32_t numInputs = 0;

    friend bool operator==(const MixerConfig&, const MixerConfig&) = default;
};

// Reply: utils::Level, the coefficient as a linear gain.
struct GetMixerLevel
{
    std::uint32_t output = 0;
    std::uint32_t input = 0;
};

// Reply: empty.
struct SetMixerLevel
{
    std::uint32_t output = 0;
    std::uint32_t input = 0;
    utils::Level level;
};

// Reply: std::vector<utils::Level>, every peak meter in meter order.
struct GetPeaks
{
};

// Reply: std::string, the description read afresh from the device, as compact JSON.
struct GetMetadata
{
};

} // namespace vov::kdp::commands
