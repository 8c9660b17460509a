#include "korvalund/platform/QueuedWindowEvents.h"

#include "korvalund/platform/ThreadCheck.h"

// The framework's display connection and its reading of it. Xlib's macros (None, Bool, Status…)
// stay inside this file: it is compiled on its own.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#undef KeyPress
#include <juce_events/native/juce_linux_EventLoopInternal.h>
#include <juce_gui_basics/native/x11/juce_linux_XWindowSystem.h>

namespace korvalund
{

QueuedWindowEvents::QueuedWindowEvents(juce::Component& topLevelWindow)
    : window(topLevelWindow)
{
    KC_ASSERT_MESSAGE_THREAD();
    window.addComponentListener(this);
    followCurrentPeer();
}

QueuedWindowEvents::~QueuedWindowEvents()
{
    KC_ASSERT_MESSAGE_THREAD();
    window.removeComponentListener(this);
    if (followed != nullptr && juce::ComponentPeer::isValidPeer(followed))
        followed->removeVBlankListener(this);
}

void QueuedWindowEvents::componentParentHierarchyChanged(juce::Component&)
{
    // Also heard when the window is put on the desktop or taken off it, which makes or drops its
    // peer.
    followCurrentPeer();
}

void QueuedWindowEvents::onVBlank()
{
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
    if (display == nullptr)
        return;
    int fd = -1;
    {
        juce::XWindowSystemUtilities::ScopedXLock lock;
        if (QLength(display) == 0)
            return;
        fd = ConnectionNumber(display);
    }
    // The framework's callback for the connection reads every event that waits.
    juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd(fd);
}

void QueuedWindowEvents::followCurrentPeer()
{
    auto* peer = window.getPeer();
    // A peer that went may have left its address to a new one: the listener is added again
    // whatever the address, and adding twice adds once.
    if (followed != nullptr && followed != peer && juce::ComponentPeer::isValidPeer(followed))
        followed->removeVBlankListener(this);
    followed = peer;
    if (peer != nullptr)
        peer->addVBlankListener(this);
}

} // namespace korvalund
