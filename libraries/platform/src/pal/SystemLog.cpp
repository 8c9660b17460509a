#include "pal/SystemLog.h"

#include "utils/Log.h"

#include <cstdarg>
#include <cstdio>
#include <string>

namespace Pal::syslog
{
namespace
{

// The lines belong to the layer, not to a utils::log category.
constexpr std::string_view category = "Pal";

void write(const char* tag, const char* format, va_list args)
{
    const auto& writer = utils::log::getSystemLogWriter();
    if (! writer.isEnabled(utils::log::OsLogType::defaultType))
        return;

    va_list measure;
    va_copy(measure, args);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (length < 0)
        return;

    std::string line(tag);
    line += ":\"";
    const auto start = line.size();
    line.resize(start + static_cast<std::size_t>(length) + 1);
    std::vsnprintf(line.data() + start, static_cast<std::size_t>(length) + 1, format, args);
    line.resize(start + static_cast<std::size_t>(length));
    line += '"';
    writer.write(utils::log::OsLogType::defaultType, category, line.c_str());
}

} // namespace

#define KC_PAL_LOG_FUNCTION(name, tag)                                                                                 \
    void name(const char* format, ...)                                                                                 \
    {                                                                                                                  \
        va_list args;                                                                                                  \
        va_start(args, format);                                                                                        \
        write(tag, format, args);                                                                                      \
        va_end(args);                                                                                                  \
    }

KC_PAL_LOG_FUNCTION(verbose, "VRB")
KC_PAL_LOG_FUNCTION(info, "INF")
KC_PAL_LOG_FUNCTION(warning, "WRN")
KC_PAL_LOG_FUNCTION(error, "ERR")

#undef KC_PAL_LOG_FUNCTION

} // namespace Pal::syslog
