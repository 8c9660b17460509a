#pragma once

// A timer whose callbacks run on a task sequencer: its own thread only keeps the time and
// pushes them. Owned and driven by one owner; the sequencer must outlive it.

#include "utils/TaskSequencer.h"
#include "utils/TimerThread.h"

#include <chrono>
#include <functional>

namespace utils
{

class TaskSequencerTimer
{
public:
    explicit TaskSequencerTimer(const TaskSequencer& sequencer);

    // Pushes callback one period after the start, then one period after each wake-up, until
    // stop(). A running timer is stopped first.
    void start(std::chrono::duration<double> period, const std::function<void()>& callback);

    // Pushes callback once, delay after the start.
    void singleShotTimerStart(std::chrono::duration<double> delay, const std::function<void()>& callback);

    // A callback already pushed stays queued on the sequencer.
    void stop();

private:
    const TaskSequencer& sequencer;
    TimerThread timerThread;
};

} // namespace utils
