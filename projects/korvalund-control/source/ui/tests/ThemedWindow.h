#pragma once

// A parent in the standard theme for interface tests: the components under test take their
// colours, fonts and knob styles from it as they do in the application window.

#include "ui/look/LookAndFeel.h"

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

    void paint(juce::Graphics& g) override { g.fillAll(LookAndFeel::getColourScheme(*this).background); }
};

} // namespace tamberly::test
