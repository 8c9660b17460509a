/*
 * Catches alsa-lib's error messages while an AlsaMessageLog exists and writes the first of each
 * kind to the process log. The constructor registers handleAlsaError, which formats the message
 * and passes it to the live object through `active`. activeMutex is held through that call, so the
 * destructor waits for a message being written before the object goes.
 */
#include "pal/AlsaMessageLog.h"

#include "utils/Log.h"

#include <alsa/asoundlib.h>

#include <cstdarg>
#include <cstdio>

namespace Pal
{

namespace
{

// alsa-lib's handler is a plain function: it reaches the live log through this.
std::mutex activeMutex;
AlsaMessageLog* active = nullptr;

void handleAlsaError(const char* file, int line, const char* function, int error, const char* format, ...)
{
    char text[512];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    std::string message = text;
    if (error != 0)
        message += std::string(": ") + snd_strerror(error);

    const std::lock_guard lock(activeMutex);
    if (active != nullptr)
        active->write(file, line, function, error, message);
}

} // namespace

AlsaMessageLog::AlsaMessageLog()
{
    const std::lock_guard lock(activeMutex);
    active = this;
    snd_lib_error_set_handler(&handleAlsaError);
}

AlsaMessageLog::~AlsaMessageLog()
{
    const std::lock_guard lock(activeMutex);
    snd_lib_error_set_handler(nullptr);
    active = nullptr;
}

// The key leaves out the message text: one place and error reached with two device names logs just
// the first.
void AlsaMessageLog::write(const char* file, int line, const char* function, int error, const std::string& message)
{
    const auto place = std::string(file != nullptr ? file : "?") + ":" + std::to_string(line) + ":("
        + (function != nullptr ? function : "?") + ")";
    {
        const std::lock_guard lock(mutex);
        if (! kindsLogged.insert(place + " " + std::to_string(error)).second)
            return;
    }
    utils::log::warning("alsa", place + " " + message + " (later messages of this kind are not logged)");
}

bool isAlsaSequencerPresent(const std::filesystem::path& devSnd)
{
    // An error while looking, such as a folder that can't be searched, counts as absent and
    // doesn't throw.
    std::error_code ignored;
    return std::filesystem::exists(devSnd / "seq", ignored);
}

} // namespace Pal
