#pragma once

// alsa-lib writes its errors to standard error, and some come back every time a device is listed
// (the MIDI sequencer's, where there is none). While an AlsaMessageLog lives they go to the
// process log instead, each kind (the place in alsa-lib and its error) once. Any thread.

#include <filesystem>
#include <mutex>
#include <set>
#include <string>

namespace Pal
{

class AlsaMessageLog
{
public:
    // One at a time: alsa-lib has a single handler for the whole process.
    AlsaMessageLog();
    ~AlsaMessageLog();

    AlsaMessageLog(const AlsaMessageLog&) = delete;
    AlsaMessageLog& operator=(const AlsaMessageLog&) = delete;

    // Logs the message unless one of its kind was logged before.
    void write(const char* file, int line, const char* function, int error, const std::string& message);

private:
    std::mutex mutex;
    std::set<std::string> kindsLogged;
};

// Whether the ALSA sequencer, through which every MIDI port is reached, exists: without it
// (no snd-seq module, or a container without /dev/snd) asking for ports only fails again.
bool isAlsaSequencerPresent(const std::filesystem::path& devSnd = "/dev/snd");

} // namespace Pal
