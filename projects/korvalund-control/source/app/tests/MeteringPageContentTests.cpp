#include "RunningContent.h"

#include "device/models/VirtualDuon4thGen.h"
#include "device/models/VirtualHexor4thGen.h"
#include "device/models/VirtualVesk4thGen.h"
#include "device/models/VirtualZeqZenth.h"
#include "model/actions/DeviceSettingsActions.h"
#include "model/actions/InputActions.h"
#include "model/actions/OutputActions.h"
#include "ui/look/LookAndFeel.h"
#include "ui/meters/MiniMeters.h"
#include "ui/outputs/OutputsPanel.h"

#include "korvalund/testsupport/PaintedWindow.h"

#include "testsupport/RepaintCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace meteringPageContentTests
{

namespace
{

using namespace tamberly;

class MeteringContent : public testing::Test, protected test::RunningContent
{
protected:
    MeteringContent() { model.setAnalyticsConsent(korvalund::analytics::Model::Consent::granted); }

    // The simulated device on its metering page, in a window of at least the page's minimum size.
    MeteringPage* showMeteringPageOf(const VirtualDevice::Options& options)
    {
        start();
        if (! connectSimulated(options, [&] { return model.getActivePage() == Page::inputsPage; }))
        {
            ADD_FAILURE() << "not connected, page " << static_cast<int>(model.getActivePage());
            return nullptr;
        }
        return showMeteringPage();
    }

    MeteringPage* showMeteringPage()
    {
        bus.dispatch<actions::SetActivePage>(Page::meteringPage);
        if (! testsupport::runMessageLoopUntil([&] { return model.getActivePage() == Page::meteringPage; }))
        {
            ADD_FAILURE() << "page not shown, page " << static_cast<int>(model.getActivePage());
            return nullptr;
        }
        auto* page = content->getMeteringPage();
        if (page == nullptr)
            return nullptr;
        showWindowOfTheMinimumSize();
        return page;
    }

    // The content in a window of at least its minimum size, on the display.
    void showWindowOfTheMinimumSize()
    {
        const auto minimum = content->getMinimumSize();
        parent.setSize(std::max(minimum.getWidth(), 1000), std::max(minimum.getHeight(), 640));
        content->setBounds(parent.getLocalBounds());
        parent.addToDesktop(0);
        parent.setVisible(true);
        testsupport::drainMessageLoop();
    }

    // Every source and destination of the device at a level of its own, as the device would
    // send them; the page's refresh copies them into the bars.
    void sendLevels(MeteringPage& page)
    {
        std::vector<vov::MeterLevel> levels;
        int step = 0;
        const auto next
            = [&step] { return utils::Level::fromDecibels(-2.0f - 4.0f * static_cast<float>(step++ % 12), -200.0f); };
        for (const auto& input : model.getInputChannels())
            levels.push_back({ input.postDspId.value_or(input.id), next() });
        for (const auto& output : flattened(model.getOutputChannels()))
            levels.push_back({ getMainId(output), next() });
        for (const auto& source : model.getRoutingSources())
            levels.push_back({ getChannelId(source), next() });
        bus.dispatch<actions::UpdateMeterLevels>(std::move(levels));
        testsupport::drainMessageLoop();
        page.getMeterRefreshDriver().refreshNow();
    }

    void expectUnavailableMetersDimOverTheirFrames(
        const VirtualDevice::Options& options, const juce::String& screenshotName);
    // On the metering and the mixer page, of which `pagesWithTheirOwn` show stereo meters of their
    // own beside the outputs panel's.
    void expectEachStereoBarOutlinedOffTheOther(
        const VirtualDevice::Options& options, int pagesWithTheirOwn, const juce::String& screenshotName);

    static std::vector<LabelledMeter*> allMeters(const MeterGroupPanel& panel)
    {
        std::vector<LabelledMeter*> meters;
        for (const auto& group : panel.getGroups())
            for (const auto& meter : group->getMeters())
                meters.push_back(meter.get());
        return meters;
    }
};

TEST_F(MeteringContent, Vesk4thGenShowsItsGroupsWithAlignedBarsAndNumbersOnTheFirstMeterOnly)
{
    auto* page = showMeteringPageOf(getTamberlyVesk4thGenOptions(VirtualDevice::InitialState::defaults));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(content->getPageSwitcher().getPageComponent(Page::meteringPage), page);
    EXPECT_TRUE(page->isShowing());
    EXPECT_TRUE(page->getMeterRefreshDriver().isRefreshing());
    EXPECT_GE(content->getMinimumSize().getHeight(),
        static_cast<int>(std::ceil(page->getMinimumHeight())) + ApplicationHeader::height);

    for (auto* panel : { &page->getInputsPanel(), &page->getOutputsPanel() })
    {
        SCOPED_TRACE(panel->getComponentID().toStdString());
        ASSERT_FALSE(panel->getGroups().empty());
        for (const auto& group : panel->getGroups())
        {
            const auto& meters = group->getMeters();
            ASSERT_FALSE(meters.empty());
            std::vector<int> barBottoms;
            for (std::size_t i = 0; i < meters.size(); ++i)
            {
                EXPECT_EQ(meters[i]->getLegendingStyle() == LabelledMeter::LegendingStyle::numbered, i == 0);
                auto* mono = meters[i]->getMonoMeter();
                const juce::Component& bar = mono != nullptr ? static_cast<juce::Component&>(mono->getBar())
                                                             : meters[i]->getStereoMeter()->getLeftBar();
                barBottoms.push_back(page->getLocalArea(&bar, bar.getLocalBounds()).getBottom());
            }
            const auto [lowest, highest] = std::minmax_element(barBottoms.begin(), barBottoms.end());
            EXPECT_LE(*highest - *lowest, 1) << group->getGroupName() << ": bars end on one line";
        }
    }

    sendLevels(*page);
    const auto meters = allMeters(page->getInputsPanel());
    const auto moving = std::count_if(meters.begin(), meters.end(),
        [](LabelledMeter* meter)
        { return meter->getMonoMeter() != nullptr && meter->getMonoMeter()->getBar().getLevel().toGain() > 0.0f; });
    EXPECT_GT(moving, 0) << "the input meters show the levels sent";
    EXPECT_TRUE(testsupport::saveScreenshot(parent, juce::File("metering-page-vesk-4th-gen.png")));
}

// Every mini meter on a component, however deep.
void findMiniMeters(juce::Component& component, std::vector<MiniMeters*>& found)
{
    if (auto* meters = dynamic_cast<MiniMeters*>(&component))
        found.push_back(meters);
    for (auto* child : component.getChildren())
        findMiniMeters(*child, found);
}

// What the mini meters hold: each monitor's levels and envelopes, and each bar's level.
std::vector<float> meterStateOf(const std::vector<MiniMeters*>& miniMeters)
{
    std::vector<float> state;
    for (const auto* meters : miniMeters)
    {
        if (const auto* monitor = meters->getMonitor())
        {
            state.push_back(static_cast<float>(monitor->getNumLevels()));
            for (std::size_t i = 0; i < monitor->getNumLevels(); ++i)
            {
                state.push_back(monitor->getLevel(i).toGain());
                state.push_back(monitor->getLevelWithEnvelopeApplied(i).toGain());
            }
        }
        for (const auto& bar : meters->getBars())
            state.push_back(bar->getLevel().toGain());
    }
    return state;
}

// Set to 96 kHz while its ADAT channels show levels, a device has fewer of them: their meters dim
// and go silent. Painted as the window paints it, frame by frame over the areas each frame
// cleared, the page must look as it does with every part painted (nothing taken for opaque, no
// kept image): the dimmed bars over their dimmed frames, not what the window cleared.
void MeteringContent::expectUnavailableMetersDimOverTheirFrames(
    const VirtualDevice::Options& options, const juce::String& screenshotName)
{
    auto* page = showMeteringPageOf(options);
    ASSERT_NE(page, nullptr);
    const auto disabledMeters = [&]
    {
        auto count = 0;
        for (auto* panel : { &page->getInputsPanel(), &page->getOutputsPanel() })
            for (auto* meter : allMeters(*panel))
                count += meter->isEnabled() ? 0 : 1;
        return count;
    };
    const auto disabledBefore = disabledMeters();
    sendLevels(*page);
    korvalund::testsupport::PaintedWindow window(parent, 1.0f);
    window.paintWhole();

    bus.dispatch<actions::SetSampleRate>(utils::Hertz { 96000 });
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return disabledMeters() > disabledBefore; }));
    for (int frame = 0; frame < 3; ++frame)
    {
        SCOPED_TRACE("frame " + std::to_string(frame));
        sendLevels(*page);
        window.paintFrame();
        // A kept image composes the translucent parts of a rounded corner a few levels apart.
        const auto difference = korvalund::testsupport::describeFirstDifference(
            window.getImage(), korvalund::testsupport::PaintedWindow::paintEverythingOnce(parent, 1.0f), 4);
        ASSERT_FALSE(difference.has_value()) << *difference;
    }
    EXPECT_TRUE(testsupport::saveImage(window.getImage(), juce::File(screenshotName)));
}

TEST_F(MeteringContent, AtNinetySixKilohertzTheVesk4thGensAdatMetersDimOverTheirFrames)
{
    expectUnavailableMetersDimOverTheirFrames(getTamberlyVesk4thGenOptions(VirtualDevice::InitialState::defaults),
        "metering-page-vesk-4th-gen-at-96khz.png");
}

TEST_F(MeteringContent, AtNinetySixKilohertzTheZeqZenthsAdatMetersDimOverTheirFrames)
{
    expectUnavailableMetersDimOverTheirFrames(
        getZeqZenthOptions(VirtualDevice::InitialState::defaults), "metering-page-zeq-zenth-at-96khz.png");
}

// The routing page shown once and left for the metering page keeps its rows' mini meters, which
// must then do nothing while levels come: no update taken, no envelope, no bar moved, no repaint.
TEST_F(MeteringContent, ThePagesLeftBehindDoNoMeterWork)
{
    start();
    ASSERT_TRUE(connectSimulated(getTamberlyVesk4thGenOptions(VirtualDevice::InitialState::defaults),
        [&] { return model.getActivePage() == Page::inputsPage; }));
    bus.dispatch<actions::SetActivePage>(Page::routingPage);
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return model.getActivePage() == Page::routingPage; }));
    auto* routing = content->getRoutingPage();
    ASSERT_NE(routing, nullptr);
    std::vector<MiniMeters*> miniMeters;
    findMiniMeters(*routing, miniMeters);
    ASSERT_FALSE(miniMeters.empty());

    auto* metering = showMeteringPage();
    ASSERT_NE(metering, nullptr);
    ASSERT_FALSE(routing->isShowing());
    auto repaints = 0;
    // The bars repaint through their meters.
    for (auto* meters : miniMeters)
        meters->setCachedComponentImage(new testsupport::RepaintCounter(repaints));
    repaints = 0; // installing a counter repaints its meters once
    const auto before = meterStateOf(miniMeters);
    sendLevels(*metering);
    sendLevels(*metering);
    EXPECT_EQ(meterStateOf(miniMeters), before) << "the meters of the page left behind took the levels";
    EXPECT_EQ(repaints, 0);
    const auto meteringMeters = allMeters(metering->getInputsPanel());
    EXPECT_TRUE(std::any_of(meteringMeters.begin(), meteringMeters.end(),
        [](LabelledMeter* meter)
        { return meter->getMonoMeter() != nullptr && meter->getMonoMeter()->getBar().getLevel() != utils::Level(); }))
        << "the page shown meters";

    // Shown again, the routing page's meters follow the next update.
    bus.dispatch<actions::SetActivePage>(Page::routingPage);
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return routing->isShowing(); }));
    sendLevels(*metering);
    EXPECT_NE(meterStateOf(miniMeters), before);
    EXPECT_GT(repaints, 0);
}

// The meter of an output of the fixed Alt group, found through the page.
LabelledMeter* findMeterOf(MeteringPage& page, vov::DestinationId id)
{
    for (const auto& group : page.getOutputsPanel().getGroups())
        for (const auto& meter : group->getMeters())
            if (const auto* output = std::get_if<OutputChannel>(&meter->getChannel());
                output && getMainId(*output) == id)
                return meter.get();
    return nullptr;
}

// The first output of the device's Alt monitor group, whichever kind of switching it has.
std::optional<vov::DestinationId> firstAlternateOutput(const Model::MonitorSwitching& switching)
{
    if (const auto* fixed = std::get_if<StaticMonitorSwitching>(&switching))
    {
        const auto group = fixed->groups.find(vov::MonitorGroup::alternate);
        if (group != fixed->groups.end() && ! group->second.empty())
            return group->second.front();
        return std::nullopt;
    }
    const auto& groups = std::get<DynamicMonitorSwitching>(switching).groups;
    const auto group = groups.find(vov::MonitorGroup::alternate);
    if (group != groups.end() && ! group->second.empty())
        return group->second.front().destinationId;
    return std::nullopt;
}

TEST_F(MeteringContent, HexorsMonitorGroupsDecideWhatItsOutputMetersShow)
{
    auto* page = showMeteringPageOf(getTamberlyHexor4thGenOptions(VirtualDevice::InitialState::defaults));
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->getOutputsPanel().getGroups().empty());
    const auto switching = model.getMonitorSwitching();
    ASSERT_TRUE(switching.has_value());
    const auto alternateOutput = firstAlternateOutput(*switching);
    ASSERT_TRUE(alternateOutput.has_value());
    auto* alternate = findMeterOf(*page, *alternateOutput);
    ASSERT_NE(alternate, nullptr);

    // With switching on and Main active an Alt output shows nothing; once Alt is active it shows
    // levels again.
    bus.dispatch<actions::SetMonitorSwitchingEnabled>(true);
    bus.dispatch<actions::SetActiveMonitorGroup>(vov::MonitorGroup::main);
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return alternate->getLevelMonitor() == nullptr; }));
    bus.dispatch<actions::SetActiveMonitorGroup>(vov::MonitorGroup::alternate);
    EXPECT_TRUE(testsupport::runMessageLoopUntil([&] { return alternate->getLevelMonitor() != nullptr; }));
    sendLevels(*page);
    EXPECT_TRUE(testsupport::saveScreenshot(parent, juce::File("metering-page-hexor.png")));

    // Another page hides the metering page and stops its refresh.
    bus.dispatch<actions::SetActivePage>(Page::inputsPage);
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return model.getActivePage() == Page::inputsPage; }));
    EXPECT_FALSE(page->getMeterRefreshDriver().isRefreshing());
}

} // namespace

} // namespace meteringPageContentTests

namespace meteringPageContentTests
{

namespace
{

// A click on Metering leaves the page's first control, the first peak indicator, with the focus
// but unmarked: the pointer brought it there. Tab marks the bar below it and Shift+Tab the
// indicator again, each within its own place: the bar's outline stops short of the indicator,
// and the indicator's lies inside it, clear of the scale beside it and the bar below.
TEST_F(MeteringContent, AClickOnMeteringLeavesTheFocusUnmarkedAndTabMarksEachStopOffItsNeighbours)
{
    start();
    ASSERT_TRUE(connectSimulated(getTamberlyVesk4thGenOptions(VirtualDevice::InitialState::defaults),
        [&] { return model.getActivePage() == Page::inputsPage; }));
    showWindowOfTheMinimumSize();
    auto& navBar = content->getNavBar();
    NavigationItem* item = nullptr;
    for (int index = 0; index < navBar.getNumberOfItems(); ++index)
        if (navBar.getItem(index)->getComponentID() == componentIds::ApplicationContentIds::meteringNavButton)
            item = navBar.getItem(index);
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(testsupport::clickAt(parent, testsupport::centreIn(parent, *item)));
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return model.getActivePage() == Page::meteringPage; }));
    auto* page = content->getMeteringPage();
    ASSERT_NE(page, nullptr);
    const auto& outline = content->getFocusOutline();
    const auto focusedIs = [&](const juce::Component& c) -> bool
    { return c.hasKeyboardFocus(false) && outline.getOutlinedComponent() == &c; };

    auto* meter = allMeters(page->getInputsPanel()).front()->getMonoMeter();
    ASSERT_NE(meter, nullptr);
    auto* indicator = meter->getPeakIndicator();
    ASSERT_NE(indicator, nullptr);
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return focusedIs(*indicator); }));
    testsupport::drainMessageLoop();
    EXPECT_FALSE(outline.isOutlineShowing());
    EXPECT_FALSE(isOutlinePaintedRound(*indicator));
    EXPECT_TRUE(testsupport::saveScreenshot(parent, juce::File("metering-after-click.png")));

    const auto canvas = [&] { return parent.getLocalArea(&outline, outline.getCanvas().getBounds()); };
    const auto at = [&](const juce::Component& c) { return parent.getLocalArea(&c, c.getLocalBounds()); };
    testsupport::pressKey(parent, juce::KeyPress(juce::KeyPress::tabKey));
    auto& bar = meter->getBar();
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return focusedIs(bar); }));
    EXPECT_TRUE(isOutlinePaintedRound(bar));
    EXPECT_FALSE(canvas().intersects(at(*indicator)));
    EXPECT_TRUE(testsupport::saveScreenshot(parent, juce::File("metering-bar-focus.png")));

    testsupport::pressKey(parent, juce::KeyPress(juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0));
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return focusedIs(*indicator); }));
    EXPECT_TRUE(isOutlinePaintedRound(*indicator));
    EXPECT_EQ(canvas(), at(*indicator));
    EXPECT_TRUE(testsupport::saveScreenshot(parent, juce::File("metering-peak-indicator-focus.png")));
}

// The two bars of a stereo meter lie a divider apart: Tab to either, and its outline keeps off the
// other, wherever a stereo meter shows (the metering and the mixer page, and the outputs panel
// beside them on a device that has one).
void MeteringContent::expectEachStereoBarOutlinedOffTheOther(
    const VirtualDevice::Options& options, int pagesWithTheirOwn, const juce::String& screenshotName)
{
    start();
    ASSERT_TRUE(connectSimulated(options, [&] { return model.getActivePage() == Page::inputsPage; }));
    const auto& outline = content->getFocusOutline();
    const auto canvas = [&] { return parent.getLocalArea(&outline, outline.getCanvas().getBounds()); };
    const auto at = [&](const juce::Component& bar) { return parent.getLocalArea(&bar, bar.getLocalBounds()); };
    // The user's path: Tab on until the keyboard reaches the bar.
    const auto tabTo = [&](const juce::Component& bar)
    {
        for (int press = 0; press < 400 && ! bar.hasKeyboardFocus(false); ++press)
            testsupport::pressKey(parent, juce::KeyPress(juce::KeyPress::tabKey));
        return testsupport::runMessageLoopUntil(
            [&] { return bar.hasKeyboardFocus(false) && outline.getOutlinedComponent() == &bar; });
    };
    int pagesWithAStereoMeter = 0;
    for (const auto shown : { Page::meteringPage, Page::mixerPage })
    {
        if (page::getAllAvailable(model).count(shown) == 0)
            continue;
        bus.dispatch<actions::SetActivePage>(shown);
        ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return model.getActivePage() == shown; }));
        showWindowOfTheMinimumSize();
        std::vector<StereoLevelMeter*> meters;
        std::function<void(juce::Component&)> collect = [&](juce::Component& component)
        {
            if (auto* stereo = dynamic_cast<StereoLevelMeter*>(&component); stereo != nullptr && stereo->isShowing())
                meters.push_back(stereo);
            for (auto* child : component.getChildren())
                collect(*child);
        };
        collect(*content);
        ASSERT_FALSE(meters.empty()) << static_cast<int>(shown);
        for (auto* meter : meters)
        {
            const std::pair<const MeterBar*, const MeterBar*> bars[]
                = { { &meter->getLeftBar(), &meter->getRightBar() }, { &meter->getRightBar(), &meter->getLeftBar() } };
            for (const auto& [focused, other] : bars)
            {
                SCOPED_TRACE(focused->getTitle().toStdString());
                ASSERT_TRUE(tabTo(*focused));
                EXPECT_TRUE(isOutlinePaintedRound(*focused));
                EXPECT_FALSE(canvas().intersects(at(*other)))
                    << canvas().toString() << " over " << at(*other).toString();
            }
        }
        // The right bar of the page's last stereo meter, then of the panel's, as the user sees them.
        auto* outputs = content->getOutputsPanel();
        StereoLevelMeter* panel = outputs != nullptr && outputs->isShowing() ? &outputs->getMeter() : nullptr;
        std::vector<std::pair<StereoLevelMeter*, const char*>> shots;
        if (panel != nullptr)
            shots.emplace_back(panel, "outputs-panel");
        if (const auto last = std::find_if(meters.rbegin(), meters.rend(), [&](auto* m) { return m != panel; });
            last != meters.rend())
        {
            shots.insert(shots.begin(), { *last, "page" });
            ++pagesWithAStereoMeter;
        }
        for (const auto& [meter, where] : shots)
        {
            ASSERT_TRUE(tabTo(meter->getRightBar()));
            EXPECT_TRUE(testsupport::saveScreenshot(parent,
                juce::File(
                    screenshotName + (shown == Page::meteringPage ? "-metering-" : "-mixer-") + where + ".png")));
        }
    }
    EXPECT_EQ(pagesWithAStereoMeter, pagesWithTheirOwn);
}

TEST_F(MeteringContent, TabToEitherBarOfAVesk4thGensStereoMetersOutlinesItOffTheOther)
{
    expectEachStereoBarOutlinedOffTheOther(
        getTamberlyVesk4thGenOptions(VirtualDevice::InitialState::defaults), 2, "stereo-meter-bar-focus-vesk4");
}

TEST_F(MeteringContent, TabToEitherBarOfADuonsStereoMetersOutlinesItOffTheOther)
{
    // The Duon has no metering page: its mixer's.
    expectEachStereoBarOutlinedOffTheOther(
        getTamberlyDuon4thGenOptions(VirtualDevice::InitialState::defaults), 1, "stereo-meter-bar-focus-duon");
}

} // namespace

} // namespace meteringPageContentTests
