#pragma once

// The impedance settings as the devices that keep them as enumerator keys name them: one map
// for line and microphone inputs, another for instrument inputs, which offer fewer settings.
// Built on first use, so no static initialiser can read them half built; read-only afterwards.

#include "vov/InputControls.h"

#include "kdp/appspace/Value.h"

#include <unordered_map>

namespace vov::kdp
{

using ImpedanceMap = std::unordered_map<::kdp::appspace::EnumKey, ImpedanceMode>;

const ImpedanceMap& standardImpedanceMap();
const ImpedanceMap& instrumentImpedanceMap();

} // namespace vov::kdp
