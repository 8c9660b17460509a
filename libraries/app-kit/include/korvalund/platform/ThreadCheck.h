#pragma once

// Thread rules as checks. KC_ASSERT_MESSAGE_THREAD() stands at the entry of every function that
// must run on the message thread. A call from another thread aborts in the builds that tests run
// (so a death test or a sanitizer run finds it); in a release build it is logged once per place,
// so a user's application keeps running. The framework's own assertion is compiled out wherever
// NDEBUG is set, which is every build the project makes, so it catches nothing.

#include <atomic>

namespace korvalund::threadCheck
{

// Whether the calling thread is the framework's message thread. False while no message manager
// exists.
bool isMessageThread() noexcept;

// Called when a rule is broken: aborts or logs, as the build decides. `seen` is the check's own
// flag, so that a release build logs each place once.
void ruleBroken(const char* file, int line, const char* rule, std::atomic<bool>& seen) noexcept;

// Whether a broken rule aborts the process in this build.
bool abortsOnBrokenRule() noexcept;

} // namespace korvalund::threadCheck

#define KC_ASSERT_MESSAGE_THREAD()                                                                         \
    do                                                                                                     \
    {                                                                                                      \
        if (!::korvalund::threadCheck::isMessageThread())                                                  \
        {                                                                                                  \
            static std::atomic<bool> kcThreadRuleSeen{false};                                                          \
            ::korvalund::threadCheck::ruleBroken(__FILE__, __LINE__, "the message thread", kcThreadRuleSeen); \
        }                                                                                                  \
    } while (false)
