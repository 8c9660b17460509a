#pragma once

// How a device's serial number read at connection looks; analytics reports the grade, never the
// serial itself.

#include <cstdint>

namespace tamberly
{

enum class SerialValidity : std::int32_t
{
    // Exactly 14 characters.
    valid = 0,
    // Its read failed.
    missing = 1,
    // The one-character text "1".
    defaultSerial = 2,
    incorrectLength = 3,
};

} // namespace tamberly
