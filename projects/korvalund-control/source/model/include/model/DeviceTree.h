#pragma once

// The one writer of the "Device" node: the model shows a device through it and presets store
// a device state through it, so the order of its properties and children is a stored format.

#include "model/CustomChannelName.h"
#include "model/DeviceState.h"
#include "model/Routing.h"

#include <juce_data_structures/juce_data_structures.h>

#include <vector>

namespace tamberly
{

// A new, unattached "Device" node holding the whole snapshot but its active mix, which the
// model keeps in the view.
juce::ValueTree buildDeviceTree(const DeviceState& state);

// "Routings" with the routes in their stored order (getSortedRoutings); routes with an unset
// end are logged and left out, so that none reads back as a route from or to channel 0.
juce::ValueTree buildRoutingsTree(const juce::Array<Routing>& routings);
juce::ValueTree buildMixerTree(const DeviceState& state);
// Only for a snapshot that has an interface mode; an "InterfaceMode" without options otherwise.
juce::ValueTree buildInterfaceModeTree(const DeviceState& state);
juce::ValueTree buildDigitalIoTree(const DeviceState& state);
juce::ValueTree buildClocksTree(const DeviceState& state);
// "CustomChannelNames" holding "Inputs" with one node per entry, in order.
juce::ValueTree buildCustomChannelNamesTree(const std::vector<customChannelName::Entry>& entries);

} // namespace tamberly
