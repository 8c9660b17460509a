/*
 * Tests the metering page from the bottom up: which meter groups the builders make from a device,
 * how one group lays out and paints its meters, and how the whole page sizes itself, casts its
 * edge shadows, dims a meter and handles peak resets. Small factories fill a DeviceState, a Model
 * takes it through setDevice(), and the builders or the page read that model. Levels and resets
 * travel as actions on an ActionDispatcher, so a test drains the message loop before it looks at
 * their effect. Member order and explicit detaching keep the model, bus and window alive longer
 * than the components built on them.
 */
#include "ThemedWindow.h"

#include "testsupport/MessageLoop.h"
#include "ui/look/ColourId.h"
#include "ui/look/ColourScheme.h"
#include "ui/metering/MeterGroupBuilders.h"
#include "ui/metering/MeteringPage.h"

#include "model/actions/InputActions.h"
#include "model/testsupport/PageFixture.h"

#include "korvalund/testsupport/PaintedWindow.h"
#include "korvalund/widgets/SubtreePainter.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace meteringPageTests
{

namespace
{

using namespace tamberly;

MonoOutputChannel meteringOutput(int id, OutputType type)
{
    MonoOutputChannel output;
    output.id = vov::DestinationId { id };
    output.name = "Output " + juce::String(id);
    output.shortName = juce::String(id);
    output.type = type;
    return output;
}

StereoOutputChannel meteringPair(int left, int right, OutputType type)
{
    StereoOutputChannel pair;
    pair.name = "Pair " + juce::String(left);
    pair.shortName = juce::String(left) + "-" + juce::String(right);
    pair.left = meteringOutput(left, type);
    pair.right = meteringOutput(right, type);
    return pair;
}

InputChannel meteringInput(int id)
{
    InputChannel channel;
    channel.id = vov::SourceId { id };
    channel.name = "Input " + juce::String(id);
    channel.shortName = juce::String(id);
    return channel;
}

InputGroup inputGroup(const juce::String& name, std::initializer_list<int> ids)
{
    InputGroup group { name, {} };
    for (const auto id : ids)
        group.channels.add(meteringInput(id));
    return group;
}

OutputGroup outputGroup(int type, std::initializer_list<OutputChannel> outputs)
{
    OutputGroup group { "Group " + juce::String(type), type, {} };
    for (const auto& output : outputs)
        group.channels.add(output);
    return group;
}

// A plain copy of what the tests compare in a meter group, so that an expected group can be
// written as a braced list. meterIds and legendingWidths run in parallel, one entry per meter. The
// defaulted comparison is exact, floats included, and takes a different order of meters as a
// difference.
struct GroupSummary
{
    juce::String id;
    std::vector<juce::String> meterIds;
    std::vector<float> legendingWidths;
    bool peaks = false;

    bool operator==(const GroupSummary&) const = default;
};

// googletest prints summaries with this when a comparison fails. The widths are indexed by the
// position of the ids, so both vectors must have the same length.
std::ostream& operator<<(std::ostream& stream, const GroupSummary& summary)
{
    stream << summary.id << " [";
    for (std::size_t i = 0; i < summary.meterIds.size(); ++i)
        stream << summary.meterIds[i] << ":" << summary.legendingWidths[i] << " ";
    return stream << "] peaks " << summary.peaks;
}

// Copies strings and numbers out of the groups, so the result stays valid when a builder's return
// value is passed in directly and destroyed straight after.
std::vector<GroupSummary> summarise(const std::vector<std::unique_ptr<MeterGroup>>& groups)
{
    std::vector<GroupSummary> summaries;
    for (const auto& group : groups)
    {
        GroupSummary summary { group->getComponentID(), {}, {}, false };
        for (const auto& meter : group->getMeters())
        {
            // Keeps the text after the prefix: "labelledMeterHP5-6" becomes "HP5-6". JUCE returns
            // an empty string when the prefix is absent, so a changed id shows up as a mismatch.
            summary.meterIds.push_back(meter->getComponentID().fromFirstOccurrenceOf("labelledMeter", false, false));
            summary.legendingWidths.push_back(meter->getGivenLegendingWidth());
            // One meter with a peak indicator sets the flag for the whole group. The null check
            // has to come first, and a meter without a mono meter never counts towards the flag.
            summary.peaks = summary.peaks
                || (meter->getMonoMeter() != nullptr && meter->getMonoMeter()->getPeakIndicator() != nullptr);
        }
        summaries.push_back(summary);
    }
    return summaries;
}

TEST(MeterGroupBuilders, ChooseTheGroupsTheirMetersAndTheScaleWidths)
{
    using T = OutputType;
    struct Case
    {
        const char* name;
        std::vector<InputGroup> inputs;
        std::vector<OutputGroup> outputs;
        std::vector<GroupSummary> expectedInputs;
        std::vector<GroupSummary> expectedOutputs;
    };
    // The expected widths follow the next meter: 4 before a mono one, 12 before a stereo one and 8
    // for the last in a group, so 1, 3, 4, HP5-6, HP8-9 give 4, 4, 12, 12, 8. The order of groups
    // is the builder's own: S/PDIF comes before ADAT although the device lists ADAT first. Of two
    // groups with the same name the first is taken, so channel 9 gets no meter.
    const Case cases[] = {
        { "only S/PDIF outputs in a digital group give one S/PDIF group", {},
            { outputGroup(1, { meteringPair(1, 2, T::spdif) }) }, {},
            { { "meterGroupSPDIF", { "1", "2" }, { 4.0f, 8.0f }, false } } },
        { "input groups other than the four names are not shown, nor a missing Analogue",
            { inputGroup("Mic", { 1 }), inputGroup("ADAT", { 3, 4 }), inputGroup("S/PDIF", { 5 }),
                inputGroup("ADAT", { 9 }) },
            {},
            { { "meterGroupSPDIF", { "5" }, { 8.0f }, true },
                { "meterGroupADAT", { "3", "4" }, { 4.0f, 8.0f }, true } },
            {} },
        { "a headphone pair is one stereo meter, a mono headphone output is left out, a line pair two meters",
            { inputGroup("Analogue", { 1, 2 }) },
            { outputGroup(0,
                { meteringOutput(1, T::line), meteringPair(3, 4, T::line), meteringPair(5, 6, T::headphones),
                    meteringOutput(7, T::headphones), meteringPair(8, 9, T::headphones) }) },
            { { "meterGroupAnalogue", { "1", "2" }, { 4.0f, 8.0f }, true } },
            { { "meterGroupAnalogue", { "1", "3", "4", "HP5-6", "HP8-9" }, { 4.0f, 4.0f, 12.0f, 12.0f, 8.0f },
                false } } },
        { "loopback outputs meter on both sides, with peaks only among the inputs", {},
            { outputGroup(1, { meteringPair(20, 21, T::host), meteringOutput(22, T::adat) }) },
            { { "meterGroupLoopback", { "20", "21" }, { 4.0f, 8.0f }, true } },
            { { "meterGroupLoopback", { "20", "21" }, { 4.0f, 8.0f }, false },
                { "meterGroupADAT", { "22" }, { 8.0f }, false } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        DeviceState state;
        for (const auto& group : c.inputs)
            state.inputGroups.add(group);
        for (const auto& group : c.outputs)
            state.outputGroups.add(group);
        Model model;
        model.setDevice(state);
        korvalund::ActionDispatcher bus;
        EXPECT_EQ(summarise(buildInputMeterGroups(model, bus)), c.expectedInputs);
        EXPECT_EQ(summarise(buildOutputMeterGroups(model, bus)), c.expectedOutputs);
    }
}

// A device's only input or output meter group, shown in a themed window at its minimum size.
struct OnlyMeterGroup
{
    using Builder = std::vector<std::unique_ptr<MeterGroup>> (*)(const Model&, const korvalund::ActionDispatcher&);

    // The model needs its device before the builder reads it. A device with no group or several is
    // a mistake in a test's set-up; it is thrown, because googletest's ASSERT macros return from
    // the function and cannot be used in a constructor.
    OnlyMeterGroup(const DeviceState& state, Builder build)
    {
        model.setDevice(state);
        groups = build(model, bus);
        if (groups.size() != 1)
            throw std::logic_error("the device has " + std::to_string(groups.size()) + " meter groups, not one");
        window.setSize(400, 400);
        window.addAndMakeVisible(group());
        group().setBounds(
            0, 0, static_cast<int>(group().getMinimumWidth()), static_cast<int>(group().getMinimumHeight()));
    }

    MeterGroup& group() { return *groups.front(); }

    // Destruction runs in reverse order, so the groups go first, while the window holding one as
    // its child and the bus and model they were built from still exist. Keep groups last.
    Model model;
    korvalund::ActionDispatcher bus;
    test::ThemedWindow window;
    std::vector<std::unique_ptr<MeterGroup>> groups;
};

TEST(MeterGroup, OnlyTheFirstMeterIsNumberedAndTheOthersLineUpWithIt)
{
    DeviceState state;
    state.inputGroups.add(inputGroup("Analogue", { 1, 2, 3 }));
    state.outputGroups.add(outputGroup(0, { meteringPair(1, 2, OutputType::line) }));
    OnlyMeterGroup shown(state, buildOutputMeterGroups);
    auto& group = shown.group();

    const auto& meters = group.getMeters();
    ASSERT_EQ(meters.size(), 2u);
    EXPECT_EQ(meters[0]->getLegendingStyle(), LabelledMeter::LegendingStyle::numbered);
    EXPECT_EQ(meters[1]->getLegendingStyle(), LabelledMeter::LegendingStyle::ticksOnly);
    const auto compensation = meters[0]->getLegendingCompensation();
    EXPECT_GT(compensation, 0.0f) << "the numbers stick out of the first meter";
    // The second meter starts lower by half the compensation with the fraction dropped: 13 would
    // give 6. Rounding up instead would put the expectation one pixel off.
    EXPECT_EQ(meters[1]->getY() - meters[0]->getY(), static_cast<int>(0.5f * compensation));
    EXPECT_EQ(group.getHeader().getHeight(), static_cast<int>(std::ceil(group.getHeaderHeight())));
    EXPECT_EQ(meters[0]->getY(), group.getHeader().getBottom() + 8);
    EXPECT_FLOAT_EQ(group.getMinimumWidth(),
        std::max(meters[0]->getMinimumWidth() + meters[1]->getMinimumWidth() + 16.0f, group.getHeaderWidth()));
}

// Each meter paints its group's fill and is opaque, so that a changed bar stops the framework's
// walk at its meter. It must look the same as the fill around it, and follow a change of theme.
TEST(MeterGroup, MetersStandOpaqueOnTheGroupsFillUnderEveryTheme)
{
    DeviceState state;
    state.inputGroups.add(inputGroup("Analogue", { 1, 2, 3 }));
    OnlyMeterGroup shown(state, buildInputMeterGroups);
    auto& group = shown.group();
    auto& window = shown.window;

    // The order matters: the first pass uses the window as it was constructed, and nothing puts
    // the standard theme back once Zeq is set.
    for (auto* theme : { "standard", "Zeq" })
    {
        SCOPED_TRACE(theme);
        if (std::string(theme) == "Zeq")
        {
            window.setLookAndFeel(nullptr);
            window.theme = LookAndFeel::zeq();
            window.setLookAndFeel(window.theme.get());
        }
        const auto fill = LookAndFeel::getColourScheme(group).grey14;
        // Taken from the group's own origin at the default scale of 1, so a position in the
        // group's coordinates is also a pixel position in the snapshot. Each theme needs a new
        // one.
        const auto snapshot = group.createComponentSnapshot(group.getLocalBounds(), false);
        for (const auto& meter : group.getMeters())
        {
            EXPECT_TRUE(meter->isOpaque());
            EXPECT_EQ(meter->getBackdropColour(), std::optional(fill));
            // Its corner, where none of its parts draws, and the padding just beside it.
            const auto corner = meter->getPosition() + juce::Point<int> { meter->getWidth() - 1, 0 };
            EXPECT_EQ(snapshot.getPixelAt(corner.x, corner.y), fill);
            EXPECT_EQ(snapshot.getPixelAt(corner.x, corner.y - 1), fill) << "the group's own fill";
            // A silent bar shows only the meter's own fill, in the theme's colour.
            auto* bar = &meter->getMonoMeter()->getBar();
            const auto centre = group.getLocalArea(bar, bar->getLocalBounds()).getCentre();
            EXPECT_EQ(snapshot.getPixelAt(centre.x, centre.y), meter->findColour(levelMeterBackgroundColourId));
        }
    }
}

struct MeteringPageFixture : ::testing::Test
{
    // May be called again within a test to change the device or theme. The window lets go of the
    // old theme before the assignment deletes it, since JUCE asserts when a LookAndFeel dies while
    // a component still uses it. The new page is built before the old one is deleted, so both are
    // on the bus for a moment; a test that must avoid this resets the page first.
    void show(const DeviceState& state, std::unique_ptr<LookAndFeel> theme = LookAndFeel::standard())
    {
        window.setLookAndFeel(nullptr);
        window.theme = std::move(theme);
        window.setLookAndFeel(window.theme.get());
        model.setDevice(state);
        page = std::make_unique<MeteringPage>(model, bus);
        window.addAndMakeVisible(*page);
    }

    // Needs a page, so show() has to come first.
    void layOut(int width, int height)
    {
        window.setSize(width, height);
        page->setBounds(window.getLocalBounds());
    }

    // Takes the page down while the window, model and bus are still alive, also when a test stops
    // early at a failed ASSERT.
    ~MeteringPageFixture() override
    {
        window.removeAllChildren();
        page.reset();
    }

    test::ThemedWindow window;
    Model model;
    korvalund::ActionDispatcher bus;
    std::unique_ptr<MeteringPage> page;
};

// Gives four mono input meters and, for the outputs, four line meters and one stereo headphone
// meter. Later tests rely on this: ids 1 to 6 reach every channel, and input 3 is the third input
// meter.
DeviceState meteredDevice()
{
    DeviceState state;
    state.inputGroups.add(inputGroup("Analogue", { 1, 2, 3, 4 }));
    state.outputGroups.add(outputGroup(0,
        { meteringPair(1, 2, OutputType::line), meteringPair(3, 4, OutputType::line),
            meteringPair(5, 6, OutputType::headphones) }));
    return state;
}

TEST_F(MeteringPageFixture, SizesFollowThePanelsAndTheScrollBarShowsOnlyWhenNarrower)
{
    show(DeviceState {});
    EXPECT_FLOAT_EQ(page->getMinimumWidth(), 675.0f) << "even with no groups";
    EXPECT_FLOAT_EQ(
        page->getInputsPanel().getMinimumWidth(), page->getInputsPanel().getTitleLabel().getMinimumWidth() + 16.0f);

    show(meteredDevice());
    EXPECT_EQ(page->getComponentID(), "meteringPage");
    EXPECT_EQ(page->getInputsPanel().getComponentID(), "meteringPanelInputs");
    EXPECT_EQ(page->getOutputsPanel().getComponentID(), "meteringPanelOutputs");
    const auto thickness = page->getScrollContainer().getScrollBarThickness();
    const auto minimumHeight = page->getMinimumHeight();
    // The scroll bar's thickness is counted before any layout, whether or not the bar will show.
    // When it does appear at a narrow width, it takes no height from the panels and no vertical
    // bar is needed.
    EXPECT_FLOAT_EQ(minimumHeight,
        page->getInputsPanel().getMinimumHeight() + page->getOutputsPanel().getMinimumHeight() + 48.0f
            + static_cast<float>(thickness));
    const auto contentWidth = page->calculateContentWidth();
    EXPECT_FLOAT_EQ(contentWidth,
        std::max(page->getInputsPanel().getMinimumWidth(), page->getOutputsPanel().getMinimumWidth()) + 32.0f);

    const auto pageHeight = static_cast<int>(std::ceil(minimumHeight)) + PageComponent::headerBandHeight;
    struct Case
    {
        int width;
        bool horizontalBar;
    };
    // With a content width of 700 these are 740, 680 and 699: being a single pixel short is
    // already enough to bring up the bar.
    const Case cases[] = { { static_cast<int>(contentWidth) + 40, false },
        { static_cast<int>(contentWidth) - 20, true }, { static_cast<int>(contentWidth) - 1, true } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.width);
        layOut(c.width, pageHeight);
        EXPECT_EQ(page->calculateHeightNeededForScrollBar(c.width), c.horizontalBar ? thickness : 0);
        auto& scroll = page->getScrollContainer();
        EXPECT_EQ(scroll.getHorizontalScrollBar().isVisible(), c.horizontalBar);
        EXPECT_FALSE(scroll.getVerticalScrollBar().isVisible()) << "no vertical scrolling at the minimum height";
        EXPECT_LE(page->getOutputsPanel().getBottom(), scroll.getViewedComponent()->getHeight());
    }
}

TEST_F(MeteringPageFixture, EdgeShadowsLieOutsideTheSafeAreaInTheStandardGreyUnderEveryTheme)
{
    show(meteredDevice());
    for (const auto& size : { juce::Point<int> { 700, 500 }, { 1200, 900 }, { 400, 300 } })
    {
        SCOPED_TRACE(size.toString());
        layOut(size.x, size.y);
        const auto safe = page->getSafeArea();
        const auto left = page->getLeftShadowHolder().getBounds();
        const auto right = page->getRightShadowHolder().getBounds();
        // Each holder is a strip 20 wide that touches the safe area: with a safe area starting at
        // x = 30, the left one spans 10 to 30. A JUCE rectangle's right edge is exclusive, so
        // touching is not intersecting.
        EXPECT_EQ(left, juce::Rectangle<int>(safe.getX() - 20, safe.getY(), 20, safe.getHeight()));
        EXPECT_EQ(right, juce::Rectangle<int>(safe.getRight(), safe.getY(), 20, safe.getHeight()));
        EXPECT_FALSE(left.intersects(safe));
        EXPECT_FALSE(right.intersects(safe));
    }

    const auto standardGrey = ColourScheme::getStandardColourScheme().grey16.withAlpha(0.6f);
    const auto parameters = page->getLeftShadow().shadow.getParameters();
    ASSERT_EQ(parameters.size(), 1u);
    EXPECT_EQ(parameters[0], (korvalund::ShadowParameters { standardGrey, 20, { 2, 0 }, 0 }));

    show(meteredDevice(), LookAndFeel::zeq());
    layOut(700, 500);
    EXPECT_EQ(page->getLeftShadow().shadow.getParameters(), parameters) << "the same under the Zeq theme";
    juce::Path strip;
    strip.addRectangle(0.0f, 0.0f, 20.0f, 100.0f);
    // The right edge mirrors the left one: the offset points back into the content, so it is -2
    // instead of 2.
    EXPECT_EQ(createWindowEdgeShadow(strip, 0, Edge::right).getParameters()[0].offset, (juce::Point<int> { -2, 0 }));
}

// A channel that becomes unavailable while it shows a level (a new sample rate) dims its meter,
// whose bar goes silent over the next frames. Painted as the window paints it, whole and then
// frame by frame over the areas each frame cleared, the page must look as it does painted with
// every part drawn (nothing taken for opaque, no kept image): a dimmed bar shows its frame and the
// group's fill through it, not what the window cleared.
TEST_F(MeteringPageFixture, AnUnavailableChannelsMeterFadesOverItsFrameFrameByFrame)
{
    show(meteredDevice());
    window.removeChildComponent(page.get());
    // The walk the application's window content paints with.
    juce::Component content;
    content.addAndMakeVisible(*page);
    korvalund::SubtreePainter::install(content, korvalund::SubtreePainter::Walk::areaByArea);
    window.addAndMakeVisible(content);
    window.setSize(760, 540);
    window.setVisible(true);
    content.setBounds(window.getLocalBounds());
    page->setBounds(content.getLocalBounds());

    // The order is needed: dispatching only queues the update, draining delivers it, and
    // refreshNow() then moves the meters without waiting for the driver's own timing. The device
    // has no inputs 5 and 6, so those two source levels belong to no meter.
    const auto sendLevels = [&](float decibels)
    {
        std::vector<vov::MeterLevel> levels;
        for (int id = 1; id <= 6; ++id)
        {
            levels.push_back({ vov::SourceId { id }, utils::Level::fromDecibels(decibels, -200.0f) });
            levels.push_back({ vov::DestinationId { id }, utils::Level::fromDecibels(decibels, -200.0f) });
        }
        bus.dispatch<actions::UpdateMeterLevels>(std::move(levels));
        testsupport::drainMessageLoop();
        page->getMeterRefreshDriver().refreshNow();
    };
    for (const auto scale : { 1.0f, 1.5f, 2.0f })
    {
        SCOPED_TRACE("scale " + std::to_string(scale));
        // Every scale starts from the same state, with both channels available and lit before the
        // whole paint. Input 3 has a mono meter and output 5 is half of the headphone pair, so
        // both kinds of meter are dimmed.
        model.setInputAvailable(vov::SourceId { 3 }, true);
        model.setOutputAvailable(vov::DestinationId { 5 }, true);
        sendLevels(-6.0f);
        korvalund::testsupport::PaintedWindow painted(window, scale);
        painted.paintWhole();
        model.setInputAvailable(vov::SourceId { 3 }, false);
        model.setOutputAvailable(vov::DestinationId { 5 }, false);
        for (int frame = 0; frame < 4; ++frame)
        {
            SCOPED_TRACE("frame " + std::to_string(frame));
            sendLevels(-6.0f - 10.0f * static_cast<float>(frame));
            painted.paintFrame();
            // A kept image composes the translucent parts of a rounded corner a few levels apart.
            const auto difference = korvalund::testsupport::describeFirstDifference(
                painted.getImage(), korvalund::testsupport::PaintedWindow::paintEverythingOnce(window, scale), 4);
            ASSERT_FALSE(difference.has_value()) << *difference;
        }
    }
    // The content dies with this function while the page and window belong to the fixture, so the
    // tree is taken apart by hand.
    window.removeChildComponent(&content);
    content.removeChildComponent(page.get());
}

// The input meters of the page shown when a reset comes back on the bus: one channel's reset
// clears that meter alone, "reset all" every one; a reset still queued when the page is rebuilt
// reaches the new page's meters and nothing of the page that went.
TEST_F(MeteringPageFixture, PeakResetsReachTheMetersOfThePageShownWhenTheyArrive)
{
    using Make = std::unique_ptr<korvalund::Action> (*)();
    struct Case
    {
        const char* name;
        Make reset;
        std::vector<bool> heldAfter;
    };
    // Each case makes its action through a function because dispatch() takes ownership and every
    // case runs twice. heldAfter follows the order of the input meters: resetting source 3 clears
    // index 2, while destination 3 has the same number but is another kind of id and clears none.
    const Case cases[] = {
        { "one channel",
            [] { return std::unique_ptr<korvalund::Action>(new actions::ResetPeakIndicator(vov::SourceId { 3 })); },
            { true, true, false, true } },
        { "an output's, which no input meter watches",
            []
            { return std::unique_ptr<korvalund::Action>(new actions::ResetPeakIndicator(vov::DestinationId { 3 })); },
            { true, true, true, true } },
        { "all", [] { return std::unique_ptr<korvalund::Action>(new actions::ResetAllPeakIndicators()); },
            { false, false, false, false } },
    };
    // Collected anew on each call, as pointers kept from before a rebuild would dangle. clipAll()
    // and held() use the result unchecked, so every input meter has to be a mono one, as in
    // meteredDevice().
    const auto inputMeters = [&]
    {
        std::vector<MonoLevelMeter*> meters;
        for (const auto& group : page->getInputsPanel().getGroups())
            for (const auto& meter : group->getMeters())
                meters.push_back(meter->getMonoMeter());
        return meters;
    };
    const auto clipAll = [&]
    {
        for (auto* meter : inputMeters())
            meter->setPeakIndicatorLevel(utils::Level::fromDecibels(0.0f, -200.0f));
    };
    const auto held = [&]
    {
        std::vector<bool> clipped;
        for (auto* meter : inputMeters())
            clipped.push_back(meter->getPeakIndicator()->isClipped());
        return clipped;
    };

    show(meteredDevice());
    layOut(900, 600);
    for (const auto rebuilt : { false, true })
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE(std::string(c.name) + (rebuilt ? ", the page rebuilt while it was queued" : ""));
            clipAll();
            ASSERT_EQ(held(), (std::vector { true, true, true, true }));
            bus.dispatch(c.reset());
            if (rebuilt)
            {
                // The old page is gone before show() builds the new one, with the reset still in
                // the queue. The new meters are then clipped too, so a reset that does not reach
                // them leaves true where false is expected.
                window.removeAllChildren();
                page.reset();
                show(meteredDevice());
                layOut(900, 600);
                clipAll();
            }
            testsupport::drainMessageLoop();
            EXPECT_EQ(held(), c.heldAfter);
            bus.dispatch<actions::ResetAllPeakIndicators>();
            testsupport::drainMessageLoop();
        }
    }
}

TEST(WindowEdgeShadow, FadesOutOverTwentyPixelsIntoTheContent)
{
    // The holder lies just left of the content; the shadow falls on the content from x = 0.
    juce::Path holder;
    holder.addRectangle(-20.0f, 0.0f, 20.0f, 200.0f);
    auto shadow = createWindowEdgeShadow(holder, 0, Edge::left);
    juce::Image image(juce::Image::ARGB, 60, 200, true);
    {
        juce::Graphics g(image);
        shadow.render(g, holder);
    }
    std::vector<int> alphas;
    // Row 100 is halfway down the holder, 100 pixels from either end, so the ends do not weaken
    // the shadow there.
    for (int x = 0; x < 30; ++x)
        alphas.push_back(image.getPixelAt(x, 100).getAlpha());
    EXPECT_GT(alphas[0], 40) << "dark at the edge";
    // Equal neighbours are allowed because the tail reaches 0 and stays there. Column 22, checked
    // below, is the radius of 20 plus the offset of 2.
    for (int x = 1; x < 30; ++x)
        EXPECT_LE(alphas[static_cast<std::size_t>(x)], alphas[static_cast<std::size_t>(x - 1)]) << "at " << x;
    EXPECT_LT(alphas[22], 5) << "gone past the radius and offset";
    EXPECT_EQ(alphas[29], 0);
}

} // namespace

} // namespace meteringPageTests
