/*
 * Checks how the simulated device handles monitor groups, talkback, main-output mono and the
 * per-output controls, including the order of announcements and the error texts. Each test
 * describes a device in Options, connects to it and compares what the journal recorded with what
 * the getters return. The monitor group test first waits for the last line it expects and then
 * reads the journal from a remembered position, while the output test uses announcedSince with a
 * moving mark. Links between outputs matter throughout the second test, as a control may be stored
 * under the first destination of a pair and reached through either one.
 */
#include "SimulatedDeviceFixture.h"

#include <gmock/gmock.h>

namespace tamberly
{
namespace simulatedMonitorAndOutputTests
{

namespace
{

using devicetest::isNotImplemented;
using devicetest::messageOf;
using testing::ElementsAre;

using Options = VirtualDevice::Options;
using SimulatedMonitoring = devicetest::SimulatedDeviceFixture;

// The level is fixed at 1, which appears as "@1" in the announced entries.
vov::MonitorGroupEntry entry(int destination, int source)
{
    return { vov::DestinationId { destination }, vov::SourceId { source }, utils::Level { 1.0f } };
}

// Leaves level and split to mono unset, so an output has these controls only if the test adds
// them. The error cases for 0x85 depend on this.
DeviceOutput output(int id, vov::ChannelType type, std::string name)
{
    return DeviceOutput { { vov::DestinationId { id }, type, std::uint16_t(id), std::move(name), "" } };
}

// Copies the lines from index from onwards without waiting for more to arrive, so callers wait for
// their last expected line first. The index must not exceed the number of lines recorded.
std::vector<std::string> linesAfter(const devicetest::Journal& journal, std::size_t from)
{
    const auto lines = journal.get();
    return { lines.begin() + std::ptrdiff_t(from), lines.end() };
}

} // namespace

TEST_F(SimulatedMonitoring, SwitchingAlternateOffSelectsTheMainGroupFirstAndEntriesAreSorted)
{
    Options options;
    options.sampleRate = utils::Hertz { 48000 };
    // Mono starts as unavailable, so the "off available" line below shows that it was derived
    // again for the two outputs of the main group.
    options.state.mainOutputMono = vov::MainOutputMono { vov::Enabled { false }, vov::Available { false } };
    options.state.talkbackEnabled = false;
    options.state.alternateMonitorSwitchingEnabled = true;
    options.state.activeMonitorGroup = vov::MonitorGroup::alternate;
    options.state.monitorGroups = std::map<vov::MonitorGroup, std::vector<vov::MonitorGroupEntry>> {
        { vov::MonitorGroup::main, { entry(0x80, 0x300), entry(0x81, 0x301) } },
        { vov::MonitorGroup::alternate, { entry(0x82, 0x300), entry(0x83, 0x301) } },
    };
    auto& device = connect(options);

    // Enabling talkback is never announced: the first line is the switch's.
    ASSERT_TRUE(device.enableTalkback(true).get().has_value());
    // As there is no announcement to wait for, the getter is the only evidence that talkback was
    // switched on.
    EXPECT_EQ(device.isTalkbackEnabled().get(), true);
    ASSERT_TRUE(device.enableAlternateMonitorSwitching(false).get().has_value());
    // The switch's own line comes last, so once it has arrived the two before it are in the
    // journal as well.
    ASSERT_TRUE(journal.waitFor("onAlternateMonitorSwitchingEnabledChanged(false)"));
    EXPECT_THAT(linesAfter(journal, 1),
        ElementsAre("onActiveMonitorGroupChanged(0)", "onMainOutputMonoChanged(off available)",
            "onAlternateMonitorSwitchingEnabledChanged(false)"));

    // With the main group active, only the switch itself.
    auto mark = journal.get().size();
    ASSERT_TRUE(device.enableAlternateMonitorSwitching(true).get().has_value());
    ASSERT_TRUE(device.enableAlternateMonitorSwitching(false).get().has_value());
    // The count covers the whole journal, which already holds this line once from the first
    // switch. Waiting for a single occurrence would return at once, possibly before the new lines
    // arrive.
    ASSERT_TRUE(journal.waitFor("onAlternateMonitorSwitchingEnabledChanged(false)", 2));
    EXPECT_THAT(linesAfter(journal, mark),
        ElementsAre(
            "onAlternateMonitorSwitchingEnabledChanged(true)", "onAlternateMonitorSwitchingEnabledChanged(false)"));

    // Stored and reported in destination order, then mono is re-derived for three outputs.
    mark = journal.get().size();
    // The entries are given in the order 0x84, 0x82, 0x83 and come back as 0x82, 0x83, 0x84, each
    // keeping its own source. With three outputs instead of two, mono is no longer available.
    ASSERT_TRUE(device
                    .setMonitorGroupEntries(
                        vov::MonitorGroup::main, { entry(0x84, 0x300), entry(0x82, 0x301), entry(0x83, 0x302) })
                    .get()
                    .has_value());
    ASSERT_TRUE(journal.waitFor("onMainOutputMonoChanged(off unavailable)"));
    EXPECT_THAT(linesAfter(journal, mark),
        ElementsAre("onMonitorGroupChanged(0, [0x82<0x301@1, 0x83<0x302@1, 0x84<0x300@1])",
            "onMainOutputMonoChanged(off unavailable)"));
    EXPECT_EQ(device.getMonitorGroupEntries(vov::MonitorGroup::main).get(),
        (std::vector { entry(0x82, 0x301), entry(0x83, 0x302), entry(0x84, 0x300) }));

    // One entry with default ids makes the whole call fail, including the valid entry beside it.
    const auto unplaceable = device
                                 .setMonitorGroupEntries(vov::MonitorGroup::main,
                                     { entry(0x82, 0x301), { vov::DestinationId {}, vov::SourceId {}, {} } })
                                 .get();
    EXPECT_FALSE(unplaceable.has_value());
    // The options define no second alternate group, so setting it is reported as not implemented,
    // even with an empty list.
    EXPECT_EQ(messageOf(device.setMonitorGroupEntries(vov::MonitorGroup::alternate2, {}).get()),
        "virtual ada::Result<void> tamberly::VirtualDevice::setMonitorGroupEntries(ada::MonitorGroup, const "
        "std::vector<ada::MonitorGroupEntry> &)");
    // The main group still has its three entries, so neither failed call replaced or emptied it.
    EXPECT_EQ(device.getMonitorGroupEntries(vov::MonitorGroup::main).get().value().size(), 3u);
}

TEST_F(SimulatedMonitoring, OutputControlsFindTheirPairOrFailWithTheirTexts)
{
    Options options;
    auto monitor1 = output(0x80, vov::ChannelType::analogue, "Monitor 1");
    monitor1.level = utils::Level { 0.5f };
    monitor1.splitToMono = false;
    auto monitor2 = output(0x81, vov::ChannelType::analogue, "Monitor 2");
    monitor2.splitToMono = false;
    // Output 0x84 is analogue and only its name mentions a headphone, while 0x82 and 0x83 have the
    // headphone type. Setting a mute accepts either sign, so 0x84 gets past that check and fails
    // later for want of a link.
    options.state.outputs = { monitor1, monitor2, output(0x82, vov::ChannelType::headphones, "Phones L"),
        output(0x83, vov::ChannelType::headphones, "Phones R"),
        output(0x84, vov::ChannelType::analogue, "Line Headphone"),
        output(0x85, vov::ChannelType::analogue, "Line 3") };
    options.state.outputLinks = { { vov::DestinationId { 0x80 }, vov::DestinationId { 0x81 }, "Monitor 1/2", "" },
        { vov::DestinationId { 0x82 }, vov::DestinationId { 0x83 }, "Phones", "" } };
    // One mute serves the whole headphone pair and is stored under its first destination, 0x82.
    // Hardware control is stored for 0x80 alone and is not extended to the linked 0x81.
    options.state.headphoneMutes = { { vov::DestinationId { 0x82 }, false } };
    options.state.outputHardwareControl = { { vov::DestinationId { 0x80 }, false } };
    auto& device = connect(options);
    std::size_t mark = 1;

    // Every successful call announces, changed or not.
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(device.setHeadphoneMute(vov::DestinationId { 0x83 }, true).get().has_value());
    // The value is already false and 0x81 is the second of its pair, yet both destinations are
    // announced. The level set below is unchanged too, but is announced for 0x80 only.
    ASSERT_TRUE(device.setSplitToMonoForChannel(vov::DestinationId { 0x81 }, false).get().has_value());
    ASSERT_TRUE(device.setOutputHardwareControlForChannel(vov::DestinationId { 0x80 }, true).get().has_value());
    ASSERT_TRUE(device.setOutputLevelForChannel(vov::DestinationId { 0x80 }, utils::Level { 0.5f }).get().has_value());
    EXPECT_THAT(announcedSince(mark),
        ElementsAre("onHeadphoneMuteChanged(0x82, true)", "onHeadphoneMuteChanged(0x82, true)",
            "onSplitToMonoChanged(0x80, false)", "onSplitToMonoChanged(0x81, false)",
            "onOutputHardwareControlChanged(0x80, true)", "onOutputLevelChanged(0x80, 0.5)"));
    // Both halves read the same mute, although it was set through 0x83 and announced as 0x82.
    EXPECT_EQ(device.getHeadphoneMute(vov::DestinationId { 0x83 }).get(), true);
    EXPECT_EQ(device.getHeadphoneMute(vov::DestinationId { 0x82 }).get(), true);
    EXPECT_EQ(device.getOutputHardwareControlForChannel(vov::DestinationId { 0x80 }).get(), true);

    const auto unknown = vov::DestinationId { 0x99 };
    struct Case
    {
        const char* operation;
        std::string actual;
        const char* expected;
    };
    // All calls run while the array is built, before any text is compared. Getting a headphone
    // mute for the line output 0x80 fails on the absent map entry, whereas setting one for 0x85
    // fails earlier because it is not a headphone channel.
    const Case cases[] = {
        { "setHeadphoneMute, line output", messageOf(device.setHeadphoneMute(vov::DestinationId { 0x85 }, true).get()),
            "Destination not a headphone channel" },
        { "setHeadphoneMute, unknown", messageOf(device.setHeadphoneMute(unknown, true).get()),
            "Destination not a headphone channel" },
        { "setHeadphoneMute, named but unlinked",
            messageOf(device.setHeadphoneMute(vov::DestinationId { 0x84 }, true).get()),
            "Expected destination to be part of a linked pair, but no link found" },
        { "getHeadphoneMute, no entry", messageOf(device.getHeadphoneMute(vov::DestinationId { 0x80 }).get()),
            "Headphone destination not found in mutes map" },
        { "setOutputHardwareControlForChannel, no entry",
            messageOf(device.setOutputHardwareControlForChannel(vov::DestinationId { 0x81 }, true).get()),
            "Output hardware control not supported for this channel" },
        { "getOutputHardwareControlForChannel, unknown",
            messageOf(device.getOutputHardwareControlForChannel(unknown).get()),
            "Output hardware control not supported for this channel" },
        { "setSplitToMonoForChannel, unlinked",
            messageOf(device.setSplitToMonoForChannel(vov::DestinationId { 0x85 }, true).get()),
            "Link not found for channel" },
        { "setOutputLevelForChannel, no level",
            messageOf(device.setOutputLevelForChannel(vov::DestinationId { 0x85 }, {}).get()), "setLevel" },
        { "getOutputLevelForChannel, unknown", messageOf(device.getOutputLevelForChannel(unknown).get()), "getLevel" },
        { "getSplitToMonoForChannel, unknown", messageOf(device.getSplitToMonoForChannel(unknown).get()),
            "getSplitToMono" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.operation);
        EXPECT_EQ(c.actual, c.expected);
    }
    // None of the failed calls may leave an announcement behind.
    EXPECT_THAT(announcedSince(mark), ElementsAre());

    // An empty map means that the device lacks the control altogether. Output 0x82 is still a
    // linked headphone output, but setting its mute now gives a not-implemented error instead of
    // one about the channel.
    options.state.headphoneMutes.clear();
    options.state.outputHardwareControl.clear();
    auto& bare = connect(options);
    const auto mute = bare.setHeadphoneMute(vov::DestinationId { 0x82 }, true).get();
    EXPECT_TRUE(isNotImplemented(mute));
    EXPECT_EQ(messageOf(mute),
        "virtual ada::Result<void> tamberly::VirtualDevice::setHeadphoneMute(ada::DestinationId, bool)");
    EXPECT_EQ(messageOf(bare.getOutputHardwareControlForChannel(vov::DestinationId { 0x80 }).get()),
        "virtual ada::Result<bool> tamberly::VirtualDevice::getOutputHardwareControlForChannel(ada::DestinationId) "
        "const");
}

} // namespace simulatedMonitorAndOutputTests
} // namespace tamberly
