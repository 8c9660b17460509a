/*
 * Drives a DeviceModel from both sides and checks the object tree it publishes for outputs, mixes,
 * mixer channels and inputs. Remote calls go in through the tree and must reach the recording
 * adapter as application ids and limited values, while update calls on the model's objects must
 * come out as property events. Each test gets a new device, adapter and model, and subscribes with
 * watch before it expects events. Several tests also pin down member order, roles and the refusal
 * of duplicate keys.
 */
#include "RemoteTreeTestSupport.h"

#include "korvalund/oca/DeviceModel.h"
#include "korvalund/oca/testkit/RecordingControlAdapter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace outputAndMixTests
{

namespace
{

using namespace remoteTreeTestSupport;
using namespace korvalund::oca;
using korvalund::oca::testkit::RecordedCall;
using korvalund::oca::testkit::RecordingControlAdapter;
namespace ids = aes70::classes;

using Calls = std::vector<RecordedCall>;
using Events = std::vector<bytes>;
using Roles = std::vector<std::string>;

// The ids deliberately differ from the positions: position 0 is source 3, position 1 is source 0
// and position 2 is source 7, so mixing up the two shows in a test.
const RoutingSources sources { { 3, "Analogue 1" }, { 0, "Off" }, { 7, "Playback 1" } };

// The mix id is 2 whichever mix the channel is later added to, and without a pan argument the
// channel gets no Pan member.
MixerChannelConfig channelConfig(int source, int order, std::optional<float> pan = std::nullopt)
{
    MixerChannelConfig config;
    config.name = "Source " + std::to_string(source);
    config.customName = "Mine";
    config.group = "Inputs";
    config.mixId = 2;
    config.sourceId = source;
    config.order = order;
    config.gain = utils::Decibels(-6);
    config.pan = pan;
    return config;
}

struct ChannelTree : TreeFixture
{
    std::shared_ptr<RecordingControlAdapter> control = std::make_shared<RecordingControlAdapter>();
    std::shared_ptr<DeviceModel> model
        = makeDeviceModel(device, control, {}, {}, std::nullopt, std::chrono::milliseconds(10000));

    // Subscribes to the block and its members.
    template <class Block>
    std::shared_ptr<Block> watch(std::shared_ptr<Block> block)
    {
        EXPECT_TRUE(block);
        // The check above does not end the test, so a null block is skipped here and handed back
        // to the caller. Taking the events afterwards lets the test start from an empty list.
        if (block)
            subscribeTree(*block);
        takeEvents();
        return block;
    }
};

struct OutputAndMixFixture : testing::Test, ChannelTree
{
};

TEST_F(OutputAndMixFixture, OutputMembersFollowTheConfiguration)
{
    struct Case
    {
        const char* name;
        OutputChannelConfig config;
        RoutingSources sources;
        Roles roles;
        std::uint16_t position;
    };
    const Roles fixed { "Name", "Type", "SplitToMono", "Level", "RoutedSource" };
    // The position is looked up in the source list. With nothing routed it is that of source 0,
    // here 1; if the list has no source 0, or the routed id is not in it, the position falls back
    // to 0.
    const Case cases[] = {
        { "neither gain nor mute, nothing routed", { 1, "Line 1", OutputChannelType::line }, sources, fixed, 1 },
        { "with gain and mute, routed",
            { 2, "Phones", OutputChannelType::headphones, 7, false, true, utils::Decibels(-3), true }, sources,
            { "Name", "Type", "SplitToMono", "Level", "RoutedSource", "Gain", "Mute" }, 2 },
        { "nothing routed and no source 0", { 3, "Loop", OutputChannelType::loopback }, { { 3, "A" }, { 7, "B" } },
            fixed, 0 },
        { "routed from a source it cannot have", { 4, "ADAT", OutputChannelType::adat, 9 }, sources, fixed, 0 },
    };
    int index = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto output = model->addOutputChannel(index, c.config, c.sources);
        ASSERT_TRUE(output);
        // The model's key starts at 0 but the role at 1, so the output under key 0 has the role
        // "1". The increment also selects the key for the next case.
        EXPECT_EQ(roleOf(output->get_ono()), std::to_string(++index));
        EXPECT_EQ(memberRoles(output->get_ono()), c.roles);
        EXPECT_EQ(call(child(output->get_ono(), "Type"), ids::string_sensor::get_string).answer,
            str(remoteName(c.config.type)));
        // A switch answers with its position and the limits of its range; three sources give 0 to
        // 2.
        EXPECT_EQ(call(child(output->get_ono(), "RoutedSource"), ids::switch_::get_position).answer,
            concat({ u16(c.position), u16(0), u16(static_cast<std::uint16_t>(c.sources.size() - 1)) }));
    }
    EXPECT_FALSE(model->addOutputChannel(0, { 9, "Again" }, sources));
    EXPECT_EQ(model->findOutputChannel(1)->get_impl().get_role(), "2");
}

TEST_F(OutputAndMixFixture, OutputRoutingPassesTheSourceAndIgnoresUnknownOnes)
{
    OutputChannelConfig config { 5, "Line 1", OutputChannelType::line, 3 };
    config.enabled = false;
    // Below the range on purpose: the gain is limited to -127, the minimum that the answer reports
    // next to the value.
    config.gain = utils::Decibels(-200);
    const auto output = watch(model->addOutputChannel(0, config, sources));
    const auto routing = child(output->get_ono(), "RoutedSource");
    EXPECT_EQ(call(output->get_ono(), ids::worker::get_enabled).answer, u8(0));
    EXPECT_EQ(
        call(child(output->get_ono(), "Gain"), ids::gain::get_gain).answer, concat({ f32(-127), f32(-127), f32(0) }));

    call(routing, ids::switch_::set_position, u16(2));
    // The adapter receives the output's id 5 and the source id 7, not the key 0 and the position 2
    // that was set remotely.
    EXPECT_EQ(control->take(), (Calls { { "setOutputRoutingSource", { 5, 7 } } }));
    takeEvents();
    // Source 42 is not in the list, so the position stays at 2 and no event is sent. Source 0 is
    // known and moves it to 1.
    output->updateRoutedSource(42);
    EXPECT_TRUE(takeEvents().empty());
    output->updateRoutedSource(0);
    EXPECT_EQ(takeEvents(), (Events { changed(ids::switch_::position, u16(1)) }));
    // A level is announced on each update even when it has not changed, here limited to -63 both
    // times. The enabled state further down is announced only on a real change.
    output->updateLevel(utils::Decibels(-100));
    output->updateLevel(utils::Decibels(-100));
    EXPECT_EQ(takeEvents(),
        (Events { changed(ids::level_sensor::reading, f32(-63)), changed(ids::level_sensor::reading, f32(-63)) }));
    output->updateEnablement(false);
    EXPECT_TRUE(takeEvents().empty());
    output->updateEnablement(true);
    EXPECT_EQ(takeEvents(), (Events { changed(ids::worker::enabled, u8(1)) }));
}

TEST_F(OutputAndMixFixture, AnOutputWithoutSourcesIgnoresEveryRoutingChange)
{
    const auto output = watch(model->addOutputChannel(0, { 5, "Line 1", OutputChannelType::spdif, 3 }, {}));
    const auto routing = child(output->get_ono(), "RoutedSource");
    EXPECT_EQ(memberRoles(output->get_ono()), (Roles { "Name", "Type", "SplitToMono", "Level", "RoutedSource" }));
    output->updateRoutedSource(0);
    EXPECT_TRUE(takeEvents().empty());
    // With no sources there is no id to pass on, so the remote set is answered with OK but does
    // not reach the adapter.
    EXPECT_EQ(call(routing, ids::switch_::set_position, u16(0)).status, 0);
    EXPECT_TRUE(control->take().empty());
}

TEST_F(OutputAndMixFixture, MixMembersAndRemoteSets)
{
    const auto plain = model->addMix(4, { 40, "Mix A", "Cue" });
    // Key 5, id 50 and role "1" are three different things: the key finds the mix in the model,
    // the id goes to the adapter, and the role follows from the order of adding, starting at 0.
    const auto full = watch(model->addMix(5, { 50, "Mix B", "Band", utils::Decibels(0), false }));
    ASSERT_TRUE(plain);
    EXPECT_FALSE(model->addMix(4, { 41, "Again" }));
    EXPECT_EQ(roleOf(plain->get_ono()), "0");
    EXPECT_EQ(roleOf(full->get_ono()), "1");
    EXPECT_EQ(memberRoles(plain->get_ono()), (Roles { "Name", "CustomName", "LeftMeter", "RightMeter", "Channels" }));
    EXPECT_EQ(memberRoles(full->get_ono()),
        (Roles { "Name", "CustomName", "LeftMeter", "RightMeter", "Gain", "Mute", "Channels" }));

    const auto name = child(full->get_ono(), "CustomName");
    const auto set = call(name, ids::string_actuator::set_setting, str("Drums"));
    // The name cannot be changed remotely. The event repeats the old text "Band", so a controller
    // that already shows "Drums" is set back to the real value.
    EXPECT_EQ(set.events, (Events { changed(ids::string_actuator::setting, str("Band")) }));
    EXPECT_EQ(call(name, ids::worker::get_enabled).answer, u8(0));

    const auto gain = child(full->get_ono(), "Gain");
    call(gain, ids::gain::set_gain, f32(3));
    call(gain, ids::gain::set_gain, f32(3));
    call(gain, ids::gain::set_gain, f32(20));
    call(child(full->get_ono(), "Mute"), ids::mute::set_state, u8(1));
    // Three gain sets lead to two calls: the second 3 equals the current gain and is not
    // forwarded, and 20 is limited to the maximum of 6.
    EXPECT_EQ(control->take(),
        (Calls { { "setMixGain", { 50, 3 } }, { "setMixGain", { 50, 6 } }, { "setMixMute", { 50, 1 } } }));
    EXPECT_EQ(roleOf(child(full->get_ono(), "Channels")), "Channels");

    int visited = 0;
    model->forEachMix(
        [&](int index, Mix& mix)
        {
            EXPECT_EQ(index, visited++ == 0 ? 4 : 5);
            (void)mix;
        });
    EXPECT_EQ(visited, 2);
}

TEST_F(OutputAndMixFixture, ChannelsStayOrderedByOrderThenSource)
{
    const auto mix = watch(model->addMix(2, { 2, "Mix", "" }));
    const auto channels = child(mix->get_ono(), "Channels");
    subscribe(channels);
    // The names of the listed channels, in member order.
    const auto sourcesInOrder = [&]
    {
        std::vector<std::string> names;
        for (const auto ono : memberNumbers(channels))
        {
            const auto text = call(child(ono, "Name"), ids::string_sensor::get_string).answer;
            // A string answer starts with its 16-bit length, which is skipped here.
            names.emplace_back(text.begin() + 2, text.end());
        }
        return names;
    };
    ASSERT_TRUE(model->addMixerChannel(2, 7, channelConfig(7, 2)));
    ASSERT_TRUE(model->addMixerChannel(2, 3, channelConfig(3, 1)));
    takeEvents();
    // Source 5 has the same order as source 3 and a lower one than source 7, so it belongs between
    // them although it was added last.
    ASSERT_TRUE(model->addMixerChannel(2, 5, channelConfig(5, 1)));
    EXPECT_EQ(takeEvents().size(), 2u);
    EXPECT_EQ(sourcesInOrder(), (Roles { "Source 3", "Source 5", "Source 7" }));

    EXPECT_FALSE(model->addMixerChannel(2, 5, channelConfig(5, 0)));
    EXPECT_TRUE(takeEvents().empty());
    EXPECT_FALSE(model->addMixerChannel(9, 5, channelConfig(5, 0)));

    EXPECT_TRUE(model->removeMixerChannel(2, 3));
    EXPECT_EQ(sourcesInOrder(), (Roles { "Source 5", "Source 7" }));
    EXPECT_FALSE(model->removeMixerChannel(2, 3));
    EXPECT_FALSE(model->removeMixerChannel(9, 5));
    EXPECT_FALSE(model->findMixChannel(2, 3));
    EXPECT_EQ(model->findMixChannel(2, 7)->get_impl().get_role(), "2");

    ASSERT_TRUE(model->addMixerChannel(2, 4, channelConfig(4, 2)));
    // Sources -4, 4 and 7 share order 2 and are sorted as signed numbers, so -4 comes first among
    // them, after source 5 with order 1.
    ASSERT_TRUE(model->addMixerChannel(2, -4, channelConfig(-4, 2)));
    EXPECT_EQ(sourcesInOrder(), (Roles { "Source 5", "Source -4", "Source 4", "Source 7" }));
}

TEST_F(OutputAndMixFixture, MixerChannelMembersAndConversions)
{
    const auto mix = model->addMix(2, { 2, "Mix", "" });
    auto fixedConfig = channelConfig(5, 1, 0.0f);
    // Marking link mode and pan as fixed keeps both members in the tree, but remote sets on them
    // must not reach the adapter.
    fixedConfig.linkMode.fixed = 1;
    fixedConfig.panFixed = 1;
    const auto withPan = watch(model->addMixerChannel(2, 5, fixedConfig));
    const auto withoutPan = model->addMixerChannel(2, 6, channelConfig(6, 3));
    const Roles nine { "Name", "CustomName", "Group", "LinkMode", "Level", "Gain", "Mute", "Solo", "EffectiveMute" };
    auto ten = nine;
    // Index 6 puts Pan between Gain and Mute. Member order is part of what is compared, so the
    // place matters.
    ten.insert(ten.begin() + 6, "Pan");
    EXPECT_EQ(memberRoles(withoutPan->get_ono()), nine);
    EXPECT_EQ(memberRoles(withPan->get_ono()), ten);
    EXPECT_EQ(roleOf(withPan->get_ono()), "1");

    const auto link = child(withPan->get_ono(), "LinkMode");
    EXPECT_EQ(call(link, ids::worker::get_enabled).answer, u8(0));
    call(link, ids::switch_::set_position, u16(1));
    call(child(withPan->get_ono(), "Pan"), ids::pan_balance::set_position, f32(0.5f));
    EXPECT_TRUE(control->take().empty());

    const auto gain = child(withoutPan->get_ono(), "Gain");
    call(gain, ids::gain::set_gain, f32(12));
    call(child(withoutPan->get_ono(), "Solo"), ids::boolean_actuator::set_setting, u8(1));
    // The arguments are mix, source and value; the gain of 12 arrives limited to 6.
    EXPECT_EQ(
        control->take(), (Calls { { "setMixerChannelGain", { 2, 6, 6 } }, { "setMixerChannelSolo", { 2, 6, 1 } } }));

    takeEvents();
    struct Case
    {
        const char* name;
        std::function<void()> update;
        Events expected;
    };
    // The cases share one channel and run in sequence, so each starts from the state the one
    // before left behind. Pan that is not a number becomes -1, the left end, which counts as a
    // change because the previous case left it at 1.
    const Case cases[] = {
        { "gain above the range", [&] { withPan->updateGain(utils::Decibels(10)); },
            { changed(ids::gain::gain_property, f32(6)) } },
        { "pan beyond the right", [&] { withPan->updatePan(2.0f); }, { changed(ids::pan_balance::position, f32(1)) } },
        { "pan not a number", [&] { withPan->updatePan(std::nanf("")); },
            { changed(ids::pan_balance::position, f32(-1)) } },
        { "level twice",
            [&]
            {
                withPan->updateLevel(utils::Decibels(-10));
                withPan->updateLevel(utils::Decibels(-10));
            },
            { changed(ids::level_sensor::reading, f32(-10)), changed(ids::level_sensor::reading, f32(-10)) } },
        { "effective mute", [&] { withPan->updateEffectiveMute(true); },
            { changed(ids::boolean_sensor::reading, u8(1)) } },
        { "disabled once",
            [&]
            {
                withPan->updateEnablement(false);
                withPan->updateEnablement(false);
            },
            { changed(ids::worker::enabled, u8(0)) } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        c.update();
        EXPECT_EQ(takeEvents(), c.expected);
    }
    (void)mix;
}

TEST_F(OutputAndMixFixture, InputsAreKeptUnderTheirIndexWithRolesFromTheirOrdinal)
{
    // The keys are unsorted to show that neither roles nor iteration sort by them: key 20 is added
    // third and so gets the role "3", and forEachInputChannel visits 30, 10, 20.
    for (const int index : { 30, 10, 20 })
    {
        InputChannelConfig config;
        config.id = index;
        ASSERT_TRUE(model->addInputChannel(index, config));
    }
    InputChannelConfig again;
    EXPECT_FALSE(model->addInputChannel(10, again));
    EXPECT_EQ(memberNumbers(find({ "Inputs" })).size(), 3u);
    EXPECT_EQ(model->findInputChannel(20)->get_impl().get_role(), "3");
    EXPECT_FALSE(model->findInputChannel(40));
    std::vector<int> order;
    model->forEachInputChannel([&](int index, InputChannel&) { order.push_back(index); });
    EXPECT_EQ(order, (std::vector<int> { 30, 10, 20 }));
}

TEST_F(OutputAndMixFixture, TeardownLeavesNoObjectOnTheDevice)
{
    model->addInputChannel(1, {});
    model->addOutputChannel(1, { 1, "Line" }, sources);
    model->addMix(1, { 1, "Mix" });
    model->addMixerChannel(1, 3, channelConfig(3, 1, 0.0f));
    // This reference keeps the channel alive past the model, so the check on its number shows that
    // it was taken off the device and not merely destroyed.
    const auto kept = model->findMixChannel(1, 3);
    model.reset();
    EXPECT_EQ(memberNumbers(100).size(), 0u);
    EXPECT_EQ(kept->get_ono(), aes70::object_numbers::none);
    for (aes70::OcaONo ono = 4096; ono < 4300; ++ono)
        EXPECT_EQ(device.find_object(ono), nullptr);
}

} // namespace

} // namespace outputAndMixTests
