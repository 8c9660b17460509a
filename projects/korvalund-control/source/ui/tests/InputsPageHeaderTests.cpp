/*
 * Exercises the linking and count-in buttons of the inputs page header, the dialogs they open and
 * the way they are painted. Most tests follow one path: the model is given a device, a click sends
 * an action through the dispatcher, the recorder notes it, and the dialog host reacts once the
 * message loop has been drained. Nothing here answers a request for a setting, so a test plays the
 * device's part by changing the model itself and then reads the controls again. The painting test
 * compares two windows pixel by pixel, one of them hovered and repainted in parts.
 */
#include "ThemedWindow.h"

#include "testsupport/MessageLoop.h"
#include "ui/look/ColourId.h"
#include "ui/look/ColourPalette.h"
#include "ui/look/Icons.h"
#include "ui/look/LookAndFeel.h"
#include "ui/inputs/InputsPageHeaderControls.h"
#include "ui/modal/MainModalHost.h"

#include "model/testsupport/Ids.h"
#include "model/actions/AutoGainActions.h"
#include "model/actions/InputActions.h"
#include "model/testsupport/ActionRecorder.h"
#include "model/testsupport/PageFixture.h"

#include "korvalund/testsupport/PaintedWindow.h"
#include "korvalund/widgets/Canvas.h"
#include "korvalund/widgets/SubtreePainter.h"

#include <gtest/gtest.h>

namespace inputsPageHeaderTests
{

namespace
{

using namespace tamberly;
using Dialog = Modal::Dialog;

using test::source;

// A preamp input with auto gain; `linked` empty means the device cannot link it.
InputChannel preamp(int id, const juce::String& shortName, std::optional<bool> linked)
{
    // The long name is built from the short one, so preamp(3, "3", true) is called "Analogue 3".
    // The linking dialog's expected row "Analogue 3 - 4" rests on these names.
    InputChannel channel;
    channel.id = source(id);
    channel.name = "Analogue " + shortName;
    channel.shortName = shortName;
    channel.supportsAutoGain = true;
    channel.controls.linked = linked;
    return channel;
}

// Inputs 1-2 and 3-4 can be linked (3-4 already is), 5-6 cannot.
DeviceState linkableDevice(std::optional<AutoGainCountIn> countIn = AutoGainCountIn::off)
{
    // Both channels of a pair carry the same linked value. The pair 5-6 has no value at all, which
    // is different from false: it gets no row in the dialog, whereas false gives an unticked row.
    auto state = test::PageFixture()
                     .input(preamp(1, "1", false))
                     .input(preamp(2, "2", false))
                     .input(preamp(3, "3", true))
                     .input(preamp(4, "4", true))
                     .input(preamp(5, "5", std::nullopt))
                     .input(preamp(6, "6", std::nullopt))
                     .build();
    // An empty count-in means that the device has no such setting, which hides the button. The
    // default, off, is a setting like the others and keeps the button visible.
    state.autoGainCountIn = countIn;
    return state;
}

// The header controls in a header-high strip above the main dialog host, under the standard theme.
class HeaderControls : public ::testing::Test
{
protected:
    // The active page is set before the controls are shown. The host fills the window but is added
    // invisible, and the controls are added after it, so they lie in front. The strip is 400 wide
    // and 44 high, the numbers that the layout checks further down count on.
    HeaderControls()
    {
        model.setActivePage(Page::inputsPage);
        window.setBounds(0, 0, 900, 500);
        window.addChildComponent(host);
        host.setBounds(window.getLocalBounds());
        window.addAndMakeVisible(controls);
        controls.setBounds(100, 0, 400, 44);
    }

    // Takes the children out of the window while they are all still alive, then lets messages that
    // are already queued run before the members they may concern are destroyed.
    ~HeaderControls() override
    {
        window.removeAllChildren();
        testsupport::drainMessageLoop();
    }

    TertiaryButton& linkButton() { return controls.getPreampLinkButton(); }
    TertiaryButton& countInButton() { return controls.getAutoGainCountInButton(); }

    // Actions and the host's reaction to them arrive through the message loop. Without the drain a
    // test would look at the state from before the click took effect.
    void click(juce::Button& button)
    {
        window.clickOn(button);
        testsupport::drainMessageLoop();
    }

    // The order of the members matters: the recorder, the host and the controls hold on to the
    // model or the dispatcher, so those two have to be constructed first and destroyed last.
    Model model;
    korvalund::ActionDispatcher dispatcher;
    test::ActionRecorder recorder { dispatcher };
    test::ThemedWindow window;
    MainModalHost host { model, dispatcher };
    InputsPageHeaderControls controls { model, dispatcher };
};

TEST_F(HeaderControls, EachButtonShowsOnlyWhenTheDeviceOffersItsSetting)
{
    // Starts from the full device and empties the linked value of each channel in its one group.
    // getReference gives access to the stored group itself, so the edit lands in noLinks and not
    // in a temporary copy.
    auto noLinks = linkableDevice();
    for (auto& channel : noLinks.inputGroups.getReference(0).channels)
        channel.controls.linked.reset();
    struct Case
    {
        const char* name;
        std::optional<DeviceState> device;
        bool linkShown, countInShown;
    };
    // The same controls go through the four states in turn, so the cases also cover buttons that
    // disappear and come back after a change of device, not just their first appearance.
    const Case cases[] = {
        { "links and count-in", linkableDevice(), true, true },
        { "no input can be linked", noLinks, false, true },
        { "no count-in setting", linkableDevice(std::nullopt), true, false },
        { "no device", std::nullopt, false, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.device)
            model.setDevice(*c.device);
        else
            model.clearDevice();
        EXPECT_EQ(linkButton().isVisible(), c.linkShown);
        EXPECT_EQ(countInButton().isVisible(), c.countInShown);
        EXPECT_EQ(controls.hasVisibleControls(), c.linkShown || c.countInShown);

        // Builds the expected width from the parts that should be showing. With both buttons it is
        // the linking button's minimum, plus 8, plus the count-in button's minimum. With one
        // button it is that button's minimum alone, and with none it is 0.
        auto width = 0.0f;
        if (c.linkShown)
            width += linkButton().getMinimumWidth();
        if (c.linkShown && c.countInShown)
            width += 8.0f;
        if (c.countInShown)
            width += countInButton().getMinimumWidth();
        EXPECT_FLOAT_EQ(controls.getMinimumWidth(), width) << "the gap only between two buttons";
        EXPECT_EQ(controls.getMinimumHeight() > 0.0f, c.linkShown || c.countInShown);
    }

    // The last case left the model without a device, so one has to be set again before the texts
    // and positions of visible buttons can be checked.
    model.setDevice(linkableDevice());
    EXPECT_EQ(linkButton().getComponentID(), "preampLinkButton");
    EXPECT_EQ(linkButton().getButtonText(), "Linking");
    EXPECT_EQ(linkButton().getTitle(), "Linking");
    EXPECT_EQ(countInButton().getComponentID(), "autoGainCountInButton");
    EXPECT_EQ(countInButton().getButtonText(), "Auto Gain");
    EXPECT_EQ(countInButton().getTitle(), "Auto Gain count-in");
    EXPECT_EQ(linkButton().getPadding(), juce::BorderSize<float>(4.0f));

    // Read from the right edge: Linking, 8 points, then the count-in button, both centred.
    const auto link = linkButton().getBounds();
    // Bounds are relative to the controls, not to the window: the right edge is 400 although the
    // strip itself starts at 100, and the vertical centre is 44 / 2 = 22. A tolerance of 1 leaves
    // room for minimum widths that are not whole numbers.
    const auto countIn = countInButton().getBounds();
    EXPECT_EQ(link.getRight(), 400);
    EXPECT_NEAR(countIn.getRight(), link.getX() - 8, 1);
    EXPECT_NEAR(link.getCentreY(), 22, 1);
    EXPECT_NEAR(countIn.getCentreY(), 22, 1);
    EXPECT_NEAR(link.getWidth(), linkButton().getMinimumWidth(), 1.0f);
}

TEST_F(HeaderControls, BothButtonsWaitWhileAnyChannelCountsInOrRuns)
{
    model.setDevice(linkableDevice());
    // Reads the state of both buttons at each call and returns one of them, so every step below
    // also checks that the two have not drifted apart.
    const auto enabled = [this]
    {
        EXPECT_EQ(linkButton().isEnabled(), countInButton().isEnabled()) << "the two always agree";
        return linkButton().isEnabled();
    };
    EXPECT_TRUE(enabled());

    // One channel out of six is enough to disable both buttons. The calls that change the session
    // are asserted because the expectations after them mean nothing if the model refused the
    // change.
    ASSERT_TRUE(model.startSingleTriggerAutoGainSession({ source(1) }, AutoGainState::countingIn));
    EXPECT_FALSE(enabled()) << "counting in";
    ASSERT_TRUE(model.applyAutoGainEvent(source(1), AutoGainEvent::start));
    EXPECT_FALSE(enabled()) << "in progress";
    // The session still exists here, now holding a result. The buttons come back as soon as no
    // channel is counting in or running, without waiting for the session to be cleared.
    model.applyAutoGainEvent(source(1), AutoGainEvent::succeed);
    EXPECT_TRUE(enabled()) << "resolved";

    // The second round starts straight in progress, with no count-in before it, and ends by
    // clearing the session instead of by a result. Both ways have to free the buttons.
    model.clearAutoGainSession();
    ASSERT_TRUE(model.startSingleTriggerAutoGainSession({ source(2) }, AutoGainState::inProgress));
    EXPECT_FALSE(enabled());
    model.clearAutoGainSession();
    EXPECT_TRUE(enabled());
}

TEST_F(HeaderControls, ClickOpensTheDialogHangingUnderTheButtonOverAnUndimmedWindow)
{
    model.setDevice(linkableDevice());
    // Holds the button by reference, because the anchor in the action is compared with the address
    // of the real button.
    struct Case
    {
        TertiaryButton& button;
        Dialog kind;
        juce::String dialogId;
    };
    const Case cases[] = {
        { linkButton(), Dialog::preampLinks, "preampLinksDialog" },
        { countInButton(), Dialog::autoGainCountInSettings, "autoGainCountInSettingsDialog" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.dialogId);
        // Drops what the previous round recorded, its opening and its dismissal, so that the
        // action looked up below belongs to this click.
        recorder.clear();
        click(c.button);
        const auto* shown = recorder.single<actions::ShowModalDialog>();
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->modal.dialog, c.kind);
        EXPECT_EQ(shown->modal.backdrop, Modal::Backdrop::transparent);
        EXPECT_EQ(shown->modal.dismissal, Modal::Dismissal::dismissible);
        // Has to be asserted before the anchor is dereferenced in the next two checks. The offset
        // of 2 is what separates the dialog from the button's lower edge.
        ASSERT_TRUE(shown->modal.anchor.has_value());
        EXPECT_EQ(shown->modal.anchor->component.get(), &c.button);
        EXPECT_EQ(shown->modal.anchor->offset, juce::Point<float>(0.0f, 2.0f));

        // From here on the test looks at what the host made of the action: the dialog for this
        // kind is visible, carries the expected ID and stands in the right place.
        auto* dialog = host.getDialogFor(c.kind);
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->getComponentID(), c.dialogId);
        // The bottom left corner of the button is converted to window coordinates, then moved down
        // by the 2 points of the anchor's offset.
        EXPECT_EQ(dialog->getPosition(),
            window.getLocalPoint(&c.button, c.button.getLocalBounds().getBottomLeft()) + juce::Point<int>(0, 2));
        // The backdrop is invisible, but a click outside still counts as a reason to dismiss the
        // dialog.
        EXPECT_EQ(host.getBackdrop().getAlpha(), 0.0f);
        EXPECT_TRUE(host.shouldDismissModalDialog(actions::DismissModalDialog::Method::clickOutside));
        // Sends the dismissal itself rather than pressing a key. It also closes the dialog, so the
        // next case starts with none open.
        dispatcher.dispatch<actions::DismissModalDialog>(actions::DismissModalDialog::Method::escapeKey);
        testsupport::drainMessageLoop();
        EXPECT_FALSE(dialog->isVisible());
    }
}

// The picture an icon draws, in its current colour.
juce::Image draw(const korvalund::Icon& icon)
{
    // The image starts out fully transparent, so pixels that the icon does not touch are the same
    // in each drawing. If the icon yields no drawable, the image stays that way.
    juce::Image image(juce::Image::ARGB, 24, 24, true);
    juce::Graphics g(image);
    if (const auto drawable = icon.createIcon())
        drawable->drawWithin(g, { 0.0f, 0.0f, 24.0f, 24.0f }, juce::RectanglePlacement::centred, 1.0f);
    return image;
}

bool samePixels(const juce::Image& a, const juce::Image& b)
{
    // Runs over the width and height of the first image, so both have to be the same size. Those
    // made by draw are 24 by 24.
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt(x, y) != b.getPixelAt(x, y))
                return false;
    return true;
}

// Which timer the button shows, told by comparing its drawing with each timer's in that colour.
juce::String shownTimer(const TertiaryButton& button, juce::Colour colour)
{
    // The names are the labels that the tests expect back. Comparison runs from the top, and the
    // first timer with an identical drawing wins.
    const std::pair<const char*, const juce::MemoryBlock*> timers[] = {
        { "off", &icons::timer::off },
        { "5s", &icons::timer::fiveSeconds },
        { "10s", &icons::timer::tenSeconds },
        { "20s", &icons::timer::twentySeconds },
        { "30s", &icons::timer::thirtySeconds },
    };
    // A button without an icon is reported by its own word, which also keeps the dereference below
    // from running on null.
    if (button.getPrimaryIcon() == nullptr)
        return "none";
    const auto shown = draw(*button.getPrimaryIcon());
    for (const auto& [name, svg] : timers)
    {
        // The candidate is tinted before it is drawn, so a match proves picture and colour
        // together. The 20 second timer in grey, asked for in amber, matches nothing and ends in
        // the last return.
        korvalund::Icon candidate(*svg);
        candidate.setColour(korvalund::iconColourId, colour);
        if (samePixels(shown, draw(candidate)))
            return name;
    }
    return "another picture or colour";
}

TEST_F(HeaderControls, CountInButtonShowsTheSettingsTimerLitWhenACountInIsSet)
{
    struct Case
    {
        std::optional<AutoGainCountIn> setting;
        const char* timer;
        juce::Colour colour;
    };
    // Off is the one setting drawn in grey. Each real count-in is amber, whatever its length.
    const Case cases[] = {
        { AutoGainCountIn::off, "off", colourPalette::grey5 },
        { AutoGainCountIn::fiveSeconds, "5s", colourPalette::amber400 },
        { AutoGainCountIn::tenSeconds, "10s", colourPalette::amber400 },
        { AutoGainCountIn::twentySeconds, "20s", colourPalette::amber400 },
        { AutoGainCountIn::thirtySeconds, "30s", colourPalette::amber400 },
    };
    model.setDevice(linkableDevice());
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.timer);
        model.setAutoGainCountIn(*c.setting);
        // The hovered colour is checked as well as the resting one, so that moving the mouse over
        // the button cannot make a set count-in look unset or the other way round.
        EXPECT_EQ(countInButton().findColour(tertiaryButtonIconColourId), c.colour);
        EXPECT_EQ(countInButton().findColour(tertiaryButtonIconHoveredColourId), c.colour);
        EXPECT_EQ(shownTimer(countInButton(), c.colour), c.timer);
    }
    // Compares addresses: with no setting the function has to hand out the very same icon data as
    // for off.
    EXPECT_EQ(&getAutoGainCountInIcon(std::nullopt), &icons::timer::off);
}

TEST_F(HeaderControls, ChoosingACountInChangesTheIconOnlyOnceTheModelHasIt)
{
    model.setDevice(linkableDevice());
    click(countInButton());
    auto& settings = host.getAutoGainCountInSettingsDialog();
    ASSERT_TRUE(settings.isVisible());
    // Items in this dialog are looked up by the numeric value of the setting they stand for.
    auto* twenty = settings.findItem(static_cast<int>(AutoGainCountIn::twentySeconds));
    ASSERT_NE(twenty, nullptr);
    click(*twenty);
    // The click sends one request and changes nothing else. The icon stays grey and off, because
    // it follows the model and not the click.
    ASSERT_EQ(recorder.all<actions::SetAutoGainCountIn>().size(), 1u);
    EXPECT_EQ(shownTimer(countInButton(), colourPalette::grey5), "off") << "nothing answered the request yet";

    // Stands in for the device's answer. Both the dialog's item and the header's icon now follow
    // from the same change in the model.
    model.setAutoGainCountIn(AutoGainCountIn::twentySeconds);
    EXPECT_TRUE(twenty->isToggled());
    EXPECT_EQ(shownTimer(countInButton(), colourPalette::amber400), "20s");
}

std::vector<juce::String> tickedRows(const MenuDialog& dialog)
{
    // Returns the texts in the order of the dialog's rows, so a comparison with a list checks the
    // order too.
    std::vector<juce::String> ticked;
    for (const auto& entry : dialog.getItems())
        if (entry.item->isToggled())
            ticked.push_back(entry.item->getTitleLabel().getText());
    return ticked;
}

TEST_F(HeaderControls, PreampLinksListLinkablePairsAndTickOnlyWhatTheModelReports)
{
    model.setDevice(linkableDevice());
    auto& dialog = host.getPreampLinksDialog();
    // The host's lookup by kind and its direct getter have to lead to the same dialog object.
    EXPECT_EQ(host.getDialogFor(Dialog::preampLinks), &dialog);
    EXPECT_EQ(dialog.getHeader().getTitle().getText(), "Preamp linking");
    std::vector<juce::String> rows;
    for (const auto& entry : dialog.getItems())
    {
        rows.push_back(entry.item->getTitleLabel().getText());
        // Each row holds a checkbox, since the pairs are independent and several can be ticked at
        // once.
        EXPECT_TRUE(std::holds_alternative<std::unique_ptr<Checkbox>>(entry.item->getContent()));
    }
    EXPECT_EQ(rows, (std::vector<juce::String> { "Analogue 1 - 2", "Analogue 3 - 4" })) << "5 - 6 cannot be linked";
    EXPECT_EQ(tickedRows(dialog), std::vector<juce::String> { "Analogue 3 - 4" });

    click(linkButton());
    // The rows can be clicked once the dialog is really on show, so the test waits for that. The
    // recorder is then cleared to drop the action that opened it.
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return dialog.isShowing(); }));
    recorder.clear();
    click(*dialog.getItems()[0].item);
    auto requests = recorder.all<actions::SetChannelLink>();
    ASSERT_EQ(requests.size(), 1u);
    // A request names the first channel of the pair and no other: row 1 - 2 asks for source 1.
    EXPECT_EQ(requests[0]->channel, source(1));
    EXPECT_TRUE(requests[0]->linked);
    EXPECT_EQ(tickedRows(dialog), std::vector<juce::String> { "Analogue 3 - 4" }) << "until the device links them";

    // Now the model reports the link, and the row's tick appears without another click.
    model.setLinked(source(1), true);
    EXPECT_EQ(tickedRows(dialog), (std::vector<juce::String> { "Analogue 1 - 2", "Analogue 3 - 4" }));

    recorder.clear();
    // The request is the opposite of what the model holds at the time of the click. Pair 3 - 4 is
    // linked, so the value sent is false.
    click(*dialog.getItems()[1].item);
    requests = recorder.all<actions::SetChannelLink>();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0]->channel, source(3));
    EXPECT_FALSE(requests[0]->linked) << "a linked pair asks to be unlinked";

    // The rows belong to the device and go with it. None may be left over to send requests for
    // channels that are gone.
    model.clearDevice();
    EXPECT_TRUE(dialog.getItems().empty());
}

// The header controls in a window with a meter far to their left whose rows change at every
// frame, painted by the application's walk or by the framework alone.
struct HeaderBesideAMeter
{
    // Builds the same scene in both modes, so that any difference between two pictures comes from
    // the painting. The controls span 400 to 800 across and 0 to 44 down, the meter 130 to 138 and
    // 60 to 260, so the two never overlap. The painter is installed on the content, the common
    // parent of both.
    explicit HeaderBesideAMeter(bool walked)
    {
        model.setActivePage(Page::inputsPage);
        model.setDevice(linkableDevice());
        window.setBounds(0, 0, 900, 300);
        window.addAndMakeVisible(content);
        content.setBounds(window.getLocalBounds());
        content.addAndMakeVisible(controls);
        controls.setBounds(400, 0, 400, 44);
        meter.setOpaque(true);
        meter.setPaintFunction([](juce::Graphics& g) { g.fillAll(juce::Colours::darkgreen); });
        content.addAndMakeVisible(meter);
        meter.setBounds(130, 60, 8, 200);
        if (walked)
            korvalund::SubtreePainter::install(content, korvalund::SubtreePainter::Walk::areaByArea);
    }

    ~HeaderBesideAMeter() { window.removeAllChildren(); }

    Model model;
    korvalund::ActionDispatcher dispatcher;
    test::ThemedWindow window;
    juce::Component content;
    InputsPageHeaderControls controls { model, dispatcher };
    korvalund::Canvas meter;
};

// The window paints each frame into an image whose origin is the top left of all that the frame
// repaints; with the meter's rows in the frame that paints the last step of the linking button's
// hover-out, that origin lies far from the button's. Once the animation has ended the button must
// look exactly as the framework paints it, never hovered, painted whole.
TEST(HeaderControlsPainting, TheLinkingButtonsHoverOutEndsAsTheFrameworkPaintsIt)
{
    // Repeats everything at double scale, where one point covers two pixels in each direction.
    for (const auto scale : { 1.0f, 2.0f })
    {
        SCOPED_TRACE("scale " + std::to_string(scale));
        // The first window is hovered and painted frame by frame. The second is never touched and
        // supplies the reference picture.
        HeaderBesideAMeter walked(true);
        HeaderBesideAMeter framework(false);
        auto& button = walked.controls.getPreampLinkButton();
        ASSERT_TRUE(button.isVisible());
        walked.window.putOnScreen();
        testsupport::drainMessageLoop();
        korvalund::testsupport::PaintedWindow painted(walked.window, scale);
        // One whole painting first, so that the frames after it need to bring just what has
        // changed.
        painted.paintWhole();

        auto* transition = dynamic_cast<korvalund::EasingTransition*>(button.getColourAnimation()->getTransition());
        ASSERT_NE(transition, nullptr);
        // Lives outside the lambda so that the second animation continues down the meter where the
        // first stopped.
        auto row = 0;
        // A frame at every step of the animation, each with rows of the meter.
        const auto animate = [&]
        {
            const auto steps = [&] { return button.findColour(korvalund::iconColourId); };
            // The test for the end comes after the painting, so the final step still gets its
            // frame, together with rows of the meter. A loop that tested first would leave that
            // frame out.
            do
            {
                const auto before = steps();
                // Waits for the next colour. The second condition ends the wait if the animation
                // stops without another change of colour.
                testsupport::runMessageLoopUntil([&] { return steps() != before || ! transition->isRunning(); });
                korvalund::repaintArea(walked.meter, { 0, row, 8, 3 });
                // Moves on by 7 and wraps at 190, so the 3 rows reach 192 at most and stay within
                // the meter's height of 200.
                row = (row + 7) % 190;
                painted.paintFrame();
            } while (transition->isRunning());
        };
        const auto centre = testsupport::centreIn(walked.window, button);
        ASSERT_TRUE(testsupport::moveMouseTo(walked.window, centre));
        // The animation does not have to be running as soon as the mouse has moved. animate must
        // start while it runs, or it would paint a single frame and return.
        ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return transition->isRunning(); }));
        animate();
        // 150 points further down lies below the 44 point header but still inside the window, so
        // the button sees the mouse leave.
        ASSERT_TRUE(testsupport::moveMouseTo(walked.window, centre + juce::Point<int>(0, 150)));
        ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return transition->isRunning(); }));
        animate();
        // Makes sure that the colour is back at its resting value first. A difference in the
        // pixels can then be put down to the painting and not to an animation cut short.
        ASSERT_EQ(button.findColour(korvalund::iconColourId),
            framework.controls.getPreampLinkButton().findColour(korvalund::iconColourId));

        // Turns the button's bounds into pixels of the painted image, rounded outwards so that
        // partly covered pixels at the edge are compared too.
        const auto area = (walked.window.getLocalArea(&button, button.getLocalBounds()).toFloat() * scale)
                              .getSmallestIntegerContainer();
        const auto difference = korvalund::testsupport::describeFirstDifference(painted.getImage().getClippedImage(area),
            korvalund::testsupport::PaintedWindow::paintWholeOnce(framework.window, scale).getClippedImage(area));
        // The message is evaluated when the expectation fails, which is exactly when there is a
        // difference to dereference.
        EXPECT_FALSE(difference.has_value()) << *difference;
    }
}

} // namespace

} // namespace inputsPageHeaderTests
