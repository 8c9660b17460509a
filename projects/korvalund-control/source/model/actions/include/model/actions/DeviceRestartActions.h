#pragma once

// Changes that make the device restart wait for the user's confirmation: the device mediation
// records the requested value and asks; only the confirmation of its kind applies it.

#include "model/actions/ActionDeclaration.h"

#include "vov/Clock.h"
#include "vov/DeviceModes.h"
#include "vov/ValueWrappers.h"

#include <juce_core/juce_core.h>

#define TAMBERLY_DEVICE_RESTART_ACTIONS(X)                                                                             \
    /* The message is an additional warning; the senders pass an empty text. */                                        \
    X(ShowConfirmationDialog, (juce::String, message))                                                                 \
    X(Confirm)                                                                                                         \
    X(Cancel)

#define TAMBERLY_RESTART_CONFIRMATION_ACTIONS(X)                                                                       \
    X(ConfirmDigitalIoModeRestart, (vov::DigitalIoMode, mode))                                                         \
    X(ConfirmInterfaceModeRestart, (vov::InterfaceModeType, mode))                                                     \
    X(ConfirmClockSourceRestart, (vov::Clock, clock))                                                                  \
    X(ConfirmExternalClockFollowRestart, (vov::Enabled, enabled))

namespace tamberly::actions
{
namespace deviceRestart
{
TAMBERLY_DEVICE_RESTART_ACTIONS(TAMBERLY_DECLARE_ACTION)
} // namespace deviceRestart

TAMBERLY_RESTART_CONFIRMATION_ACTIONS(TAMBERLY_DECLARE_ACTION)
} // namespace tamberly::actions
