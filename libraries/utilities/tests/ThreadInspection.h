#pragma once

// What the kernel shows of this process's threads in /proc, for tests that must see a thread's
// name, its end, or that it is blocked.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/types.h>
#include <thread>

namespace threadinspection
{

inline std::string taskPath(pid_t tid)
{
    return "/proc/self/task/" + std::to_string(tid);
}

inline std::string readThreadName(pid_t tid)
{
    std::ifstream comm(taskPath(tid) + "/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

inline bool waitUntilThreadEnds(pid_t tid, std::chrono::seconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::filesystem::exists(taskPath(tid)))
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// True once the thread sleeps in the kernel; in these tests that means it is blocked in a join.
inline bool waitUntilThreadSleeps(pid_t tid, std::chrono::seconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline)
    {
        std::ifstream stat(taskPath(tid) + "/stat");
        const std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        // The state follows the command name, which is in parentheses and may hold spaces.
        const auto close = text.rfind(')');
        if (close != std::string::npos && close + 2 < text.size() && text[close + 2] == 'S')
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

} // namespace threadinspection
