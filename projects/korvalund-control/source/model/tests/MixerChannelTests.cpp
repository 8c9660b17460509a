/*
 * Tests mono and stereo mixer channels: the words stored for mute and solo, the tree form of
 * channels and controls, the helper functions that accept either kind, and lists of channels.
 * Helpers build channels whose values survive storage, so most round trips can be compared
 * exactly. Much of the behaviour of a pair depends on its left half and on its split state, which
 * may be absent, false or true.
 */
#include "model/MixerChannel.h"
#include "model/TreeSchema.h"

#include "TreeTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tamberly
{
namespace mixerChannelTests
{

namespace
{

// An empty name is replaced by one made from the id, so channels with different ids also differ in
// name.
MonoMixerChannel mono(int id, juce::String name = {})
{
    MonoMixerChannel channel;
    channel.id = vov::SourceId { id };
    channel.isAvailable = true;
    channel.name = name.isEmpty() ? "Analogue " + juce::String(id) : name;
    channel.type = InputChannel::Type::preamp;
    // Levels that survive the stored decibels exactly.
    channel.controls.level = utils::Level { 1.0f };
    // A pan off the centre, so that a lost or reset pan would fail the comparison after a round
    // trip.
    channel.controls.pan = vov::PanPosition::construct(-0.25f);
    return channel;
}

// Without the third argument the split state is absent, which is not the same as false: it means
// that the pair does not support splitting.
StereoMixerChannel pair(int left, int right, std::optional<bool> split = std::nullopt)
{
    return { "Pair " + juce::String(left), mono(left), mono(right), { split } };
}

// Uses the shared constant for the node type, so the hand-made nodes have the type that the
// channels themselves write.
juce::ValueTree controlsNode(std::initializer_list<std::pair<const char*, juce::var>> properties)
{
    juce::ValueTree node(commonTreeConstants::controlsSubTreeType);
    for (const auto& [name, value] : properties)
        node.setProperty(name, value, nullptr);
    return node;
}

TEST(MixerSwitches, StoredWordsReadBackOnlyWhenExact)
{
    EXPECT_EQ(Mute::toValueTreeString(true), "muted");
    EXPECT_EQ(Mute::toValueTreeString(Mute::State::unmuted), "unmuted");
    EXPECT_EQ(Solo::toValueTreeString(true), "soloed");
    EXPECT_EQ(Solo::toValueTreeString(false), "unsoloed");

    struct Case
    {
        const char* text;
        bool muted;
        bool soloed;
    };
    // Anything but the exact word reads as off, including other capitals, a trailing space and the
    // word that belongs to the other switch. Each text goes through both readers to show that they
    // do not accept each other's words.
    const Case cases[] = {
        { "muted", true, false },
        { "soloed", false, true },
        { "Muted", false, false },
        { "SOLOED", false, false },
        { "", false, false },
        { "muted ", false, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(static_cast<bool>(Mute::fromValueTreeString(c.text)), c.muted);
        EXPECT_EQ(static_cast<bool>(Solo::fromValueTreeString(c.text)), c.soloed);
    }
    EXPECT_TRUE(mute::toBool(mute::fromBool(true)));
    EXPECT_EQ(solo::fromBool(false), Solo::State::unsoloed);
}

TEST(MixerChannel, MonoChannelSurvivesTheTreeInItsStoredOrder)
{
    auto channel = mono(3, "Vocal");
    channel.type = InputChannel::Type::spdif;
    channel.controls.hidden = true;
    channel.controls.mute = true;
    channel.controls.effectiveMute = true;
    channel.controls.solo = true;

    const auto node = channel.toValueTree();
    // The availability flag is set by the helper too, but it is not among the four properties
    // checked by position here: the id is first, the type last.
    ASSERT_EQ(node.getNumProperties(), 4);
    EXPECT_EQ(node.getPropertyName(0).toString(), "inputId");
    EXPECT_EQ(node.getPropertyName(3).toString(), "channelType");
    EXPECT_EQ(node["channelType"].toString(), "spdif");
    const auto controls = node.getChildWithName("Controls");
    // The written order is fixed. The loop compares by position, so the count is asserted first.
    const char* order[] = { "hidden", "level", "mute", "solo", "effectiveMute", "pan" };
    ASSERT_EQ(controls.getNumProperties(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(controls.getPropertyName(i).toString(), order[i]);

    EXPECT_EQ(MonoMixerChannel::fromValueTree(test::throughXml(node)), channel);

    // Pan is optional, and when unset it leaves no property behind, in contrast to the level,
    // which is written even when silent.
    channel.controls.pan.reset();
    EXPECT_FALSE(channel.toValueTree().getChildWithName("Controls").hasProperty("pan"));
}

TEST(MixerChannel, ControlsReadTolerantly)
{
    struct Case
    {
        const char* what;
        juce::ValueTree node;
        MonoMixerChannel::Controls expected;
    };
    MonoMixerChannel::Controls hiddenOnly;
    hiddenOnly.hidden = true;
    MonoMixerChannel::Controls loud;
    loud.level = utils::Level { 1.0f };
    MonoMixerChannel::Controls panned;
    panned.pan = vov::PanPosition::construct(1.0f);

    // Default controls, written as {}, mean silent, unmuted, shown and without pan. Levels of -128
    // dB and below, and those that are not a number, end up there. A pan of 1.0 is accepted as the
    // edge of the range, but 1.5 is ignored and not moved to the edge. A missing node gives the
    // defaults as well.
    const Case cases[] = {
        { "only hidden", controlsNode({ { "hidden", true } }), hiddenOnly },
        { "-128 dB is silence", controlsNode({ { "level", -128.0 } }), {} },
        { "below the floor is silence", controlsNode({ { "level", -500.0 } }), {} },
        { "0 dB is unity", controlsNode({ { "level", 0.0 } }), loud },
        { "not a number is silence", controlsNode({ { "level", std::nan("") } }), {} },
        { "capital Muted is unmuted", controlsNode({ { "mute", "Muted" }, { "effectiveMute", "MUTED" } }), {} },
        { "pan at the edge", controlsNode({ { "pan", 1.0 } }), panned },
        { "pan out of range is ignored", controlsNode({ { "pan", 1.5 } }), {} },
        { "pan not a number is ignored", controlsNode({ { "pan", std::nan("") } }), {} },
        { "missing node", juce::ValueTree {}, {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(MonoMixerChannel::Controls::fromValueTree(c.node), c.expected);
    }

    // Gain 0 would be minus infinity in decibels, so silence is stored as the floor of -128, which
    // reads back as silence.
    EXPECT_EQ(static_cast<double>(MonoMixerChannel::Controls {}.toValueTree()["level"]), -128.0);
    MonoMixerChannel::Controls hot;
    // A gain of 1e9 is 180 dB, well above the 128 dB that may be stored.
    hot.level = utils::Level { 1.0e9f };
    EXPECT_LE(static_cast<double>(hot.toValueTree()["level"]), 128.0);
}

TEST(MixerChannel, UnknownTypeReadsAsPreampAndIsWrittenBackSo)
{
    auto node = mono(1).toValueTree();
    // "analogue" is a device channel type and not a stored input type. The reader falls back to
    // preamp, and writing the channel again stores that in place of the unknown text.
    node.setProperty("channelType", "analogue", nullptr);
    const auto channel = MonoMixerChannel::fromValueTree(node);
    EXPECT_EQ(channel.type, InputChannel::Type::preamp);
    EXPECT_EQ(channel.toValueTree()["channelType"].toString(), "preamp");
}

TEST(MixerChannel, ChannelWithoutSourceIsWrittenWithoutIdAndDoesNotThrow)
{
    auto channel = mono(1);
    channel.id = vov::SourceId::invalid;
    // Declared outside the macro so that the result of the write can still be examined after the
    // check for exceptions.
    juce::ValueTree node;
    EXPECT_NO_THROW(node = channel.toValueTree());
    EXPECT_FALSE(node.hasProperty("inputId"));
}

TEST(MixerChannel, PairSplitStateAndHelpersAnswerFromTheLeftHalf)
{
    auto stereo = pair(0, 1);
    // The right half is made to differ from the left in mute and level, so the checks below can
    // tell which half the helpers read.
    stereo.right.controls.mute = true;
    stereo.right.controls.level = utils::Level { 10.0f };
    const MixerChannel channel = stereo;

    EXPECT_FALSE(static_cast<bool>(mixerChannel::getMute(channel)));
    EXPECT_EQ(mixerChannel::getLevel(channel), utils::Level { 1.0f });
    EXPECT_EQ(mixerChannel::getMainId(channel), vov::SourceId { 0 });
    EXPECT_EQ(mixerChannel::getLinkedId(channel), vov::SourceId { 1 });
    EXPECT_EQ(mixerChannel::getName(channel), "Pair 0");
    EXPECT_TRUE(mixerChannel::isStereo(channel));
    EXPECT_EQ(mixerChannel::getLinkedId(MixerChannel { mono(4) }), std::nullopt);

    auto node = stereo.toValueTree();
    // The two halves and then the Controls of the pair. That last child exists even though the
    // split state is absent and there is nothing to store in it.
    ASSERT_EQ(node.getNumChildren(), 3);
    EXPECT_TRUE(node.getChild(2).hasType("Controls")) << "written even when empty";
    EXPECT_EQ(StereoMixerChannel::fromValueTree(test::throughXml(node)), stereo);

    // Removing the node must read as an absent split state.
    node.removeChild(2, nullptr);
    const MixerChannel withoutControls = StereoMixerChannel::fromValueTree(node);
    EXPECT_FALSE(mixerChannel::supportsSplitToMono(withoutControls));
    // False counts as support: what matters is that a split state is present, not its value. A
    // mono channel has none.
    EXPECT_TRUE(mixerChannel::supportsSplitToMono(MixerChannel { pair(0, 1, false) }));
    EXPECT_FALSE(mixerChannel::supportsSplitToMono(MixerChannel { mono(0) }));
}

TEST(MixerChannel, ControlsMatchIsLooserThanEquality)
{
    const auto base = mono(1);
    auto nearLevel = base;
    // 0.00005 dB lies within the tolerance of the match, and the 0.001 dB used further down lies
    // outside it. Equality already refuses the smaller step.
    nearLevel.controls.level = utils::Decibels { base.controls.level.toDecibels() + 0.00005f }.toLevel();
    auto renamed = base;
    renamed.name = "Other";
    renamed.isAvailable = false;
    auto withoutPan = base;
    withoutPan.controls.pan.reset();
    auto otherPan = base;
    otherPan.controls.pan = vov::PanPosition::construct(0.5f);
    auto farLevel = base;
    farLevel.controls.level = utils::Decibels { base.controls.level.toDecibels() + 0.001f }.toLevel();
    auto soloed = base;
    soloed.controls.solo = true;

    struct Case
    {
        const char* what;
        MonoMixerChannel other;
        bool matches;
        bool equal;
    };
    // A match overlooks name, availability and a pan that one side lacks, all of which equality
    // counts. The last three cases fail both ways because a control present on both sides really
    // differs.
    const Case cases[] = {
        { "level within tolerance", nearLevel, true, false },
        { "name and availability", renamed, true, false },
        { "one side without pan", withoutPan, true, false },
        { "different pans", otherPan, false, false },
        { "level outside tolerance", farLevel, false, false },
        { "solo", soloed, false, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(mixerChannel::controlsMatch(MixerChannel { base }, MixerChannel { c.other }), c.matches);
        EXPECT_EQ(base == c.other, c.equal);
    }

    // A mono channel does not match a pair, even though both have main id 0 here.
    EXPECT_FALSE(mixerChannel::controlsMatch(MixerChannel { mono(0) }, MixerChannel { pair(0, 1) }));

    // The muted right half is overlooked while both pairs are unsplit, since the left half speaks
    // for the pair. Against a split pair there is no match.
    auto rightMuted = pair(0, 1, false);
    rightMuted.right.controls.mute = true;
    EXPECT_TRUE(mixerChannel::controlsMatch(MixerChannel { pair(0, 1, false) }, MixerChannel { rightMuted }));
    EXPECT_FALSE(mixerChannel::controlsMatch(MixerChannel { pair(0, 1, true) }, MixerChannel { rightMuted }));
}

TEST(MixerChannel, ListsKeepOnlyChannelNodesAndFindByMainId)
{
    const juce::Array<MixerChannel> channels { mono(5), pair(0, 1) };
    auto node = valueTreeFromMixerChannels(channels, "MixerChannelGroup");
    // An extra child that is no channel, to show that the reader skips it and does not turn it
    // into a default channel.
    node.appendChild(juce::ValueTree { "Controls" }, nullptr);

    const auto read = mixerChannelsFromValueTree(test::throughXml(node));
    ASSERT_EQ(read.size(), 2);
    EXPECT_EQ(read, channels);

    EXPECT_EQ(mixerChannel::findByMainId(read, vov::SourceId { 0 }), MixerChannel { pair(0, 1) });
    // Source 1 is the right half of the pair and not its main id, so the search finds nothing.
    EXPECT_EQ(mixerChannel::findByMainId(read, vov::SourceId { 1 }), std::nullopt);
    EXPECT_EQ(mixerChannel::findByMainId(read, vov::SourceId { 5 }), MixerChannel { mono(5) });
}

} // namespace

} // namespace mixerChannelTests
} // namespace tamberly
