#pragma once

// Settings of a channel's dynamics processors and filters, addressed by channel and index.

#include "utils/Level.h"

#include <cstdint>
#include <variant>

namespace vov
{

struct DynamicsParameters
{
    // 0 is a compressor, the only kind that a device takes.
    std::int32_t role;
    bool enabled;
    utils::Level threshold;
    float ratio;
    // The knee width.
    utils::Level width;
    std::int64_t attack;
    std::int64_t release;
    utils::Level makeUpGain;

    friend bool operator==(const DynamicsParameters&, const DynamicsParameters&) = default;
};

namespace filters
{

// Frequencies are plain hertz as float; utils::Hertz is an integer sample rate.
struct Peaking
{
    float frequency;
    float q;
    utils::Level gain;

    friend bool operator==(const Peaking&, const Peaking&) = default;
};

struct HighPass
{
    float frequency;
    float q;

    friend bool operator==(const HighPass&, const HighPass&) = default;
};

struct HighShelf
{
    float frequency;
    float q;
    utils::Level gain;

    friend bool operator==(const HighShelf&, const HighShelf&) = default;
};

// The alternative's index is the device's filter type code.
using Filter = std::variant<Peaking, HighPass, HighShelf>;

} // namespace filters

} // namespace vov
