/*
 * Drives a page switcher holding two bare components through a few switches, and checks after each
 * one which page has a parent, is visible and counts as shown up to its window. The components are
 * locals that their parents hold by plain pointer, so the test takes the children out of their
 * parents before they go out of scope.
 */
#include "ui/meters/MeterBar.h"
#include "ui/pages/PageSwitcher.h"

#include <gtest/gtest.h>

namespace pageSwitcherTests
{

namespace
{

using namespace tamberly;

// A page left for another is neither in the window nor visible, so nothing on it counts as shown;
// a page shown again is.
TEST(PageSwitcher, APageLeftBehindIsNotShownAndComesBackVisible)
{
    juce::Component window;
    PageSwitcher switcher;
    juce::Component inputs;
    juce::Component routing;
    juce::Component rowOnRouting;
    routing.addAndMakeVisible(rowOnRouting);
    switcher.addPage(Page::inputsPage, inputs);
    switcher.addPage(Page::routingPage, routing);
    window.addAndMakeVisible(switcher);
    window.setSize(100, 80);
    switcher.setBounds(window.getLocalBounds());
    window.addToDesktop(juce::ComponentPeer::windowIsTemporary);
    window.setVisible(true);

    switcher.switchPage(Page::routingPage);
    EXPECT_TRUE(isVisibleUpToItsWindow(rowOnRouting));
    EXPECT_EQ(routing.getBounds(), switcher.getLocalBounds());

    switcher.switchPage(Page::inputsPage);
    EXPECT_EQ(routing.getParentComponent(), nullptr);
    EXPECT_FALSE(routing.isVisible());
    EXPECT_FALSE(isVisibleUpToItsWindow(rowOnRouting));
    EXPECT_TRUE(isVisibleUpToItsWindow(inputs));

    switcher.switchPage(Page::routingPage);
    EXPECT_TRUE(routing.isVisible());
    EXPECT_TRUE(isVisibleUpToItsWindow(rowOnRouting));
    EXPECT_FALSE(inputs.isVisible());

    // Losing the desktop window leaves the visible flags set, so the next check shows that the
    // helper also asks for a real window at the top.
    window.removeFromDesktop();
    EXPECT_FALSE(isVisibleUpToItsWindow(rowOnRouting)) << "a window off the display shows nothing";
    switcher.removeAllChildren();
    routing.removeAllChildren();
    window.removeAllChildren();
}

} // namespace

} // namespace pageSwitcherTests
