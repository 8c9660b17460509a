/*
 * Drives a routes tool bar in an on-screen window, with a model supplying its state and a recorder
 * catching the actions it dispatches. The tests build a device from the page fixture, add routings
 * and optional monitor groups, and pass the result to show(), which must run before the bar is
 * used. They then change the model, the bar's size or its mode, or click its buttons. What they
 * read back is the button texts, visibility, bounds, keyboard focus and the recorded dialog
 * request.
 */
#include "RoutingTestKit.h"
#include "ThemedWindow.h"

#include "testsupport/MessageLoop.h"
#include "ui/mixer/RoutesToolBar.h"

#include "model/actions/PageActions.h"
#include "model/testsupport/ActionRecorder.h"
#include "model/testsupport/PageFixture.h"

#include <gtest/gtest.h>

namespace routesToolBarTests
{

namespace
{

using namespace tamberly;

// Ties one output to the source feeding it. No source becomes SourceId::invalid, so the output
// stays in its group but is unfed.
vov::MonitorGroupEntry routesBarEntry(int destination, std::optional<int> source)
{
    vov::MonitorGroupEntry entry;
    entry.destinationId = vov::DestinationId { destination };
    entry.sourceId = source.has_value() ? vov::SourceId { *source } : vov::SourceId::invalid;
    return entry;
}

// Mix A (bus sources 20 and 21) and Mix B (22, 23) over four line pairs 1 - 2 to 7 - 8 and two
// headphone pairs 11 - 12 and 13 - 14. The main monitor group holds 1 - 2 and 3 - 4, the
// alternate one 5 - 6; the test routes.
test::PageFixture routesBarDevice()
{
    // Returned unbuilt and without routings, so that each test can chain its own routings before
    // calling build().
    auto fixture = test::PageFixture()
                       .outputPair(1, 2, "Line 1 - 2")
                       .outputPair(3, 4, "Line 3 - 4")
                       .outputPair(5, 6, "Line 5 - 6")
                       .outputPair(7, 8, "Line 7 - 8")
                       .outputPair(11, 12, "Headphones 1", OutputType::headphones)
                       .outputPair(13, 14, "Headphones 2", OutputType::headphones)
                       .mix(0, "Mix A", 20)
                       .mix(1, "Mix B", 22)
                       .routingSources(test::sourceGroup("Mixes",
                           { test::stereoSource(20, 21, "Mix A"), test::stereoSource(22, 23, "Mix B") }));
    return fixture;
}

// Takes the left source of a stereo pair for each group and gives odd outputs the left half, even
// outputs the right. A main source of 20 yields 1 from 20, 2 from 21, 3 from 20 and 4 from 21.
// With std::nullopt the group keeps its outputs, and their source is invalid.
DynamicMonitorSwitching routesBarGroups(std::optional<int> mainSource, std::optional<int> altSource)
{
    DynamicMonitorSwitching switching;
    const auto sourceFor = [](std::optional<int> left, int half) -> std::optional<int>
    { return left.has_value() ? std::optional<int>(*left + half) : std::nullopt; };
    switching.groups[vov::MonitorGroup::main] = { routesBarEntry(1, sourceFor(mainSource, 0)),
        routesBarEntry(2, sourceFor(mainSource, 1)), routesBarEntry(3, sourceFor(mainSource, 0)),
        routesBarEntry(4, sourceFor(mainSource, 1)) };
    switching.groups[vov::MonitorGroup::alternate]
        = { routesBarEntry(5, sourceFor(altSource, 0)), routesBarEntry(6, sourceFor(altSource, 1)) };
    return switching;
}

// Holds the model, dispatcher and window that a bar needs. The bar is declared last and keeps
// using the model and dispatcher it was built with, so they have to outlive it.
struct RoutesToolBarFixture : testing::Test
{
    Model model;
    korvalund::ActionDispatcher dispatcher;
    test::ActionRecorder recorder { dispatcher };
    test::ThemedWindow window;
    juce::TextEditor elsewhere;
    std::unique_ptr<RoutesToolBar> bar;

    void show(DeviceState state, int width = 900)
    {
        // A state without an active mix falls back to Mix A, whose id is 0, so the tests can route
        // sources 20 and 21 without choosing a mix.
        if (! state.activeMix.has_value())
            state.activeMix = vov::MixId { 0 };
        model.setDevice(state);
        // The model already has the device here, so the bar starts from complete state. On a
        // repeated call the new bar is built first and the assignment then destroys the old one,
        // which leaves the window as juce::Component's destructor removes it from its parent.
        bar = std::make_unique<RoutesToolBar>(model, dispatcher);
        window.setSize(width, 80);
        window.addAndMakeVisible(elsewhere);
        elsewhere.setBounds(0, 40, 100, 30);
        window.addAndMakeVisible(*bar);
        bar->setBounds(0, 0, width, 32);
        window.putOnScreen();
        testsupport::drainMessageLoop();
        // Drops whatever was dispatched during set-up, so that a test sees just the actions it
        // causes itself.
        recorder.clear();
    }

    // Lists folded buttons too, in index order, because it doesn't look at visibility.
    std::vector<juce::String> routeButtonTexts() const
    {
        std::vector<juce::String> texts;
        for (int index = 0; index < bar->getNumRouteButtons(); ++index)
            texts.push_back(bar->getRouteButton(index).getButtonText());
        return texts;
    }

    // Uses isVisible(), the button's own flag, so the count doesn't depend on whether the window
    // is showing.
    int numHiddenRouteButtons() const
    {
        auto hidden = 0;
        for (int index = 0; index < bar->getNumRouteButtons(); ++index)
            hidden += bar->getRouteButton(index).isVisible() ? 0 : 1;
        return hidden;
    }

    ~RoutesToolBarFixture() override
    {
        // The window lets go of its children first, and the bar is then destroyed while the model
        // and dispatcher still exist.
        window.removeAllChildren();
        bar.reset();
    }
};

} // namespace

TEST_F(RoutesToolBarFixture, ShowsAGroupButtonInPlaceOfItsOutputsAndOneButtonPerOtherOutput)
{
    struct Case
    {
        const char* name;
        std::function<void(test::PageFixture&)> routes;
        std::optional<DynamicMonitorSwitching> switching;
        std::vector<juce::String> expected;
    };
    // Routes Mix A's two sources to a pair named by its left output: 11 sends 20 to 11 and 21 to
    // 12.
    const auto mixAOn = [](test::PageFixture& f, int left) { f.routing(20, left).routing(21, left + 1); };
    const Case cases[] = {
        { "routed nowhere", [](test::PageFixture&) { }, routesBarGroups(std::nullopt, std::nullopt), {} },
        { "the main group and a headphone pair",
            [&](test::PageFixture& f)
            {
                mixAOn(f, 1);
                mixAOn(f, 3);
                mixAOn(f, 11);
            },
            routesBarGroups(20, std::nullopt), { "Main Outputs", "Headphones 1" } },
        { "one side of a group still names the group", [&](test::PageFixture& f) { f.routing(21, 2); },
            [&]
            {
                // Feeds just output 2, the second entry of the main group, from source 21. The
                // other three entries stay invalid, yet the whole group must be named by a single
                // button.
                auto switching = routesBarGroups(std::nullopt, std::nullopt);
                switching.groups[vov::MonitorGroup::main][1].sourceId = vov::SourceId { 21 };
                return switching;
            }(),
            { "Main Outputs" } },
        { "the outputs of a group the mix does not feed never appear",
            [&](test::PageFixture& f)
            {
                // Outputs 5 and 6 belong to the alternate group, which is fed from 22, a source of
                // Mix B. Although Mix A is routed there as well, the pair gets neither a group
                // button nor one of its own, which leaves 7 - 8.
                mixAOn(f, 5);
                mixAOn(f, 7);
            },
            routesBarGroups(std::nullopt, 22), { "Line 7 - 8" } },
        { "both groups", [&](test::PageFixture& f) { mixAOn(f, 1); }, routesBarGroups(20, 20),
            { "Main Outputs", "Alt Outputs" } },
        { "without editable groups every output has its own button",
            [&](test::PageFixture& f)
            {
                mixAOn(f, 1);
                mixAOn(f, 5);
            },
            std::nullopt, { "Line 1 - 2", "Line 5 - 6" } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto fixture = routesBarDevice();
        c.routes(fixture);
        auto state = fixture.build();
        // A case without switching leaves the state as the fixture built it, so outputs 1 to 6 are
        // treated as ordinary ones.
        if (c.switching.has_value())
            state.monitorSwitching = *c.switching;
        show(state);
        EXPECT_EQ(routeButtonTexts(), c.expected);
        EXPECT_EQ(bar->isEmpty(), c.expected.empty());
        EXPECT_EQ(bar->getNoRoutesText().isVisible(), c.expected.empty());
        EXPECT_EQ(bar->getNoRoutesText().getText(), "No outputs assigned");
        for (int index = 0; index < bar->getNumRouteButtons(); ++index)
        {
            const auto& button = bar->getRouteButton(index);
            // isShowing() also requires visible parents, so this proves that no button is folded
            // at the default width of 900.
            EXPECT_TRUE(button.isShowing()) << button.getButtonText();
            EXPECT_EQ(button.getComponentID(), "mixOutput" + button.getButtonText());
        }
    }
}

TEST_F(RoutesToolBarFixture, AnUnavailableOutputsButtonIsDisabledAndAMixWithoutASourceKeepsTheLastButtons)
{
    // Mix C is named after source 30, but the routing sources still list just Mix A and Mix B.
    // Marking output 11 unavailable is enough to disable the button for the pair 11 - 12.
    auto state = routesBarDevice()
                     .mix(2, "Mix C", 30)
                     .routing(20, 1)
                     .routing(21, 2)
                     .routing(20, 11)
                     .routing(21, 12)
                     .unavailable(11)
                     .build();
    show(state);
    ASSERT_EQ(routeButtonTexts(), (std::vector<juce::String> { "Line 1 - 2", "Headphones 1" }));
    EXPECT_TRUE(bar->getRouteButton(0).isEnabled());
    EXPECT_FALSE(bar->getRouteButton(1).isEnabled());
    // The same button must follow the model's change without the bar being rebuilt.
    model.setOutputAvailable(vov::DestinationId { 11 }, true);
    EXPECT_TRUE(bar->getRouteButton(1).isEnabled());

    // Mix C has no routing source: the bar keeps showing Mix A's destinations.
    model.setActiveMix(vov::MixId { 2 });
    EXPECT_EQ(routeButtonTexts(), (std::vector<juce::String> { "Line 1 - 2", "Headphones 1" }));
    // Even removing the routings that produced the buttons leaves them in place while the active
    // mix has no source.
    model.setRoutings({});
    EXPECT_EQ(routeButtonTexts(), (std::vector<juce::String> { "Line 1 - 2", "Headphones 1" }));
}

TEST_F(RoutesToolBarFixture, TheFixedModeShowsOnlyTheFixedRoute)
{
    show(routesBarDevice().routing(20, 1).routing(21, 2).build());
    bar->setMode(RoutesToolBar::Mode::fixed);
    bar->setFixedText("Outputs 1 - 2");
    EXPECT_TRUE(bar->getFixedText().isShowing());
    EXPECT_EQ(bar->getFixedText().getText(), "Outputs 1 - 2");
    // The route still exists in the model and its button can still be reached by index; the mode
    // just hides it. Going back to the routes mode below must show it again.
    EXPECT_FALSE(bar->getRouteButton(0).isVisible());
    EXPECT_FALSE(bar->getEditButton().isVisible());
    EXPECT_FALSE(bar->getNoRoutesText().isVisible());
    EXPECT_FALSE(bar->isEmpty());
    EXPECT_GT(bar->getFixedText().getX(), bar->getRoutedTo().getRight());

    bar->setMode(RoutesToolBar::Mode::routes);
    EXPECT_TRUE(bar->getRouteButton(0).isShowing());
    EXPECT_TRUE(bar->getEditButton().isShowing());
    EXPECT_FALSE(bar->getFixedText().isVisible());
}

// For every width the bar can have, the number of folded buttons is what JUCE's own flex layout
// of the same items says fits, and nothing the bar shows leaves it or overlaps.
TEST_F(RoutesToolBarFixture, FoldsExactlyTheButtonsThatAFlexLayoutCannotFitAtEveryWidth)
{
    // No monitor groups are set, so the six routed pairs give six separate buttons, the largest
    // number this device offers.
    auto fixture = routesBarDevice();
    for (const auto left : { 1, 3, 5, 7, 11, 13 })
        fixture.routing(20, left).routing(21, left + 1);
    show(fixture.build(), 1200);
    const auto count = bar->getNumRouteButtons();
    ASSERT_EQ(count, 6);
    ASSERT_EQ(numHiddenRouteButtons(), 0);

    const auto gap = juce::FlexItem::Margin(0.0f, 4.0f, 0.0f, 0.0f);
    // Answers whether a given number of route buttons fits, by laying out the label, those
    // buttons, the "more" button if some are left out, and a 23 pixel square item at the end. Each
    // minimum width equals the preferred width, so items can't shrink and a row that is too long
    // runs past the right edge.
    const auto fits = [&](int width, int shown)
    {
        juce::FlexBox row;
        auto& routedTo = bar->getRoutedTo();
        row.items.add(juce::FlexItem(routedTo.getMinimumWidth(), 20.0f).withMinWidth(routedTo.getMinimumWidth()).withMargin(gap));
        for (int index = 0; index < shown; ++index)
        {
            const auto buttonWidth = bar->getRouteButton(index).getMinimumWidth();
            row.items.add(juce::FlexItem(buttonWidth, 20.0f).withMinWidth(buttonWidth).withMargin(gap));
        }
        if (shown < count)
        {
            const auto moreWidth = bar->getMoreButton().getMinimumWidth(RoutesToolBar::getMoreButtonText(count - shown));
            row.items.add(juce::FlexItem(moreWidth, 20.0f).withMinWidth(moreWidth).withMargin(gap));
        }
        row.items.add(juce::FlexItem(23.0f, 23.0f).withMinWidth(23.0f).withMargin(gap));
        // Leaves 16 pixels free on both sides. At width 520 the area runs from 16 to 504, so with
        // its 4 pixel margin the last item has to end by 500.
        const auto area = juce::Rectangle<float>(16.0f, 4.0f, static_cast<float>(width) - 32.0f, 24.0f);
        row.performLayout(area);
        const auto& last = row.items.getReference(row.items.size() - 1);
        return last.currentBounds.getRight() + last.margin.right <= area.getRight() + 0.001f;
    };

    const auto fullWidth = 1200;
    for (int width = 0; width <= fullWidth; ++width)
    {
        bar->setSize(width, 32);
        auto shown = count;
        // Tries the largest number first and stops at the first that fits. Going from six to five
        // also adds the "more" button, so dropping one button may not be enough. If even zero
        // doesn't fit, the loop ends there and all six are expected to be folded.
        while (shown > 0 && ! fits(width, shown))
            --shown;
        ASSERT_EQ(numHiddenRouteButtons(), count - shown) << "at width " << width;
        ASSERT_EQ(bar->getMoreButton().isVisible(), shown < count) << "at width " << width;
        if (shown < count)
        {
            ASSERT_EQ(bar->getMoreButton().getButtonText(), "+ " + juce::String(count - shown) + " more");
        }

        // Below the minimum width plus the 16 pixels on each side the items can't all fit, so the
        // bounds checks are skipped; the fold count above is still checked.
        if (static_cast<float>(width) < bar->getMinimumWidth() + 32.0f)
            continue;
        std::vector<juce::Rectangle<int>> taken;
        for (auto* child : bar->getChildren())
        {
            // The frame covers the whole bar on purpose.
            if (! child->isVisible() || child->getBounds() == bar->getLocalBounds())
                continue;
            ASSERT_TRUE(bar->getLocalBounds().contains(child->getBounds()))
                << child->getComponentID() << " at width " << width;
            // Compares each visible child with those accepted before it, so every pair is tested
            // once. Rectangles that merely touch don't intersect.
            for (const auto& other : taken)
                ASSERT_FALSE(other.intersects(child->getBounds())) << child->getComponentID() << " at width " << width;
            taken.push_back(child->getBounds());
        }
    }
}

TEST_F(RoutesToolBarFixture, EveryButtonOpensTheDestinationsUnderTheFirstRouteAndFocusComesBackToTheEditButton)
{
    auto fixture = routesBarDevice();
    for (const auto left : { 1, 3, 5, 7, 11, 13 })
        fixture.routing(20, left).routing(21, left + 1);
    // 520 is narrow enough to fold some buttons but leaves the first route button showing, so all
    // three kinds of button can be clicked.
    show(fixture.build(), 520);
    ASSERT_TRUE(bar->getMoreButton().isShowing());
    ASSERT_GT(numHiddenRouteButtons(), 0);

    juce::Component* clicked[] = { &bar->getRouteButton(0), &bar->getMoreButton(), &bar->getEditButton() };
    for (auto* button : clicked)
    {
        SCOPED_TRACE(button->getComponentID().toStdString());
        // Without this, the requests from earlier clicks would still be recorded when single()
        // looks for this click's action.
        recorder.clear();
        ASSERT_TRUE(window.clickOn(*button));
        testsupport::drainMessageLoop();
        const auto* shown = recorder.single<actions::ShowModalDialog>();
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->modal.dialog, Modal::Dialog::mixDestinations);
        EXPECT_EQ(shown->modal.backdrop, Modal::Backdrop::transparent);
        EXPECT_EQ(shown->modal.dismissal, Modal::Dismissal::dismissible);
        ASSERT_TRUE(shown->modal.anchor.has_value());
        // The anchor is the first route button whichever button was clicked, so the dialog opens
        // in the same place each time.
        EXPECT_EQ(shown->modal.anchor->component.get(), &bar->getRouteButton(0));
        EXPECT_EQ(shown->modal.anchor->offset, juce::Point<float>(0.0f, 6.0f));
    }

    // The user's focus went to the dialog; when the dialog closes it comes back to the bar.
    model.setCurrentModalDialog(Modal::Dialog::mixDestinations);
    elsewhere.grabKeyboardFocus();
    // Waits until the focus has really left the bar; otherwise the check after closing could pass
    // without anything having moved.
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return elsewhere.hasKeyboardFocus(true); }));
    model.clearCurrentModalDialog();
    EXPECT_TRUE(testsupport::runMessageLoopUntil([&] { return bar->getEditButton().hasKeyboardFocus(false); }));

    // Another dialog closing leaves the focus where it is.
    model.setCurrentModalDialog(Modal::Dialog::mixerChannelRouting);
    elsewhere.grabKeyboardFocus();
    model.clearCurrentModalDialog();
    // Gives a late focus change the chance to happen before the check that none did.
    testsupport::drainMessageLoop();
    EXPECT_TRUE(elsewhere.hasKeyboardFocus(true));
}

// With no routings there is no first route button to hang the dialog from, so the visible "No
// outputs assigned" text takes its place as the anchor.
TEST_F(RoutesToolBarFixture, WithoutARouteTheDialogHangsFromTheNoRoutesText)
{
    show(routesBarDevice().build());
    ASSERT_TRUE(window.clickOn(bar->getEditButton()));
    testsupport::drainMessageLoop();
    const auto* shown = recorder.single<actions::ShowModalDialog>();
    ASSERT_NE(shown, nullptr);
    ASSERT_TRUE(shown->modal.anchor.has_value());
    EXPECT_EQ(shown->modal.anchor->component.get(), &bar->getNoRoutesText());
}

} // namespace routesToolBarTests
