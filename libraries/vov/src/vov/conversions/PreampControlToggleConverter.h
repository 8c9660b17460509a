#pragma once

// The two wire forms of a preamp switch such as phantom power. Older firmware takes a plain flag
// and applies it at once; later firmware takes a toggle request (2 on, 3 off) and reports its
// state as a number. The family strategy chooses the form for the device it runs.

#include "vov/conversions/PreampControlToggle.h"

#include "kdp/appspace/Value.h"

#include <cstdint>
#include <functional>

namespace vov
{

enum class PreampControlStrategy : std::int32_t
{
    // A boolean, true for on.
    immediate = 0,
    // Through the toggle request form.
    toggle = 1,
};

struct PreampControlToggleConverter
{
    std::function<::kdp::appspace::Value(PreampControlToggle)> toValue;
    std::function<PreampControlToggle(const ::kdp::appspace::Value&)> fromValue;
};

// True exactly when the toggle is on.
::kdp::appspace::Value toVarImmediate(const PreampControlToggle& toggle);
// On when the value reads as a true flag (any non-zero number); a value that is no flag is off.
PreampControlToggle fromVarImmediate(const ::kdp::appspace::Value& value);

PreampControlToggleConverter makePreampControlToggleConverter(PreampControlStrategy strategy);

} // namespace vov
