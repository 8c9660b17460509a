#include "korvalund/platform/FrameTurn.h"

#include "korvalund/platform/ThreadCheck.h"

#include <juce_events/juce_events.h>

#include <deque>
#include <mutex>
#include <utility>

namespace korvalund
{

namespace
{

// What waits for a frame, and whether a frame is coming. Shared by every thread; one mutex.
struct Pending
{
    std::mutex mutex;
    std::deque<std::function<void()>> work;
    int sources = 0;
    // A call to run the work is posted and has not run yet.
    bool isRunPosted = false;
    std::chrono::steady_clock::time_point lastRun;
};

Pending& pending()
{
    static Pending state;
    return state;
}

// With the mutex held: whether the caller must post a run.
bool needsRunPosted(Pending& state)
{
    if (state.isRunPosted || state.work.empty())
        return false;
    if (state.sources > 0 && std::chrono::steady_clock::now() - state.lastRun < FrameTurn::longestWait)
        return false;
    state.isRunPosted = true;
    return true;
}

void postRun()
{
    juce::MessageManager::callAsync([] { FrameTurn::runPending(); });
}

} // namespace

void FrameTurn::post(std::function<void()> work)
{
    auto& state = pending();
    bool mustPost = false;
    {
        const std::lock_guard lock(state.mutex);
        state.work.push_back(std::move(work));
        mustPost = needsRunPosted(state);
    }
    if (mustPost)
        postRun();
}

void FrameTurn::runPending()
{
    KC_ASSERT_MESSAGE_THREAD();
    auto& state = pending();
    std::deque<std::function<void()>> batch;
    {
        const std::lock_guard lock(state.mutex);
        batch.swap(state.work);
        state.isRunPosted = false;
        state.lastRun = std::chrono::steady_clock::now();
    }
    while (! batch.empty())
    {
        const auto work = std::move(batch.front());
        batch.pop_front();
        try
        {
            work();
        }
        catch (...)
        {
            // What came after still runs, before anything posted since, and the failure goes on
            // to the message loop as a posted call's would.
            bool mustPost = false;
            {
                const std::lock_guard lock(state.mutex);
                state.work.insert(state.work.begin(), std::make_move_iterator(batch.begin()),
                    std::make_move_iterator(batch.end()));
                state.lastRun = {};
                mustPost = needsRunPosted(state);
            }
            if (mustPost)
                postRun();
            throw;
        }
    }
}

void FrameTurn::runAfterThisCallback()
{
    KC_ASSERT_MESSAGE_THREAD();
    auto& state = pending();
    bool mustPost = false;
    {
        const std::lock_guard lock(state.mutex);
        state.lastRun = std::chrono::steady_clock::now();
        mustPost = ! state.work.empty() && ! std::exchange(state.isRunPosted, true);
    }
    // Posted from the message thread while it is awake, the call runs in this same turn.
    if (mustPost)
        postRun();
}

FrameTurn::Source::Source()
{
    KC_ASSERT_MESSAGE_THREAD();
    auto& state = pending();
    const std::lock_guard lock(state.mutex);
    if (state.sources++ == 0)
        state.lastRun = std::chrono::steady_clock::now();
}

FrameTurn::Source::~Source()
{
    auto& state = pending();
    bool mustPost = false;
    {
        const std::lock_guard lock(state.mutex);
        --state.sources;
        mustPost = needsRunPosted(state);
    }
    if (mustPost)
        postRun();
}

} // namespace korvalund
