/*
 * Runs a work function repeatedly on its own thread, where each result chooses the pause before
 * the next call: none, until a given time, or until a notification.
 */
#include "utils/WorkerThread.h"

#include "utils/Log.h"

#include <fmt/format.h>

#include <exception>

namespace utils
{

WorkerThread::WorkerThread(std::string name)
    : name(name)
    , thread(std::move(name))
{
}

// The thread's edge: an exception would end the process here.
WorkerThread::WorkResult WorkerThread::runLogged(const std::function<WorkResult()>& work) const
{
    try
    {
        return work();
    }
    catch (const std::exception& e)
    {
        log::error("WorkerThread", fmt::format("An exception escaped the work of \"{}\": {}", name, e.what()));
    }
    catch (...)
    {
        log::error("WorkerThread", fmt::format("A non-standard exception escaped the work of \"{}\"", name));
    }
    // A failed call counts as ready, so work still waiting behind the failure is tried without
    // needing another notification.
    return ReadyNow {};
}

void WorkerThread::start(const std::function<WorkResult()>& work)
{
    thread.start(
        [this, work]
        {
            while (! thread.shouldExit())
            {
                const WorkResult result = runLogged(work);
                // ReadyNow matches neither branch and loops straight away. The exit flag is read
                // again after each pause, before more work runs.
                if (const auto* later = std::get_if<ReadyLater>(&result))
                    thread.waitUntil(later->time);
                else if (std::holds_alternative<WaitingForMoreWork>(result))
                    thread.wait();
            }
        });
}

} // namespace utils
