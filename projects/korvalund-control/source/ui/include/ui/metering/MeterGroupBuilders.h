#pragma once

// Which channels the metering page shows in which group. Inputs: the "Analogue", "S/PDIF" and
// "ADAT" input groups (the first of each name; others are not shown) and the loopback outputs
// between them, all with peak indicators. Outputs: by output group type, line and headphone
// outputs as "Analogue" (a headphone pair as one stereo meter, mono headphone outputs left out),
// loopback, S/PDIF and ADAT outputs in groups of their own, without peak indicators. Empty groups
// are left out. Message thread only.

#include "ui/metering/MeterGroup.h"

#include <memory>
#include <vector>

namespace tamberly
{

std::vector<std::unique_ptr<MeterGroup>> buildInputMeterGroups(
    const Model& model, const korvalund::ActionDispatcher& dispatcher);
std::vector<std::unique_ptr<MeterGroup>> buildOutputMeterGroups(
    const Model& model, const korvalund::ActionDispatcher& dispatcher);

// Each keeps the order of the outputs it is given.
OutputGroup buildAnalogueOutputGroup(const juce::Array<OutputChannel>& outputs);
OutputGroup buildLoopbackOutputGroup(const juce::Array<OutputChannel>& outputs);
OutputGroup buildSpdifOutputGroup(const juce::Array<OutputChannel>& outputs);
OutputGroup buildAdatOutputGroup(const juce::Array<OutputChannel>& outputs);

} // namespace tamberly
