#include "utils/Thread.h"

#include <pthread.h>
#include <system_error>

namespace utils
{
namespace
{

// Linux refuses names longer than 15 bytes, so the thread is named by the first 15.
constexpr std::size_t maxOsThreadNameBytes = 15;

// The Thread whose function runs on the calling thread. Asking the std::thread instead would
// race with start(), which may still be storing it while the new thread already runs.
thread_local const Thread* threadOfCaller = nullptr;

void setCurrentThreadName(const std::string& name)
{
    ::pthread_setname_np(::pthread_self(), name.substr(0, maxOsThreadNameBytes).c_str());
}

} // namespace

Thread::Thread(std::string name)
    : name(std::move(name))
{
}

Thread::~Thread()
{
    stop();
    // Still joinable only when the last owner let go on the thread itself: the function has
    // returned by then, so nothing on the thread touches this object any more.
    if (thread.joinable())
        thread.detach();
}

void Thread::start(std::function<void()> function)
{
    stop();
    std::lock_guard lock(startStopMutex);
    event.reset();
    exitFlag.store(false);
    try
    {
        thread = std::thread(
            [this, function = std::move(function)]
            {
                threadOfCaller = this;
                if (! name.empty())
                    setCurrentThreadName(name);
                function();
            });
    }
    catch (const std::system_error& e)
    {
        throw std::system_error(e.code(), "thread constructor failed");
    }
}

bool Thread::isCurrentThread() const noexcept
{
    return threadOfCaller == this;
}

void Thread::stop()
{
    // On the thread itself the lock is not taken: an owner inside stop() or start() holds it
    // while joining this very thread, and waiting for it here would never end.
    if (threadOfCaller == this)
    {
        exitFlag.store(true);
        event.notify();
        return;
    }

    std::lock_guard lock(startStopMutex);
    exitFlag.store(true);
    event.notify();
    if (thread.joinable())
        thread.join();
}

} // namespace utils
