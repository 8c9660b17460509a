#pragma once

// A click that Xlib read from the connection and keeps in its queue, as it keeps whatever comes
// while it waits for the server or sends its buffer: the connection has nothing left to read, so
// the framework never wakes for it. For the tests that include Xlib's headers and the framework's
// X window system header themselves, before this one (that header has no guard; Xlib's macros stay
// in those files, each compiled on its own).

namespace queuedClick
{

inline XEvent buttonEvent(::Display* display, ::Window window, int type)
{
    XEvent event {};
    event.xbutton.type = type;
    event.xbutton.display = display;
    event.xbutton.window = window;
    event.xbutton.root = DefaultRootWindow(display);
    event.xbutton.x = 20;
    event.xbutton.y = 20;
    event.xbutton.button = Button1;
    event.xbutton.state = type == ButtonRelease ? Button1Mask : 0;
    event.xbutton.same_screen = True;
    return event;
}

// A press and a release at (20, 20) of the window, in that order, at the front of the queue.
inline void putInXlibsQueue(::Display* display, ::Window window)
{
    const juce::XWindowSystemUtilities::ScopedXLock lock;
    // Each goes to the front of the queue: the release first.
    auto release = buttonEvent(display, window, ButtonRelease);
    auto press = buttonEvent(display, window, ButtonPress);
    XPutBackEvent(display, &release);
    XPutBackEvent(display, &press);
}

} // namespace queuedClick
