#include "korvalund/platform/QueuedWindowEvents.h"
#include "testsupport/MessageLoop.h"

#include <gtest/gtest.h>

// Xlib's macros stay inside this file: it is compiled on its own.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#undef KeyPress
#include <juce_gui_basics/native/x11/juce_linux_XWindowSystem.h>

#include <chrono>

namespace queuedWindowEventsTests
{

namespace
{

struct Window : juce::Component
{
    void paint(juce::Graphics& g) override
    {
        g.fillAll(juce::Colours::grey);
        ++paints;
    }
    void mouseDown(const juce::MouseEvent&) override { ++presses; }
    void mouseUp(const juce::MouseEvent&) override { ++releases; }
    int paints = 0;
    int presses = 0;
    int releases = 0;
};

XEvent buttonEvent(::Display* display, ::Window window, int type)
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

// A click that Xlib read from the connection and keeps in its queue, as it keeps whatever comes
// while it writes a window's image: the connection has nothing left to read, so the framework never
// wakes for it, and only the watch hands it over. Both halves of the click arrive, in their order.
TEST(QueuedWindowEvents, AClickWaitingInXlibsQueueReachesTheWindow)
{
    Window window;
    window.setBounds(100, 100, 200, 150);
    window.addToDesktop(0);
    window.setVisible(true);
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return window.isShowing() && window.paints > 0; }));
    const korvalund::QueuedWindowEvents watch(window);

    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    ASSERT_NE(display, nullptr);
    const auto handle
        = static_cast<::Window>(reinterpret_cast<juce::pointer_sized_uint>(window.getPeer()->getNativeHandle()));
    {
        const juce::XWindowSystemUtilities::ScopedXLock lock;
        // Each goes to the front of the queue: the release first.
        auto release = buttonEvent(display, handle, ButtonRelease);
        auto press = buttonEvent(display, handle, ButtonPress);
        XPutBackEvent(display, &release);
        XPutBackEvent(display, &press);
    }
    EXPECT_TRUE(testsupport::runMessageLoopUntil(
        [&] { return window.presses == 1 && window.releases == 1; }, std::chrono::seconds(5)));
    EXPECT_EQ(window.presses, 1);
    EXPECT_EQ(window.releases, 1);
}

} // namespace

} // namespace queuedWindowEventsTests
