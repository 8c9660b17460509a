/*
 * Tests the small level bars and the monitors that feed them, along with two helpers, the action
 * recorder and the page fixture. Levels are sent as UpdateMeterLevels actions on a bus, delivered
 * by draining the message loop, and then read back from bars or monitors. The shown meters sit in
 * a real desktop window with a clock that moves only when a test moves it, so envelopes fall only
 * on request. Repaints are either counted or painted frame by frame and compared with a full
 * paint.
 */
#include "testsupport/MessageLoop.h"
#include "testsupport/RepaintCounter.h"
#include "ui/look/LookAndFeel.h"
#include "ui/meters/MiniMeters.h"

#include "model/actions/InputActions.h"
#include "model/testsupport/ActionRecorder.h"
#include "model/testsupport/PageFixture.h"
#include "ui/meters/MeterLevelMonitor.h"
#include "ui/meters/MeterScale.h"

#include "korvalund/testsupport/PaintedWindow.h"

#include <gtest/gtest.h>

#include <functional>

namespace miniMetersTests
{

namespace
{

using namespace tamberly;

utils::Level dB(float decibels)
{
    return utils::Level::fromDecibels(decibels, -200.0f);
}

// The names stay the same whatever the ids, so sources from here differ only in their ids and
// availability.
StereoRoutingSource pair(int left, int right, bool available = true)
{
    StereoRoutingSource source;
    source.name = "Analogue 1 - 2";
    source.left = { vov::SourceId { left }, "Analogue 1" };
    source.right = { vov::SourceId { right }, "Analogue 2" };
    source.isAvailable = available;
    return source;
}

// Mini meters on screen in the standard theme, on a bus, with time standing still.
struct ShownMiniMeters : ::testing::Test
{
    korvalund::ActionDispatcher bus;
    std::unique_ptr<LookAndFeel> theme = LookAndFeel::standard();
    juce::Component window;
    MiniMeters meters { bus };
    juce::Time now { 1'000'000 };
    int repaints = 0;

    // The window goes on the desktop because JUCE reports a component as showing only when its
    // top-level parent has a native window, and meters that are not showing take no updates. The
    // clock reads now on each call, so a test moves time simply by changing that member.
    ShownMiniMeters()
    {
        window.setLookAndFeel(theme.get());
        window.setSize(40, 20);
        window.addAndMakeVisible(meters);
        meters.setBounds(0, 0, 20, 20);
        meters.setClock([this] { return now; });
        window.addToDesktop(juce::ComponentPeer::windowIsTemporary);
        window.setVisible(true);
    }

    // The window drops its theme here, before the theme member is destroyed, and lets go of the
    // meters it does not own.
    ~ShownMiniMeters() override
    {
        window.removeFromDesktop();
        window.removeAllChildren();
        window.setLookAndFeel(nullptr);
    }

    void send(std::vector<vov::MeterLevel> levels)
    {
        bus.dispatch<actions::UpdateMeterLevels>(std::move(levels));
        testsupport::drainMessageLoop();
    }

    // Counts the repaints that the bars ask for from now on: they repaint through the meters.
    void countRepaints() { meters.setCachedComponentImage(new testsupport::RepaintCounter(repaints)); }
};

TEST_F(ShownMiniMeters, AnEqualSourceKeepsMonitorAndBarsAndAMonoSourceLeavesOneBarAtTheRightEdge)
{
    meters.setSource(pair(1, 2));
    const auto* monitor = meters.getMonitor();
    ASSERT_EQ(meters.getBars().size(), 2u);
    const auto* left = meters.getBars()[0].get();
    // Bars are 2 wide with a gap of 1 and are placed from the right edge of the 20 wide meters:
    // the second covers 18 to 20, the first 15 to 17. Two bars therefore need 2 + 1 + 2 = 5, the
    // minimum width checked further down.
    EXPECT_EQ(left->getBounds(), juce::Rectangle<int>(15, 0, 2, 20));
    EXPECT_EQ(meters.getBars()[1]->getBounds(), juce::Rectangle<int>(18, 0, 2, 20));

    // Availability does not make another source.
    meters.setSource(pair(1, 2, false));
    // Comparing addresses shows that the monitor and bars were kept, not replaced by equal ones.
    // After the mono source is set, the old bar pointer is not used again.
    EXPECT_EQ(meters.getMonitor(), monitor);
    ASSERT_EQ(meters.getBars().size(), 2u);
    EXPECT_EQ(meters.getBars()[0].get(), left);

    meters.setSource(MonoRoutingSource { vov::SourceId { 9 }, "Analogue 9" });
    ASSERT_EQ(meters.getBars().size(), 1u);
    EXPECT_EQ(meters.getBars()[0]->getBounds(), juce::Rectangle<int>(18, 0, 2, 20));
    EXPECT_FLOAT_EQ(meters.getMinimumWidth(), 2.0f);
    EXPECT_FLOAT_EQ(MiniMeters::getMinimumWidthForNumMeters(2), 5.0f);

    meters.clearSource();
    EXPECT_TRUE(meters.getBars().empty());
    EXPECT_NE(meters.getMonitor(), nullptr);
}

TEST_F(ShownMiniMeters, BarsFollowTheEnvelopesAndRepaintOnlyForARealChange)
{
    meters.setSource(pair(1, 2));
    countRepaints();
    ASSERT_TRUE(meters.isShowing());
    const auto& bars = meters.getBars();

    // Bars take levels in the order of the update, not by channel id: source 2 is listed first, so
    // its -6 dB goes to bars[0] and source 1's -12 dB to bars[1].
    send({ { vov::SourceId { 2 }, dB(-6.0f) }, { vov::SourceId { 1 }, dB(-12.0f) } });
    EXPECT_NEAR(bars[0]->getLevel().toDecibels(), -6.0f, 1e-3f);
    EXPECT_NEAR(bars[1]->getLevel().toDecibels(), -12.0f, 1e-3f);
    EXPECT_GT(repaints, 0);

    repaints = 0;
    // Source 1 now comes first, so bars[0] goes from -6 to -5.99995 dB, too small a change to
    // repaint for, and bars[1] stays at -12.
    send({ { vov::SourceId { 1 }, dB(-6.0f + 5e-5f) }, { vov::SourceId { 2 }, dB(-12.0f) } });
    EXPECT_EQ(repaints, 0);

    // A channel missing from the update drives its bar to silence.
    send({ { vov::SourceId { 1 }, dB(-3.0f) } });
    EXPECT_NEAR(bars[0]->getLevel().toDecibels(), -3.0f, 1e-3f);
    EXPECT_EQ(bars[1]->getLevel(), utils::Level());
}

// A pair's bars repaint the rows either changed as one area over both, and only the bars that
// changed: painted frame by frame over those areas, the meters look as painted whole.
TEST_F(ShownMiniMeters, APairRepaintsTheRowsEitherBarChangedAsOneAreaThatPaintsAsAWholePaintDoes)
{
    meters.setSource(pair(1, 2));
    const auto& bars = meters.getBars();
    korvalund::testsupport::PaintedWindow painted(window, 1.0f);
    painted.paintWhole();
    const auto left = bars[0]->getBounds();
    const auto right = bars[1]->getBounds();
    const auto both = left.getUnion(right);
    struct Step
    {
        const char* name;
        double secondsLater;
        std::vector<vov::MeterLevel> levels;
        juce::Rectangle<int> reach;
    };
    // The left bar covers x from 15 to 17 and the right one 18 to 20, so their union runs from 15
    // to 20 and includes the gap. Each step builds on the one before: in the second only the left
    // level moves, from -6 to -1, while -30 is sent again for the right. The last step needs its
    // half second, because an envelope does not fall while the clock stands still.
    const Step steps[] = {
        { "both rise from silence", 0.0, { { vov::SourceId { 1 }, dB(-6.0f) }, { vov::SourceId { 2 }, dB(-30.0f) } },
            both },
        { "the left one alone rises", 0.0, { { vov::SourceId { 1 }, dB(-1.0f) }, { vov::SourceId { 2 }, dB(-30.0f) } },
            left },
        { "the right one alone rises", 0.0, { { vov::SourceId { 1 }, dB(-1.0f) }, { vov::SourceId { 2 }, dB(-20.0f) } },
            right },
        { "both fall", 0.5, { { vov::SourceId { 1 }, dB(-60.0f) }, { vov::SourceId { 2 }, dB(-60.0f) } }, both },
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.name);
        now += juce::RelativeTime::seconds(step.secondsLater);
        send(step.levels);
        const auto& areas = painted.getPendingRepaints();
        ASSERT_EQ(areas.getNumRectangles(), 1);
        const auto area = areas.getBounds();
        EXPECT_TRUE(step.reach.contains(area)) << area.toString();
        // The area must span the full width of the bars that changed, but its height may be less,
        // as only the changed rows are asked for.
        EXPECT_EQ(area.getX(), step.reach.getX());
        EXPECT_EQ(area.getRight(), step.reach.getRight());
        ASSERT_TRUE(painted.paintFrame());
        const auto difference = korvalund::testsupport::describeFirstDifference(
            painted.getImage(), korvalund::testsupport::PaintedWindow::paintEverythingOnce(window, 1.0f));
        EXPECT_FALSE(difference.has_value()) << *difference;
    }
}

// Meters not on screen (the rows of a page left for another) do no meter work: the monitor takes
// no update, no envelope moves, no bar changes or repaints. Once shown, the next update comes in.
TEST_F(ShownMiniMeters, MetersNotShownDoNoWorkHoweverTheyAreHidden)
{
    juce::Component page;
    struct Case
    {
        const char* name;
        std::function<void()> hide;
        std::function<void()> show;
    };
    const Case cases[] = {
        { "hidden", [&] { meters.setVisible(false); }, [&] { meters.setVisible(true); } },
        { "detached from the window, as a page left behind",
            [&]
            {
                // The meters stay visible in their new parent, but that parent is on no window, so
                // they are not showing.
                window.removeChildComponent(&meters);
                page.addAndMakeVisible(meters);
            },
            [&]
            {
                page.removeChildComponent(&meters);
                window.addAndMakeVisible(meters);
            } },
        { "its window off the display", [&] { window.removeFromDesktop(); },
            [&] { window.addToDesktop(juce::ComponentPeer::windowIsTemporary); } },
    };
    meters.setSource(pair(1, 2));
    countRepaints();
    const auto& bars = meters.getBars();
    // Rising from update to update, so that each is above the envelope of the one before.
    auto decibels = -40.0f;
    // Each case takes three steps of 4 dB: the first sends -36, -32 and -28, and the last ends at
    // -4, still below 0 dB. Only the middle level of each case is sent while the meters are
    // hidden.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        decibels += 4.0f;
        send({ { vov::SourceId { 1 }, dB(decibels) }, { vov::SourceId { 2 }, dB(decibels) } });
        const auto level = meters.getMonitor()->getLevel(0);
        const auto barLevel = bars[1]->getLevel();
        ASSERT_NEAR(level.toDecibels(), decibels, 1e-3f);

        c.hide();
        // Reset after hiding, since hiding may itself ask for a repaint that is no part of this
        // check.
        repaints = 0;
        decibels += 4.0f;
        send({ { vov::SourceId { 1 }, dB(decibels) }, { vov::SourceId { 2 }, dB(decibels) } });
        EXPECT_EQ(meters.getMonitor()->getLevel(0), level) << "the monitor took the update";
        EXPECT_EQ(bars[1]->getLevel(), barLevel);
        EXPECT_EQ(repaints, 0);

        c.show();
        decibels += 4.0f;
        send({ { vov::SourceId { 1 }, dB(decibels) }, { vov::SourceId { 2 }, dB(decibels) } });
        EXPECT_NEAR(bars[1]->getLevel().toDecibels(), decibels, 1e-3f);
    }
}

TEST(ActionRecorder, KeepsTypesAndPayloadsInOrder)
{
    korvalund::ActionDispatcher bus;
    // The recorder joins the bus before anything is dispatched; its records are read once the loop
    // has delivered both actions.
    test::ActionRecorder recorder(bus);
    bus.dispatch<actions::ResetAllPeakIndicators>();
    bus.dispatch<actions::UpdateMeterLevels>(std::vector { vov::MeterLevel { vov::SourceId { 3 }, dB(-6.0f) } });
    testsupport::drainMessageLoop();

    EXPECT_EQ(recorder.names(), (std::vector<std::string> { "ResetAllPeakIndicators", "UpdateMeterLevels" }));
    const auto* update = recorder.single<actions::UpdateMeterLevels>();
    ASSERT_NE(update, nullptr);
    ASSERT_EQ(update->levels.size(), 1u);
    EXPECT_NEAR(update->levels[0].level.toDecibels(), -6.0f, 1e-3f);
}

TEST(PageFixture, ShownDeviceFeedsTheMonitorsOfItsChannels)
{
    Model model;
    test::PageFixture()
        .product(0x8215)
        .sampleRate(48000)
        .input(1, "Analogue 1", InputChannel::Type::preamp, 101)
        .stereoInput(3, 4, "Analogue 3 - 4")
        .outputPair(0, 1, "Line 1 - 2")
        .mix(0, "Mix A", 20)
        .monoChannel(0, 1, "Analogue 1")
        .routing(20, 0)
        .staticMonitorSwitching({ 0, 1 })
        .showIn(model);

    const auto first = model.getInputChannel(vov::SourceId { 1 });
    const auto pairInput = model.getInputChannel(vov::SourceId { 3 });
    const auto mixes = model.getMixes();
    ASSERT_TRUE(first && pairInput);
    ASSERT_EQ(mixes.size(), 1);
    EXPECT_EQ(model.getOutputChannels().size(), 1);

    korvalund::ActionDispatcher bus;
    const auto range = getStandardMeterRange();
    // All three monitors are on the bus before the update is sent, each built from a channel or
    // mix the model returned.
    InputMeterLevelMonitor processed(*first, range, bus);
    InputMeterLevelMonitor pairMonitor(*pairInput, range, bus);
    MixBusMeterLevelMonitor mixMonitor(mixes[0], range, bus);
    // Nearly every level is its id made negative, so a value read from the wrong channel gives
    // itself away. Input 1 must show the -11 dB of 101, not its own -1. Source 4 is listed before
    // 3 and 21 before 20, so the left levels are -4 and -21 although those ids are the higher
    // ones.
    bus.dispatch<actions::UpdateMeterLevels>(std::vector<vov::MeterLevel> { { vov::SourceId { 1 }, dB(-1.0f) },
        { vov::SourceId { 101 }, dB(-11.0f) }, { vov::SourceId { 4 }, dB(-4.0f) }, { vov::SourceId { 3 }, dB(-3.0f) },
        { vov::SourceId { 21 }, dB(-21.0f) }, { vov::SourceId { 20 }, dB(-20.0f) } });
    testsupport::drainMessageLoop();

    // The input is metered after its processing; pairs in update order.
    EXPECT_NEAR(processed.getLeftLevel().toDecibels(), -11.0f, 1e-3f);
    EXPECT_NEAR(pairMonitor.getLeftLevel().toDecibels(), -4.0f, 1e-3f);
    EXPECT_NEAR(pairMonitor.getRightLevel().toDecibels(), -3.0f, 1e-3f);
    EXPECT_NEAR(mixMonitor.getLeftLevel().toDecibels(), -21.0f, 1e-3f);
    EXPECT_NEAR(mixMonitor.getRightLevel().toDecibels(), -20.0f, 1e-3f);
}

} // namespace

} // namespace miniMetersTests
