/*
 * Tests the leaf objects a remote can talk to, one class at a time and at the level of raw
 * parameter bytes. For the actuators, a test adds an object to a block, subscribes to it and runs
 * a table of steps; each step checks the status, the answer, the events and what the object's
 * callback reported. The callbacks write into a log held by the fixture, which shows whether a set
 * reached the application or only produced an event. Sensors, class identifiers and the device
 * manager are checked with plain call and answer tables.
 */
#include "RemoteTreeTestSupport.h"

#include "aes70/LeafClasses.h"
#include "korvalund/oca/Actuators.h"
#include "korvalund/oca/RemoteValues.h"
#include "korvalund/oca/Sensors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <span>

namespace leafClassTests
{

namespace
{

using namespace remoteTreeTestSupport;
using namespace korvalund::oca;
using aes70::OcaMethodID;
namespace ids = aes70::classes;

// A number outside the range still gets ok and is corrected. The parameter error is for bytes that
// cannot be read as the expected type, and for texts that are too long.
constexpr std::uint8_t ok = 0, parameter_error = 6, not_implemented = 8;
// Comparisons of less and greater with this value are false, so a clamp built on them alone would
// let it through. The gain and pan tests send it to see that a real number is kept.
constexpr float nan = std::numeric_limits<float>::quiet_NaN();

// One step of a conversation with one object: what the phone sends, what it gets back, the
// events that follow and what the object's callback said. Steps run in order on one object.
struct Step
{
    const char* name;
    OcaMethodID method;
    bytes parameters;
    std::uint8_t status;
    // Without a value the answer is not checked. A bare {} in a table would mean just that, so
    // steps that require an empty answer write bytes {} instead.
    std::optional<bytes> answer;
    // Compared in full, so an empty list demands that no event follows.
    std::vector<bytes> events;
    // One text per callback run, also compared in full. An empty list demands that the callback
    // stayed silent.
    std::vector<std::string> said;
};

struct LeafClassFixture : testing::Test, TreeFixture
{
    // Passes its arguments on to the constructor of T, then adds and subscribes the object. Events
    // queued up to that point are dropped, so the first step sees only its own.
    template <class T, class... Args>
    std::shared_ptr<T> add(Args&&... args)
    {
        auto object = std::make_shared<T>(std::forward<Args>(args)...);
        EXPECT_TRUE(block->add(object));
        subscribe(object->get_ono());
        takeEvents();
        return object;
    }

    // Makes a callback that logs its name and value as one text, such as "muted 1". It keeps only
    // a view of the name, so pass a string literal or other text that outlives the object.
    template <class T>
    std::function<void(T)> saying(std::string_view name)
    {
        return [this, name](T value) { log.push_back(said(name, value)); };
    }

    // Clears the log before each call so that texts from earlier steps cannot satisfy a later one.
    // The checks do not stop the run, so one wrong step may make the following ones fail as well;
    // look at the first failure.
    void run(const aes70::device::object& object, std::span<const Step> steps)
    {
        for (const auto& step : steps)
        {
            SCOPED_TRACE(step.name);
            log.clear();
            const auto outcome = call(object.get_ono(), step.method, step.parameters);
            EXPECT_EQ(outcome.status, step.status);
            if (step.answer)
            {
                EXPECT_EQ(outcome.answer, *step.answer);
            }
            EXPECT_EQ(outcome.events, step.events);
            EXPECT_EQ(log, step.said);
        }
    }

    // The device belongs to a base class and so is built before this member, which the initialiser
    // relies on.
    std::shared_ptr<aes70::dynamic_device::dynamic_block> block
        = device.get_root_block().create_child<aes70::dynamic_device::dynamic_block>("Test");
    std::vector<std::string> log;
};

// The event expected when an object's enablement changes, shared by the tests that let the phone
// disable something.
bytes enabled(bool on)
{
    return changed(ids::worker::enabled, u8(on ? 1 : 0));
}

// Follows one gain through clamping, repeats, malformed input and disablement. An event answers
// each well-formed set, but the callback runs only when the stored value changes.
TEST_F(LeafClassFixture, GainClampsToItsRangeAndIgnoresSetsWhileDisabled)
{
    const auto gain
        = add<actuators::Gain>("Gain", saying<utils::Decibels>("gain"), utils::Decibels(-10), utils::Decibels(60));
    const auto event = [](float v) { return changed(ids::gain::gain_property, f32(v)); };
    // The range is -10 to 60, so 200 is stored as 60 and a value that is not a number as -10. The
    // log shows the decibels and the linear factor: 60 dB is 10^(60/20) = 1000. While disabled, a
    // set of 10 still gets ok, and the event repeats the held 12.5 so that the phone can put its
    // control back.
    const Step steps[] = {
        { "starts at its minimum", ids::gain::get_gain, {}, ok, concat({ f32(-10), f32(-10), f32(60) }), {}, {} },
        { "above the maximum", ids::gain::set_gain, f32(200), ok, bytes {}, { event(60) }, { "gain 60dB (1000)" } },
        { "answers three values", ids::gain::get_gain, {}, ok, concat({ f32(60), f32(-10), f32(60) }), {}, {} },
        { "the same value again", ids::gain::set_gain, f32(60), ok, bytes {}, { event(60) }, {} },
        { "not a number", ids::gain::set_gain, f32(nan), ok, bytes {}, { event(-10) }, { "gain -10dB (0.316228)" } },
        { "within the range", ids::gain::set_gain, f32(12.5f), ok, bytes {}, { event(12.5f) },
            { "gain 12.5dB (4.21697)" } },
        { "three parameter bytes", ids::gain::set_gain, { 0x41, 0x20, 0 }, parameter_error, bytes {}, {}, {} },
        { "the phone disables it", ids::worker::set_enabled, u8(0), ok, bytes {}, { enabled(false) }, {} },
        { "a set while disabled", ids::gain::set_gain, f32(10), ok, bytes {}, { event(12.5f) }, {} },
        { "reads disabled", ids::worker::get_enabled, {}, ok, u8(0), {}, {} },
        { "the phone enables it", ids::worker::set_enabled, u8(1), ok, bytes {}, { enabled(true) }, {} },
        { "a midpoint method", { 4, 3 }, {}, not_implemented, bytes {}, {}, {} },
    };
    run(*gain, steps);
}

// Muted is state 1 and unmuted is reported as 2. Anything else that is written, such as 0 or 7,
// unmutes and is announced as 2, not as the byte received.
TEST_F(LeafClassFixture, MuteIsMutedOnlyByStateOne)
{
    const auto mute = add<actuators::Mute>("Mute", saying<bool>("muted"));
    const auto event = [](std::uint8_t state) { return changed(ids::mute::state, u8(state)); };
    // The object is muted again before the invalid state is sent; otherwise it would already be
    // unmuted, and the callback would have no change to report.
    const Step steps[] = {
        { "starts unmuted", ids::mute::get_state, {}, ok, u8(2), {}, {} },
        { "muted", ids::mute::set_state, u8(1), ok, bytes {}, { event(1) }, { "muted 1" } },
        { "muted again", ids::mute::set_state, u8(1), ok, bytes {}, { event(1) }, {} },
        { "zero unmutes", ids::mute::set_state, u8(0), ok, bytes {}, { event(2) }, { "muted 0" } },
        { "muted once more", ids::mute::set_state, u8(1), ok, bytes {}, { event(1) }, { "muted 1" } },
        { "an invalid state unmutes", ids::mute::set_state, u8(7), ok, bytes {}, { event(2) }, { "muted 0" } },
        { "no state byte", ids::mute::set_state, {}, parameter_error, bytes {}, {}, {} },
    };
    run(*mute, steps);
}

// Positions are indexes for the phone, while the callback receives the value paired with that
// position.
TEST_F(LeafClassFixture, SwitchMovesOnlyToAnExistingOtherPositionAndPassesItsValue)
{
    // Values that differ from their indexes make a mix-up visible: position 2 must report 30, not
    // 2.
    const auto routing = add<actuators::Switch<int>>("RoutedSource", saying<int>("source"),
        std::vector<std::pair<int, std::string>> { { 10, "a" }, { 20, "b" }, { 30, "c" }, { 40, "d" } });
    const auto event = [](std::uint16_t p) { return changed(ids::switch_::position, u16(p)); };
    // Position 4 is one past the last, so the switch stays at 2 and its event says so, with status
    // ok. Choosing the current position also sends an event but runs no callback. The unsupported
    // methods answer not_implemented even with empty parameters, not a parameter error.
    const Step steps[] = {
        { "four positions", ids::switch_::get_position, {}, ok, concat({ u16(0), u16(0), u16(3) }), {}, {} },
        { "names", ids::switch_::get_position_names, {}, ok, concat({ u16(4), str("a"), str("b"), str("c"), str("d") }),
            {}, {} },
        { "all enabled", ids::switch_::get_position_enableds, {}, ok, bytes { 0, 4, 1, 1, 1, 1 }, {}, {} },
        { "third position", ids::switch_::set_position, u16(2), ok, bytes {}, { event(2) }, { "source 30" } },
        { "past the last", ids::switch_::set_position, u16(4), ok, bytes {}, { event(2) }, {} },
        { "the current one", ids::switch_::set_position, u16(2), ok, bytes {}, { event(2) }, {} },
        { "first position", ids::switch_::set_position, u16(0), ok, bytes {}, { event(0) }, { "source 10" } },
        { "one byte", ids::switch_::set_position, u8(1), parameter_error, bytes {}, {}, {} },
        { "position name", { 4, 3 }, u16(0), not_implemented, bytes {}, {}, {} },
        { "set position name", { 4, 4 }, {}, not_implemented, bytes {}, {}, {} },
        { "set position names", { 4, 6 }, {}, not_implemented, bytes {}, {}, {} },
        { "position enabled", { 4, 7 }, {}, not_implemented, bytes {}, {}, {} },
        { "set position enabled", { 4, 8 }, {}, not_implemented, bytes {}, {}, {} },
        { "set position enableds", { 4, 10 }, {}, not_implemented, bytes {}, {}, {} },
    };
    run(*routing, steps);
}

// With no positions, the count minus one would wrap to 65535 in 16 bits, so the maximum has to be
// answered as 0.
TEST_F(LeafClassFixture, SwitchWithoutPositionsAnswersZeroAsItsMaximumAndIgnoresSets)
{
    const auto routing = add<actuators::Switch<int>>(
        "RoutedSource", saying<int>("source"), std::vector<std::pair<int, std::string>> {});
    // Position 0 does not exist here either, so setting it runs no callback, yet the event still
    // reports 0.
    const Step steps[] = {
        { "no positions", ids::switch_::get_position, {}, ok, concat({ u16(0), u16(0), u16(0) }), {}, {} },
        { "any set", ids::switch_::set_position, u16(0), ok, bytes {}, { changed(ids::switch_::position, u16(0)) },
            {} },
    };
    run(*routing, steps);
}

// Unlike the gain, the pan starts at the centre of its range and not at its minimum.
TEST_F(LeafClassFixture, PanIsHeldBetweenMinusOneAndOne)
{
    const auto pan = add<actuators::Pan>("Pan", saying<float>("pan"));
    const auto event = [](float v) { return changed(ids::pan_balance::position, f32(v)); };
    // The value that is not a number arrives while the pan is at -1 and leaves it there, so the
    // event repeats -1 and the callback is silent. The next step moves from one end to the other:
    // 2 is held at 1.
    const Step steps[] = {
        { "centred", ids::pan_balance::get_position, {}, ok, concat({ f32(0), f32(-1), f32(1) }), {}, {} },
        { "far left", ids::pan_balance::set_position, f32(-3.5f), ok, bytes {}, { event(-1) }, { "pan -1" } },
        { "not a number", ids::pan_balance::set_position, f32(nan), ok, bytes {}, { event(-1) }, {} },
        { "far right", ids::pan_balance::set_position, f32(2), ok, bytes {}, { event(1) }, { "pan 1" } },
        { "midpoint gain", { 4, 3 }, {}, not_implemented, bytes {}, {}, {} },
        { "set midpoint gain", { 4, 4 }, {}, not_implemented, bytes {}, {}, {} },
    };
    run(*pan, steps);
}

// The byte is reduced to true or false before it is stored. After 5, the event carries 1, and
// writing 1 next is no change, so the callback does not run again.
TEST_F(LeafClassFixture, BooleanActuatorTakesAnyNonZeroByteAsTrue)
{
    const auto phantom = add<actuators::BooleanActuator>("PhantomPower", saying<bool>("on"));
    const auto event = [](bool v) { return changed(ids::boolean_actuator::setting, u8(v ? 1 : 0)); };
    const Step steps[] = {
        { "starts off", ids::boolean_actuator::get_setting, {}, ok, u8(0), {}, {} },
        { "five is true", ids::boolean_actuator::set_setting, u8(5), ok, bytes {}, { event(true) }, { "on 1" } },
        { "on again", ids::boolean_actuator::set_setting, u8(1), ok, bytes {}, { event(true) }, {} },
        { "off", ids::boolean_actuator::set_setting, u8(0), ok, bytes {}, { event(false) }, { "on 0" } },
        { "no byte", ids::boolean_actuator::set_setting, {}, parameter_error, bytes {}, {}, {} },
    };
    run(*phantom, steps);
}

// A command keeps no state, so the rule that equal values are not reported does not apply: two
// true writes in a row run it twice.
TEST_F(LeafClassFixture, CommandRunsOnEveryTrueWriteAndAlwaysReadsFalse)
{
    // The callback takes no value, so it writes to the log itself and does not use saying.
    const auto start = add<actuators::Command>("StartAutoGainCommand", [this] { log.push_back("run"); });
    // One event fits every write because the setting is always announced as false, which lets a
    // button on the phone spring back, even when the write was ignored.
    const auto event = changed(ids::boolean_actuator::setting, u8(0));
    const Step steps[] = {
        { "written true", ids::boolean_actuator::set_setting, u8(1), ok, bytes {}, { event }, { "run" } },
        { "written true again", ids::boolean_actuator::set_setting, u8(1), ok, bytes {}, { event }, { "run" } },
        { "written false", ids::boolean_actuator::set_setting, u8(0), ok, bytes {}, { event }, {} },
        { "reads false", ids::boolean_actuator::get_setting, {}, ok, u8(0), {}, {} },
        { "disabled by the phone", ids::worker::set_enabled, u8(0), ok, bytes {}, { enabled(false) }, {} },
        { "written true while disabled", ids::boolean_actuator::set_setting, u8(1), ok, bytes {}, { event }, {} },
    };
    run(*start, steps);
}

// The same clamping as for the gain, with whole numbers: in a range of 5 to 100, 1000 becomes 100
// and 0 becomes 5. Both change the stored value, so both reach the callback.
TEST_F(LeafClassFixture, Uint32ActuatorStartsAtItsMinimumAndClamps)
{
    const auto drive = add<actuators::Uint32Actuator>("DriveAmount", saying<std::uint32_t>("amount"), 5u, 100u);
    const auto event = [](std::uint32_t v) { return changed(ids::uint32_actuator::setting, u32(v)); };
    const Step steps[] = {
        { "minimum", ids::uint32_actuator::get_setting, {}, ok, concat({ u32(5), u32(5), u32(100) }), {}, {} },
        { "above", ids::uint32_actuator::set_setting, u32(1000), ok, bytes {}, { event(100) }, { "amount 100" } },
        { "below", ids::uint32_actuator::set_setting, u32(0), ok, bytes {}, { event(5) }, { "amount 5" } },
        { "three bytes", ids::uint32_actuator::set_setting, { 0, 0, 1 }, parameter_error, bytes {}, {}, {} },
    };
    run(*drive, steps);
}

// Texts are refused where numbers would be corrected: one that is too long is not cut, and after a
// refusal there is neither an event nor a callback.
TEST_F(LeafClassFixture, StringActuatorRefusesMalformedAndOverlongTexts)
{
    const auto name = add<actuators::StringActuator>("CustomName", saying<std::string>("name"));
    const auto event = [](std::string_view v) { return changed(ids::string_actuator::setting, str(v)); };
    // Exactly at the limit, so together with the step of 257 characters it pins down the boundary.
    const std::string longest(256, 'x');
    // A text is sent as a two-byte count followed by its characters. The malformed steps break
    // this in turn: a count of 3 with only two characters, a byte that cannot begin a UTF-8
    // character, and a count cut short after one byte.
    const Step steps[] = {
        { "starts empty", ids::string_actuator::get_setting, {}, ok, str(""), {}, {} },
        { "a name", ids::string_actuator::set_setting, str("Vox"), ok, bytes {}, { event("Vox") }, { "name Vox" } },
        { "reads it", ids::string_actuator::get_setting, {}, ok, str("Vox"), {}, {} },
        { "a count of three with two characters", ids::string_actuator::set_setting, { 0, 3, 'a', 'b' },
            parameter_error, bytes {}, {}, {} },
        { "a byte that cannot lead a character", ids::string_actuator::set_setting, { 0, 1, 0xFF }, parameter_error,
            bytes {}, {}, {} },
        { "no count", ids::string_actuator::set_setting, u8(0), parameter_error, bytes {}, {}, {} },
        { "257 characters", ids::string_actuator::set_setting, str(std::string(257, 'x')), parameter_error, bytes {},
            {}, {} },
        { "256 characters", ids::string_actuator::set_setting, str(longest), ok, bytes {}, { event(longest) },
            { said("name", longest) } },
        { "maximum length", ids::string_actuator::get_max_len, {}, ok, u16(256), {}, {} },
    };
    run(*name, steps);
}

// The sensors are read straight after they are built, so the answers are their starting values.
TEST_F(LeafClassFixture, SensorsAnswerTheirReadingsAndLeaveReadingStateUnimplemented)
{
    const auto clip = add<sensors::BooleanSensor>("Clipping");
    const auto duration = add<sensors::Uint32Sensor>("DurationMs");
    const auto ratio = add<sensors::FloatSensor>("Ratio", -1.0f, 1.0f);
    const auto product = add<sensors::StringSensor>("ProductName");
    const auto level = add<sensors::LevelSensor>("Level", utils::Decibels(-63), utils::Decibels(0));
    struct Case
    {
        const char* name;
        std::shared_ptr<aes70::device::object> object;
        OcaMethodID method;
        std::uint8_t status;
        bytes answer;
    };
    // Sensors with a range answer reading, minimum and maximum, and start at the minimum. The
    // answer is a plain byte list here, so an empty one is checked, unlike an unset answer in a
    // Step.
    const Case cases[] = {
        { "boolean", clip, ids::boolean_sensor::get_reading, ok, u8(0) },
        { "uint32 over its whole range", duration, ids::uint32_sensor::get_reading, ok,
            concat({ u32(0), u32(0), u32(0xFFFFFFFF) }) },
        { "float32 from its minimum", ratio, ids::float32_sensor::get_reading, ok,
            concat({ f32(-1), f32(-1), f32(1) }) },
        { "string", product, ids::string_sensor::get_string, ok, str("") },
        { "string maximum length", product, { 5, 2 }, not_implemented, {} },
        { "string set maximum length", product, { 5, 3 }, not_implemented, {} },
        { "level from its minimum", level, ids::level_sensor::get_reading, ok, concat({ f32(-63), f32(-63), f32(0) }) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto outcome = call(c.object->get_ono(), c.method);
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_EQ(outcome.answer, c.answer);
    }
    // The sensors have different types, and a braced list in a loop needs a single one, hence the
    // conversion of each pointer to the common base.
    for (const auto& sensor : { std::shared_ptr<aes70::device::object>(clip),
             std::shared_ptr<aes70::device::object>(duration), std::shared_ptr<aes70::device::object>(ratio),
             std::shared_ptr<aes70::device::object>(product), std::shared_ptr<aes70::device::object>(level) })
        EXPECT_EQ(call(sensor->get_ono(), ids::sensor::get_reading_state).status, not_implemented);
}

// Remote controllers choose how to handle an object by its class identifier and version, so these
// bytes are part of the contract with them.
TEST_F(LeafClassFixture, EveryClassIdentifiesItselfAsVersionTwo)
{
    struct Case
    {
        const char* name;
        std::shared_ptr<aes70::device::object> object;
        bytes classid;
    };
    // Takes any value type, so one callback that does nothing serves actuators of bool, float,
    // text and the rest.
    const auto none = [](auto) {};
    // The command expects the same bytes as the boolean actuator, so to a remote it is an ordinary
    // boolean setting. All objects carry the role "a" in one block, and add still expects each to
    // be accepted.
    const Case cases[] = {
        { "boolean actuator", add<actuators::BooleanActuator>("a", none), { 0, 5, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1 } },
        { "command", add<actuators::Command>("a", [] {}), { 0, 5, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1 } },
        { "mute", add<actuators::Mute>("a", none), { 0, 4, 0, 1, 0, 1, 0, 1, 0, 2 } },
        { "switch", add<actuators::Switch<ChannelLinkMode>>("a", none, remotePositions<ChannelLinkMode>()),
            { 0, 4, 0, 1, 0, 1, 0, 1, 0, 4 } },
        { "gain", add<actuators::Gain>("a", none, utils::Decibels(0), utils::Decibels(1)),
            { 0, 4, 0, 1, 0, 1, 0, 1, 0, 5 } },
        { "pan", add<actuators::Pan>("a", none), { 0, 4, 0, 1, 0, 1, 0, 1, 0, 6 } },
        { "uint32 actuator", add<actuators::Uint32Actuator>("a", none, 0u, 1u),
            { 0, 5, 0, 1, 0, 1, 0, 1, 0, 1, 0, 8 } },
        { "string actuator", add<actuators::StringActuator>("a", none), { 0, 5, 0, 1, 0, 1, 0, 1, 0, 1, 0, 12 } },
        { "boolean sensor", add<sensors::BooleanSensor>("a"), { 0, 5, 0, 1, 0, 1, 0, 2, 0, 1, 0, 1 } },
        { "uint32 sensor", add<sensors::Uint32Sensor>("a"), { 0, 5, 0, 1, 0, 1, 0, 2, 0, 1, 0, 8 } },
        { "float32 sensor", add<sensors::FloatSensor>("a", 0.0f, 1.0f), { 0, 5, 0, 1, 0, 1, 0, 2, 0, 1, 0, 10 } },
        { "string sensor", add<sensors::StringSensor>("a"), { 0, 5, 0, 1, 0, 1, 0, 2, 0, 1, 0, 12 } },
        { "level sensor", add<sensors::LevelSensor>("a", utils::Decibels(0), utils::Decibels(1)),
            { 0, 4, 0, 1, 0, 1, 0, 2, 0, 2 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto outcome = call(c.object->get_ono(), { 1, 1 });
        EXPECT_EQ(outcome.status, ok);
        // The version follows the identifier in the same answer and is the same for every class in
        // the table.
        EXPECT_EQ(outcome.answer, concat({ c.classid, u16(2) }));
    }
}

// Has no base class: the manager template takes it as its type argument, so the names and return
// types here must fit what the template calls.
struct TestDeviceManager
{
    std::string_view get_role() const { return "DeviceManager"; }
    std::string GetDeviceName() const { return "Desk"; }
    // Returns a reference to the member below, so it is valid only as long as this object lives.
    const aes70::model_description& GetModelDescription() const { return description; }
    bool GetEnabled() const { return true; }
    aes70::model_description description { "Maker", "Product", "1.0" };
};

// Only reading is supported: the name can be fetched, but setting it must answer not_implemented,
// as must the serial number.
TEST_F(LeafClassFixture, DeviceManagerAnswersItsFourMethodsAndNothingElse)
{
    // The manager is not added to a block. The calls below reach it through its fixed object
    // number.
    device.create_manager<aes70::device::OcaDeviceManager<TestDeviceManager>>();
    struct Case
    {
        const char* name;
        OcaMethodID method;
        std::uint8_t status;
        bytes answer;
    };
    // The model description is answered as three texts in the order maker, product and version,
    // matching the order in which the test type fills them in.
    const Case cases[] = {
        { "class", { 1, 1 }, ok, bytes { 0, 3, 0, 1, 0, 3, 0, 1, 0, 2 } },
        { "version", ids::device_manager::get_oca_version, ok, u16(2) },
        { "name", ids::device_manager::get_device_name, ok, str("Desk") },
        { "set name", { 3, 5 }, not_implemented, {} },
        { "model description", ids::device_manager::get_model_description, ok,
            concat({ str("Maker"), str("Product"), str("1.0") }) },
        { "enabled", ids::device_manager::get_enabled, ok, u8(1) },
        { "serial number", { 3, 7 }, not_implemented, {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto outcome = call(aes70::object_numbers::device_manager, c.method);
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_EQ(outcome.answer, c.answer);
    }
}

} // namespace

} // namespace leafClassTests
