#pragma once

// The nominal sample rate of an audio device found by its name. A failed step gives the text
// of what was being done, " failed, error code: " and the status in decimal, and changes
// nothing after that step.

#include "utils/AudioDeviceService.h"
#include "utils/Expected.h"
#include "utils/Hertz.h"

#include <string>
#include <string_view>

namespace utils
{

// The first device, in the service's order, whose name equals `deviceName` byte for byte.
expected<Hertz, std::string> getSampleRate(AudioDeviceService& service, std::string_view deviceName);

// Sets the device's rate, then moves every stream whose format has another rate to the first
// offered format of the same bit depth whose range holds the rate. The device's rate stays set
// when a later stream step fails.
expected<void, std::string> setSampleRate(AudioDeviceService& service, std::string_view deviceName, Hertz rate);

// The same through the process-wide service.
expected<Hertz, std::string> getSampleRate(std::string_view deviceName);
expected<void, std::string> setSampleRate(std::string_view deviceName, Hertz rate);

} // namespace utils
