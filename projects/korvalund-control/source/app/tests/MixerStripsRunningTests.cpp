/*
 * Puts a channel strip and the mix bus side bar directly into a window, without the mixer page
 * around them, and checks them against a simulated Quarn. A gesture has to reach the device, the
 * device's echo has to reach the control, and no further action may come of it. SetUp connects the
 * device before it builds the strips, because they need a mix and a channel from the model. The
 * tests are tables of small functions: those about the device run on its own thread, the others on
 * the test's.
 */
#include "RunningContent.h"

#include "device/models/VirtualQuarn4thGen.h"
#include "model/actions/MixerActions.h"
#include "model/testsupport/ActionRecorder.h"
#include "model/testsupport/Ids.h"
#include "ui/mixer/MixBusSideBar.h"
#include "ui/mixer/MixerChannelStrip.h"

#include "testsupport/MessageLoop.h"

#include <gtest/gtest.h>

#include <functional>

namespace mixerStripsRunningTests
{

namespace
{

using namespace tamberly;

// A simulated Quarn through the real mediation, with a strip of the first input of its first mix and the side bar's strip of that mix, both on the desktop.
class QuarnMixerStrips : public testing::Test, protected test::RunningContent
{
protected:
    // GoogleTest skips the test's body when an ASSERT fails here but still calls TearDown, which
    // therefore has to cope with strips that were not made.
    void SetUp() override
    {
        start();
        auto options = getTamberlyQuarn4thGenOptions(VirtualDevice::InitialState::defaults);
        options.serialNumber = "TQ00000601";
        // The mediation fills the mixes' inputs in after the device shows.
        ASSERT_TRUE(connectSimulated(options, [&] { return model.hasDevice() && findFirstChannel().has_value(); }));
        mix = model.getMixes().getFirst();
        channel = findFirstChannel();
        // The side bar's constructor is given no mix, so the active one is set in the model before
        // the side bar is built.
        model.setActiveMix(mix.id);

        strip = std::make_unique<MixerChannelStrip>(mix.id, *channel, model, bus);
        sideBar = std::make_unique<MixBusSideBar>(model, bus);
        parent.addAndMakeVisible(*strip);
        parent.addAndMakeVisible(*sideBar);
        // Side by side with a gap of 8 pixels, so a click at the centre of one strip's button
        // cannot land on the other strip.
        strip->setBounds(0, 0, 92, 560);
        sideBar->setBounds(100, 0, 92, 560);
        parent.addToDesktop(0);
        parent.setVisible(true);
        testsupport::drainMessageLoop();
        // Drops what connecting and building sent, so the tests start with an empty record.
        recorder.clear();
    }

    void TearDown() override
    {
        parent.removeChildComponent(strip.get());
        parent.removeChildComponent(sideBar.get());
        // The window is open only if SetUp came far enough to open it.
        if (parent.isOnDesktop())
            parent.removeFromDesktop();
        strip.reset();
        sideBar.reset();
    }

    // The first input of the first mix, the one the mixer page shows first.
    std::optional<MixerChannel> findFirstChannel() const
    {
        const auto mixes = model.getMixes();
        if (mixes.isEmpty())
            return std::nullopt;
        // Returns from inside the loops, so empty groups are passed over and the first group with
        // a channel decides.
        for (const auto& group : mixes.getFirst().groups)
            for (const auto& candidate : group.channels)
                return candidate;
        return std::nullopt;
    }

    // Empty while no device is connected, since the mediator's weak pointer then has nothing to
    // lock.
    std::shared_ptr<VirtualDevice> device() const { return mediator->getConnectedVirtualDevice().lock(); }

    // What the simulated mixer holds now, read on the device's own thread.
    template <typename Read>
    auto onDevice(Read read)
    {
        // Holding the shared pointer keeps the device alive during the read, and get() waits for
        // the result, so capturing by reference is sound. A device must be connected, as the
        // pointer is dereferenced.
        auto simulated = device();
        return simulated->getTaskSequencer().push([&] { return read(*simulated); }).get();
    }

    // Bounds are relative to the direct parent, so the conversion starts from there and not from
    // the child.
    juce::Point<int> centreOf(juce::Component& child) const
    {
        return parent.getLocalArea(child.getParentComponent(), child.getBounds()).getCentre();
    }

    vov::SourceId source() const { return mixerChannel::getMainId(*channel); }

    // Copies taken in SetUp; they do not follow later changes. Present values are read from the
    // strip, the model or the device.
    Mix mix;
    std::optional<MixerChannel> channel;
    std::unique_ptr<MixerChannelStrip> strip;
    std::unique_ptr<MixBusSideBar> sideBar;
    test::ActionRecorder recorder { bus };
};

} // namespace

// One row of the table is one gesture, with a check for each end. The rows run in order on the
// same strips, so a later one starts from what the earlier ones left behind.
TEST_F(QuarnMixerStrips, EveryGestureReachesTheSimulatedMixerAndItsEchoMovesTheControlWithoutASecondAction)
{
    auto& controls = strip->getControls();
    auto* busStrip = sideBar->getChannelStrip();
    ASSERT_NE(busStrip, nullptr);
    auto& busControls = busStrip->getControls();
    // The rows below read these optional values without asking, so a mix or channel that lacks one
    // has to stop the test here.
    ASSERT_TRUE(mix.controls.level.has_value());
    ASSERT_TRUE(mix.controls.mute.has_value());
    ASSERT_TRUE(mixerChannel::getPan(*channel).has_value());

    struct Row
    {
        const char* action;
        std::function<void()> gesture;
        std::function<bool(VirtualDevice&)> deviceHasIt;
        std::function<bool()> controlShowsIt;
    };
    const auto id = mix.id;
    const auto src = source();
    // The device checks copy the ids they need. The pan slider counts in percent and the device in
    // fractions, so -50 on the slider is -0.5 on the device, and adding 0.5 must give nearly zero.
    const Row rows[] = {
        { "SetMixerLevel", [&] { controls.getFader().getInnerSlider().setValue(-20.0, juce::sendNotificationSync); },
            [=](VirtualDevice& d) { return d.getMixerLevel(id, src).value().isApproximatelyEqualTo(test::decibels(-20.0), 0.01f); },
            [&] { return mixerChannel::getLevel(strip->getChannel()).isApproximatelyEqualTo(test::decibels(-20.0), 0.01f); } },
        { "SetMixerPan", [&] { controls.getPanSlider().getInnerSlider().setValue(-50.0, juce::sendNotificationSync); },
            [=](VirtualDevice& d) { return std::abs(d.getMixerPan(id, src).value().value() + 0.5f) < 0.01f; },
            [&] { return std::abs(mixerChannel::getPan(strip->getChannel())->value() + 0.5f) < 0.01f; } },
        { "SetMixerMute", [&] { testsupport::clickAt(parent, centreOf(controls.getMuteButton())); },
            [=](VirtualDevice& d) { return d.getMixerMute(id, src).value(); },
            [&] { return static_cast<bool>(mixerChannel::getMute(strip->getChannel())) && controls.getMuteButton().getToggleState(); } },
        { "SetMixerSolo", [&] { testsupport::clickAt(parent, centreOf(controls.getSoloButton())); },
            [=](VirtualDevice& d) { return d.getMixerSolo(id, src).value(); },
            [&] { return static_cast<bool>(mixerChannel::getSolo(strip->getChannel())) && controls.getSoloButton().getToggleState(); } },
        { "SetMixLevel", [&] { busControls.getFader().getInnerSlider().setValue(-20.0, juce::sendNotificationSync); },
            [=](VirtualDevice& d) { return d.getMixLevel(id).value().isApproximatelyEqualTo(test::decibels(-20.0), 0.01f); },
            [&] { return model.getMix(id)->controls.level->isApproximatelyEqualTo(test::decibels(-20.0), 0.01f); } },
        { "SetMixMute", [&] { testsupport::clickAt(parent, centreOf(busControls.getMuteButton())); },
            [=](VirtualDevice& d) { return d.getMixMute(id).value(); },
            [&] { return static_cast<bool>(*model.getMix(id)->controls.mute) && busControls.getMuteButton().getToggleState(); } },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.action);
        recorder.clear();
        row.gesture();
        ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return onDevice(row.deviceHasIt) && row.controlShowsIt(); }));
        // The fader's burst of reports ends, and the echo has had every chance to send again.
        testsupport::runMessageLoopUntil([&] { return ! controls.getFader().isReportTimerRunning()
                                                      && ! busControls.getFader().isReportTimerRunning(); });
        testsupport::drainMessageLoop();
        // Compares the whole list, so the same action sent twice fails just as a foreign one does.
        EXPECT_EQ(recorder.names(), std::vector<std::string> { row.action });
    }
    // Much tighter than the 0.01 allowed on the device: the echo must not have nudged the fader
    // from the value the gesture set.
    EXPECT_NEAR(controls.getFader().getValue(), -20.0, 1e-9);
    EXPECT_NEAR(busControls.getFader().getValue(), -20.0, 1e-9);

    // The device's own change moves the fader and sends nothing.
    recorder.clear();
    // Set on the device itself, past the bus, so the change can reach the fader only as a report
    // from the device.
    onDevice([&](VirtualDevice& d) { return d.setMixerLevel(id, src, test::decibels(-30.0)).has_value(); });
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return std::abs(controls.getFader().getValue() + 30.0) < 1e-9; }));
    testsupport::drainMessageLoop();
    // The loop is drained first, so an answer that the fader queued would be on the record by now.
    EXPECT_EQ(recorder.size(), 0u);
}

// The device moves the fader or the pan away from the default that the user set before; Backspace
// sets the default again, and the device must follow, not only the control.
TEST_F(QuarnMixerStrips, BackspaceAfterTheDeviceMovedAControlAwayBringsTheDeviceBackToTheDefault)
{
    auto& controls = strip->getControls();
    auto& fader = controls.getFader();
    auto& pan = controls.getPanSlider();
    const auto id = mix.id;
    const auto src = source();
    struct Row
    {
        const char* control;
        Slider& slider;
        juce::Component& clicked;
        std::function<bool(VirtualDevice&)> moveAway;
        // Where the slider must stand after moveAway, in the slider's own units: -30 for the
        // fader's dB, -50 for a pan of -0.5.
        double shownAway;
        std::function<bool(VirtualDevice&)> deviceAtDefault;
    };
    const Row rows[] = {
        { "fader", fader, fader.getThumb(),
            [=](VirtualDevice& d) { return d.setMixerLevel(id, src, test::decibels(-30.0)).has_value(); }, -30.0,
            [=](VirtualDevice& d) { return d.getMixerLevel(id, src).value().isApproximatelyEqualTo(test::decibels(0.0), 0.01f); } },
        { "pan", pan, pan.getThumb(),
            [=](VirtualDevice& d) { return d.setMixerPan(id, src, *vov::PanPosition::construct(-0.5f)).has_value(); }, -50.0,
            [=](VirtualDevice& d) { return std::abs(d.getMixerPan(id, src).value().value()) < 0.01f; } },
    };
    // The second round is the one that matters: the last value the control sent was then already
    // the default, so a control that compares with it would send nothing.
    for (const auto& row : rows)
        for (const auto* round : { "first", "second" })
        {
            SCOPED_TRACE(std::string(row.control) + ", " + round + " time");
            ASSERT_TRUE(onDevice(row.moveAway));
            // The control has to show the device's value before the click, as the thumb's place is
            // worked out from it at that moment.
            ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return std::abs(row.slider.getValue() - row.shownAway) < 0.5; }));
            ASSERT_TRUE(testsupport::clickAt(parent, centreOf(row.clicked)));
            testsupport::drainMessageLoop();
            // Backspace is sent to the window and goes to whatever has the focus, so the click
            // must have given it to this slider.
            ASSERT_TRUE(row.slider.getInnerSlider().hasKeyboardFocus(false));
            ASSERT_TRUE(testsupport::pressKey(parent, juce::KeyPress(juce::KeyPress::backspaceKey)));
            EXPECT_TRUE(testsupport::runMessageLoopUntil([&] { return onDevice(row.deviceAtDefault); }));
            // The reports have to end before the next round moves the control away, or a late one
            // could undo that move.
            EXPECT_TRUE(testsupport::runMessageLoopUntil([&] { return ! row.slider.isReportTimerRunning(); }));
            EXPECT_NEAR(row.slider.getValue(), 0.0, 1e-9);
        }
}

} // namespace mixerStripsRunningTests
