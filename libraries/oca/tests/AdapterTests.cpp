/*
 * Drives the remote adapters for gain, mute, switch, sensors and the like from both of their sides
 * and checks what the phone sees. Each test links adapters into a block, changes them as the
 * program does through update, enable or updateRange, or as the phone does through call with an
 * object number. The resulting events are drained by takeEvents, so an expectation covers just
 * what happened since the last take. Counters and recorded values in the callbacks tell the two
 * sides apart: a phone's set reaches the device, the program's own changes do not.
 */
#include "RemoteTreeTestSupport.h"

#include "korvalund/oca/Actuators.h"
#include "korvalund/oca/RemoteValues.h"
#include "korvalund/oca/Sensors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace adapterTests
{

namespace
{

using namespace remoteTreeTestSupport;
using namespace korvalund::oca;
namespace ids = aes70::classes;

// The status of an accepted call. Accepted is not the same as effective: the phone's attempt to
// enable a command that the program disabled is answered with this status too, and only the event
// tells it that nothing changed.
constexpr std::uint8_t ok = 0;

struct AdapterFixture : testing::Test, TreeFixture
{
    // Adds the object to the block, subscribes to its number and throws away the events up to
    // then, so that a test's first takeEvents starts from nothing. The same pointer comes back,
    // which lets a test make and link an adapter in one expression. A refused add fails the test
    // but does not stop it.
    template <class T>
    std::shared_ptr<T> link(std::shared_ptr<T> object)
    {
        EXPECT_TRUE(block->add(object));
        subscribe(object->get_ono());
        takeEvents();
        return object;
    }

    // Built from the device of the base fixture, which exists by then because bases are
    // constructed before members.
    std::shared_ptr<aes70::dynamic_device::dynamic_block> block
        = device.get_root_block().create_child<aes70::dynamic_device::dynamic_block>("Test");
    // Counts callback runs. GoogleTest makes a new fixture for each test, so it starts at zero
    // every time.
    int calls = 0;
};

TEST_F(AdapterFixture, UpdatesBeforeLinkingAreStoredAndAnsweredLater)
{
    auto gain = std::make_shared<actuators::Gain>(
        "Gain", [this](utils::Decibels) { ++calls; }, utils::Decibels(-10), utils::Decibels(60));
    // Neither adapter belongs to the block yet, so nobody can hear these updates; the values have
    // to be kept for the first getter that asks.
    gain->update(utils::Decibels(24));
    auto level = std::make_shared<sensors::LevelSensor>("Level", utils::Decibels(-63), utils::Decibels(0));
    level->update(utils::Decibels(-12));
    link(gain);
    link(level);
    // A ranged getter answers the value first, then the minimum and the maximum: 24 within -10 to
    // 60 here, -12 within -63 to 0 for the sensor.
    EXPECT_EQ(call(gain->get_ono(), ids::gain::get_gain).answer, concat({ f32(24), f32(-10), f32(60) }));
    EXPECT_EQ(call(level->get_ono(), ids::level_sensor::get_reading).answer, concat({ f32(-12), f32(-63), f32(0) }));
    EXPECT_EQ(calls, 0);
}

TEST_F(AdapterFixture, EqualUpdatesAreAnnouncedOnlyByNumericSensors)
{
    // A generic lambda, so that one empty callback fits the differing value types of all the
    // actuators.
    const auto none = [](auto) {};
    auto phantom = link(std::make_shared<actuators::BooleanActuator>("PhantomPower", none));
    auto gain = link(std::make_shared<actuators::Gain>("Gain", none, utils::Decibels(-10), utils::Decibels(60)));
    auto mute = link(std::make_shared<actuators::Mute>("Mute", none));
    auto pan = link(std::make_shared<actuators::Pan>("Pan", none));
    auto name = link(std::make_shared<actuators::StringActuator>("CustomName", none));
    auto amount = link(std::make_shared<actuators::Uint32Actuator>("DriveAmount", none, 0u, 10u));
    auto mode = link(std::make_shared<actuators::Switch<InputMode>>("InputMode", none, remotePositions<InputMode>()));
    auto clip = link(std::make_shared<sensors::BooleanSensor>("Clipping"));
    auto product = link(std::make_shared<sensors::StringSensor>("ProductName"));
    auto level = link(std::make_shared<sensors::LevelSensor>("Level", utils::Decibels(-63), utils::Decibels(0)));
    auto ratio = link(std::make_shared<sensors::FloatSensor>("Ratio", 0.0f, 1.0f));
    auto duration = link(std::make_shared<sensors::Uint32Sensor>("DurationMs"));

    // One row is one update that is run twice. The first run must announce exactly `first`; the
    // second must announce the same again or nothing at all, depending on `repeatedIsAnnounced`.
    struct Case
    {
        const char* name;
        std::function<void()> update;
        std::vector<bytes> first;
        bool repeatedIsAnnounced;
    };
    // The rows share the adapters above and run in order: "unmute" is a change only because the
    // row before it muted. Limits apply before the comparison with the stored value: 100 becomes
    // 60 in a gain of -10 to 60, and a second 100 becomes 60 again and stays silent. The level
    // sensor turns 6 into its maximum 0, and a value that is not a number into its minimum -63.
    const Case cases[] = {
        { "boolean actuator", [&] { phantom->update(true); }, { changed(ids::boolean_actuator::setting, u8(1)) },
            false },
        { "gain, clamped", [&] { gain->update(utils::Decibels(100)); }, { changed(ids::gain::gain_property, f32(60)) },
            false },
        { "mute", [&] { mute->update(true); }, { changed(ids::mute::state, u8(1)) }, false },
        { "unmute announces state two", [&] { mute->update(false); }, { changed(ids::mute::state, u8(2)) }, false },
        { "pan", [&] { pan->update(0.5f); }, { changed(ids::pan_balance::position, f32(0.5f)) }, false },
        { "string actuator", [&] { name->update("Vox"); }, { changed(ids::string_actuator::setting, str("Vox")) },
            false },
        { "uint32 actuator", [&] { amount->update(7u); }, { changed(ids::uint32_actuator::setting, u32(7)) }, false },
        { "switch by value", [&] { mode->update(InputMode::inst); }, { changed(ids::switch_::position, u16(2)) },
            false },
        { "boolean sensor", [&] { clip->update(true); }, { changed(ids::boolean_sensor::reading, u8(1)) }, false },
        { "string sensor", [&] { product->update("Duo"); }, { changed(ids::string_sensor::string, str("Duo")) },
            false },
        { "level sensor, clamped", [&] { level->update(utils::Decibels(6)); },
            { changed(ids::level_sensor::reading, f32(0)) }, true },
        { "level sensor, not a number", [&] { level->update(utils::Decibels(std::nan(""))); },
            { changed(ids::level_sensor::reading, f32(-63)) }, true },
        { "float sensor", [&] { ratio->update(0.25f); }, { changed(ids::float32_sensor::reading, f32(0.25f)) }, true },
        { "uint32 sensor", [&] { duration->update(10000u); }, { changed(ids::uint32_sensor::reading, u32(10000)) },
            true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        c.update();
        // Taking the events here also empties the list, without which the second take would still
        // hold the first announcement.
        EXPECT_EQ(takeEvents(), c.first);
        c.update();
        EXPECT_EQ(takeEvents(), c.repeatedIsAnnounced ? c.first : std::vector<bytes> {});
    }
}

TEST_F(AdapterFixture, SwitchIgnoresUnlistedValuesAndAnnouncesItsWholeEnabledListOnEachCall)
{
    auto impedance = link(std::make_shared<actuators::Switch<ImpedanceMode>>(
        "Impedance", [this](ImpedanceMode) { ++calls; }, remotePositions<ImpedanceMode>()));
    // 9 is not among the listed positions, so the update is dropped: no event, and the position
    // stays 0.
    impedance->update(static_cast<ImpedanceMode>(9));
    EXPECT_TRUE(takeEvents().empty());
    EXPECT_EQ(impedance->adapter().GetPosition(), 0);

    // Two bytes of count, then one flag per position. The second flag is 0 because ohms110 sits at
    // position 1, counted from zero.
    const auto flags = changed(ids::switch_::position_enableds, bytes { 0, 4, 1, 0, 1, 1 });
    // The second call changes nothing and is still announced, with the full list again; flags are
    // not compared with their old state as the switch's value is.
    impedance->adapter().setPositionEnabled(ImpedanceMode::ohms110, false);
    impedance->adapter().setPositionEnabled(ImpedanceMode::ohms110, false);
    EXPECT_EQ(takeEvents(), (std::vector<bytes> { flags, flags }));
    impedance->adapter().setPositionEnabled(static_cast<ImpedanceMode>(9), false);
    EXPECT_TRUE(takeEvents().empty());

    // The flags are a hint to the phone: a set to a disabled position still moves the switch.
    EXPECT_EQ(call(impedance->get_ono(), ids::switch_::set_position, u16(1)).events,
        (std::vector<bytes> { changed(ids::switch_::position, u16(1)) }));
    // The single run stems from the phone's set; the dropped update and the flag changes ran no
    // callback.
    EXPECT_EQ(calls, 1);
}

TEST_F(AdapterFixture, ProgramEnabledIsAnnouncedOncePerChange)
{
    auto gain = link(std::make_shared<actuators::Gain>(
        "Gain", [this](utils::Decibels) { ++calls; }, utils::Decibels(-10), utils::Decibels(60)));
    const auto enabled = [](bool on) { return changed(ids::worker::enabled, u8(on ? 1 : 0)); };
    // Two calls, one event: the enabled state is compared before it is announced, and enable and
    // setEnabled(true) below share that rule.
    gain->disable();
    gain->disable();
    EXPECT_EQ(takeEvents(), (std::vector<bytes> { enabled(false) }));
    EXPECT_TRUE(gain->isDisabled());
    // Being disabled does not hold back the program's own updates: the new gain is still
    // announced.
    gain->update(utils::Decibels(5));
    EXPECT_EQ(takeEvents(), (std::vector<bytes> { changed(ids::gain::gain_property, f32(5)) }));
    gain->enable();
    gain->setEnabled(true);
    EXPECT_EQ(takeEvents(), (std::vector<bytes> { enabled(true) }));
    EXPECT_EQ(calls, 0);
}

TEST_F(AdapterFixture, ThePhoneCannotEnableWhatTheProgramDisabled)
{
    auto start = link(std::make_shared<actuators::Command>("StartAutoGainCommand", [this] { ++calls; }));
    const auto enabled = [](bool on) { return changed(ids::worker::enabled, u8(on ? 1 : 0)); };
    start->disable();
    // Drops the event of the program's disable, so that what is checked next stems from the
    // phone's call.
    takeEvents();

    // The phone gets no error. The call is accepted and followed by an event that says "still
    // disabled", which puts a phone that already drew the control as enabled right again.
    const auto refused = call(start->get_ono(), ids::worker::set_enabled, u8(1));
    EXPECT_EQ(refused.status, ok);
    EXPECT_EQ(refused.events, (std::vector<bytes> { enabled(false) }));
    EXPECT_EQ(call(start->get_ono(), ids::worker::get_enabled).answer, u8(0));
    // Pressing a disabled command must not run its callback, so the counter stays at zero.
    call(start->get_ono(), ids::boolean_actuator::set_setting, u8(1));
    EXPECT_EQ(calls, 0);

    // Once the program lets go, the phone's own switching works both ways.
    start->enable();
    takeEvents();
    // A command that the phone itself switched off is as dead as one disabled by the program,
    // until the phone switches it on again.
    EXPECT_EQ(call(start->get_ono(), ids::worker::set_enabled, u8(0)).events, (std::vector<bytes> { enabled(false) }));
    call(start->get_ono(), ids::boolean_actuator::set_setting, u8(1));
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(call(start->get_ono(), ids::worker::set_enabled, u8(1)).events, (std::vector<bytes> { enabled(true) }));
    call(start->get_ono(), ids::boolean_actuator::set_setting, u8(1));
    EXPECT_EQ(calls, 1);
}

TEST_F(AdapterFixture, GainAndUint32WithAnInitialValueStartThereClamped)
{
    const auto none = [](auto) {};
    // The last argument is the initial value and is held to the range like an update: 70 starts at
    // 60, while 4 within 1 to 10 stays 4.
    auto gain = link(std::make_shared<actuators::Gain>(
        "Gain", none, utils::Decibels(-10), utils::Decibels(60), utils::Decibels(70)));
    auto amount = link(std::make_shared<actuators::Uint32Actuator>("DriveAmount", none, 1u, 10u, 4u));
    EXPECT_EQ(call(gain->get_ono(), ids::gain::get_gain).answer, concat({ f32(60), f32(-10), f32(60) }));
    EXPECT_EQ(call(amount->get_ono(), ids::uint32_actuator::get_setting).answer, concat({ u32(4), u32(1), u32(10) }));
}

// A range that changes under the gain (an input going to instrument) is the one GetGain answers
// and SetGain holds to; a gain the new range leaves outside moves to its nearer end, announced,
// and only the phone's own set reaches the device.
TEST_F(AdapterFixture, AGainsNewRangeIsAnsweredAndHoldsTheGainAndTheNextSet)
{
    // Holds the values that reached the device through the callback, in order.
    std::vector<double> sent;
    auto gain = link(std::make_shared<actuators::Gain>(
        "Gain", [&](utils::Decibels value) { sent.push_back(value.value); }, utils::Decibels(0), utils::Decibels(70),
        utils::Decibels(3)));
    struct Case
    {
        const char* name;
        double minimum;
        double maximum;
        bytes answer;
        std::vector<bytes> events;
    };
    // The rows build on each other. The gain starts at 3, is pushed up to 7 by the new minimum,
    // stays 7 when the range widens, because the old 3 is not remembered, and drops to 5 under the
    // new maximum.
    const Case cases[] = {
        { "narrowed past the gain", 7, 70, concat({ f32(7), f32(7), f32(70) }),
            { changed(ids::gain::gain_property, f32(7)) } },
        { "widened: the gain stays", 0, 70, concat({ f32(7), f32(0), f32(70) }), {} },
        { "lowered past the gain", -20, 5, concat({ f32(5), f32(-20), f32(5) }),
            { changed(ids::gain::gain_property, f32(5)) } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        gain->adapter().updateRange(utils::Decibels(c.minimum), utils::Decibels(c.maximum));
        EXPECT_EQ(takeEvents(), c.events);
        EXPECT_EQ(call(gain->get_ono(), ids::gain::get_gain).answer, c.answer);
    }
    EXPECT_TRUE(sent.empty()) << "the program's own changes go nowhere";

    // With the range at 7 to 70 the phone's set of 2 arrives as 7. The program's 30 is missing
    // from the list since its updates never run the callback.
    gain->adapter().updateRange(utils::Decibels(7), utils::Decibels(70));
    gain->update(utils::Decibels(30));
    call(gain->get_ono(), ids::gain::set_gain, f32(2));
    EXPECT_EQ(sent, (std::vector<double> { 7.0 }));
}

} // namespace

} // namespace adapterTests
