/*
 * Turns one list of settings into action classes, each carrying the requested new value rather
 * than a change relative to the old one. The actions hold data only; applying a value, or asking
 * for confirmation first, is left to the handlers. The list is also expanded by the action
 * catalogue.
 */
#pragma once

// Device-wide settings and the application's view settings. Changes that restart the device go
// through the restart confirmation before they reach it.

#include "model/actions/ActionDeclaration.h"

#include "model/DeviceSettingValues.h"
#include "model/ViewStates.h"
#include "utils/Hertz.h"
#include "vov/Clock.h"
#include "vov/DeviceModes.h"
#include "vov/MixerControls.h"

// Comments between entries must use the block form: the backslashes join the list into one line,
// so a double slash would swallow every entry after it.
#define TAMBERLY_DEVICE_SETTINGS_ACTIONS(X)                                                                            \
    X(SetSampleRate, (utils::Hertz, sampleRate))                                                                       \
    X(SetClockSource, (vov::Clock, clock))                                                                             \
    X(SetExternalClockFollow, (bool, enabled))                                                                         \
    X(SetDigitalIoMode, (vov::DigitalIoMode, mode))                                                                    \
    X(SetInterfaceMode, (vov::InterfaceModeType, mode))                                                                \
    X(SetStreamingMode, (vov::StreamingMode, mode))                                                                    \
    X(SetVideoCallModeEnabled, (bool, enabled))                                                                        \
    X(SetPhantomPowerPersistEnabled, (bool, enabled))                                                                  \
    X(SetDirectMonitorEnabled, (bool, enabled))                                                                        \
    X(SetDirectMonitorMode, (vov::DirectMonitorMode, mode))                                                            \
    X(SetLedBrightness, (vov::LedBrightness, brightness))                                                              \
    X(SetLedSleep, (bool, enabled))                                                                                    \
    X(SetGainLumbrelColour, (GainLumbrelState, state), (GainLumbrelColour, colour))                                    \
    X(SetPeakAutoResetDuration, (PeakAutoResetDuration, duration))

namespace tamberly::actions
{
// SetGainLumbrelColour gets a two-argument constructor, state before colour; the others take one
// value. The constructors are explicit, so a plain bool never turns silently into SetLedSleep or
// another switch.
TAMBERLY_DEVICE_SETTINGS_ACTIONS(TAMBERLY_DECLARE_ACTION)
} // namespace tamberly::actions
