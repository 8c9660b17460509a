#pragma once

// The platform layer's lines: a level tag and the quoted message, as in
// VRB:"++ DeviceBase::initialise()", logged through utils::log in category "Pal" at the level
// the tag names (VRB debug, INF info, WRN warning, ERR error), so that they reach the one sink
// the application installs. Traced functions log "++ " and the qualified name on entry and
// "-- " on exit, both from one Trace object.
//
// Called from any thread.

#include <string>

namespace Pal::syslog
{

void verbose(const char* format, ...) __attribute__((format(printf, 1, 2)));
void info(const char* format, ...) __attribute__((format(printf, 1, 2)));
void warning(const char* format, ...) __attribute__((format(printf, 1, 2)));
void error(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The text printf would write.
std::string format(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Logs "++ " and the entry text when made and "-- " and the exit text when it goes, however the
// scope is left: an exception cannot skip the exit line.
class Trace
{
public:
    // Both lines name the same text.
    explicit Trace(std::string text);
    Trace(const std::string& entry, std::string exit);
    ~Trace();

    Trace(const Trace&) = delete;
    Trace& operator=(const Trace&) = delete;

    // The exit line's text from here on, such as one that leads with the function's result.
    void setExit(std::string exit);

private:
    std::string exitText;
};

} // namespace Pal::syslog
