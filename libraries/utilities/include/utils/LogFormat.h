#pragma once

// How a log record reads as one line of text, for the sinks that write text.

#include "utils/Log.h"

#include <string>
#include <string_view>

namespace utils::log
{

// "DEBUG", "INFO", "WARNING", "ERROR"; "UNKNOWN" for a value outside the enumeration.
std::string_view levelName(Level level) noexcept;

// "[category] LEVEL: message".
std::string formatRecord(const Record& record);

} // namespace utils::log
