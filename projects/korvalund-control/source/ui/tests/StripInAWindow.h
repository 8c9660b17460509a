#pragma once

// A mixer strip alone in a themed window on the display, at the size the mixer page gives it,
// over a model of its own; the actions it sends are recorded.

#include "ThemedWindow.h"

#include "model/Model.h"
#include "model/testsupport/ActionRecorder.h"

#include "korvalund/actions/ActionDispatcher.h"
#include "testsupport/MessageLoop.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tamberly::test
{

template <typename Strip>
struct StripInAWindow : testing::Test
{
    Model model;
    korvalund::ActionDispatcher dispatcher;
    ActionRecorder recorder { dispatcher };
    ThemedWindow window;
    std::unique_ptr<Strip> strip;

    ~StripInAWindow() override
    {
        window.removeAllChildren();
        strip.reset();
    }

    // The device shown, and a new strip from `make` in place of the last one; nothing recorded yet.
    void showStrip(const DeviceState& state, const std::function<std::unique_ptr<Strip>()>& make)
    {
        if (strip != nullptr)
            window.removeChildComponent(strip.get());
        strip.reset();
        model.setDevice(state);
        strip = make();
        if (strip == nullptr)
            return;
        window.setSize(200, 600);
        window.addAndMakeVisible(*strip);
        strip->setBounds(0, 0, 92, 560);
        if (! window.isOnDesktop())
        {
            window.addToDesktop(0);
            window.setVisible(true);
        }
        testsupport::drainMessageLoop();
        recorder.clear();
    }

    std::vector<std::string> sent()
    {
        testsupport::drainMessageLoop();
        return recorder.names();
    }

    juce::Point<int> centreOf(juce::Component& child) const
    {
        return window.getLocalArea(child.getParentComponent(), child.getBounds()).getCentre();
    }
};

} // namespace tamberly::test
