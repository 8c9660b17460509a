#pragma once

// What a device has and how it is wired: identifiers, channels and links, routings and
// mixes, monitor groups, clocks, meter readings, firmware and version types, device state,
// front-panel events and the known product identifiers.

#include "vov/Channel.h"
#include "vov/Clock.h"
#include "vov/DeviceState.h"
#include "vov/Firmware.h"
#include "vov/HardwareUserInterfaceEvent.h"
#include "vov/Identifiers.h"
#include "vov/KnownProductIds.h"
#include "vov/MeterLevel.h"
#include "vov/MonitorGroup.h"
#include "vov/Routing.h"
