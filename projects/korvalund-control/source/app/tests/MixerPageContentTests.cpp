/*
 * Runs the mixer page inside the application's content against simulated Duon, Hexor and Vesk
 * devices, and works it with clicks, menus and keys as a user does. A test first connects a
 * device, which also sizes and opens the window, then opens the page from the navigation bar and
 * goes on with the page pointer it gets back. Checks look at both ends of a change: what the page
 * or its dialog shows, and what the model holds or which actions went over the bus. The device's
 * answers arrive through the message loop, so a check that depends on one follows a wait.
 */
#include "RunningContent.h"

#include "device/models/VirtualDuon4thGen.h"
#include "device/models/VirtualHexor4thGen.h"
#include "device/models/VirtualVesk4thGen.h"
#include "model/actions/CustomNameActions.h"
#include "model/actions/DeviceSettingsActions.h"
#include "model/actions/MixerActions.h"
#include "model/actions/OutputActions.h"
#include "model/testsupport/ActionRecorder.h"
#include "model/testsupport/Ids.h"
#include "testsupport/PopupMenus.h"
#include "ui/ComponentIds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace mixerPageContentTests
{

namespace
{

using namespace tamberly;

class MixerContent : public testing::Test, protected test::RunningContent
{
protected:
    // Consent is on the model before connect() calls start(), so the content starts with it
    // already granted.
    MixerContent() { model.setAnalyticsConsent(korvalund::analytics::Model::Consent::granted); }

    // The simulated device connected, in a window of at least the content's minimum size.
    bool connect(const VirtualDevice::Options& options)
    {
        start();
        // The model turning to the inputs page is the sign that the device is in. On failure the
        // window is not opened, and the caller's ASSERT_TRUE ends the test.
        if (! connectSimulated(options, [&] { return model.getActivePage() == Page::inputsPage; }))
            return false;
        const auto minimum = content->getMinimumSize();
        // The larger of the two wins in each direction: a minimum of 900 by 700 gives a window of
        // 1100 by 700, so the content is not squeezed below what it asks for.
        parent.setSize(std::max(minimum.getWidth(), 1100), std::max(minimum.getHeight(), 680));
        content->setBounds(parent.getLocalBounds());
        parent.addToDesktop(0);
        parent.setVisible(true);
        testsupport::drainMessageLoop();
        return true;
    }

    // A click on the navigation item, as the user opens the page.
    MixerPage* openMixerPageFromTheNavigationBar()
    {
        auto& navBar = content->getNavBar();
        NavigationItem* item = nullptr;
        // The item is found by its component ID, not by its position or its text, so the order of
        // the navigation bar may differ from device to device.
        for (int index = 0; index < navBar.getNumberOfItems(); ++index)
            if (navBar.getItem(index)->getComponentID() == componentIds::ApplicationContentIds::mixerNavButton)
                item = navBar.getItem(index);
        if (item == nullptr)
        {
            ADD_FAILURE() << "no Mixer navigation item";
            return nullptr;
        }
        // The click's result is not looked at here: a click that misses leaves the page unchanged,
        // and the wait below reports that together with the page that is active instead.
        testsupport::clickAt(parent, testsupport::centreIn(parent, *item));
        if (! testsupport::runMessageLoopUntil([&] { return model.getActivePage() == Page::mixerPage; }))
        {
            ADD_FAILURE() << "page not shown, page " << static_cast<int>(model.getActivePage());
            return nullptr;
        }
        // The model names the new page before the layout has to be finished; draining lets pending
        // messages run, so callers can take positions from the page for their clicks.
        testsupport::drainMessageLoop();
        return content->getMixerPage();
    }

    // The assertion on the page leaves this helper alone, which is enough because the tests that
    // call it do nothing afterwards. The file name is relative, so the screenshot goes by the
    // working directory.
    void expectAWorkingPage(const char* screenshot)
    {
        auto* page = openMixerPageFromTheNavigationBar();
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(content->getPageSwitcher().getPageComponent(Page::mixerPage), page);
        EXPECT_TRUE(page->isShowing());
        EXPECT_GT(countStrips(*page), 0);
        EXPECT_NE(page->getMixBusSideBar().getChannelStrip(), nullptr);
        EXPECT_TRUE(page->getMeterRefreshDriver().isRefreshing());
        // The window must leave room for the whole page under the header. The page's height may
        // have a fraction, so it is rounded up: 600.2 counts as 601, and the header's height comes
        // on top.
        EXPECT_GE(content->getMinimumSize().getHeight(),
            static_cast<int>(std::ceil(page->getMinimumHeight())) + ApplicationHeader::height);
        EXPECT_TRUE(testsupport::saveScreenshot(parent, juce::File(screenshot)));
    }

    // A click on the tool bar's edit button; the destinations dialog once it shows.
    MixDestinationsDialog* openDestinations(MixerPage& page)
    {
        auto& dialog = content->getModalHost().getMixDestinationsDialog();
        testsupport::clickAt(parent, testsupport::centreIn(parent, page.getRoutesToolBar().getEditButton()));
        // The dialog object can be had from the modal host before it is open, so the reference
        // alone proves nothing; isShowing() tells when it has really come up.
        if (! testsupport::runMessageLoopUntil([&] { return dialog.isShowing(); }))
        {
            ADD_FAILURE() << "the destinations dialog did not show";
            return nullptr;
        }
        return &dialog;
    }

    // Gives null both when no row has that name and when the component found is of another type.
    // findChildWithID looks at direct children only, so the rows must sit directly in the dialog's
    // content component.
    static MixDestinationMenuItem* findRow(MixDestinationsDialog& dialog, const juce::String& name)
    {
        return dynamic_cast<MixDestinationMenuItem*>(
            dialog.getContentComponent().findChildWithID(componentIds::MixDestinationsDialogIds::itemPrefix + name));
    }

    // Folds a row's state into three cases: no value for a row that is off, tick for a pair the
    // mix feeds whole, dash for one it feeds in part. The toggle state is asked first, so the
    // checkbox's style counts only while the row is on. Rows whose content is not a Checkbox must
    // not be passed in: std::get throws on them.
    static std::optional<Checkbox::CheckStyle> shownCheck(const MenuItem& row)
    {
        if (! row.getToggleState())
            return std::nullopt;
        return std::get<std::unique_ptr<Checkbox>>(row.getContent())->getCheckStyle();
    }

    // A copy of the texts as they are now, in the bar's order. Waits call it again on each pass,
    // because an earlier copy does not follow the bar.
    static juce::StringArray routeButtons(MixerPage& page)
    {
        juce::StringArray texts;
        auto& bar = page.getRoutesToolBar();
        for (int index = 0; index < bar.getNumRouteButtons(); ++index)
            texts.add(bar.getRouteButton(index).getButtonText());
        return texts;
    }

    // The device menu's sample rate, chosen as the user does.
    bool chooseSampleRate(const juce::String& text)
    {
        return testsupport::chooseInMenu(parent, content->getDeviceMenuButton(), { "Sample rate", text });
    }

    // Drains the loop before returning, so an action that the click dispatches is on the recorder
    // when the caller looks. What the device answers may still need a wait.
    bool clickRow(juce::Component& row)
    {
        const auto clicked = testsupport::clickAt(parent, testsupport::centreIn(parent, row));
        testsupport::drainMessageLoop();
        return clicked;
    }

    // Sums over the groups, so a page whose groups are there but hold no strips counts as zero.
    static int countStrips(const MixerPage& page)
    {
        int strips = 0;
        for (const auto* group : page.getChannelStripGroups())
            strips += group->getNumChannelStrips();
        return strips;
    }
};

} // namespace

// The smallest round trip: connect, open the page, and look for strips, the mix bus strip and
// running meters.
TEST_F(MixerContent, DuonsNavigationItemOpensAWorkingMixerPage)
{
    ASSERT_TRUE(connect(getTamberlyDuon4thGenOptions(VirtualDevice::InitialState::defaults)));
    expectAWorkingPage("mixer-page-duon.png");
}

// The same checks on a second device, whose mixes and inputs differ, so the page cannot depend on
// one device's layout.
TEST_F(MixerContent, HexorsNavigationItemOpensAWorkingMixerPage)
{
    ASSERT_TRUE(connect(getTamberlyHexor4thGenOptions(VirtualDevice::InitialState::defaults)));
    expectAWorkingPage("mixer-page-hexor.png");
}

// Routes with one click and undoes it with a second on the same row. The button in the tool bar,
// the row's check and the recorded action have to agree after each click.
TEST_F(MixerContent, TheDestinationsDialogRoutesAHexorMixToAMonitorGroupAndBack)
{
    ASSERT_TRUE(connect(getTamberlyHexor4thGenOptions(VirtualDevice::InitialState::defaults)));
    auto* page = openMixerPageFromTheNavigationBar();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(routeButtons(*page).contains("Main Outputs")) << routeButtons(*page).joinIntoString(",");
    EXPECT_FALSE(routeButtons(*page).contains("Alt Outputs"));
    auto* dialog = openDestinations(*page);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getHeader().getTitle().getText(), model.getActiveMix()->name + " destinations");
    EXPECT_TRUE(testsupport::saveScreenshot(parent, juce::File("mixer-page-hexor-destinations.png")));
    auto* alt = findRow(*dialog, "Alt");
    ASSERT_NE(alt, nullptr);
    ASSERT_TRUE(alt->isShowing());
    ASSERT_EQ(shownCheck(*alt), std::nullopt);

    // Made after the page and the dialog are open, so that the actions of getting there are not on
    // it. It need not be cleared between the two clicks, since routing and unrouting are different
    // action types.
    test::ActionRecorder recorder { bus };
    ASSERT_TRUE(clickRow(*alt));
    EXPECT_TRUE(testsupport::runMessageLoopUntil([&] { return routeButtons(*page).contains("Alt Outputs"); }))
        << "the simulated Hexor did not route the mix to the Alt group";
    EXPECT_EQ(shownCheck(*alt), Checkbox::CheckStyle::tick);
    EXPECT_NE(recorder.single<actions::RouteMixToMonitorGroup>(), nullptr);

    // The dialog stays open after the first click, so the same row pointer serves for the way
    // back.
    ASSERT_TRUE(clickRow(*alt));
    EXPECT_TRUE(testsupport::runMessageLoopUntil([&] { return ! routeButtons(*page).contains("Alt Outputs"); }));
    EXPECT_EQ(shownCheck(*alt), std::nullopt);
    EXPECT_NE(recorder.single<actions::UnrouteMixFromMonitorGroup>(), nullptr);
    EXPECT_TRUE(routeButtons(*page).contains("Main Outputs"));
}

// A dash stands for a pair that the mix feeds on one side only. The test makes such a pair by
// giving its right side to another source, then clicks the row and expects the mix's remaining
// side to be taken off, not the right side to be won back.
TEST_F(MixerContent, ADashedDestinationClickedRemovesTheRoutingFromTheHexor)
{
    ASSERT_TRUE(connect(getTamberlyHexor4thGenOptions(VirtualDevice::InitialState::defaults)));
    auto* page = openMixerPageFromTheNavigationBar();
    ASSERT_NE(page, nullptr);
    auto* dialog = openDestinations(*page);
    ASSERT_NE(dialog, nullptr);

    // A pair the mix feeds whole: its right side is taken by another source.
    OutputMenuItem* fed = nullptr;
    // Takes the first showing row with a full tick. Rows that are hidden, off or already dashed
    // would not give the starting point the test needs.
    for (auto* row : dialog->getOutputItems())
        if (row->isShowing() && shownCheck(*row) == Checkbox::CheckStyle::tick && fed == nullptr)
            fed = row;
    ASSERT_NE(fed, nullptr) << "the mix feeds no pair outside the monitor groups";
    const auto output = fed->getOutput();
    // A copy: its source ids stay usable for comparisons while the model changes underneath.
    const auto mix = *model.getActiveMix();
    std::optional<MonoRoutingSource> other;
    for (const auto& source : model.getRoutingSources())
    {
        // The action further down gets a mono source, so of a stereo source the left side stands
        // in for the pair.
        const auto candidate = std::holds_alternative<MonoRoutingSource>(source)
            ? std::get<MonoRoutingSource>(source)
            : std::get<StereoRoutingSource>(source).left;
        // The mix's own two sides are left out, because with either of them the right output would
        // still be fed by the mix. The first source that fits is kept.
        if (! other.has_value() && candidate.id != mix.leftMixerSource && candidate.id != mix.rightMixerSource)
            other = candidate;
    }
    ASSERT_TRUE(other.has_value());
    // Sent over the bus, not through the dialog. With the right side gone and the left still fed,
    // the open row has to turn from tick to dash by itself.
    bus.dispatch<actions::SetOutputRouting>(OutputChannel(output.right), RoutingSource(*other));
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return shownCheck(*fed) == Checkbox::CheckStyle::dash; }));
    const auto name = getChannelName(output);
    // Half a routing is still a destination, so the tool bar goes on showing the button until the
    // click below.
    EXPECT_TRUE(routeButtons(*page).contains(name));

    test::ActionRecorder recorder { bus };
    ASSERT_TRUE(clickRow(*fed));
    const auto* removal = recorder.single<actions::RemoveRouting>();
    ASSERT_NE(removal, nullptr);
    EXPECT_EQ(getChannelName(removal->output), name);
    EXPECT_TRUE(testsupport::runMessageLoopUntil(
        [&]
        {
            // No list for the mix is treated like an empty one, so the wait ends there too.
            const auto routings = model.getRoutingsForMix(mix).value_or(juce::Array<Routing> {});
            // The left side is the one to watch: the right side went to the other source before
            // the click, so finding the mix gone from there would prove nothing.
            return ! routings.contains(Routing { mix.leftMixerSource, output.left.id });
        }))
        << "the simulated Hexor still routes the mix to " << name;
    EXPECT_TRUE(testsupport::runMessageLoopUntil([&] { return ! routeButtons(*page).contains(name); }));
    EXPECT_EQ(shownCheck(*fed), std::nullopt);
}

// Gives the first mix a level that the second does not have, copies the one and pastes it over the
// other through the tabs' menus, then waits for the level to arrive in the second mix.
TEST_F(MixerContent, CopyAndPasteGiveOneHexorMixTheLevelsOfAnother)
{
    ASSERT_TRUE(connect(getTamberlyHexor4thGenOptions(VirtualDevice::InitialState::defaults)));
    auto* page = openMixerPageFromTheNavigationBar();
    ASSERT_NE(page, nullptr);
    const auto mixes = model.getMixes();
    ASSERT_GE(mixes.size(), 2);
    const auto from = mixes[0];
    const auto to = mixes[1];
    // The same source id is looked up in both mixes, so one lambda can read either of them by the
    // mix's id.
    const auto channel = from.getMonoChannels().getFirst().id;
    auto* fromTab = page->getMixPicker().getTab(from.id);
    auto* toTab = page->getMixPicker().getTab(to.id);
    ASSERT_NE(fromTab, nullptr);
    ASSERT_NE(toTab, nullptr);
    // Asks the model again at each call. No value means the channel is not in that mix, and the
    // waits below test for that before they read the level.
    const auto levelIn = [&](const vov::MixId& id)
    {
        const auto mono = model.getMonoMixerChannel(id, channel);
        return mono.has_value() ? std::optional<utils::Level>(mono->controls.level) : std::nullopt;
    };
    bus.dispatch<actions::SetMixerLevel>(from.id, channel, test::decibels(-17.0));
    ASSERT_TRUE(testsupport::runMessageLoopUntil(
        [&] { return levelIn(from.id).has_value() && levelIn(from.id)->isApproximatelyEqualTo(test::decibels(-17.0), 0.01f); }));
    // The starting point: if the second mix already stood at -17 dB, the paste could not be told
    // from doing nothing.
    ASSERT_FALSE(levelIn(to.id)->isApproximatelyEqualTo(test::decibels(-17.0), 0.01f));

    // The ellipsis shows on the tab under the pointer: the user clicks it and chooses the row.
    ASSERT_TRUE(testsupport::chooseInMenu(parent, fromTab->getMenu().getOpener(), { "Copy mix" }));
    // The copy has to be in the model before pasting, and the paste item is then waited for
    // separately, because the menu might take up the change later than the model.
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return model.getMixFromClipboard().has_value(); }));
    ASSERT_TRUE(testsupport::runMessageLoopUntil(
        [&] { return toTab->getMenu().getItem(MixPickerTabButton::pasteItemId)->isEnabled; }));
    ASSERT_TRUE(testsupport::chooseInMenu(parent, toTab->getMenu().getOpener(), { "Paste mix" }));
    EXPECT_TRUE(testsupport::runMessageLoopUntil(
        [&] { return levelIn(to.id).has_value() && levelIn(to.id)->isApproximatelyEqualTo(test::decibels(-17.0), 0.01f); }))
        << "the simulated Hexor's second mix did not take the first one's level";
}

// Goes through the loss of the mixer twice: first with the rate chosen in the device menu, then
// with the destinations dialog open and the rate sent over the bus.
TEST_F(MixerContent, AHexorAt192kHzHidesTheMixerAndClosesItsDialogAndAt48kHzBringsItBack)
{
    ASSERT_TRUE(connect(getTamberlyHexor4thGenOptions(VirtualDevice::InitialState::defaults)));
    auto* page = openMixerPageFromTheNavigationBar();
    ASSERT_NE(page, nullptr);
    // The warning and the mixer's own parts exclude each other, so one flag checks both: with
    // false the warning shows and the picker, tool bar and strips are hidden, with true the other
    // way round.
    const auto expectMixerShown = [&](bool available)
    {
        EXPECT_EQ(page->getUnavailableWarning().isShowing(), ! available);
        EXPECT_EQ(page->getMixPicker().isShowing(), available);
        EXPECT_EQ(page->getRoutesToolBar().isShowing(), available);
        EXPECT_EQ(page->getScrollContainer().isShowing(), available);
    };

    ASSERT_TRUE(chooseSampleRate("192 kHz"));
    // The page is looked at only after the model has changed, since the rate takes a trip to the
    // device and back.
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return ! model.isMixerAvailable(); }))
        << "the simulated Hexor kept its mixer at 192 kHz";
    expectMixerShown(false);
    EXPECT_TRUE(testsupport::saveScreenshot(parent, juce::File("mixer-page-hexor-unavailable.png")));
    ASSERT_TRUE(chooseSampleRate("48 kHz"));
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return model.isMixerAvailable(); }));
    expectMixerShown(true);
    EXPECT_GT(countStrips(*page), 0);

    // A click outside the open dialog would close it first: the rate comes from elsewhere (the
    // phone, MIDI, the preferences) while the dialog is open, and the dialog goes with the mixer.
    ASSERT_NE(openDestinations(*page), nullptr);
    auto& dialog = content->getModalHost().getMixDestinationsDialog();
    bus.dispatch<actions::SetSampleRate>(utils::Hertz { 192000 });
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return ! model.isMixerAvailable(); }));
    // The dialog's closing has its own wait, as it may follow the model's change. The model must
    // then name no current dialog either, or it would still count as open.
    EXPECT_TRUE(testsupport::runMessageLoopUntil([&] { return ! dialog.isVisible(); }));
    EXPECT_FALSE(model.getCurrentModalDialog().has_value());
    expectMixerShown(false);
    bus.dispatch<actions::SetSampleRate>(utils::Hertz { 48000 });
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return model.isMixerAvailable(); }));
    expectMixerShown(true);
    // The mixer's return must not bring the dialog back with it.
    EXPECT_FALSE(dialog.isVisible());
}

} // namespace mixerPageContentTests

namespace mixerPageContentTests
{

namespace
{

// A keyboard user walks the mixer page from the header to the routes tool bar: each mix has two
// stops, its tab and its "..." menu, and each shows the outline; Space on a tab chooses the mix,
// Space on its "..." opens the menu, whose Rename shows the mix's name for editing, and Escape
// keeps that name and gives the keyboard back to the tab. On into the first strip, its pan and
// its fader show the outline too, and Up on the fader raises its level.
TEST_F(MixerContent, EveryMixPickerStopShowsTheOutlineAndRenamingByKeyboardKeepsTheName)
{
    // Attached before the device connects, so it also gathers actions the test has no interest in;
    // it is cleared before each step whose actions are checked.
    test::ActionRecorder recorder { bus };
    ASSERT_TRUE(connect(getTamberlyVesk4thGenOptions(VirtualDevice::InitialState::defaults)));
    auto* page = openMixerPageFromTheNavigationBar();
    ASSERT_NE(page, nullptr);
    auto& picker = page->getMixPicker();
    const auto mixes = model.getMixes();
    ASSERT_GE(mixes.size(), 2);
    // Looks the tab up at each use and dereferences it, so the index must be below mixes.size().
    const auto tab = [&](int index) -> MixPickerTabButton& { return *picker.getTab(mixes[index].id); };
    const auto press = [&](int key, int modifiers = 0)
    {
        testsupport::pressKey(parent, juce::KeyPress(key, juce::ModifierKeys(modifiers), 0));
        testsupport::drainMessageLoop();
    };
    const auto isMainOutputs = [](juce::Component* c) {
        return c != nullptr
            && c->getComponentID() == componentIds::RoutesToolBarIds::routeButtonPrefix + "Main Outputs";
    };

    std::vector<juce::Component*> stops;
    // Ends at the Main Outputs button, the stop that lies behind the picker. The limit of 40
    // presses keeps a focus that goes round in circles from hanging the test.
    for (int pressed = 0; pressed < 40 && ! isMainOutputs(juce::Component::getCurrentlyFocusedComponent()); ++pressed)
    {
        press(juce::KeyPress::tabKey);
        auto* focused = juce::Component::getCurrentlyFocusedComponent();
        // Header controls and other stops outside the picker are passed over: they neither count
        // as stops nor have their outline checked.
        if (focused == nullptr || ! picker.isParentOf(focused))
            continue;
        stops.push_back(focused);
        // The search starts at the parent, so for a tab itself it does not find that tab. That is
        // why a tab is recognised by its own type and a menu by the tab around it.
        auto* owner = focused->findParentComponentOfClass<MixPickerTabButton>();
        const auto isTab = dynamic_cast<MixPickerTabButton*>(focused) != nullptr;
        const auto isMenu = owner != nullptr && owner->getMenu().isParentOf(focused);
        SCOPED_TRACE(juce::String(typeid(*focused).name()) + " " + focused->getComponentID() + " of "
            + (isTab                   ? focused->getTitle()
                    : owner != nullptr ? owner->getTitle()
                                       : juce::String()));
        ASSERT_TRUE(isTab || isMenu) << "a stop that shows nothing of its own";
        if (isMenu)
        {
            // The menu becomes fully opaque some time after it takes the focus, so its alpha is
            // waited for before the outline is judged.
            ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return owner->getMenu().getAlpha() == 1.0f; }))
                << "the \"...\" stays hidden";
        }
        EXPECT_TRUE(isOutlinePaintedRound(*focused));
        if (stops.size() <= 4)
        {
            EXPECT_TRUE(testsupport::saveScreenshot(
                parent, juce::File("mixer-mix-picker-focus-" + juce::String(stops.size()) + ".png")));
        }
    }
    ASSERT_TRUE(isMainOutputs(juce::Component::getCurrentlyFocusedComponent()));
    // Two stops for each mix: with three mixes, six. A tab skipped or a control that takes the
    // focus twice changes the number.
    EXPECT_EQ(stops.size(), 2u * static_cast<std::size_t>(mixes.size()));

    // Back to the second mix's tab: Space chooses it.
    while (juce::Component::getCurrentlyFocusedComponent() != &tab(1) && ! stops.empty())
    {
        // One collected stop is used up for each step back, which bounds the loop: with two mixes
        // at most four presses of Shift+Tab. Should they not reach the tab, the assertion after
        // the loop fails.
        press(juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier);
        stops.pop_back();
    }
    ASSERT_TRUE(tab(1).hasKeyboardFocus(false));
    EXPECT_TRUE(isOutlinePaintedRound(tab(1)));
    press(juce::KeyPress::spaceKey);
    EXPECT_TRUE(testsupport::runMessageLoopUntil(
        [&]
        {
            const auto active = model.getActiveMix();
            return active.has_value() && active->id == mixes[1].id;
        }));

    // Its "...": Space opens the menu, Return chooses Rename.
    press(juce::KeyPress::tabKey);
    auto& opener = tab(1).getMenu().getOpener();
    ASSERT_TRUE(opener.hasKeyboardFocus(false));
    press(juce::KeyPress::spaceKey);
    // The first component takes key presses for the menu, the second is the row itself.
    std::pair<juce::Component*, juce::Component*> rename;
    ASSERT_TRUE(testsupport::runMessageLoopUntil(
        [&]
        {
            rename = testsupport::findMenuRow("Rename", parent);
            return rename.first != nullptr;
        }));
    // Opened from the keyboard, the menu lights its first row.
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return testsupport::isMenuRowLit(*rename.second); }));
    // The key goes to the menu's own component, not to the application's window as press() would
    // send it.
    testsupport::pressKey(*rename.first, juce::KeyPress(juce::KeyPress::returnKey));
    auto& name = tab(1).getNameEditor();
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return name.getEditor().hasKeyboardFocus(false); }));
    // The name as displayed, noted before Escape, so that the editor and the model can both be
    // compared with it afterwards.
    const auto shownName = model.getMixDisplayName(mixes[1]);
    EXPECT_TRUE(tab(1).isEditing());
    EXPECT_EQ(name.getText(), shownName);
    EXPECT_EQ(name.getEditor().getHighlightedText(), shownName) << "the whole name, ready to be typed over";
    EXPECT_NE(name.getEditor().findColour(juce::TextEditor::textColourId).getAlpha(), 0) << "the name shows";
    EXPECT_TRUE(isOutlinePaintedRound(name.getEditor()));
    EXPECT_TRUE(testsupport::saveScreenshot(parent, juce::File("mixer-mix-name-editing.png")));

    // Cleared just before Escape, so that a custom name action found below can come from nothing
    // but the cancelled edit.
    recorder.clear();
    press(juce::KeyPress::escapeKey);
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return tab(1).hasKeyboardFocus(false); }));
    EXPECT_FALSE(tab(1).isEditing());
    EXPECT_EQ(name.getText(), shownName);
    EXPECT_EQ(model.getMixDisplayName(mixes[1]), shownName);
    EXPECT_TRUE(recorder.all<actions::SetStereoCustomName>().empty());
    EXPECT_TRUE(isOutlinePaintedRound(tab(1)));

    // On past the tool bar into the first strip.
    auto& controls = page->getChannelStripGroups().getFirst()->getChannelStrip(0)->getControls();
    // The keyboard focus sits on the inner slider, not on the control around it, so the focus and
    // outline checks ask the inner one.
    auto& fader = controls.getFader().getInnerSlider();
    for (int pressed = 0; pressed < 40 && ! fader.hasKeyboardFocus(false); ++pressed)
    {
        press(juce::KeyPress::tabKey);
        if (controls.getPanSlider().getInnerSlider().hasKeyboardFocus(false))
        {
            EXPECT_TRUE(isOutlinePaintedRound(controls.getPanSlider().getInnerSlider()));
            EXPECT_TRUE(testsupport::saveScreenshot(parent, juce::File("mixer-pan-focus.png")));
        }
    }
    ASSERT_TRUE(fader.hasKeyboardFocus(false));
    EXPECT_TRUE(isOutlinePaintedRound(fader));
    EXPECT_TRUE(testsupport::saveScreenshot(parent, juce::File("mixer-fader-focus.png")));
    recorder.clear();
    // Noted before the key press: the test asks for a rise, not for a certain step.
    const auto before = fader.getValue();
    press(juce::KeyPress::upKey);
    EXPECT_TRUE(testsupport::runMessageLoopUntil([&] { return ! recorder.all<actions::SetMixerLevel>().empty(); }));
    EXPECT_GT(fader.getValue(), before);
}

} // namespace

} // namespace mixerPageContentTests
