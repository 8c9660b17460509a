#include "model/DeviceTree.h"

#include <gtest/gtest.h>

namespace tamberly
{
namespace deviceTreeTests
{

namespace
{

juce::StringArray propertyNames(const juce::ValueTree& node)
{
    juce::StringArray names;
    for (int i = 0; i < node.getNumProperties(); ++i)
        names.add(node.getPropertyName(i).toString());
    return names;
}

juce::StringArray childTypes(const juce::ValueTree& node)
{
    juce::StringArray types;
    for (const auto& child : node)
        types.add(child.getType().toString());
    return types;
}

Routing route(std::optional<int> source, int destination)
{
    return { source ? vov::SourceId { *source } : vov::SourceId::invalid, vov::DestinationId { destination } };
}

TEST(DeviceTree, MinimalSnapshotHasTheAlwaysWrittenParts)
{
    DeviceState state;
    state.productId = 0x8215;
    state.powerMode = DevicePowerMode::Mode::lowPower;
    const auto node = buildDeviceTree(state);

    EXPECT_TRUE(node.hasType("Device"));
    EXPECT_FALSE(node.getParent().isValid());
    EXPECT_EQ(propertyNames(node),
        juce::StringArray({ "productId", "powerMode", "deviceIsRestarting", "needsAppUpdate",
            "supportsMultiChannelAutoGain", "hasMetering" }));
    EXPECT_EQ(node["powerMode"].toString(), "lowPower");
    EXPECT_FALSE(static_cast<bool>(node["deviceIsRestarting"]));
    EXPECT_EQ(childTypes(node),
        juce::StringArray({ "Inputs", "Outputs", "RoutingSources", "Routings", "Mixer", "CustomChannelNames" }));
    EXPECT_EQ(propertyNames(node.getChildWithName("Mixer")),
        juce::StringArray({ "isAvailable", "hasRoutableSources", "remainingChannels" }));
    EXPECT_EQ(childTypes(node.getChildWithName("CustomChannelNames")), juce::StringArray({ "Inputs" }));
    EXPECT_EQ(node.getChildWithName("CustomChannelNames").getChild(0).getNumChildren(), 0);
}

TEST(DeviceTree, FullSnapshotInItsStoredOrder)
{
    DeviceState state;
    state.productId = 0x80000001u;
    state.productName = "Tamberly Duon 4th Gen";
    state.serialNumber = "S123";
    state.firmwareVersion = "2.0.1";
    state.driverVersion = "4.1";
    state.firmwareIsEncrypted = true;
    state.msdMode = false;
    state.needsFirmwareUpdate = false;
    state.needsAppUpdate = true;
    state.sampleRate = 48000;
    state.directMonitorEnabled = true;
    state.directMonitorMode = static_cast<vov::DirectMonitorMode>(7);
    state.selectedInput = vov::SourceId { 3 };
    state.videoCallModeEnabled = false;
    state.streamingMode = vov::StreamingMode::streaming;
    state.phantomPowerPersist = true;
    state.mainOutputsLevel = utils::Level { 0.0f };
    state.mainOutputsMuted = false;
    state.mainOutputsDimmed = true;
    state.mainOutputMono = vov::ValueWithAvailability<vov::Enabled> { vov::Enabled { true }, vov::Available { false } };
    state.ledBrightness = vov::LedBrightness::medium;
    state.ledSleep = vov::Enabled { true };
    state.autoGainTargetLevel = utils::Level { 1.0f };
    state.gainLumbrelColours = { { vov::GainLumbrelState::clip, { true, false, false } },
        { vov::GainLumbrelState::low, { false, true, false } } };
    state.autoGainCountIn = AutoGainCountIn::tenSeconds;
    state.interfaceMode = vov::ValueWithOptions<vov::InterfaceModeType> { vov::InterfaceModeType::main,
        { { vov::InterfaceModeType::main, vov::Available { true } },
            { vov::InterfaceModeType::adatExpansion, vov::Available { false } } } };
    state.digitalIoMode = vov::DigitalIoMode::dualAdat;
    state.availableDigitalIoModes = { vov::DigitalIoMode::coaxialSpdif, vov::DigitalIoMode::dualAdat };
    state.clockSource = vov::Clock::Id { 1 };
    state.clocks
        = { { vov::Clock::Id { 0 }, "Internal", std::nullopt }, { vov::Clock::Id { 1 }, "S/PDIF", std::nullopt } };
    state.clockSyncState = ClockSyncState::synced;
    state.externalClockFollow
        = vov::ValueWithAvailability<vov::Enabled> { vov::Enabled { false }, vov::Available { true } };
    state.talkback = Talkback { true, {}, std::nullopt };
    state.monitorSwitching = StaticMonitorSwitching {};
    state.routings = { route(3, 5), route(1, 7), route(std::nullopt, 4), route(1, 2) };
    state.hasMetering = true;

    const auto node = buildDeviceTree(state);
    EXPECT_EQ(propertyNames(node),
        juce::StringArray({ "productId", "powerMode", "deviceIsRestarting", "productName", "serialNumber",
            "firmwareVersion", "driverVersion", "firmwareIsEncrypted", "msdMode", "needsFirmwareUpdate",
            "needsAppUpdate", "sampleRate", "directMonitorEnabled", "directMonitorMode", "selectedInputId",
            "videoCallModeEnabled", "streamingMode", "phantomPowerPersist", "mainOutputsLevel", "mainOutputsMuted",
            "mainOutputsDimmed", "mainOutputMonoEnabled", "mainOutputMonoAvailable", "ledBrightness", "ledSleepEnabled",
            "autoGainTargetLevel", "gainLumbrelGoodColour", "gainLumbrelClipColour", "supportsMultiChannelAutoGain",
            "autoGainCountIn", "hasMetering" }));
    EXPECT_EQ(static_cast<juce::int64>(node["productId"]), 0x80000001LL) << "the top bit makes no negative number";
    EXPECT_EQ(node["directMonitorMode"].toString(), "") << "a mode without a name";
    EXPECT_EQ(static_cast<double>(node["mainOutputsLevel"]), -128.0);
    EXPECT_EQ(static_cast<double>(node["autoGainTargetLevel"]), 0.0);
    EXPECT_EQ(node["gainLumbrelGoodColour"].toString(), "green");
    EXPECT_EQ(node["gainLumbrelClipColour"].toString(), "red");
    EXPECT_EQ(node["streamingMode"].toString(), "streaming");
    EXPECT_EQ(node["autoGainCountIn"].toString(), "10s");
    EXPECT_EQ(static_cast<int>(node["selectedInputId"]), 3);

    EXPECT_EQ(childTypes(node),
        juce::StringArray({ "InterfaceMode", "DigitalIo", "Clocks", "Inputs", "Outputs", "RoutingSources", "Routings",
            "Mixer", "Talkback", "StaticMonitorSwitching", "CustomChannelNames" }));

    const auto interfaceMode = node.getChildWithName("InterfaceMode");
    EXPECT_EQ(interfaceMode["activeMode"].toString(), "main");
    ASSERT_EQ(interfaceMode.getNumChildren(), 2);
    EXPECT_EQ(propertyNames(interfaceMode.getChild(1)), juce::StringArray({ "name", "available" }));
    EXPECT_FALSE(static_cast<bool>(interfaceMode.getChild(1)["available"]));

    const auto digitalIo = node.getChildWithName("DigitalIo");
    EXPECT_EQ(digitalIo.getNumChildren(), 2);
    EXPECT_TRUE(digitalIo.getChild(0).hasType("AvailableMode"));

    const auto clocks = node.getChildWithName("Clocks");
    EXPECT_EQ(propertyNames(clocks),
        juce::StringArray(
            { "clockSource", "syncState", "externalClockFollowEnabled", "externalClockFollowAvailable" }));
    EXPECT_EQ(clocks["syncState"].toString(), "synced");
    EXPECT_EQ(propertyNames(clocks.getChild(1)), juce::StringArray({ "name", "id" }));
    EXPECT_EQ(clocks.getChild(1)["name"].toString(), "S/PDIF");

    const auto routings = node.getChildWithName("Routings");
    ASSERT_EQ(routings.getNumChildren(), 3) << "a route from no source is not written";
    EXPECT_EQ(Routing::fromValueTree(routings.getChild(0)), route(1, 2));
    EXPECT_EQ(Routing::fromValueTree(routings.getChild(1)), route(1, 7));
    EXPECT_EQ(Routing::fromValueTree(routings.getChild(2)), route(3, 5));
}

TEST(DeviceTree, SnapshotReadsBackEqualWithoutItsActiveMix)
{
    DeviceState state;
    state.productId = 0x80000001u;
    state.productName = "Tamberly Hexor 4th Gen";
    state.serialNumber = "S9";
    state.needsFirmwareUpdate = true;
    state.needsAppUpdate = true;
    InputChannel input;
    input.id = vov::SourceId { 1 };
    input.name = "Analogue 1";
    input.shortName = "A1";
    input.controls.phantomPower = true;
    state.inputGroups = { { "Analogue", { input } } };
    const MonoOutputChannel line { "Line 1", "L1", vov::DestinationId { 10 }, OutputType::line, {} };
    state.outputGroups = { { "Analogue outputs", 0, { line } } };
    state.routingSourceGroups = { { "Inputs",
        { MonoRoutingSource { vov::SourceId { 1 }, "Analogue 1" },
            StereoRoutingSource { true, "1-2", { vov::SourceId { 1 }, "L" }, { vov::SourceId { 2 }, "R" } } } } };
    state.routings = { route(std::nullopt, 4), route(1, 2), route(1, 7) };
    MonoMixerChannel channel;
    channel.id = vov::SourceId { 1 };
    channel.controls.level = utils::Level { 1.0f };
    auto mix = Mix::fromVovMix({ vov::MixId { 0 }, "Mix A", vov::SourceId { 20 }, vov::SourceId { 21 } });
    mix.groups = { { "Analogue", { channel } } };
    mix.controls.mute = Mute { true };
    state.mixes = { mix };
    state.sampleRate = 96000;
    state.directMonitorMode = vov::DirectMonitorMode::stereo;
    state.selectedInput = vov::SourceId { 1 };
    state.mainOutputsLevel = utils::Level { 0.0f };
    state.mainOutputMono = vov::ValueWithAvailability<vov::Enabled> { vov::Enabled { false }, vov::Available { true } };
    state.clockSource = vov::Clock::Id { 1 };
    state.clocks
        = { { vov::Clock::Id { 0 }, "Internal", std::nullopt }, { vov::Clock::Id { 1 }, "ADAT", std::nullopt } };
    state.clockSyncState = ClockSyncState::syncing;
    state.talkback = Talkback { true, { { vov::MixId { 0 }, true } }, std::nullopt };
    DynamicMonitorSwitching switching;
    switching.activeGroup = vov::MonitorGroup::alternate;
    switching.groups[vov::MonitorGroup::alternate]
        = { { vov::DestinationId { 10 }, vov::SourceId::invalid, utils::Level { 1.0f } } };
    state.monitorSwitching = switching;
    state.digitalIoMode = vov::DigitalIoMode::opticalSpdif;
    state.availableDigitalIoModes = { vov::DigitalIoMode::opticalSpdif };
    state.interfaceMode = vov::ValueWithOptions<vov::InterfaceModeType> { vov::InterfaceModeType::adatExpansion,
        { { vov::InterfaceModeType::adatExpansion, vov::Available { true } } } };
    state.ledBrightness = vov::LedBrightness::low;
    state.ledSleep = vov::Enabled { false };
    state.customNames
        = { customChannelName::StereoEntry { "Keys", { vov::SourceId { 1 }, {} }, { vov::SourceId { 2 }, "" } } };
    state.gainLumbrelColours = { { vov::GainLumbrelState::clip, { true, true, true } } };
    state.autoGainTargetLevel = utils::Level { 1.0f };
    state.autoGainCountIn = AutoGainCountIn::off;
    state.supportsMultiChannelAutoGain = true;
    state.mixerAvailable = true;
    state.mixerHasRoutableSources = true;
    state.hasMetering = true;
    state.mixerChannelsRemaining = 5;

    const auto read = DeviceState::build(juce::ValueTree::fromXml(buildDeviceTree(state).toXmlString()));
    auto expected = state;
    expected.routings.remove(0);
    EXPECT_TRUE(read == expected);
    EXPECT_EQ(read.mixes[0].colour, MixColour::red);

    state.activeMix = vov::MixId { 0 };
    EXPECT_EQ(DeviceState::build(buildDeviceTree(state)).activeMix, std::nullopt);
    EXPECT_TRUE(DeviceState::build(juce::ValueTree("Device")) == DeviceState {}) << "what is missing stays empty";
}

TEST(DeviceTree, GainRingColoursByLamps)
{
    struct Case
    {
        vov::GainLumbrelColour lamps;
        const char* stored;
    };
    const Case cases[] = {
        { { true, false, false }, "red" },
        { { false, true, false }, "green" },
        { { true, true, false }, "amber" },
        { { false, false, true }, "blue" },
        { { true, false, true }, "pink" },
        { { false, true, true }, "lightBlue" },
        { { true, true, true }, "lightPink" },
        { { false, false, false }, nullptr },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.stored == nullptr ? "off" : c.stored);
        DeviceState state;
        state.gainLumbrelColours = { { vov::GainLumbrelState::high, c.lamps } };
        const auto node = buildDeviceTree(state);
        if (c.stored == nullptr)
            EXPECT_FALSE(node.hasProperty("gainLumbrelPreClipColour"));
        else
            EXPECT_EQ(node["gainLumbrelPreClipColour"].toString(), c.stored);
    }
}

TEST(DeviceTree, SectionsWithEmptyListsAreLeftOut)
{
    DeviceState state;
    state.clockSource = vov::Clock::Id { 2 };
    state.clockSyncState = ClockSyncState::syncing;
    state.digitalIoMode = vov::DigitalIoMode::opticalSpdif;
    const auto node = buildDeviceTree(state);
    EXPECT_FALSE(node.getChildWithName("Clocks").isValid());
    EXPECT_FALSE(node.getChildWithName("DigitalIo").isValid());
}

TEST(DeviceTree, SnapshotEquality)
{
    DeviceState a;
    a.customNames = { customChannelName::MonoEntry { vov::SourceId { 1 }, "A" },
        customChannelName::MonoEntry { vov::SourceId { 2 }, "B" } };
    a.gainLumbrelColours = { { vov::GainLumbrelState::low, { true, false, false } },
        { vov::GainLumbrelState::clip, { false, false, true } } };
    auto b = a;
    b.gainLumbrelColours.clear();
    b.gainLumbrelColours.emplace(vov::GainLumbrelState::clip, vov::GainLumbrelColour { false, false, true });
    b.gainLumbrelColours.emplace(vov::GainLumbrelState::low, vov::GainLumbrelColour { true, false, false });
    EXPECT_EQ(a, b);

    std::swap(b.customNames[0], b.customNames[1]);
    EXPECT_NE(a, b);

    auto c = a;
    c.activeMix = vov::MixId { 0 };
    EXPECT_NE(a, c);
    auto d = a;
    d.mainOutputsLevel = utils::Level { std::nanf("") };
    EXPECT_NE(d, d) << "a level that is not a number equals nothing";
}

} // namespace

} // namespace deviceTreeTests
} // namespace tamberly
