#pragma once

// The list of names a user may give, as a snapshot read from a device starts it: one entry per
// nameable input or linked pair, then one per mix, every name empty (the device keeps no names).

#include "model/CustomChannelName.h"

#include "vov/Device.h"

#include <vector>

namespace tamberly
{

// Waits for the device: never on its own sequencer. Unreadable inputs, links or mixes add no
// entries.
std::vector<customChannelName::Entry> buildCustomInputNames(const vov::Device& device);

} // namespace tamberly
