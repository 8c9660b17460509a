#pragma once

// The steps of a factory reset of the shown device.

#include "model/actions/ActionDeclaration.h"

#define TAMBERLY_FACTORY_RESET_ACTIONS(X)                                                                              \
    X(Initiate)                                                                                                        \
    X(Confirm)                                                                                                         \
    /* Runs the process into its time-out without touching the device. */                                              \
    X(ConfirmWithForcedTimeout)                                                                                        \
    X(Cancel)                                                                                                          \
    X(Clear)

namespace tamberly::actions::factoryReset
{
TAMBERLY_FACTORY_RESET_ACTIONS(TAMBERLY_DECLARE_ACTION)
} // namespace tamberly::actions::factoryReset
