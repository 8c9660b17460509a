#include "korvalund/platform/WindowMinimisationWatcher.h"

#include "korvalund/platform/ThreadCheck.h"

#include <juce_events/juce_events.h>

// Xlib's macros (None, Bool, Status…) stay inside this file: it is compiled on its own.
#include <X11/Xlib.h>

#include <cstdlib>

namespace korvalund
{

// The display connection and what it watches. Shared with the event loop's callback, which holds
// it weakly: a callback already picked for this turn of the loop finds it gone rather than freed.
struct WindowMinimisationWatcher::Connection
{
    explicit Connection(juce::Component& windowToWatch)
        : window(&windowToWatch)
    {
        // The same display the framework opens.
        const auto* name = std::getenv("DISPLAY");
        display = XOpenDisplay(name != nullptr && *name != '\0' ? name : ":0.0");
        if (display == nullptr)
            return;
        wmState = XInternAtom(display, "WM_STATE", False);
        netWmState = XInternAtom(display, "_NET_WM_STATE", False);
        fd = ConnectionNumber(display);
    }

    ~Connection()
    {
        if (fd >= 0)
            juce::LinuxEventLoop::unregisterFdCallback(fd);
        if (display != nullptr)
            XCloseDisplay(display);
    }

    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void watch(::Window newWindow)
    {
        if (display == nullptr || newWindow == watched)
            return;
        // A window already destroyed with its peer answers BadWindow, which the framework's error
        // handler ignores.
        if (watched != 0)
            XSelectInput(display, watched, NoEventMask);
        watched = newWindow;
        if (watched != 0)
            XSelectInput(display, watched, PropertyChangeMask);
        XFlush(display);
    }

    // Reads everything the display sent; the state changed when either state property did.
    bool readEvents()
    {
        auto changed = false;
        while (XPending(display) > 0)
        {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == PropertyNotify && event.xproperty.window == watched
                && (event.xproperty.atom == wmState || event.xproperty.atom == netWmState))
                changed = true;
        }
        return changed;
    }

    juce::Component::SafePointer<juce::Component> window;
    Display* display = nullptr;
    int fd = -1;
    Atom wmState = 0;
    Atom netWmState = 0;
    ::Window watched = 0;
};

WindowMinimisationWatcher::WindowMinimisationWatcher(juce::Component& topLevelWindow)
    : window(topLevelWindow)
    , connection(std::make_shared<Connection>(topLevelWindow))
{
    KC_ASSERT_MESSAGE_THREAD();
    if (connection->display == nullptr)
        return;
    std::weak_ptr<Connection> weak = connection;
    juce::LinuxEventLoop::registerFdCallback(connection->fd,
        [weak](int)
        {
            const auto watching = weak.lock();
            if (watching == nullptr || ! watching->readEvents())
                return;
            // The peer compares the state with the one it last knew and, on a change, sends
            // minimisationStateChanged() and the visibility notifications to the window.
            if (auto* component = watching->window.getComponent())
                if (auto* peer = component->getPeer())
                    peer->handleMovedOrResized();
        });
    window.addComponentListener(this);
    watchCurrentPeer();
}

WindowMinimisationWatcher::~WindowMinimisationWatcher()
{
    KC_ASSERT_MESSAGE_THREAD();
    window.removeComponentListener(this);
    connection.reset();
}

bool WindowMinimisationWatcher::isWatching() const noexcept
{
    return connection != nullptr && connection->display != nullptr && connection->watched != 0;
}

void WindowMinimisationWatcher::componentParentHierarchyChanged(juce::Component&)
{
    // Also heard when the window is put on the desktop or taken off it, which makes or drops its
    // peer.
    watchCurrentPeer();
}

void WindowMinimisationWatcher::watchCurrentPeer()
{
    KC_ASSERT_MESSAGE_THREAD();
    auto* peer = window.getPeer();
    connection->watch(peer != nullptr
            ? static_cast<::Window>(reinterpret_cast<juce::pointer_sized_uint>(peer->getNativeHandle()))
            : 0);
}

} // namespace korvalund
