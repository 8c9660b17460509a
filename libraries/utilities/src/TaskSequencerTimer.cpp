/*
 * Waits on a timer thread but runs callbacks on the sequencer: the timer thread only posts them,
 * so a slow callback holds up the sequencer's other tasks and not the timer.
 */
#include "utils/TaskSequencerTimer.h"

namespace utils
{

TaskSequencerTimer::TaskSequencerTimer(const TaskSequencer& sequencer)
    : sequencer(sequencer)
    , timerThread("")
{
}

void TaskSequencerTimer::start(std::chrono::duration<double> period, const std::function<void()>& callback)
{
    timerThread.start(period, [this, callback] { sequencer.post(callback); });
}

void TaskSequencerTimer::singleShotTimerStart(
    std::chrono::duration<double> delay, const std::function<void()>& callback)
{
    timerThread.start(delay,
        [this, callback]
        {
            // Only asks the timer thread to end: it cannot join itself.
            timerThread.stop();
            // Posting after the stop still works, because the timer loop checks for exit only once
            // this function returns.
            sequencer.post(callback);
        });
}

void TaskSequencerTimer::stop()
{
    timerThread.stop();
}

} // namespace utils
