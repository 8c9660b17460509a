#include "korvalund/platform/XlibConnection.h"

#include "korvalund/platform/ThreadCheck.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The framework's display connection and its reading of it. Xlib's macros (None, Bool, Status…)
// stay inside this file: it is compiled on its own.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>
#undef KeyPress
#include <juce_events/native/juce_linux_EventLoopInternal.h>
#include <juce_gui_basics/native/x11/juce_linux_XWindowSystem.h>

namespace korvalund::xlibConnection
{

namespace
{

enum class Before
{
    nothing,
    sending,
    waitingForTheServer
};

// Sends what waits in Xlib's output buffer, or waits for the server, when asked to; then hands the
// framework the events that wait in its queue.
void lookAtTheConnection(Before before)
{
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
    if (display == nullptr)
        return;
    KC_ASSERT_MESSAGE_THREAD();
    int connection = -1;
    {
        const juce::XWindowSystemUtilities::ScopedXLock lock;
        if (before == Before::sending)
            XFlush(display);
        // The server answers once it has done all that came before, and the events those caused
        // are read on the way.
        if (before == Before::waitingForTheServer)
            XSync(display, False);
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
    lookAtTheConnection(Before::sending);
}

void handQueuedEventsToTheFramework()
{
    lookAtTheConnection(Before::nothing);
}

void waitForTheServer()
{
    lookAtTheConnection(Before::waitingForTheServer);
}

void letThePointerThrough(juce::Component& window)
{
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
    auto* peer = window.isOnDesktop() ? window.getPeer() : nullptr;
    if (display == nullptr || peer == nullptr)
        return;
    KC_ASSERT_MESSAGE_THREAD();
    const auto handle = static_cast<::Window>(reinterpret_cast<juce::pointer_sized_uint>(peer->getNativeHandle()));
    const juce::XWindowSystemUtilities::ScopedXLock lock;
    int eventBase = 0;
    int errorBase = 0;
    if (! XShapeQueryExtension(display, &eventBase, &errorBase))
        return;
    // An empty input region: the server finds the window under the pointer as if this one were
    // not there, while its picture stays.
    XShapeCombineRectangles(display, handle, ShapeInput, 0, 0, nullptr, 0, ShapeSet, Unsorted);
    XFlush(display);
}

} // namespace korvalund::xlibConnection
