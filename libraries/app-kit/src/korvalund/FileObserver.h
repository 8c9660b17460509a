#pragma once

#include <juce_events/juce_events.h>

#include <chrono>
#include <functional>
#include <memory>

namespace korvalund
{

// Polls one file and calls onFileChanged when the file was modified since the previous poll
// (since construction for the first). Several writes between two polls give one call; a file
// that does not exist never counts as changed. Message thread only.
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

    juce::File file;
    // Kept with the file system's precision: JUCE on Linux cuts modification times to whole
    // seconds, which would hide every write made within a second after a poll.
    std::chrono::system_clock::time_point lastPoll;
    std::shared_ptr<char> aliveToken = std::make_shared<char>();
};

} // namespace korvalund
