/*
 * Runs the application's main content against simulated devices and checks its pages, layout,
 * keyboard focus, header dialogs and device menu. ContentTest joins the test fixture with
 * RunningContent, whose content, model, dispatcher and parent component the tests share. The
 * content is started first, then a device is connected where one is needed, and the message loop
 * is drained so that pending changes have reached the components before they are measured or
 * clicked. Clicks and keys go to the parent, and their effect is awaited in the model or the
 * components. The table of layouts at the end needs neither window nor device.
 */
#include "RunningContent.h"

#include "app/ApplicationContent.h"
#include "app/ViewMediator.h"

#include "device/VovMediator.h"
#include "device/models/VirtualDuon4thGen.h"
#include "device/models/VirtualVesk4thGen.h"
#include "device/models/VirtualZeqZenth.h"
#include "device/testsupport/MediationKit.h"
#include "device/testsupport/SimulatedModels.h"
#include "model/actions/ApplicationActions.h"
#include "model/actions/AutoGainActions.h"
#include "model/actions/DeviceSettingsActions.h"
#include "model/actions/SimulatedDeviceActions.h"

#include "korvalund/platform/CommandLine.h"
#include "ui/look/ColourId.h"
#include "ui/look/ColourPalette.h"
#include "ui/look/LookAndFeel.h"

#include "testsupport/MessageLoop.h"
#include "testsupport/Process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

namespace applicationContentTests
{

namespace
{

using namespace tamberly;
using Consent = korvalund::analytics::Model::Consent;

// Writes both kinds of action to one list, so that a test can check their order across the kinds
// as well as their number.
class SwitchLog : public korvalund::ActionDispatcher::Listener
{
public:
    explicit SwitchLog(const korvalund::ActionDispatcher& bus)
        : actions(bus)
    {
        actions.addListener(*this);
    }
    ~SwitchLog() override { actions.removeListener(*this); }
    void handleAction(const korvalund::Action& action) override
    {
        if (const auto* a = action.to<actions::SwitchDevice>())
            entries.add("SwitchDevice " + a->serialNumber);
        if (const auto* a = action.to<actions::SetSampleRate>())
            entries.add("SetSampleRate " + juce::String(a->sampleRate.value));
    }
    // Held by value: the listener is added to and removed from this copy, so it must share its
    // listeners with the dispatcher passed in.
    korvalund::ActionDispatcher actions;
    juce::StringArray entries;
};

// The application's main content as it runs, with analytics consent granted.
class ContentTest : public testing::Test, protected test::RunningContent
{
protected:
    // Set before a test calls start, so the content finds the consent already given when it comes
    // up.
    ContentTest() { model.setAnalyticsConsent(Consent::granted); }

    bool connectDuon(const std::string& serial)
    {
        auto options = getTamberlyDuon4thGenOptions(VirtualDevice::InitialState::defaults);
        options.serialNumber = serial;
        return connect(options);
    }

    // A window at least as large as the pages with the most controls need, so that none is cut.
    void layOutLargeEnoughForEveryPage()
    {
        // Drained before the minimum is read, so that pending changes to the pages count in it,
        // and again after the resize, so that callers find the layout settled.
        testsupport::drainMessageLoop();
        const auto minimum = content->getMinimumSize();
        parent.setSize(std::max(minimum.getWidth(), 1400), std::max(minimum.getHeight(), 860));
        content->setBounds(parent.getLocalBounds());
        testsupport::drainMessageLoop();
    }

    // The wait is for the inputs page to be the active one, so a test that asserts the result can
    // go on to that page. The content must have been started before.
    bool connect(const VirtualDevice::Options& options)
    {
        return connectSimulated(options, [&] { return model.getActivePage() == Page::inputsPage; });
    }

    // Returns nothing because googletest's ASSERT macros leave a function with a plain return. A
    // failed one ends this helper alone, so callers should have nothing after it that relies on
    // its success.
    void showInputsPageOf(
        const VirtualDevice::Options& options, const char* name, bool loopbackStrips, bool globalPhantomPower);

    // The simulated device's inputs page laid out at the content's default size, as a new window
    // shows it; none when the device did not connect.
    InputsPage* showInputsPageAtTheDefaultSize(const VirtualDevice::Options& options)
    {
        // Starts the content itself, so a test that uses this helper does not call start as well.
        start();
        if (! connect(options))
            return nullptr;
        testsupport::drainMessageLoop();
        const auto size = content->getDefaultSize();
        parent.setSize(size.getWidth(), size.getHeight());
        content->setBounds(parent.getLocalBounds());
        return content->getInputsPage();
    }

    juce::StringArray navItemIds() const
    {
        juce::StringArray ids;
        for (int i = 0; i < content->getNavBar().getNumberOfItems(); ++i)
            ids.add(content->getNavBar().getItem(i)->getComponentID());
        return ids;
    }
};

TEST_F(ContentTest, ShownDuonGetsItsPagesAndItsDeviceMenu)
{
    start();
    ASSERT_TRUE(connectDuon("TDVD0000000201"));
    testsupport::drainMessageLoop();

    // Compared as a whole list, so a third button or another order fails too.
    EXPECT_EQ(navItemIds(), juce::StringArray({ "inputNavButton", "mixerNavButton" }));
    EXPECT_TRUE(content->getNavBar().isVisible());
    EXPECT_EQ(content->getHeader().getTitleText(), "Inputs");
    auto& button = content->getDeviceMenuButton();
    EXPECT_EQ(button.getRangeLabel().getText(), "Tamberly");
    EXPECT_EQ(button.getModelLabel().getText(), "Duon");
    EXPECT_EQ(
        button.getSyncStatus().getText(), toSampleRateText(model.getSampleRate().value_or(utils::Hertz {}).value));
    EXPECT_EQ(button.getSyncStatus().findColour(statusIndicatorDotColourId, true),
        LookAndFeel::getColourScheme(button).statusOk);
    EXPECT_FALSE(content->isOutputsPanelDue(Page::inputsPage));

    content->resized();
    EXPECT_TRUE(testsupport::saveScreenshot(parent, juce::File("application-content-duon.png")));

    // A click on the mixer's navigation item shows the mixer's page in the page slot.
    juce::Component mixerPage;
    // A bare component takes the mixer's slot: the test is about when the switcher shows a page,
    // not about what the page contains.
    content->addPage(Page::mixerPage, mixerPage);
    EXPECT_FALSE(mixerPage.isVisible());
    testsupport::clickAt(parent, testsupport::centreIn(parent, *content->getNavBar().getItem(1)));
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return model.getActivePage() == Page::mixerPage; }));
    EXPECT_EQ(content->getHeader().getTitleText(), "Mixer");
    EXPECT_FALSE(content->getHeader().isBorderVisible());
    EXPECT_TRUE(mixerPage.isVisible());
    EXPECT_EQ(mixerPage.getParentComponent(), &content->getPageSwitcher());
    // mixerPage is a local and is destroyed before the fixture's content, so it is taken out of
    // the switcher first.
    content->getPageSwitcher().removePage(Page::mixerPage);

    // A Vesk 4th Gen brings the outputs panel to its device pages only.
    DeviceState vesk;
    vesk.productId = 0x4E1D;
    vesk.productName = "Tamberly Vesk 4th Gen";
    vesk.serialNumber = "V1";
    // Set straight in the model, with no simulated device behind it. The answer depends on the
    // device and on the page passed in: the two calls below differ without a change of page
    // between them.
    model.setDevice(vesk);
    EXPECT_TRUE(content->isOutputsPanelDue(Page::inputsPage));
    EXPECT_FALSE(content->isOutputsPanelDue(Page::welcomePage));
}

// As a user meets it at start, before any dialog has opened: the dialog host lies hidden, so
// clicks and drags at the window's points reach the page under them, and screen readers find the
// content.
TEST_F(ContentTest, AtStartTheDialogHostLetsClicksAndDragsReachThePage)
{
    start();
    ASSERT_TRUE(connectDuon("TDVD0000000202"));
    testsupport::drainMessageLoop();
    EXPECT_FALSE(content->getModalHost().isVisible());
    EXPECT_TRUE(content->getPageSwitcher().isAccessible());
    auto* page = content->getInputsPage();
    ASSERT_NE(page, nullptr);
    auto& controls = page->getPanel().getAllChannelStrips().getFirst()->getControls();
    // std::get throws if the strip's channel is not an input, so the page's first strip has to be
    // one.
    const auto id = std::get<InputChannel>(controls.getChannel()).id;
    // Reads the channel from the model at each call, since a copy taken once would not show what
    // the click or the drag changed.
    const auto channel = [&] { return model.getInputChannel(id).value_or(InputChannel {}); };

    auto& inst = controls.getInstButton();
    // This tells that the button and its parents are visible, not whether something lies over it;
    // the click below finds that out.
    ASSERT_TRUE(inst.isShowing());
    // The mode must differ beforehand, or the wait below would pass without the click having done
    // anything.
    ASSERT_NE(channel().controls.mode, InputChannel::Mode::inst);
    testsupport::clickAt(parent, testsupport::centreIn(parent, inst));
    EXPECT_TRUE(
        testsupport::runMessageLoopUntil([&] { return channel().controls.mode == InputChannel::Mode::inst; }));

    const auto gainBefore = channel().controls.preampGain.value_or(utils::Level {}).toGain();
    const auto knobCentre = testsupport::centreIn(parent, controls.getKnob());
    // Points count downwards, so a y of -40 drags upwards and should raise the gain above the
    // value read just before.
    testsupport::dragFrom(parent, knobCentre, knobCentre.translated(0, -40));
    EXPECT_TRUE(testsupport::runMessageLoopUntil(
        [&] { return channel().controls.preampGain.value_or(utils::Level {}).toGain() > gainBefore; }));
}

// Keyboard users see where the focus is: each Tab stop on the Duon's inputs page gets the outline
// round it, its halo and its ring four pixels out on every side.
TEST_F(ContentTest, TabWalksTheInputsPageWithTheFocusOutlineOnEachStop)
{
    start();
    ASSERT_TRUE(connectDuon("TDVD0000000203"));
    testsupport::drainMessageLoop();
    // Gives the walk a fixed start. The wait passes true to count a focused child too, as the
    // focus may land on one of the bar's buttons instead of the bar.
    content->getNavBar().grabKeyboardFocus();
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return content->getNavBar().hasKeyboardFocus(true); }));

    juce::Array<juce::Component*> stops;
    const auto& outline = content->getFocusOutline();
    // The walk ends when the focus comes back to a stop already seen; 40 presses are the limit for
    // one that does not come round.
    for (int press = 0; press < 40; ++press)
    {
        testsupport::pressKey(parent, juce::KeyPress(juce::KeyPress::tabKey));
        testsupport::drainMessageLoop();
        auto* focused = juce::Component::getCurrentlyFocusedComponent();
        ASSERT_NE(focused, nullptr);
        if (stops.contains(focused))
            break;
        stops.add(focused);
        // Names the stop by its type, its own ID and its parent's, as a failure in the loop would
        // otherwise not tell which stop it was.
        SCOPED_TRACE(juce::String(typeid(*focused).name()) + " " + focused->getComponentID() + " "
            + focused->getParentComponent()->getComponentID());
        EXPECT_TRUE(outline.isOutlineShowing());
        EXPECT_EQ(outline.getOutlinedComponent(), focused);
        // Round what the stop names (a knob its ring, whose placement its own tests hold), or
        // its bounds; inside it for a stop too close to its neighbours for a ring round it (a
        // peak indicator, a pixel above its bar).
        const auto area = content->getLocalArea(focused, korvalund::FocusOutline::getOutlinedArea(*focused));
        // Null for a component that does not implement Target, and such a stop has its outline
        // outside. An area of 40 x 20 then becomes 48 x 28, four pixels more on each side.
        const auto* target = dynamic_cast<const korvalund::FocusOutline::Target*>(focused);
        const auto around = target != nullptr && target->isFocusOutlineInside() ? area : area.expanded(4);
        EXPECT_EQ(content->getLocalArea(&outline, outline.getCanvas().getBounds()), around);
        if (stops.size() == 6)
        {
            EXPECT_TRUE(testsupport::saveScreenshot(parent, juce::File("inputs-page-focus-outline.png")));
        }
    }
    // A walk that came round after one or two stops would pass the loop above, so a least number
    // of stops is asked for too.
    EXPECT_GE(stops.size(), 6) << "the navigation, the presets button, the header's and the strips' controls";
}

// A keyboard user opens each page of a Vesk 4th Gen with Return on its navigation button: the
// keyboard lands on a control that shows the outline, never on a page or a container that shows
// nothing of it.
TEST_F(ContentTest, ReturnOnANavigationButtonLeavesTheFocusWhereTheOutlineShowsIt)
{
    start();
    ASSERT_TRUE(connect(getTamberlyVesk4thGenOptions(VirtualDevice::InitialState::defaults)));
    layOutLargeEnoughForEveryPage();

    auto& navBar = content->getNavBar();
    const auto& outline = content->getFocusOutline();
    // From the inputs page to each other page and back, so that each page is opened from another.
    std::vector<int> order;
    // With four navigation items the order is 1, 0, 2, 0, 3, 0. The inputs page is open at the
    // start, so each press of Return opens a page other than the current one.
    for (int index = 1; index < navBar.getNumberOfItems(); ++index)
        order.insert(order.end(), { index, 0 });
    for (const auto index : order)
    {
        auto* item = navBar.getItem(index);
        SCOPED_TRACE(item->getComponentID());
        navBar.grabKeyboardFocus();
        // Tabs from the bar to the button itself; false means that a focused child does not count.
        // The loop can run out without arriving, which the ASSERT after it catches.
        for (int press = 0; press < 8 && ! item->hasKeyboardFocus(false); ++press)
            ASSERT_TRUE(testsupport::pressKey(parent, juce::KeyPress(juce::KeyPress::tabKey)));
        ASSERT_TRUE(item->hasKeyboardFocus(false));
        ASSERT_TRUE(testsupport::pressKey(parent, juce::KeyPress(juce::KeyPress::returnKey)));
        ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return item->getToggleState(); }));
        // Runs whatever is still queued after the button's change, such as a move of the focus,
        // before the focus is read.
        testsupport::drainMessageLoop();

        auto* focused = juce::Component::getCurrentlyFocusedComponent();
        ASSERT_NE(focused, nullptr);
        SCOPED_TRACE(juce::String(typeid(*focused).name()) + " " + focused->getComponentID());
        EXPECT_TRUE(outline.isOutlineShowing());
        EXPECT_EQ(outline.getOutlinedComponent(), focused);
    }
    EXPECT_TRUE(testsupport::saveScreenshot(parent, juce::File("navigation-return-focus.png")));
}

// A keyboard user walks each page of the window, the outputs panel beside it included, with Tab
// until the focus comes round again: every knob, fader, pan and trim he lands on shows the outline
// round it. A slider left without it takes the arrows while the user sees nothing of it. The Vesk
// 4th Gen has every kind of slider stop on its four pages, the Duon a mixer without pans.
class EveryPageWalkedWithTab : public ContentTest, public testing::WithParamInterface<mediationkit::SimulatedModel>
{
};

TEST_P(EveryPageWalkedWithTab, EverySliderStopShowsTheFocusOutline)
{
    start();
    ASSERT_TRUE(connect(GetParam().make(VirtualDevice::InitialState::defaults)));
    layOutLargeEnoughForEveryPage();

    auto& navBar = content->getNavBar();
    auto sliderStops = 0;
    for (int index = 0; index < navBar.getNumberOfItems(); ++index)
    {
        auto* item = navBar.getItem(index);
        SCOPED_TRACE(item->getComponentID());
        ASSERT_TRUE(testsupport::clickAt(parent, testsupport::centreIn(parent, *item)));
        // For index 0 the wait ends at once, as the inputs page is open since the device
        // connected.
        ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return item->getToggleState(); }));
        testsupport::drainMessageLoop();

        // The walk hands the sliders it lands on to the lambda, along with the number of the stop,
        // which goes into the trace to find the place again.
        test::walkTabStopsFindingSliders(parent, 300,
            [&](juce::Slider& focused, int stop)
            {
                ++sliderStops;
                SCOPED_TRACE(juce::String(typeid(*focused.getParentComponent()).name()) + " "
                    + focused.getParentComponent()->getComponentID() + ", stop " + juce::String(stop));
                EXPECT_TRUE(isOutlinePaintedRound(focused));
            });
    }
    // The checks sit in the callback, so a walk that met no slider would otherwise pass without
    // having checked anything.
    EXPECT_GT(sliderStops, 0);
}

// The given name becomes part of the test's name, where googletest accepts letters, digits and
// underscores; hence "Vesk4thGen" without spaces.
INSTANTIATE_TEST_SUITE_P(SimulatedModels, EveryPageWalkedWithTab,
    testing::Values(mediationkit::SimulatedModel { "Duon", getTamberlyDuon4thGenOptions },
        mediationkit::SimulatedModel { "Vesk4thGen", getTamberlyVesk4thGenOptions }),
    [](const testing::TestParamInfo<mediationkit::SimulatedModel>& info) { return std::string(info.param.name); });

// A simulated device through the real mediation: its inputs page in a window of the size the
// pages ask for, every meter on the same lines and the panel in the middle.
void ContentTest::showInputsPageOf(
    const VirtualDevice::Options& options, const char* name, bool loopbackStrips, bool globalPhantomPower)
{
    start();
    ASSERT_TRUE(connect(options));
    testsupport::drainMessageLoop();
    auto* page = content->getInputsPage();
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(content->getPageSwitcher().getPageComponent(Page::inputsPage), page);

    const auto size = content->getDefaultSize();
    // The content's default size, but at least 1000 x 640, each side decided on its own.
    parent.setSize(std::max(size.getWidth(), 1000), std::max(size.getHeight(), 640));
    content->setBounds(parent.getLocalBounds());
    EXPECT_TRUE(page->isVisible() && page->getParentComponent() == &content->getPageSwitcher());
    auto* group = page->getPanel().getChannelStripGroup();
    ASSERT_NE(group, nullptr);
    const auto strips = page->getPanel().getAllChannelStrips();
    EXPECT_EQ(static_cast<std::size_t>(strips.size()), getInputsPageChannels(model).size());
    const auto hasLoopbackStrip
        = std::any_of(strips.begin(), strips.end(), [](InputChannelStrip* strip) { return ! strip->isInput(); });
    EXPECT_EQ(hasLoopbackStrip, loopbackStrips);
    EXPECT_EQ(group->getGlobalPhantomPowerButton().isVisible(), globalPhantomPower);

    // Holds each pair of top and bottom once: meters on the same lines collapse into one entry, so
    // a size of 1 shows that they agree, and a page without strips fails with 0.
    std::set<std::pair<int, int>> meterLines;
    for (auto* strip : strips)
    {
        auto& meter = strip->getControls().getMeter();
        EXPECT_TRUE(meter.isVisible());
        // A meter's own bounds count from the controls of its strip; in the page's coordinates
        // they can be compared between strips.
        const auto bounds = page->getLocalArea(&strip->getControls(), meter.getBounds());
        meterLines.insert({ bounds.getY(), bounds.getBottom() });
    }
    EXPECT_EQ(meterLines.size(), 1u) << "meters of different heights";
    const auto& panel = page->getPanel();
    const auto safe = page->getSafeArea();
    // The left margin against the right one. A difference of 1 is allowed because an odd remainder
    // cannot be halved: 401 left over gives 200 and 201.
    EXPECT_LE(std::abs((panel.getX() - safe.getX()) - (safe.getRight() - panel.getRight())), 1);
    EXPECT_GE(panel.getX(), safe.getX() + 16);
    EXPECT_TRUE(testsupport::saveScreenshot(parent, juce::File(juce::String("inputs-page-") + name + ".png")));

    // A tall window gives the rest of its height to spacing: no meter grows past its maximum.
    parent.setSize(1600, 1000);
    content->setBounds(parent.getLocalBounds());
    for (auto* strip : page->getPanel().getAllChannelStrips())
    {
        auto& meter = strip->getControls().getMeter();
        // Heights are whole pixels while the maximum may have a fraction, so it is rounded up: a
        // maximum of 300.5 would allow 301.
        EXPECT_LE(meter.getHeight(), static_cast<int>(std::ceil(meter.getMaximumHeight())));
    }
    EXPECT_TRUE(
        testsupport::saveScreenshot(parent, juce::File(juce::String("inputs-page-") + name + "-1600x1000.png")));
}

// The flags stand for loopback strips and the global phantom power button, in that order: the Duon
// has the button and no loopback strips, the Vesk and the Zenth below the reverse.
TEST_F(ContentTest, SimulatedDuonShowsItsInputsWithTheGlobalPhantomPowerButton)
{
    showInputsPageOf(getTamberlyDuon4thGenOptions(VirtualDevice::InitialState::defaults), "duon", false, true);
}

TEST_F(ContentTest, SimulatedVesk4thGenShowsItsInputsAndLoopbackStrips)
{
    showInputsPageOf(getTamberlyVesk4thGenOptions(VirtualDevice::InitialState::defaults), "vesk-4th-gen", true, false);
}

TEST_F(ContentTest, SimulatedZenthShowsItsInputsAndLoopbackStrips)
{
    showInputsPageOf(getZeqZenthOptions(VirtualDevice::InitialState::defaults), "zenth", true, false);
}

// Every simulated model's inputs page at the window's default size: each text of a strip is
// drawn whole, or cut at its end with one ellipsis ("Loop...ck 1" reads as another name), and
// never under an icon or a drop-down's chevron.
using mediationkit::SimulatedModel;

class StripLabelWidths : public ContentTest, public testing::WithParamInterface<SimulatedModel>
{
};

// Walks the tree below the component and adds each part of the wanted kind to found, without
// clearing it first. A hidden or empty child is passed over with all it contains, so the label and
// the chevron of a hidden drop-down are not gathered. A part that matches is searched as well,
// since it may hold others.
template <typename Kind>
void collectStripParts(juce::Component& component, std::vector<Kind*>& found)
{
    for (auto* child : component.getChildren())
    {
        if (! child->isVisible() || child->getWidth() <= 0 || child->getHeight() <= 0)
            continue;
        if (auto* part = dynamic_cast<Kind*>(child))
            found.push_back(part);
        collectStripParts(*child, found);
    }
}

// Where the label's text is drawn inside the label, in the strip's coordinates.
juce::Rectangle<int> drawnTextArea(juce::Component& strip, const korvalund::Label& label)
{
    // Rounded up so that a partly covered pixel counts as text, and limited to the label's width.
    const auto textWidth = std::min(
        static_cast<int>(std::ceil(label.getMinimumWidth(label.getDisplayedText()))), label.getWidth());
    auto area = label.getLocalBounds();
    const auto justification = label.getJustificationType();
    // With text 30 wide in a label 100 wide, right gives 70 to 100, centred 35 to 65 and anything
    // else 0 to 30. The height stays the label's.
    if (justification.testFlags(juce::Justification::right))
        area = area.removeFromRight(textWidth);
    else if (justification.testFlags(juce::Justification::horizontallyCentred))
        area = area.withSizeKeepingCentre(textWidth, area.getHeight());
    else
        area = area.removeFromLeft(textWidth);
    // Labels and icons can sit at different depths of the strip, so their areas are comparable
    // once both are in its coordinates.
    return strip.getLocalArea(&label, area);
}

TEST_P(StripLabelWidths, EveryTextFitsOrEndsInOneEllipsisClearOfItsIcons)
{
    auto* page = showInputsPageAtTheDefaultSize(GetParam().make(VirtualDevice::InitialState::defaults));
    ASSERT_NE(page, nullptr);

    const auto ellipsis = korvalund::horizontalEllipsisCharacter;
    int labelsSeen = 0;
    for (auto* strip : page->getPanel().getAllChannelStrips())
    {
        std::vector<korvalund::Label*> labels;
        std::vector<korvalund::Icon*> icons;
        collectStripParts(*strip, labels);
        collectStripParts(*strip, icons);
        for (auto* label : labels)
        {
            const auto full = label->getText();
            if (full.isEmpty())
                continue;
            ++labelsSeen;
            const auto shown = label->getDisplayedText();
            SCOPED_TRACE(("\"" + full + "\" shown as \"" + shown + "\" in " + juce::String(label->getWidth()) + " px")
                             .toStdString());
            if (shown != full)
            {
                // "Loopback 1" may be shown as "Loopb" and the ellipsis: the text ends in it, its
                // first place is also its last, and what stands before it begins the full name.
                // "Loop...ck 1" fails all three checks.
                EXPECT_TRUE(shown.endsWith(ellipsis)) << "cut without an ellipsis at its end";
                EXPECT_EQ(shown.indexOf(ellipsis), shown.length() - ellipsis.length()) << "more than one ellipsis";
                EXPECT_TRUE(full.startsWith(shown.dropLastCharacters(ellipsis.length()))) << "cut anywhere but its end";
            }
            const auto text = drawnTextArea(*strip, *label);
            // All the icons gathered from the strip are tried, not just one belonging to the
            // label, as a neighbour's could cover the text too. Areas that merely touch do not
            // intersect.
            for (auto* icon : icons)
                EXPECT_FALSE(text.intersects(strip->getLocalArea(icon, icon->getLocalBounds())))
                    << "the text lies under an icon at " << strip->getLocalArea(icon, icon->getLocalBounds()).toString();
        }
    }
    EXPECT_GT(labelsSeen, 0);
}

// Takes in the whole list of simulated models, so one added there is tested here without a change.
INSTANTIATE_TEST_SUITE_P(SimulatedModels, StripLabelWidths, testing::ValuesIn(mediationkit::simulatedModels),
    [](const testing::TestParamInfo<SimulatedModel>& info) { return std::string(info.param.name); });

// At the default size the Duon's strips take the room their bottom row needs: the Velvane
// drop-down beside "Safe" reads its whole name, not "V..." (the least width still cuts it).
TEST_F(ContentTest, TheDuonsVelvaneDropDownReadsItsWholeNameAtTheDefaultSize)
{
    auto* page = showInputsPageAtTheDefaultSize(getTamberlyDuon4thGenOptions(VirtualDevice::InitialState::defaults));
    ASSERT_NE(page, nullptr);
    int seen = 0;
    for (auto* strip : page->getPanel().getAllChannelStrips())
    {
        const auto& velvane = strip->getControls().getVelvaneButton();
        // Strips that do not show the button are left out; the count at the end makes sure that
        // exactly two strips were checked.
        if (! velvane.isVisible() || velvane.getParentComponent() == nullptr)
            continue;
        ++seen;
        const auto& label = velvane.getLabel();
        EXPECT_EQ(label.getDisplayedText(), label.getText()) << "in " << velvane.getWidth() << " px";
        // Measured in the controls' coordinates, with 8 kept free at the right: in controls 200
        // wide the button must end at 192 or before.
        EXPECT_LE(strip->getControls().getLocalArea(&velvane, velvane.getLocalBounds()).getRight(),
            strip->getControls().getWidth() - 8);
    }
    EXPECT_EQ(seen, 2);
}

TEST_F(ContentTest, HeaderLinkingAndCountInReachTheDeviceAndFollowWhatItReports)
{
    start();
    ASSERT_TRUE(connect(getTamberlyVesk4thGenOptions(VirtualDevice::InitialState::defaults)));
    testsupport::drainMessageLoop();
    auto& controls = content->getInputsHeaderControls();
    EXPECT_EQ(controls.getParentComponent(), &content->getHeader());
    auto& linkButton = controls.getPreampLinkButton();
    auto& countInButton = controls.getAutoGainCountInButton();
    ASSERT_TRUE(linkButton.isVisible());
    ASSERT_TRUE(countInButton.isVisible());

    testsupport::clickAt(parent, testsupport::centreIn(parent, linkButton));
    auto& links = content->getModalHost().getPreampLinksDialog();
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return links.isVisible(); }));
    // The dialog opens 2 below the button's lower edge, which is converted first because it counts
    // from the button's own corner.
    EXPECT_EQ(links.getY(), content->getLocalPoint(&linkButton, linkButton.getLocalBounds().getBottomLeft()).y + 2);
    juce::StringArray rows;
    for (const auto& entry : links.getItems())
        rows.add(entry.item->getTitleLabel().getText());
    EXPECT_EQ(rows, juce::StringArray({ "Analogue 1 - 2", "Analogue 3 - 4", "Analogue 5 - 6", "Analogue 7 - 8" }));
    EXPECT_TRUE(testsupport::saveScreenshot(parent, juce::File("application-content-preamp-links.png")));

    const auto pair = model.getStereoInputPairs({}).front();
    auto& firstRow = *links.getItems().front().item;
    // The same click links and then unlinks, so the order matters: the pair has to start unlinked,
    // and the second pass needs what the first left behind.
    for (const auto linked : { true, false })
    {
        SCOPED_TRACE(linked ? "linking" : "unlinking");
        testsupport::clickAt(parent, testsupport::centreIn(parent, firstRow));
        // Waits for the model, as the change has to go to the device and come back; the other half
        // of the pair and the row are checked after that.
        ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return model.isLinked(pair.left.id) == linked; }));
        EXPECT_EQ(model.isLinked(pair.right.id), linked) << "the device links both halves";
        EXPECT_EQ(firstRow.isToggled(), linked);
    }

    bus.dispatch<actions::DismissModalDialog>(actions::DismissModalDialog::Method::escapeKey);
    // The host has to be hidden before the next click, or it could take the click meant for the
    // button in the header.
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return ! content->getModalHost().isVisible(); }));
    testsupport::clickAt(parent, testsupport::centreIn(parent, countInButton));
    auto& countIn = content->getModalHost().getAutoGainCountInSettingsDialog();
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return countIn.isVisible() && ! links.isVisible(); }));
    // The dialog's items are looked up by the value of the count-in they stand for, cast to int.
    testsupport::clickAt(
        parent, testsupport::centreIn(parent, *countIn.findItem(static_cast<int>(AutoGainCountIn::twentySeconds))));
    ASSERT_TRUE(
        testsupport::runMessageLoopUntil([&] { return model.getAutoGainCountIn() == AutoGainCountIn::twentySeconds; }));
    EXPECT_TRUE(countIn.findItem(static_cast<int>(AutoGainCountIn::twentySeconds))->isToggled());
    EXPECT_EQ(countInButton.findColour(tertiaryButtonIconColourId), colourPalette::amber400);
}

TEST_F(ContentTest, DeviceMenuListsDevicesBySerialAndSwitchesByModelPosition)
{
    start();
    SwitchLog log(bus);
    DeviceState shown;
    shown.productId = 0x4E19;
    shown.productName = "Tamberly Duon 4th Gen";
    shown.serialNumber = "B";
    // Not among the menu's rates, which run from 44.1 to 192 kHz, so there is no rate item to
    // tick, though the button still shows it.
    shown.sampleRate = 32000;
    // "B" is added first and gets id 1, although "A" comes before it by serial. This keeps the
    // order of the ids and that of the list apart.
    model.addAvailableDevice({ 0x4E19, ProductName("Tamberly Duon 4th Gen"), "B" });
    model.addAvailableDevice({ 0x4E19, ProductName("Tamberly Duon 4th Gen"), "A" });
    model.setDevice(shown);

    auto& menu = content->getDeviceMenu();
    ASSERT_NE(menu.getItem(1), nullptr);
    EXPECT_EQ(menu.getItem(1)->text, "Tamberly Duon 4th Gen (2)") << "the larger serial is listed second";
    EXPECT_EQ(menu.getItem(2)->text, "Tamberly Duon 4th Gen");
    std::vector<int> selected;
    for (const auto& item : menu.getSelectedItems())
        selected.push_back(item.id);
    EXPECT_EQ(selected, std::vector<int> { 1 }) << "32 kHz ticks no rate";
    EXPECT_EQ(content->getDeviceMenuButton().getSyncStatus().getText(), "32 kHz");

    // Id 1 stands for the first device in the model, "B", and is dispatched even though that one
    // is already shown. 104 is the fourth rate, 96 kHz. 7 is neither a device nor a rate here and
    // must add nothing to the log.
    menu.onItemSelected(1);
    menu.onItemSelected(104);
    menu.onItemSelected(7);
    testsupport::drainMessageLoop();
    EXPECT_EQ(log.entries, juce::StringArray({ "SwitchDevice B", "SetSampleRate 96000" }));
}

TEST_F(ContentTest, WindowSizesFollowThePagesAndTheChrome)
{
    // Has to be in place before start, as the welcome page depends on it, and lasts to the end of
    // the test. The preferences are pointed at the test's own folder, so the result does not hang
    // on those of the user.
    korvalund::ScopedCommandLine firstRun(juce::StringArray { "--trigger-first-run-experience",
        "--custom-user-preferences-location=" + juce::String(folder.path().string()) });
    start();
    ASSERT_EQ(model.getActivePage(), Page::welcomePage);
    EXPECT_FALSE(content->getHeader().isVisible());
    EXPECT_EQ(content->getMinimumSize(), juce::Rectangle<int>(0, 0, 764, 408));
    EXPECT_EQ(content->getDefaultSize().getHeight(), 408);
}

TEST(ContentLayout, ChromeTakesItsShareOfTheBounds)
{
    using Input = ApplicationContent::LayoutInput;
    struct Case
    {
        const char* name;
        Input input;
        // The rows below fill these by position, so their order here is the order of the
        // rectangles in each row.
        juce::Rectangle<int> sideBar, deviceMenu, navBar, presets, page, header;
    };
    // In the wide case the navigation's 72 and 8 on either side make a side bar of 88, which
    // leaves 912 for the page. The device menu runs from 44 to 104, and the navigation bar starts
    // 8 below it at 112 and reaches the bottom. The presets button, 40 high, ends 8 above the
    // bottom: 600 - 8 - 40 = 552. It overlaps the navigation bar, as the header overlaps the top
    // 44 of the page area.
    const Case cases[] = {
        { "wide", { { 0, 0, 1000, 600 }, true, 72.0f, 60.0f, 40.0f, std::nullopt }, { 0, 0, 88, 600 },
            { 8, 44, 72, 60 }, { 8, 112, 72, 488 }, { 8, 552, 72, 40 }, { 88, 0, 912, 600 }, { 88, 0, 912, 44 } },
        { "narrow side bar", { { 0, 0, 16, 600 }, true, 72.0f, 60.0f, 40.0f, std::nullopt }, { 0, 0, 16, 600 },
            { 8, 44, 0, 60 }, { 8, 112, 0, 488 }, { 8, 552, 0, 40 }, { 16, 0, 0, 600 }, { 16, 0, 0, 44 } },
        { "short", { { 0, 0, 1000, 50 }, true, 72.0f, 60.0f, 40.0f, std::nullopt }, { 0, 0, 88, 50 }, { 8, 44, 72, 6 },
            { 8, 50, 72, 0 }, { 8, 50, 72, 0 }, { 88, 0, 912, 50 }, { 88, 0, 912, 44 } },
        { "no navigation", { { 0, 0, 800, 400 }, false, 72.0f, 60.0f, 40.0f, std::nullopt }, {}, {}, {}, {},
            { 0, 0, 800, 400 }, { 0, 0, 800, 44 } },
    };
    // Where space runs out, sizes stop at 0 instead of turning negative: a side bar 16 wide leaves
    // 16 - 2 x 8 = 0 for its contents, and at a height of 50 the device menu keeps 6 of its 60,
    // while the navigation bar and the presets button lie at 50 with no height.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto layout = ApplicationContent::computeLayout(c.input);
        EXPECT_EQ(layout.sideBar, c.sideBar);
        EXPECT_EQ(layout.deviceMenu, c.deviceMenu);
        EXPECT_EQ(layout.navBar, c.navBar);
        EXPECT_EQ(layout.presetsButton, c.presets);
        EXPECT_EQ(layout.pageArea, c.page);
        EXPECT_EQ(layout.header, c.header);
    }
}

} // namespace

} // namespace applicationContentTests
