#pragma once

// The control values of a channel or device, and the names the device interface gives the
// wrapped forms it uses.

#include "vov/AutoGain.h"
#include "vov/DeviceModes.h"
#include "vov/InputControls.h"
#include "vov/MixerControls.h"
#include "vov/PanPosition.h"
#include "vov/PhantomPower.h"
#include "vov/SaveToFlash.h"
#include "vov/SignalProcessing.h"
#include "vov/ValueWrappers.h"

#include "utils/Level.h"

namespace vov
{

using ExternalClockFollow = ValueWithAvailability<Enabled>;
using MainOutputMono = ValueWithAvailability<Enabled>;
using DigitalIoConfig = ValueWithOptions<DigitalIoMode>;
using TalkbackSourceLevel = ValueWithRange<utils::Level>;

} // namespace vov
