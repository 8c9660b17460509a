#pragma once

// A parent in the standard theme for interface tests: the components under test take their
// colours, fonts and knob styles from it as they do in the application window.

#include "ui/look/LookAndFeel.h"

#include "testsupport/MessageLoop.h"

#include <memory>

namespace tamberly::test
{

struct ThemedWindow : juce::Component
{
    std::unique_ptr<LookAndFeel> theme = LookAndFeel::standard();

    ThemedWindow() { setLookAndFeel(theme.get()); }

    ~ThemedWindow() override
    {
        if (isOnDesktop())
            removeFromDesktop();
        removeAllChildren();
        setLookAndFeel(nullptr);
    }

    // On the display, as a window of its own, so that clicks reach the children through its peer.
    void putOnScreen()
    {
        if (! isOnDesktop())
            addToDesktop(juce::ComponentPeer::windowIsTemporary);
        setVisible(true);
    }

    // A click at the centre of a child, delivered to whatever the window shows at that point.
    bool clickOn(const juce::Component& child, int keyModifiers = 0)
    {
        putOnScreen();
        return testsupport::clickAt(*this, testsupport::centreIn(*this, child), keyModifiers);
    }

    // A click at the centre of a child the user can see, and whatever it posted delivered; false,
    // and no click, while the child is not showing.
    bool clickOnShown(const juce::Component& child)
    {
        if (! child.isShowing())
            return false;
        const auto clicked = testsupport::clickAt(*this, testsupport::centreIn(*this, child));
        testsupport::drainMessageLoop();
        return clicked;
    }

    void paint(juce::Graphics& g) override { g.fillAll(LookAndFeel::getColourScheme(*this).background); }
};

} // namespace tamberly::test
