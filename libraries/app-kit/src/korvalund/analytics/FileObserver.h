#pragma once

#include <juce_events/juce_events.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace korvalund
{

// Polls one file and calls onFileChanged when the file was modified since the previous poll
// (since construction for the first). Several writes between two polls give one call; a file
// that does not exist never counts as changed; writes made by the callback itself do not count.
// Message thread only.
class FileObserver : private juce::Timer
{
public:
    FileObserver(juce::File file, juce::RelativeTime interval);
    ~FileObserver() override;

    FileObserver(const FileObserver&) = delete;
    FileObserver& operator=(const FileObserver&) = delete;

    std::function<void()> onFileChanged;

private:
    void timerCallback() override;

    // What a poll sees of the file: its modification time with the file system's precision (JUCE 7
    // on Linux cuts it to whole seconds), its size and its inode (a file replaced by renaming).
    struct Stamp
    {
        std::chrono::system_clock::time_point modified;
        std::uintmax_t size;
        std::uintmax_t inode;
        bool operator==(const Stamp&) const = default;
    };
    static std::optional<Stamp> getStamp(const juce::File& file);

    juce::File file;
    // The stamp seen at the previous poll, compared for a change instead of comparing the
    // modification time with the clock: Linux stamps files from a coarse clock that lags by a few
    // milliseconds, so a write just after a poll can carry an earlier time than the poll.
    std::optional<Stamp> lastSeen;
    std::shared_ptr<char> aliveToken = std::make_shared<char>();
};

} // namespace korvalund
