#pragma once

// Counts the repaints a component asks for. It stands in for the component's image cache, which
// each repaint request reaches first, and keeps the request from going further:
//
//     int repaints = 0;
//     bar.setCachedComponentImage(new testsupport::RepaintCounter(repaints));

#include <juce_gui_basics/juce_gui_basics.h>

namespace testsupport
{

struct RepaintCounter : juce::CachedComponentImage
{
    explicit RepaintCounter(int& countToRaise)
        : count(countToRaise)
    {
    }
    void paint(juce::Graphics&) override { }
    bool invalidateAll() override
    {
        ++count;
        return false;
    }
    bool invalidate(const juce::Rectangle<int>&) override
    {
        ++count;
        return false;
    }
    void releaseResources() override { }

    int& count;
};

} // namespace testsupport
