#include "korvalund/platform/XlibConnection.h"

#include "korvalund/platform/ThreadCheck.h"

// The framework's display connection and its reading of it. Xlib's macros (None, Bool, Status…)
// stay inside this file: it is compiled on its own.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#undef KeyPress
#include <juce_events/native/juce_linux_EventLoopInternal.h>
#include <juce_gui_basics/native/x11/juce_linux_XWindowSystem.h>

namespace korvalund::xlibConnection
{

namespace
{

::Display* framesDisplay()
{
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    return windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
}

// With the framework's X lock held: the connection's descriptor when events wait in the queue.
int connectionWithQueuedEvents(::Display* display)
{
    return QLength(display) > 0 ? ConnectionNumber(display) : -1;
}

void handOver(int connection)
{
    // The framework's callback for the connection reads every event that waits.
    if (connection >= 0)
        juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd(connection);
}

} // namespace

void sendWaitingRequests()
{
    KC_ASSERT_MESSAGE_THREAD();
    auto* display = framesDisplay();
    if (display == nullptr)
        return;
    int connection = -1;
    {
        const juce::XWindowSystemUtilities::ScopedXLock lock;
        XFlush(display);
        connection = connectionWithQueuedEvents(display);
    }
    handOver(connection);
}

void handQueuedEventsToTheFramework()
{
    KC_ASSERT_MESSAGE_THREAD();
    auto* display = framesDisplay();
    if (display == nullptr)
        return;
    int connection = -1;
    {
        const juce::XWindowSystemUtilities::ScopedXLock lock;
        connection = connectionWithQueuedEvents(display);
    }
    handOver(connection);
}

} // namespace korvalund::xlibConnection
