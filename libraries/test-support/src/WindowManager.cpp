/*
 * Acts on the framework's windows from outside, as a window manager would, and reads back what the
 * display then holds. Most functions look up the native window, open a short-lived X connection,
 * send their requests and call XSync, so the server has processed them by the time the function
 * returns; the framework learns of them only as it handles its own events. A missing peer or
 * display gives false. Key strokes go through the xdotool program, and waitForDisplayFocus asks
 * over the framework's connection instead.
 */
#include "testsupport/WindowManager.h"

#include "korvalund/platform/XlibConnection.h"
#include "testsupport/MessageLoop.h"
#include "testsupport/Process.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
// The framework's own display connection.
#undef KeyPress
#include <juce_gui_basics/native/x11/juce_linux_XWindowSystem.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace testsupport
{

namespace
{

// A display connection of its own, as a window manager is another client; closed as it goes.
using OwnConnection = std::unique_ptr<Display, int (*)(Display*)>;

OwnConnection openOwnConnection()
{
    return { XOpenDisplay(nullptr), XCloseDisplay };
}

// getPeer() climbs to the ancestor that is on the desktop, so a child component yields the window
// that contains it; the result is empty when there is none.
std::optional<::Window> findWindow(const juce::Component& topLevel)
{
    auto* peer = topLevel.getPeer();
    if (peer == nullptr)
        return std::nullopt;
    return static_cast<::Window>(reinterpret_cast<juce::pointer_sized_uint>(peer->getNativeHandle()));
}

// The display's focus given to the window, the root window when there is none, as a window manager
// gives it.
bool giveTheDisplaysFocus(std::optional<::Window> window)
{
    const auto display = openOwnConnection();
    if (display == nullptr)
        return false;
    // The window must be viewable by now, or the server answers with a BadMatch error and the
    // focus stays where it was. Should the window be unmapped later, the focus reverts to
    // PointerRoot.
    XSetInputFocus(display.get(), window.value_or(DefaultRootWindow(display.get())), RevertToPointerRoot, CurrentTime);
    XSync(display.get(), False);
    return true;
}

bool setWindowManagerState(juce::Component& topLevel, bool minimised)
{
    const auto found = findWindow(topLevel);
    if (! found)
        return false;
    const auto window = *found;
    const auto display = openOwnConnection();
    if (display == nullptr)
        return false;
    auto* x = display.get();
    const auto wmState = XInternAtom(x, "WM_STATE", False);
    const auto netWmState = XInternAtom(x, "_NET_WM_STATE", False);
    const auto hidden = XInternAtom(x, "_NET_WM_STATE_HIDDEN", False);

    // ICCCM: WM_STATE holds the state and the icon window; IconicState is 3, NormalState 1.
    const long state[] = { minimised ? IconicState : NormalState, 0 };
    if (minimised)
    {
        // Xlib takes format 32 data as an array of long, even where long has 64 bits, which is why
        // an Atom and an array of long are passed unconverted. The properties change before the
        // unmap, so a client that reacts to UnmapNotify already reads IconicState.
        XChangeProperty(
            x, window, netWmState, XA_ATOM, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&hidden), 1);
        XChangeProperty(
            x, window, wmState, wmState, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(state), 2);
        XUnmapWindow(x, window);
    }
    else
    {
        XMapWindow(x, window);
        // Removes the whole property, so any other state listed in it goes along with the hidden
        // one.
        XDeleteProperty(x, window, netWmState);
        XChangeProperty(
            x, window, wmState, wmState, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(state), 2);
    }
    XSync(x, False);
    return true;
}

// The child of the root window that holds the window: the window itself, or its frame.
std::optional<::Window> findStackedWindow(Display* display, ::Window window)
{
    // Climbs one parent per round trip. For a window W in a frame F, the first query gives F as
    // the parent, the second gives the root, and F is returned. A window directly under the root
    // is returned after one query.
    for (;;)
    {
        ::Window root = 0;
        ::Window parent = 0;
        ::Window* children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(display, window, &root, &parent, &children, &count) == 0)
            return std::nullopt;
        if (children != nullptr)
            XFree(children);
        if (parent == root || parent == 0)
            return window;
        window = parent;
    }
}

} // namespace

bool isInFrontOf(const juce::Component& topLevel, const juce::Component& other)
{
    const auto window = findWindow(topLevel);
    const auto behind = findWindow(other);
    if (! window || ! behind)
        return false;
    const auto display = openOwnConnection();
    if (display == nullptr)
        return false;
    auto* x = display.get();
    // Only children of the root appear in the list below, so a framed window has to be represented
    // by its frame.
    const auto stacked = findStackedWindow(x, *window);
    const auto stackedBehind = findStackedWindow(x, *behind);
    ::Window root = 0;
    ::Window parent = 0;
    ::Window* children = nullptr;
    unsigned int count = 0;
    if (! stacked || ! stackedBehind || XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &count) == 0)
        return false;
    // From the bottom of the stack to its top.
    const std::vector<::Window> order(children, children + count);
    if (children != nullptr)
        XFree(children);
    const auto at = std::find(order.begin(), order.end(), *stacked);
    const auto atBehind = std::find(order.begin(), order.end(), *stackedBehind);
    // With the order { A, B, C } and the windows held by C and A, the positions are 2 and 0 and
    // the answer is true. The same window on both sides gives false. Unmapped windows are listed
    // too, so this compares stacking and not visibility.
    return at != order.end() && atBehind != order.end() && at > atBehind;
}

bool minimiseAsWindowManager(juce::Component& topLevel)
{
    return setWindowManagerState(topLevel, true);
}

bool restoreAsWindowManager(juce::Component& topLevel)
{
    return setWindowManagerState(topLevel, false);
}

bool moveAsWindowManager(juce::Component& topLevel, int x, int y)
{
    const auto window = findWindow(topLevel);
    if (! window)
        return false;
    const auto display = openOwnConnection();
    if (display == nullptr)
        return false;
    // The position is relative to the window's parent: the root, or the frame if one holds the
    // window.
    XMoveWindow(display.get(), *window, x, y);
    XSync(display.get(), False);
    return true;
}

bool focusAnotherProgramAsWindowManager()
{
    return giveTheDisplaysFocus(std::nullopt);
}

bool moveThePointerOffTheWindows()
{
    const auto display = openOwnConnection();
    if (display == nullptr)
        return false;
    auto* x = display.get();
    const auto screen = DefaultScreen(x);
    // With None as the source the move is unconditional, and with the root as the destination the
    // coordinates are absolute. On a 1920 by 1080 screen the pointer lands on (1919, 1079), the
    // last pixel, so the windows must leave that corner free.
    XWarpPointer(x, None, DefaultRootWindow(x), 0, 0, 0, 0, DisplayWidth(x, screen) - 1, DisplayHeight(x, screen) - 1);
    XSync(x, False);
    return true;
}

bool focusAsWindowManager(juce::Component& topLevel)
{
    const auto window = findWindow(topLevel);
    return window && giveTheDisplaysFocus(window);
}

bool closeAsWindowManager(juce::Component& topLevel)
{
    const auto window = findWindow(topLevel);
    if (! window)
        return false;
    const auto display = openOwnConnection();
    if (display == nullptr)
        return false;
    auto* x = display.get();
    XEvent close {};
    close.xclient.type = ClientMessage;
    close.xclient.window = *window;
    close.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
    close.xclient.format = 32;
    close.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
    close.xclient.data.l[1] = CurrentTime;
    // An empty event mask sends the message to the client that created the window. A nonzero
    // result means the event went out, not that the window closed: the program still decides that
    // when it handles the message.
    const auto sent = XSendEvent(x, *window, False, NoEventMask, &close) != 0;
    XSync(x, False);
    return sent;
}

bool closeWithAltF4AsWindowManager(juce::Component& topLevel)
{
    if (! findWindow(topLevel))
        return false;
    const auto display = openOwnConnection();
    if (display == nullptr || runProcess({ "xdotool", "keydown", "Alt_L" }).exitCode != 0)
        return false;
    auto* x = display.get();
    // While this connection holds the grab, key events are reported to it and not to the focused
    // window, so the F4 below does not reach the program as a key stroke. The close message then
    // goes out with Alt still held.
    const auto grabbed
        = XGrabKeyboard(x, DefaultRootWindow(x), False, GrabModeAsync, GrabModeAsync, CurrentTime) == GrabSuccess;
    XSync(x, False);
    const auto closed
        = grabbed && runProcess({ "xdotool", "key", "F4" }).exitCode == 0 && closeAsWindowManager(topLevel);
    // Runs even when the grab, the key or the close failed, so that Alt does not stay down on the
    // display for whatever comes next.
    const auto released = runProcess({ "xdotool", "keyup", "Alt_L" }).exitCode == 0;
    XUngrabKeyboard(x, CurrentTime);
    XSync(x, False);
    return closed && released;
}

bool pressKeysOnTheDisplay(const std::vector<std::string>& keys)
{
    // Each element is a key or chord in xdotool's spelling, such as "ctrl+s", pressed in the given
    // order. No window is named, so they go to whatever has the display's focus.
    std::vector<std::string> arguments { "xdotool", "key" };
    arguments.insert(arguments.end(), keys.begin(), keys.end());
    return runProcess(arguments).exitCode == 0;
}

bool waitForDisplayFocus(juce::Component& topLevel, std::chrono::milliseconds timeout)
{
    return runMessageLoopUntil(
        [&topLevel]
        {
            const auto window = findWindow(topLevel);
            // Asking must not bring the window system into being; until it exists the condition is
            // false and the loop runs on towards the timeout.
            auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
            auto* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
            if (! window || display == nullptr)
                return false;
            ::Window focused = 0;
            int revertTo = 0;
            {
                juce::XWindowSystemUtilities::ScopedXLock lock;
                // A round trip on the framework's connection: once it returns, every event the
                // display sent before its answer waits in Xlib's queue, where the framework looks
                // only when more bytes arrive.
                XGetInputFocus(display, &focused, &revertTo);
            }
            if (focused != *window)
                return false;
            korvalund::xlibConnection::handQueuedEventsToTheFramework();
            return true;
        },
        timeout);
}

struct WindowManagerRequests::Connection
{
    struct Request
    {
        Atom type;
        ::Window window;
    };

    // Stays open as long as the object lives, because the selection of events belongs to the
    // connection and ends with it.
    OwnConnection display = openOwnConnection();
    // Oldest first and never cleared, so a request read while looking for one type can still
    // answer a later question about another.
    std::vector<Request> received;
};

WindowManagerRequests::WindowManagerRequests()
    : connection(std::make_unique<Connection>())
{
    if (auto* x = connection->display.get())
    {
        // Requests go to the root window for those that watch its children's structure; any client
        // may watch it, as long as none redirects it.
        XSelectInput(x, DefaultRootWindow(x), SubstructureNotifyMask);
        // Makes the selection take effect before the constructor returns. Requests made earlier
        // are not heard, so the object must exist before the action under test.
        XSync(x, False);
    }
}

WindowManagerRequests::~WindowManagerRequests() = default;

bool WindowManagerRequests::lastAskedBy(const juce::Component& topLevel, const char* request)
{
    auto* x = connection->display.get();
    const auto window = findWindow(topLevel);
    if (x == nullptr || ! window)
        return false;
    // Brings in what the server has already sent to this connection. A request still unsent in the
    // framework's own buffer is not among it.
    XSync(x, False);
    while (XPending(x) > 0)
    {
        XEvent event;
        XNextEvent(x, &event);
        if (event.type == ClientMessage)
            connection->received.push_back({ event.xclient.message_type, event.xclient.window });
    }
    const auto type = XInternAtom(x, request, False);
    // Searches from the newest back. If A and then B made this request, and A later made one of
    // another type, B's is found: true for B, false for A.
    const auto last = std::find_if(connection->received.rbegin(), connection->received.rend(),
        [&](const Connection::Request& received) { return received.type == type; });
    return last != connection->received.rend() && last->window == *window;
}

} // namespace testsupport
