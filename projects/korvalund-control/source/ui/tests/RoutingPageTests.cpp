/*
 * Builds a routing page from a device state and checks which sections, lists and banner it shows
 * and how it lays them out. A helper makes the device in one of three monitor switching variants,
 * and the fixture loads it into the model before it creates the page. Later model changes reach
 * the open page, which must update in place. Page and window are resized separately, so a test
 * that changes the width sets both.
 */
#include "RoutingTestKit.h"
#include "ThemedWindow.h"
#include "testsupport/MessageLoop.h"
#include "ui/routing/RoutingPage.h"
#include "ui/routing/WarningBanner.h"

#include "model/testsupport/ActionRecorder.h"
#include "model/testsupport/PageFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace routingPageTests
{

namespace
{

using namespace tamberly;

// Selects the monitor switching put into the test device: left as the builder made it, the static
// kind, or the dynamic kind with editable groups.
enum class PageSwitching
{
    none,
    fixed,
    edited,
};

// Analogue pairs 0-1 and 2-3 and a digital pair 10-11, each fed by a pair of inputs.
DeviceState makeRoutingPageDevice(PageSwitching switching, int rate = 48000)
{
    // Each routing call names the source first and the output second, so inputs 100 and 101 feed
    // the pair 0-1. The other pairs start without a source.
    auto state
        = test::PageFixture()
              .product(0x8215)
              .sampleRate(rate)
              .outputPair(0, 1, "Line 1 - 2")
              .outputPair(2, 3, "Line 3 - 4")
              .routingSources(test::sourceGroup("Analogue",
                  { test::stereoSource(100, 101, "Analogue 1 - 2"), test::stereoSource(102, 103, "Analogue 3 - 4") }))
              .routing(100, 0)
              .routing(101, 1)
              .build();
    // The digital group is appended after the analogue one, and the tests rely on that order:
    // output list 0 is analogue and list 1 is digital.
    OutputGroup digital { "Digital outputs", 1, {} };
    StereoOutputChannel pair;
    pair.name = "S/PDIF";
    pair.left.id = vov::DestinationId { 10 };
    pair.left.name = "S/PDIF L";
    pair.left.type = OutputType::spdif;
    pair.right.id = vov::DestinationId { 11 };
    pair.right.name = "S/PDIF R";
    pair.right.type = OutputType::spdif;
    digital.channels.add(pair);
    state.outputGroups.getReference(0).name = "Analogue outputs";
    state.outputGroups.add(digital);
    if (switching == PageSwitching::fixed)
    {
        StaticMonitorSwitching fixed;
        // One side of the pair 0-1 is enough to drop it from the analogue list.
        fixed.groups[vov::MonitorGroup::main] = { vov::DestinationId { 1 } };
        // The alternate group holds the whole pair 2-3, yet that pair must stay in the analogue
        // list; only membership of the main group removes one.
        fixed.groups[vov::MonitorGroup::alternate] = { vov::DestinationId { 2 }, vov::DestinationId { 3 } };
        state.monitorSwitching = fixed;
    }
    else if (switching == PageSwitching::edited)
    {
        DynamicMonitorSwitching edited;
        edited.groups[vov::MonitorGroup::main]
            = { { vov::DestinationId { 0 }, vov::SourceId::invalid, utils::Level { 1.0f } },
                  { vov::DestinationId { 1 }, vov::SourceId::invalid, utils::Level { 1.0f } } };
        // The empty entries are deliberate: a group that is present but has no outputs still gets
        // its own list on the page.
        edited.groups[vov::MonitorGroup::alternate] = {};
        edited.groups[vov::MonitorGroup::alternate2] = {};
        state.monitorSwitching = edited;
        // The monitor groups are enabled only in a suitable interface mode, so the device starts
        // in main.
        state.interfaceMode = vov::ValueWithOptions<vov::InterfaceModeType> { vov::InterfaceModeType::main, {} };
    }
    return state;
}

class RoutingPageFixture : public ::testing::Test
{
protected:
    // The page is detached and destroyed first, then the loop is drained, so messages still queued
    // are delivered while the model, dispatcher and window exist.
    ~RoutingPageFixture() override
    {
        window.removeFromDesktop();
        window.removeAllChildren();
        page.reset();
        testsupport::drainMessageLoop();
    }

    // Has to run before a test touches the page, which is null until then. The device is set first
    // so that the page is built from complete state, and draining the loop finishes any work
    // posted while it was shown. The returned reference lasts as long as the fixture's page.
    RoutingPage& open(const DeviceState& state, int width = 800, int height = 600)
    {
        model.setDevice(state);
        page = std::make_unique<RoutingPage>(model, bus);
        window.setSize(width, height);
        window.addAndMakeVisible(*page);
        page->setBounds(window.getLocalBounds());
        window.putOnScreen();
        testsupport::drainMessageLoop();
        return *page;
    }

    std::vector<juce::String> outputListIds() const
    {
        std::vector<juce::String> ids;
        for (const auto& list : page->getOutputLists())
            ids.push_back(list->getComponentID());
        return ids;
    }

    Model model;
    korvalund::ActionDispatcher bus;
    test::ActionRecorder recorder { bus };
    test::ThemedWindow window;
    std::unique_ptr<RoutingPage> page;
};

// The main group names output 1 alone, but the list works in pairs, so 0-1 disappears as a whole.
// Static switching also selects the main outputs section, and the monitor groups section is then
// absent rather than hidden.
TEST_F(RoutingPageFixture, FixedSwitchingShowsTheMainOutputsAndDropsTheMainPairFromTheAnalogueList)
{
    auto& shown = open(makeRoutingPageDevice(PageSwitching::fixed));
    EXPECT_EQ(shown.getComponentID(), "routingPage");
    EXPECT_EQ(shown.getContentComponent().getComponentID(), "routingPageScrollContent");
    ASSERT_NE(shown.getMainOutputsSection(), nullptr);
    EXPECT_EQ(shown.getMonitorGroupsSection(), nullptr);
    ASSERT_EQ(shown.getOutputLists().size(), 2u);
    EXPECT_EQ(shown.getOutputLists()[0]->getRows().size(), 1u) << "only the pair 2-3 stays";
    EXPECT_EQ(shown.getOutputLists()[1]->getRows().size(), 1u) << "the digital list is never filtered";
    EXPECT_EQ(shown.getMinimumHeight(), 364.0f);
    // The ideal width is one column plus 32 of margin, and the page cannot be narrower than that.
    EXPECT_EQ(shown.getIdealWidth(), shown.getListWidth() + 32.0f);
    EXPECT_EQ(shown.getMinimumWidth(), shown.getIdealWidth());
}

TEST_F(RoutingPageFixture, EditedSwitchingShowsOneListPerGroupInOrder)
{
    auto& shown = open(makeRoutingPageDevice(PageSwitching::edited));
    ASSERT_NE(shown.getMonitorGroupsSection(), nullptr);
    std::vector<juce::String> titles;
    for (const auto& list : shown.getMonitorGroupsSection()->getLists())
        titles.push_back(list->getTitleLabel().getText());
    EXPECT_EQ(titles, (std::vector<juce::String> { "Main", "Alt 1", "Alt 2" }));
    EXPECT_EQ(shown.getOutputLists().size(), 2u);

    EXPECT_TRUE(shown.getMonitorGroupsSection()->isEnabled());
    // Leaving main mode disables the section but keeps it in place, so returning to main enables
    // it again without a rebuild.
    model.setInterfaceMode(vov::InterfaceModeType::adatExpansion);
    EXPECT_FALSE(shown.getMonitorGroupsSection()->isEnabled());
    model.setInterfaceMode(vov::InterfaceModeType::main);
    EXPECT_TRUE(shown.getMonitorGroupsSection()->isEnabled());
}

TEST_F(RoutingPageFixture, ColumnsAndContentHeightFollowTheWidth)
{
    auto& shown = open(makeRoutingPageDevice(PageSwitching::fixed));
    const auto listWidth = shown.getListWidth();
    // The content is the page less the 4 kept on the right for the scroll bar.
    const auto threshold = static_cast<int>(std::ceil(2.0f * listWidth + 16.0f)) + 32 + 4;
    struct Case
    {
        int pageWidth;
        bool twoColumns;
    };
    // With a list width of 400 the threshold is 2 * 400 + 16 + 32 + 4 = 852: two columns, the gap,
    // the margins and the scroll bar. The switch is strict, so 852 still gives one column and 853
    // gives two.
    const Case cases[]
        = { { threshold - 1, false }, { threshold, false }, { threshold + 1, true }, { threshold + 200, true } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pageWidth);
        window.setSize(c.pageWidth, 900);
        page->setBounds(window.getLocalBounds());
        EXPECT_EQ(shown.isTwoColumns(), c.twoColumns);

        const auto& section = *shown.getMainOutputsSection();
        const auto& firstList = *shown.getOutputLists().front();
        const auto& divider = shown.getSectionDivider();
        // Each list brings a gap of 16, the last one included: two lists of 100 add up to 232.
        auto lists = 0.0f;
        for (const auto& list : shown.getOutputLists())
            lists += list->getMinimumHeight() + 16.0f;
        const auto sectionHeight = section.getMinimumHeight();
        // Side by side, the taller column decides; stacked, the heights add up. With lists at 232
        // and a section of 200, two columns need 232 + 32 = 264, while one column needs 232 + 200
        // + 1 + 16 + 32 = 481, where 1 is the divider and 16 the gap below it.
        if (c.twoColumns)
        {
            EXPECT_FALSE(divider.isVisible());
            EXPECT_EQ(firstList.getY(), section.getY()) << "side by side";
            EXPECT_EQ(shown.getContentHeight(), std::max(lists, sectionHeight) + 32.0f);
        }
        else
        {
            EXPECT_TRUE(divider.isVisible());
            // The divider is inset by 8 at both ends, hence the 16 taken off its width.
            EXPECT_EQ(divider.getX(), section.getX() + 8);
            EXPECT_EQ(divider.getWidth(), static_cast<int>(listWidth) - 16);
            EXPECT_EQ(firstList.getY(), divider.getBottom() + 16);
            EXPECT_EQ(shown.getContentHeight(), lists + sectionHeight + 1.0f + 16.0f + 32.0f);
        }
        // Component heights are whole numbers, so the content rounds up; rounding down could cut
        // off the bottom of the last list.
        EXPECT_EQ(shown.getContentComponent().getHeight(), static_cast<int>(std::ceil(shown.getContentHeight())));
    }
}

TEST_F(RoutingPageFixture, BannerAppearsOnceForAReasonAndSlidesAwayWithIt)
{
    auto state = makeRoutingPageDevice(PageSwitching::none, 192000);
    // The final false marks the source 102-103 as unavailable. The banner needs more than that and
    // the high rate: an output must be routed from such a source, which the next line provides.
    state.routingSourceGroups.getReference(0).sources.set(1, test::stereoSource(102, 103, "Analogue 3 - 4", false));
    state.routings.add(Routing { vov::SourceId { 102 }, vov::DestinationId { 2 } });
    auto& shown = open(state);
    // The cast yields null both when there is no subheading and when it is another kind of
    // component, so one check covers both.
    auto* banner = dynamic_cast<WarningBanner*>(shown.getSubHeading());
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->getComponentID(), "routingPageWarningBanner");
    EXPECT_EQ(
        banner->getLabel().getText(), "Mix sources and some channels are unavailable at sample rates above 96 kHz");
    EXPECT_EQ(banner->getHeight(), 32);

    // Source 103 is the right side of the same unavailable pair. The reason stays as it was, so
    // the very same banner object must remain; a new one would slide in again.
    auto routings = model.getRoutings().value_or(juce::Array<Routing> {});
    routings.add(Routing { vov::SourceId { 103 }, vov::DestinationId { 3 } });
    model.setRoutings(routings);
    EXPECT_EQ(shown.getSubHeading(), banner) << "the same reason replaces nothing";

    // Only the available source 100 is left in use. The rate is still 192 kHz, which shows that
    // the rate alone does not bring up the banner.
    model.setRoutings({ Routing { vov::SourceId { 100 }, vov::DestinationId { 0 } } });
    EXPECT_EQ(shown.getSubHeading(), nullptr);
    const auto started = juce::Time::getMillisecondCounterHiRes();
    // The page gives up its subheading at once, while the component stays a child until it has
    // slid out. It is searched by ID because the old pointer may no longer be valid by then.
    EXPECT_TRUE(
        testsupport::runMessageLoopUntil([&] { return shown.findChildWithID("routingPageWarningBanner") == nullptr; }));
    EXPECT_LT(juce::Time::getMillisecondCounterHiRes() - started, 1000.0) << "slid out over 0.15 s";
}

TEST_F(RoutingPageFixture, ScreenshotsOfOneAndTwoColumnsAndTheBanner)
{
    auto state = makeRoutingPageDevice(PageSwitching::edited, 192000);
    state.routingSourceGroups.getReference(0).sources.set(1, test::stereoSource(102, 103, "Analogue 3 - 4", false));
    state.routings.add(Routing { vov::SourceId { 102 }, vov::DestinationId { 2 } });
    auto& shown = open(state, 700, 800);
    // The condition is never true, so the loop runs for the full 400 ms and lets animations settle
    // before the picture is taken.
    testsupport::runMessageLoopUntil([&] { return false; }, std::chrono::milliseconds(400));
    EXPECT_TRUE(testsupport::saveScreenshot(window, juce::File("routing-page-one-column.png")));
    window.setSize(1500, 800);
    shown.setBounds(window.getLocalBounds());
    testsupport::drainMessageLoop();
    EXPECT_TRUE(shown.isTwoColumns());
    EXPECT_TRUE(testsupport::saveScreenshot(window, juce::File("routing-page-two-columns.png")));
}

} // namespace

} // namespace routingPageTests
