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

// Sends what waits in Xlib's output buffer when asked to, then hands the framework the events that
// wait in its queue.
void lookAtTheConnection(bool sendingFirst)
{
    KC_ASSERT_MESSAGE_THREAD();
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
    if (display == nullptr)
        return;
    int connection = -1;
    {
        const juce::XWindowSystemUtilities::ScopedXLock lock;
        if (sendingFirst)
            XFlush(display);
        if (QLength(display) > 0)
            connection = ConnectionNumber(display);
    }
    // The framework's callback for the connection reads every event that waits.
    if (connection >= 0)
        juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd(connection);
}

} // namespace

void sendWaitingRequests()
{
    lookAtTheConnection(true);
}

void handQueuedEventsToTheFramework()
{
    lookAtTheConnection(false);
}

} // namespace korvalund::xlibConnection
