#pragma once

// What the fourth-generation models with monitor groups share (the Hexor and Brask 4th Gen, the
// Vesk 4th Gen and the Zeq Zenth): the main output, monitor-group, digital I/O, interface and auto
// gain values of their default and all-enabled states, and for the two with talkback, its values
// and those of multi-channel auto gain. Each model keeps its own tables and inputs.

#include "device/VirtualModel.h"

namespace tamberly::fourthGenMonitoring
{

// The tables' state with the first clock, external clock follow off, the main output at -12 dB
// neither muted nor dimmed, the default monitor groups with the main one active, coaxial S/PDIF,
// the main interface mode, phantom power not kept, the default mixer split to mono, and auto gain
// aiming at -18 dB. Alternate monitor switching is left to the model.
virtualModel::State defaultState(
    const virtualModel::Tables& tables, DeviceInput::List inputs, DeviceOutput::List outputs, VirtualMixer mixer);
// The state with every output's split to mono, mixer channel (panned right) and mixer split to mono
// on, the all-enabled routes and monitor groups with the alternate one active, the main output at
// 0 dB muted and dimmed, phantom power kept, and auto gain aiming at -6 dB. The inputs and the
// digital I/O mode are the model's to set.
virtualModel::State allEnabledState(const virtualModel::Tables& tables, virtualModel::State state);

// defaultState with alternate monitor switching on, talkback off to no mix at 0 dB, and
// multi-channel auto gain idle.
virtualModel::State defaultStateWithTalkback(
    const virtualModel::Tables& tables, DeviceInput::List inputs, DeviceOutput::List outputs, VirtualMixer mixer);
// allEnabledState with talkback on to every mix at -10 dB, and dual ADAT.
virtualModel::State allEnabledStateWithTalkback(const virtualModel::Tables& tables, virtualModel::State state);

} // namespace tamberly::fourthGenMonitoring
