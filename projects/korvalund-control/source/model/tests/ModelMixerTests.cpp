/*
 * Exercises the mixer side of the model: the active mix, the clipboard, channel controls, bus
 * settings, lookups and the routing between mixes and outputs. The fixture supplies a model that
 * already holds a device and a listener that records callback names and arguments, so a test edits
 * through a setter and then checks the stored value, the callbacks, or both. A stereo channel can
 * be reached through the source id of either half, which is why sources 3 and 4 often stand for
 * the same pair. Counts add up until the listener is cleared, so the order of calls within a test
 * matters.
 */
#include "model/Model.h"

#include "model/testsupport/RecordingModelListener.h"

#include "SectionFixture.h"

#include <gtest/gtest.h>

namespace tamberly
{
namespace modelMixerTests
{

namespace
{

using test::destination;
using test::RecordingModelListener;
using test::source;
using Names = std::vector<std::string>;

// These ids match the mixes the fixture names "Mix A" and "Mix B".
const vov::MixId mixA { 0 };
const vov::MixId mixB { 1 };

struct ModelMixer : test::ShownDevice
{
};

TEST_F(ModelMixer, ActiveMixFollowsTheStoredIdentifier)
{
    ASSERT_TRUE(model.getActiveMix());
    EXPECT_EQ(model.getActiveMix()->name, "Mix A") << "a new model's empty identifier reads as mix 0";

    model.setActiveMix(mixB);
    EXPECT_EQ(listener.getNames(), Names { "onActiveMixChanged" }) << "the view is not under the device";
    // Selecting the mix that is already active is not a change, so the count stays at 1.
    model.setActiveMix(mixB);
    EXPECT_EQ(listener.count("onActiveMixChanged"), 1u);

    // No mix has id 9. The id is stored all the same, but no callback follows and the getter comes
    // back empty, so a caller has to test the result before using it.
    model.setActiveMix(vov::MixId { 9 });
    EXPECT_EQ(static_cast<int>(model.getActiveMixSubtree()["mixId"]), 9);
    EXPECT_EQ(listener.count("onActiveMixChanged"), 1u);
    EXPECT_FALSE(model.getActiveMix());
}

TEST_F(ModelMixer, ClipboardHoldsOneMixAndGoesWithTheDevice)
{
    model.saveMixToClipboard(*model.getMix(mixA));
    // The second save replaces the first: one child is left in the node, while both saves are
    // reported.
    model.saveMixToClipboard(*model.getMix(mixB));
    const auto clipboard = model.getDeviceSubtree().getChildWithName("MixerClipboard");
    ASSERT_EQ(clipboard.getNumChildren(), 1);
    EXPECT_EQ(model.getMixFromClipboard()->name, "Mix B");
    EXPECT_EQ(listener.count("onMixerClipboardChanged"), 2u);

    // Two saves and two clears make 4 callbacks, the second clear included.
    model.clearMixerClipboard();
    model.clearMixerClipboard();
    EXPECT_EQ(listener.count("onMixerClipboardChanged"), 4u) << "cleared even when there is nothing to clear";
    EXPECT_FALSE(model.getMixFromClipboard());
}

TEST_F(ModelMixer, ChannelControlsAndTheirKinds)
{
    const auto level = utils::Level { 0.25f };
    // Source 4 is the right half of the pair 3 - 4. The level goes to that half alone, so source 3
    // still reads 0.
    model.setMixerLevelForSource(mixA, source(4), level);
    const auto* reported = listener.lastArguments<vov::MixId, MonoMixerChannel, Model::MixerControl>(
        "onModelMixerChannelControlsChanged");
    ASSERT_NE(reported, nullptr);
    EXPECT_EQ(std::get<1>(*reported).id, source(4)) << "the right half is reported";
    EXPECT_EQ(std::get<2>(*reported), Model::MixerControl::level);
    // Compared in decibels, so the gain itself need not come back bit for bit.
    EXPECT_EQ(model.getMonoMixerChannel(mixA, source(4))->controls.level.toDecibels(), level.toDecibels());
    EXPECT_EQ(model.getMonoMixerChannel(mixA, source(3))->controls.level, utils::Level { 0.0f });

    listener.clear();
    // Writing back the level just read is still reported, unlike a repeated active mix.
    model.setMixerLevelForSource(mixA, source(4), model.getMonoMixerChannel(mixA, source(4))->controls.level);
    EXPECT_EQ(listener.count("onModelMixerChannelControlsChanged"), 1u) << "node-always";
    // Mix A holds only the mono source 1 and the pair 3 - 4, so source 9 finds no channel and the
    // count stays at 1.
    model.setMixerLevelForSource(mixA, source(9), level);
    EXPECT_EQ(listener.count("onModelMixerChannelControlsChanged"), 1u);

    // Strips the pan from the first channel, source 1, directly in the tree. The listener is
    // cleared afterwards so that callbacks from this edit cannot disturb the next check.
    model.getMixSubtree(mixA)
        .getChildWithName("MixerChannelGroup")
        .getChild(0)
        .getChildWithName("Controls")
        .removeProperty("pan", nullptr);
    listener.clear();
    model.setMixerPanForSource(mixA, source(1), *vov::PanPosition::construct(0.5f));
    EXPECT_TRUE(listener.getNames().empty()) << "a channel without a pan stays silent";
    model.setMixerPanForSource(mixA, source(3), *vov::PanPosition::construct(0.5f));
    EXPECT_EQ(model.getMonoMixerChannel(mixA, source(3))->controls.pan->value(), 0.5f);

    model.setMixerMuteForSource(mixA, source(1), Mute { true });
    EXPECT_TRUE(static_cast<bool>(model.getMonoMixerChannel(mixA, source(1))->controls.mute));
}

TEST_F(ModelMixer, SplitAndHiddenAreSetOnlyWhenPresentAndChanged)
{
    model.setMixerSplitToMonoForSource(mixA, source(1), true);
    EXPECT_TRUE(listener.getNames().empty()) << "a mono channel has no split";

    // Both calls address the same pair through different halves. The first sets the flag, the
    // second finds it already set, hence one callback.
    model.setMixerSplitToMonoForSource(mixA, source(4), true);
    model.setMixerSplitToMonoForSource(mixA, source(3), true);
    EXPECT_EQ(listener.count("onModelMixerSplitToMonoChanged"), 1u);
    EXPECT_EQ(model.getStereoMixerChannel(mixA, source(3))->controls.isSplitToMono, true);

    // The channel already reads as not hidden, so false is no change; only the switch to true is
    // reported.
    model.setMixerChannelHiddenForSource(mixA, source(1), false);
    EXPECT_EQ(listener.count("onModelMixerChannelHiddenChanged"), 0u);
    model.setMixerChannelHiddenForSource(mixA, source(1), true);
    EXPECT_EQ(listener.count("onModelMixerChannelHiddenChanged"), 1u);
}

TEST_F(ModelMixer, MixBusSetters)
{
    model.setMixLevel(mixB, utils::Level { 0.5f });
    model.setMixFixedRoutingName(mixA, "Outputs 1 - 2");
    EXPECT_TRUE(listener.getNames().empty()) << "mix B has no bus level, mix A no fixed route";

    // Three calls, one callback: the first changes the colour, the second repeats it, and the
    // third names a mix that does not exist.
    model.setMixColour(mixA, MixColour::teal);
    model.setMixColour(mixA, MixColour::teal);
    model.setMixColour(vov::MixId { 7 }, MixColour::teal);
    EXPECT_EQ(listener.count("onModelMixColourChanged"), 1u);
    EXPECT_EQ(model.getMixColour(mixA), MixColour::teal);

    model.setMixerAvailable(true);
    model.setNumMixerChannelsRemaining(4);
    // Counts cannot be negative, so a sum of 0 proves that neither callback ran.
    EXPECT_EQ(listener.count("onMixerAvailabilityChanged") + listener.count("onNumMixerChannelsRemainingChanged"), 0u);
    // Availability is kept per mix: blocking source 1 in mix A leaves it available in mix B.
    model.setMixerChannelAvailable(mixA, source(1), false);
    EXPECT_FALSE(model.isMixerChannelAvailable(mixA, source(1)));
    EXPECT_TRUE(model.isMixerChannelAvailable(mixB, source(1)));
}

TEST_F(ModelMixer, FindingChannels)
{
    // Asking by either kind of key can give a pair or a half: source 3 yields the whole pair,
    // while the mono getter used for source 4 yields just that half.
    const auto pair = model.getMixerChannel(mixA, source(3));
    ASSERT_TRUE(pair);
    EXPECT_TRUE(std::holds_alternative<StereoMixerChannel>(*pair));
    EXPECT_EQ(model.getMonoMixerChannel(mixA, source(4))->name, "Analogue 4");
    // The full pair name finds the stereo channel, the name of one half finds a mono channel.
    EXPECT_TRUE(
        std::holds_alternative<StereoMixerChannel>(*model.getMixerChannel(mixA, juce::String("Analogue 3 - 4"))));
    EXPECT_TRUE(std::holds_alternative<MonoMixerChannel>(*model.getMixerChannel(mixA, juce::String("Analogue 4"))));
    // The pair counts once, which makes 2 channels with the mono one. Names are matched with case,
    // so "mix b" finds nothing.
    EXPECT_EQ(model.getMixerChannels(mixA).size(), 2);
    EXPECT_EQ(model.getMix(juce::String("Mix B"))->id, mixB);
    EXPECT_FALSE(model.getMix(juce::String("mix b")));
}

TEST_F(ModelMixer, OutputsOfAMixAndTheMixOfAnOutput)
{
    const auto mix = *model.getMix(mixA);
    auto outputs = model.getOutputsForMix(mix);
    ASSERT_EQ(outputs.size(), 1);
    EXPECT_TRUE(std::holds_alternative<StereoOutputChannel>(outputs[0]));
    const auto linePair = *model.getStereoOutputChannel(destination(0));
    EXPECT_EQ(model.getMixRoutedToOutput(linePair)->name, "Mix A");

    // Source 20 comes from mix A and source 22 from mix B, so the two halves of the pair now have
    // different feeds.
    model.setRoutings({ Routing { source(20), destination(0) }, Routing { source(22), destination(1) } });
    EXPECT_EQ(model.getMixRoutedToOutput(linePair)->name, "Mix A") << "unsplit: the left output decides";
    model.setSplitToMono(destination(0), true);
    // Once split, the halves are judged separately: mix A reaches destination 0 only, so its
    // single output is now mono.
    outputs = model.getOutputsForMix(mix);
    ASSERT_EQ(outputs.size(), 1);
    EXPECT_EQ(std::get<MonoOutputChannel>(outputs[0]).id, destination(0));
    // The pair is fetched again because linePair was read before the split.
    EXPECT_FALSE(model.getMixRoutedToOutput(*model.getStereoOutputChannel(destination(0))))
        << "split halves fed by two mixes";

    EXPECT_EQ(model.getStereoRoutingSource(mixB)->name, "Mix B");
}

TEST(ModelMixerWithoutDevice, ReadsEmpty)
{
    Model model;
    RecordingModelListener listener(model);
    EXPECT_FALSE(model.isMixerAvailable());
    EXPECT_FALSE(model.hasRoutableMixerSources());
    EXPECT_EQ(model.getNumMixerChannelsRemaining(), 0);
    // Silent because a new model already meters post-fade.
    model.setMixerMeteringMode(MeteringMode::postFade);
    EXPECT_TRUE(listener.getNames().empty());
    // This text is not recognised as pre-fade, so the getter falls back to post-fade. The listener
    // is not cleared before the last check, which therefore also shows that this raw write caused
    // no callback.
    model.getRoot().getChildWithName("View").setProperty("mixerMetering", "Pre-Fade", nullptr);
    EXPECT_EQ(model.getMixerMeteringMode(), MeteringMode::postFade);
    model.setMixerMeteringMode(MeteringMode::preFade);
    EXPECT_EQ(listener.getNames(), Names { "onMixerMeteringModeChanged" });
}

} // namespace

} // namespace modelMixerTests
} // namespace tamberly
