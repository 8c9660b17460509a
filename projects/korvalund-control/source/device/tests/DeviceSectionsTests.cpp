/*
 * Drives the functions that build parts of the device state, with a scripted device supplying the
 * reply or failure for each named call. A reply stays in force until the same call is scripted
 * again, so later steps in a test inherit what earlier ones set up and the order of the steps
 * matters. The tests separate failures that drop a whole section from those that leave out one
 * value or fall back to a default. The last test also passes a model through the availability
 * functions and reads the result back from it.
 */
#include "ScriptedDeviceFixture.h"

#include "device/ChannelAvailability.h"
#include "device/DeviceSections.h"

namespace tamberly
{
namespace deviceSectionsTests
{

namespace
{

using scripteddevicefixture::input;
using scripteddevicefixture::output;
using scripteddevicefixture::ScriptedDeviceFixture;
using vov::ChannelType;
using vov::MonitorGroup;

vov::DestinationId destination(int number)
{
    return vov::DestinationId { number };
}

vov::SourceId source(int number)
{
    return vov::SourceId { number };
}

// The ids 0, 1 and 2 are in ascending order, so a result in another order can be told apart from
// one that follows the mixes.
juce::Array<Mix> threeMixes()
{
    return { Mix::fromVovMix({ vov::MixId { 0 }, "A", {}, {} }), Mix::fromVovMix({ vov::MixId { 1 }, "B", {}, {} }),
        Mix::fromVovMix({ vov::MixId { 2 }, "C", {}, {} }) };
}

using DeviceSections = ScriptedDeviceFixture;

// The destination list takes its entries and order from the mixes passed in, and the device's
// reply only marks them. The reply 2, 0, 9 gives 0 on, 1 off and 2 on; 9 matches no mix and is
// dropped.
TEST_F(DeviceSections, TalkbackFollowsTheModelsMixes)
{
    scripted->answer("getTalkbackIsActive", true);
    scripted->answer("getTalkbackDestinations", std::vector { vov::MixId { 2 }, vov::MixId { 0 }, vov::MixId { 9 } });
    scripted->failDisconnected("getTalkbackSourceLevel");
    scripted->answer("getProductId", std::uint32_t { 0x4E19 });
    const auto talkback = buildTalkback(*handle, threeMixes());
    ASSERT_TRUE(talkback.has_value());
    EXPECT_EQ(talkback->destinations,
        (std::vector<Talkback::Destination> {
            { vov::MixId { 0 }, true }, { vov::MixId { 1 }, false }, { vov::MixId { 2 }, true } }));
    // A failed source level leaves just that value empty, and the rest of the section is still
    // built.
    EXPECT_EQ(talkback->sourceLevel, std::nullopt);

    // These two products get no talkback section, even though the device still answers the
    // talkback calls as before.
    for (const std::uint32_t hidden : { 0x4E1Bu, 0x4E1Cu })
    {
        scripted->answer("getProductId", hidden);
        EXPECT_EQ(buildTalkback(*handle, threeMixes()), std::nullopt);
    }
    // Going back to the first product makes the failed destination list the sole reason for the
    // missing section.
    scripted->answer("getProductId", std::uint32_t { 0x4E19 });
    scripted->failDisconnected("getTalkbackDestinations");
    EXPECT_EQ(buildTalkback(*handle, threeMixes()), std::nullopt);
}

TEST_F(DeviceSections, SelectedInputPowerModeAndDirectMonitoring)
{
    scripted->answer("getInputs",
        SourceChannels { input(4, ChannelType::analogue, "A", "1"), input(5, ChannelType::analogue, "B", "2"),
            input(6, ChannelType::host, "C", "1") });
    // The reply is a position in the list of inputs, not a source id: index 2 selects the third
    // input, whose id is 6. One past the end (3) and -1 both give no selection.
    for (const auto& [index, expected] : { std::pair { 2, std::optional { source(6) } },
             std::pair { 3, std::optional<vov::SourceId> {} }, std::pair { -1, std::optional<vov::SourceId> {} } })
    {
        scripted->answer("getSelectedInput", index);
        EXPECT_EQ(buildSelectedInput(*handle), expected) << index;
    }
    EXPECT_TRUE(buildDevicePowerMode(*handle).isInNormalMode()) << "an unreadable mode is normal power";
    scripted->answer("getDirectMonitor", vov::DirectMonitor::mono);
    EXPECT_EQ(buildDirectMonitorState(*handle), true);
}

// Builds two stereo pairs on destinations 1 and 2, and 3 and 4, the right side being the left
// number plus one. The first pair is always line; the caller picks the type of the second.
OutputGroup speakerPairs(OutputType secondType)
{
    const auto pair = [](int left, OutputType type)
    {
        return StereoOutputChannel { true, "", "", { "", "", destination(left), type, {} },
            { "", "", destination(left + 1), type, {} }, {} };
    };
    return { "Analogue outputs", 0, { pair(1, OutputType::line), pair(3, secondType) } };
}

// Goes through the three ways to obtain monitor groups: entries read from the device, groups
// derived from speaker pairs, and fixed groups found by output name. Each stage relies on replies
// left over from the one before.
TEST_F(DeviceSections, MonitorSwitchingForms)
{
    scripted->answer("getActiveMonitorGroup", MonitorGroup::main);
    const std::vector<vov::MonitorGroupEntry> mainEntries { { destination(1), source(1), utils::Level { 1.0f } } };
    scripted->answer("getMonitorGroupEntries(0)", mainEntries);
    // Replies are scripted per argument. Group 1 fails and is missing from the result, whereas
    // group 2 answers with an empty list and is kept as an empty group.
    scripted->failDisconnected("getMonitorGroupEntries(1)");
    scripted->answer("getMonitorGroupEntries(2)", std::vector<vov::MonitorGroupEntry> {});
    auto switching = buildMonitorSwitching(*handle, {}, {});
    ASSERT_TRUE(switching.has_value());
    // std::get throws if the other form was built, so this line also checks which form was chosen.
    const auto dynamic = std::get<DynamicMonitorSwitching>(*switching);
    EXPECT_EQ(dynamic.groups,
        (DynamicMonitorSwitching::Groups { { MonitorGroup::main, mainEntries }, { MonitorGroup::alternate2, {} } }));

    // Without group entries a fourth-generation product derives them from its speaker pairs.
    scripted->failDisconnected("getMonitorGroupEntries(0)");
    // Group 2 still answers with an empty list, but that does not prevent the groups from being
    // derived from the speaker pairs.
    scripted->answer("getProductId", std::uint32_t { 0x4E1B });
    // Only the first pair is routed. Sources expected on outputs 3 and 4 must therefore come from
    // the main pair: 7 for the left side and 8 for the right.
    const juce::Array<Routing> routings { Routing { source(7), destination(1) },
        Routing { source(8), destination(2) } };
    const auto entry = [](int output, int from) {
        return vov::MonitorGroupEntry { destination(output), source(from), utils::Level { 1.0f } };
    };
    struct LegacyCase
    {
        const char* name;
        bool alternateEnabled;
        OutputType secondType;
        juce::Array<Routing> routings;
        DynamicMonitorSwitching::Groups expected;
    };
    // Switched off, the alternate group is present but empty. Headphones as the second pair give
    // no groups at all, not even main. If output 2 has no routing, both groups stay empty,
    // although the left route from 7 to 1 is known.
    const LegacyCase cases[] = {
        { "alternate off", false, OutputType::line, routings,
            { { MonitorGroup::main, { entry(1, 7), entry(2, 8) } }, { MonitorGroup::alternate, {} } } },
        { "alternate speakers play what the main ones play", true, OutputType::line, routings,
            { { MonitorGroup::main, { entry(1, 7), entry(2, 8) } },
                { MonitorGroup::alternate, { entry(3, 7), entry(4, 8) } } } },
        { "headphones as the second pair", true, OutputType::headphones, routings, {} },
        { "a right output without routing", true, OutputType::line, { Routing { source(7), destination(1) } },
            { { MonitorGroup::main, {} }, { MonitorGroup::alternate, {} } } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        scripted->answer("isAlternateMonitorSwitchingEnabled", c.alternateEnabled);
        switching = buildMonitorSwitching(*handle, { speakerPairs(c.secondType) }, c.routings);
        ASSERT_TRUE(switching.has_value());
        EXPECT_EQ(std::get<DynamicMonitorSwitching>(*switching).groups, c.expected);
    }

    // Other products have the fixed groups, named by output.
    scripted->answer("getProductId", std::uint32_t { 0x4E13 });
    scripted->answer("isAlternateMonitorSwitchingEnabled", true);
    // The outputs are listed out of order on purpose: "Monitor 4" comes first, yet 11 and 12 form
    // the main group and 13 and 14 the alternate, so names decide and not positions.
    scripted->answer("getOutputs",
        std::vector { output(14, ChannelType::analogue, "Monitor 4"), output(11, ChannelType::analogue, "Monitor 1"),
            output(12, ChannelType::analogue, "Monitor 2"), output(13, ChannelType::analogue, "Monitor 3") });
    // The fixed form is built without speaker pairs or routings, so both are passed empty.
    switching = buildMonitorSwitching(*handle, {}, {});
    ASSERT_TRUE(switching.has_value());
    const auto fixed = std::get<StaticMonitorSwitching>(*switching);
    EXPECT_TRUE(fixed.isEnabled());
    EXPECT_EQ(fixed.groups,
        (StaticMonitorSwitching::Groups { { MonitorGroup::main, { destination(11), destination(12) } },
            { MonitorGroup::alternate, { destination(13), destination(14) } } }));

    // When the enabled state cannot be read, there is no switching section at all, rather than one
    // reported as disabled.
    scripted->failDisconnected("isAlternateMonitorSwitchingEnabled");
    EXPECT_EQ(buildMonitorSwitching(*handle, {}, {}), std::nullopt);
}

// Builds a model with one mix holding an analogue and a host channel, in video call mode, and
// varies only the device's availability reply.
TEST_F(DeviceSections, AvailabilityAndTheVideoCallRule)
{
    DeviceState state;
    auto loopback = Mix::fromVovMix({ vov::MixId { 0 }, "Loopback", {}, {} });
    MonoMixerChannel playback;
    playback.id = source(2);
    playback.type = InputChannel::Type::host;
    MonoMixerChannel analogue;
    analogue.id = source(1);
    loopback.groups = { { "Analogue", { analogue } }, { "Playback", { playback } } };
    state.mixes = { loopback };
    state.streamingMode = vov::StreamingMode::videoCall;
    Model model;
    model.setDevice(state);

    scripted->answer("getAvailabilityForChannel", vov::Available { true });
    const SourceChannels inputs { input(1, ChannelType::analogue, "A", "1"),
        input(2, ChannelType::host, "USB 1", "1") };
    EXPECT_TRUE(getMixerChannelAvailability(*handle, model, loopback, inputs[0]));
    // The device reports both channels available, so the refusal comes from the mode: the host
    // channel is turned down while the analogue one in the same mix passes.
    EXPECT_FALSE(getMixerChannelAvailability(*handle, model, loopback, inputs[1]));
    scripted->failDisconnected("getAvailabilityForChannel");
    EXPECT_TRUE(getMixerChannelAvailability(*handle, model, loopback, inputs[0])) << "unknown counts as available";

    scripted->answer("getAvailabilityForChannel", vov::Available { false });
    scripted->answer("getInputs", inputs);
    // Clears the calls made by the direct checks above, so the count below covers the setup alone.
    scripted->clearCallLog();
    setUpInitialChannelAvailability(*handle, model);
    EXPECT_EQ(scripted->getCallsOf("getAvailabilityForChannel").size(), 6u) << "inputs, sources and the one mix";
    // The flags are read from the model because that is the object the setup updates; the local
    // mix was only copied into the state.
    for (const auto& channel : model.getMixes()[0].getMonoChannels())
        EXPECT_FALSE(channel.isAvailable);
}

} // namespace

} // namespace deviceSectionsTests
} // namespace tamberly
