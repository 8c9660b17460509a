/*
 * Checks how an input channel appears to a remote controller as a block of named members, and how
 * values travel both ways through it. Each fixture test builds a configuration, puts the channel
 * into a device tree and subscribes to it. It then sends remote calls and compares the answers and
 * the calls the recording adapter received, or changes the channel from the device side and
 * compares the events sent out. Reading the adapter record or the event queue also empties it, so
 * a table row sees only what it caused. The tables of sets and updates run on one channel, so
 * their rows depend on the values earlier rows left.
 */
#include "RemoteTreeTestSupport.h"

#include "korvalund/oca/InputChannel.h"
#include "korvalund/oca/testkit/RecordingControlAdapter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace inputChannelTests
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

// Sets no optional part, so the channel has only the members that exist regardless of
// configuration. The identifier 12 comes back as the first argument of every adapter call expected
// below.
InputChannelConfig minimal()
{
    InputChannelConfig config;
    config.id = 12;
    config.name = "Analogue 1";
    config.customName = "Vox";
    return config;
}

// A part exists once its field holds a value, even a false one: pad = false yields a Pad member
// that starts off, while an unset pad yields no member. A part added here also needs its role in
// the list of MembersFollowTheConfiguration.
InputChannelConfig everyPart()
{
    auto config = minimal();
    config.safe = false;
    config.phantomPower = true;
    config.pad = false;
    config.autoGain = InputChannelConfig::AutoGain { AutoGainState::success, 0.5f };
    // The last text is the role of the on/off member, so it is the name a remote finds it by. The
    // mode may be left out, and then no VelvaneMode member is built.
    config.velvane = InputChannelConfig::Velvane { true, VelvaneMode::presenceDrive, "VelvaneOn" };
    config.instrument = false;
    config.insert = false;
    config.highPassFilter = true;
    // The current mode comes first, then the modes on offer in switch order. Mic is second in the
    // list, so the switch starts at position 1.
    config.inputMode = InputChannelConfig::InputModeConfig { InputMode::mic, { InputMode::inst, InputMode::mic } };
    config.linkMode = ChannelLinkMode::stereo;
    // Minimum, maximum and starting value, in that order. A remote reads them back with the
    // current value first: 24, 0, 60.
    config.gain = InputChannelConfig::Gain { 0, 60, 24 };
    config.impedance = ImpedanceMode::med;
    // On state, minimum, maximum and starting amount. The start of 20 lies above the maximum of
    // 10, so the member is expected to begin at 10.
    config.console = InputChannelConfig::Amount { true, 1, 10, 20 };
    config.drive = InputChannelConfig::Amount { false, 0, 5, 3 };
    return config;
}

// The test framework builds a fresh fixture for each test, so neither tree nor adapter record
// carries over from one test to the next.
struct InputChannelFixture : testing::Test, TreeFixture
{
    // Dropping the queued events has to be the last step: whatever adding and subscribing produced
    // is gone, and a test's first takeEvents holds only its own events.
    std::shared_ptr<InputChannel> put(InputChannelConfig config, int ordinal = 0)
    {
        auto channel = std::make_shared<InputChannel>(control, ordinal, std::move(config));
        EXPECT_TRUE(device.get_root_block().add(channel));
        subscribeTree(*channel);
        takeEvents();
        return channel;
    }

    // Looks the member up by role among the channel's children, so tests need no fixed object
    // numbers.
    aes70::OcaONo member(const InputChannel& channel, std::string_view role) { return child(channel.get_ono(), role); }

    // Shared by the fixture and the channels it builds, so a test can read here what a channel
    // asked of the hardware side.
    std::shared_ptr<RecordingControlAdapter> control = std::make_shared<RecordingControlAdapter>();
};

// Compares complete, ordered lists of roles, so a missing, extra or moved member fails the test.
TEST_F(InputChannelFixture, MembersFollowTheConfiguration)
{
    struct Case
    {
        const char* name;
        InputChannelConfig config;
        int ordinal;
        // Ordinals count from zero but roles from one: ordinal 9 is expected as role "10".
        std::string role;
        std::vector<std::string> members;
    };
    const std::vector<std::string> fixed { "Name", "CustomName", "Type", "Level", "Peak", "Clipping", "LinkMode" };
    auto withVelvaneWithoutMode = minimal();
    withVelvaneWithoutMode.velvane = InputChannelConfig::Velvane { false, std::nullopt, "ZeqKast" };
    std::vector<std::string> all = fixed;
    // The order is that of the block, not of the configuration fields: everyPart sets safe first,
    // yet Safe comes after PhantomPower and Pad.
    all.insert(all.end(),
        { "Gain", "AutoGainState", "MultiChannelAutoGainSelected", "StartAutoGainCommand", "CancelAutoGainCommand",
            "PhantomPower", "Pad", "Safe", "VelvaneOn", "VelvaneMode", "Impedance", "Instrument", "InputMode", "Insert",
            "HighPassFilter", "Console", "ConsoleAmount", "Drive", "DriveAmount" });
    auto withZeqKast = fixed;
    withZeqKast.push_back("ZeqKast");
    const Case cases[] = {
        { "no optional part", minimal(), 0, "1", fixed },
        { "every part", everyPart(), 9, "10", all },
        { "a Velvane record without a mode", withVelvaneWithoutMode, 1, "2", withZeqKast },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto channel = put(c.config, c.ordinal);
        EXPECT_EQ(roleOf(channel->get_ono()), c.role);
        EXPECT_EQ(memberRoles(channel->get_ono()), c.members);
        // Takes the channel out again so that the next row does not share the root block with it.
        device.get_root_block().remove(*channel);
    }
}

// Reads the members before any set or update, so each answer comes from the configuration or from
// a built-in starting value, such as the level resting at its minimum of -63.
TEST_F(InputChannelFixture, MembersStartFromTheConfiguration)
{
    const auto channel = put(everyPart());
    struct Case
    {
        const char* role;
        aes70::OcaMethodID method;
        bytes answer;
    };
    // Members with a range answer current value, minimum and maximum. ConsoleAmount is configured
    // as 20 within 1 to 10 and so answers 10, 1, 10. CustomName can be read but reports itself
    // disabled, which is why a remote cannot rename the channel.
    const Case cases[] = {
        { "Name", ids::string_sensor::get_string, str("Analogue 1") },
        { "CustomName", ids::string_actuator::get_setting, str("Vox") },
        { "CustomName", ids::worker::get_enabled, u8(0) },
        { "Type", ids::string_sensor::get_string, str("preamp") },
        { "Level", ids::level_sensor::get_reading, concat({ f32(-63), f32(-63), f32(0) }) },
        { "LinkMode", ids::switch_::get_position, concat({ u16(1), u16(0), u16(1) }) },
        { "LinkMode", ids::worker::get_enabled, u8(1) },
        { "Gain", ids::gain::get_gain, concat({ f32(24), f32(0), f32(60) }) },
        { "AutoGainState", ids::string_sensor::get_string, str("success") },
        { "PhantomPower", ids::boolean_actuator::get_setting, u8(1) },
        { "VelvaneMode", ids::switch_::get_position, concat({ u16(1), u16(0), u16(1) }) },
        { "Impedance", ids::switch_::get_position_names,
            concat({ u16(4), str("low"), str("110"), str("med"), str("high") }) },
        { "Impedance", ids::switch_::get_position, concat({ u16(2), u16(0), u16(3) }) },
        { "InputMode", ids::switch_::get_position_names, concat({ u16(2), str("inst"), str("mic") }) },
        { "InputMode", ids::switch_::get_position, concat({ u16(1), u16(0), u16(1) }) },
        { "HighPassFilter", ids::boolean_actuator::get_setting, u8(1) },
        { "Console", ids::boolean_actuator::get_setting, u8(1) },
        { "ConsoleAmount", ids::uint32_actuator::get_setting, concat({ u32(10), u32(1), u32(10) }) },
        { "DriveAmount", ids::uint32_actuator::get_setting, concat({ u32(3), u32(0), u32(5) }) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.role);
        EXPECT_EQ(call(member(*channel, c.role), c.method).answer, c.answer);
    }
}

TEST_F(InputChannelFixture, AnUnlinkableChannelShowsADisabledMonoLink)
{
    auto config = minimal();
    config.linkUnavailable = 1;
    const auto channel = put(config);
    const auto link = member(*channel, "LinkMode");
    EXPECT_EQ(call(link, ids::worker::get_enabled).answer, u8(0));
    EXPECT_EQ(call(link, ids::switch_::get_position).answer, concat({ u16(0), u16(0), u16(1) }));
    // The remote tries to enable the link before moving it, so the empty record below shows that a
    // remote enable does not override linkUnavailable.
    call(link, ids::worker::set_enabled, u8(1));
    call(link, ids::switch_::set_position, u16(1));
    EXPECT_TRUE(control->take().empty());
}

// Each row sends one remote set and names the exact adapter calls it may cause, with an empty list
// where the set must not get through.
TEST_F(InputChannelFixture, RemoteSetsCallTheAdapterWithTheChannelIdentifier)
{
    const auto channel = put(everyPart());
    struct Case
    {
        const char* role;
        aes70::OcaMethodID method;
        bytes parameters;
        Calls expected;
    };
    // Row order matters: the first gain set moves 24 to 30 and is passed on, the second finds 30
    // already there and is not. Amounts arrive clamped, so a DriveAmount of 9 becomes 5. Impedance
    // passes the value behind a position, not its index: position 1, named 110, arrives as 2, and
    // position 2, named med, as 1. A command has no value to compare, so starting auto gain twice
    // makes two calls.
    const Case cases[] = {
        { "Gain", ids::gain::set_gain, f32(30), { { "setInputGain", { 12, 30 } } } },
        { "Gain", ids::gain::set_gain, f32(30), {} },
        { "PhantomPower", ids::boolean_actuator::set_setting, u8(0), { { "setInputPhantomPower", { 12, 0 } } } },
        { "Pad", ids::boolean_actuator::set_setting, u8(1), { { "setInputPad", { 12, 1 } } } },
        { "Safe", ids::boolean_actuator::set_setting, u8(1), { { "setInputSafe", { 12, 1 } } } },
        { "MultiChannelAutoGainSelected", ids::boolean_actuator::set_setting, u8(1),
            { { "setMultiChannelAutoGainSelected", { 12, 1 } } } },
        { "VelvaneOn", ids::boolean_actuator::set_setting, u8(0), { { "setInputVelvaneOn", { 12, 0 } } } },
        { "VelvaneMode", ids::switch_::set_position, u16(0), { { "setInputVelvaneMode", { 12, 0 } } } },
        { "Impedance", ids::switch_::set_position, u16(1), { { "setInputImpedance", { 12, 2 } } } },
        { "Impedance", ids::switch_::set_position, u16(2), { { "setInputImpedance", { 12, 1 } } } },
        { "Impedance", ids::switch_::set_position, u16(4), {} },
        { "Instrument", ids::boolean_actuator::set_setting, u8(1), { { "setInputInstrument", { 12, 1 } } } },
        { "InputMode", ids::switch_::set_position, u16(0), { { "setInputMode", { 12, 2 } } } },
        { "LinkMode", ids::switch_::set_position, u16(0), { { "setInputLinkMode", { 12, 0 } } } },
        { "Insert", ids::boolean_actuator::set_setting, u8(1), { { "setInputInsert", { 12, 1 } } } },
        { "HighPassFilter", ids::boolean_actuator::set_setting, u8(0), { { "setInputHighPassFilter", { 12, 0 } } } },
        { "Drive", ids::boolean_actuator::set_setting, u8(1), { { "setInputDriveOn", { 12, 1 } } } },
        { "DriveAmount", ids::uint32_actuator::set_setting, u32(9), { { "setInputDriveAmount", { 12, 5 } } } },
        { "Console", ids::boolean_actuator::set_setting, u8(0), { { "setInputConsoleOn", { 12, 0 } } } },
        { "ConsoleAmount", ids::uint32_actuator::set_setting, u32(0), { { "setInputConsoleAmount", { 12, 1 } } } },
        { "StartAutoGainCommand", ids::boolean_actuator::set_setting, u8(1), { { "startAutoGain", { 12 } } } },
        { "StartAutoGainCommand", ids::boolean_actuator::set_setting, u8(1), { { "startAutoGain", { 12 } } } },
        { "CancelAutoGainCommand", ids::boolean_actuator::set_setting, u8(1), { { "cancelAutoGain", { 12 } } } },
        { "CustomName", ids::string_actuator::set_setting, str("Gtr"), {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.role);
        // A set that is ignored, such as Impedance position 4 of 0 to 3, still answers status 0.
        // Only the adapter record tells whether it had an effect.
        EXPECT_EQ(call(member(*channel, c.role), c.method, c.parameters).status, 0);
        EXPECT_EQ(control->take(), c.expected);
    }
    EXPECT_EQ(call(member(*channel, "CustomName"), ids::string_actuator::get_setting).answer, str("Vox"));

    // Comes after the table because the rows above need the start command to be enabled.
    channel->setAutoGainStartEnabled(false);
    call(member(*channel, "StartAutoGainCommand"), ids::boolean_actuator::set_setting, u8(1));
    EXPECT_TRUE(control->take().empty());
}

// Here the device side changes the channel and the remote hears of it. Disabling a member stops
// remote sets only: phantom power is disabled first, and its next update is still announced.
TEST_F(InputChannelFixture, UpdatesAnnounceThroughTheirMembers)
{
    const auto channel = put(everyPart());
    const auto on = [](bool v) { return u8(v ? 1 : 0); };
    struct Case
    {
        const char* name;
        // Runs when the loop reaches its row, not when the table is built, so the changes happen
        // in table order.
        std::function<void()> update;
        Events expected;
    };
    // Values are clamped before they are announced: a level of 6 goes out as 0, and one that is
    // not a number as -63. Repeats differ by kind: an equal level or position enablement is
    // announced again, while an unchanged gain or block enablement stays silent.
    const Case cases[] = {
        { "level above the meter", [&] { channel->updateLevel(utils::Decibels(6)); },
            { changed(ids::level_sensor::reading, f32(0)) } },
        { "the same level again", [&] { channel->updateLevel(utils::Decibels(6)); },
            { changed(ids::level_sensor::reading, f32(0)) } },
        { "level not a number", [&] { channel->updateLevel(utils::Decibels(std::nan(""))); },
            { changed(ids::level_sensor::reading, f32(-63)) } },
        { "gain unchanged", [&] { channel->updateGain(utils::Decibels(24)); }, {} },
        { "gain below the minimum", [&] { channel->updateGain(utils::Decibels(-5)); },
            { changed(ids::gain::gain_property, f32(0)) } },
        { "impedance med", [&] { channel->updateImpedance(ImpedanceMode::ohms110); },
            { changed(ids::switch_::position, u16(1)) } },
        { "an input mode the channel lacks", [&] { channel->updateInputMode(InputMode::line); }, {} },
        { "an input mode it has", [&] { channel->updateInputMode(InputMode::inst); },
            { changed(ids::switch_::position, u16(0)) } },
        { "auto gain state", [&] { channel->updateAutoGainState(AutoGainState::inProgress, 99.0f); },
            { changed(ids::string_sensor::string, str("in-progress")) } },
        { "presence-drive disabled", [&] { channel->setVelvaneModePresenceDriveEnabled(false); },
            { changed(ids::switch_::position_enableds, bytes { 0, 2, 1, 0 }) } },
        { "presence-drive disabled again", [&] { channel->setVelvaneModePresenceDriveEnabled(false); },
            { changed(ids::switch_::position_enableds, bytes { 0, 2, 1, 0 }) } },
        { "an impedance position disabled", [&] { channel->setImpedanceStateEnabled(ImpedanceMode::high, false); },
            { changed(ids::switch_::position_enableds, bytes { 0, 4, 1, 1, 1, 0 }) } },
        { "phantom power held off", [&] { channel->setPhantomPowerEnabled(false); },
            { changed(ids::worker::enabled, on(false)) } },
        { "phantom power off", [&] { channel->updatePhantomPower(false); },
            { changed(ids::boolean_actuator::setting, on(false)) } },
        { "drive amount above its range", [&] { channel->updateDriveAmount(50); },
            { changed(ids::uint32_actuator::setting, u32(5)) } },
        { "custom name", [&] { channel->updateCustomName("Lead"); },
            { changed(ids::string_actuator::setting, str("Lead")) } },
        { "block disabled", [&] { channel->updateEnablement(false); }, { changed(ids::worker::enabled, on(false)) } },
        { "block disabled again", [&] { channel->updateEnablement(false); }, {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        c.update();
        EXPECT_EQ(takeEvents(), c.expected);
    }
}

// Callers may update a channel without first asking which parts it has; a part that was not
// configured must neither fail nor send an event.
TEST_F(InputChannelFixture, OperationsOnControlsTheChannelLacksDoNothing)
{
    const auto channel = put(minimal());
    channel->updateGain(utils::Decibels(10));
    channel->updateImpedance(ImpedanceMode::high);
    channel->updateInputMode(InputMode::line);
    channel->updateHighPassFilter(true);
    channel->updateConsoleAmount(3);
    channel->updateDriveOn(true);
    channel->setImpedanceStateEnabled(ImpedanceMode::high, false);
    channel->setGainEnabled(false);
    channel->setDriveAmountEnabled(false);
    // Controls that always exist take the value without a member to announce it.
    channel->updatePhantomPower(true);
    channel->setPhantomPowerEnabled(false);
    // One check covers all the calls above, since events stay queued until they are taken.
    EXPECT_TRUE(takeEvents().empty());
}

// A mode's index in the result is its switch position, so the order of the list decides what a
// remote sees as position 0.
TEST(InputModeStates, OnePositionPerListedModeInListOrder)
{
    using Positions = std::vector<std::pair<InputMode, std::string>>;
    EXPECT_EQ(detail::buildInputModeStates({ InputMode::inst, InputMode::mic }),
        (Positions { { InputMode::inst, "inst" }, { InputMode::mic, "mic" } }));
    // The value 7 matches no known mode and is dropped, while the repeated line mode is kept.
    // Three entries therefore give two positions.
    EXPECT_EQ(detail::buildInputModeStates({ InputMode::line, static_cast<InputMode>(7), InputMode::line }),
        (Positions { { InputMode::line, "line" }, { InputMode::line, "line" } }));
}

} // namespace

} // namespace inputChannelTests
