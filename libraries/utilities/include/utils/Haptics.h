#pragma once

#include <atomic>

namespace utils
{

struct Haptics
{
    // Asks for the trackpad's alignment feedback. Linux desktops offer no such feedback, so this
    // only counts the requests, which is what tests of the controls that ask for it read.
    static void triggerAlignmentFeedback() noexcept { alignmentRequests.fetch_add(1, std::memory_order_relaxed); }

    static int getNumberOfAlignmentRequests() noexcept { return alignmentRequests.load(std::memory_order_relaxed); }

private:
    inline static std::atomic<int> alignmentRequests { 0 };
};

} // namespace utils
