#pragma once

// The device counts its power cycles in settings that a factory reset erases. Across a reset
// the count waits in the environment segment, which the reset leaves alone, and the next
// strategy for the device adds the restart that the reset causes and takes it back.

#include "kdp/AppEnvironment.h"
#include "kdp/AppSpace.h"
#include "utils/Error.h"

#include <string_view>

namespace vov
{

// The leading decimal integer of the text (white space and a sign before it allowed, anything
// after it ignored); 0 when there is none or it does not fit 32 bits.
int getIntValue(std::string_view text);

// Takes a waiting count back into the device, one higher, saved at once, and removes it from
// the environment. Nothing happens when none waits; failures are logged.
void updatePowerCyclesInAppSpace(::kdp::AppSpace& appSpace, ::kdp::AppEnvironment& environment);

// Puts the device's count into the environment. A count that cannot be read is not put there:
// a 0 would stand for the device's count after the reset.
utils::Result<void> cachePowerCycleCounter(const ::kdp::AppSpace& appSpace, ::kdp::AppEnvironment& environment);

} // namespace vov
