#include "korvalund/platform/QueuedWindowEvents.h"
#include "testsupport/MessageLoop.h"

#include <gtest/gtest.h>

// Xlib's macros stay inside this file: it is compiled on its own.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#undef KeyPress
#include <juce_gui_basics/native/x11/juce_linux_XWindowSystem.h>

#include "QueuedClick.h"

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

// A click waiting in Xlib's queue (QueuedClick.h) with nothing left to read on the connection: only
// the watch hands it over. Both halves of the click arrive, in their order.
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
    queuedClick::putInXlibsQueue(display, handle);
    EXPECT_TRUE(testsupport::runMessageLoopUntil(
        [&] { return window.presses == 1 && window.releases == 1; }, std::chrono::seconds(5)));
    EXPECT_EQ(window.presses, 1);
    EXPECT_EQ(window.releases, 1);
}

} // namespace

} // namespace queuedWindowEventsTests
