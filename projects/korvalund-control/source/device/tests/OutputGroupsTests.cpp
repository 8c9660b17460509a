/*
 * Checks how a device's outputs are sorted into groups and paired into stereo channels. Some cases
 * hand channel and link lists straight to destinationsToOutputGroups and compare the result as one
 * string. Others let buildOutputGroups read a scripted device through the fixture's handle, and
 * compare both the groups and the exact list of reads. Answers have to be scripted before the
 * build, and the call log cleared between runs on the same device. The last case sets the
 * interface language and has it forgotten before and after the groups are built.
 */
#include "ScriptedDeviceFixture.h"

#include "device/OutputGroups.h"
#include "localisation/Localise.h"

#include <korvalund/platform/CommandLine.h>

namespace tamberly
{
namespace outputGroupsTests
{

namespace
{

using scripteddevicefixture::output;
using scripteddevicefixture::outputLink;
using scripteddevicefixture::ScriptedDeviceFixture;
using vov::ChannelType;

// A device's outputs reduced to text: "group(type): mono name | stereo name".
std::string describe(const juce::Array<OutputGroup>& groups)
{
    std::string text;
    for (const auto& group : groups)
    {
        // The group type is printed as its number: in the expected strings 0 goes with the
        // analogue group and 1 with the digital one.
        text += group.name.toStdString() + "(" + std::to_string(group.type) + "):";
        // S or M records the shape of each channel, so a joined pair cannot be mistaken for two
        // mono halves.
        for (const auto& channel : group.channels)
            text += std::string(isStereo(channel) ? " S " : " M ") + getChannelName(channel).toStdString();
        text += ";";
    }
    return text;
}

TEST(OutputGroupsFromDestinations, GroupingAndPairing)
{
    struct Case
    {
        const char* name;
        DestinationChannels destinations;
        DestinationLinks links;
        std::string expected;
    };
    const Case cases[] = {
        { "no outputs", {}, {}, "" },
        { "only digital outputs", { output(1, ChannelType::adat, "ADAT 1") }, {}, "Digital outputs(1): M ADAT 1;" },
        { "a linked pair stands where its left half stands",
            { output(1, ChannelType::analogue, "Line 1"), output(2, ChannelType::analogue, "Line 2"),
                output(3, ChannelType::analogue, "Line 3"), output(4, ChannelType::headphones, "Headphones") },
            { outputLink(2, 3, "Line 2 - 3") }, "Analogue outputs(0): M Line 1 S Line 2 - 3 M Headphones;" },
        { "a pair across groups leaves its left half mono and its right half nowhere",
            { output(1, ChannelType::analogue, "Line 1"), output(2, ChannelType::spdif, "S/PDIF 1"),
                output(3, ChannelType::spdif, "S/PDIF 2") },
            { outputLink(1, 2, "odd") }, "Analogue outputs(0): M Line 1;Digital outputs(1): M S/PDIF 2;" },
        { "loopback host outputs only, case-sensitive",
            { output(1, ChannelType::host, "Loopback 1"), output(2, ChannelType::host, "loopback 2"),
                output(3, ChannelType::host, "USB 1"), output(4, ChannelType::mixer, "Mixer 1") },
            {}, "Digital outputs(1): M Loopback 1;" },
        { "an output without identifier is left out",
            { { vov::DestinationId::invalid, ChannelType::analogue, 0, "Nothing", {} } }, {}, "" },
    };
    for (const auto& c : cases)
    {
        // EXPECT_EQ does not end the loop, so the trace is what tells which row failed.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(describe(destinationsToOutputGroups(c.destinations, c.links)), c.expected);
    }
}

using OutputGroupsFromDevice = ScriptedDeviceFixture;

// Each per-channel getter gives the same answer whichever channel is asked. An empty value in the
// built groups therefore means that the read was skipped, not that the device had nothing to say.
void scriptLineAndHeadphonePairs(mediationkit::ScriptedDevice& device, std::uint32_t productId)
{
    device.answer("getProductId", productId);
    device.answer("getOutputs",
        DestinationChannels { output(1, ChannelType::analogue, "Line 1"), output(2, ChannelType::analogue, "Line 2"),
            output(3, ChannelType::headphones, "Headphones 1 L"), output(4, ChannelType::headphones, "Headphones 1 R"),
            output(5, ChannelType::analogue, "Line 3") });
    device.answer(
        "getOutputLinks", DestinationLinks { outputLink(1, 2, "Line 1 - 2"), outputLink(3, 4, "Headphones 1") });
    device.answer("getOutputLevelForChannel", utils::Level { 0.5f });
    device.answer("getOutputHardwareControlForChannel", true);
    device.answer("getSplitToMonoForChannel", false);
    device.answer("getHeadphoneMute", true);
}

TEST_F(OutputGroupsFromDevice, ReadOrderAndProductSkips)
{
    struct Case
    {
        std::uint32_t productId;
        std::vector<std::string> expectedReads;
    };
    // For a pair, the reads that concern it as a whole come first and use the left identifier: the
    // mono split and, for headphones, the mute. Level and hardware control follow for the left
    // half, then the right. Output 5 is in no link, so neither split nor mute is read for it.
    const std::vector<std::string> everything { "getProductId()", "getOutputs()", "getOutputLinks()",
        "getSplitToMonoForChannel(1)", "getOutputLevelForChannel(1)", "getOutputHardwareControlForChannel(1)",
        "getOutputLevelForChannel(2)", "getOutputHardwareControlForChannel(2)", "getSplitToMonoForChannel(3)",
        "getHeadphoneMute(3)", "getOutputLevelForChannel(3)", "getOutputHardwareControlForChannel(3)",
        "getOutputLevelForChannel(4)", "getOutputHardwareControlForChannel(4)", "getOutputLevelForChannel(5)",
        "getOutputHardwareControlForChannel(5)" };
    // 0x4E19 reads no level or hardware control at all, while 0x4E1B leaves them out only for
    // channels 3 and 4, the headphone pair. Split and mute are read for all three products.
    const Case cases[] = {
        { 0x4E10, everything },
        { 0x4E19,
            { "getProductId()", "getOutputs()", "getOutputLinks()", "getSplitToMonoForChannel(1)",
                "getSplitToMonoForChannel(3)", "getHeadphoneMute(3)" } },
        { 0x4E1B,
            { "getProductId()", "getOutputs()", "getOutputLinks()", "getSplitToMonoForChannel(1)",
                "getOutputLevelForChannel(1)", "getOutputHardwareControlForChannel(1)", "getOutputLevelForChannel(2)",
                "getOutputHardwareControlForChannel(2)", "getSplitToMonoForChannel(3)", "getHeadphoneMute(3)",
                "getOutputLevelForChannel(5)", "getOutputHardwareControlForChannel(5)" } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.productId);
        scriptLineAndHeadphonePairs(*scripted, c.productId);
        // One scripted device serves every row, so without this the second row would also see the
        // reads of the first.
        scripted->clearCallLog();
        const auto groups = buildOutputGroups(*handle);
        EXPECT_EQ(scripted->getCallLog(), c.expectedReads);
        ASSERT_EQ(groups.size(), 1);
        const auto phones = std::get<StereoOutputChannel>(groups[0].channels[1]);
        EXPECT_EQ(phones.controls.isMuted, true);
        EXPECT_EQ(phones.left.controls.level.has_value(), c.productId == 0x4E10);
        const auto lines = std::get<StereoOutputChannel>(groups[0].channels[0]);
        EXPECT_EQ(lines.controls.isSplitToMono, false);
        EXPECT_EQ(lines.controls.isMuted, std::nullopt) << "a line pair has no headphone mute";
        // The line pair loses its hardware control only with 0x4E19; the shorter read of 0x4E1B
        // touches the headphones alone.
        EXPECT_EQ(lines.right.controls.hardwareControlled, c.productId == 0x4E19 ? std::nullopt : std::optional(true));
    }
}

TEST_F(OutputGroupsFromDevice, FailedReadsLeaveTheirPartEmpty)
{
    scripted->failDisconnected("getProductId");
    scripted->answer("getOutputs", DestinationChannels { output(1, ChannelType::analogue, "Line 1") });
    // With no links to be had, output 1 stays mono, which the std::get below relies on.
    scripted->failTimeout("getOutputLinks");
    scripted->failDisconnected("getOutputLevelForChannel");
    // The scripted answer is false so that a value that was read differs from one that was not: an
    // empty optional does not compare equal to false.
    scripted->answer("getOutputHardwareControlForChannel", false);
    const auto groups = buildOutputGroups(*handle);
    ASSERT_EQ(groups.size(), 1);
    const auto line = std::get<MonoOutputChannel>(groups[0].channels[0]);
    EXPECT_EQ(line.controls.level, std::nullopt);
    EXPECT_EQ(line.controls.hardwareControlled, false) << "an unreadable product is read in full";

    // The outputs are the one read that nothing can be built without: if it fails, the list of
    // groups is empty.
    scripted->failDisconnected("getOutputs");
    EXPECT_TRUE(buildOutputGroups(*handle).isEmpty());
}

TEST(OutputGroupNames, ComeFromTheInterfaceLanguage)
{
    const korvalund::ScopedCommandLine german({ "--language=German" });
    // An earlier test in this process may already have settled the language, so it is forgotten
    // before the German names are looked up.
    forgetInterfaceLanguage();
    const auto groups = destinationsToOutputGroups(
        { output(1, ChannelType::analogue, "Line 1"), output(2, ChannelType::adat, "ADAT 1") }, {});
    // Forgotten again so that later tests do not inherit German. The checks below only use names
    // already stored in the groups.
    forgetInterfaceLanguage();
    ASSERT_EQ(groups.size(), 2);
    // The two escaped bytes are the UTF-8 form of a single letter, hence fromUTF8. The n after
    // them is no hex digit, so the escape ends where it should.
    EXPECT_EQ(groups[0].name, juce::String::fromUTF8("Analoge Ausg\xc3\xa4nge"));
    EXPECT_EQ(groups[1].name, juce::String::fromUTF8("Digitale Ausg\xc3\xa4nge"));
}

} // namespace

} // namespace outputGroupsTests
} // namespace tamberly
