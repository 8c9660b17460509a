#pragma once

// How the device keeps its inputs' preamp gain, phantom power and firmware version.

#include "kdp/AppSpace.h"
#include "utils/Error.h"
#include "utils/Level.h"

#include <bitset>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace vov
{

// Whole decibels, halves away from zero, held within the preamp's 0 to 70 dB.
int toPreampGain(const utils::Level& level);
utils::Level toPreampLevel(int gain);

// "versionStageRelease" and "versionBuildNr".
utils::Result<std::pair<std::uint16_t, std::uint16_t>> getVersionNumberFromAppSpace(const ::kdp::AppSpace& appSpace);

// The low 8 bits of a member that holds one bit per input, whether the description declares
// it as a number or as an array of bits.
utils::Result<std::bitset<8>> getBitset(const ::kdp::AppSpace& appSpace, const std::string& member);
std::bitset<8> toBitset(const ::kdp::appspace::Value& value);

// (input, new state) for inputs 0 and 1 whose bit changed, input 0 first; the device has no
// other inputs, so the other bits are not compared.
std::vector<std::pair<int, bool>> getUpdatedPhantomPowerStates(std::bitset<8> before, std::bitset<8> after);

} // namespace vov
