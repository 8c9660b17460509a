#pragma once

// The application's main content as it runs: the real model, bus, view mediator and device
// mediation, on a registry that finds no hardware, under the standard theme in a window-sized
// parent, with the preferences in a folder of its own. The mediation's delays fire when the test
// says. Message thread only.

#include "app/ApplicationContent.h"
#include "app/ViewMediator.h"

#include "device/VovMediator.h"
#include "device/testsupport/MediationKit.h"
#include "model/actions/PageActions.h"
#include "model/actions/SimulatedDeviceActions.h"
#include "ui/look/LookAndFeel.h"

#include "korvalund/platform/CommandLine.h"

#include "testsupport/MessageLoop.h"
#include "testsupport/Process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace tamberly::test
{

// Whether the window, painted now, shows the outline's ring round the component: the middle of
// each side of the ring in the colour the component asks for.
inline bool isOutlinePaintedRound(
    const korvalund::FocusOutline& outline, juce::Component& window, const juce::Component& focused)
{
    if (outline.getOutlinedComponent() != &focused || ! outline.isOutlineShowing())
        return false;
    const auto ring = window.getLocalArea(&outline, outline.getCanvas().getBounds());
    const auto image = window.createComponentSnapshot(window.getLocalBounds());
    const auto colour = focused.findColour(korvalund::FocusOutline::outlineColourId, true);
    const auto near = [](juce::Colour a, juce::Colour b)
    {
        return std::abs(a.getRed() - b.getRed()) + std::abs(a.getGreen() - b.getGreen())
            + std::abs(a.getBlue() - b.getBlue())
            < 24;
    };
    // A pixel in from the canvas's edge: the ring is two pixels wide.
    const juce::Point<int> sides[]
        = { { ring.getX() + 1, ring.getCentreY() }, { ring.getRight() - 2, ring.getCentreY() },
              { ring.getCentreX(), ring.getY() + 1 }, { ring.getCentreX(), ring.getBottom() - 2 } };
    return std::all_of(std::begin(sides), std::end(sides),
        [&](juce::Point<int> side) { return near(image.getPixelAt(side.x, side.y), colour); });
}

// Presses Tab in the window until the focus comes round to a stop it was on before, or at most
// `presses` times, and hands each slider it stops on to `onSlider`.
inline void walkTabStopsFindingSliders(
    juce::Component& window, int presses, const std::function<void(juce::Slider& slider, int stop)>& onSlider)
{
    std::vector<juce::Component*> stops;
    for (int press = 0; press < presses; ++press)
    {
        testsupport::pressKey(window, juce::KeyPress(juce::KeyPress::tabKey));
        testsupport::drainMessageLoop();
        auto* focused = juce::Component::getCurrentlyFocusedComponent();
        if (focused == nullptr)
        {
            ADD_FAILURE() << "Tab left no component focused";
            return;
        }
        if (std::find(stops.begin(), stops.end(), focused) != stops.end())
            return;
        stops.push_back(focused);
        if (auto* slider = dynamic_cast<juce::Slider*>(focused))
            onSlider(*slider, static_cast<int>(stops.size()));
    }
}

struct RunningContent
{
    RunningContent()
    {
        parent.setLookAndFeel(theme.get());
        parent.setSize(1000, 640);
    }

    ~RunningContent()
    {
        if (parent.isOnDesktop())
            parent.removeFromDesktop();
        content.reset();
        mediator.reset();
        viewMediator.reset();
        testsupport::drainMessageLoop();
        parent.setLookAndFeel(nullptr);
    }

    RunningContent(const RunningContent&) = delete;
    RunningContent& operator=(const RunningContent&) = delete;

    // The view mediator, past the loading page unless the test watches it, then the mediation and
    // the content over the parent.
    void start(bool pastLoadingPage = true)
    {
        viewMediator = std::make_unique<ViewMediator>(model, bus, ViewMediator::isFirstRun());
        if (pastLoadingPage)
            bus.dispatch<actions::DismissLoadingPage>();
        testsupport::drainMessageLoop();
        mediator = VovMediator::create(model, bus, { mediationkit::makeRegistryWithoutTransport, delays });
        content = std::make_unique<ApplicationContent>(model, bus, target);
        parent.addAndMakeVisible(*content);
        content->setBounds(parent.getLocalBounds());
        // In a window of its own, so that clicks reach the content through the display's peer.
        parent.addToDesktop(juce::ComponentPeer::windowIsTemporary);
        parent.setVisible(true);
        testsupport::drainMessageLoop();
    }

    // The parent again as a plain window on the display, the dialog host's own pass first: with no
    // dialog it keeps out of the way of the window's clicks.
    void putOnDisplay()
    {
        content->getModalHost().updateDialogVisibility();
        parent.addToDesktop(0);
        parent.setVisible(true);
        testsupport::drainMessageLoop();
    }

    // Connects the simulated device as the developer dialog does; true once `shown` holds.
    bool connectSimulated(const VirtualDevice::Options& options, const std::function<bool()>& shown)
    {
        bus.dispatch<actions::ConnectVirtualDevice>(options);
        return testsupport::runMessageLoopUntil(shown);
    }

    // An available pair of some source group that does not feed the line now, with its group's
    // name: the two items a user opens in a line's drop-down to change its source.
    std::optional<std::pair<juce::String, StereoRoutingSource>> findOtherStereoSource(
        const std::optional<vov::SourceId>& current) const
    {
        for (const auto& group : model.getRoutingSourceGroups())
            for (const auto& source : group.sources)
                if (const auto* pair = std::get_if<StereoRoutingSource>(&source);
                    pair != nullptr && pair->isAvailable && current != pair->left.id)
                    return std::make_pair(group.name, *pair);
        return std::nullopt;
    }

    // Whether the window, painted now, shows the focus outline's ring round the component.
    bool isOutlinePaintedRound(const juce::Component& focused)
    {
        return test::isOutlinePaintedRound(content->getFocusOutline(), parent, focused);
    }

    testsupport::TemporaryDirectory folder;
    korvalund::ScopedCommandLine commandLine { juce::StringArray { "--bypass-first-run-experience",
        "--custom-user-preferences-location=" + juce::String(folder.path().string()) } };
    std::unique_ptr<LookAndFeel> theme = LookAndFeel::standard();
    juce::Component parent;
    Model model;
    korvalund::ActionDispatcher bus;
    CommandManager commands;
    CommandTarget target { commands, bus };
    std::shared_ptr<mediationkit::ManualDelays> delays = std::make_shared<mediationkit::ManualDelays>();
    std::unique_ptr<ViewMediator> viewMediator;
    std::shared_ptr<VovMediator> mediator;
    std::unique_ptr<ApplicationContent> content;
};

} // namespace tamberly::test
