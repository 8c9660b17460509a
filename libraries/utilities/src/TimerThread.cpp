/*
 * Calls a function periodically on its own thread, first one whole period after the start, until
 * the thread is told to exit.
 */
#include "utils/TimerThread.h"

namespace utils
{

TimerThread::TimerThread(std::string name)
    : thread(std::move(name))
{
}

void TimerThread::start(const std::chrono::duration<double>& period, const std::function<void()>& callback)
{
    thread.start(
        [this, period, callback]
        {
            if (thread.shouldExit())
                return;
            auto next = std::chrono::steady_clock::now() + period;
            do
            {
                // A notification is stop() (or a stray wake-up): keep the same deadline.
                if (! thread.waitUntil(next))
                {
                    // Taken before the callback, so its running time counts towards the next
                    // period; one that overruns is called again at once.
                    next = std::chrono::steady_clock::now() + period;
                    callback();
                }
            } while (! thread.shouldExit());
        });
}

} // namespace utils
