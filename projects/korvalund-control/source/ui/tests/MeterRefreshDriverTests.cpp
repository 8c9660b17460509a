#include "ThemedWindow.h"

#include "testsupport/MessageLoop.h"
#include "testsupport/RepaintCounter.h"
#include "testsupport/WindowManager.h"
#include "ui/inputs/InputChannelControls.h"
#include "ui/look/LookAndFeel.h"
#include "ui/metering/LabelledMeter.h"
#include "ui/meters/MeterLevelMonitor.h"
#include "ui/meters/MeterRefreshDriver.h"
#include "ui/meters/MeterScale.h"
#include "ui/meters/MonoLevelMeter.h"

#include "korvalund/platform/WindowMinimisationWatcher.h"
#include "korvalund/widgets/BorderedPanel.h"

#include "model/actions/InputActions.h"

#include <gtest/gtest.h>

#include <functional>
#include <type_traits>
#include <utility>

namespace meterRefreshDriverTests
{

namespace
{

using namespace tamberly;

// The meters of a page share its refresh instead of running a framework timer each.
static_assert(! std::is_base_of_v<juce::Timer, LabelledMeter>);
static_assert(! std::is_base_of_v<juce::Timer, InputChannelControls>);

struct RefreshedPage : test::ThemedWindow, MeterRefreshHost
{
    MeterRefreshDriver driver { *this };
    MeterRefreshDriver& getMeterRefreshDriver() override { return driver; }
};

struct CountingMeter : juce::Component, MeterRefreshClient
{
    void parentHierarchyChanged() override { joinPageMeterRefresh(*this); }
    void refreshMeter() override { ++refreshes; }
    int refreshes = 0;
};

TEST(MeterRefreshDriver, OneRefreshFeedsEveryMeterOfAShownPageAndNoneOfAHiddenOne)
{
    juce::Component window;
    window.setBounds(0, 0, 400, 300);
    juce::Component holder;
    holder.setBounds(window.getLocalBounds());
    window.addAndMakeVisible(holder);
    RefreshedPage page;
    page.setBounds(holder.getLocalBounds());
    std::vector<std::unique_ptr<CountingMeter>> meters;
    for (int i = 0; i < 10; ++i)
    {
        meters.push_back(std::make_unique<CountingMeter>());
        page.addAndMakeVisible(*meters.back());
    }
    EXPECT_EQ(page.driver.getNumClients(), 10u);
    EXPECT_FALSE(page.driver.isRefreshing()) << "not on any window yet";

    holder.addAndMakeVisible(page);
    window.addToDesktop(0);
    window.setVisible(true);
    EXPECT_TRUE(page.driver.isRefreshing());
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return meters.back()->refreshes > 1; }));
    for (const auto& meter : meters)
        EXPECT_GT(meter->refreshes, 0);

    struct Case
    {
        const char* name;
        juce::Component& hidden;
    };
    const Case cases[]
        = { { "the page hidden", page }, { "a parent of the page hidden", holder }, { "the window hidden", window } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        c.hidden.setVisible(false);
        EXPECT_FALSE(page.driver.isRefreshing());
        c.hidden.setVisible(true);
        EXPECT_TRUE(page.driver.isRefreshing());
    }

    // A meter taken off the page leaves its refresh; one destroyed on it too.
    page.removeChildComponent(meters.front().get());
    EXPECT_FALSE(meters.front()->isFedByMeterRefresh());
    meters.pop_back();
    EXPECT_EQ(page.driver.getNumClients(), 8u);
    window.removeFromDesktop();
}

// A meter's refresh may take others off the page (a strip rebuilt by what it shows): those that
// left are not refreshed, those that stay are, however often the refresh runs.
TEST(MeterRefreshDriver, ARefreshSkipsTheMetersThatLeftDuringIt)
{
    struct LeavingMeter : CountingMeter
    {
        std::function<void()> onRefresh;
        void refreshMeter() override
        {
            CountingMeter::refreshMeter();
            if (onRefresh)
                std::exchange(onRefresh, {})();
        }
    };
    RefreshedPage page;
    page.setBounds(0, 0, 100, 100);
    LeavingMeter first;
    auto destroyed = std::make_unique<CountingMeter>();
    CountingMeter taken;
    CountingMeter kept;
    for (juce::Component* meter :
        { static_cast<juce::Component*>(&first), static_cast<juce::Component*>(destroyed.get()),
            static_cast<juce::Component*>(&taken), static_cast<juce::Component*>(&kept) })
        page.addAndMakeVisible(*meter);
    first.onRefresh = [&]
    {
        destroyed.reset();
        page.removeChildComponent(&taken);
    };
    page.driver.refreshNow();
    EXPECT_EQ(first.refreshes, 1);
    EXPECT_EQ(taken.refreshes, 0);
    EXPECT_EQ(kept.refreshes, 1);
    page.driver.refreshNow();
    EXPECT_EQ(first.refreshes, 2);
    EXPECT_EQ(taken.refreshes, 0);
    EXPECT_EQ(kept.refreshes, 2);
}

// A meter that repaints at a refresh after its levels changed, as a bar does, and counts its
// paints.
struct PaintingMeter : CountingMeter
{
    void refreshMeter() override
    {
        CountingMeter::refreshMeter();
        if (std::exchange(changed, false))
            repaint();
    }
    void paint(juce::Graphics& g) override
    {
        ++paints;
        if (onPaint)
            onPaint();
        g.fillAll(juce::Colours::green);
    }
    bool changed = false;
    int paints = 0;
    std::function<void()> onPaint;
};

// The bars of a page and of the panel beside it change in the turn in which the levels arrive, and
// are painted in it, so that all of them paint together and no frame later, rather than on a clock
// of each page's own.
TEST(MeterRefreshDriver, ArrivingLevelsRefreshAndPaintEveryShownPageInTheirOwnTurn)
{
    test::ThemedWindow window;
    window.setSize(400, 300);
    RefreshedPage page;
    RefreshedPage panel;
    PaintingMeter onPage;
    PaintingMeter onPanel;
    page.addAndMakeVisible(onPage);
    panel.addAndMakeVisible(onPanel);
    window.addAndMakeVisible(page);
    window.addAndMakeVisible(panel);
    page.setBounds(0, 0, 200, 300);
    panel.setBounds(200, 0, 200, 300);
    onPage.setBounds(10, 10, 20, 200);
    onPanel.setBounds(10, 10, 20, 200);
    int frames = 0;
    int frameOfLastPaint = 0;
    const juce::VBlankAttachment frameCounter(&window, [&] { ++frames; });
    onPage.onPaint = onPanel.onPaint = [&] { frameOfLastPaint = frames; };
    window.putOnScreen();
    ASSERT_TRUE(page.driver.isRefreshing() && panel.driver.isRefreshing());

    korvalund::ActionDispatcher bus;
    InputMeterLevelMonitor monitor(std::vector { vov::SourceId { 1 } }, getStandardMeterRange(), bus);
    std::pair<int, int> whenTaken;
    monitor.onLevelsUpdated = [&]
    {
        whenTaken = { onPage.refreshes, onPanel.refreshes };
        onPage.changed = onPanel.changed = true;
    };
    // Hears the update after the monitors have taken it, in the same turn.
    struct AfterTheMonitors : korvalund::ActionDispatcher::Listener
    {
        std::function<void()> onUpdate;
        void handleAction(const korvalund::Action& action) override
        {
            if (action.to<actions::UpdateMeterLevels>() != nullptr)
                onUpdate();
        }
    } after;
    std::pair<int, int> afterTaken;
    std::pair<int, int> paintedInTurn;
    after.onUpdate = [&]
    {
        afterTaken = { onPage.refreshes, onPanel.refreshes };
        paintedInTurn = { onPage.paints, onPanel.paints };
    };
    bus.addListenerFor<actions::UpdateMeterLevels>(after);

    for (int update = 0; update < 3; ++update)
    {
        SCOPED_TRACE(update);
        // Two frames after the window's last paint, the display has shown it and takes a new one.
        ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return frames >= frameOfLastPaint + 2; }));
        const std::pair paintsBefore { onPage.paints, onPanel.paints };
        bus.dispatch<actions::UpdateMeterLevels>(std::vector { vov::MeterLevel { vov::SourceId { 1 }, {} } });
        testsupport::drainMessageLoop();
        EXPECT_EQ(afterTaken.first, whenTaken.first + 1);
        EXPECT_EQ(afterTaken.second, whenTaken.second + 1);
        EXPECT_GT(paintedInTurn.first, paintsBefore.first);
        EXPECT_GT(paintedInTurn.second, paintsBefore.second);
    }
    bus.removeListener(after);
    window.removeAllChildren();
}

// While levels stop coming the envelopes still fall: the meters refresh at the window's frames at
// their own rate, with no clock of their own.
TEST(MeterRefreshDriver, WithoutLevelsTheFramesRefreshAtTheMetersRate)
{
    test::ThemedWindow window;
    window.setSize(100, 100);
    RefreshedPage page;
    CountingMeter meter;
    page.addAndMakeVisible(meter);
    window.addAndMakeVisible(page);
    page.setBounds(window.getLocalBounds());
    window.putOnScreen();
    int frames = 0;
    const juce::VBlankAttachment frameCounter(&window, [&] { ++frames; });
    const auto started = juce::Time::getMillisecondCounter();
    const auto refreshesBefore = meter.refreshes;
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return meter.refreshes >= refreshesBefore + 6; }));
    const auto elapsed = juce::Time::getMillisecondCounter() - started;
    // Six refreshes at 30 a second take at least five of the meters' frames, however fast the
    // window's frames come.
    EXPECT_GE(elapsed, 5u * (1000u / MeterRefreshDriver::refreshHz));
    EXPECT_GT(frames, 0);
    window.removeAllChildren();
}

// A window manager minimises a window by setting its state and unmapping it, and restores it by
// mapping it again, which the framework on this platform does not pass on by itself: the window's
// watcher does, as the application's main window has one.
TEST(MeterRefreshDriver, AMinimisedWindowCopiesNothingUntilRestored)
{
    juce::DocumentWindow window("Meters", juce::Colours::black, juce::DocumentWindow::allButtons, false);
    korvalund::WindowMinimisationWatcher minimisation(window);
    window.setUsingNativeTitleBar(true);
    RefreshedPage page;
    page.setSize(300, 200);
    CountingMeter meter;
    page.addAndMakeVisible(meter);
    window.setContentNonOwned(&page, true);
    window.addToDesktop();
    window.setVisible(true);
    ASSERT_TRUE(minimisation.isWatching());
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return meter.refreshes > 1; }));

    ASSERT_TRUE(testsupport::minimiseAsWindowManager(window));
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return ! page.driver.isRefreshing(); }));
    EXPECT_FALSE(page.isShowing()) << "the framework reads the window's state as minimised";
    const auto whileMinimised = meter.refreshes;
    testsupport::drainMessageLoop();
    EXPECT_EQ(meter.refreshes, whileMinimised);

    ASSERT_TRUE(testsupport::restoreAsWindowManager(window));
    EXPECT_TRUE(testsupport::runMessageLoopUntil([&] { return meter.refreshes > whileMinimised + 1; }));
    EXPECT_TRUE(page.driver.isRefreshing());
    window.clearContentComponent();
}

TEST(MeterRefreshDriver, ALevelThatDidNotChangeRepaintsNothing)
{
    Model model;
    DeviceState state;
    InputChannel input;
    input.id = vov::SourceId { 1 };
    input.shortName = "1";
    state.inputGroups.add(InputGroup { "Analogue", { input } });
    model.setDevice(state);
    korvalund::ActionDispatcher bus;
    RefreshedPage page;
    page.setBounds(0, 0, 100, 300);
    LabelledMeter meter(input, LabelledMeter::LegendingStyle::numbered, false, 8.0f, model, bus);
    page.addAndMakeVisible(meter);
    meter.setBounds(page.getLocalBounds());
    page.addToDesktop(0);
    page.setVisible(true);
    // The envelope stands still: time does not move.
    const auto now = juce::Time::getCurrentTime();
    meter.getLevelMonitor()->setClock([now] { return now; });
    auto& bar = meter.getMonoMeter()->getBar();
    EXPECT_TRUE(bar.isOpaqueOverBackdrop()) << "what lies behind a bar never paints for it";
    int repaints = 0;
    bar.getChildComponent(0)->setCachedComponentImage(new testsupport::RepaintCounter(repaints));

    bus.dispatch<actions::UpdateMeterLevels>(
        std::vector<vov::MeterLevel> { { vov::SourceId { 1 }, utils::Level::fromDecibels(-12.0f, -200.0f) } });
    testsupport::drainMessageLoop();
    page.driver.refreshNow();
    EXPECT_GT(repaints, 0);
    const auto afterChange = repaints;
    page.driver.refreshNow();
    page.driver.refreshNow();
    EXPECT_EQ(repaints, afterChange) << "unchanged levels";
    page.removeFromDesktop();
}

// Records the areas a bar's canvas asks to have repainted, and keeps the requests from going
// further.
struct RepaintAreaRecorder : juce::CachedComponentImage
{
    explicit RepaintAreaRecorder(juce::RectangleList<int>& areasToFill)
        : areas(areasToFill)
    {
    }
    void paint(juce::Graphics&) override { }
    bool invalidateAll() override
    {
        areas.add(juce::Rectangle<int>(-10000, -10000, 20000, 20000));
        return false;
    }
    bool invalidate(const juce::Rectangle<int>& area) override
    {
        areas.add(area);
        return false;
    }
    void releaseResources() override { }
    juce::RectangleList<int>& areas;
};

// The rows of the bar's drawing at a level.
juce::Image drawnBarAt(MeterBar& bar, const utils::Level& level)
{
    bar.setLevel(level);
    juce::Image image(juce::Image::ARGB, bar.getWidth(), bar.getHeight(), true);
    juce::Graphics g(image);
    bar.drawBar(g);
    return image;
}

// A new level repaints only the rows between the old and the new top of the fill, and every row
// whose pixels change lies among them: a bar left partly unpainted would show a stale level.
TEST(MeterRefreshDriver, ANewLevelRepaintsEveryChangedRowAndOnlyAroundTheTopOfTheFill)
{
    const auto dB = [](float decibels) { return utils::Level::fromDecibels(decibels, -200.0f); };
    struct Case
    {
        const char* name;
        utils::Level from;
        utils::Level to;
        int mostRepaintedRows;
    };
    const Case cases[] = {
        { "a small rise", dB(-30.0f), dB(-29.0f), 5 },
        { "a long fall", dB(-6.0f), dB(-40.0f), 100 },
        { "from silence", {}, dB(-20.0f), 100 },
        { "to silence", dB(-3.0f), {}, 100 },
        { "to the top", dB(-1.0f), dB(0.0f), 5 },
        { "within one row", dB(-30.0f), dB(-30.01f), 0 },
    };
    test::ThemedWindow window;
    window.setBounds(0, 0, 12, 100);
    window.putOnScreen();
    MeterBar bar(getStandardMeterPoints(), getStandardMeterRange(), "Meter");
    window.addAndMakeVisible(bar);
    bar.setBounds(window.getLocalBounds());
    bar.setBackdropColourId(korvalund::BorderedPanel::backgroundColourId);
    juce::RectangleList<int> repainted;
    bar.getChildComponent(0)->setCachedComponentImage(new RepaintAreaRecorder(repainted));
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto before = drawnBarAt(bar, c.from);
        repainted.clear();
        const auto after = drawnBarAt(bar, c.to);
        auto changedRows = 0;
        for (int y = 0; y < bar.getHeight(); ++y)
        {
            for (int x = 0; x < bar.getWidth(); ++x)
            {
                if (before.getPixelAt(x, y) == after.getPixelAt(x, y))
                    continue;
                EXPECT_TRUE(repainted.containsPoint({ x, y })) << "row " << y << " changed unpainted";
                ++changedRows;
                break;
            }
        }
        EXPECT_LE(repainted.getBounds().getHeight(), c.mostRepaintedRows);
        EXPECT_EQ(repainted.isEmpty(), changedRows == 0);
    }
}

TEST(MeterRefreshDriver, ACachedBarTakesTheNewThemesColours)
{
    test::ThemedWindow window;
    window.setBounds(0, 0, 60, 200);
    MonoLevelMeter meter(getStandardMeterRange(), nullptr, nullptr);
    window.addAndMakeVisible(meter);
    meter.setBounds(window.getLocalBounds());
    meter.setLevel(utils::Level { 1.0f });
    auto& bar = meter.getBar();
    const auto bottomColour = [&]
    {
        const auto image = bar.createComponentSnapshot(bar.getLocalBounds());
        return image.getPixelAt(image.getWidth() / 2, image.getHeight() - 4);
    };
    const auto standard = bottomColour();
    EXPECT_EQ(standard, LookAndFeel::getColourScheme(bar).meterLow);

    auto special = LookAndFeel::specialEdition();
    window.setLookAndFeel(special.get());
    EXPECT_NE(bottomColour(), standard) << "the bar's cached gradient follows the theme";
    EXPECT_EQ(bottomColour(), LookAndFeel::getColourScheme(bar).meterLow);
    window.setLookAndFeel(window.theme.get());
}

} // namespace

} // namespace meterRefreshDriverTests
