/*
 * Detects changes to a file by comparing stamps on a timer. The constructor records the baseline,
 * and each tick takes a new stamp, runs the callback if the file exists and its stamp differs,
 * then keeps the latest for the next tick.
 */
#include "korvalund/analytics/FileObserver.h"

#include <sys/stat.h>

#include <algorithm>
#include <limits>

namespace korvalund
{

namespace
{
int toTimerInterval(juce::RelativeTime interval)
{
    // An interval of zero or less becomes 1 ms, and one too long for an int becomes the largest
    // int.
    return static_cast<int>(std::clamp<juce::int64>(interval.inMilliseconds(), 1, std::numeric_limits<int>::max()));
}
} // namespace

std::optional<FileObserver::Stamp> FileObserver::getStamp(const juce::File& file)
{
    struct stat info
    {
    };
    if (::stat(file.getFullPathName().toRawUTF8(), &info) != 0)
        return std::nullopt;
    const auto sinceEpoch = std::chrono::seconds(info.st_mtim.tv_sec) + std::chrono::nanoseconds(info.st_mtim.tv_nsec);
    return Stamp { std::chrono::system_clock::time_point(
                       std::chrono::duration_cast<std::chrono::system_clock::duration>(sinceEpoch)),
        static_cast<std::uintmax_t>(info.st_size), static_cast<std::uintmax_t>(info.st_ino) };
}

FileObserver::FileObserver(juce::File observedFile, juce::RelativeTime interval)
    : file(std::move(observedFile))
    , lastSeen(getStamp(file))
{
    startTimer(toTimerInterval(interval));
}

FileObserver::~FileObserver()
{
    stopTimer();
}

void FileObserver::timerCallback()
{
    auto seen = getStamp(file);
    if (seen && seen != lastSeen && onFileChanged)
    {
        // The callback may destroy this observer; then nothing of it may be touched afterwards.
        const std::weak_ptr<char> observerAlive = aliveToken;
        // Running a copy keeps the function object alive if the callback replaces onFileChanged or
        // destroys this observer.
        const auto callback = onFileChanged;
        callback();
        if (observerAlive.expired())
            return;
        seen = getStamp(file);
    }
    // Stored even when the file is missing, so a file that reappears differs from the empty stamp
    // and counts as changed.
    lastSeen = seen;
}

} // namespace korvalund
