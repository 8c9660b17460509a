#include "pal/SystemLog.h"

#include "utils/Log.h"

#include <cstdarg>
#include <cstdio>
#include <utility>

namespace Pal::syslog
{
namespace
{

// The lines belong to the layer, not to one of the layers' own categories.
constexpr utils::log::Category category = "Pal";

using LogFunction = void (*)(utils::log::Category, utils::string::NullTerminatedStringView, utils::source_location);

std::string formatArguments(const char* format, va_list args)
{
    va_list measure;
    va_copy(measure, args);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (length < 0)
        return {};

    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, args);
    text.resize(static_cast<std::size_t>(length));
    return text;
}

void write(LogFunction log, const char* tag, const std::string& message)
{
    const std::string line = std::string(tag) + ":\"" + message + '"';
    log(category, line, utils::source_location::current());
}

} // namespace

#define KC_PAL_LOG_FUNCTION(name, tag, level)                                                                          \
    void name(const char* format, ...)                                                                                 \
    {                                                                                                                  \
        va_list args;                                                                                                  \
        va_start(args, format);                                                                                        \
        const auto message = formatArguments(format, args);                                                            \
        va_end(args);                                                                                                  \
        write(&utils::log::level, tag, message);                                                                       \
    }

KC_PAL_LOG_FUNCTION(verbose, "VRB", debug)
KC_PAL_LOG_FUNCTION(info, "INF", info)
KC_PAL_LOG_FUNCTION(warning, "WRN", warning)
KC_PAL_LOG_FUNCTION(error, "ERR", error)

#undef KC_PAL_LOG_FUNCTION

std::string format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    auto text = formatArguments(format, args);
    va_end(args);
    return text;
}

Trace::Trace(std::string text)
    : Trace(text, text)
{
}

Trace::Trace(const std::string& entry, std::string exit)
    : exitText(std::move(exit))
{
    write(&utils::log::debug, "VRB", "++ " + entry);
}

Trace::~Trace()
{
    // A destructor may run while an exception unwinds: a line that cannot be built is dropped.
    try
    {
        write(&utils::log::debug, "VRB", "-- " + exitText);
    }
    catch (...)
    {
    }
}

void Trace::setExit(std::string exit)
{
    exitText = std::move(exit);
}

} // namespace Pal::syslog
