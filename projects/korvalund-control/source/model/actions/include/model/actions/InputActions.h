#pragma once

// Actions on one input channel's controls, and the meters. `channel` is the source of an input.
// The device mediation applies each to the shown device; the model follows the device's report.

#include "model/actions/ActionDeclaration.h"

#include "model/InputChannel.h"
#include "utils/Level.h"
#include "vov/Identifiers.h"
#include "vov/InputControls.h"
#include "vov/MeterLevel.h"

#include <vector>

#define TAMBERLY_INPUT_ACTIONS(X)                                                                                      \
    X(SetPhantomPower, (vov::SourceId, channel), (bool, enabled))                                                      \
    X(SetVelvane, (vov::SourceId, channel), (bool, enabled))                                                           \
    X(SetVelvaneMode, (vov::SourceId, channel), (vov::VelvaneMode, mode))                                              \
    X(SetPeakward, (vov::SourceId, channel), (bool, enabled))                                                          \
    X(SetHighPassFilter, (vov::SourceId, channel), (bool, enabled))                                                    \
    X(SetInsert, (vov::SourceId, channel), (bool, enabled))                                                            \
    X(SetInputMode, (vov::SourceId, channel), (InputChannel::Mode, mode))                                              \
    X(SetImpedance, (vov::SourceId, channel), (vov::ImpedanceMode, mode))                                              \
    X(SetLineBoost, (vov::SourceId, channel), (utils::Decibels, boost))                                                \
    X(SetPad, (vov::SourceId, channel), (bool, enabled))                                                               \
    X(SetPreampGain, (vov::SourceId, channel), (utils::Level, gain))                                                   \
    X(SetConsoleEnabled, (vov::SourceId, channel), (bool, enabled))                                                    \
    X(SetConsoleAmount, (vov::SourceId, channel), (int, amount))                                                       \
    X(SetDriveEnabled, (vov::SourceId, channel), (bool, enabled))                                                      \
    X(SetDriveAmount, (vov::SourceId, channel), (int, amount))                                                         \
    X(SetChannelLink, (vov::SourceId, channel), (bool, linked))                                                        \
    /* Nothing handles it: selecting a strip changes nothing outside the inputs page. */                               \
    X(SelectInputChannel, (vov::SourceId, channel))

// A peak indicator names its meter's channel: same alternative and same identifier.
#define TAMBERLY_METER_ACTIONS(X)                                                                                      \
    X(UpdateMeterLevels, (std::vector<vov::MeterLevel>, levels))                                                       \
    X(ResetPeakIndicator, (vov::SourceOrDestinationId, meter))                                                         \
    X(ResetAllPeakIndicators)

namespace tamberly::actions
{

class UpdateMeterLevels;

// Thirty a second, wanted by the meters and the phones alone.
template <>
struct ActionTypes<UpdateMeterLevels>
{
    static constexpr bool reachesOnlyListenersForItsClass = true;
};

TAMBERLY_INPUT_ACTIONS(TAMBERLY_DECLARE_ACTION)
TAMBERLY_METER_ACTIONS(TAMBERLY_DECLARE_ACTION)

} // namespace tamberly::actions
