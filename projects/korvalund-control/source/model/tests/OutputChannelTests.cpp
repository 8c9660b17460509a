/*
 * Checks how mono and stereo outputs are made from device channels, stored in trees, compared and
 * searched in lists. The mono and pair builders supply values directly, while the conversion cases
 * start from a device channel or a channel link. Stored forms go through toValueTree and mostly an
 * XML pass before being read back. Much of the rest concerns which notion of sameness a helper
 * uses: full equality, matching ids, or a match on either half of a pair.
 */
#include "model/GenericChannel.h"
#include "model/OutputChannel.h"

#include "TreeTestSupport.h"

#include "testsupport/LogCapture.h"

#include <gtest/gtest.h>

namespace tamberly
{
namespace outputChannelTests
{

namespace
{

// The short name is built from the id, so a test can tell that it was copied from the right device
// channel.
vov::Channel<vov::DestinationId> deviceDestination(int id, vov::ChannelType type, std::string name)
{
    return { vov::DestinationId { id }, type, 0, std::move(name), "short " + std::to_string(id) };
}

MonoOutputChannel mono(int id, OutputType type = OutputType::line, juce::String name = {})
{
    // An empty name asks for the default made from the id, such as "Out 5" for id 5.
    if (name.isEmpty())
        name = "Out " + juce::String(id);
    return { name, "O" + juce::String(id), vov::DestinationId { id }, type, {} };
}

// The type is given to both halves, but the name belongs to the pair alone: the halves stay "Out
// n". Cases that depend on a pair's name therefore do not depend on the names of its halves.
StereoOutputChannel pair(int left, int right, OutputType type = OutputType::line, juce::String name = "Pair")
{
    return { true, name, "P", mono(left, type), mono(right, type), {} };
}

TEST(OutputChannel, TypeAndNameFromTheDeviceChannel)
{
    struct Case
    {
        const char* name;
        vov::ChannelType deviceType;
        OutputType type;
        const char* userFacingName;
    };
    // The type comes from the device type, except that an analogue channel named "Headphones"
    // becomes headphones. Types without an output type of their own here, such as dsp and
    // bluetooth, become line. In names, "Monitor" is replaced by "Output", with case respected:
    // "Monitor Out L" turns into "Output Out L", but "monitor 1" stays.
    const Case cases[] = {
        { "Headphones 1-2 L", vov::ChannelType::analogue, OutputType::headphones, "Headphones 1-2 L" },
        { "Line Out 1", vov::ChannelType::analogue, OutputType::line, "Line Out 1" },
        { "Line Out 2", vov::ChannelType::analogueInternal, OutputType::line, "Line Out 2" },
        { "headphones", vov::ChannelType::dsp, OutputType::line, "headphones" },
        { "Monitor Out L", vov::ChannelType::analogue, OutputType::line, "Output Out L" },
        { "monitor 1", vov::ChannelType::analogue, OutputType::line, "monitor 1" },
        { "ADAT 1", vov::ChannelType::adat, OutputType::adat, "ADAT 1" },
        { "S/PDIF L", vov::ChannelType::spdif, OutputType::spdif, "S/PDIF L" },
        { "Loopback 1", vov::ChannelType::host, OutputType::host, "Loopback 1" },
        { "Mix A", vov::ChannelType::mixer, OutputType::mixer, "Mix A" },
        { "Speaker", vov::ChannelType::bluetooth, OutputType::line, "Speaker" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto output = MonoOutputChannel::fromVovChannel(deviceDestination(4, c.deviceType, c.name));
        EXPECT_EQ(output.type, c.type);
        EXPECT_EQ(output.name, c.userFacingName);
        EXPECT_EQ(output.id, vov::DestinationId { 4 });
        EXPECT_EQ(output.shortName, "short 4");
        // A device channel says nothing about controls, so both stay unset instead of getting a
        // default value.
        EXPECT_EQ(output.controls.level, std::nullopt);
        EXPECT_EQ(output.controls.hardwareControlled, std::nullopt);
    }
}

TEST(OutputChannel, PairFromALinkRenamesThePairOnly)
{
    // The link supplies the names of the pair, and the two device channels supply the halves.
    const vov::ChannelLink<vov::Channel<vov::DestinationId>> link { vov::DestinationId { 0 }, vov::DestinationId { 1 },
        "Monitor 1-2", "Monitor" };
    const auto stereo
        = StereoOutputChannel::fromVovChannelLink(link, deviceDestination(0, vov::ChannelType::analogue, "Monitor L"),
            deviceDestination(1, vov::ChannelType::analogue, "Monitor R"));
    EXPECT_TRUE(stereo.isAvailable);
    EXPECT_EQ(stereo.name, "Output 1-2");
    // The short name keeps "Monitor": the replacement applies to the full names of the pair and
    // its halves, not to short names.
    EXPECT_EQ(stereo.shortName, "Monitor");
    EXPECT_EQ(stereo.left.name, "Output L");
    EXPECT_EQ(stereo.right.id, vov::DestinationId { 1 });
    EXPECT_EQ(stereo.controls, StereoOutputChannel::Controls {});
    EXPECT_EQ(StereoOutputChannel::fromValueTree(test::throughXml(stereo.toValueTree())), stereo);

    // The replacement respects case for pairs too, so a lower-case name passes through unchanged.
    auto renamed = withUserFacingOutputName(pair(0, 1, OutputType::line, "monitor 1-2"));
    EXPECT_EQ(renamed.name, "monitor 1-2");
}

TEST(OutputChannel, TreeFormAndTolerantRead)
{
    // A level of 0 and a set flag are used so that both controls are present in the tree; zero
    // must not be mistaken for an unset level.
    auto output = mono(3, OutputType::headphones);
    output.controls.level = utils::Level(0.0f);
    output.controls.hardwareControlled = true;
    const auto node = output.toValueTree();
    EXPECT_EQ(node["outputId"], juce::var(3));
    EXPECT_EQ(node["channelType"], juce::var("headphones"));
    EXPECT_DOUBLE_EQ(static_cast<double>(node.getChild(0)["level"]), -128.0);
    const auto restored = MonoOutputChannel::fromValueTree(test::throughXml(node));
    // This comparison would pass even if the hardware flag were lost, since equality ignores it.
    // The flag is therefore checked on its own below.
    EXPECT_EQ(restored, output);
    EXPECT_EQ(restored.controls.level, utils::Level(0.0f));
    EXPECT_EQ(restored.controls.hardwareControlled, true);

    // Unset controls are left out of the node, so reading it back can tell "unset" from a stored
    // value.
    EXPECT_EQ(mono(1).toValueTree().getChild(0).getNumProperties(), 0);

    // An unknown type falls back to line, a missing id reads as destination 0, and a level of
    // -200, below the -128 written for silence, reads as level 0.
    juce::ValueTree odd("MonoOutput");
    odd.setProperty("channelType", "speaker", nullptr);
    odd.appendChild(juce::ValueTree("Controls").setProperty("level", -200.0, nullptr), nullptr);
    const auto oddOutput = MonoOutputChannel::fromValueTree(odd);
    EXPECT_EQ(oddOutput.type, OutputType::line);
    EXPECT_EQ(oddOutput.id, vov::DestinationId { 0 });
    EXPECT_EQ(oddOutput.controls.level, utils::Level(0.0f));

    auto stereoNode = pair(1, 2).toValueTree();
    // Without the property the pair counts as unavailable, although it was built as available.
    stereoNode.removeProperty("isAvailable", nullptr);
    EXPECT_FALSE(StereoOutputChannel::fromValueTree(stereoNode).isAvailable);
}

TEST(OutputChannel, EqualityIgnoresTheHardwareFlagButNotTheLevel)
{
    auto a = mono(1);
    auto b = a;
    // Two outputs that differ in the hardware flag alone are equal, so code that detects changes
    // by comparing outputs will not notice a change of that flag.
    b.controls.hardwareControlled = true;
    EXPECT_EQ(a, b);
    b.controls.level = utils::Level(0.5f);
    EXPECT_NE(a, b);

    // The variant compares directly with a plain mono or stereo output, and a different kind is
    // unequal, not an error.
    const OutputChannel asVariant = a;
    EXPECT_TRUE(asVariant == a);
    EXPECT_FALSE(asVariant == b);
    EXPECT_FALSE(asVariant == pair(1, 2));
    EXPECT_FALSE(a == pair(1, 2));
    EXPECT_TRUE(juce::Array<OutputChannel>({ pair(1, 2), a }).contains(OutputChannel { a }));
}

TEST(OutputChannel, HelpersOverOneOutput)
{
    const OutputChannel single = mono(5, OutputType::adat);
    // The left half gives the main id and the right half the linked one; a mono output has no
    // linked id. An id matches a pair through either half.
    const OutputChannel stereo = pair(6, 7, OutputType::spdif);
    EXPECT_EQ(getMainId(stereo), vov::DestinationId { 6 });
    EXPECT_EQ(getLinkedId(stereo), vov::DestinationId { 7 });
    EXPECT_EQ(getLinkedId(single), std::nullopt);
    EXPECT_EQ(getType(stereo), OutputType::spdif);
    EXPECT_TRUE(hasMatchingId(stereo, vov::DestinationId { 7 }));
    EXPECT_FALSE(hasMatchingId(single, vov::DestinationId { 7 }));
    EXPECT_EQ(getMonoStereoSegmentation(stereo), "Stereo");
    EXPECT_EQ(getMonoStereoSegmentation(single), "Mono");

    EXPECT_EQ(
        genericChannel::getId(GenericChannel { stereo }), vov::SourceOrDestinationId { vov::DestinationId { 6 } });
    // The input gets the same number, 6, as the pair's left half. The combined id must still keep
    // sources and destinations apart.
    InputChannel input;
    input.id = vov::SourceId { 6 };
    input.shortName = "In 6";
    EXPECT_EQ(genericChannel::getId(GenericChannel { input }), vov::SourceOrDestinationId { vov::SourceId { 6 } });
    EXPECT_EQ(genericChannel::getShortName(GenericChannel { input }), "In 6");
    EXPECT_EQ(genericChannel::getShortName(GenericChannel { single }), "O5");
}

TEST(OutputChannel, DestinationIdsAreTheMonoOutputsOrThePairsLeftThenRight)
{
    auto unsetRight = pair(6, 7);
    // An unset right half is still listed, so a pair yields two ids and the second position
    // remains the right one.
    unsetRight.right.id = vov::DestinationId::invalid;
    struct Case
    {
        const char* name;
        OutputChannel output;
        std::vector<vov::DestinationId> expected;
    };
    const Case cases[] = {
        { "mono", mono(5), { vov::DestinationId { 5 } } },
        { "stereo", pair(9, 8), { vov::DestinationId { 9 }, vov::DestinationId { 8 } } },
        { "stereo with an unset right", unsetRight, { vov::DestinationId { 6 }, vov::DestinationId::invalid } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(getDestinationIds(c.output), c.expected);
    }
}

TEST(OutputChannel, ALevelControlNeedsALevelOnTheOutputOrEitherHalfOfAPair)
{
    // The output is taken by value, so the original stays without a level and the returned copy
    // carries it.
    auto withLevel = [](MonoOutputChannel output)
    {
        output.controls.level = utils::Level { 0.5f };
        return output;
    };
    // The level is put on one half and not on the pair's own controls, to show that either half is
    // enough.
    auto rightOnly = pair(2, 3);
    rightOnly.right = withLevel(rightOnly.right);
    auto leftOnly = pair(2, 3);
    leftOnly.left = withLevel(leftOnly.left);
    struct Case
    {
        const char* name;
        OutputChannel output;
        bool expected;
    };
    const Case cases[] = {
        { "mono without a level", mono(1), false },
        { "mono with a level", withLevel(mono(1)), true },
        { "pair without levels", pair(2, 3), false },
        { "pair with a left level", leftOnly, true },
        { "pair with a right level", rightOnly, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(hasLevelControl(c.output), c.expected);
    }
}

TEST(OutputChannel, UserConfigurableOutputs)
{
    struct Case
    {
        OutputChannel output;
        bool configurable;
    };
    // The name matters for host outputs alone: they need "loopback" in it, in any case, so
    // "LOOPBACK" passes and "USB 1" does not. A line output called "USB" is accepted.
    const Case cases[] = {
        { mono(1, OutputType::host, "Loopback 1"), true },
        { mono(1, OutputType::host, "LOOPBACK"), true },
        { mono(1, OutputType::host, "USB 1"), false },
        { pair(1, 2, OutputType::host, "Loopback 1-2"), true },
        { mono(1, OutputType::line, "USB"), true },
        { mono(1, OutputType::headphones), true },
        { mono(1, OutputType::adat), true },
        { mono(1, OutputType::spdif), true },
        { mono(1, OutputType::mixer), true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(getChannelName(c.output));
        EXPECT_EQ(isUserConfigurable(c.output), c.configurable);
    }
    // The pair contributes both of its ids, 0 and 1, while the host output with id 2 is left out.
    const OutputGroup group { "Analogue", 0, { pair(0, 1), mono(2, OutputType::host, "USB 3") } };
    EXPECT_EQ(getUserConfigurableDestinations({ group }),
        juce::Array<vov::DestinationId>({ vov::DestinationId { 0 }, vov::DestinationId { 1 } }));
}

TEST(OutputChannel, ListHelpers)
{
    const auto stereo = pair(2, 3);
    const juce::Array<OutputChannel> list { mono(1), stereo };

    // Outputs match here by kind and ids, not by name or type. The left half of a listed pair is
    // no match by itself, and 3-2 is not the same pair as 2-3.
    EXPECT_TRUE(containsOutput(list, mono(1, OutputType::line, "Renamed")));
    EXPECT_FALSE(containsOutput(list, stereo.left));
    EXPECT_TRUE(containsOutput(list, pair(2, 3, OutputType::adat, "Other")));
    EXPECT_FALSE(containsOutput(list, pair(3, 2)));

    // The result is the entry from the list, not the argument: an adat output is passed in and the
    // line output comes back.
    EXPECT_EQ(findMonoOutput(list, mono(1, OutputType::adat)), mono(1));
    EXPECT_EQ(findMonoOutput(list, stereo.left), std::nullopt);
    EXPECT_EQ(findStereoOutput(list, pair(2, 3, OutputType::line, "x")), stereo);
    EXPECT_EQ(getStereoOutputChannels(list), juce::Array<StereoOutputChannel>({ stereo }));

    EXPECT_EQ(findStereoOutputContaining(list, stereo.right), stereo);
    // Looking for the pair around a half uses full equality instead of ids, so a renamed half with
    // the same id is not found.
    auto renamedHalf = stereo.right;
    renamedHalf.name = "else";
    EXPECT_EQ(findStereoOutputContaining(list, renamedHalf), std::nullopt);

    EXPECT_EQ(getOppositeMonoOutput(stereo, stereo.left), stereo.right);
    EXPECT_EQ(getOppositeMonoOutput(stereo, stereo.right), stereo.left);
    // An output that is neither half gives the left one, so a caller who needs to know whether it
    // belongs to the pair must check first.
    EXPECT_EQ(getOppositeMonoOutput(stereo, mono(9)), stereo.left);

    EXPECT_EQ(flattened(list), juce::Array<OutputChannel>({ mono(1), stereo.left, stereo.right }));
}

TEST(OutputChannel, GroupsWriteAndReadBack)
{
    auto stereo = pair(2, 3);
    stereo.controls.isSplitToMono = false;
    stereo.controls.isMuted = true;
    const OutputGroup group { "Digital", 1, { mono(1), stereo } };
    const auto node = test::throughXml(OutputGroup::toValueTree(group));
    EXPECT_EQ(node.getType().toString(), "OutputGroup");
    EXPECT_EQ(node["groupName"], juce::var("Digital"));
    EXPECT_EQ(static_cast<int>(node["groupType"]), 1);

    auto withStranger = node.createCopy();
    // The foreign node goes between the two channels, to show that the reader skips it and carries
    // on with the next child.
    withStranger.addChild(juce::ValueTree("Controls"), 1, nullptr);
    EXPECT_EQ(outputChannelsFromValueTree(withStranger), group.channels);
}

TEST(OutputChannel, WritersSkipAndLogOutputsWithoutADestination)
{
    // The capture has to exist before the writers run, or their messages would be missed.
    testsupport::LogCapture log;
    auto broken = pair(2, 3);
    broken.right.id = vov::DestinationId::invalid;
    const auto node = valueTreeFromOutputChannels({ mono(1), broken, mono(-1) }, "OutputGroup");
    EXPECT_EQ(node.getNumChildren(), 2);

    auto unset = mono(4);
    // An invalid id leaves the property out of the node instead of writing a placeholder.
    unset.id = vov::DestinationId::invalid;
    EXPECT_FALSE(unset.toValueTree().hasProperty("outputId"));
    // The count covers the list writer and the single writer together, so an extra message from
    // either one fails the test.
    EXPECT_EQ(log.lines("model").size(), 2u);
}

} // namespace

} // namespace outputChannelTests
} // namespace tamberly
