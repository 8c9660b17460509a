/*
 * Checks how the device held by a Model becomes the configuration for a phone, and how that
 * configuration becomes a tree of AES70 objects. Small builders make channels and a DeviceState.
 * The Shown fixture puts the state into its Model and reads a RemoteDeviceConfiguration back, so
 * those tests compare plain values. Tree builds the objects from the same configuration and looks
 * at what an in-memory connection carried. The model must hold a device, through show() or a
 * connected simulated one, before a configuration is read or a tree is built, and a later change
 * to a DeviceState counts only after another show().
 */
#include "app/remote/Aes70Device.h"
#include "app/remote/RemoteDeviceConfiguration.h"

#include "RemoteTreeTestSupport.h"
#include "SimulatedDeviceShown.h"

#include "device/models/VirtualDuon4thGen.h"
#include "korvalund/oca/testkit/RecordingControlAdapter.h"
#include "model/testsupport/Ids.h"
#include "model/Model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace remoteDeviceConfigurationTests
{

namespace
{

using namespace tamberly;
namespace oca = korvalund::oca;

using test::source;
using test::destination;
using ocp1TestSupport::bytes;

InputChannel input(int id, InputChannel::Type type, const juce::String& name)
{
    InputChannel channel;
    channel.id = source(id);
    channel.type = type;
    channel.name = name;
    return channel;
}

MonoOutputChannel output(int id, OutputType type, const juce::String& name)
{
    MonoOutputChannel channel;
    channel.id = destination(id);
    channel.type = type;
    channel.name = name;
    channel.controls.level = utils::Level { 1.0f };
    return channel;
}

MonoMixerChannel mixerChannel(int id, InputChannel::Type type, const juce::String& name)
{
    MonoMixerChannel channel;
    channel.id = source(id);
    channel.type = type;
    channel.name = name;
    channel.isAvailable = true;
    return channel;
}

// A device of the product with the given inputs and outputs, nothing else.
DeviceState deviceOf(unsigned product, juce::Array<InputChannel> inputs = {}, juce::Array<OutputChannel> outputs = {})
{
    DeviceState state;
    state.productId = product;
    // There is one group for each direction even when the list is empty, so a device without
    // channels has an empty group, not a missing one. Serial number, mixes, routings and names
    // keep their defaults until a test sets them.
    state.inputGroups = { InputGroup { "Inputs", std::move(inputs) } };
    state.outputGroups = { OutputGroup { "Outputs", 0, std::move(outputs) } };
    return state;
}

// Keeps the order of the configurations, so comparing the result checks the order of the blocks as
// well as their names.
std::vector<std::string> namesOf(const oca::InputChannelConfigs& configs)
{
    std::vector<std::string> names;
    for (const auto& [id, config] : configs)
        names.push_back(config.name);
    return names;
}

// Each test gets its own model. configuration() is worked out anew from the model at each call and
// returned by value, so a result taken earlier does not follow a later show(). It dereferences
// what fromModel() returns, so a device has to be in the model by then.
struct Shown : testing::Test
{
    void show(const DeviceState& state) { model.setDevice(state); }
    oca::RemoteDeviceConfiguration configuration() { return *oca::RemoteDeviceConfiguration::fromModel(model); }

    Model model;
};

TEST_F(Shown, ProductRulesForIdentityDirectMonitorAndMainOutputs)
{
    struct Case
    {
        unsigned product;
        std::optional<std::string> serial;
        std::vector<std::string> variants;
        bool directMonitor;
        bool mainOutputs;
        std::vector<std::string> groups;
    };
    // The rows differ in one thing at a time: 0x4E19 with "SY0001" has the variant, the same
    // product with "sy0001" or no serial has none, and neither has 0x4E18 with "SY0001". So the
    // variant needs both the product and the upper-case start of the serial.
    const Case cases[] = {
        { 0x4E19, "SY0001", { "orvane" }, true, false, {} },
        { 0x4E19, "sy0001", {}, true, false, {} },
        { 0x4E19, std::nullopt, {}, true, false, {} },
        { 0x4E18, "SY0001", {}, true, false, {} },
        { 0x4E12, "SY0001", {}, false, false, {} },
        { 0x4E01, std::nullopt, {}, false, true, {} },
        { 0x4E14, std::nullopt, {}, false, true, { "main", "alt" } },
        { 0x4E1E, std::nullopt, {}, false, true, { "main", "alt1", "alt2" } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << std::hex << c.product << " " << c.serial.value_or("-"));
        auto state = deviceOf(c.product);
        state.serialNumber = c.serial;
        // The mute and the monitor switching are set for every row, also for products that have no
        // main outputs, so a missing block or a missing group list comes from the product and not
        // from an empty state.
        state.mainOutputsMuted = true;
        StaticMonitorSwitching switching;
        switching.enabled = true;
        switching.activeGroup = vov::MonitorGroup::alternate;
        state.monitorSwitching = switching;
        show(state);
        const auto config = configuration();
        EXPECT_EQ(config.deviceInfo.variantAttributes, c.variants);
        EXPECT_EQ(config.deviceInfo.serialNumber, c.serial.value_or(""));
        // This has to be an ASSERT: a wrong has_value() ends the test here, before the lines below
        // dereference an empty optional. The same holds for the main outputs and the monitor
        // groups.
        ASSERT_EQ(config.settings.directMonitor.has_value(), c.directMonitor);
        if (c.directMonitor)
        {
            // The state has no direct monitor value at all, so the block exists because of the
            // product, switched off and without a mode.
            EXPECT_FALSE(config.settings.directMonitor->enabled) << "off without a value";
            EXPECT_FALSE(config.settings.directMonitor->mode);
        }
        ASSERT_EQ(config.mainOutputs.has_value(), c.mainOutputs);
        if (! c.mainOutputs)
            continue;
        EXPECT_EQ(config.mainOutputs->mute, true);
        ASSERT_EQ(config.mainOutputs->activeMonitorGroup.has_value(), ! c.groups.empty());
        if (c.groups.empty())
            continue;
        std::vector<std::string> names;
        for (const auto& group : config.mainOutputs->activeMonitorGroup->groups)
            names.push_back(group.name);
        EXPECT_EQ(names, c.groups);
        // The alternate group set above comes out as group 1, both for the product with two group
        // names and for the one with three.
        EXPECT_EQ(config.mainOutputs->activeMonitorGroup->group, oca::MonitorGroup { 1 });
    }

    // Main outputs with none of the five fields are no block.
    show(deviceOf(0x4E01));
    // The same product has the block in the table above, where the mute is set, so the product
    // alone is not enough.
    EXPECT_FALSE(configuration().mainOutputs);

    // The unsupported tree's name: the reported one, else none (shown as "Unknown").
    EXPECT_EQ(oca::makeUnsupportedDeviceInfoConfig(UnsupportedDevice(0x4E10)).productId, 0x4E10u);
    EXPECT_FALSE(oca::makeUnsupportedDeviceInfoConfig(UnsupportedDevice(0x1234)).productName);
    auto named = deviceOf(0x4E10);
    named.productName = "Some Box";
    EXPECT_EQ(oca::makeUnsupportedDeviceInfoConfig(named).productName, "Some Box");
}

TEST_F(Shown, LoopbacksJoinTheInputsAfterTheLastPreamp)
{
    // Both products get the same channels and only the type of the first two inputs varies. The
    // host input "Playback 1" and the host output "Monitor" are there to be left out: no row lists
    // them.
    const auto hexor = [](unsigned product, InputChannel::Type first)
    {
        return deviceOf(product,
            { input(1, first, "Input 1"), input(2, first, "Input 2"), input(3, InputChannel::Type::adat, "Input 3"),
                input(4, InputChannel::Type::spdif, "Input 4"), input(5, InputChannel::Type::host, "Playback 1") },
            { output(0, OutputType::line, "Line 1"), output(0x606, OutputType::host, "Loopback 1"),
                output(0x607, OutputType::host, "Loopback 2"), output(9, OutputType::host, "Monitor") });
    };
    struct Case
    {
        const char* name;
        DeviceState state;
        std::vector<std::string> shown;
    };
    // With preamps as inputs 1 and 2, the loopbacks follow "Input 2" and push the ADAT and S/PDIF
    // inputs back. Without a preamp there is no such place, and they go to the end. 0x4E1A has the
    // same loopback outputs but shows none of them.
    const Case cases[] = {
        { "Hexor", hexor(0x4E1B, InputChannel::Type::preamp),
            { "Input 1", "Input 2", "Loopback 1", "Loopback 2", "Input 3", "Input 4" } },
        { "no preamp", hexor(0x4E1B, InputChannel::Type::adat),
            { "Input 1", "Input 2", "Input 3", "Input 4", "Loopback 1", "Loopback 2" } },
        { "Quarn", hexor(0x4E1A, InputChannel::Type::preamp), { "Input 1", "Input 2", "Input 3", "Input 4" } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        show(c.state);
        const auto inputs = configuration().inputs;
        EXPECT_EQ(namesOf(inputs), c.shown);
        for (const auto& [id, config] : inputs)
            if (config.type == oca::InputChannelType::loopback)
            {
                // A loopback is made from an output, so it has no preamp controls, and it reports
                // that it cannot be linked.
                EXPECT_EQ(config.linkUnavailable, 1u);
                EXPECT_FALSE(config.gain || config.phantomPower);
            }
    }

    // A stereo host pair shows only when both halves are loopbacks.
    StereoOutputChannel mixed;
    mixed.name = "Loopback 1 - 2";
    mixed.left = output(0x606, OutputType::host, "Loopback 1");
    mixed.right = output(0x607, OutputType::host, "Playback 2");
    StereoOutputChannel both = mixed;
    // Only the name of the right half differs between the two pairs. Both are called "Loopback 1 -
    // 2", so the pair's own name does not decide, and one fitting half is not enough to show that
    // half alone.
    both.right.name = "Loopback 2";
    for (const auto& [pair, shown] : { std::pair(mixed, std::vector<std::string> {}),
             std::pair(both, std::vector<std::string> { "Loopback 1", "Loopback 2" }) })
    {
        show(deviceOf(0x4E1B, {}, { pair }));
        EXPECT_EQ(namesOf(configuration().inputs), shown);
    }
}

TEST_F(Shown, InputControlsFollowTheModel)
{
    using Mode = InputChannel::Mode;
    auto twoModes = input(1, InputChannel::Type::preamp, "Analogue 1");
    // Two available modes, line and instrument, are what gives this input a mode control. On
    // 0x4E19 that is an on/off instrument switch, on 0x4E1E further down a selector that lists
    // both modes.
    twoModes.availableInputModes = { { Mode::line, vov::Available { true } }, { Mode::inst, vov::Available { true } } };
    twoModes.controls.mode = Mode::inst;
    twoModes.controls.velvane = true;
    twoModes.controls.preampGain = utils::Level { 1.0f };
    twoModes.controls.preampGainRange = vov::GainRange { utils::Level { 0.0f }, utils::Level { 1.0f } };
    twoModes.controls.linked = true;
    auto oneMode = input(2, InputChannel::Type::preamp, "Analogue 3");
    oneMode.availableInputModes = { { Mode::mic, vov::Available { true } } };
    oneMode.controls.mode = Mode::mic;
    oneMode.controls.velvane = false;
    // The gain is set but its range is left out on purpose, so that the check below sees a gain
    // without limits being dropped.
    oneMode.controls.preampGain = utils::Level { 1.0f };

    show(deviceOf(0x4E19, { twoModes, oneMode }));
    auto inputs = configuration().inputs;
    ASSERT_EQ(inputs.size(), 2u);
    const auto& first = inputs[0].second;
    EXPECT_EQ(first.instrument, true);
    EXPECT_FALSE(first.inputMode);
    ASSERT_TRUE(first.gain);
    // Level 1.0, the top of the range, reads as 0.0, and level 0.0, its bottom, as the finite
    // value -128.0.
    EXPECT_EQ(first.gain->value, 0.0);
    EXPECT_EQ(first.gain->minimum, -128.0);
    EXPECT_EQ(first.velvane->role, "VelvaneOn");
    EXPECT_EQ(first.linkMode, oca::ChannelLinkMode::stereo);
    EXPECT_EQ(first.linkUnavailable, 0u);
    const auto& second = inputs[1].second;
    EXPECT_FALSE(second.instrument || second.inputMode) << "one mode: neither";
    EXPECT_FALSE(second.gain) << "no range, no gain";
    // Only the first channel was given a linked value, and only that one reports 0, which means
    // that linking is available.
    EXPECT_EQ(second.linkUnavailable, 1u);

    // The Zeq Zenth gets the mode selector, and its first two inputs' Velvane is "ZeqLux".
    show(deviceOf(0x4E1E, { twoModes, oneMode }));
    // The references first and second point into the old contents of inputs and must not be used
    // after this assignment.
    inputs = configuration().inputs;
    ASSERT_EQ(inputs.size(), 2u);
    EXPECT_FALSE(inputs[0].second.instrument);
    ASSERT_TRUE(inputs[0].second.inputMode);
    EXPECT_EQ(inputs[0].second.inputMode->mode, oca::InputMode::inst);
    EXPECT_EQ(inputs[0].second.inputMode->availableModes,
        (std::vector<oca::InputMode> { oca::InputMode::line, oca::InputMode::inst }));
    EXPECT_EQ(inputs[0].second.velvane->role, "ZeqLux");
    // This channel is second in the list but has id 2 and the name "Analogue 3", so it is not one
    // of the device's first two inputs. Its place in the list does not make it one.
    EXPECT_EQ(inputs[1].second.velvane->role, "VelvaneOn");
}

TEST_F(Shown, OutputsRouteByMixIdentifierAsTheRoutingSourcesDo)
{
    StereoOutputChannel headphones;
    headphones.name = "Headphones";
    headphones.left = output(2, OutputType::headphones, "Headphones L");
    headphones.right = output(3, OutputType::headphones, "Headphones R");
    headphones.controls.isMuted = true;
    auto state = deviceOf(0x4E1B, {},
        { output(0, OutputType::line, "Line 1"), headphones, output(7, OutputType::host, "Loopback 1"),
            output(8, OutputType::host, "Playback") });
    // Mix identifiers apart from their left sources' numbers.
    Mix mixA;
    mixA.id = vov::MixId { 3 };
    mixA.name = "Mix A";
    mixA.leftMixerSource = source(20);
    mixA.rightMixerSource = source(21);
    // Starts as a copy of the first mix, so the identifier, the name and both sources have to be
    // replaced; one left out would make the two mixes overlap.
    Mix mixB = mixA;
    mixB.id = vov::MixId { 5 };
    mixB.name = "Mix B";
    mixB.leftMixerSource = source(22);
    mixB.rightMixerSource = source(23);
    state.mixes = { mixA, mixB };
    state.routings = { Routing { source(22), destination(2) }, Routing { source(23), destination(3) } };
    state.routingSourceGroups = { RoutingSourceGroup { "Mixes", {} } };
    for (const auto& [name, left] : { std::pair("Mix A", 20), std::pair("Mix B", 22) })
    {
        StereoRoutingSource mix;
        mix.name = name;
        mix.left = { source(left), juce::String(name) + " L" };
        mix.right = { source(left + 1), juce::String(name) + " R" };
        // Adds to the group already in the state; the group must have been put there first, since
        // getReference(0) needs an element at index 0.
        state.routingSourceGroups.getReference(0).sources.add(mix);
    }
    show(state);
    const auto config = configuration();

    EXPECT_EQ(config.routingSources, (oca::RoutingSources { { 0, "None" }, { 3, "Mix A" }, { 5, "Mix B" } }));
    ASSERT_EQ(config.outputs.size(), 4u) << "the host output without \"Loopback\" has no block";
    const auto& line = config.outputs[0].second;
    // An output without a routing gets 0, the number of "None" in the routing sources, so the
    // phone still has an entry to select.
    EXPECT_EQ(line.routedSource, 0);
    EXPECT_TRUE(line.splitToMono);
    const auto& left = config.outputs[1].second;
    const auto& right = config.outputs[2].second;
    // Source 22 is the left side of Mix B, whose identifier is 5. Giving 22 here would name a
    // number that the routing sources do not list; the right side arrives at the same 5 from
    // source 23.
    EXPECT_EQ(left.routedSource, 5) << "the mix's identifier, which the routing sources list";
    EXPECT_EQ(right.routedSource, 5);
    // Both halves carry the pair's name and not their own "Headphones L" and "Headphones R".
    EXPECT_EQ(left.name, "Headphones");
    EXPECT_EQ(right.name, "Headphones");
    // Only the left half of a pair is enabled, while the mute, set once on the pair, is shown on
    // both halves.
    EXPECT_TRUE(left.enabled);
    EXPECT_FALSE(right.enabled);
    EXPECT_FALSE(left.splitToMono || right.splitToMono);
    EXPECT_EQ(left.mute, true);
    EXPECT_EQ(right.mute, true);
    EXPECT_EQ(config.outputs[3].second.type, oca::OutputChannelType::loopback);

    // The Duon routes no output from the phone.
    state.productId = 0x4E19;
    // Nothing but the product number has changed, so the routings that gave 5 above are still in
    // the state.
    show(state);
    for (const auto& [id, output] : configuration().outputs)
        EXPECT_FALSE(output.routedSource);
    // The list starts with "None" also without mixes.
    show(deviceOf(0x4E1B));
    EXPECT_EQ(configuration().routingSources, (oca::RoutingSources { { 0, "None" } }));
}

TEST_F(Shown, MixerChannelsAreOrderedByKindAndHiddenOnlyWithRoutableSources)
{
    auto state = deviceOf(0x4E1B);
    Mix mix;
    mix.id = vov::MixId { 0 };
    mix.name = "Mix A";
    mix.leftMixerSource = source(20);
    auto hidden = mixerChannel(9, InputChannel::Type::preamp, "Hidden");
    hidden.controls.hidden = true;
    StereoMixerChannel pair;
    pair.name = "Playback 1 - 2";
    pair.left = mixerChannel(30, InputChannel::Type::host, "Playback 1");
    pair.right = mixerChannel(31, InputChannel::Type::host, "Playback 2");
    pair.controls.isSplitToMono = false;
    mix.groups = { MixerChannelGroup { "Inputs",
        { mixerChannel(5, InputChannel::Type::adat, "ADAT 1"), pair,
            mixerChannel(40, InputChannel::Type::preamp, "Mic"), hidden } } };
    state.mixes = { mix };
    struct Case
    {
        bool routable;
        std::vector<std::pair<std::string, int>> shown;
    };
    // Preamps rank before host channels and those before ADAT. Among the preamps, "Hidden" (id 9)
    // gets 0 and "Mic" (id 40) gets 1 although "Mic" is listed first. The entries themselves stay
    // in the order of the mix's list; only the order number carries the rank. Without "Hidden" the
    // numbers start at 1, with no renumbering.
    const Case cases[] = {
        // The hidden channel keeps its rank: the mix only sorts by the orders.
        { true, { { "ADAT 1", 4 }, { "Playback 1", 2 }, { "Playback 2", 3 }, { "Mic", 1 } } },
        { false, { { "ADAT 1", 4 }, { "Playback 1", 2 }, { "Playback 2", 3 }, { "Mic", 1 }, { "Hidden", 0 } } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.routable);
        state.mixerHasRoutableSources = c.routable;
        show(state);
        std::vector<std::pair<std::string, int>> shown;
        for (const auto& entry : configuration().mixerChannels)
        {
            shown.emplace_back(entry.config.name, entry.config.order);
            if (entry.config.name.starts_with("Playback"))
            {
                // Both halves of the pair report a stereo link because the pair is not split to
                // mono.
                EXPECT_EQ(entry.config.linkMode.mode, oca::ChannelLinkMode::stereo);
            }
        }
        EXPECT_EQ(shown, c.shown);
    }
}

TEST_F(Shown, CustomNamesInChannelAndPairViews)
{
    auto left = input(1, InputChannel::Type::preamp, "Analogue 1");
    auto right = input(2, InputChannel::Type::preamp, "Analogue 2");
    left.controls.linked = false;
    right.controls.linked = false;
    auto state = deviceOf(0x4E19, { left, right });
    // The pair has no name of its own here, the left side is called "Keys" and the right side has
    // an empty custom name.
    state.customNames = { customChannelName::StereoEntry { "", { source(1), "Keys" }, { source(2), "" } } };
    show(state);
    std::vector<std::string> custom;
    for (const auto& [id, config] : configuration().inputs)
        custom.push_back(config.customName);
    EXPECT_EQ(custom, (std::vector<std::string> { "Keys", "" })) << "unlinked: each side's own";

    left.controls.linked = true;
    right.controls.linked = true;
    // deviceOf() put copies of the channels into the state, so setting linked on left and right
    // has no effect until the group is replaced.
    state.inputGroups = { InputGroup { "Inputs", { left, right } } };
    show(state);
    // The vector is used again and would otherwise still hold the two names of the unlinked case.
    custom.clear();
    for (const auto& [id, config] : configuration().inputs)
        custom.push_back(config.customName);
    // The empty custom name on the right falls back to the channel's name, which gives "Keys /
    // Analogue 2", and both linked channels show that same text.
    EXPECT_EQ(custom, (std::vector<std::string> { "Keys / Analogue 2", "Keys / Analogue 2" }))
        << "linked: the pair's view with the right channel's own name";
}

TEST(RemoteConversions, TablesCoverEveryModelValue)
{
    EXPECT_EQ(oca::toImpedanceMode(vov::ImpedanceMode::zeq110), oca::ImpedanceMode::ohms110);
    EXPECT_EQ(oca::toImpedanceMode(vov::ImpedanceMode::med), oca::ImpedanceMode::med);
    EXPECT_EQ(oca::toInputMode(InputChannel::Mode::line), oca::InputMode::line);
    EXPECT_EQ(oca::toInputMode(InputChannel::Mode::mic), oca::InputMode::mic);
    EXPECT_EQ(oca::toDirectMonitorMode(vov::DirectMonitorMode::stereo), oca::DirectMonitorMode::stereo);
    EXPECT_FALSE(oca::toInputChannelType(InputChannel::Type::host));
    EXPECT_FALSE(oca::toOutputChannelType(OutputType::mixer));
    // For a host output the second argument is asked, and its false leaves the output without a
    // type.
    EXPECT_FALSE(oca::toOutputChannelType(OutputType::host, [] { return false; }));
    EXPECT_EQ(oca::toAutoGainState(AutoGainState::countingIn), oca::AutoGainState::off);
    EXPECT_EQ(oca::toAutoGainState(std::nullopt), oca::AutoGainState::off);
    EXPECT_EQ(oca::toAutoGainState(AutoGainState::failure), oca::AutoGainState::error);
    EXPECT_EQ(oca::fromAutoGainState(oca::AutoGainState::error), AutoGainState::failure);
    // The way back is not the inverse for every value: countingIn becomes off, and off becomes no
    // value. Only failure and error are checked here in both directions.
    EXPECT_FALSE(oca::fromAutoGainState(oca::AutoGainState::off));
}

// The tree on a device of its own, read back through an in-memory connection.
struct Tree : Shown, remoteTreeTestSupport::TreeFixture
{
    void build()
    {
        // The subscription comes before the count is read, so that a flush it causes is not taken
        // for one of the build.
        subscribe(aes70::object_numbers::root_block);
        flushesBefore = connection.get_flush_count();
        buildAes70Device(current, device, adapter, configuration());
    }

    std::shared_ptr<korvalund::oca::testkit::RecordingControlAdapter> adapter
        = std::make_shared<korvalund::oca::testkit::RecordingControlAdapter>();
    // Members are destroyed in reverse order, and before the base classes. So the tree goes before
    // the adapter declared above it, and before the model and the connection in the bases.
    std::shared_ptr<Aes70Device> current;
    std::size_t flushesBefore = 0;
};

TEST_F(Tree, AWholeTreeLeavesInOneFlushAndAnUnsupportedDeviceShowsItsIdentityOnly)
{
    // Input and output use 0x606 on purpose: source and destination numbers are separate ranges,
    // and the checks below need a case where they collide.
    auto state = deviceOf(0x4E1B,
        { input(0x606, InputChannel::Type::preamp, "Analogue 1"), input(2, InputChannel::Type::adat, "ADAT 1") },
        { output(0x606, OutputType::host, "Loopback 1"), output(0, OutputType::line, "Line 1") });
    state.productName = "Tamberly Hexor 4th Gen";
    Mix mix;
    mix.id = vov::MixId { 0 };
    mix.name = "Mix A";
    mix.leftMixerSource = source(20);
    mix.groups = { MixerChannelGroup { "Inputs", { mixerChannel(0x606, InputChannel::Type::preamp, "Analogue 1") } } };
    state.mixes = { mix };
    show(state);
    build();
    EXPECT_EQ(connection.get_flush_count() - flushesBefore, 1u);
    EXPECT_EQ(memberRoles(aes70::object_numbers::root_block),
        (std::vector<std::string> { "DeviceInfo", "Inputs", "Outputs", "Mixes", "Settings", "AutoGain" }));
    // Three blocks for two inputs: the loopback made from output 0x606 is the third.
    EXPECT_EQ(memberNumbers(find({ "Inputs" })).size(), 3u);
    EXPECT_EQ(memberNumbers(find({ "Outputs" })).size(), 2u);
    ASSERT_NE(current->findMixChannel(0, 0x606), nullptr);

    // One number, two blocks: the input by its source, the loopback by its destination.
    const auto input = current->findInputChannel(InputBlockKind::input, 0x606);
    const auto loopback = current->findInputChannel(InputBlockKind::loopback, 0x606);
    ASSERT_TRUE(input && loopback);
    EXPECT_NE(input, loopback);
    // Number 2 exists only as an input, so the kind has to match as well as the number.
    EXPECT_FALSE(current->findInputChannel(InputBlockKind::loopback, 2));
    std::vector<std::pair<InputBlockKind, int>> visited;
    current->forEachInputChannel(
        [&](InputBlockKind kind, int number, korvalund::oca::InputChannel&) { visited.emplace_back(kind, number); });
    // The visit follows the order of the configuration: the loopback stands after the last preamp
    // and before the ADAT input.
    EXPECT_EQ(visited,
        (std::vector<std::pair<InputBlockKind, int>> {
            { InputBlockKind::input, 0x606 }, { InputBlockKind::loopback, 0x606 }, { InputBlockKind::input, 2 } }));

    // The first tree has to leave the device before the other is built on it; otherwise the root
    // would still list its blocks.
    current.reset();
    const Aes70UnsupportedDevice unsupported(device, korvalund::oca::makeUnsupportedDeviceInfoConfig(state));
    EXPECT_EQ(memberRoles(aes70::object_numbers::root_block), (std::vector<std::string> { "UnsupportedDeviceInfo" }));
}

TEST_F(Tree, ASimulatedDuonArrivesInOneFlush)
{
    korvalund::ActionDispatcher bus;
    remoteServerTestSupport::SimulatedDeviceShown shown(model, bus);
    auto options = getTamberlyDuon4thGenOptions(VirtualDevice::InitialState::defaults);
    options.serialNumber = "SYVD0000000101";
    // Connecting the simulated device fills the model, so this test has no show() before build().
    ASSERT_TRUE(shown.connect(options));
    build();
    EXPECT_EQ(connection.get_flush_count() - flushesBefore, 1u);
    EXPECT_EQ(memberRoles(aes70::object_numbers::root_block),
        (std::vector<std::string> { "DeviceInfo", "Inputs", "Outputs", "Mixes", "Settings", "AutoGain" }));
    // The expected number comes from the model, so the test does not depend on how many inputs the
    // simulated device has.
    const auto inputs = model.getInputChannels().size();
    EXPECT_EQ(memberNumbers(find({ "Inputs" })).size(), static_cast<std::size_t>(inputs));
    EXPECT_FALSE(memberNumbers(find({ "Settings" })).empty()) << "the Duon's direct monitor";
    EXPECT_EQ(configuration().deviceInfo.variantAttributes, std::vector<std::string> { "orvane" });
}

// The tree's level sensors as meter batches reach them: each by the number it has in the tree now,
// so that one whose block has left is never announced again, also by the batches of the plan that
// found it, nor by the number it had once it is back as a new block; each reading within the
// sensor's range, announced as stored.
TEST_F(Tree, MeterBatchesReachTheSensorsTheTreeHasNowWithinTheirRange)
{
    auto state = deviceOf(0x4E1B,
        { input(1, InputChannel::Type::preamp, "Analogue 1"), input(2, InputChannel::Type::preamp, "Analogue 2") });
    Mix mix;
    mix.id = vov::MixId { 0 };
    mix.name = "Mix A";
    mix.leftMixerSource = source(20);
    mix.groups = { MixerChannelGroup { "Inputs",
        { mixerChannel(1, InputChannel::Type::preamp, "Analogue 1"),
            mixerChannel(2, InputChannel::Type::preamp, "Analogue 2") } } };
    state.mixes = { mix };
    show(state);
    build();
    // Looks the sensor up in the tree at each call, because a block that was removed and added
    // again has another object number. A channel that is not in the tree gives none.
    const auto levelOf = [&](int source)
    {
        const auto channel = current->findMixChannel(0, source);
        return channel != nullptr ? channel->getLevelSensor().get_ono() : aes70::object_numbers::none;
    };
    const auto first = levelOf(1);
    const auto second = levelOf(2);
    ASSERT_NE(first, aes70::object_numbers::none);
    ASSERT_NE(second, aes70::object_numbers::none);
    subscribe(first);
    subscribe(second);
    // Throws away what the subscriptions wrote, so that the first send() hears only its own batch.
    connection.take_written();

    const auto channelUpdate = [](int source, double value, std::uint32_t entry)
    {
        Aes70LevelUpdate update;
        update.target = Aes70LevelUpdate::Target::mixerChannel;
        // This is the mix's identifier, the same 0 that findMixChannel() gets, while source picks
        // the channel inside that mix.
        update.number = 0;
        update.source = source;
        update.left = utils::Decibels(value);
        // The place of this update in its plan: 0 for the first channel and 1 for the second, the
        // same in each batch, so a sensor found once can be found again by its entry.
        update.entry = entry;
        return update;
    };
    // Emitter and reading of each PropertyChanged that the batch sends.
    const auto send = [&](std::uint64_t plan, double firstValue, double secondValue)
    {
        current->updateLevels(
            Aes70LevelBatch { plan, 2, { channelUpdate(1, firstValue, 0), channelUpdate(2, secondValue, 1) } });
        std::vector<std::pair<aes70::OcaONo, bytes>> heard;
        for (const auto& n : ocp1TestSupport::notifications(connection.take_written()))
            heard.emplace_back(n.event.emitter, n.data);
        return heard;
    };
    const auto reading = [](float value)
    { return remoteTreeTestSupport::changed(aes70::classes::level_sensor::reading, remoteTreeTestSupport::f32(value)); };
    // The limits are read from the sensor itself, so the cases stay just outside them if the range
    // changes.
    const auto range = current->findMixChannel(0, 1)->getLevelSensor().adapter().getRange();

    struct Case
    {
        const char* name;
        double value;
        float shown;
    };
    // NaN needs a row of its own: every ordered comparison with it is false, so plain limit checks
    // would let it through. It is expected to end at the minimum.
    const Case cases[] = {
        { "within the range", -12.5, -12.5f },
        { "below it", range.minimum - 10.0, static_cast<float>(range.minimum) },
        { "above it", range.maximum + 10.0, static_cast<float>(range.maximum) },
        { "not a number", std::nan(""), static_cast<float>(range.minimum) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The second channel gets -30.0 in every round and is still announced every time, so an
        // unchanged reading is sent too. All rounds use plan 1, which makes the later rounds run
        // on sensors that the plan has already found.
        EXPECT_EQ(send(1, c.value, -30.0),
            (std::vector<std::pair<aes70::OcaONo, bytes>> {
                { first, reading(c.shown) }, { second, reading(-30.0f) } }));
        // The stored reading is asked for as well, so the announced value and the value a phone
        // reads cannot drift apart.
        EXPECT_EQ(call(first, aes70::classes::level_sensor::get_reading).answer,
            ocp1TestSupport::concat(
                { remoteTreeTestSupport::f32(c.shown), remoteTreeTestSupport::f32(static_cast<float>(range.minimum)),
                    remoteTreeTestSupport::f32(static_cast<float>(range.maximum)) }));
    }

    ASSERT_TRUE(current->removeMixerChannel(0, 2));
    // A phone that still asks for the old number's events.
    subscribe(second);
    connection.take_written();
    // The batch still carries an update for channel 2 under plan 1, so only the tree's own check
    // keeps the old number silent.
    EXPECT_EQ(send(1, -12.0, -30.0), (std::vector<std::pair<aes70::OcaONo, bytes>> { { first, reading(-12.0f) } }))
        << "the plan that found the sensor announces it no more";

    // Only the tree lost the block; the model still has the channel, so its configuration can be
    // taken from there to add it again.
    const auto channels = configuration().mixerChannels;
    const auto entry = std::find_if(
        channels.begin(), channels.end(), [](const oca::MixerChannelEntry& each) { return each.source.value() == 2; });
    ASSERT_NE(entry, channels.end());
    ASSERT_TRUE(current->addMixerChannel(0, 2, entry->config));
    const auto back = levelOf(2);
    // If the new block had the old number, the checks below could not tell the two apart.
    ASSERT_NE(back, second);
    subscribe(back);
    connection.take_written();
    // The phone now listens to the old number and the new one, so this silence means that nothing
    // was sent for channel 2, not that nobody asked.
    EXPECT_EQ(send(1, -12.0, -30.0), (std::vector<std::pair<aes70::OcaONo, bytes>> { { first, reading(-12.0f) } }))
        << "nor by its old number once its block is back";
    // A new plan number makes the tree look its entries up again, so channel 2 is heard under its
    // new number and not under the old one.
    EXPECT_EQ(send(2, -12.0, -30.0),
        (std::vector<std::pair<aes70::OcaONo, bytes>> { { first, reading(-12.0f) }, { back, reading(-30.0f) } }))
        << "the next plan finds the new block";
}

} // namespace

} // namespace remoteDeviceConfigurationTests
