#include "korvalund/widgets/LookAndFeel.h"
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
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace frameFlushTests
{

namespace
{

using namespace std::chrono_literals;

// A patch of one colour, painted where the test asks.
struct Patch : juce::Component
{
    void paint(juce::Graphics& g) override { g.fillAll(colour); }
    juce::Colour colour = juce::Colours::black;
};

// A window of the kit's look and feel with a row of small patches, as a page's meter bars lie:
// each patch a rectangle of its own in a frame's repaint. The turn that painted the window's
// paint number n has ended once `endedTurnOfPaint` reaches n: the window posts that from its paint,
// after whatever the frame's painting posted, and calls `atTheEndOfTheTurnOfPaint` there, before
// the message thread reads the display connection again.
struct Window : juce::Component
{
    static constexpr int patchCount = 40;

    Window()
    {
        setLookAndFeel(&lookAndFeel);
        for (int index = 0; index < patchCount; ++index)
        {
            auto& patch = *patches.emplace_back(std::make_unique<Patch>());
            patch.setInterceptsMouseClicks(false, false);
            addAndMakeVisible(patch);
        }
        setSize(440, 200);
    }
    ~Window() override
    {
        *alive = false;
        setLookAndFeel(nullptr);
    }

    void resized() override
    {
        for (int index = 0; index < patchCount; ++index)
            patches[std::size_t(index)]->setBounds(10 + index * 10, 60, 6, 80);
    }

    void paint(juce::Graphics& g) override
    {
        g.fillAll(background);
        juce::MessageManager::callAsync(
            [this, alive = alive, paint = ++paints]
            {
                if (! *alive)
                    return;
                endedTurnOfPaint = paint;
                if (atTheEndOfTheTurnOfPaint)
                    atTheEndOfTheTurnOfPaint(paint);
            });
    }

    void mouseDown(const juce::MouseEvent&) override { ++presses; }
    void mouseUp(const juce::MouseEvent&) override { ++releases; }

    ::Window handle() const
    {
        return static_cast<::Window>(reinterpret_cast<juce::pointer_sized_uint>(getPeer()->getNativeHandle()));
    }

    korvalund::LookAndFeel lookAndFeel;
    std::vector<std::unique_ptr<Patch>> patches;
    juce::Colour background = juce::Colours::darkgrey;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
    int paints = 0;
    int endedTurnOfPaint = 0;
    std::function<void(int paint)> atTheEndOfTheTurnOfPaint;
    int presses = 0;
    int releases = 0;
};

// The window's pixels as the server shows them, read on a connection of the test's own. The
// framework's connection is not touched: what its Xlib holds back stays there.
class Server
{
public:
    Server()
        : display(XOpenDisplay(nullptr))
    {
    }
    ~Server()
    {
        if (display != nullptr)
            XCloseDisplay(display);
    }
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    explicit operator bool() const { return display != nullptr; }

    // Whether every point shows its colour, asked again until it does or 5 s pass. The message
    // thread stays still meanwhile: what reaches the server must have left in the turn that painted.
    bool showsWithin5s(::Window window, const std::vector<std::pair<juce::Point<int>, juce::Colour>>& points) const
    {
        for (const auto deadline = std::chrono::steady_clock::now() + 5s;;)
        {
            if (shows(window, points))
                return true;
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(5ms);
        }
    }

    bool shows(::Window window, const std::vector<std::pair<juce::Point<int>, juce::Colour>>& points) const
    {
        XWindowAttributes attributes {};
        if (XGetWindowAttributes(display, window, &attributes) == 0 || attributes.map_state != IsViewable)
            return false;
        auto* image = XGetImage(
            display, window, 0, 0, unsigned(attributes.width), unsigned(attributes.height), AllPlanes, ZPixmap);
        if (image == nullptr)
            return false;
        bool all = true;
        for (const auto& [point, colour] : points)
        {
            const auto pixel = XGetPixel(image, point.x, point.y) & 0xffffff;
            all = all && pixel == (colour.getARGB() & 0xffffff);
        }
        XDestroyImage(image);
        return all;
    }

private:
    ::Display* display;
};

// What a frame changes.
struct Change
{
    const char* what;
    void (*apply)(Window&);
};

juce::Colour changed(int index)
{
    return juce::Colour::fromRGB(juce::uint8(200 + index), juce::uint8(40 + index * 4), juce::uint8(90));
}

std::vector<std::pair<juce::Point<int>, juce::Colour>> expected(const Window& window)
{
    std::vector<std::pair<juce::Point<int>, juce::Colour>> points;
    points.emplace_back(juce::Point<int>(3, 3), window.background);
    for (const auto& patch : window.patches)
        points.emplace_back(patch->getBounds().getCentre(), patch->colour);
    return points;
}

// Shows the window and waits until the server shows it as painted, the message loop running.
bool showSettled(Window& window)
{
    window.setTopLeftPosition(100, 100);
    window.setVisible(true);
    window.addToDesktop(0);
    if (! testsupport::runMessageLoopUntil([&] { return window.isShowing() && window.paints > 0; }))
        return false;
    const Server server;
    return server && testsupport::runMessageLoopUntil([&] { return server.shows(window.handle(), expected(window)); });
}

} // namespace

// A frame is on the server once the turn of the message thread that painted it has ended, with no
// input and no further turn after it: a repaint that a phone, MIDI or the device caused, and the
// meters' dozens of small rectangles in one frame, none of them left for a later frame; the whole
// window; and the window's first paint.
TEST(FrameFlush, AFramePaintedReachesTheServerInTheTurnThatPaintedIt)
{
    const Server server;
    ASSERT_TRUE(server);
    const Change changes[] = {
        { "one rectangle",
            [](Window& window)
            {
                window.patches[7]->colour = changed(7);
                window.patches[7]->repaint();
            } },
        { "forty small rectangles",
            [](Window& window)
            {
                for (int index = 0; index < Window::patchCount; ++index)
                {
                    window.patches[std::size_t(index)]->colour = changed(index);
                    window.patches[std::size_t(index)]->repaint();
                }
            } },
        { "the whole window",
            [](Window& window)
            {
                window.background = juce::Colours::darkcyan;
                for (int index = 0; index < Window::patchCount; ++index)
                    window.patches[std::size_t(index)]->colour = changed(Window::patchCount - index);
                window.repaint();
            } },
    };
    for (const auto& change : changes)
    {
        SCOPED_TRACE(change.what);
        Window window;
        ASSERT_TRUE(showSettled(window));
        const auto paints = window.paints;
        change.apply(window);
        ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return window.endedTurnOfPaint > paints; }));
        EXPECT_TRUE(server.showsWithin5s(window.handle(), expected(window)));
    }
}

// Asked as the turn that painted ends, the message thread held there: a new window's events (its
// mapping, its exposure) keep coming for a while, and the framework's reading of them sends Xlib's
// buffer too, so that a frame left there would reach the server a turn later all the same.
TEST(FrameFlush, AWindowsFirstPaintReachesTheServerInTheTurnThatPaintedIt)
{
    const Server server;
    ASSERT_TRUE(server);
    Window window;
    window.background = juce::Colours::darkolivegreen;
    std::optional<bool> shown;
    window.atTheEndOfTheTurnOfPaint = [&](int paint)
    {
        if (paint == 1)
            shown = server.showsWithin5s(window.handle(), expected(window));
    };
    window.setTopLeftPosition(100, 100);
    window.setVisible(true);
    window.addToDesktop(0);
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return shown.has_value(); }));
    EXPECT_TRUE(*shown);
}

// Sending a frame reads what the server sent meanwhile into Xlib's queue, where the framework, which
// wakes only for bytes on the connection, does not look: a click read so still acts at once.
TEST(FrameFlush, AClickWaitingInXlibsQueueWhenAFrameIsSentReachesTheWindow)
{
    Window window;
    ASSERT_TRUE(showSettled(window));
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    ASSERT_NE(display, nullptr);
    queuedClick::putInXlibsQueue(display, window.handle());
    window.patches[3]->colour = changed(3);
    window.patches[3]->repaint();
    EXPECT_TRUE(testsupport::runMessageLoopUntil(
        [&] { return window.presses == 1 && window.releases == 1; }, std::chrono::seconds(5)));
}

} // namespace frameFlushTests
