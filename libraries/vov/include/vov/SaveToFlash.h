#pragma once

#include <cstdint>

namespace vov
{

// What follows a successful write of a device property.
enum class SaveToFlash : std::int32_t
{
    no = 0,
    deferred = 1,
    immediate = 2,
};

} // namespace vov
