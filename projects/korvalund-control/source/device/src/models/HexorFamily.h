#pragma once

// The Hexor 4th Gen and the Brask 4th Gen are one design with six or eight analogue inputs: the
// same channel runs, links, routing blocks, mixer, monitor groups and states, grown by the two
// further analogue inputs. Each model keeps its own tables; this builds them.

#include "device/VirtualModel.h"

namespace tamberly::hexorFamily
{

virtualModel::Tables buildTables(int analogueInputs);
DeviceOutput::List getDeviceOutputs(const virtualModel::Tables& tables);
VirtualMixer buildMixer(const virtualModel::Tables& tables, int analogueInputs);
// `inputs` and `mixer` are the model's own; everything else comes from the tables.
virtualModel::State getDefaultState(const virtualModel::Tables& tables, DeviceInput::List inputs, VirtualMixer mixer);
virtualModel::State getAllEnabledState(const virtualModel::Tables& tables, virtualModel::State defaultState);
VirtualDevice::Options buildOptions(virtualModel::Identity identity, const virtualModel::Tables& tables,
    VirtualDevice::InitialState initialState, const std::function<virtualModel::State()>& defaultState,
    const std::function<virtualModel::State()>& allEnabledState);

} // namespace tamberly::hexorFamily
