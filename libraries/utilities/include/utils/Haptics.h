#pragma once

namespace utils
{

struct Haptics
{
    // Asks for the trackpad's alignment feedback. Linux desktops offer no such feedback, so
    // this does nothing.
    static void triggerAlignmentFeedback() noexcept { }
};

} // namespace utils
