/*
 * Checks how inputs and mixes become the sources offered for routing, and how entries for custom
 * names are laid out for them. Inputs, links and mixes are scripted on the fixture's device,
 * buildRoutingSourceGroups or buildCustomInputNames reads them through the handle, and the result
 * is compared as text or by value. Helper functions that need no device are tested with lists made
 * by hand. Failed reads are scripted as well, to show which part of a result goes missing and
 * which part stays.
 */
#include "ScriptedDeviceFixture.h"

#include "device/CustomInputNames.h"
#include "device/RoutingSources.h"

namespace tamberly
{
namespace routingSourcesTests
{

namespace
{

using scripteddevicefixture::input;
using scripteddevicefixture::inputLink;
using scripteddevicefixture::ScriptedDeviceFixture;
using vov::ChannelType;

// "group: S name [left id name, right id name] | M id name"
std::string describe(const juce::Array<RoutingSourceGroup>& groups)
{
    std::string text;
    for (const auto& group : groups)
    {
        text += group.name.toStdString() + ":";
        for (const auto& source : group.sources)
        {
            // A source is either stereo or mono, so whatever is not stereo can be fetched with
            // std::get without a check.
            if (const auto* stereo = std::get_if<StereoRoutingSource>(&source))
                text += " S " + stereo->name.toStdString() + " [" + std::to_string(stereo->left.id.value()) + " "
                    + stereo->left.name.toStdString() + ", " + std::to_string(stereo->right.id.value()) + " "
                    + stereo->right.name.toStdString() + "]";
            else
            {
                const auto& mono = std::get<MonoRoutingSource>(source);
                text += " M " + std::to_string(mono.id.value()) + " " + mono.name.toStdString();
            }
        }
        text += ";";
    }
    return text;
}

TEST(RoutingSourceNames, UserFacing)
{
    EXPECT_EQ(withUserFacingName("USB 1"), "Playback 1");
    EXPECT_EQ(withUserFacingName("DSP 2"), "Analogue 2");
    EXPECT_EQ(withUserFacingName("Direct Monitor"), "Direct");
    // Every match in the name is replaced, not just the first, and lower-case usb is left as it
    // is.
    EXPECT_EQ(withUserFacingName("usb USB USB"), "usb Playback Playback");
}

using RoutingSourcesFromDevice = ScriptedDeviceFixture;

TEST_F(RoutingSourcesFromDevice, GroupsPairsAndPostDspSources)
{
    struct Case
    {
        const char* name;
        SourceChannels inputs;
        std::string expected;
    };
    // Analogue 3 has no neighbour to pair with and stays mono. S/PDIF comes before ADAT although
    // it is listed after it. With post-processing taps the user still sees Analogue 1 and 2, but
    // the identifiers are those of the taps, 7 and 8, and the plain inputs 1 and 2 no longer
    // appear.
    const Case cases[] = {
        { "analogue and playback",
            { input(1, ChannelType::analogue, "Analogue 1", "1"), input(2, ChannelType::analogue, "Analogue 2", "2"),
                input(3, ChannelType::analogue, "Analogue 3", "3"), input(4, ChannelType::host, "USB 1", "1"),
                input(5, ChannelType::host, "USB 2", "2") },
            "Analogue inputs: S Analogue 1 - 2 [1 Analogue 1, 2 Analogue 2] M 3 Analogue 3;"
            "Playback (DAW): S Playback 1 - 2 [4 Playback 1, 5 Playback 2];" },
        { "digital pairs S/PDIF first",
            { input(1, ChannelType::adat, "ADAT 1", "1"), input(2, ChannelType::adat, "ADAT 2", "2"),
                input(3, ChannelType::adat, "ADAT 3", "3"), input(4, ChannelType::adat, "ADAT 4", "4"),
                input(5, ChannelType::spdif, "S/PDIF 1", "1"), input(6, ChannelType::spdif, "S/PDIF 2", "2") },
            "Digital inputs: S S/PDIF 1 - 2 [5 S/PDIF 1, 6 S/PDIF 2] S ADAT 1 - 2 [1 ADAT 1, 2 ADAT 2]"
            " S ADAT 3 - 4 [3 ADAT 3, 4 ADAT 4];" },
        { "post-processing taps",
            { input(1, ChannelType::analogue, "Analogue 1", "1"), input(2, ChannelType::analogue, "Analogue 2", "2"),
                input(7, ChannelType::dsp, "DSP 1", "1"), input(8, ChannelType::dsp, "DSP 2", "2") },
            "Analogue inputs: S Analogue 1 - 2 [7 Analogue 1, 8 Analogue 2];" },
        { "kinds that are no source",
            { input(1, ChannelType::analogueInternal, "Internal", "1"),
                input(2, ChannelType::headphones, "Headphones", "2"), input(3, ChannelType::mixer, "Mix", "3"),
                input(4, ChannelType::bluetooth, "Bluetooth", "4") },
            "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Replaces the answer of the previous row, so the rows do not add up.
        scripted->answer("getInputs", c.inputs);
        EXPECT_EQ(describe(buildRoutingSourceGroups(*handle, {})), c.expected);
    }

    // Mixes are passed in as an argument, so they are listed even when the inputs cannot be read.
    scripted->failDisconnected("getInputs");
    auto mixA = Mix::fromVovMix({ vov::MixId { 0 }, "Mix A", vov::SourceId { 20 }, vov::SourceId { 21 } });
    auto mixB = Mix::fromVovMix({ vov::MixId { 1 }, "Mix B", vov::SourceId { 22 }, vov::SourceId { 23 } });
    // The mix carries one name, and its halves are told apart by an added (Left) and (Right).
    EXPECT_EQ(describe(buildRoutingSourceGroups(*handle, { mixA, mixB })),
        "Mixes: S Mix A [20 Mix A (Left), 21 Mix A (Right)] S Mix B [22 Mix B (Left), 23 Mix B (Right)];");
    // Four rows and the failed read make five: a failed call is logged too, and it is not tried
    // again.
    EXPECT_EQ(scripted->getCallsOf("getInputs").size(), 5u) << "one read per build";
}

TEST(RoutingSourceHelpers, HiddenPlaybackAndRoutings)
{
    SourceChannels channels { input(100, ChannelType::analogue, "Analogue 1", "1") };
    // The analogue channel holds index 0, so playback channel n stands at index n: index 10 is USB
    // 10 and index 11 is USB 11. Ten playback channels stay visible, and hiding starts with the
    // eleventh.
    for (int i = 0; i < 12; ++i)
        channels.push_back(input(i, ChannelType::host, "USB " + std::to_string(i + 1), std::to_string(i + 1)));
    EXPECT_FALSE(shouldBeHiddenByDefault(channels[10], channels)) << "the tenth playback channel";
    EXPECT_TRUE(shouldBeHiddenByDefault(channels[11], channels)) << "the eleventh playback channel";
    EXPECT_FALSE(shouldBeHiddenByDefault(channels[0], channels));

    // No answer and an empty answer give the same result.
    EXPECT_TRUE(buildRoutings(std::nullopt).isEmpty());
    EXPECT_TRUE(buildRoutings(std::vector<vov::Routing> {}).isEmpty());

    juce::Array<InputChannel> inputs;
    InputChannel analogue;
    analogue.id = vov::SourceId { 1 };
    inputs.add(analogue);
    // Only the identifier is set on the input. The channel list says that source 1 is Analogue 1,
    // and DSP 1 is its counterpart after processing, so its identifier 7 is filled in.
    const auto withTaps = withPostDspMeteringIds(
        inputs, { input(1, ChannelType::analogue, "Analogue 1", "1"), input(7, ChannelType::dsp, "DSP 1", "1") });
    EXPECT_EQ(withTaps[0].postDspId, vov::SourceId { 7 });
}

using CustomInputNamesFromDevice = ScriptedDeviceFixture;

TEST_F(CustomInputNamesFromDevice, OneEmptyEntryPerNameableInputPairAndMix)
{
    // The headphones channel is there to be skipped: it cannot be named and gets no entry.
    scripted->answer("getInputs",
        SourceChannels { input(1, ChannelType::analogue, "Analogue 1", "1"),
            input(2, ChannelType::analogue, "Analogue 2", "2"), input(3, ChannelType::analogue, "Analogue 3", "3"),
            input(4, ChannelType::headphones, "Headphones", "") });
    // The link turns inputs 1 and 2 into one stereo entry, which leaves input 3 as a mono entry.
    scripted->answer("getInputLinks", SourceLinks { inputLink(1, 2, "Analogue 1 - 2") });
    scripted->answer("getMixes",
        std::vector<vov::Mix> { { vov::MixId { 0 }, "Mix A", vov::SourceId { 20 }, vov::SourceId { 21 } } });

    using customChannelName::MonoEntry;
    using customChannelName::StereoEntry;
    // Inputs come first and mixes last. The names are all empty, and an entry is tied to its
    // channel only by the source identifiers.
    const std::vector<customChannelName::Entry> expected { StereoEntry { {}, { vov::SourceId { 1 }, {} },
                                                               { vov::SourceId { 2 }, {} } },
        MonoEntry { vov::SourceId { 3 }, {} },
        StereoEntry { {}, { vov::SourceId { 20 }, {} }, { vov::SourceId { 21 }, {} } } };
    EXPECT_EQ(buildCustomInputNames(*handle), expected);

    scripted->failDisconnected("getInputLinks");
    scripted->failDisconnected("getMixes");
    // Three entries again, but other ones: inputs 1, 2 and 3 as mono, and none for the mix, which
    // could not be read.
    EXPECT_EQ(buildCustomInputNames(*handle).size(), 3u) << "without links every nameable input is mono";
}

} // namespace

} // namespace routingSourcesTests
} // namespace tamberly
