#pragma once

// Traps for internal assertions: conditions that the program's own logic guarantees.

#include "utils/Log.h"

namespace utils
{

// Stops in an attached debugger; does nothing when none is attached.
void debugBreak() noexcept;

// A failed assertion is logged as an error with its source location and then stops in an
// attached debugger. Without a debugger the program goes on: a released application should
// not die of a broken internal guarantee that it can survive.
void assertTrue(bool condition, source_location location = source_location::current()) noexcept;
void assertFalse(bool condition, source_location location = source_location::current()) noexcept;

} // namespace utils
