/*
 * Checks the message loop helper and the pointer helpers built around a window's peer. The first
 * test covers both ways a wait can end, the condition coming true or the timeout; the second sends
 * clicks, drags and wheel turns at overlapping components and looks at which one received them.
 */
#include "testsupport/MessageLoop.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <thread>

namespace messageLoopTests
{

namespace
{

TEST(MessageLoop, DeliversMessagesPostedFromAnotherThread)
{
    bool delivered = false;
    // The posted function runs on this thread, inside the loop below, so a plain bool is enough.
    std::thread poster([&] { juce::MessageManager::callAsync([&] { delivered = true; }); });
    EXPECT_TRUE(testsupport::runMessageLoopUntil([&] { return delivered; }));
    poster.join();
    EXPECT_FALSE(testsupport::runMessageLoopUntil([] { return false; }, std::chrono::milliseconds(20)));
}

// Records what the pointer does to it.
struct PointerProbe : juce::Component
{
    int presses = 0;
    int drags = 0;
    float wheel = 0.0f;
    juce::Point<int> lastDrag;
    void mouseDown(const juce::MouseEvent&) override { ++presses; }
    void mouseDrag(const juce::MouseEvent& event) override
    {
        ++drags;
        lastDrag = event.getPosition();
    }
    void mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails& details) override
    {
        wheel += details.deltaY;
    }
};

// The clicks, drags and wheel turns of the kit go through the window's peer, so whatever lies on
// top at the point receives them, as from a real mouse; triggerClick() would have reached the
// button under the cover.
TEST(MessageLoop, PointerEventsReachWhatLiesUnderThePointAndScreenshotsAreWritten)
{
    juce::Component window;
    window.setBounds(0, 0, 300, 100);
    juce::TextButton button("Press");
    int clicks = 0;
    button.onClick = [&] { ++clicks; };
    button.setBounds(0, 0, 200, 40);
    PointerProbe cover;
    cover.setBounds(100, 0, 200, 100);
    window.addAndMakeVisible(button);
    // Added after the button, so it lies above it where the two overlap, from x = 100 to 200.
    window.addAndMakeVisible(cover);
    // Gives the window the peer that the pointer events travel through.
    window.addToDesktop(juce::ComponentPeer::windowIsTemporary);
    window.setVisible(true);

    EXPECT_TRUE(testsupport::clickAt(window, { 50, 20 }));
    EXPECT_EQ(clicks, 1);
    // The button's centre is (100, 20), and the cover starts at x = 100, so this point already
    // belongs to the cover.
    EXPECT_TRUE(testsupport::clickAt(window, testsupport::centreIn(window, button)));
    EXPECT_EQ(clicks, 1) << "the cover lies over the button's centre";
    EXPECT_EQ(cover.presses, 1);

    EXPECT_TRUE(testsupport::dragFrom(window, { 150, 80 }, { 150, 40 }));
    EXPECT_EQ(cover.presses, 2);
    EXPECT_GT(cover.drags, 0);
    // Positions arrive relative to the cover: the drag ends at (150, 40) in the window, and the
    // cover's origin is (100, 0).
    EXPECT_EQ(cover.lastDrag, juce::Point<int>(50, 40));

    EXPECT_TRUE(testsupport::scrollAt(window, { 150, 50 }, 0.25f));
    EXPECT_FLOAT_EQ(cover.wheel, 0.25f);

    // Never put on the desktop, so it has no peer.
    juce::Component offScreen;
    EXPECT_FALSE(testsupport::clickAt(offScreen, { 1, 1 })) << "nothing to click through";

    const auto file = juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile("kc-button.png");
    EXPECT_TRUE(testsupport::saveScreenshot(window, file));
    EXPECT_GT(file.getSize(), 0);
    file.deleteFile();
    window.removeFromDesktop();
}

} // namespace

} // namespace messageLoopTests
