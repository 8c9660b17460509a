// Test main for JUCE-using tests: the test thread is JUCE's message thread.
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <X11/Xlib.h>
#include <dlfcn.h>

namespace
{
// A bare Xvfb server has no window manager, so the _NET_WM_* atoms that JUCE looks up with
// "only if exists" are missing and its window set-up fails with BadAtom. Interning them once
// makes the server look like one with a window manager.
void internWindowManagerAtoms()
{
    auto* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return;
    const char* names[] = { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE",
        "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_WINDOW_TYPE_DIALOG", "_NET_WM_STATE",
        "_NET_WM_STATE_HIDDEN", "_NET_WM_STATE_FULLSCREEN", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_FRAME_EXTENTS",
        "_NET_WORKAREA", "_MOTIF_WM_HINTS", "_NET_WM_ICON", "_NET_WM_PID", "_NET_WM_NAME", "UTF8_STRING" };
    for (const auto* name : names)
        XInternAtom(display, name, False);
    XSync(display, False);
    XCloseDisplay(display);
}

// The framework opens libcurl at a test's first download and closes it among the static
// destructors at exit, which run before the leak check. Closing unloads the TLS libraries curl
// brought (gnutls, krb5), and the leak check, reading each thread's dynamic TLS, then follows
// their stale entries and crashes about one run in three. Opened here first and never unloaded,
// the framework's own open and close only count it up and down. The same names, in the same order.
void keepLibcurlLoaded()
{
    for (const auto* name : { "libcurl.so", "libcurl.so.4", "libcurl.so.3" })
        if (dlopen(name, RTLD_LAZY | RTLD_NODELETE) != nullptr)
            return;
}
} // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    internWindowManagerAtoms();
    keepLibcurlLoaded();
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
