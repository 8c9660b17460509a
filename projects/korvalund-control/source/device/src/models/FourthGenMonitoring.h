#pragma once

// What the fourth-generation models with monitor groups and talkback share (the Vesk 4th Gen and
// the Zeq Zenth): the main output, talkback, monitor-group, auto-gain, digital I/O and interface
// values of their default and all-enabled states. Each model keeps its own tables and inputs.

#include "device/VirtualModel.h"

namespace tamberly::fourthGenMonitoring
{

// The tables' state with the first clock, the main output at -12 dB, talkback off, the default
// monitor groups with the main one active, coaxial S/PDIF and the default mixer split to mono.
virtualModel::State defaultState(
    const virtualModel::Tables& tables, DeviceInput::List inputs, DeviceOutput::List outputs, VirtualMixer mixer);
// The state with every output's split to mono, mixer channel (panned right) and mixer split to mono
// on, the all-enabled routes and monitor groups, talkback to every mix, the main output at 0 dB,
// muted and dimmed, and dual ADAT. The inputs are the model's to set.
virtualModel::State allEnabledState(const virtualModel::Tables& tables, virtualModel::State state);

} // namespace tamberly::fourthGenMonitoring
