/*
 * Tells whether the caller is on the JUCE message thread and reports code that runs on the wrong
 * one. Depending on a build setting, a broken rule either aborts the process or is logged.
 */
#include "korvalund/platform/ThreadCheck.h"

#include "utils/Log.h"

#include <juce_events/juce_events.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace korvalund::threadCheck
{

bool isMessageThread() noexcept
{
    // False as well while no MessageManager exists.
    return juce::MessageManager::existsAndIsCurrentThread();
}

bool abortsOnBrokenRule() noexcept
{
#if KC_THREAD_CHECKS_ABORT
    return true;
#else
    return false;
#endif
}

void ruleBroken(const char* file, int line, const char* rule, std::atomic<bool>& seen) noexcept
{
    if (abortsOnBrokenRule())
    {
        // Straight to the standard error stream: the log sink may itself be what the wrong thread broke.
        std::fprintf(stderr, "Thread rule broken at %s:%d: must run on %s\n", file, line, rule);
        std::fflush(stderr);
        std::abort();
    }
    // The atomic exchange lets one report through per flag, even when several threads arrive
    // together.
    if (seen.exchange(true))
        return;
    // Building the text or logging may throw, which would end the process in a noexcept function.
    try
    {
        utils::log::error("threads",
            std::string("Thread rule broken at ") + file + ":" + std::to_string(line) + ": must run on " + rule);
    }
    catch (...)
    {
    }
}

} // namespace korvalund::threadCheck
