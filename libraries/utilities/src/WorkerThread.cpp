#include "utils/WorkerThread.h"

namespace utils
{

WorkerThread::WorkerThread(std::string name)
    : thread(std::move(name))
{
}

void WorkerThread::start(const std::function<WorkResult()>& work)
{
    thread.start(
        [this, work]
        {
            while (! thread.shouldExit())
            {
                const WorkResult result = work();
                if (const auto* later = std::get_if<ReadyLater>(&result))
                    thread.waitUntil(later->time);
                else if (std::holds_alternative<WaitingForMoreWork>(result))
                    thread.wait();
            }
        });
}

} // namespace utils
