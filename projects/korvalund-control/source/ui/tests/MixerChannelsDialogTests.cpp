/*
 * Exercises the two dialogs that list a mix's stereo channels, one for ticking them into the mixer
 * and one for hiding them, first alone in a window and then inside the main modal host. A test
 * builds a device state, passes it to the model through show and then opens a dialog, in that
 * order, because the dialog takes its rows from the model. From there it works from one of two
 * sides: it clicks and reads the recorded actions, or it changes the model and reads the rows. A
 * click on a tick box or an eye leaves the model as it was, so the test plays the device and sets
 * the new flags itself.
 */
#include "ThemedWindow.h"
#include "testsupport/MessageLoop.h"
#include "ui/look/ColourId.h"
#include "ui/mixer/dialogs/MixerChannelRoutingDialog.h"
#include "ui/mixer/dialogs/MixerChannelVisibilityDialog.h"
#include "ui/modal/MainModalHost.h"

#include "model/actions/MixerActions.h"
#include "model/actions/PageActions.h"
#include "model/testsupport/ActionRecorder.h"
#include "model/testsupport/PageFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace mixerChannelsDialogTests
{

namespace
{

using namespace tamberly;

vov::SourceId source(int id)
{
    return vov::SourceId { id };
}

// The pair of mix 0 whose left source is given, split or joined, with each half hidden or not.
void setPair(DeviceState& state, int left, bool split, bool leftHidden, bool rightHidden)
{
    // All mixes are searched, so a pair that two mixes share under the same left source changes in
    // both. For a mono channel get_if gives null and the channel is passed over, and a left source
    // that no pair has leaves the state as it was.
    for (auto& mix : state.mixes)
        for (auto& group : mix.groups)
            for (auto& channel : group.channels)
                if (auto* pair = std::get_if<StereoMixerChannel>(&channel);
                    pair != nullptr && pair->left.id == source(left))
                {
                    // The field can also be empty, which stands for a pair that cannot be split.
                    // Storing a bool, even false, turns the pair into one that can be.
                    pair->controls.isSplitToMono = split;
                    pair->left.controls.hidden = leftHidden;
                    pair->right.controls.hidden = rightHidden;
                }
}

// A model showing the device with mix 0 active, a bus whose actions are recorded, and a themed
// window on the display into which a dialog is opened at its own size.
class MixerChannelsDialogFixture : public ::testing::Test
{
protected:
    ~MixerChannelsDialogFixture() override
    {
        // The dialogs are taken out of the window and deleted before the message loop is drained,
        // so messages they left behind run while the model and the bus still exist.
        window.removeFromDesktop();
        window.removeAllChildren();
        routing.reset();
        visibility.reset();
        testsupport::drainMessageLoop();
    }

    void show(const DeviceState& state, int remaining = 8)
    {
        model.setDevice(state);
        // The states built in these tests name no active mix, so it is set here, after the device
        // that holds mix 0.
        model.setActiveMix(vov::MixId { 0 });
        model.setNumMixerChannelsRemaining(remaining);
    }

    // Puts a new dialog in the place of the one the pointer held. The old one is deleted by the
    // assignment and, as a JUCE component, leaves its parent as it goes, so the window keeps no
    // stale child. References to the old dialog and its rows end at that point, which is why a
    // looping test takes a fresh reference in each case.
    template <typename Dialog>
    Dialog& open(std::unique_ptr<Dialog>& dialog)
    {
        dialog = std::make_unique<Dialog>(model, bus);
        window.setBounds(0, 0, 600, 700);
        window.addAndMakeVisible(*dialog);
        layOut(*dialog);
        // A second open in the same test finds the window already on the desktop and keeps its
        // native window.
        if (! window.isOnDesktop())
            window.addToDesktop(0);
        window.setVisible(true);
        return *dialog;
    }

    // The dialog at its minimum size, as its host places it.
    static void layOut(ModalDialog& dialog)
    {
        // Bounds are whole pixels, so both sizes round up; rounding down would lay the dialog out
        // below its minimum. The height is asked for the rounded width: a minimum of 302.4 gives
        // 303, and then the height that belongs to 303.
        const auto width = std::ceil(dialog.getMinimumWidth());
        dialog.setBounds(0, 0, static_cast<int>(width),
            static_cast<int>(std::ceil(dialog.getMinimumHeight(static_cast<float>(width)))));
    }

    // A click on the component, wherever it lies in the window.
    void click(juce::Component& target)
    {
        // The target may sit several levels deep, so its rectangle is converted to window
        // coordinates before the centre is taken. A failing ASSERT_TRUE leaves this helper but not
        // the test that called it. Draining afterwards lets posted work finish before the caller
        // looks at the result.
        const auto centre = window.getLocalArea(&target, target.getLocalBounds()).getCentre();
        ASSERT_TRUE(testsupport::clickAt(window, centre));
        testsupport::drainMessageLoop();
    }

    // Rows are keyed by the source of the pair's left half, so 3 finds the pair 3 - 4 and 4 is not
    // a key.
    template <typename Dialog>
    static typename Dialog::Row& row(Dialog& dialog, int mainId)
    {
        auto* found = dialog.findRow(source(mainId));
        EXPECT_NE(found, nullptr) << "no row for " << mainId;
        return *found;
    }

    // Members are destroyed in reverse order, so the dialogs, declared last, go before the window,
    // the recorder, the bus and the model.
    Model model;
    korvalund::ActionDispatcher bus;
    test::ActionRecorder recorder { bus };
    test::ThemedWindow window;
    std::unique_ptr<MixerChannelRoutingDialog> routing;
    std::unique_ptr<MixerChannelVisibilityDialog> visibility;
};

TEST_F(MixerChannelsDialogFixture, OneRowPerStereoChannelInSourceOrderWithDividersBetween)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<int, bool>> pairs; // left source, split
        int monoChannels;
        std::vector<int> shownOrder;
        int listHeight;
    };
    // Left sources 1, 3, 5 and so on up to 19, each pair taking the next number as its right
    // source, so that no two pairs share one.
    std::vector<std::pair<int, bool>> tenSplit;
    for (auto i = 0; i < 10; ++i)
        tenSplit.emplace_back(1 + 2 * i, true);
    const Case cases[] = {
        { "all mono", {}, 3, {}, 6 },
        { "one stereo", { { 1, false } }, 1, { 1 }, 38 },
        { "three stereo", { { 1, false }, { 3, false }, { 5, false } }, 0, { 1, 3, 5 }, 105 },
        { "model order 5, 1, 3", { { 5, false }, { 1, false }, { 3, false } }, 0, { 1, 3, 5 }, 105 },
        { "ten split", tenSplit, 0, { 1, 3, 5, 7, 9, 11, 13, 15, 17, 19 }, 10 * 66 + 6 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto fixture = test::PageFixture().mix(0, "Mix A", 40);
        // Mono sources start at 30, clear of the pairs, whose highest source is 20. They must add
        // no rows: the first case has three of them and expects an empty list.
        for (auto i = 0; i < c.monoChannels; ++i)
            fixture.monoChannel(0, 30 + i, "Mono " + juce::String(i));
        for (const auto& [left, split] : c.pairs)
            fixture.stereoChannel(0, left, left + 1, "In/put " + juce::String(left) + " - " + juce::String(left + 1));
        auto state = fixture.build();
        for (const auto& [left, split] : c.pairs)
            setPair(state, left, split, false, false);
        show(state);
        auto& dialog = open(routing);

        EXPECT_EQ(dialog.getHeader().getTitle().getText(), "Mixer channels");
        EXPECT_FALSE(dialog.getFooter().isVisible());
        EXPECT_GE(dialog.getMinimumWidth(), 302.0f);
        ASSERT_EQ(dialog.getRows().size(), c.shownOrder.size());
        // The empty list is handled apart because size() is unsigned, and 0 - 1 would wrap to a
        // huge number.
        EXPECT_EQ(dialog.getDividers().size(), c.shownOrder.empty() ? 0u : c.shownOrder.size() - 1);
        EXPECT_EQ(dialog.getListHeight(), c.listHeight);
        EXPECT_EQ(dialog.getContentComponent().getHeight(), c.listHeight);

        // Rows are walked in source order, whatever order the model had. For the pairs given as 5,
        // 1, 3 the walk meets 1, 3, 5 with their tops at 0, 33 and 66, a joined row being 32 high
        // and a divider 1.
        auto previousBottom = 0;
        auto place = 0u;
        for (const auto& [id, shown] : dialog.getRows())
        {
            EXPECT_EQ(id, source(c.shownOrder[place]));
            EXPECT_EQ(shown->getY(), place == 0 ? 0 : previousBottom + 1) << "a divider line between neighbours";
            EXPECT_EQ(shown->getHeight(), shown->isSplit ? 65 : 32);
            previousBottom = shown->getBottom();
            ++place;
        }
        for (const auto& divider : dialog.getDividers())
            EXPECT_EQ(divider->getHeight(), 1);

        // The list part grows with the rows up to 347 and then scrolls, with 6 more in either
        // case. Three joined pairs give 99 + 6 = 105 and no scrolling; ten split pairs give 660,
        // which is cut to 347, so the room is 353.
        const auto listRoom = std::min(c.listHeight - 6, 347) + 6;
        const auto width = dialog.getMinimumWidth();
        // The qualified call takes the base class's height, so the difference between the two is
        // exactly what this dialog adds for its list.
        EXPECT_FLOAT_EQ(dialog.getMinimumHeight(width), dialog.ModalDialog::getMinimumHeight(width) + listRoom);
        const auto scrolls = c.listHeight - 6 > 347;
        EXPECT_EQ(dialog.getContentScrollContainer().canScrollVertically(), scrolls);
        // A scroll bar takes its own thickness and another 16 from the rows' width; without one
        // the rows get everything but the fixed 16.
        const auto barRoom = scrolls ? dialog.getContentScrollContainer().getScrollBarThickness() + 16 : 0;
        EXPECT_EQ(dialog.getContentComponent().getWidth(), dialog.getWidth() - 16 - barRoom);
    }
}

TEST_F(MixerChannelsDialogFixture, RowsAndLinesAreNamedAfterTheirChannelsWithoutSlashes)
{
    show(test::PageFixture().mix(0, "Mix A", 40).stereoChannel(0, 1, 2, "S/PDIF 1 - 2").build());
    auto& dialog = open(routing);
    auto& shown = row(dialog, 1);
    // The slash is dropped rather than replaced, so "S/PDIF" becomes "SPDIF". The half of a pair
    // adds its " L" after the pair's name.
    EXPECT_EQ(shown.getComponentID(), "mixerChannelRowSPDIF 1 - 2");
    EXPECT_EQ(shown.stereoRow->getComponentID(), "mixerChannelSubRowSPDIF 1 - 2");
    EXPECT_EQ(shown.leftRow->getComponentID(), "mixerChannelSubRowSPDIF 1 - 2 L");
    EXPECT_EQ(shown.stereoRow->getCheckbox().getComponentID(), "addRemoveButton");
    EXPECT_EQ(shown.stereoRow->getCheckbox().getTitle(), "Add/remove channel");

    // The dialog gives its own colours for text and header, which must equal the window's label
    // text and dialog background.
    EXPECT_EQ(dialog.findColour(dialogTextColourId), window.findColour(korvalund::labelTextColourId));
    EXPECT_EQ(dialog.findColour(dialogHeaderBackgroundColourId), window.findColour(dialogBackgroundColourId));
}

TEST_F(MixerChannelsDialogFixture, TheModelsSplitChangesReachTheActiveMixsRowsOnly)
{
    // Both mixes hold a pair with the same sources, so the source alone cannot tell them apart and
    // the dialog has to compare the mix as well.
    show(test::PageFixture()
             .mix(0, "Mix A", 40)
             .stereoChannel(0, 1, 2, "Analogue 1 - 2")
             .mix(1, "Mix B", 42)
             .stereoChannel(1, 1, 2, "Analogue 1 - 2")
             .build());
    auto& dialog = open(visibility);
    auto& shown = row(dialog, 1);

    model.setMixerSplitToMonoForSource(vov::MixId { 1 }, source(1), true);
    EXPECT_FALSE(shown.isSplit) << "another mix's pair";
    EXPECT_FALSE(shown.getSplitTransition().isRunning());

    model.setMixerSplitToMonoForSource(vov::MixId { 0 }, source(1), true);
    EXPECT_TRUE(shown.isSplit);
    EXPECT_TRUE(shown.getSplitTransition().isRunning()) << "animated";
    // The target height jumps to its end value at once, while the transition is still on its way
    // there.
    EXPECT_FLOAT_EQ(shown.targetHeight, 65.0f);
    // Drained first, so that an action posted for later would also be in the record.
    testsupport::drainMessageLoop();
    EXPECT_TRUE(recorder.names().empty()) << "a model change never asks for anything";
}

TEST_F(MixerChannelsDialogFixture, RoutingLinesAreEnabledForWhatStillFits)
{
    // A joined and ticked, B split with only its left ticked, C joined and unticked.
    auto state = test::PageFixture()
                     .mix(0, "Mix A", 40)
                     .stereoChannel(0, 1, 2, "A")
                     .stereoChannel(0, 3, 4, "B")
                     .stereoChannel(0, 5, 6, "C")
                     .build();
    setPair(state, 3, true, false, true);
    setPair(state, 5, false, true, true);
    show(state, 8);
    auto& dialog = open(routing);

    struct Expected
    {
        bool stereo, left, right, button;
    };
    struct Case
    {
        int remaining;
        const char* header;
        Expected a, b, c;
    };
    // A line that is ticked stays enabled at any count, since it must be possible to untick it. C
    // needs two places for its stereo line and one for a half: with 1 remaining the stereo line is
    // off and the halves are on, with 0 all three are off. B, with one half ticked, keeps its
    // stereo line at 0 but loses its right line and its button.
    const Case cases[] = {
        { 3, "3 channels remaining", { true, true, true, true }, { true, true, true, true },
            { true, true, true, true } },
        { 1, "1 channels remaining", { true, true, true, true }, { true, true, true, true },
            { false, true, true, true } },
        { 0, "0 channels remaining", { true, true, true, true }, { true, true, false, false },
            { false, false, false, true } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.remaining);
        // The count changes while the dialog is open, so the header and the lines have to follow
        // without being rebuilt by the test.
        model.setNumMixerChannelsRemaining(c.remaining);
        EXPECT_EQ(dialog.getHeader().getSecondaryText().getText(), c.header);
        const std::pair<int, Expected> rows[] = { { 1, c.a }, { 3, c.b }, { 5, c.c } };
        for (const auto& [id, expected] : rows)
        {
            SCOPED_TRACE(id);
            auto& shown = row(dialog, id);
            EXPECT_EQ(shown.stereoRow->isEnabled(), expected.stereo);
            EXPECT_EQ(shown.leftRow->isEnabled(), expected.left);
            EXPECT_EQ(shown.rightRow->isEnabled(), expected.right);
            EXPECT_EQ(shown.stereoMonoButton.isEnabled(), expected.button);
        }
    }
    EXPECT_TRUE(row(dialog, 3).isSplit) << "a stored split is built split";
    EXPECT_FALSE(row(dialog, 3).getSplitTransition().isRunning()) << "without animation";
}

TEST_F(MixerChannelsDialogFixture, TickingAsksForTheChannelAndTheTickFollowsTheModel)
{
    auto state
        = test::PageFixture().mix(0, "Mix A", 40).stereoChannel(0, 1, 2, "A").stereoChannel(0, 3, 4, "B").build();
    setPair(state, 3, true, true, true);
    show(state, 3);
    auto& dialog = open(routing);
    // Copies of the channels as they are before any click, against which the recorded actions are
    // compared.
    const auto pairA = std::get<StereoMixerChannel>(*model.getMixerChannel(vov::MixId { 0 }, source(1)));
    const auto pairB = std::get<StereoMixerChannel>(*model.getMixerChannel(vov::MixId { 0 }, source(3)));

    struct Case
    {
        const char* name;
        std::function<MixerChannelRoutingRowContent&()> line;
        std::string first;
        MixerChannel channel;
        bool hidden;
    };
    const Case cases[] = { { "untick a stereo line", [&]() -> auto& { return *row(dialog, 1).stereoRow;
}
, "RemoveChannelFromMixer", pairA, true
} // namespace
, { "tick a mono line", [&]() -> auto& { return *row(dialog, 3).rightRow;
} // namespace mixerChannelsDialogTests
, "AddChannelToMixer", pairB.right, false
}
,
}
;
for (const auto& c : cases)
{
    SCOPED_TRACE(c.name);
    recorder.clear();
    auto& line = c.line();
    // Remembered per line because one case starts ticked and the other unticked; what matters is
    // that the click does not move it.
    const auto tickedBefore = line.isChecked();
    click(line.getCheckbox());
    // The order counts: the channel is first added to or removed from the mixer, and then its
    // hidden flag is asked for.
    EXPECT_EQ(recorder.names(), (std::vector<std::string> { c.first, "SetMixerChannelHidden" }));
    const auto* hiding = recorder.single<actions::SetMixerChannelHidden>();
    ASSERT_NE(hiding, nullptr);
    EXPECT_EQ(hiding->channel, c.channel);
    EXPECT_EQ(hiding->hidden, c.hidden);
    EXPECT_EQ(line.isChecked(), tickedBefore) << "nothing changed in the model, so nothing shows as done";
}

// The device's answer arrives as the model's hidden flags.
model.setMixerChannelHiddenForSource(vov::MixId { 0 }, source(4), false);
// Source 4 is the right half of the pair 3 - 4. Its line is ticked alone, and the stereo line
// stays unticked while the left half is hidden.
EXPECT_TRUE(row(dialog, 3).rightRow->isChecked());
EXPECT_FALSE(row(dialog, 3).leftRow->isChecked());
EXPECT_FALSE(row(dialog, 3).stereoRow->isChecked());
// Reporting the left source of a joined pair unticks the stereo line and the left line together.
model.setMixerChannelHiddenForSource(vov::MixId { 0 }, source(1), true);
EXPECT_FALSE(row(dialog, 1).stereoRow->isChecked());
EXPECT_FALSE(row(dialog, 1).leftRow->isChecked());
EXPECT_TRUE(row(dialog, 1).rightRow->isChecked()) << "the right channel reported nothing";
}

TEST_F(MixerChannelsDialogFixture, TheStereoMonoButtonSplitsTheRowThenAsksTheDevice)
{
    show(test::PageFixture().mix(0, "Mix A", 40).stereoChannel(0, 5, 6, "A").build());
    auto& dialog = open(routing);
    auto& shown = row(dialog, 5);
    // Unlike a tick, the split shows at once, before the model has changed.
    click(shown.stereoMonoButton);
    ASSERT_TRUE(shown.isSplit);
    const auto* split = recorder.single<actions::SetMixerSplitToMono>();
    ASSERT_NE(split, nullptr);
    // The pair is addressed by its left source alone, and one click sends this one action.
    EXPECT_EQ(split->channel, source(5));
    EXPECT_TRUE(split->splitToMono);
    EXPECT_EQ(recorder.size(), 1u);
}

TEST_F(MixerChannelsDialogFixture, VisibilityEyesAskToHideAndFollowTheModel)
{
    auto state
        = test::PageFixture().mix(0, "Mix A", 40).stereoChannel(0, 1, 2, "A").stereoChannel(0, 3, 4, "B").build();
    setPair(state, 3, true, true, true);
    show(state);
    auto& dialog = open(visibility);
    auto& a = row(dialog, 1);
    auto& b = row(dialog, 3);
    EXPECT_EQ(a.stereoRow->getShowHideButton().getComponentID(), "showHideButton");
    EXPECT_EQ(a.stereoRow->getShowHideButton().getTitle(), "Hide channel");
    // B was stored with both halves hidden, so this is the state at construction, with no model
    // change after it.
    EXPECT_TRUE(b.leftRow->getShowHideButton().getToggleState()) << "a hidden channel is built with the closed eye";
    EXPECT_FALSE(b.leftRow->getNameLabel().isEnabled());
    EXPECT_EQ(a.stereoRow->getShowHideButton().findColour(iconButtonSelectedBackgroundColourId),
        juce::Colours::transparentBlack);

    click(a.stereoRow->getShowHideButton());
    ASSERT_EQ(recorder.names(), std::vector<std::string> { "SetMixerChannelHidden" });
    const auto* hiding = recorder.single<actions::SetMixerChannelHidden>();
    // The action carries the whole pair as a MixerChannel. The pair can be read from the model
    // after the click because the click changed nothing there.
    EXPECT_EQ(hiding->channel,
        MixerChannel(std::get<StereoMixerChannel>(*model.getMixerChannel(vov::MixId { 0 }, source(1)))));
    EXPECT_TRUE(hiding->hidden);
    EXPECT_TRUE(a.stereoRow->getShowHideButton().getToggleState()) << "the eye shows the choice at once";
    EXPECT_TRUE(a.stereoRow->getNameLabel().isEnabled()) << "the label waits for the model";

    // Cleared so that the emptiness checked at the end covers the model changes below and not the
    // click above.
    recorder.clear();
    model.setMixerChannelHiddenForSource(vov::MixId { 0 }, source(2), true);
    EXPECT_TRUE(a.rightRow->getShowHideButton().getToggleState());
    EXPECT_FALSE(a.rightRow->getNameLabel().isEnabled());
    EXPECT_FALSE(a.leftRow->getShowHideButton().getToggleState()) << "the right channel's report touches its line only";
    EXPECT_TRUE(a.leftRow->getNameLabel().isEnabled());
    EXPECT_TRUE(a.stereoRow->getNameLabel().isEnabled());

    // The left source speaks for the pair: its report disables the stereo line's label as well,
    // which the right source's report did not.
    model.setMixerChannelHiddenForSource(vov::MixId { 0 }, source(1), true);
    EXPECT_TRUE(a.leftRow->getShowHideButton().getToggleState());
    EXPECT_FALSE(a.stereoRow->getNameLabel().isEnabled());

    // The same rule in the other direction: showing the left half opens the stereo eye and the
    // left eye, while the right half stays hidden.
    model.setMixerChannelHiddenForSource(vov::MixId { 0 }, source(3), false);
    EXPECT_FALSE(b.stereoRow->getShowHideButton().getToggleState());
    EXPECT_FALSE(b.leftRow->getShowHideButton().getToggleState());
    EXPECT_TRUE(b.rightRow->getShowHideButton().getToggleState());
    testsupport::drainMessageLoop();
    EXPECT_TRUE(recorder.names().empty()) << "a model change never asks for anything";
}

// The main dialog host over a window, with a device whose pair is on the list.
class MixerChannelsHostFixture : public MixerChannelsDialogFixture
{
protected:
    MixerChannelsHostFixture()
    {
        show(test::PageFixture().mix(0, "Mix A", 40).stereoChannel(0, 1, 2, "A").build());
        model.setActivePage(Page::inputsPage);
        window.setBounds(0, 0, 900, 700);
        host = std::make_unique<MainModalHost>(model, bus);
        // Added without being made visible, which leaves it to the host when to appear.
        window.addChildComponent(*host);
        host->setBounds(window.getLocalBounds());
    }

    ~MixerChannelsHostFixture() override
    {
        // Runs before the base destructor, so the host is gone while the model and the bus it was
        // built on are still there.
        window.removeAllChildren();
        host.reset();
    }

    void showKind(Modal::Dialog kind)
    {
        // Fields other than the kind keep their defaults. The loop is drained so that the dialog
        // is in place when the caller looks.
        Modal modal;
        modal.dialog = kind;
        bus.dispatch<actions::ShowModalDialog>(modal);
        testsupport::drainMessageLoop();
    }

    std::unique_ptr<MainModalHost> host;
};

TEST_F(MixerChannelsHostFixture, EachKindShowsItsOwnDialogUnderTheSharedId)
{
    auto& shownForRouting = host->getMixerChannelRoutingDialog();
    auto& shownForVisibility = host->getMixerChannelVisibilityDialog();
    EXPECT_EQ(shownForRouting.getComponentID(), "mixerChannelLinksDialog");
    EXPECT_EQ(shownForVisibility.getComponentID(), "mixerChannelLinksDialog");

    struct Case
    {
        Modal::Dialog kind;
        ModalDialog* shown;
        ModalDialog* hidden;
    };
    // The second case runs while the first dialog is still open, so it also checks that one kind
    // takes the place of the other.
    const Case cases[] = {
        { Modal::Dialog::mixerChannelRouting, &shownForRouting, &shownForVisibility },
        { Modal::Dialog::mixerChannelVisibility, &shownForVisibility, &shownForRouting },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.kind));
        showKind(c.kind);
        EXPECT_EQ(host->getDialogFor(c.kind), c.shown);
        EXPECT_TRUE(c.shown->isVisible());
        EXPECT_FALSE(c.hidden->isVisible());
        // One pixel is allowed because an odd difference in size puts the exact centre between two
        // pixels.
        EXPECT_LE(c.shown->getBounds().getCentre().getDistanceFrom(host->getLocalBounds().getCentre()), 1) << "centred";
    }
}

TEST_F(MixerChannelsHostFixture, ASplitAnimationPlacesTheDialogAgainAtEveryStep)
{
    showKind(Modal::Dialog::mixerChannelRouting);
    auto& dialog = host->getMixerChannelRoutingDialog();
    auto& shown = *dialog.findRow(source(1));
    // The clock stands still at this moment, so the transition's progress depends on the times
    // passed in below and not on how fast the test runs.
    const auto started = juce::Time(2026, 0, 1, 12, 0);
    shown.getSplitTransition().setClock([&] { return started; });
    model.setMixerSplitToMonoForSource(vov::MixId { 0 }, source(1), true);
    ASSERT_TRUE(shown.getSplitTransition().isRunning());

    // Heights must rise strictly, so a step that moved the row without the host placing the dialog
    // again would fail. The message loop does not run in between, so no real timer tick adds
    // steps.
    auto previous = dialog.getHeight();
    for (const auto seconds : { 0.05, 0.1, 0.15 })
    {
        SCOPED_TRACE(seconds);
        shown.getSplitTransition().onTimerCallback(started + juce::RelativeTime::seconds(seconds));
        EXPECT_GT(dialog.getHeight(), previous);
        EXPECT_EQ(dialog.getHeight(), static_cast<int>(std::ceil(dialog.getMinimumHeight(dialog.getMinimumWidth()))));
        // The row's height is cut to whole pixels, while the dialog around it rounds up.
        EXPECT_EQ(shown.getHeight(), static_cast<int>(shown.getRowHeight()));
        previous = dialog.getHeight();
    }
    // By 0.15 seconds the row has reached the full height of a split row.
    EXPECT_EQ(shown.getHeight(), 65);
}

TEST_F(MixerChannelsHostFixture, AnUnsizedHostIgnoresARelayoutRequest)
{
    showKind(Modal::Dialog::mixerChannelRouting);
    auto& dialog = host->getMixerChannelRoutingDialog();
    const auto placed = dialog.getBounds();
    host->setBounds(0, 0, 0, 0);
    // Emptying the host may have moved the dialog, so its bounds are put back; a change after this
    // can come only from the relayout request.
    dialog.setBounds(placed);
    // The flag is written directly and the update called by hand, so neither the button nor the
    // model nor an animation takes part.
    dialog.findRow(source(1))->isSplit = true;
    dialog.findRow(source(1))->updateSplitStateWithoutTransition();
    EXPECT_EQ(dialog.getBounds(), placed);
}

TEST_F(MixerChannelsDialogFixture, ScreenshotsOfBothDialogs)
{
    auto state = test::PageFixture()
                     .mix(0, "Mix A", 40)
                     .stereoChannel(0, 1, 2, "Analogue 1 - 2")
                     .stereoChannel(0, 3, 4, "Analogue 3 - 4")
                     .stereoChannel(0, 5, 6, "S/PDIF 1 - 2")
                     .build();
    // The pictures show three kinds of row: a joined pair in the mixer, a split pair with its
    // right half hidden, and a joined pair hidden altogether.
    setPair(state, 3, true, false, true);
    setPair(state, 5, false, true, true);
    show(state, 2);

    const auto shoot = [this](ModalDialog& dialog, const char* file)
    {
        // Leaves a margin of 24 on each side of the dialog. The next open sets the window back to
        // its usual size.
        window.setSize(dialog.getWidth() + 48, dialog.getHeight() + 48);
        dialog.setTopLeftPosition(24, 24);
        EXPECT_TRUE(testsupport::showAndSaveScreenshot(window, juce::File(file)));
        // Takes the dialog out of the window without deleting it, so the second picture does not
        // show the first dialog too.
        window.removeChildComponent(&dialog);
    };
    shoot(open(routing), "mixer-channel-routing-dialog.png");
    shoot(open(visibility), "mixer-channel-visibility-dialog.png");
}

} // namespace

} // namespace mixerChannelsDialogTests
