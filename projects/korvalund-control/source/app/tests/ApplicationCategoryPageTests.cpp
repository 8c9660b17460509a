// The application category as a user meets it: each control's click or choice sends exactly its
// action, the control keeps showing the model until the model changes, and every change of the
// model from elsewhere shows at once.

#include "app/preferences/ApplicationCategoryPage.h"

#include "model/actions/AnalyticsActions.h"
#include "model/actions/DeviceSettingsActions.h"
#include "model/actions/MidiActions.h"
#include "model/actions/MixerActions.h"
#include "model/testsupport/ActionRecorder.h"
#include "ThemedWindow.h"

#include "testsupport/MessageLoop.h"
#include "testsupport/PopupMenus.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace applicationCategoryPageTests
{

namespace
{

using namespace tamberly;
using Consent = korvalund::analytics::Model::Consent;

// The cases choose a device by its row text, "Fader Box", and then compare the sent device with
// this whole constant. Ids and names both differ between the two, so a mix-up of the devices
// shows.
const MidiDevice padController { "midi-7", "Pad Controller", true };
const MidiDevice faderBox { "midi-9", "Fader Box", true };

// The page alone in a themed window on the display, laid out at the width of the preferences'
// page column.
class ApplicationCategory : public testing::Test
{
public:
    // The size must be set before show(), which takes the page's width, 560, from the window.
    ApplicationCategory() { window.setBounds(0, 0, 560, 700); }

    ~ApplicationCategory() override
    {
        // The page goes first, and the messages still queued are then delivered while the window,
        // the model and the bus exist, since members are destroyed only after this body.
        page.reset();
        testsupport::drainMessageLoop();
    }

    // Builds a new page on the model as it stands, so a case sets its starting state before
    // calling this. The returned reference holds until the next show() or page.reset().
    ApplicationCategoryPage& show()
    {
        page = std::make_unique<ApplicationCategoryPage>(model, bus);
        window.addAndMakeVisible(*page);
        // The width has to be in place before getContentHeight() is asked, so the page first gets
        // a placeholder height of 10. The next line then replaces it with the height the content
        // needs at that width.
        page->setBounds(0, 0, window.getWidth(), 10);
        page->setSize(window.getWidth(), page->getContentHeight());
        window.putOnScreen();
        testsupport::drainMessageLoop();
        return *page;
    }

    // Public: the cases' steps call them.
    void click(juce::Component& target) { ASSERT_TRUE(window.clickOnShown(target)); }

    // Opens the menu through its opener and picks the row with exactly this text, in at most three
    // attempts. It returns after the message loop has drained, so the caller can read the recorder
    // straight away.
    void choose(RadioPopupMenu& menu, const juce::String& row)
    {
        // On a loaded machine the framework's menu now and then never highlights the row under
        // the pointer, and Return then chooses nothing: the user closes the menu and opens it again.
        auto chosen = false;
        for (auto attempt = 0; attempt < 3 && ! chosen; ++attempt)
        {
            chosen = testsupport::chooseInMenu(window, menu.getOpener(), { row });
            if (! chosen)
            {
                // A menu left open would be in the way of the next attempt's click, so the loop
                // waits until none is open before trying again.
                juce::PopupMenu::dismissAllActiveMenus();
                testsupport::runMessageLoopUntil([] { return testsupport::numberOfOpenMenus() == 0; });
            }
        }
        // A fatal assertion leaves only this helper, not the calling test. The case goes on, and
        // its comparison of action names then fails as well if an action was expected.
        ASSERT_TRUE(chosen) << row;
        testsupport::drainMessageLoop();
    }

protected:
    // Reads the text on the closed menu's button, which is what the user sees without opening it.
    // An opener of another type gives an empty string, so a comparison with a real row text fails
    // instead of crashing.
    static juce::String shownText(RadioPopupMenu& menu)
    {
        const auto* opener = dynamic_cast<const TextButton*>(&menu.getOpener());
        return opener != nullptr ? opener->getLabel().getText() : juce::String();
    }

    // Lists the texts in menu order, from the menu's own data, without opening it. The iterator is
    // not asked to recurse, so rows of a submenu would not appear.
    static juce::StringArray rowTexts(RadioPopupMenu& menu)
    {
        juce::StringArray texts;
        for (juce::PopupMenu::MenuItemIterator it(menu.getMenu()); it.next();)
            texts.add(it.getItem().text);
        return texts;
    }

    // The declaration order matters: the recorder and the page are built on the bus and the model,
    // so they stand after them and are destroyed before them.
    test::ThemedWindow window;
    Model model;
    korvalund::ActionDispatcher bus;
    test::ActionRecorder recorder { bus };
    std::unique_ptr<ApplicationCategoryPage> page;
};

TEST_F(ApplicationCategory, EachControlSendsExactlyItsActionAndKeepsShowingTheModel)
{
    struct Case
    {
        const char* what;
        // Runs before the page is built, so the page starts from this state and does not have to
        // follow a change.
        std::function<void(Model&)> prepare;
        std::function<void(ApplicationCategory&, ApplicationCategoryPage&)> act;
        // The complete list of action names in sending order. An empty list means that the act
        // must send nothing.
        std::vector<std::string> expected;
        // Called only when the names match, because the cases dereference what single() returns
        // for the expected action.
        std::function<void(const test::ActionRecorder&)> checkFields;
        // What the control still shows: the model, which nothing here changes.
        std::function<void(ApplicationCategoryPage&)> stillShows;
    };

    const std::vector<Case> cases {
        { "metering mode", [](Model&) {},
            [](ApplicationCategory& t, ApplicationCategoryPage& p) { t.choose(p.getMeteringModeMenu(), "Pre-fade"); },
            { "SetMixerMeteringMode" },
            [](const test::ActionRecorder& r)
            { EXPECT_EQ(r.single<actions::SetMixerMeteringMode>()->mode, MeteringMode::preFade); },
            [](ApplicationCategoryPage& p) { EXPECT_EQ(shownText(p.getMeteringModeMenu()), "Post-fade"); } },
        { "clip reset timer", [](Model&) {},
            [](ApplicationCategory& t, ApplicationCategoryPage& p) { t.choose(p.getPeakAutoResetMenu(), "10 seconds"); },
            { "SetPeakAutoResetDuration" },
            [](const test::ActionRecorder& r) {
                // The row text and the sent value are checked separately from the shown text: "10
                // seconds" must send tenSeconds, while the button stays at the fresh model's
                // "Don't auto reset".
                EXPECT_EQ(
                    r.single<actions::SetPeakAutoResetDuration>()->duration, PeakAutoResetDuration::tenSeconds);
            },
            [](ApplicationCategoryPage& p) { EXPECT_EQ(shownText(p.getPeakAutoResetMenu()), "Don't auto reset"); } },
        { "usage data, not asked yet", [](Model&) {},
            [](ApplicationCategory& t, ApplicationCategoryPage& p) { t.click(p.getAnalyticsSwitch()); },
            { "SetAnalyticsConsentState" },
            [](const test::ActionRecorder& r)
            { EXPECT_EQ(r.single<actions::SetAnalyticsConsentState>()->consent, Consent::granted); },
            [](ApplicationCategoryPage& p) { EXPECT_FALSE(p.getAnalyticsSwitch().getToggleState()); } },
        { "usage data, shared", [](Model& m) { m.setAnalyticsConsent(Consent::granted); },
            [](ApplicationCategory& t, ApplicationCategoryPage& p) { t.click(p.getAnalyticsSwitch()); },
            { "SetAnalyticsConsentState" },
            [](const test::ActionRecorder& r)
            { EXPECT_EQ(r.single<actions::SetAnalyticsConsentState>()->consent, Consent::denied); },
            [](ApplicationCategoryPage& p) { EXPECT_TRUE(p.getAnalyticsSwitch().getToggleState()); } },
        { "MIDI input", [](Model& m) { m.setAvailableMidiDevices({ padController, faderBox }); },
            [](ApplicationCategory& t, ApplicationCategoryPage& p) { t.choose(p.getMidiDeviceMenu(), "Fader Box"); },
            { "SetMidiDevice", "SendEvent" },
            [](const test::ActionRecorder& r)
            {
                // One choice sends two actions: first the device itself, then the analytics event.
                // Swapping them would fail the comparison of names.
                EXPECT_EQ(r.single<actions::SetMidiDevice>()->device, faderBox);
                EXPECT_EQ(r.single<actions::analytics::SendEvent>()->event.getName(), "midi-device-selected");
            },
            [](ApplicationCategoryPage& p) { EXPECT_EQ(shownText(p.getMidiDeviceMenu()), "No device"); } },
        { "no MIDI input",
            [](Model& m)
            {
                // With a device selected, "No device" has its own action, ClearMidiDevice. It
                // sends no SetMidiDevice and, unlike choosing a device, no analytics event.
                m.setAvailableMidiDevices({ padController });
                m.setSelectedMidiDevice(padController);
            },
            [](ApplicationCategory& t, ApplicationCategoryPage& p) { t.choose(p.getMidiDeviceMenu(), "No device"); },
            { "ClearMidiDevice" }, [](const test::ActionRecorder&) {},
            [](ApplicationCategoryPage& p) { EXPECT_EQ(shownText(p.getMidiDeviceMenu()), "Pad Controller"); } },
        { "the chosen MIDI input again", [](Model& m)
            {
                // The row to be chosen is already the selected one. The empty expected list says
                // that choosing it again sends neither SetMidiDevice nor the event.
                m.setAvailableMidiDevices({ padController });
                m.setSelectedMidiDevice(padController);
            },
            [](ApplicationCategory& t, ApplicationCategoryPage& p)
            { t.choose(p.getMidiDeviceMenu(), "Pad Controller"); },
            {}, [](const test::ActionRecorder&) {},
            [](ApplicationCategoryPage& p) { EXPECT_EQ(shownText(p.getMidiDeviceMenu()), "Pad Controller"); } },
        { "MIDI channel", [](Model&) {},
            [](ApplicationCategory& t, ApplicationCategoryPage& p) { t.choose(p.getMidiChannelMenu(), "Channel 5"); },
            { "SetMidiChannel" },
            [](const test::ActionRecorder& r) { EXPECT_EQ(r.single<actions::SetMidiChannel>()->channel, 5); },
            [](ApplicationCategoryPage& p) { EXPECT_EQ(shownText(p.getMidiChannelMenu()), "All channels"); } },
        { "every MIDI channel", [](Model& m) { m.setMidiChannel(16); },
            [](ApplicationCategory& t, ApplicationCategoryPage& p)
            { t.choose(p.getMidiChannelMenu(), "All channels"); },
            { "SetMidiChannel" },
            [](const test::ActionRecorder& r) { EXPECT_EQ(r.single<actions::SetMidiChannel>()->channel, 0); },
            [](ApplicationCategoryPage& p) { EXPECT_EQ(shownText(p.getMidiChannelMenu()), "Channel 16"); } },
        { "MIDI pickup", [](Model& m) { m.setMidiPickupEnabled(false); },
            [](ApplicationCategory& t, ApplicationCategoryPage& p) { t.click(p.getMidiPickupSwitch()); },
            { "SetMidiPickup" },
            [](const test::ActionRecorder& r) { EXPECT_TRUE(r.single<actions::SetMidiPickup>()->enabled); },
            [](ApplicationCategoryPage& p) { EXPECT_FALSE(p.getMidiPickupSwitch().getToggleState()); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A fresh model keeps one case's state out of the next, such as granted consent or channel
        // 16. No page is alive at this point, since each round ends by destroying its own.
        model = Model();
        c.prepare(model);
        auto& shown = show();
        // The pointer starts away from where the last case's menu was, as a user's hand would.
        ASSERT_TRUE(testsupport::moveMouseTo(window, { 2, 2 }));
        testsupport::drainMessageLoop();
        // Clears after the page is built and the loop drained, so that anything sent during the
        // set-up is not counted as the result of the act.
        recorder.clear();
        c.act(*this, shown);
        EXPECT_EQ(recorder.names(), c.expected);
        // The comparison above does not stop the test, so this guard keeps checkFields from
        // reading an action that was never sent.
        if (recorder.names() == c.expected)
            c.checkFields(recorder);
        c.stillShows(shown);
        // The window leaves the display before its page is destroyed; the next round's show() puts
        // it back with a new page.
        window.removeFromDesktop();
        page.reset();
    }
}

// A single page lives through all the cases and the model is never reset, so the changes add up
// and the order of the table matters.
TEST_F(ApplicationCategory, EveryControlFollowsTheModel)
{
    auto& shown = show();
    EXPECT_EQ(shownText(shown.getMeteringModeMenu()), "Post-fade");
    // One row for all channels plus the 16 channels makes 17, so a row's index equals its channel
    // number: row 0 is "All channels", which the model holds as 0, and row 16 is "Channel 16".
    EXPECT_EQ(rowTexts(shown.getMidiChannelMenu()).size(), 17);
    EXPECT_EQ(rowTexts(shown.getMidiChannelMenu())[0], "All channels");
    EXPECT_EQ(rowTexts(shown.getMidiChannelMenu())[16], "Channel 16");
    EXPECT_EQ(rowTexts(shown.getPeakAutoResetMenu()),
        juce::StringArray({ "Don't auto reset", "5 seconds", "10 seconds", "15 seconds", "30 seconds", "60 seconds" }));

    struct Case
    {
        const char* what;
        // Applied while the page is already showing, unlike the preparation in the test above.
        std::function<void(Model&)> change;
        std::function<void(ApplicationCategoryPage&)> check;
    };
    const std::vector<Case> cases {
        { "pre-fade metering", [](Model& m) { m.setMixerMeteringMode(MeteringMode::preFade); },
            [](ApplicationCategoryPage& p)
            {
                EXPECT_EQ(shownText(p.getMeteringModeMenu()), "Pre-fade");
                // The row's description depends on the mode too, so a page that updated only the
                // menu would fail here.
                EXPECT_EQ(p.getMeteringModeRow().getDescriptionLabel().getText(),
                    "Shows the signal level before the fader is applied. Useful for gain staging.");
            } },
        { "a clip reset timer", [](Model& m) { m.setPeakAutoResetDuration(PeakAutoResetDuration::thirtySeconds); },
            [](ApplicationCategoryPage& p) { EXPECT_EQ(shownText(p.getPeakAutoResetMenu()), "30 seconds"); } },
        { "usage data shared", [](Model& m) { m.setAnalyticsConsent(Consent::granted); },
            [](ApplicationCategoryPage& p) { EXPECT_TRUE(p.getAnalyticsSwitch().getToggleState()); } },
        { "usage data refused", [](Model& m) { m.setAnalyticsConsent(Consent::denied); },
            [](ApplicationCategoryPage& p) { EXPECT_FALSE(p.getAnalyticsSwitch().getToggleState()); } },
        { "MIDI inputs listed", [](Model& m) { m.setAvailableMidiDevices({ padController, faderBox }); },
            [](ApplicationCategoryPage& p)
            {
                EXPECT_EQ(rowTexts(p.getMidiDeviceMenu()),
                    juce::StringArray({ "No device", "Pad Controller", "Fader Box" }));
                // Listing devices selects none of them, so the button still reads "No device".
                EXPECT_EQ(shownText(p.getMidiDeviceMenu()), "No device");
            } },
        { "a MIDI input chosen", [](Model& m) { m.setSelectedMidiDevice(faderBox); },
            [](ApplicationCategoryPage& p)
            {
                EXPECT_EQ(shownText(p.getMidiDeviceMenu()), "Fader Box");
                // Full opacity is the counterpart of the dimmed opener that the next case expects
                // once the device is gone.
                EXPECT_EQ(p.getMidiDeviceMenu().getOpener().getAlpha(), 1.0f);
            } },
        { "the chosen input unplugged",
            [](Model& m)
            {
                // Relies on the two cases before: Fader Box is still the selected device, but it
                // is now missing from the list and marked unavailable.
                m.setAvailableMidiDevices({ padController });
                m.setSelectedMidiDeviceAvailability(false);
            },
            [](ApplicationCategoryPage& p)
            {
                // The model lists only Pad Controller now, so the third row comes from the
                // selection: the page keeps a row for a selected device that is no longer
                // available.
                EXPECT_EQ(rowTexts(p.getMidiDeviceMenu()),
                    juce::StringArray({ "No device", "Pad Controller", "Fader Box" }));
                // Looked up by its reserved id and not by its text, which proves that this is the
                // row for the unavailable device and not an ordinary one. The assertions on null
                // leave this check before anything is dereferenced.
                auto* row = p.getMidiDeviceMenu().getItem(ApplicationCategoryPage::unavailableMidiDeviceItemId);
                ASSERT_NE(row, nullptr);
                const auto* item = dynamic_cast<const PopupMenuItem*>(row->customComponent.get());
                ASSERT_NE(item, nullptr);
                EXPECT_FALSE(item->getMenuItem().isEnabled()) << "not choosable";
                EXPECT_EQ(shownText(p.getMidiDeviceMenu()), "Fader Box");
                EXPECT_LT(p.getMidiDeviceMenu().getOpener().getAlpha(), 1.0f) << "shown as unavailable";
            } },
        { "no MIDI input", [](Model& m) { m.clearSelectedMidiDevice(); },
            [](ApplicationCategoryPage& p) { EXPECT_EQ(shownText(p.getMidiDeviceMenu()), "No device"); } },
        { "MIDI channel 16", [](Model& m) { m.setMidiChannel(16); },
            [](ApplicationCategoryPage& p) { EXPECT_EQ(shownText(p.getMidiChannelMenu()), "Channel 16"); } },
        { "every MIDI channel", [](Model& m) { m.setMidiChannel(0); },
            [](ApplicationCategoryPage& p) { EXPECT_EQ(shownText(p.getMidiChannelMenu()), "All channels"); } },
        { "pickup on", [](Model& m) { m.setMidiPickupEnabled(true); },
            [](ApplicationCategoryPage& p) { EXPECT_TRUE(p.getMidiPickupSwitch().getToggleState()); } },
        { "pickup off", [](Model& m) { m.setMidiPickupEnabled(false); },
            [](ApplicationCategoryPage& p) { EXPECT_FALSE(p.getMidiPickupSwitch().getToggleState()); } },
        { "MIDI arriving", [](Model& m) { m.setMidiActive(true); },
            [](ApplicationCategoryPage& p) { EXPECT_TRUE(p.isMidiActivityLit()); } },
        { "MIDI quiet", [](Model& m) { m.setMidiActive(false); },
            [](ApplicationCategoryPage& p) { EXPECT_FALSE(p.isMidiActivityLit()); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // No message loop runs between the change and the check, so the page must already show the
        // new state when the model's setter returns.
        c.change(model);
        c.check(shown);
    }
    // The recorder is never cleared in this test, so the count also covers the building of the
    // page.
    EXPECT_EQ(recorder.size(), 0u) << "following the model sends nothing";
}

// The drop-downs share the width their longest item asks for ("Don't auto reset"), which left that
// item's text touching the chevron: every item's text ends well clear of it.
TEST_F(ApplicationCategory, EveryDropDownItemEndsClearOfTheChevron)
{
    // Set before the page is shown, so that the device menu has real names to measure besides "No
    // device".
    model.setAvailableMidiDevices({ padController, faderBox });
    auto& shown = show();
    std::vector<RadioPopupMenu*> menus;
    // The lambda calls itself, so it needs a named std::function that it can capture by reference.
    // It walks the whole tree depth first, because the menus need not be direct children of the
    // page.
    const std::function<void(juce::Component&)> collect = [&](juce::Component& parent)
    {
        for (auto* child : parent.getChildren())
        {
            if (auto* menu = dynamic_cast<RadioPopupMenu*>(child))
                menus.push_back(menu);
            collect(*child);
        }
    };
    collect(shown);
    // Without this count the loop below would pass without checking anything if no menu were
    // found.
    ASSERT_EQ(menus.size(), 4u) << "metering, clip reset, MIDI device and MIDI channel";
    for (auto* menu : menus)
    {
        SCOPED_TRACE(menu->getComponentID());
        const auto* opener = dynamic_cast<const TextButton*>(&menu->getOpener());
        ASSERT_NE(opener, nullptr);
        ASSERT_NE(opener->getSecondaryIcon(), nullptr);
        const auto& label = opener->getLabel();
        const auto chevron = opener->getSecondaryIcon()->getX();
        // Measures every row's text against the button as laid out, so no row has to be chosen
        // first.
        for (const auto& row : rowTexts(*menu))
        {
            SCOPED_TRACE(row);
            // The gap is the chevron's left edge minus the end of the text. With the label at 10,
            // a text 120 wide and the chevron at 145, the gap is 15 and passes; a text 125 wide
            // leaves 10 and fails.
            EXPECT_GE(
                static_cast<float>(chevron) - (static_cast<float>(label.getX()) + label.getMinimumWidth(row)), 12.0f);
        }
    }
}

TEST_F(ApplicationCategory, TheWholePageFitsItsColumnWithoutClippedText)
{
    // A listed and selected device together with MIDI activity fills the page with its live state
    // before it is measured and pictured.
    model.setAvailableMidiDevices({ padController, faderBox });
    model.setSelectedMidiDevice(padController);
    model.setMidiActive(true);
    auto& shown = show();
    EXPECT_LE(shown.getMinimumWidth(), window.getWidth());
    // Checks the page's direct children only: one that reaches a single pixel past any edge of the
    // page fails, and is named by its component id.
    for (auto* child : shown.getChildren())
        EXPECT_TRUE(shown.getLocalBounds().contains(child->getBounds())) << child->getComponentID();
    // Fits the window to the page's height, so the picture holds the whole page. The picture is
    // not compared with anything; the test only requires that saving it succeeds.
    window.setSize(window.getWidth(), shown.getHeight());
    EXPECT_TRUE(testsupport::saveScreenshot(window, juce::File("preferences-application-category.png")));
}

} // namespace

} // namespace applicationCategoryPageTests

