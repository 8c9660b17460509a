/*
 * Checks how the mixer's channel groups, its mixes and the active mix are built from what a device
 * reports. Each test scripts the device's answers, calls a builder on handle and compares the
 * result. The builders read the device again on each call, so a test can change one answer and
 * build again to see what that answer alone decides. Groups are flattened to text by describe,
 * which lets order, pairing and visibility be compared in one string.
 */
#include "ScriptedDeviceFixture.h"

#include "device/MixerModel.h"

namespace tamberly
{
namespace mixerModelTests
{

namespace
{

using scripteddevicefixture::input;
using scripteddevicefixture::inputLink;
using scripteddevicefixture::output;
using scripteddevicefixture::ScriptedDeviceFixture;
using vov::ChannelType;

// "group: name(h) name | ..." with (h) for a hidden channel and [a+b] for a pair.
std::string describe(const std::vector<MixerChannelGroup>& groups)
{
    // One analogue input gives "Analogue: Analogue 1;" and no groups give an empty string. Pairs
    // are written without their hidden state, so only single channels show (h).
    std::string text;
    for (const auto& group : groups)
    {
        text += group.name.toStdString() + ":";
        for (const auto& channel : group.channels)
        {
            if (const auto* pair = std::get_if<StereoMixerChannel>(&channel))
                text += " [" + pair->name.toStdString() + "]";
            else
            {
                const auto& mono = std::get<MonoMixerChannel>(channel);
                text += " " + mono.name.toStdString() + (mono.controls.hidden ? "(h)" : "");
            }
        }
        text += ";";
    }
    return text;
}

using MixerModel = ScriptedDeviceFixture;

TEST_F(MixerModel, GroupsOrderPairsAndVisibility)
{
    // Listed out of order on purpose: Analogue 2 comes before Analogue 1 here but after it in the
    // expected text. Analogue 1 and DSP 1 share the number 1 and yield a single channel, and the
    // mixer's own Mix Out shows up in no group.
    SourceChannels inputs { input(3, ChannelType::analogue, "Analogue 2", "2"),
        input(2, ChannelType::analogue, "Analogue 1", "1"), input(8, ChannelType::dsp, "DSP 1", "1"),
        input(5, ChannelType::analogue, "Analogue 3", "3"), input(6, ChannelType::analogue, "Analogue 4", "4"),
        input(7, ChannelType::mixer, "Mix Out", "") };
    // Identifiers 20 to 30, named USB 1 to USB 11. Going past nine matters for the order, since
    // sorting the numbers as text would put 10 and 11 before 2.
    for (int i = 0; i < 11; ++i)
        inputs.push_back(input(20 + i, ChannelType::host, "USB " + std::to_string(i + 1), std::to_string(i + 1)));
    scripted->answer("getInputs", inputs);
    scripted->answer("getInputLinks", SourceLinks { inputLink(5, 6, "Analogue 3 - 4") });
    scripted->answer("getOutputs",
        std::vector { output(1, ChannelType::analogue, "Line 1"), output(40, ChannelType::mixer, "Mixer 1") });
    // Source 20, the first playback channel, is the only one routed to a mixer input (40). The
    // second half of the test depends on that.
    scripted->answer(
        "getRoutings", std::vector<vov::Routing> { { vov::ValidSourceId { 20 }, vov::ValidDestinationId { 40 } } });

    // With this product, playback channels 1 to 10 show although only the first is routed, and the
    // eleventh is hidden.
    scripted->answer("getProductId", std::uint32_t { 0x4E1B });
    EXPECT_EQ(describe(buildMixerChannelGroups(vov::MixId { 0 }, *handle)),
        "Analogue: Analogue 1 Analogue 2 [Analogue 3 - 4];"
        "Playback: Playback 1 Playback 2 Playback 3 Playback 4 Playback 5 Playback 6 Playback 7 Playback 8"
        " Playback 9 Playback 10 Playback 11(h);")
        << "the processing twin stands first and in place of its analogue input";

    // Only the product changes, the other answers stay. Now a channel shows only if it is routed
    // to the mixer, so Playback 1 stays visible while Playback 2 and Analogue 1 become hidden.
    scripted->answer("getProductId", std::uint32_t { 0x4E13 });
    const auto routed = describe(buildMixerChannelGroups(vov::MixId { 0 }, *handle));
    EXPECT_NE(routed.find("Playback 1 Playback 2(h)"), std::string::npos) << "the router decides what shows";
    EXPECT_NE(routed.find("Analogue 1(h)"), std::string::npos);
}

TEST_F(MixerModel, MixesNamesRoutesAndTheActiveMix)
{
    struct Case
    {
        const char* deviceName;
        // Unset stands for a device that reports no streaming mode. The Loopback rows expect it to
        // give the same route as off.
        std::optional<vov::StreamingMode> streaming;
        const char* name;
        // Unset means that the mix has no fixed route, as for Mix B.
        std::optional<juce::String> fixedRoute;
    };
    const Case cases[] = {
        { "Direct Monitor", std::nullopt, "Direct", juce::String("Outputs 1 - 2") },
        { "Loopback", vov::StreamingMode::videoCall, "Loopback", juce::String("USB inputs 1 - 2") },
        { "Loopback", vov::StreamingMode::off, "Loopback", juce::String("USB inputs 3 - 4") },
        { "Loopback", std::nullopt, "Loopback", juce::String("USB inputs 3 - 4") },
        { "Mix B", vov::StreamingMode::streaming, "Mix B", std::nullopt },
    };
    scripted->answer("getMixLevel", utils::Level { 0.5f });
    // Level and mute are read separately: the failing mute must leave the 0.5 level intact.
    scripted->failDisconnected("getMixMute");
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.deviceName);
        scripted->answer("getMixes",
            std::vector<vov::Mix> { { vov::MixId { 3 }, c.deviceName, vov::SourceId { 1 }, vov::SourceId { 2 } } });
        const auto mixes = buildMixer(*handle, c.streaming);
        // An assertion that stops the test, because the checks below index the first mix.
        ASSERT_EQ(mixes.size(), 1);
        EXPECT_EQ(mixes[0].name, c.name);
        EXPECT_EQ(mixes[0].fixedRoutingName, c.fixedRoute);
        EXPECT_EQ(mixes[0].controls.level, utils::Level { 0.5f });
        EXPECT_EQ(mixes[0].controls.mute, std::nullopt) << "an unreadable mute stays unset";
    }

    // The mix with identifier 0 is listed second and still wins, so the position in the list does
    // not decide. In the next list 4 wins over 5.
    scripted->answer("getMixes",
        std::vector<vov::Mix> { { vov::MixId { 1 }, "Mix B", {}, {} }, { vov::MixId { 0 }, "Mix A", {}, {} } });
    EXPECT_EQ(buildActiveMix(*handle), vov::MixId { 0 });
    scripted->answer("getMixes",
        std::vector<vov::Mix> { { vov::MixId { 4 }, "Direct", {}, {} }, { vov::MixId { 5 }, "Loopback", {}, {} } });
    EXPECT_EQ(buildActiveMix(*handle), vov::MixId { 4 });
    // A failed read is not an error for the callers: there is no active mix and the mixer is
    // empty.
    scripted->failDisconnected("getMixes");
    EXPECT_EQ(buildActiveMix(*handle), std::nullopt);
    EXPECT_TRUE(buildMixer(*handle, std::nullopt).isEmpty());
}

TEST_F(MixerModel, ALinkWithAMissingHalfGivesNoChannelAndFailedReadsTheirDefaults)
{
    // The link names inputs 1 and 2 but only 1 exists. Input 1 is then not shown as a single
    // channel either, because it belongs to a link.
    scripted->answer("getInputs", SourceChannels { input(1, ChannelType::adat, "ADAT 1", "1") });
    scripted->answer("getInputLinks", SourceLinks { inputLink(1, 2, "ADAT 1 - 2") });
    EXPECT_EQ(describe(buildMixerChannelGroups(vov::MixId { 0 }, *handle)), "");

    // When the links cannot be read, the builder goes on as if there were none, so the same input
    // 1 now appears as a single channel.
    scripted->failDisconnected("getInputLinks");
    // The level falls back to 0 while the mute, which can be read, keeps its scripted true. One
    // failed control does not reset the others.
    scripted->failDisconnected("getMixerLevel");
    scripted->answer("getMixerMute", true);
    const auto groups = buildMixerChannelGroups(vov::MixId { 0 }, *handle);
    ASSERT_EQ(describe(groups), "Digital: ADAT 1;");
    const auto channel = std::get<MonoMixerChannel>(groups[0].channels[0]);
    EXPECT_EQ(channel.controls.level, utils::Level { 0.0f });
    EXPECT_TRUE(static_cast<bool>(channel.controls.mute));
}

} // namespace

} // namespace mixerModelTests
} // namespace tamberly
