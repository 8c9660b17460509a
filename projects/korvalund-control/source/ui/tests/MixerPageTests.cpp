/*
 * Exercises the mixer page, its two warnings and the header's channels button against a model
 * filled with a built device state. The page fixture builds a page from the model, lays it out on
 * screen and clears the recorder, so what is recorded afterwards comes from the test's own steps.
 * Tests then change the model and read strips, bounds, warnings and texts, or click and read the
 * action that was sent. Changes to the active mix's channels may rebuild the strips, so a strip or
 * group is looked up again after such a change instead of being kept.
 */
#include "RoutingTestKit.h"
#include "ThemedWindow.h"

#include "testsupport/MessageLoop.h"
#include "ui/look/ColourId.h"
#include "ui/mixer/MixerPage.h"
#include "ui/mixer/MixerPageHeaderControls.h"
#include "ui/modal/MainModalHost.h"

#include "model/actions/ApplicationActions.h"
#include "model/actions/DeviceSettingsActions.h"
#include "model/actions/PageActions.h"
#include "model/testsupport/ActionRecorder.h"
#include "model/testsupport/PageFixture.h"

#include <gtest/gtest.h>

namespace mixerPageTests
{

namespace
{

using namespace tamberly;

// These ids go by position in the device state, not by name: 0 is the first mix a fixture adds and
// 1 the second.
const vov::MixId mixerPageMixA { 0 };
const vov::MixId mixerPageMixB { 1 };

vov::SourceId mixerPageSource(int id)
{
    return vov::SourceId { id };
}

// Mix A in three groups: "Analogue" (mono 1, the pair 3 - 4, mono 5), "Playback" (the pair 7 - 8)
// and "Digital" (mono 9, whose name carries a "/"); Mix B with "Analogue 1" alone. Mix A is
// active.
DeviceState mixerPageDevice()
{
    auto state = test::PageFixture()
                     .mix(0, "Mix A", 20)
                     .monoChannel(0, 1, "Analogue 1")
                     .stereoChannel(0, 3, 4, "Analogue 3 - 4")
                     .monoChannel(0, 5, "Analogue 5")
                     .stereoChannel(0, 7, 8, "Playback 1 - 2")
                     .monoChannel(0, 9, "S/PDIF 1")
                     .mix(1, "Mix B", 22)
                     .monoChannel(1, 1, "Analogue 1")
                     .build();
    auto& mixA = state.mixes.getReference(0);
    // The fixture puts all channels of a mix in one group. They are copied out first because the
    // assignment below replaces the groups they live in. Their order is that of the calls above: 0
    // is mono 1, 1 the pair 3 - 4, 2 mono 5, 3 the pair 7 - 8 and 4 mono 9.
    auto channels = mixA.groups.front().channels;
    mixA.groups = {
        MixerChannelGroup { "Analogue", { channels[0], channels[1], channels[2] } },
        MixerChannelGroup { "Playback", { channels[3] } },
        MixerChannelGroup { "Digital", { channels[4] } },
    };
    state.activeMix = mixerPageMixA;
    return state;
}

// Holds the page and what it is built on. The page is declared last and so would be destroyed
// first, before the window, the dispatcher and the model.
struct MixerPageFixture : testing::Test
{
    Model model;
    korvalund::ActionDispatcher dispatcher;
    test::ActionRecorder recorder { dispatcher };
    test::ThemedWindow window;
    std::unique_ptr<MixerPage> page;

    void show(const DeviceState& state, int width = 1000, int height = 640)
    {
        // The device goes in before the page is built, so the page finds its mix on construction.
        // A test may call this repeatedly; the assignment then deletes the former page, which
        // leaves the window as it goes.
        model.setDevice(state);
        page = std::make_unique<MixerPage>(model, dispatcher);
        window.setSize(width, height);
        window.addAndMakeVisible(*page);
        page->setBounds(window.getLocalBounds());
        window.putOnScreen();
        testsupport::drainMessageLoop();
        // Comes last, so that nothing sent while the page was being set up counts in a test.
        recorder.clear();
    }

    // The component ids of the strips, group by group.
    std::vector<std::vector<juce::String>> stripIds() const
    {
        std::vector<std::vector<juce::String>> ids;
        for (const auto* group : page->getChannelStripGroups())
        {
            // A group without strips still gives an empty list, which keeps it apart from a group
            // that is not shown at all.
            ids.emplace_back();
            for (int index = 0; index < group->getNumChannelStrips(); ++index)
                ids.back().push_back(group->getChannelStrip(index)->getComponentID());
        }
        return ids;
    }

    ~MixerPageFixture() override
    {
        // The page is detached and deleted here, ahead of the members it refers to.
        window.removeAllChildren();
        page.reset();
    }
};

} // namespace

TEST_F(MixerPageFixture, ShowsTheActiveMixsVisibleGroupsWithTheirAccentsAndTheSplitAndHiddenRules)
{
    using Ids = std::vector<std::vector<juce::String>>;
    struct Case
    {
        const char* name;
        std::function<void(DeviceState&)> change;
        Ids expected;
    };
    // For a mono channel the left flag is the one used and the right one is ignored.
    const auto hide = [](DeviceState& state, int group, int channel, bool left, bool right)
    {
        auto& entry = state.mixes.getReference(0).groups[static_cast<std::size_t>(group)].channels.getReference(channel);
        if (auto* pair = std::get_if<StereoMixerChannel>(&entry))
        {
            pair->left.controls.hidden = left;
            pair->right.controls.hidden = right;
        }
        else
        {
            std::get<MonoMixerChannel>(entry).controls.hidden = left;
        }
    };
    const auto split = [](DeviceState& state, int group, int channel)
    {
        auto& entry = state.mixes.getReference(0).groups[static_cast<std::size_t>(group)].channels.getReference(channel);
        // std::get throws for a mono channel, so this may be given the position of a pair only.
        std::get<StereoMixerChannel>(entry).controls.isSplitToMono = true;
    };
    // A split pair shows a strip for each half that is not hidden. A joined pair has one strip,
    // which goes when its left half is hidden, but its group stays as long as the right half is
    // visible; that is the empty list in the fourth case. With both halves hidden the group itself
    // goes, so two lists remain.
    const Case cases[] = {
        { "all shown", [](DeviceState&) { },
            { { "mixerChannelStripAnalogue 1", "mixerChannelStripAnalogue 3 - 4", "mixerChannelStripAnalogue 5" },
                { "mixerChannelStripPlayback 1 - 2" }, { "mixerChannelStripSPDIF 1" } } },
        { "a pair split into two strips", [&](DeviceState& s) { split(s, 0, 1); },
            { { "mixerChannelStripAnalogue 1", "mixerChannelStripAnalogue 3 - 4 L", "mixerChannelStripAnalogue 3 - 4 R",
                  "mixerChannelStripAnalogue 5" },
                { "mixerChannelStripPlayback 1 - 2" }, { "mixerChannelStripSPDIF 1" } } },
        { "a split pair with its left half hidden shows its right strip",
            [&](DeviceState& s)
            {
                split(s, 0, 1);
                hide(s, 0, 1, true, false);
            },
            { { "mixerChannelStripAnalogue 1", "mixerChannelStripAnalogue 3 - 4 R", "mixerChannelStripAnalogue 5" },
                { "mixerChannelStripPlayback 1 - 2" }, { "mixerChannelStripSPDIF 1" } } },
        { "a joined pair with its left half hidden shows nothing, its group stays for the right half",
            [&](DeviceState& s) { hide(s, 1, 0, true, false); },
            { { "mixerChannelStripAnalogue 1", "mixerChannelStripAnalogue 3 - 4", "mixerChannelStripAnalogue 5" }, {},
                { "mixerChannelStripSPDIF 1" } } },
        { "a group whose channels are all hidden is left out", [&](DeviceState& s) { hide(s, 1, 0, true, true); },
            { { "mixerChannelStripAnalogue 1", "mixerChannelStripAnalogue 3 - 4", "mixerChannelStripAnalogue 5" },
                { "mixerChannelStripSPDIF 1" } } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto state = mixerPageDevice();
        c.change(state);
        show(state);
        EXPECT_EQ(stripIds(), c.expected);
    }

    // Shown anew because the last case left a device with the "Playback" group hidden.
    show(mixerPageDevice());
    const auto& groups = page->getChannelStripGroups();
    ASSERT_EQ(groups.size(), 3);
    const int accents[] = { analogueGroupAccentColourId, playbackGroupAccentColourId, digitalGroupAccentColourId };
    for (int index = 0; index < 3; ++index)
        EXPECT_EQ(groups[index]->findColour(mixerStripHeaderColourId), page->findColour(accents[index])) << index;
    // The order is top, left, bottom, right. The outer ends of the row get 16, and the sides where
    // groups meet get 4 each, so neighbouring groups are 8 apart.
    EXPECT_EQ(groups[0]->getPadding(), juce::BorderSize<float>(16.0f, 16.0f, 8.0f, 4.0f));
    EXPECT_EQ(groups[1]->getPadding(), juce::BorderSize<float>(16.0f, 4.0f, 8.0f, 4.0f));
    EXPECT_EQ(groups[2]->getPadding(), juce::BorderSize<float>(16.0f, 4.0f, 8.0f, 16.0f));
}

TEST_F(MixerPageFixture, WidthsCountPaddingStripsAndTheGapsBetweenThem)
{
    auto state = test::PageFixture()
                     .mix(0, "Mix A", 20)
                     .monoChannel(0, 1, "Analogue 1")
                     .monoChannel(0, 2, "Analogue 2")
                     .monoChannel(0, 3, "Analogue 3")
                     .build();
    state.activeMix = mixerPageMixA;
    show(state);
    ASSERT_EQ(page->getChannelStripGroups().size(), 1);
    // Going from 1 to 1.5 channels adds 48, which is half a strip and the gap before it. No
    // channels give 0, without any padding.
    EXPECT_FLOAT_EQ(page->calculateWidthOfNumChannels(1.5f), 172.0f);
    EXPECT_FLOAT_EQ(page->calculateWidthOfNumChannels(1.0f), 124.0f);
    EXPECT_FLOAT_EQ(page->calculateWidthOfNumChannels(0.0f), 0.0f);
    // With no channels asked for, the widest of the side bar, the picker and the routes bar
    // decides. With 1.5 channels the strips and the side bar stand next to each other, so their
    // widths add up.
    EXPECT_FLOAT_EQ(page->getMinimumWidthForNumChannels(0.0f),
        std::max({ page->getMixBusSideBar().getMinimumWidth(), page->getMixPicker().getMinimumWidth(),
            page->getRoutesToolBar().getMinimumWidth() }));
    EXPECT_FLOAT_EQ(page->getMinimumWidthForNumChannels(1.5f), 172.0f + page->getMixBusSideBar().getMinimumWidth());
}

TEST_F(MixerPageFixture, WithoutAnActiveMixThereAreNoStripsAndTheHeightsHoldOnlyTheFrame)
{
    auto state = mixerPageDevice();
    // An id that names none of the device's mixes.
    state.activeMix = vov::MixId { 7 };
    show(state);
    EXPECT_TRUE(page->getChannelStripGroups().isEmpty());
    EXPECT_FALSE(areAnyMixerChannelsVisible(model));
    // The frame is what surrounds the strips: the scroll bar, 8 more, the picker and 32, which is
    // also the height of the routes bar. Without strips the ideal and the minimum height both come
    // down to it.
    const auto frame = static_cast<float>(page->getScrollContainer().getScrollBarThickness()) + 8.0f
        + page->getMixPicker().getMinimumHeight() + 32.0f;
    EXPECT_FLOAT_EQ(page->getIdealHeight(), frame);
    EXPECT_FLOAT_EQ(page->getMinimumHeight(), frame);
}

TEST_F(MixerPageFixture, ModelChangesRebuildTheStripsKeepingTheScrollPosition)
{
    // 420 is narrow enough for the strips to overflow. If they fitted, the scroll position below
    // could not be set and the test would say nothing.
    show(mixerPageDevice(), 420);
    auto& viewport = page->getScrollContainer();
    ASSERT_GT(viewport.getViewedComponent()->getWidth(), viewport.getViewWidth()) << "the row must scroll";
    viewport.setViewPosition(60, 0);

    // The first group goes from three strips to two. Splitting the pair 3 - 4 then brings it back
    // to three: mono 1 and the two halves.
    model.setMixerChannelHiddenForSource(mixerPageMixA, mixerPageSource(5), true);
    EXPECT_EQ(stripIds().front().size(), 2u);
    EXPECT_EQ(viewport.getViewPositionX(), 60);

    model.setMixerSplitToMonoForSource(mixerPageMixA, mixerPageSource(3), true);
    EXPECT_EQ(stripIds().front().size(), 3u);
    EXPECT_EQ(viewport.getViewPositionX(), 60);

    model.setActiveMix(mixerPageMixB);
    EXPECT_EQ(stripIds(), (std::vector<std::vector<juce::String>> { { "mixerChannelStripAnalogue 1" } }));
    ASSERT_NE(page->getMixPicker().getTab(mixerPageMixB), nullptr);
    EXPECT_TRUE(page->getMixPicker().getTab(mixerPageMixB)->getToggleState());

    // Another mix's changes leave the shown strips alone.
    const auto* before = page->getChannelStripGroups().getFirst();
    model.setMixerChannelHiddenForSource(mixerPageMixA, mixerPageSource(1), true);
    EXPECT_EQ(page->getChannelStripGroups().getFirst(), before);
}

TEST_F(MixerPageFixture, EveryMeterOfThePageIsFedByThePagesOneRefresh)
{
    show(mixerPageDevice());
    auto& driver = page->getMeterRefreshDriver();
    // Five strips and the mix's own bus strip.
    EXPECT_EQ(driver.getNumClients(), 6u);
    EXPECT_TRUE(driver.isRefreshing());

    model.setMixerChannelHiddenForSource(mixerPageMixA, mixerPageSource(9), true);
    EXPECT_EQ(driver.getNumClients(), 5u) << "the strips of a rebuild replace the old ones";
    // A page that cannot be seen must not go on refreshing its meters.
    window.setVisible(false);
    EXPECT_FALSE(driver.isRefreshing());
}

// A real device's arrival can change the mixer's availability while the window tells that the
// settings were not saved: that notice, like any dialog not about the mixer, is not the page's
// to close.
TEST_F(MixerPageFixture, EveryChangeOfTheMixersAvailabilityTakesTheContentAwayOrBackAndClosesOnlyTheMixersDialogs)
{
    show(mixerPageDevice());
    model.setActivePage(Page::mixerPage);
    MainModalHost host(model, dispatcher);
    window.addChildComponent(host);
    host.setBounds(window.getLocalBounds());
    struct Case
    {
        Modal::Dialog shown;
        Modal::Dismissal dismissal;
        bool closes;
    };
    using D = Modal::Dialog;
    // The dismissal is varied to show that it plays no part: a mixer dialog that the user cannot
    // dismiss is closed, and another dialog is left open whether it can be dismissed or not.
    const Case cases[] = {
        { D::mixDestinations, Modal::Dismissal::dismissible, true },
        { D::mixerChannelRouting, Modal::Dismissal::dismissible, true },
        { D::mixerChannelVisibility, Modal::Dismissal::nonDismissible, true },
        { D::settingsNotSaved, Modal::Dismissal::dismissible, false },
        { D::presetWriteFailure, Modal::Dismissal::dismissible, false },
        { D::connectMobileApp, Modal::Dismissal::nonDismissible, false },
    };
    // Flipped at the start of each case, so the cases take turns: the mixer goes in the first,
    // third and fifth and comes back in the second, fourth and sixth.
    auto available = true;
    for (const auto& c : cases)
    {
        available = ! available;
        SCOPED_TRACE(Modal::toString(c.shown) + (available ? " as the mixer comes back" : " as the mixer goes"));
        Modal modal;
        modal.dialog = c.shown;
        modal.dismissal = c.dismissal;
        dispatcher.dispatch<actions::ShowModalDialog>(modal);
        testsupport::drainMessageLoop();
        // Makes sure the dialog is open before the availability changes; otherwise a case that
        // expects it to be closed would pass without testing anything.
        ASSERT_EQ(model.getCurrentModalDialog(), c.shown);

        model.setMixerAvailable(available);
        testsupport::drainMessageLoop();
        EXPECT_EQ(page->getMixPicker().isVisible(), available);
        EXPECT_EQ(page->getScrollContainer().isVisible(), available);
        EXPECT_EQ(page->getRoutesToolBar().isVisible(), available);
        EXPECT_EQ(model.getCurrentModalDialog(), c.closes ? std::nullopt : std::optional(c.shown));
        EXPECT_EQ(host.getDialogFor(c.shown)->isVisible(), ! c.closes);
        // Closes the dialogs that were meant to stay, so that the next case starts with none open.
        dispatcher.dispatch<actions::CloseModalDialog>(c.shown);
        testsupport::drainMessageLoop();
    }
    // The host is a local and ends with this test, before the fixture's window, so it is taken out
    // of the window first.
    window.removeChildComponent(&host);
}

TEST_F(MixerPageFixture, EdgeShadowsFrameTheScrollingRowBetweenThePickerAndTheSideBar)
{
    // Narrow on purpose, so that the row of strips has something to scroll.
    show(mixerPageDevice(), 520);
    const auto safe = page->getSafeArea();
    const auto& left = page->getLeftShadowHolder();
    const auto& right = page->getRightShadowHolder();
    // The left shadow ends where the area from getSafeArea begins, and the right one starts at the
    // side bar. Both edges are checked against the neighbouring component and not against fixed
    // numbers, so they hold at any width.
    EXPECT_EQ(left.getRight(), safe.getX());
    EXPECT_EQ(page->getRoutesToolBar().getBounds(),
        juce::Rectangle<int>(safe.getX(), page->getMixPicker().getBottom(), safe.getWidth(), 32));
    EXPECT_EQ(left.getY(), page->getRoutesToolBar().getBottom());
    EXPECT_EQ(right.getX(), page->getMixBusSideBar().getX());
    EXPECT_EQ(left.getBottom(), safe.getBottom());
    EXPECT_EQ(page->getScrollContainer().getRight(), page->getMixBusSideBar().getX());

    // The larger size is for the picture alone. The page does not follow the window by itself, so
    // its bounds are set again.
    window.setSize(1000, 640);
    page->setBounds(window.getLocalBounds());
    EXPECT_TRUE(testsupport::saveScreenshot(window, juce::File("mixer-page.png")));
}

TEST_F(MixerPageFixture, HidingTheLastVisibleChannelShowsTheHiddenWarningBesideTheUncoveredSideBar)
{
    // A single channel, so that hiding it leaves the active mix with nothing to show.
    auto state = test::PageFixture().mix(0, "Mix A", 20).monoChannel(0, 1, "Analogue 1").build();
    state.activeMix = mixerPageMixA;
    show(state);
    auto& warning = page->getHiddenWarning();
    EXPECT_FALSE(warning.isVisible());

    model.setMixerChannelHiddenForSource(mixerPageMixA, mixerPageSource(1), true);
    EXPECT_TRUE(warning.isVisible());
    EXPECT_TRUE(page->getChannelStripGroups().isEmpty());
    EXPECT_EQ(warning.getTitle().getText(), "No channels visible");
    EXPECT_EQ(warning.getDescription().getText(), "Make channels visible from the Channels menu to use the Mixer");
    const auto& sideBar = page->getMixBusSideBar();
    EXPECT_TRUE(sideBar.isVisible());
    EXPECT_LE(warning.getRight(), sideBar.getX()) << "the mix's own strip stays usable";
    auto* bus = sideBar.getChannelStrip();
    ASSERT_NE(bus, nullptr);
    // Asks the window what a click in the middle of the bus strip would hit. Finding a component
    // inside the side bar shows that the warning does not lie over it.
    EXPECT_EQ(window.getComponentAt(testsupport::centreIn(window, *bus))->findParentComponentOfClass<MixBusSideBar>(),
        &sideBar);

    model.setMixerChannelHiddenForSource(mixerPageMixA, mixerPageSource(1), false);
    EXPECT_FALSE(warning.isVisible());
}

TEST_F(MixerPageFixture, TheHiddenWarningAsksToAssignChannelsWhereTheDeviceRoutesThemToTheMixer)
{
    auto state = mixerPageDevice();
    // This flag alone selects the wording. The device's channels are all visible here, so the
    // variant is already chosen while there is no need for the warning.
    state.mixerHasRoutableSources = true;
    show(state);
    EXPECT_EQ(page->getHiddenWarning().getVariant(), MixerChannelsHiddenWarning::Variant::noChannelsAssigned);
    EXPECT_EQ(page->getHiddenWarning().getTitle().getText(), "No channels assigned to the Mixer");
    EXPECT_EQ(page->getHiddenWarning().getDescription().getText(),
        "Assign channels from the Channels menu to use the Mixer");
}

TEST_F(MixerPageFixture, AnUnavailableMixerIsCoveredByItsWarningWhoseButtonOpensThePreferences)
{
    auto state = mixerPageDevice();
    state.mixerAvailable = false;
    show(state);
    auto& warning = page->getUnavailableWarning();
    ASSERT_TRUE(warning.isVisible());
    // The two warnings exclude each other here: the unavailable one covers the whole page area,
    // where the hidden one would leave the side bar free.
    EXPECT_FALSE(page->getHiddenWarning().isVisible());
    EXPECT_EQ(warning.getBounds(), page->getSafeArea()) << "the side bar included";
    EXPECT_EQ(warning.getTitle().getText(), "The Mixer is unavailable at sample rates above 96 kHz");
    EXPECT_EQ(warning.getDescription().getText(), "Use a sample rate between 44.1 and 96 kHz to enable the Mixer");
    EXPECT_TRUE(testsupport::saveScreenshot(window, juce::File("mixer-page-unavailable.png")));

    const auto sideBarCentre = testsupport::centreIn(window, page->getMixBusSideBar());
    // The hit may be the warning itself or one of its children, such as a label, and either counts
    // as covered.
    auto* atSideBar = window.getComponentAt(sideBarCentre);
    EXPECT_TRUE(atSideBar == &warning || warning.isParentOf(atSideBar)) << "the warning takes the side bar's clicks";

    ASSERT_TRUE(window.clickOn(warning.getChangeSampleRateButton()));
    testsupport::drainMessageLoop();
    EXPECT_EQ(recorder.names(), std::vector<std::string> { "ShowPreferences" });
}

// Needs no page, so it builds the warning on locals. The warning is declared after the window, the
// dispatcher and the model, and so is destroyed before them.
TEST(MixerUnavailableWarningLayout, ANarrowWarningLaysItsItemsOutInAZeroWidthColumn)
{
    Model model;
    korvalund::ActionDispatcher dispatcher;
    test::ThemedWindow window;
    MixerUnavailableWarning warning(model, dispatcher);
    window.addAndMakeVisible(warning);
    struct Case
    {
        int width;
        bool zeroWidth;
    };
    // 64 is kept free on either side of the column.
    const Case cases[] = { { 128, true }, { 100, true }, { 129, false }, { 600, false } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.width);
        warning.setSize(c.width, 600);
        // Two margins of 64 take 128 from the width, and the rest is held at 0. A width of 100
        // would give -28 and is laid out as 0, 128 gives exactly 0, 129 gives 1 and 600 gives 472.
        EXPECT_EQ(warning.getTitle().getWidth(), std::max(0, c.width - 128));
        EXPECT_EQ(warning.getTitle().getWidth() == 0, c.zeroWidth);
        // This 128 is a height, that of the icon, with the gap of 16 under it; it has nothing to
        // do with the side margins. The items must keep their vertical order even at zero width.
        EXPECT_GE(warning.getTitle().getY(), 128 + 16) << "below the icon and its gap";
        EXPECT_GT(warning.getDescription().getY(), warning.getTitle().getBottom());
    }
}

// The header controls are tested without a page, so each case builds its own from the model.
struct MixerHeaderFixture : testing::Test
{
    Model model;
    korvalund::ActionDispatcher dispatcher;
    test::ActionRecorder recorder { dispatcher };
    test::ThemedWindow window;
};

TEST_F(MixerHeaderFixture, TheChannelsButtonShowsForASplittablePairAndOpensTheDialogTheDeviceNeeds)
{
    struct Case
    {
        const char* name;
        // Empty for a pair that cannot be split; false and true are a joined and a split pair that
        // can be. The button appears when such a value is present, whichever it is.
        std::optional<bool> split;
        bool monoOnly;
        bool routable;
        bool visible;
        Modal::Dialog dialog;
    };
    // In the first two cases the button is hidden and the loop moves on before any click, so their
    // dialog is not compared.
    const Case cases[] = {
        { "mono channels only", std::nullopt, true, false, false, Modal::Dialog::mixerChannelVisibility },
        { "a pair that cannot be split", std::nullopt, false, false, false, Modal::Dialog::mixerChannelVisibility },
        { "a joined pair that can be split", false, false, false, true, Modal::Dialog::mixerChannelVisibility },
        { "a split pair, sources routed to the mixer", true, false, true, true, Modal::Dialog::mixerChannelRouting },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        test::PageFixture fixture;
        fixture.mix(0, "Mix A", 20).monoChannel(0, 1, "Analogue 1");
        if (! c.monoOnly)
            fixture.stereoChannel(0, 3, 4, "Analogue 3 - 4");
        auto state = fixture.build();
        // The mono channel was added first, so the pair is at index 1 of the one group the fixture
        // makes.
        if (! c.monoOnly)
            std::get<StereoMixerChannel>(state.mixes.getReference(0).groups.front().channels.getReference(1))
                .controls.isSplitToMono
                = c.split;
        state.mixerHasRoutableSources = c.routable;
        model.setDevice(state);

        MixerPageHeaderControls controls(model, dispatcher);
        auto& button = controls.getChannelsButton();
        EXPECT_EQ(button.isVisible(), c.visible);
        EXPECT_EQ(button.getComponentID(), "mixerChannelsButton");
        // The controls have not been added to the window yet at this point, so there is nothing to
        // take out.
        if (! c.visible)
            continue;
        window.setSize(400, 44);
        window.addAndMakeVisible(controls);
        controls.setBounds(window.getLocalBounds());
        // The button keeps 8 from the right edge of the 400 wide bar and is centred in its height,
        // 44 / 2 = 22.
        EXPECT_EQ(button.getRight(), 400 - 8);
        EXPECT_EQ(button.getBounds().getCentreY(), 22);
        recorder.clear();
        ASSERT_TRUE(window.clickOn(button));
        testsupport::drainMessageLoop();
        const auto* shown = recorder.single<actions::ShowModalDialog>();
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->modal.dialog, c.dialog);
        EXPECT_EQ(shown->modal.backdrop, Modal::Backdrop::transparent);
        ASSERT_TRUE(shown->modal.anchor.has_value());
        // The dialog is anchored to the button itself, so the addresses are compared, with the
        // offset placing it 2 below.
        EXPECT_EQ(shown->modal.anchor->component.get(), &button);
        EXPECT_EQ(shown->modal.anchor->offset, juce::Point<float>(0.0f, 2.0f));
        // The controls live for one case, so they leave the window before they are destroyed at
        // the end of the loop body.
        window.removeChildComponent(&controls);
    }
}

TEST_F(MixerPageFixture, TabWhileANameIsEditedMovesToTheNextEnabledStripsNameStayingAtEitherEnd)
{
    show(mixerPageDevice());
    // Looks the strip up on every call. The first group holds mono 1, the pair 3 - 4 and mono 5 at
    // 0, 1 and 2.
    const auto nameOf = [this](int index) -> juce::Component&
    {
        auto& header = page->getChannelStripGroups()[0]->getChannelStrip(index)->getHeader();
        return header.getNameEditor();
    };
    const auto editing = [](juce::Component& field)
    {
        // The focus may rest on an editor inside the name field and not on the field itself, so a
        // focused child counts too.
        auto* focused = juce::Component::getCurrentlyFocusedComponent();
        return focused != nullptr && (focused == &field || field.isParentOf(focused));
    };
    auto& first = dynamic_cast<TextField&>(nameOf(0));
    first.activate();
    // Focus arrives through the message loop, so the test waits for it; a key pressed too early
    // would go to whatever had the focus before.
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return editing(first); }));

    ASSERT_TRUE(testsupport::pressKey(window, juce::KeyPress(juce::KeyPress::tabKey)));
    EXPECT_TRUE(testsupport::runMessageLoopUntil([&] { return editing(nameOf(1)); })) << "the next strip's name";

    // Activated explicitly, so that this half starts from a field known to be in edit mode,
    // whatever the Tab before it led to.
    auto& second = dynamic_cast<TextField&>(nameOf(1));
    second.activate();
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return editing(second); }));
    ASSERT_TRUE(testsupport::pressKey(
        window, juce::KeyPress(juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_TRUE(testsupport::runMessageLoopUntil([&] { return editing(nameOf(0)); })) << "back to the first";

    first.activate();
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return editing(first); }));
    ASSERT_TRUE(testsupport::pressKey(
        window, juce::KeyPress(juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0)));
    // Drains instead of waiting for a condition. The first field already has the focus, so a wait
    // would succeed at once, before a wrong move could show.
    testsupport::drainMessageLoop();
    EXPECT_TRUE(editing(first)) << "the first strip's name stays";
}

TEST_F(MixerPageFixture, ADirectMixWithAMonitorModeDisablesPansAndOffersTheModeOverItsFirstStrips)
{
    // Here mix 0 is the one called "Direct", fed to the outputs 31 and 32 through its sources 20
    // and 21, and mix 1 is called "Mix A". The constant mixerPageMixA therefore stands for the
    // direct mix in this test, and mixerPageMixB for the ordinary one.
    auto state = test::PageFixture()
                     .outputPair(31, 32, "Line 1 - 2")
                     .routingSources(test::sourceGroup(
                         "Mixes", { test::stereoSource(20, 21, "Direct"), test::stereoSource(22, 23, "Mix A") }))
                     .routing(20, 31)
                     .routing(21, 32)
                     .mix(0, "Direct", 20)
                     .monoChannel(0, 1, "Analogue 1")
                     .monoChannel(0, 2, "Analogue 2")
                     .mix(1, "Mix A", 22)
                     .monoChannel(1, 1, "Analogue 1")
                     .monoChannel(1, 2, "Analogue 2")
                     .build();
    state.activeMix = mixerPageMixA;
    state.directMonitorMode = vov::DirectMonitorMode::mono;
    state.directMonitorEnabled = false;
    show(state);
    auto& button = page->getMonoStereoButton();
    // Finds the strip and its slider afresh on each call, so it also works after the active mix
    // has changed.
    const auto panEnabled = [this](int index)
    {
        auto* strip = page->getChannelStripGroups()[0]->getChannelStrip(index);
        return strip->getControls().findChildWithID(componentIds::MixerChannelStripControlsIds::panSliderId)->isEnabled();
    };
    ASSERT_TRUE(button.isVisible());
    EXPECT_FALSE(panEnabled(0));
    EXPECT_FALSE(panEnabled(1));
    const auto* first = page->getChannelStripGroups()[0]->getChannelStrip(0);
    const auto* second = page->getChannelStripGroups()[0]->getChannelStrip(1);
    // A strip's position counts from its group, so the group's own x is added to reach the
    // coordinates the button is placed in.
    EXPECT_EQ(button.getBounds().getCentreX(),
        (first->getX() + second->getRight()) / 2 + page->getChannelStripGroups()[0]->getX())
        << "centred over the first two strips";
    auto* bus = page->getMixBusSideBar().getChannelStrip();
    ASSERT_NE(bus, nullptr);
    EXPECT_TRUE(bus->getWarningVisible());
    EXPECT_EQ(bus->getWarningText(), "Direct Monitor disabled");

    ASSERT_TRUE(window.clickOn(button));
    testsupport::drainMessageLoop();
    const auto* sent = recorder.single<actions::SetDirectMonitorMode>();
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(sent->mode, vov::DirectMonitorMode::stereo);
    // The model was on mono all along, since a click only asks. Going to stereo and back makes the
    // return to mono a real change, after which the button must show mono whatever the click did
    // to it.
    model.setDirectMonitorMode(vov::DirectMonitorMode::stereo);
    model.setDirectMonitorMode(vov::DirectMonitorMode::mono);
    EXPECT_FALSE(button.getToggleState()) << "the device's mode decides";

    model.setDirectMonitorEnabled(true);
    EXPECT_FALSE(page->getMixBusSideBar().getChannelStrip()->getWarningVisible());

    // A mix heard nowhere says so first, whatever else holds.
    model.setDirectMonitorEnabled(false);
    // Two reasons for a warning now hold at once, no outputs and a disabled Direct Monitor, and
    // the text must name the outputs. Putting the same two routes back brings the other text up
    // again.
    model.setRoutings({});
    EXPECT_TRUE(page->getRoutesToolBar().isEmpty());
    EXPECT_TRUE(page->getMixBusSideBar().getChannelStrip()->getWarningVisible());
    EXPECT_EQ(page->getMixBusSideBar().getChannelStrip()->getWarningText(), "No outputs assigned");
    model.setRoutings({ Routing { vov::SourceId { 20 }, vov::DestinationId { 31 } },
        Routing { vov::SourceId { 21 }, vov::DestinationId { 32 } } });
    EXPECT_EQ(page->getMixBusSideBar().getChannelStrip()->getWarningText(), "Direct Monitor disabled");
    model.setDirectMonitorEnabled(true);

    // The monitor mode is still mono, yet it concerns the direct mix alone: on the other mix the
    // button goes and the pans work again.
    model.setActiveMix(mixerPageMixB);
    EXPECT_FALSE(button.isVisible());
    EXPECT_TRUE(panEnabled(0));
}

TEST_F(MixerPageFixture, AMixWhoseRouteTheDeviceFixesShowsItInThePlaceOfTheRouteButtons)
{
    // The device has no routes at all, so Mix A gets the warning about outputs. Mix B has none
    // either, but its fixed name counts as an output, and its warning must stay away.
    auto state = mixerPageDevice();
    state.mixes.getReference(1).fixedRoutingName = "Outputs 1 - 2";
    show(state);
    auto& bar = page->getRoutesToolBar();
    EXPECT_EQ(bar.getMode(), RoutesToolBar::Mode::routes);
    EXPECT_EQ(page->getMixBusSideBar().getChannelStrip()->getWarningText(), "No outputs assigned");

    model.setActiveMix(mixerPageMixB);
    EXPECT_EQ(bar.getMode(), RoutesToolBar::Mode::fixed);
    // isShowing also needs the parents to be visible and the window to be on screen, which the
    // fixture's show has taken care of.
    EXPECT_TRUE(bar.getFixedText().isShowing());
    EXPECT_EQ(bar.getFixedText().getText(), "Outputs 1 - 2");
    EXPECT_FALSE(page->getMixBusSideBar().getChannelStrip()->getWarningVisible());
}

} // namespace mixerPageTests
