#include "WindowSystem.h"

// The framework's display connection and its reading of it. Xlib's macros stay inside this file.
#include <juce_gui_basics/juce_gui_basics.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#undef KeyPress
#include <juce_events/native/juce_linux_EventLoopInternal.h>
#include <juce_gui_basics/native/x11/juce_linux_XWindowSystem.h>

namespace testsupport
{

void settleWindowSystem()
{
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
    if (display == nullptr)
        return;
    int connection = -1;
    {
        const juce::XWindowSystemUtilities::ScopedXLock lock;
        // The server answers once it has done all that came before, and the events those caused
        // are read on the way.
        XSync(display, False);
        if (QLength(display) > 0)
            connection = ConnectionNumber(display);
    }
    // The framework's callback for the connection handles every event that waits.
    if (connection >= 0)
        juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd(connection);
}

} // namespace testsupport
