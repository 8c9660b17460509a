#pragma once

// Device-wide modes and indicators.

#include <cstdint>

namespace vov
{

enum class DigitalIoMode : std::int32_t
{
    // S/PDIF on the coaxial port; the (first) optical port carries ADAT.
    coaxialSpdif = 0,
    // The first optical port carries ADAT, the second S/PDIF.
    opticalSpdif = 1,
    // Both optical ports carry ADAT; no S/PDIF.
    dualAdat = 2,
};

// The device's digital I/O configuration record.
struct AudioConfig
{
    bool dualAdatModeEnabled;
    bool adat2OpticalSpdifInputEnabled;
    bool adat2OpticalSpdifOutputEnabled;

    friend bool operator==(const AudioConfig&, const AudioConfig&) = default;
};

enum class InterfaceModeType : std::int32_t
{
    // The computer's main USB audio interface.
    main = 0,
    // All analogue channels go over ADAT to another interface.
    adatExpansion = 1,
};

// The loopback modes.
enum class StreamingMode : std::int32_t
{
    off = 0,
    videoCall = 1,
    streaming = 2,
};

enum class LedBrightness : std::int32_t
{
    low = 0,
    medium = 1,
    high = 2,
};

// The signal states whose gain ring colour can be chosen.
enum class GainLumbrelState : std::int32_t
{
    clip = 0,
    // Good signal.
    low = 1,
    // Close to clipping.
    high = 2,
};

struct GainLumbrelColour
{
    bool red;
    bool green;
    bool blue;

    friend bool operator==(const GainLumbrelColour&, const GainLumbrelColour&) = default;
};

} // namespace vov
