/*
 * Drives simulated devices through registry handles and checks what their mode setters store,
 * announce and refuse. A test fills in options, connects a device and waits for each operation's
 * result, then reads the journal lines that arrived since its last mark. Reading them also sends a
 * marker operation, so late announcements are included and the mark moves past the marker.
 * Features left unset in the options are missing from the device, which is how the tests choose
 * between a working mode and an unimplemented one.
 */
#include "SimulatedDeviceFixture.h"

#include <gmock/gmock.h>

namespace tamberly
{
namespace simulatedDeviceModeTests
{

namespace
{

using devicetest::isNotImplemented;
using devicetest::messageOf;
using devicetest::notImplementedOutcome;
using testing::ElementsAre;

using Options = VirtualDevice::Options;
using SimulatedModes = devicetest::SimulatedDeviceFixture;

// The id is also stored as the third member, narrowed to 16 bits, so ids must stay below 0x10000;
// the largest used here is 0x601.
template <typename Id>
vov::Channel<Id> channel(int id, vov::ChannelType type, std::string name)
{
    return { Id { id }, type, std::uint16_t(id), std::move(name), "" };
}

// Takes the source first, the same order the journal prints: route(0x600, 0x80) appears as
// 0x600>0x80.
vov::Routing route(int source, int destination)
{
    return { vov::ValidSourceId { source }, vov::ValidDestinationId { destination } };
}

// Shaped like the larger fourth-generation interfaces: four monitor outputs with levels, a
// headphone pair, S/PDIF and ADAT outputs, the two mixer outputs and two playback channels.
Options expansionCapableInterface()
{
    using enum vov::ChannelType;
    Options options;
    // Analogue and ADAT inputs end up interleaved, and the monitors come first among the outputs.
    // The output order matters because onOutputsChanged is expected to list them in this order.
    // Source 0x80 and destination 0x80 may share a number since their id types differ.
    for (int i = 0; i < 4; ++i)
    {
        options.state.inputs.push_back(
            DeviceInput {}.withSource(channel<vov::SourceId>(0x80 + i, analogue, fmt::format("Analogue {}", i + 1))));
        options.state.inputs.push_back(
            DeviceInput {}.withSource(channel<vov::SourceId>(0x200 + i, adat, fmt::format("ADAT {}", i + 1))));
        auto monitor
            = DeviceOutput { channel<vov::DestinationId>(0x80 + i, analogue, fmt::format("Monitor {}", i + 1)) };
        // Starts below 1 so that the reset to 1 on entering expansion mode shows up as a change.
        monitor.level = utils::Level { 0.5f };
        options.state.outputs.push_back(monitor);
    }
    // The first entry alone names std::tuple. It fixes the element type of the list, and the bare
    // braces after it convert to that type; without it there would be nothing to deduce from.
    for (const auto& [id, type, name] : { std::tuple { 0x300, mixer, "Mixer 1" }, { 0x301, mixer, "Mixer 2" },
             { 0x600, host, "USB 1" }, { 0x601, host, "USB 2" } })
        options.state.inputs.push_back(DeviceInput {}.withSource(channel<vov::SourceId>(id, type, name)));
    // None of these gets a level, so level announcements are expected for destinations 0x80 to
    // 0x83 alone.
    for (const auto& [id, type, name] : { std::tuple { 0x84, headphones, "Headphones L" },
             { 0x85, headphones, "Headphones R" }, { 0x180, spdif, "S/PDIF 1" }, { 0x200, adat, "ADAT Out 1" },
             { 0x201, adat, "ADAT Out 2" }, { 0x300, mixer, "Mix In 1" } })
        options.state.outputs.push_back(DeviceOutput { channel<vov::DestinationId>(id, type, name) });

    // The main group starts with one entry and the alternate group exists but is empty. Both are
    // announced as emptied on entering expansion mode.
    options.state.monitorGroups = std::map<vov::MonitorGroup, std::vector<vov::MonitorGroupEntry>> {
        { vov::MonitorGroup::main,
            { { vov::DestinationId { 0x80 }, vov::SourceId { 0x300 }, utils::Level { 1.0f } } } },
        { vov::MonitorGroup::alternate, {} },
    };
    options.state.activeMonitorGroup = vov::MonitorGroup::main;
    // Covers the cases a switch has to handle: monitors, headphones, S/PDIF and a mixer input each
    // have a routing, and they fare differently in expansion mode.
    options.state.routings = vov::Routings { route(0x600, 0x80), route(0x601, 0x81), route(0x300, 0x84),
        route(0x301, 0x85), route(0x600, 0x180), route(0x80, 0x300) };
    options.state.digitalIoMode = vov::DigitalIoMode::coaxialSpdif;
    // Dual ADAT is left out, so a switch to expansion mode has to leave the digital mode alone;
    // the end of the expansion test adds it to see the other case.
    options.availableDigitalIoModes = { vov::DigitalIoMode::coaxialSpdif, vov::DigitalIoMode::opticalSpdif };
    options.state.interfaceMode = vov::InterfaceModeType::main;
    options.availableInterfaceModes = { vov::InterfaceModeType::main, vov::InterfaceModeType::adatExpansion };
    return options;
}

} // namespace

TEST_F(SimulatedModes, PlainSettersSkipTheStoredValueAndTakeAnyOther)
{
    Options options;
    options.state.videoCallModeEnabled = false;
    options.state.streamingMode = vov::StreamingMode::off;
    options.state.digitalIoMode = vov::DigitalIoMode::coaxialSpdif;
    options.state.phantomPowerPersist = false;
    options.state.ledBrightness = vov::LedBrightness::high;
    options.state.ledSleep = vov::Enabled { false };
    options.state.mainOutputLevel = utils::Level { 1.0f };
    options.state.mainOutputMute = false;
    options.state.mainOutputDim = false;
    options.state.talkbackActive = false;
    options.state.talkbackDestinations = std::vector { vov::MixId { 1 }, vov::MixId { 2 } };
    options.state.talkbackSourceLevel = vov::TalkbackSourceLevel { utils::Level { 0.5f }, {}, utils::Level { 1.0f } };
    options.state.activeMonitorGroup = vov::MonitorGroup::main;
    auto& device = connect(options);
    // Starts at one because the journal already holds the line for the connection itself, which is
    // not an announcement of the device.
    std::size_t mark = 1;

    // With false it writes back the values stored in the options, with true a different value for
    // each. A braced list is evaluated left to right and each get() waits for its answer, so the
    // announcements come in the order of the calls.
    const auto setAll = [&](bool changed)
    {
        const std::vector<vov::Result<void>> results {
            device.setVideoCallModeEnabled(changed).get(),
            device.setStreamingMode(changed ? vov::StreamingMode::streaming : vov::StreamingMode::off).get(),
            // Not among the modes on offer, and taken all the same.
            device.setDigitalIoConfig(changed ? vov::DigitalIoMode::dualAdat : vov::DigitalIoMode::coaxialSpdif).get(),
            device.setPhantomPowerPersist(changed).get(),
            device.setLedBrightness(changed ? vov::LedBrightness::low : vov::LedBrightness::high).get(),
            device.setLedSleep(vov::Enabled { changed }).get(),
            device.setMainOutputLevel(utils::Level { changed ? 0.25f : 1.0f }).get(),
            device.setMainOutputMute(changed).get(),
            device.setMainOutputDim(changed).get(),
            device.setTalkbackIsActive(changed).get(),
            device
                .setTalkbackDestinations(changed ? std::vector { vov::MixId { 2 }, vov::MixId { 1 } }
                                                 : std::vector { vov::MixId { 1 }, vov::MixId { 2 } })
                .get(),
            device.setActiveMonitorGroup(changed ? vov::MonitorGroup::alternate : vov::MonitorGroup::main).get(),
        };
        for (const auto& result : results)
            EXPECT_EQ(messageOf(result), "success");
    };
    setAll(false);
    // Setting the stored value succeeds but announces nothing.
    EXPECT_THAT(announcedSince(mark), ElementsAre());
    setAll(true);
    // One line for each of the twelve setters, in call order. Enumerations print as numbers, so
    // the alternate group is 1. The two talkback mixes are merely swapped, and that counts as a
    // change: the order of the list is part of its value.
    EXPECT_THAT(announcedSince(mark),
        ElementsAre("onVideoCallModeEnabledChanged(true)", "onStreamingModeChanged(2)", "onDigitalIoModeChanged(2)",
            "onPhantomPowerPersistChanged(true)", "onLedBrightnessChanged(0)", "onLedSleepChanged(on)",
            "onMainOutputLevelChanged(0.25)", "onMainOutputMuteChanged(true)", "onMainOutputDimChanged(true)",
            "onTalkbackActiveChanged(true)", "onTalkbackDestinationsChanged([mix 0x2, mix 0x1])",
            "onActiveMonitorGroupChanged(1)"));

    // The talkback range is the model's and holds nothing in.
    ASSERT_TRUE(device.setTalkbackSourceLevel(utils::Level { 2.0f }).get().has_value());
    // Only the level moves, from 0.5 to 2, which is above the upper bound of 1; both bounds read
    // back as they were.
    EXPECT_EQ(device.getTalkbackSourceLevel().get(),
        (vov::TalkbackSourceLevel { utils::Level { 2.0f }, {}, utils::Level { 1.0f } }));
}

TEST_F(SimulatedModes, AModelWithoutAModeFailsWithTheOperationsSignature)
{
    // Sets nothing but the power option, so every mode asked for below is absent rather than off.
    Options options;
    options.lowPowerMode = true;
    auto& device = connect(options);
    // The operations run while this table is built, before mass-storage mode is set further down;
    // after that, getMsdMode would succeed. The expected text is the method's full signature, so
    // changing a return type, a parameter or constness means changing the row.
    const devicetest::NotImplementedCase cases[] = {
        { "getMsdMode", notImplementedOutcome(device.getMsdMode()),
            "virtual ada::Result<bool> tamberly::VirtualDevice::getMsdMode() const" },
        { "setStreamingMode", notImplementedOutcome(device.setStreamingMode(vov::StreamingMode::off)),
            "virtual ada::Result<void> tamberly::VirtualDevice::setStreamingMode(ada::StreamingMode)" },
        { "setInterfaceMode", notImplementedOutcome(device.setInterfaceMode(vov::InterfaceModeType::main)),
            "virtual ada::Result<void> tamberly::VirtualDevice::setInterfaceMode(ada::InterfaceModeType)" },
        { "getInterfaceMode", notImplementedOutcome(device.getInterfaceMode()),
            "virtual ada::Result<ada::ValueWithOptions<ada::InterfaceModeType>> "
            "tamberly::VirtualDevice::getInterfaceMode() const" },
        { "getLedSleep", notImplementedOutcome(device.getLedSleep()),
            "virtual ada::Result<ada::Enabled> tamberly::VirtualDevice::getLedSleep() const" },
        { "enableTalkback", notImplementedOutcome(device.enableTalkback(true)),
            "virtual ada::Result<void> tamberly::VirtualDevice::enableTalkback(bool)" },
        { "getMainOutputMono", notImplementedOutcome(device.getMainOutputMono()),
            "virtual ada::Result<ada::MainOutputMono> tamberly::VirtualDevice::getMainOutputMono() const" },
        { "setTalkbackSourceLevel", notImplementedOutcome(device.setTalkbackSourceLevel({})),
            "virtual ada::Result<void> tamberly::VirtualDevice::setTalkbackSourceLevel(const utils::Level &)" },
    };
    devicetest::expectNotImplemented(cases);

    // Mass-storage mode is taken by any model; power mode follows the option.
    ASSERT_TRUE(device.setMsdMode(true).get().has_value());
    // The same getter failed in the table above: the setter creates the value when the model
    // started without one.
    EXPECT_EQ(device.getMsdMode().get(), true);
    EXPECT_EQ(device.getPowerMode().get(), vov::PowerMode::latched);
    // connect was given a copy, so the options can be changed and used again for a second device.
    options.lowPowerMode = false;
    // The fixture keeps one handle and connect overwrites it, so the reference named device refers
    // to the new device from here on.
    EXPECT_EQ(connect(options).getPowerMode().get(), vov::PowerMode::normal);
}

TEST_F(SimulatedModes, ExpansionModeKeepsOnlyTheHeadphonesAndMainModeRestoresTheMonitors)
{
    auto& device = connect(expansionCapableInterface());
    std::size_t mark = 1;
    // The steps are announced in a fixed order: groups emptied, monitor levels set to 1, the
    // S/PDIF routing dropped, the expansion routings applied, then the mode and the hidden
    // outputs. Expansion routings replace by destination: 0x300>0x84 gives way to 0x200>0x84,
    // while 0x80>0x300 survives because no expansion routing targets 0x300.
    ASSERT_TRUE(device.setInterfaceMode(vov::InterfaceModeType::adatExpansion).get().has_value());
    // The S/PDIF routing is the one user routing the expansion routings do not replace.
    EXPECT_THAT(announcedSince(mark),
        ElementsAre("onMonitorGroupChanged(0, [])", "onMonitorGroupChanged(1, [])", "onOutputLevelChanged(0x80, 1)",
            "onOutputLevelChanged(0x81, 1)", "onOutputLevelChanged(0x82, 1)", "onOutputLevelChanged(0x83, 1)",
            "onRoutingsChanged([0x600>0x80, 0x601>0x81, 0x300>0x84, 0x301>0x85, 0x80>0x300])",
            "onRoutingsChanged([0x80>0x300, 0x200>0x84, 0x201>0x85, 0x200>0x80, 0x201>0x81, 0x202>0x82, 0x203>0x83, "
            "0x80>0x200, 0x81>0x201])",
            "onInterfaceModeChanged({1, [0 available, 1 available]})",
            "onOutputsChanged([Monitor 1 (hidden), Monitor 2 (hidden), Monitor 3 (hidden), Monitor 4 (hidden), "
            "Headphones L, Headphones R, S/PDIF 1 (hidden), ADAT Out 1 (hidden), ADAT Out 2 (hidden), Mix In 1 "
            "(hidden)])"));
    // Dual ADAT is not on offer here, so the digital mode stays where the options put it.
    EXPECT_EQ(device.getDigitalIoConfig().get().value().value, vov::DigitalIoMode::coaxialSpdif);

    ASSERT_TRUE(device.setInterfaceMode(vov::InterfaceModeType::main).get().has_value());
    const auto lines = announcedSince(mark);
    // Must be an ASSERT, as the lines are indexed below and a shorter list would be read out of
    // bounds.
    ASSERT_EQ(lines.size(), 4u);
    // The main group comes back with two monitors, 0x80 from 0x300 and 0x81 from 0x301, not with
    // the single entry from the options. The alternate group is not announced.
    EXPECT_EQ(lines[0], "onMonitorGroupChanged(0, [0x80<0x300@1, 0x81<0x301@1])");
    // Checks the kind of line only; the routings themselves are looked up one by one below,
    // whatever their order.
    EXPECT_TRUE(lines[1].starts_with("onRoutingsChanged("));
    EXPECT_EQ(lines[2], "onInterfaceModeChanged({0, [0 available, 1 available]})");
    EXPECT_EQ(lines[3],
        "onOutputsChanged([Monitor 1, Monitor 2, Monitor 3, Monitor 4, Headphones L, Headphones R, S/PDIF 1, ADAT "
        "Out 1, ADAT Out 2, Mix In 1])");
    // Looks for the headphone and monitor routings that expansion mode replaced and for the S/PDIF
    // one it dropped: all five must be back with their original sources. Further routings are
    // allowed.
    const auto routings = device.getRoutings().get().value();
    for (const auto& expected :
        { route(0x300, 0x84), route(0x301, 0x85), route(0x600, 0x80), route(0x601, 0x81), route(0x600, 0x180) })
        EXPECT_NE(std::find(routings.begin(), routings.end(), expected), routings.end());

    // The same mode again does nothing.
    ASSERT_TRUE(device.setInterfaceMode(vov::InterfaceModeType::main).get().has_value());
    // The previous read moved the mark past its own marker, so an empty list means that this
    // repeated call announced nothing.
    EXPECT_THAT(announcedSince(mark), ElementsAre());

    // A model that offers dual ADAT switches to it.
    auto dualAdat = expansionCapableInterface();
    dualAdat.availableDigitalIoModes.push_back(vov::DigitalIoMode::dualAdat);
    // Uses a newly connected device that starts in main mode with coaxial S/PDIF, so finding dual
    // ADAT afterwards shows that the interface mode change switched it.
    auto& other = connect(dualAdat);
    ASSERT_TRUE(other.setInterfaceMode(vov::InterfaceModeType::adatExpansion).get().has_value());
    EXPECT_EQ(other.getDigitalIoConfig().get().value().value, vov::DigitalIoMode::dualAdat);
}

} // namespace simulatedDeviceModeTests
} // namespace tamberly
