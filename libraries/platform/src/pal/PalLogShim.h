#pragma once

// Temporary stand-in for the platform layer's log lines until the shared one lands.

#include "utils/Log.h"

#include <cstdarg>
#include <cstdio>
#include <string>

namespace Pal::syslog
{

inline void write(utils::log::OsLogType type, const char* tag, const char* format, va_list args)
{
    char message[1024];
    std::vsnprintf(message, sizeof(message), format, args);
    const auto line = std::string(tag) + ":\"" + message + "\"";
    const auto& writer = utils::log::getSystemLogWriter();
    if (writer.isEnabled(type))
        writer.write(type, "pal", line.c_str());
}

#define KC_PAL_LOG_FUNCTION(name, type, tag)                                                                           \
    [[gnu::format(printf, 1, 2)]] inline void name(const char* format, ...)                                           \
    {                                                                                                                  \
        va_list args;                                                                                                  \
        va_start(args, format);                                                                                        \
        write(type, tag, format, args);                                                                                \
        va_end(args);                                                                                                  \
    }

KC_PAL_LOG_FUNCTION(verbose, utils::log::OsLogType::debug, "VRB")
KC_PAL_LOG_FUNCTION(info, utils::log::OsLogType::info, "INF")
KC_PAL_LOG_FUNCTION(warning, utils::log::OsLogType::defaultType, "WRN")
KC_PAL_LOG_FUNCTION(error, utils::log::OsLogType::error, "ERR")
#undef KC_PAL_LOG_FUNCTION

} // namespace Pal::syslog
