#pragma once

// The platform layer writes its own lines straight to the operating system's log (not through
// utils::log): a level tag and the quoted message, as in VRB:"++ DeviceBase::initialise()".
// Traced functions log "++ " and the qualified name on entry and "-- " on exit.

namespace Pal::syslog
{

void verbose(const char* format, ...) __attribute__((format(printf, 1, 2)));
void info(const char* format, ...) __attribute__((format(printf, 1, 2)));
void warning(const char* format, ...) __attribute__((format(printf, 1, 2)));
void error(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace Pal::syslog
