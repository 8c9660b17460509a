#include "testsupport/WindowManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <memory>

namespace testsupport
{

namespace
{

bool setWindowManagerState(juce::Component& topLevel, bool minimised)
{
    auto* peer = topLevel.getPeer();
    if (peer == nullptr)
        return false;
    const auto window = static_cast<::Window>(reinterpret_cast<juce::pointer_sized_uint>(peer->getNativeHandle()));
    const std::unique_ptr<Display, int (*)(Display*)> display(XOpenDisplay(nullptr), XCloseDisplay);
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
        XChangeProperty(
            x, window, netWmState, XA_ATOM, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&hidden), 1);
        XChangeProperty(
            x, window, wmState, wmState, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(state), 2);
        XUnmapWindow(x, window);
    }
    else
    {
        XMapWindow(x, window);
        XDeleteProperty(x, window, netWmState);
        XChangeProperty(
            x, window, wmState, wmState, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(state), 2);
    }
    XSync(x, False);
    return true;
}

} // namespace

bool minimiseAsWindowManager(juce::Component& topLevel)
{
    return setWindowManagerState(topLevel, true);
}

bool restoreAsWindowManager(juce::Component& topLevel)
{
    return setWindowManagerState(topLevel, false);
}

} // namespace testsupport
