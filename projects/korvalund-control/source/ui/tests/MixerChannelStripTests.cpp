/*
 * Tests a mixer channel strip at three levels: its block of fader, pan, buttons and meter alone, a
 * group that lays strips out side by side, and a whole strip bound to a model and a dispatcher.
 * Gestures on a strip must come out as recorded actions, while model changes must move the
 * controls without sending anything. Recorded actions are not applied to the model, so what a
 * strip shows after a gesture still rests on the state it was shown with. The fixture's tests call
 * show first, since the strip does not exist before that.
 */
#include "StripInAWindow.h"

#include "korvalund/actions/ActionDispatcher.h"
#include "localisation/Localise.h"
#include "model/actions/CustomNameActions.h"
#include "model/actions/InputActions.h"
#include "model/actions/MixerActions.h"
#include "model/testsupport/ActionRecorder.h"
#include "model/testsupport/Ids.h"
#include "model/testsupport/PageFixture.h"
#include "testsupport/MessageLoop.h"
#include "ui/look/ColourId.h"
#include "ui/look/LookAndFeel.h"
#include "ui/meters/MeterScale.h"
#include "ui/mixer/MixerChannelStrip.h"
#include "ui/mixer/MixerChannelStripControls.h"
#include "ui/mixer/MixerChannelStripGroup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace mixerChannelStripTests
{

namespace
{

using namespace tamberly;
using test::decibels;
using test::source;
using Controls = MixerChannelStripControls;

const vov::MixId mixA { 0 };
const vov::MixId mixB { 1 };

// The block is built directly in the caller's variable, so it needs no copy or move, which a JUCE
// component does not offer.
Controls makeControls(Controls::MeterType type = Controls::MeterType::mono)
{
    return Controls(getStandardMeterRange(), type, MuteSoloButton::Style::abbreviated);
}

// Mix A and Mix B with the same inputs: a mono "Analogue 1", the pair "Analogue 3 - 4" and a
// mono "Playback" whose name has no space.
test::PageFixture twoMixes()
{
    test::PageFixture fixture;
    // The order of the calls sets the index passed to show: in Mix A 0 is source 1, 1 is the pair
    // 3 and 4, and 2 is source 5. Mix B ends after index 1.
    fixture.mix(0, "Mix A", 20)
        .monoChannel(0, 1, "Analogue 1")
        .stereoChannel(0, 3, 4, "Analogue 3 - 4")
        .monoChannel(0, 5, "Playback")
        .mix(1, "Mix B", 22)
        .monoChannel(1, 1, "Analogue 1")
        .stereoChannel(1, 3, 4, "Analogue 3 - 4");
    // Returned unbuilt, so that a test can add a custom name before it calls build.
    return fixture;
}

// The pan is left unset, which is what makes a strip drop its pan row. A gain of 1 puts the fader
// at 0 dB.
MonoMixerChannel monoWithoutPan(int id, const juce::String& name)
{
    MonoMixerChannel channel;
    channel.id = source(id);
    channel.name = name;
    channel.isAvailable = true;
    channel.controls.level = utils::Level { 1.0f };
    return channel;
}

struct MixerStripFixture : test::StripInAWindow<MixerChannelStrip>
{
    // The strip of the channel at that place in the mix's only group, in a window on the desktop.
    void show(const DeviceState& state, int channelIndex, vov::MixId mix = mixA)
    {
        showStrip(state,
            [&]() -> std::unique_ptr<MixerChannelStrip>
            {
                // The channel is read back from the model rather than from the state, so the model
                // must already hold the state when this factory runs.
                const auto shown = model.getMix(mix);
                if (! shown.has_value())
                {
                    // A fatal assertion cannot be used in a function that returns a value, so the
                    // failure is recorded and a null strip returned.
                    ADD_FAILURE() << "the mix is not shown";
                    return nullptr;
                }
                // The index is not checked: it must be below 3 for Mix A and below 2 for Mix B.
                return std::make_unique<MixerChannelStrip>(
                    mix, shown->groups.front().channels[channelIndex], model, dispatcher);
            });
    }

    Controls& controls() { return strip->getControls(); }
};

} // namespace

TEST(MixerStripControls, FaderShowsDecibelsOfPushedGainsAndReportsGainsOfItsPositions)
{
    EXPECT_NEAR(getMixerFaderRange().convertFrom0to1(0.5), -12.0, 1e-6) << "-12 dB sits at mid travel";

    struct Push
    {
        float gain;
        double shown;
    };
    // Silence lands on the bottom of the scale at -128, and a gain of 3, about 9.5 dB, is held at
    // the top of 6 dB.
    for (const auto& push : { Push { 0.0f, -128.0 }, Push { 1.0f, 0.0 }, Push { 3.0f, 6.0 } })
    {
        SCOPED_TRACE(push.gain);
        auto controls = makeControls();
        // Starting near -6 dB, which matches none of the expected values, shows that the second
        // push really moved the fader.
        controls.setLevel(utils::Level { 0.5f });
        controls.setLevel(utils::Level { push.gain });
        EXPECT_DOUBLE_EQ(controls.getFader().getValue(), push.shown);
    }

    struct Move
    {
        double decibels;
        float gain;
    };
    // The gain is 10 to the power of decibels / 20, so -6 dB gives 0.501187. At -128 dB that
    // formula yields about 4e-7, which the tolerance accepts as 0.
    for (const auto& move : { Move { -128.0, 0.0f }, Move { 0.0, 1.0f }, Move { -6.0, 0.501187f } })
    {
        SCOPED_TRACE(move.decibels);
        auto controls = makeControls();
        // A gain of 0.25 is near -12 dB, away from the three targets. A slider set to the value it
        // already has would not notify, and no level would be reported.
        controls.setLevel(utils::Level { 0.25f });
        std::vector<utils::Level> reported;
        controls.onLevelChanged = [&](const utils::Level& level) { reported.push_back(level); };
        // Synchronous notification makes the callback run inside setValue, so the report can be
        // counted on the next line.
        controls.getFader().getInnerSlider().setValue(move.decibels, juce::sendNotificationSync);
        ASSERT_EQ(reported.size(), 1u);
        EXPECT_NEAR(reported.front().toGain(), move.gain, 1e-5f);
    }
}

TEST(MixerStripControls, PushedValuesNeverCallBackAndEachMeterSetterKeepsToItsMeter)
{
    auto controls = makeControls(Controls::MeterType::stereo);
    // One counter serves the four callbacks, so a single comparison with 0 covers them together.
    int calls = 0;
    controls.onLevelChanged = [&](const utils::Level&) { ++calls; };
    controls.onPanChanged = [&](const vov::PanPosition&) { ++calls; };
    controls.onMuteChanged = [&](bool) { ++calls; };
    controls.onSoloChanged = [&](bool) { ++calls; };

    controls.setLevel(decibels(-20.0));
    // The construct call can come back empty, so the dereference relies on 0.5 being a valid
    // position.
    controls.setPan(*vov::PanPosition::construct(0.5f));
    controls.setMute(true);
    controls.setSolo(true);
    controls.setMuteIsOverriden(true);
    controls.setSoloIsOverriden(true);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(controls.getMuteButton().getToggleState());
    // An override shows in the title, while the button text stays at the short "M".
    EXPECT_EQ(controls.getMuteButton().getTitle(), "Mute, Overridden by Solo");
    EXPECT_EQ(controls.getSoloButton().getTitle(), "Solo, Overridden by Mute");
    EXPECT_EQ(controls.getMuteButton().getButtonText(), "M");

    ASSERT_TRUE(metersAreStereo(buildMeter(getStandardMeterRange(), Controls::MeterType::stereo)));
    ASSERT_EQ(controls.getMonoMeter(), nullptr);
    // A stereo block has no mono meter, so this call must be ignored rather than reach the left
    // bar or dereference null.
    controls.setMonoMeterLevel(utils::Level { 0.5f });
    EXPECT_EQ(controls.getStereoMeter()->getLeftBar().getLevel(), utils::Level {});
    controls.setStereoMeterLevels(utils::Level { 0.5f }, utils::Level { 0.25f });
    EXPECT_EQ(controls.getStereoMeter()->getRightBar().getLevel(), utils::Level { 0.25f });

    auto mono = makeControls(Controls::MeterType::mono);
    EXPECT_EQ(mono.getMeterComponent().getComponentID(), "mixerChannelStripMonoMeterId");
    // The reverse case: stereo levels sent to a mono block must leave its single bar at the
    // default level.
    mono.setStereoMeterLevels(utils::Level { 0.5f }, utils::Level { 0.5f });
    EXPECT_EQ(mono.getMonoMeter()->getBar().getLevel(), utils::Level {});
}

TEST(MixerStripControls, PanRowHeightsAndTheFadersTrackFollowTheBlocksSize)
{
    auto controls = makeControls();
    const auto withPan = controls.getMinimumHeight();
    // The pan row takes the slider's minimum height plus 16 points.
    const auto panRow = controls.getPanSlider().getMinimumHeight() + 16.0f;

    // Two separate switches are compared. Hiding the slider keeps its space, so strips side by
    // side stay aligned, whereas not displaying it takes it out of the block and gives the space
    // back.
    controls.setPanSliderShouldBeVisible(false);
    EXPECT_FLOAT_EQ(controls.getMinimumHeight(), withPan) << "a hidden pan slider keeps its row";
    controls.setPanSliderDisplayed(false);
    EXPECT_FLOAT_EQ(controls.getMinimumHeight(), withPan - panRow);
    EXPECT_EQ(controls.getPanSlider().getParentComponent(), nullptr);
    controls.setPanSliderDisplayed(true);
    EXPECT_FLOAT_EQ(controls.getMinimumHeight(), withPan);

    controls.setBounds(0, 0, 92, 600);
    // The track gets what is left of the 600 after an inset of 8 at top and bottom and the
    // controls of fixed height. The pan slider is still hidden here, but its row counts.
    const auto track = 600.0f - 16.0f - controls.getHeightOfFixedSizeControls();
    EXPECT_FLOAT_EQ(controls.getFader().getTrackLength(), track);
    EXPECT_EQ(controls.getMuteButton().getBottom(), 600 - 8) << "the buttons sit on the block's inset";
    // At 40 points there is no room for a track, so the length from the previous layout must
    // remain instead of going negative.
    controls.setBounds(0, 0, 92, 40);
    EXPECT_FLOAT_EQ(controls.getFader().getTrackLength(), track) << "a block too short keeps the track";
}

TEST(MixerStripGroup, WidthsHeightsCornersAndIndexesOfItsStrips)
{
    using korvalund::Corners;
    // The model and dispatcher are declared first so that they outlive the strips that refer to
    // them.
    Model model;
    korvalund::ActionDispatcher dispatcher;
    test::ThemedWindow window;
    MixerChannelStripGroup group;
    window.addAndMakeVisible(group);
    EXPECT_FLOAT_EQ(group.getMinimumWidth(), 0.0f);
    // The order is top, left, bottom, right. An empty group is as high as its vertical padding, 5
    // + 7 = 12, as minimum and as maximum.
    group.setPadding({ 5.0f, 3.0f, 7.0f, 4.0f });
    EXPECT_FLOAT_EQ(group.getMinimumHeight(), 12.0f);
    EXPECT_FLOAT_EQ(group.getMaximumHeight(), 12.0f);
    // Padding is cleared so that the width checked below comes from the strips alone.
    group.setPadding({});

    for (const auto* name : { "Analogue 1", "Analogue 2", "Analogue 3" })
    {
        // Ids follow the count before the strip is added, giving 1, 2 and 3.
        group.addChannelStrip(std::make_unique<MixerChannelStrip>(mixA,
            monoWithoutPan(group.getNumChannelStrips() + 1, name), model, dispatcher));
        if (group.getNumChannelStrips() == 1)
        {
            // A lone strip is both first and last, so it rounds its four corners. Adding a second
            // one has to take the right-hand corners away again.
            const std::set<Corners> all { Corners::topLeft, Corners::topRight, Corners::bottomLeft, Corners::bottomRight };
            for (const auto corner : all)
                EXPECT_TRUE(group.getChannelStrip(0)->getPanel().shouldRoundCorner(corner));
        }
    }
    // Three strips of 92 and two gaps of 2 make 276 + 4 = 280.
    EXPECT_FLOAT_EQ(group.getMinimumWidth(), 280.0f);
    // Indexes just outside 0 to 2 give null instead of failing.
    EXPECT_EQ(group.getChannelStrip(-1), nullptr);
    EXPECT_EQ(group.getChannelStrip(3), nullptr);

    struct Expected
    {
        int index;
        std::set<Corners> corners;
    };
    // Corners are rounded at the outer ends of the group: left on the first strip, right on the
    // last, none on the middle one. The header's panel follows the same pattern as the strip's.
    for (const auto& e : { Expected { 0, { Corners::topLeft, Corners::bottomLeft } }, Expected { 1, {} },
             Expected { 2, { Corners::topRight, Corners::bottomRight } } })
    {
        SCOPED_TRACE(e.index);
        auto* strip = group.getChannelStrip(e.index);
        for (const auto corner : { Corners::topLeft, Corners::topRight, Corners::bottomLeft, Corners::bottomRight })
        {
            EXPECT_EQ(strip->getPanel().shouldRoundCorner(corner), e.corners.count(corner) > 0);
            EXPECT_EQ(strip->getHeader().getPanel().shouldRoundCorner(corner), e.corners.count(corner) > 0);
        }
    }

    group.setPadding({ 5.0f, 3.0f, 7.0f, 4.0f });
    group.setBounds(0, 0, 300, 500);
    // The side padding adds 3 + 4 to 280.
    EXPECT_FLOAT_EQ(group.getMinimumWidth(), 287.0f);
    EXPECT_FLOAT_EQ(group.getMinimumHeight(), 12.0f + group.getChannelStrip(0)->getMinimumHeight());
    // The second strip starts after the left padding, one strip and one gap, 3 + 92 + 2 = 97, and
    // its height is 500 - 5 - 7 = 488.
    EXPECT_EQ(group.getChannelStrip(1)->getBounds(), juce::Rectangle<int>(3 + 94, 5, 92, 488));

    // Without a pan the strip has no pan row.
    auto panned = monoWithoutPan(9, "Analogue 9");
    // A default position is enough: what gives the strip a pan row is that the pan is set, not its
    // value.
    panned.controls.pan = vov::PanPosition {};
    MixerChannelStrip withPan(mixA, panned, model, dispatcher);
    // Added without being made visible, as just its minimum height is read.
    window.addChildComponent(withPan);
    EXPECT_FLOAT_EQ(withPan.getMinimumHeight() - group.getChannelStrip(0)->getMinimumHeight(),
        withPan.getControls().getPanSlider().getMinimumHeight() + 16.0f);

    group.clearChannelStrips();
    EXPECT_EQ(group.getNumChannelStrips(), 0);
    EXPECT_FLOAT_EQ(group.getMinimumWidth(), 0.0f);
    // Detaches the group and the extra strip, which are locals the window does not own.
    window.removeAllChildren();
}

TEST_F(MixerStripFixture, GesturesSendOneMixerActionForTheStripsMainSource)
{
    // Index 1 is the pair. Each action must name source 3, its left half, and not 4 or both.
    show(twoMixes().build(), 1);
    ASSERT_TRUE(mixerChannel::isStereo(strip->getChannel()));
    EXPECT_EQ(controls().getMeterType(), Controls::MeterType::stereo);
    EXPECT_EQ(strip->getTitle(), "Analogue 3 - 4");

    // Fader and pan are moved through their inner sliders with synchronous notification, while the
    // buttons get real clicks through the window. The list below checks that each gesture sent one
    // action, in this order.
    controls().getFader().getInnerSlider().setValue(-20.0, juce::sendNotificationSync);
    controls().getPanSlider().getInnerSlider().setValue(-50.0, juce::sendNotificationSync);
    ASSERT_TRUE(testsupport::clickAt(window, centreOf(controls().getMuteButton())));
    ASSERT_TRUE(testsupport::clickAt(window, centreOf(controls().getSoloButton())));
    EXPECT_EQ(sent(), (std::vector<std::string> { "SetMixerLevel", "SetMixerPan", "SetMixerMute", "SetMixerSolo" }));

    const auto* level = recorder.single<actions::SetMixerLevel>();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->mix, mixA);
    EXPECT_EQ(level->channel, source(3));
    EXPECT_NEAR(level->level.toDecibels(), -20.0f, 1e-4f);
    EXPECT_EQ(recorder.single<actions::SetMixerPan>()->channel, source(3));
    // Just the sign is compared: -50 on the slider must come out as a position left of centre.
    EXPECT_LT(recorder.single<actions::SetMixerPan>()->pan.value(), 0.0f);
    EXPECT_TRUE(static_cast<bool>(recorder.single<actions::SetMixerMute>()->mute));
    EXPECT_TRUE(static_cast<bool>(recorder.single<actions::SetMixerSolo>()->solo));
}

TEST_F(MixerStripFixture, ModelChangesMoveTheControlsAndSendNothing)
{
    show(twoMixes().customName(1, "").build(), 0);
    // The changes reach the strip through the model alone. The controls are read afterwards
    // without draining the loop first, so the strip has to update during these calls.
    model.setMixerLevelForSource(mixA, source(1), decibels(-30.0));
    model.setMixerPanForSource(mixA, source(1), *vov::PanPosition::construct(1.0f));
    model.setMixerMuteForSource(mixA, source(1), Mute(true));
    model.setMixerSoloForSource(mixA, source(1), Solo(true));
    model.setMixerEffectiveMuteForSource(mixA, source(1), Mute(true));
    model.setMixerChannelAvailable(mixA, source(1), false);
    model.setMixerMeteringMode(MeteringMode::preFade);
    model.setMonoCustomName(source(1), "Vox");

    EXPECT_DOUBLE_EQ(controls().getFader().getValue(), -30.0);
    // The slider's scale runs in hundredths, so a pan of 1 reads as 100.
    EXPECT_DOUBLE_EQ(controls().getPanSlider().getValue(), 100.0);
    EXPECT_TRUE(controls().getMuteButton().getToggleState());
    EXPECT_TRUE(controls().getSoloButton().getToggleState());
    EXPECT_FALSE(strip->isEnabled());
    EXPECT_EQ(strip->getHeader().getNameEditor().getText(), "Vox");
    // Had a pushed value triggered a control's callback, it would have gone back out as an action
    // and shown up here.
    EXPECT_TRUE(sent().empty());
}

TEST_F(MixerStripFixture, AStereoStripFollowsBothHalvesOfItsPairInItsMixOnly)
{
    show(twoMixes().build(), 1);
    // Taken as a copy, because the strip's own channel changes while the cases run.
    const auto before = std::get<StereoMixerChannel>(strip->getChannel());
    struct Case
    {
        const char* what;
        vov::MixId mix;
        int source;
        double decibels;
        bool follows;
    };
    // The levels differ from case to case, so a change that wrongly got through could not be
    // mistaken for the -40 left by the first one.
    const Case cases[] = {
        { "the right half of the pair", mixA, 4, -40.0, true },
        { "another channel", mixA, 5, -41.0, false },
        { "the same pair in another mix", mixB, 4, -42.0, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        model.setMixerLevelForSource(c.mix, source(c.source), decibels(c.decibels));
        const auto& pair = std::get<StereoMixerChannel>(strip->getChannel());
        EXPECT_EQ(pair.right.controls.level == decibels(c.decibels), c.follows);
        EXPECT_EQ(pair.left, before.left);
        // The right half is stored, but the fader stays at 0 dB because it shows the left one.
        EXPECT_DOUBLE_EQ(controls().getFader().getValue(), 0.0) << "a pair shows its left half";
    }
    // The same kind of change on the left half does move the fader.
    model.setMixerLevelForSource(mixA, source(3), decibels(-10.0));
    EXPECT_DOUBLE_EQ(controls().getFader().getValue(), -10.0);
}

TEST_F(MixerStripFixture, EffectiveMuteDecidesWhichButtonIsOverriddenAndGreysTheMeter)
{
    struct Case
    {
        bool mute;
        bool solo;
        bool effectiveMute;
        bool muteOverridden;
        bool soloOverridden;
    };
    // The rows follow two rules. Mute is overridden when it is on but the channel is not
    // effectively muted, and solo is overridden when it is on but the channel is. With both on,
    // the effective mute decides, as rows three and four show; in the last row mute simply works,
    // so neither is overridden.
    const Case cases[] = {
        { true, false, false, true, false },
        { false, true, true, false, true },
        { true, true, false, true, false },
        { true, true, true, false, true },
        { true, false, true, false, false },
    };
    show(twoMixes().build(), 0);
    const auto scheme = LookAndFeel::getColourScheme(*strip);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "mute " << c.mute << ", solo " << c.solo << ", effective " << c.effectiveMute);
        // Each row sets all three flags, so its result does not depend on the row before. The
        // checks wait until the third is set, as the states in between are not in the table.
        model.setMixerMuteForSource(mixA, source(1), Mute(c.mute));
        model.setMixerSoloForSource(mixA, source(1), Solo(c.solo));
        model.setMixerEffectiveMuteForSource(mixA, source(1), Mute(c.effectiveMute));
        EXPECT_EQ(controls().getMuteButton().getOverridden(), c.muteOverridden);
        EXPECT_EQ(controls().getSoloButton().getOverridden(), c.soloOverridden);
        EXPECT_EQ(controls().getMuteButton().getTitle().contains("Overridden by Solo"), c.muteOverridden);
        // The three meter colours turn grey together, and do so by the effective mute, not by the
        // mute button.
        for (const auto id : { meterBarLowColourId, meterBarMidColourId, meterBarHighColourId })
            EXPECT_EQ(controls().findColour(id) == scheme.grey11, c.effectiveMute);
    }
    // The last row leaves the channel effectively muted, so this step proves that the theme's
    // colours come back after the grey.
    model.setMixerEffectiveMuteForSource(mixA, source(1), Mute(false));
    EXPECT_EQ(controls().findColour(meterBarLowColourId), scheme.meterLow);
    EXPECT_EQ(controls().findColour(meterBarHighColourId), scheme.meterHigh);
    EXPECT_TRUE(sent().empty());
}

TEST_F(MixerStripFixture, RenamingSendsOnlyWhatChangesTheChannelsName)
{
    // An absent value in sent means that no action may go out; an empty string means that one must
    // go out with an empty custom name.
    struct Case
    {
        bool hasCustomName;
        const char* typed;
        bool escape;
        std::optional<juce::String> sent;
    };
    // With "Vox" stored, typing the default name or nothing asks for its removal, and "Vox" itself
    // changes nothing. Without a custom name, the default name changes nothing, but an emptied
    // field still sends an empty name. Escape drops the text in both situations.
    const Case cases[] = {
        { true, "Analogue 1", false, juce::String() },
        { true, "", false, juce::String() },
        { true, "Lead", false, juce::String("Lead") },
        { true, "Vox", false, std::nullopt },
        { true, "Half", true, std::nullopt },
        { false, "Analogue 1", false, std::nullopt },
        { false, "", false, juce::String() },
        { false, "Lead", false, juce::String("Lead") },
        { false, "Half", true, std::nullopt },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "custom name " << c.hasCustomName << ", typed \"" << c.typed << "\""
                                        << (c.escape ? " then Escape" : ""));
        auto fixture = twoMixes();
        if (c.hasCustomName)
            fixture.customName(1, "Vox");
        show(fixture.build(), 0);
        auto& header = strip->getHeader();
        // Of the two labels one is visible at a time: the default name beside a custom name,
        // otherwise the number. Both make way while the name is being edited.
        EXPECT_EQ(header.getDefaultNameLabel().isVisible(), c.hasCustomName);
        EXPECT_EQ(header.getNumberLabel().isVisible(), ! c.hasCustomName);

        auto& editor = header.getNameEditor();
        editor.beginEditing();
        ASSERT_EQ(editor.getState(), TextField::State::editing);
        EXPECT_FALSE(header.getDefaultNameLabel().isVisible());
        EXPECT_FALSE(header.getNumberLabel().isVisible());
        editor.getEditor().selectAll();
        // Inserting replaces the selection, so an empty text simply erases the old name.
        editor.getEditor().insertTextAtCaret(c.typed);
        testsupport::pressKey(window, juce::KeyPress(c.escape ? juce::KeyPress::escapeKey : juce::KeyPress::returnKey));

        testsupport::drainMessageLoop();
        const auto delivered = recorder.all<actions::SetMonoCustomName>();
        ASSERT_EQ(delivered.size(), c.sent.has_value() ? 1u : 0u);
        // The total must equal the number of renames, so no action of another kind slipped in.
        EXPECT_EQ(recorder.size(), delivered.size());
        if (c.sent.has_value())
        {
            EXPECT_EQ(delivered.front()->channel, source(1));
            EXPECT_EQ(delivered.front()->defaultName, "Analogue 1");
            // The channel's default name goes along with the new one, and an empty custom name
            // means removal.
            EXPECT_EQ(delivered.front()->customName, *c.sent);
        }
        if (c.escape)
        {
            EXPECT_EQ(editor.getText(), c.hasCustomName ? "Vox" : "Analogue 1");
        }
        // The labels return to their state before editing, even when a name was sent, because the
        // model has not changed.
        EXPECT_EQ(header.getDefaultNameLabel().isVisible(), c.hasCustomName);
        EXPECT_EQ(header.getNumberLabel().isVisible(), ! c.hasCustomName);
    }

    // A pair is renamed as a pair.
    show(twoMixes().build(), 1);
    auto& editor = strip->getHeader().getNameEditor();
    editor.beginEditing();
    editor.getEditor().selectAll();
    editor.getEditor().insertTextAtCaret("Keys");
    testsupport::pressKey(window, juce::KeyPress(juce::KeyPress::returnKey));
    testsupport::drainMessageLoop();
    // A different action type is used for a pair, addressed by its left source.
    const auto* pair = recorder.single<actions::SetStereoCustomName>();
    ASSERT_NE(pair, nullptr);
    EXPECT_EQ(pair->channel, source(3));
    EXPECT_EQ(pair->defaultName, "Analogue 3 - 4");
    EXPECT_EQ(pair->customName, "Keys");
}

TEST_F(MixerStripFixture, TheHeaderShowsTheChannelsKindAndNumberOrItsCustomName)
{
    struct Case
    {
        int index;
        const char* customName;
        const char* shown;
        const char* number;
    };
    // A trailing number is split off for display: "Analogue 1" shows "Analogue" and "1", while
    // "Playback" leaves the number empty. With "Vox" the number label keeps its text, even though
    // the label is hidden then.
    const Case cases[] = {
        { 0, nullptr, "Analogue", "1" },
        { 2, nullptr, "Playback", "" },
        { 0, "Vox", "Vox", "1" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.shown);
        auto fixture = twoMixes();
        if (c.customName != nullptr)
            fixture.customName(1, c.customName);
        show(fixture.build(), c.index);
        auto& header = strip->getHeader();
        // The overlay holds the shortened name; the editor's own text is the full one.
        EXPECT_EQ(header.getNameEditor().getOverlay().getText(), c.shown);
        EXPECT_EQ(header.getNumberLabel().getText(), c.number);
        // The default name label carries the channel's full name, whether or not a custom name is
        // shown.
        EXPECT_EQ(header.getDefaultNameLabel().getText(), mixerChannel::getName(strip->getChannel()));
    }
    EXPECT_EQ(strip->getHeader().getNameEditor().getComponentID(), "mixerChannelStripNameLabelId");
}

TEST_F(MixerStripFixture, AModelPushWhileANameIsTypedLeavesTheEditorEditing)
{
    show(twoMixes().customName(1, "").build(), 0);
    auto& editor = strip->getHeader().getNameEditor();
    editor.beginEditing();
    ASSERT_EQ(editor.getState(), TextField::State::editing);
    // Nothing is selected first, so the result may include the old name. It is therefore read back
    // on the next line instead of being assumed.
    editor.getEditor().insertTextAtCaret("Half");
    const auto typed = editor.getText();

    model.setMixerLevelForSource(mixA, source(1), decibels(-20.0));
    model.setMixerPanForSource(mixA, source(1), *vov::PanPosition::construct(-1.0f));
    model.setMixerMuteForSource(mixA, source(1), Mute(true));
    // This is the push that could do harm, since it changes the very name being typed over. It
    // must not replace the text, end the edit or take the focus.
    model.setMonoCustomName(source(1), "Remote");
    testsupport::drainMessageLoop();

    EXPECT_EQ(editor.getState(), TextField::State::editing);
    EXPECT_TRUE(editor.getEditor().hasKeyboardFocus(false));
    EXPECT_EQ(editor.getText(), typed);
    // The other controls keep following the model during the edit.
    EXPECT_DOUBLE_EQ(controls().getFader().getValue(), -20.0);
    EXPECT_EQ(recorder.size(), 0u);
}

TEST_F(MixerStripFixture, MonitorsFollowTheMeteringModeAndTheMeterShowsSilenceWhileUnavailable)
{
    show(twoMixes().build(), 1);
    // Both halves get the same fader level, so the two monitors can be held to the same limits.
    model.setMixerLevelForSource(mixA, source(3), decibels(-20.0));
    model.setMixerLevelForSource(mixA, source(4), decibels(-20.0));
    const auto& monitors = strip->getMeterLevelMonitors();
    ASSERT_EQ(monitors.size(), 2u);
    // Time stands still, so that the strip and the test read the same smoothed level.
    const auto now = juce::Time::getCurrentTime();
    for (const auto& [type, monitor] : monitors)
        monitor->setClock([now] { return now; });

    // Feeds -6 dB to both halves and drains the loop so that the monitors have the levels before
    // they are read.
    const auto update = [&]
    {
        dispatcher.dispatch<actions::UpdateMeterLevels>(std::vector<vov::MeterLevel> {
            { source(3), decibels(-6.0) }, { source(4), decibels(-6.0) } });
        testsupport::drainMessageLoop();
    };
    model.setMixerMeteringMode(MeteringMode::preFade);
    update();
    // Before the fader the input comes through unchanged, so -20 dB on the fader has no effect.
    for (const auto& [type, monitor] : monitors)
        EXPECT_NEAR(monitor->getLevel(0).toDecibels(), -6.0f, 0.1f);
    model.setMixerMeteringMode(MeteringMode::postFade);
    update();
    // After the fader, -6 and -20 dB add up to about -26, which is under the limit of -20.
    for (const auto& [type, monitor] : monitors)
        EXPECT_LT(monitor->getLevel(0).toDecibels(), -20.0f) << "after the -20 dB fader";

    strip->refreshMeter();
    auto* meter = controls().getStereoMeter();
    ASSERT_NE(meter, nullptr);
    // Exact equality is possible because the clock is stopped: the envelope gives the same value
    // for the strip and for this call.
    EXPECT_EQ(meter->getLeftBar().getLevel(), monitors.at(MixerMeterLevelMonitor::Type::main)->getLevelWithEnvelopeApplied(0));
    EXPECT_GT(meter->getRightBar().getLevel().toGain(), 0.0f);

    // The left source alone is made unavailable, yet the whole strip is disabled and both bars
    // fall to the default level.
    model.setMixerChannelAvailable(mixA, source(3), false);
    // Fresh levels arrive once more, so the silent bars come from the channel being unavailable
    // and not from a lack of input.
    update();
    strip->refreshMeter();
    EXPECT_FALSE(strip->isEnabled());
    EXPECT_EQ(meter->getLeftBar().getLevel(), utils::Level {});
    EXPECT_EQ(meter->getRightBar().getLevel(), utils::Level {});
    EXPECT_EQ(strip->getParentComponent(), &window) << "an unavailable strip stays in place";
}

TEST_F(MixerStripFixture, AnUnavailableStripPaintsAtTheThemesDisabledAlpha)
{
    // On black, a pixel painted at alpha a over black is a times its full value.
    struct Black : juce::Component
    {
        void paint(juce::Graphics& g) override { g.fillAll(juce::Colours::black); }
    } backdrop;
    show(twoMixes().build(), 0);
    window.addAndMakeVisible(backdrop);
    backdrop.setBounds(window.getLocalBounds());
    // Moves the strip out of the window and onto the backdrop, so that nothing but black lies
    // behind its pixels.
    backdrop.addAndMakeVisible(*strip);
    strip->setBounds(0, 0, 92, 560);
    const auto alpha = LookAndFeel::get(*strip)->getDisabledAlpha();
    EXPECT_FLOAT_EQ(alpha, 0.25f);

    const auto render = [&] { return backdrop.createComponentSnapshot(strip->getBounds(), false); };
    // The enabled picture has to be taken before the channel becomes unavailable, as both come
    // from the same strip.
    const auto enabled = render();
    model.setMixerChannelAvailable(mixA, source(1), false);
    ASSERT_FALSE(strip->isEnabled());
    const auto disabled = render();

    int checked = 0;
    int matching = 0;
    for (int y = 0; y < enabled.getHeight(); ++y)
        for (int x = 0; x < enabled.getWidth(); ++x)
        {
            const auto full = enabled.getPixelAt(x, y);
            // The alpha scales the three channels alike over black, so comparing the brightest one
            // is enough.
            const auto brightest = std::max({ full.getRed(), full.getGreen(), full.getBlue() });
            // Dark pixels prove little: one at 12 should dim to 3, and with a tolerance of 3 even
            // an undrawn black pixel would pass. From 120 on, the expected value is at least 30.
            if (brightest < 120)
                continue;
            ++checked;
            const auto dimmed = disabled.getPixelAt(x, y);
            // A full 255 becomes 63.75, so dimmed values from 61 to 66 count as a match.
            const auto expected = static_cast<float>(brightest) * alpha;
            const auto got = static_cast<float>(std::max({ dimmed.getRed(), dimmed.getGreen(), dimmed.getBlue() }));
            if (std::abs(got - expected) <= 3.0f)
                ++matching;
        }
    // Without enough bright pixels the share below would mean nothing; with none at all, 0 of 0
    // would pass.
    ASSERT_GT(checked, 50) << "the strip paints bright pixels to compare";
    // At least 95 in 100 must match, for example 190 of 200, which leaves room for a few pixels
    // that do not scale exactly.
    EXPECT_GE(matching, checked * 95 / 100) << matching << " of " << checked << " pixels at alpha " << alpha;
    // The backdrop is a local that goes away before the strip and the window, so it is taken out
    // from between them.
    backdrop.removeAllChildren();
    window.removeChildComponent(&backdrop);
}

TEST(MixerStripGroupLifetime, AStripDeletedFromInsideItsFaderCallbackLeavesNothingBehind)
{
    Model model;
    korvalund::ActionDispatcher dispatcher;
    test::ThemedWindow window;
    MixerChannelStripGroup group;
    window.addAndMakeVisible(group);
    group.addChannelStrip(std::make_unique<MixerChannelStrip>(mixA, monoWithoutPan(1, "Analogue 1"), model, dispatcher));
    group.setBounds(0, 0, 92, 560);
    // This reference dies with the strip, so it is not used after the setValue call below.
    auto& controls = group.getChannelStrip(0)->getControls();
    int calls = 0;
    controls.onLevelChanged = [&](const utils::Level&)
    {
        // Counting comes first: clearing the group destroys the strip together with the controls
        // that hold this callback, and its captures should not be used after that.
        ++calls;
        group.clearChannelStrips();
    };
    // The slider is still inside this call when its strip is deleted, so the code that runs after
    // the callback must not touch the deleted controls.
    controls.getFader().getInnerSlider().setValue(-20.0, juce::sendNotificationSync);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(group.getNumChannelStrips(), 0);
    // Messages still queued for the deleted strip are delivered here, inside the test, so one that
    // reaches for it would show up now.
    testsupport::drainMessageLoop();
    window.removeAllChildren();
}

} // namespace mixerChannelStripTests
