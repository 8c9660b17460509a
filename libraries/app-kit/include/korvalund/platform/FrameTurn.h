#pragma once

// Work for the message thread that has no need to run before the next frame is painted: readings
// that a device sends at its own rate, for example. Posted as usual, each would wake the message
// thread in a turn of its own, beside the turn in which the framework's repaint timer paints; here
// it waits for that frame and runs at its start, so the work, what it makes change and the paint
// share one turn.
//
// A window provides the frames: its owner holds a FrameTurn::Source while the window is shown and,
// at each of the window's vertical blanks, calls FrameTurn::runAfterThisCallback(): the work then
// runs in the same turn of the message thread, once the framework's callback has returned (work
// may close the very window whose callback is running). While no source lives,
// or when the frames have stopped coming (`longestWait`), work is posted at once as any other, so
// nothing waits for a frame that does not come.
//
//     FrameTurn::post([weak] { if (auto self = weak.lock()) self->take(readings); });  // any thread
//
// Work runs on the message thread, in the order it was posted; none is dropped. Any thread may
// post; sources are made and destroyed on the message thread.

#include <chrono>
#include <functional>

namespace korvalund
{

class FrameTurn
{
public:
    // The longest work waits for a frame: after this without one, work is posted at once.
    static constexpr std::chrono::milliseconds longestWait { 100 };

    // Any thread.
    static void post(std::function<void()> work);

    // Message thread: runs what was posted, at a frame.
    static void runPending();

    // Message thread: at a frame, has what was posted run as soon as the running callback returns,
    // in the same turn. Posts nothing when nothing waits.
    static void runAfterThisCallback();

    // While one lives, posted work waits for a frame. Work still waiting when the last goes is
    // posted at once.
    class Source
    {
    public:
        Source();
        ~Source();
        Source(const Source&) = delete;
        Source& operator=(const Source&) = delete;
    };
};

} // namespace korvalund
