#pragma once

// Which connected devices are simulated, known from the implementation behind the handle rather
// than guessed from a serial number or read from the device: the implementations of simulated
// devices enter themselves here while they live. Any thread; never blocks on a device.

#include "vov/Device.h"

#include <cstdint>

namespace tamberly::simulatedDevices
{

void add(std::uint64_t implementationIdentity);
void remove(std::uint64_t implementationIdentity);
bool contains(const vov::Device& device);

} // namespace tamberly::simulatedDevices
