#pragma once

#include <cstdint>

namespace vov
{

// A preamp switch (phantom power, for example) as the host asks for it, whichever of the two
// wire forms the device takes.
enum class PreampControlToggle : std::int32_t
{
    off = 0,
    on = 1,
};

} // namespace vov
