/*
 * Tests a mix bus's channel strip, alone and inside the side bar that builds it, by driving a real
 * model and reading the components back. busDevice makes the shared two-mix device, and the
 * fixture's show puts a strip for one of its mixes in a window with an action recorder. Data is
 * followed both ways: model setters must move the controls without sending actions, while clicks,
 * slider changes and typed names must arrive as actions. The switch, side bar and screenshot tests
 * build their own model and dispatcher instead. The last two tests lay strips out in a window and
 * save a picture of them.
 */
#include "StripInAWindow.h"

#include "korvalund/actions/ActionDispatcher.h"
#include "model/actions/CustomNameActions.h"
#include "model/actions/DeviceSettingsActions.h"
#include "model/actions/MixerActions.h"
#include "model/testsupport/ActionRecorder.h"
#include "model/testsupport/Ids.h"
#include "model/testsupport/PageFixture.h"
#include "testsupport/MessageLoop.h"
#include "ui/look/ColourId.h"
#include "ui/look/ColourPalette.h"
#include "ui/look/LookAndFeel.h"
#include "ui/menus/MixColourMenuItem.h"
#include "ui/mixer/MixBusChannelStrip.h"
#include "ui/mixer/MixBusSideBar.h"
#include "ui/mixer/MixerChannelStripGroup.h"

#include <gtest/gtest.h>

namespace mixBusChannelStripTests
{

namespace
{

using namespace tamberly;
using test::decibels;
using test::source;

// These ids match the mix numbers busDevice passes to the page fixture: 0 is "Mix A" and 1 is
// "Direct Mix".
const vov::MixId busMixA { 0 };
const vov::MixId busMixB { 1 };

// "Mix A" with a level and a mute and two panned inputs; "Direct Mix" with neither control and an
// input without a pan.
DeviceState busDevice(std::optional<bool> directMonitorEnabled = std::nullopt,
    std::optional<vov::DirectMonitorMode> mode = std::nullopt)
{
    // The last argument of mix is the bus source of the mix's left side. Mix A's 20 is the channel
    // that the rename test expects in its action, with 21 as the right side.
    auto state = test::PageFixture()
                     .mix(0, "Mix A", 20)
                     .monoChannel(0, 1, "Analogue 1")
                     .stereoChannel(0, 3, 4, "Analogue 3 - 4")
                     .mix(1, "Direct Mix", 22)
                     .monoChannel(1, 1, "Analogue 1")
                     .stereoCustomName(20, 21, "")
                     .build();
    // getReference returns the element itself, so these edits land in state. Direct Mix gets no
    // level or mute, which is what hides its fader and mute button later.
    auto& mixA = state.mixes.getReference(0);
    mixA.controls.level = decibels(-10.0);
    mixA.controls.mute = Mute(false);
    auto& direct = state.mixes.getReference(1);
    // std::get throws unless the first channel is the mono one added above. Clearing its pan
    // leaves Direct Mix without a panned input, which the side bar test needs to see the pan
    // slider go away.
    std::get<MonoMixerChannel>(direct.groups.front().channels.getReference(0)).controls.pan.reset();
    // An empty value means the model doesn't know the state: without a known on/off value the
    // switch stays hidden, and without a mode the title leaves the mode out.
    state.directMonitorEnabled = directMonitorEnabled;
    state.directMonitorMode = mode;
    return state;
}

// The model, dispatcher, recorder, window and strip come from the base fixture; this only adds how
// to build a mix bus strip.
struct BusStripFixture : test::StripInAWindow<MixBusChannelStrip>
{
    void show(const DeviceState& state, vov::MixId mix = busMixA)
    {
        // The mix is looked up when showStrip runs the lambda, not before the call. The device has
        // to be in the model by then, because the result of getMix is dereferenced without a
        // check.
        showStrip(state, [&] { return std::make_unique<MixBusChannelStrip>(*model.getMix(mix), model, dispatcher); });
    }
};

} // namespace

// Checks the colour on three routes: the default for the mix's name, direct calls to the header's
// listener method, and changes made through the model.
TEST_F(BusStripFixture, TheHeaderShowsTheMixColourOnItsStripeAndFill)
{
    show(busDevice());
    auto& header = strip->getHeader();
    // Mix A was built without a colour, so the expected one is derived from its name.
    EXPECT_EQ(header.findColour(mixerStripHeaderColourId), getMixColourPaletteColour(mixColour::getDefaultForMix("Mix A")));

    struct Case
    {
        MixColour colour;
        juce::Colour shown;
    };
    // The last row casts a bare number to the enum and expects the same grey as MixColour::grey,
    // which pins the fallback for a value without a colour of its own.
    const Case cases[] = {
        { MixColour::red, colourPalette::red400 },
        { MixColour::orange, colourPalette::orange500 },
        { MixColour::amber, colourPalette::amber500 },
        { MixColour::green, colourPalette::green500 },
        { MixColour::teal, colourPalette::teal500 },
        { MixColour::lightBlue, colourPalette::lightBlue400 },
        { MixColour::deepBlue, colourPalette::deepBlue300 },
        { MixColour::purple, colourPalette::purple300 },
        { MixColour::magenta, colourPalette::magenta400 },
        { MixColour::grey, colourPalette::grey10 },
        { static_cast<MixColour>(42), colourPalette::grey10 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.colour));
        // Going through red first means that each later row has to replace a different colour; the
        // red row simply sets red twice.
        header.onModelMixColourChanged(busMixA, MixColour::red);
        header.onModelMixColourChanged(busMixA, c.colour);
        // Passing true lets JUCE search the parent components, so the stripe may take a colour
        // that is set on the header rather than on itself.
        EXPECT_EQ(header.getColourStripe().findColour(mixerStripHeaderColourId, true), c.shown);
        EXPECT_EQ(header.getPanel().findColour(korvalund::BorderedPanel::backgroundColourId), c.shown.withAlpha(0.15f));
    }
    // The header still shows grey10 from the last row of the table, so a teal that leaked over
    // from the other mix would be noticed here.
    model.setMixColour(busMixB, MixColour::teal);
    EXPECT_EQ(header.findColour(mixerStripHeaderColourId), colourPalette::grey10) << "another mix's colour";
    model.setMixColour(busMixA, MixColour::magenta);
    EXPECT_EQ(header.findColour(mixerStripHeaderColourId), colourPalette::magenta400);
}

// Visibility depends on the mix and on a known on/off value; the mode only changes the title.
TEST(MixBusStripSwitch, ShownOnlyForTheDirectMixWhileTheModelKnowsWhetherItIsOn)
{
    struct Case
    {
        const char* mixName;
        std::optional<bool> enabled;
        std::optional<vov::DirectMonitorMode> mode;
        bool shown;
        const char* title;
    };
    // The first row has a mode but no on/off value, so the switch is hidden. The third has a value
    // but no mode, so it is shown with the plain title "Direct Monitor".
    const Case cases[] = {
        { "Direct Mix", std::nullopt, vov::DirectMonitorMode::mono, false, "" },
        { "Mix A", true, vov::DirectMonitorMode::mono, false, "" },
        { "Direct Mix", true, std::nullopt, true, "Direct Monitor" },
        { "Direct Mix", false, vov::DirectMonitorMode::mono, true, "Direct Monitor, Mono" },
        { "Direct Mix", true, vov::DirectMonitorMode::stereo, true, "Direct Monitor, Stereo" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.mixName << " " << c.title);
        Model model;
        korvalund::ActionDispatcher dispatcher;
        model.setDevice(busDevice(c.enabled, c.mode));
        // The strip is declared after the model and dispatcher it is given, so it is destroyed
        // before them in each pass.
        MixBusChannelStrip strip(*model.getMix(c.mixName), model, dispatcher);
        auto& toggle = strip.getDirectMonitorSwitch();
        EXPECT_EQ(toggle.isVisible(), c.shown);
        EXPECT_EQ(toggle.getComponentID(), "directMonitorSwitch");
        // Leaving early also protects the next line: the first row has no enabled value to
        // dereference.
        if (! c.shown)
            continue;
        EXPECT_EQ(toggle.getToggleState(), *c.enabled);
        EXPECT_EQ(toggle.getTitle(), c.title);
    }

    Model model;
    korvalund::ActionDispatcher dispatcher;
    model.setDevice(busDevice(true, vov::DirectMonitorMode::stereo));
    MixBusChannelStrip strip(*model.getMix(busMixB), model, dispatcher);
    // The strip already exists here, so this checks that a later mode change rewrites the title,
    // from Stereo to Mono.
    model.setDirectMonitorMode(vov::DirectMonitorMode::mono);
    EXPECT_EQ(strip.getDirectMonitorSwitch().getTitle(), "Direct Monitor, Mono");
}

TEST_F(BusStripFixture, GesturesSendTheMixsActionsAndModelChangesMoveTheControlsSilently)
{
    show(busDevice(false), busMixB);
    auto& controls = strip->getControls();
    EXPECT_FALSE(controls.getFader().isVisible()) << "the mix has no level";
    EXPECT_FALSE(controls.getMuteButton().isVisible()) << "the mix has no mute";
    EXPECT_FALSE(controls.getSoloButton().isVisible());
    // The fader is hidden but can still be moved from code. The exact list of sent actions below
    // shows that a mix without a level sends nothing for it.
    controls.getFader().getInnerSlider().setValue(-20.0, juce::sendNotificationSync);

    auto& toggle = strip->getDirectMonitorSwitch();
    ASSERT_TRUE(toggle.isShowing());
    ASSERT_TRUE(testsupport::clickAt(window, centreOf(toggle)));
    EXPECT_EQ(sent(), std::vector<std::string> { "SetDirectMonitorEnabled" });
    // The device starts with direct monitoring off, so the click has to ask for on.
    EXPECT_TRUE(recorder.single<actions::SetDirectMonitorEnabled>()->enabled);
    // Emptied first, so that an action found below can only come from the model changes. The model
    // passes through on and ends at off, and the switch must follow without sending anything back.
    recorder.clear();
    model.setDirectMonitorEnabled(true);
    model.setDirectMonitorEnabled(false);
    EXPECT_FALSE(toggle.getToggleState());
    EXPECT_TRUE(sent().empty());

    // show builds a new strip, so the controls are fetched again; the references taken above
    // belong to the earlier one.
    show(busDevice(), busMixA);
    auto& mixControls = strip->getControls();
    EXPECT_EQ(mixControls.getMuteButton().getButtonText(), "Mute");
    EXPECT_FALSE(mixControls.getPanSlider().isVisible());
    EXPECT_DOUBLE_EQ(mixControls.getFader().getValue(), -10.0);
    // The synchronous notification runs the listeners before setValue returns, so SetMixLevel is
    // recorded ahead of the mute click. The list below depends on that order.
    mixControls.getFader().getInnerSlider().setValue(-20.0, juce::sendNotificationSync);
    ASSERT_TRUE(testsupport::clickAt(window, centreOf(mixControls.getMuteButton())));
    EXPECT_EQ(sent(), (std::vector<std::string> { "SetMixLevel", "SetMixMute" }));
    EXPECT_EQ(recorder.single<actions::SetMixLevel>()->mix, busMixA);
    // The level went through a float conversion, so it is compared with a small tolerance.
    EXPECT_NEAR(recorder.single<actions::SetMixLevel>()->level.toDecibels(), -20.0f, 1e-4f);
    EXPECT_TRUE(static_cast<bool>(recorder.single<actions::SetMixMute>()->mute));

    recorder.clear();
    // The fader ignores the model while the user's burst of changes is still being reported.
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return ! mixControls.getFader().isReportTimerRunning(); }));
    model.setMixLevel(busMixA, decibels(-30.0));
    model.setMixMute(busMixA, Mute(true));
    // This is set after Mix A's level and aimed at the other mix. The fader must still read -30,
    // not -40.
    model.setMixLevel(busMixB, decibels(-40.0));
    EXPECT_DOUBLE_EQ(mixControls.getFader().getValue(), -30.0);
    EXPECT_TRUE(mixControls.getMuteButton().getToggleState());
    EXPECT_TRUE(sent().empty());
}

TEST_F(BusStripFixture, TheWarningTakesTheControlsPlace)
{
    show(busDevice());
    auto& warning = strip->getWarning();
    EXPECT_EQ(warning.getComponentID(), "warningComponentId");
    EXPECT_FALSE(strip->getWarningVisible());
    strip->setWarningText("The mix is off");
    EXPECT_EQ(strip->getWarningText(), "The mix is off");
    // Ending on true leaves the warning shown for the bounds checks that follow, and the middle
    // value proves that the controls come back.
    for (const auto visible : { true, false, true })
    {
        strip->setWarningVisible(visible);
        EXPECT_EQ(warning.isVisible(), visible);
        EXPECT_EQ(strip->getControls().isVisible(), ! visible);
    }
    // The warning has to lie inside the strip and start at or below the header's lower edge, so
    // that the mix's name stays readable.
    EXPECT_TRUE(strip->getLocalBounds().contains(warning.getBounds()));
    EXPECT_GE(warning.getY(), strip->getHeader().getBottom());
}

// Typing the mix's own name or nothing clears a custom name, and escape drops the edit. Typing the
// mix's own name when there is no custom name sends nothing.
TEST_F(BusStripFixture, RenamingTheMixSendsAStereoNameAndRemovesItForItsOwnNameOrNone)
{
    struct Case
    {
        const char* customName;
        const char* typed;
        bool escape;
        std::optional<juce::String> sent;
    };
    // An empty String expects one action that carries an empty name, while std::nullopt expects no
    // action. So "Monitors" replaced by "Mix A" sends "", but "" replaced by "Mix A" is silent.
    const Case cases[] = {
        { "Monitors", "Mix A", false, juce::String() },
        { "Monitors", "", false, juce::String() },
        { "Monitors", "Wedges", false, juce::String("Wedges") },
        { "Monitors", "Half", true, std::nullopt },
        { "", "Mix A", false, std::nullopt },
        { "", "Wedges", false, juce::String("Wedges") },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "custom \"" << c.customName << "\", typed \"" << c.typed << "\"");
        auto state = busDevice();
        // One stereo entry covers sources 20 and 21, with the names of the single sides left
        // empty. Assigning it replaces the list the page fixture built.
        state.customNames = { customChannelName::StereoEntry {
            c.customName, { source(20), "" }, { source(21), "" } } };
        show(state);
        auto& header = strip->getHeader();
        // Without a custom name the editor falls back to the mix's own name, and the separate
        // default name label is then not needed.
        EXPECT_EQ(header.getNameEditor().getText(), juce::String(c.customName).isEmpty() ? "Mix A" : c.customName);
        EXPECT_EQ(header.getDefaultNameLabel().isVisible(), juce::String(c.customName).isNotEmpty());

        auto& editor = header.getNameEditor();
        editor.beginEditing();
        ASSERT_EQ(editor.getState(), TextField::State::editing);
        // With the whole text selected, the insertion replaces it. Inserting an empty string
        // therefore empties the field, which the second row relies on.
        editor.getEditor().selectAll();
        editor.getEditor().insertTextAtCaret(c.typed);
        testsupport::pressKey(window, juce::KeyPress(c.escape ? juce::KeyPress::escapeKey : juce::KeyPress::returnKey));
        testsupport::drainMessageLoop();
        const auto names = recorder.all<actions::SetStereoCustomName>();
        // An assertion, because names.front() below must not run on an empty list. The count is
        // exact in each pass, so actions from an earlier row must be gone by now.
        ASSERT_EQ(names.size(), c.sent.has_value() ? 1u : 0u);
        // No action of another type may come with the rename.
        EXPECT_EQ(recorder.size(), names.size());
        if (! c.sent.has_value())
            continue;
        EXPECT_EQ(names.front()->channel, source(20));
        EXPECT_EQ(names.front()->defaultName, "Mix A");
        EXPECT_EQ(names.front()->customName, *c.sent);
    }
}

// Settings given to the side bar must outlive its strips: some are made before the first strip
// exists, and they are checked again after the active mix changes.
TEST(MixBusSideBarStrip, FollowsTheActiveMixAndHandsItsSettingsToEveryNewStrip)
{
    Model model;
    korvalund::ActionDispatcher dispatcher;
    test::ThemedWindow window;
    MixBusSideBar sideBar(model, dispatcher);
    window.addAndMakeVisible(sideBar);
    sideBar.setBounds(0, 0, 120, 560);
    // With no device there is no strip, and the side bar asks for no width.
    EXPECT_EQ(sideBar.getChannelStrip(), nullptr);
    EXPECT_FLOAT_EQ(sideBar.getMinimumWidth(), 0.0f);

    // The order is top, left, bottom, right, as in juce::BorderSize.
    sideBar.setContentMargin({ 8, 10, 8, 6 });
    sideBar.setChannelStripWarningText("No outputs");
    sideBar.setChannelStripWarningVisible(true);

    auto state = busDevice();
    // Set before the device reaches the model, so that connecting is enough to build the strip.
    state.activeMix = busMixA;
    model.setDevice(state);
    auto* strip = sideBar.getChannelStrip();
    ASSERT_NE(strip, nullptr) << "built on connection";
    EXPECT_EQ(strip->getMix().id, busMixA);
    EXPECT_EQ(strip->getWarningText(), "No outputs");
    EXPECT_TRUE(strip->getWarningVisible());
    EXPECT_TRUE(strip->getControls().isPanSliderDisplayed()) << "Mix A has panned inputs";
    // The left margin 10 and top margin 8 give the position. The margins take 10 + 6 from the
    // width and 8 + 8 from the height, leaving 104 by 544.
    EXPECT_EQ(strip->getBounds(), juce::Rectangle<int>(10, 8, 120 - 16, 560 - 16));
    // The strip's 92 plus the left and right margins of 10 and 6.
    EXPECT_FLOAT_EQ(sideBar.getMinimumWidth(), 92.0f + 16.0f);

    sideBar.setChannelStripWarningVisible(false);
    sideBar.setChannelStripMixNameOverride("Main");
    model.setActiveMix(busMixB);
    // Fetched again because the earlier pointer belongs to the strip built for Mix A and may no
    // longer be valid.
    strip = sideBar.getChannelStrip();
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->getMix().id, busMixB);
    EXPECT_FALSE(strip->getWarningVisible());
    EXPECT_EQ(strip->getWarningText(), "No outputs");
    EXPECT_FALSE(strip->getControls().isPanSliderDisplayed()) << "no input of Direct Mix has a pan";
    // An overridden name is shown in a plain label in place of the editor, so it can't be renamed
    // from the strip.
    EXPECT_TRUE(strip->getHeader().getStaticNameLabel().isVisible());
    EXPECT_EQ(strip->getHeader().getStaticNameLabel().getText(), "Main");
    EXPECT_FALSE(strip->getHeader().getNameEditor().isVisible());

    model.clearDevice();
    EXPECT_EQ(sideBar.getChannelStrip(), nullptr);
    EXPECT_FLOAT_EQ(sideBar.getMinimumWidth(), 0.0f);
    // This only detaches the side bar, which lives on the stack and is destroyed by its own scope.
    window.removeAllChildren();
}

TEST(MixerStripsScreenshot, ThreeChannelStripsBesideTheMixBusStrip)
{
    Model model;
    korvalund::ActionDispatcher dispatcher;
    auto state = test::PageFixture()
                     .mix(0, "Mix A", 20, MixColour::teal)
                     .monoChannel(0, 1, "Analogue 1")
                     .monoChannel(0, 2, "Analogue 2")
                     .stereoChannel(0, 3, 4, "Analogue 3 - 4")
                     .build();
    state.mixes.getReference(0).controls.level = decibels(-6.0);
    state.mixes.getReference(0).controls.mute = Mute(false);
    model.setDevice(state);
    // The mute and the effective mute are separate values in the model, so both are set for the
    // muted channel.
    model.setMixerMuteForSource(busMixA, source(1), Mute(true));
    model.setMixerEffectiveMuteForSource(busMixA, source(1), Mute(true));
    model.setMixerSoloForSource(busMixA, source(2), Solo(true));
    model.setMixerLevelForSource(busMixA, source(2), decibels(-12.0));
    model.setMixerPanForSource(busMixA, source(3), *vov::PanPosition::construct(-0.4f));

    test::ThemedWindow window;
    MixerChannelStripGroup group;
    const auto mix = *model.getMix(busMixA);
    for (const auto& channel : mix.groups.front().channels)
        group.addChannelStrip(std::make_unique<MixerChannelStrip>(mix.id, channel, model, dispatcher));
    MixBusSideBar sideBar(model, dispatcher);
    // This has to come before the layout below: without a strip the side bar's minimum width is 0.
    model.setActiveMix(busMixA);
    sideBar.setContentMargin(juce::BorderSize<int>(8));
    window.addAndMakeVisible(group);
    window.addAndMakeVisible(sideBar);
    window.setSize(420, 560);
    group.setPadding({ 8.0f, 8.0f, 8.0f, 8.0f });
    group.setBounds(0, 0, juce::roundToInt(group.getMinimumWidth()), 560);
    sideBar.setBounds(group.getRight() + 8, 0, juce::roundToInt(sideBar.getMinimumWidth()), 560);
    EXPECT_TRUE(testsupport::showAndSaveScreenshot(window, juce::File("mixer-strips.png")));
    window.removeAllChildren();
}

TEST(MixerStripsScreenshot, TheDirectMixsSwitchAndAWarningInPlaceOfTheControls)
{
    Model model;
    korvalund::ActionDispatcher dispatcher;
    model.setDevice(busDevice(true, vov::DirectMonitorMode::stereo));
    test::ThemedWindow window;
    MixBusChannelStrip direct(*model.getMix(busMixB), model, dispatcher);
    // No side bar is there to turn the pan slider on, so the test does it.
    direct.setPanSliderDisplayed(true);
    MixBusChannelStrip warned(*model.getMix(busMixA), model, dispatcher);
    warned.setWarningText("No outputs are routed from this mix");
    warned.setWarningVisible(true);
    window.addAndMakeVisible(direct);
    window.addAndMakeVisible(warned);
    // Two strips of 92, the gap of 16 between them and a margin of 8 on either side make 216.
    window.setSize(216, 560);
    direct.setBounds(8, 8, 92, 544);
    warned.setBounds(116, 8, 92, 544);
    EXPECT_TRUE(direct.getDirectMonitorSwitch().isVisible());
    EXPECT_TRUE(testsupport::showAndSaveScreenshot(window, juce::File("mix-bus-direct-and-warning.png")));
    window.removeAllChildren();
}

} // namespace mixBusChannelStripTests
