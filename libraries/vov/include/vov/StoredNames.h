#pragma once

// The names under which the application stores device values in its state tree, and so in
// its settings and preset files. They are fixed: changing one breaks saved files.

#include "vov/AutoGain.h"
#include "vov/DeviceModes.h"
#include "vov/InputControls.h"
#include "vov/MonitorGroup.h"
#include "vov/NamedValue.h"

namespace vov::storedNames
{

inline constexpr std::array<NamedValue<VelvaneMode>, 2> velvaneMode { {
    { VelvaneMode::presence, "presence" },
    { VelvaneMode::presenceAndDrive, "presenceAndDrive" },
} };

// `med` is stored as "med", unlike its display name "medium".
inline constexpr std::array<NamedValue<ImpedanceMode>, 4> impedanceMode { {
    { ImpedanceMode::low, "low" },
    { ImpedanceMode::zeq110, "zeq110" },
    { ImpedanceMode::med, "med" },
    { ImpedanceMode::high, "high" },
} };

inline constexpr std::array<NamedValue<DigitalIoMode>, 3> digitalIoMode { {
    { DigitalIoMode::coaxialSpdif, "coaxialSpdif" },
    { DigitalIoMode::opticalSpdif, "opticalSpdif" },
    { DigitalIoMode::dualAdat, "dualAdat" },
} };

inline constexpr std::array<NamedValue<LedBrightness>, 3> ledBrightness { {
    { LedBrightness::low, "low" },
    { LedBrightness::medium, "medium" },
    { LedBrightness::high, "high" },
} };

inline constexpr std::array<NamedValue<MultiAutoGainState>, 4> multiAutoGainState { {
    { MultiAutoGainState::idle, "idle" },
    { MultiAutoGainState::selection, "selection" },
    { MultiAutoGainState::inProgress, "inProgress" },
    { MultiAutoGainState::showResult, "showResult" },
} };

inline constexpr std::array<NamedValue<MonitorGroup>, 3> monitorGroup { {
    { MonitorGroup::main, "Main" },
    { MonitorGroup::alternate, "Alt" },
    { MonitorGroup::alternate2, "Alt2" },
} };

inline constexpr std::array<NamedValue<InterfaceModeType>, 2> interfaceModeType { {
    { InterfaceModeType::main, "main" },
    { InterfaceModeType::adatExpansion, "adatExpansion" },
} };

inline constexpr std::array<NamedValue<StreamingMode>, 3> streamingMode { {
    { StreamingMode::off, "off" },
    { StreamingMode::videoCall, "videoCall" },
    { StreamingMode::streaming, "streaming" },
} };

} // namespace vov::storedNames
