/*
 * Drives the mixer channel routing dialog and the mixer page's Channels button with clicks and
 * keys on a real window, and checks that a change travels from the control to a simulated device
 * and back into the dialog. The fixture's constructor opens the window; a test then connects the
 * device and, where it needs the routing list, shows the dialog, in that order. The device answers
 * through the message loop, so results that depend on it are waited for.
 */
#include "RunningContent.h"

#include "app/KeyboardCommandHandler.h"

#include "device/models/VirtualHexor4thGen.h"
#include "model/actions/PageActions.h"
#include "ui/modal/MainModalHost.h"

#include "testsupport/MessageLoop.h"

#include <gtest/gtest.h>

#include <typeinfo>

namespace mixerChannelsDialogRunTests
{

namespace
{

using namespace tamberly;

// The application's content with a simulated Hexor 4th Gen behind the real view mediator and
// device mediation, its mixer channels dialog open on the routing list.
class MixerChannelsDialogRun : public testing::Test, protected test::RunningContent
{
protected:
    MixerChannelsDialogRun()
    {
        start();
        // The window has to be on the desktop and visible before a test clicks: JUCE counts a
        // component as showing only inside a visible window.
        parent.addToDesktop(0);
        parent.setVisible(true);
    }

    ~MixerChannelsDialogRun() override { parent.removeFromDesktop(); }

    // Passes on whether connectSimulated saw the model get an active mix, so that the caller's
    // ASSERT_TRUE can stop the test. The inputs page is made active either way.
    bool connectHexor()
    {
        auto options = getTamberlyHexor4thGenOptions(VirtualDevice::InitialState::defaults);
        options.serialNumber = "THXR0000000103";
        const auto connected = connectSimulated(options, [&] { return model.getActiveMix().has_value(); });
        model.setActivePage(Page::inputsPage);
        testsupport::drainMessageLoop();
        return connected;
    }

    void showRoutingDialog()
    {
        Modal modal;
        modal.dialog = Modal::Dialog::mixerChannelRouting;
        // The dialog is asked for by an action on the bus, and draining the loop lets it open
        // before the caller looks for its rows.
        bus.dispatch<actions::ShowModalDialog>(modal);
        testsupport::drainMessageLoop();
    }

    // A click on the component through the window, with its row scrolled into the list's view.
    void click(juce::Component& target)
    {
        dialog().getContentScrollContainer().scrollSoComponentIsOnScreen(target);
        // Worked out after the scroll, because scrolling moves the row relative to the window.
        const auto centre = parent.getLocalArea(&target, target.getLocalBounds()).getCentre();
        // A failed ASSERT here returns from click() alone; the test itself goes on to its own
        // checks.
        ASSERT_TRUE(testsupport::clickAt(parent, centre));
        testsupport::drainMessageLoop();
    }

    MixerChannelRoutingDialog& dialog() { return content->getModalHost().getMixerChannelRoutingDialog(); }
};

TEST_F(MixerChannelsDialogRun, TickingAChannelAddsItToTheMixerAndTheLineFollowsTheEcho)
{
    ASSERT_TRUE(connectHexor());
    showRoutingDialog();
    auto* row = dialog().findRow(vov::SourceId { 1546 });
    ASSERT_NE(row, nullptr);
    auto& line = *row->stereoRow;
    ASSERT_FALSE(line.isChecked()) << "the Hexor starts with Playback 11 - 12 out of the mixer";
    // Counted before the click, so the test does not depend on the device's starting number: with
    // 10 left, ticking the pair must leave 8, one less for each side.
    const auto remaining = model.getNumMixerChannelsRemaining();

    click(line.getCheckbox());
    // The wait is for the stereo line's own tick. The left and right rows are then read without a
    // further wait, so they have to change together with it.
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return line.isChecked(); }));
    EXPECT_TRUE(row->leftRow->isChecked());
    EXPECT_TRUE(row->rightRow->isChecked());
    EXPECT_TRUE(testsupport::runMessageLoopUntil([&] { return model.getNumMixerChannelsRemaining() == remaining - 2; }))
        << "both sources took a mixer input on the device";
    EXPECT_EQ(dialog().getHeader().getSecondaryText().getText(), juce::String(remaining - 2) + " channels remaining");
}

TEST_F(MixerChannelsDialogRun, TheStereoMonoButtonSplitsThePairOnTheDevice)
{
    ASSERT_TRUE(connectHexor());
    showRoutingDialog();
    const vov::SourceId left { 1536 };
    auto* row = dialog().findRow(left);
    ASSERT_NE(row, nullptr);
    ASSERT_FALSE(row->isSplit);

    click(row->stereoMonoButton);
    // Read before the device's answer is waited for; the last check of the test reads it again
    // once the answer is in.
    EXPECT_TRUE(row->isSplit);
    const auto activeMix = model.getActiveMix()->id;
    ASSERT_TRUE(testsupport::runMessageLoopUntil(
        [&]
        {
            // Looked up afresh on each pass, since the model changes while the loop runs. A pair
            // that is not there counts as not yet split.
            const auto pair = model.getStereoMixerChannel(activeMix, left);
            return pair.has_value() && pair->controls.isSplitToMono == true;
        }));
    const auto device = mediator->getConnectedVirtualDevice().lock();
    ASSERT_NE(device, nullptr);
    // The read runs on the device's task sequencer, and get() waits for it, so the references the
    // lambda captures stay valid while it runs.
    const auto split = device->getTaskSequencer().push([&] { return device->getMixerSplitToMono(left); }).get();
    ASSERT_TRUE(split.has_value());
    EXPECT_TRUE(*split);
    EXPECT_TRUE(row->isSplit) << "the device's echo leaves the row split";
}

// Opened with a click on the mixer page's Channels button and closed with Escape, the dialog gives
// the keyboard back to the button, not to the window's first control.
TEST_F(MixerChannelsDialogRun, EscapeGivesTheKeyboardBackToTheChannelsButton)
{
    // Nothing names the handler again, but it has to live until the end of the test, past the
    // Escape press.
    KeyboardCommandHandler keys { model, bus, *content };
    ASSERT_TRUE(connectHexor());
    bus.dispatch<actions::SetActivePage>(Page::mixerPage);
    auto& channels = content->getMixerHeaderControls().getChannelsButton();
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return channels.isShowing(); }));
    ASSERT_TRUE(testsupport::clickAt(parent, testsupport::centreIn(parent, channels)));
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return model.hasCurrentModalDialog(); }));
    auto* shown = content->getModalHost().getDialogFor(*model.getCurrentModalDialog());
    ASSERT_NE(shown, nullptr);
    // Escape is pressed only once the focus is inside the dialog; otherwise the button might
    // simply have kept the keyboard from the click.
    ASSERT_TRUE(testsupport::runMessageLoopUntil(
        [&] { return shown->isParentOf(juce::Component::getCurrentlyFocusedComponent()); }));

    ASSERT_TRUE(testsupport::pressKey(parent, juce::KeyPress(juce::KeyPress::escapeKey)));
    testsupport::drainMessageLoop();
    EXPECT_FALSE(shown->isVisible());
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    // On failure the message names the component that has the focus. The null test comes first
    // because typeid on a dereferenced null pointer throws.
    EXPECT_EQ(focused, &channels) << (focused != nullptr ? focused->getComponentID() + " " + typeid(*focused).name()
                                                         : juce::String("nothing"));
}

} // namespace

} // namespace mixerChannelsDialogRunTests
