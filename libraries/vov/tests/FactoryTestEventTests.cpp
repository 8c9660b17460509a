/*
 * Tests how raw app space values from a device's front panel become user interface events. The
 * first tests hand values built in memory straight to the decoding functions, some of which are
 * stateless while the fourth generation decoder remembers earlier readings between calls. The
 * fixture tests run the whole path: bytes are written into an emulated device's memory, a
 * notification makes the app space pass the change on, the behaviour decodes it, and a listener on
 * a separate test device records the broadcast events. Many checks depend on the readings that
 * came before them, so their order matters.
 */
#include "vov/behaviours/FactoryTestBehaviour.h"
#include "vov/behaviours/KdpContext.h"
#include "vov/families/tamberly4thGen/FactoryTest.h"

#include "kdp/AppSpace.h"
#include "kdp/metadata/Metadata.h"

#include "../../kdp/tests/AppSpaceFixture.h"
#include "../../kdp/tests/DescriptionText.h"
#include "TestDevice.h"
#include "deviceemulator/DeviceEmulator.h"
#include "deviceemulator/EmulatedDevice.h"
#include "deviceemulator/VendorAppSpace.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace factoryTestEventTests
{

namespace
{

using kdp::appspace::ArrayValue;
using kdp::appspace::ObjectValue;
using kdp::appspace::Value;
using vov::HardwareUserInterfaceEvent;
using vov::RotationDirection;
using Events = std::vector<HardwareUserInterfaceEvent>;
using Pin = vov::RotarySwitchPositionChanged::Pin;

// The default wipers 10 and 20 are the ones angleEvent() expects, so a case that leaves them out
// can be compared with it directly.
Value pot(int potId, int polar, int arc, int wiper1 = 10, int wiper2 = 20)
{
    return ObjectValue { { "potId", std::int32_t(potId) }, { "polar", std::int16_t(polar) },
        { "wiper1", std::int32_t(wiper1) }, { "wiper2", std::int32_t(wiper2) }, { "arclength", std::int16_t(arc) } };
}

Value singlePot(int potId, int wiper)
{
    return ObjectValue { { "potId", std::int32_t(potId) }, { "currentWiper", std::uint16_t(wiper) } };
}

// The angle is in radians, whereas pot() takes its polar value in degrees.
vov::ContinuousRotaryKnobAngleChanged angleEvent(int knob, float angle, std::optional<RotationDirection> direction)
{
    return { knob, angle, 10, 20, direction };
}

TEST(FactoryTestEvents, ButtonClicksCountOnlyWhatTheCounterClimbsPastTheLastCountSeen)
{
    struct Step
    {
        int count;
        std::size_t clicks;
    };
    // The steps share one decoder. From 0, a count of 3 gives three clicks and 5 gives two more.
    // The drop to 2 gives none and does not lower the remembered count, so the following 6 is
    // measured from 5 and gives one click, not four.
    const Step steps[] = { { 3, 3 }, { 5, 2 }, { 2, 0 }, { 6, 1 }, { 6, 0 } };

    vov::tamberly4thGen::FactoryTest fourthGen;
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.count);
        // Parentheses make a vector of that many equal events, and an empty one for 0 clicks;
        // braces, as used further down, list the events themselves.
        EXPECT_EQ(fourthGen.updateButtonClickCount(4, step.count), Events(step.clicks, vov::ButtonClicked { 4 }));
    }
    // Another button keeps its own count.
    EXPECT_EQ(fourthGen.updateButtonClickCount(1, 1), Events { vov::ButtonClicked { 1 } });

    // The counter's element index is the button; a value that is no number counts as 0.
    EXPECT_EQ(fourthGen.update("buttonPressCounters", { 2 }, std::int32_t(2)), Events(2, vov::ButtonClicked { 2 }));
    EXPECT_EQ(fourthGen.update("buttonPressCounters", { 3 }, kdp::appspace::EnumKey("e")), Events {});
    // Without an element index there is no telling which button is meant, so nothing is reported
    // even though the value is 9.
    EXPECT_EQ(fourthGen.update("buttonPressCounters", {}, std::int32_t(9)), Events {});
    EXPECT_EQ(fourthGen.update("somethingElse", { 2 }, std::int32_t(9)), Events {});
}

TEST(FactoryTestEvents, KnobReadersTakeMissingFieldsAsZero)
{
    struct Case
    {
        const char* name;
        Value value;
        vov::ContinuousRotaryKnobAngleChanged expected;
    };
    // The sign of the arc length gives the direction: 5 is clockwise, -1 anticlockwise, and 0
    // leaves it empty. Polar degrees become radians, so 90 is expected as about 1.5708. A value
    // that is not a record at all reads like one with every field missing.
    const Case cases[] = {
        { "half a turn, not moving", pot(3, 180, 0), angleEvent(3, 3.1415927f, std::nullopt) },
        { "clockwise", pot(3, 90, 5), angleEvent(3, 1.5707964f, RotationDirection::clockwise) },
        { "anticlockwise", pot(3, 0, -1), angleEvent(3, 0.0f, RotationDirection::anticlockwise) },
        { "no record", std::int32_t(7), { 0, 0.0f, 0, 0, std::nullopt } },
        { "fields missing", ObjectValue { { "polar", std::int16_t(180) } }, { 0, 3.1415927f, 0, 0, std::nullopt } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto read = vov::kdp::readKnobAngleChange(c.value);
        // The angle is compared with a tolerance for rounding. The value read is then put into the
        // expected event below, so that the exact comparison there is decided by the other fields.
        EXPECT_FLOAT_EQ(read.angle, c.expected.angle);
        EXPECT_EQ(read,
            (vov::ContinuousRotaryKnobAngleChanged {
                c.expected.knob, read.angle, c.expected.wiper1, c.expected.wiper2, c.expected.direction }));
    }

    // The bounds 0 and 4095 do not come from the record: the empty one below gets them too.
    EXPECT_EQ(vov::tamberly4thGen::readKnobPositionChange(singlePot(2, 4000)),
        (vov::BoundedRotaryKnobPositionChanged { 2, 0, 4095, 4000 }));
    EXPECT_EQ(vov::tamberly4thGen::readKnobPositionChange(ObjectValue {}),
        (vov::BoundedRotaryKnobPositionChanged { 0, 0, 4095, 0 }));
}

TEST(FactoryTestEvents, FourthGenerationReportsAKnobOnlyWhenItsReadingChanges)
{
    vov::tamberly4thGen::FactoryTest decoder;

    // Bounded knobs: per knob, the same position twice is one event.
    EXPECT_EQ(decoder.update("singlePotData", {}, singlePot(1, 100)).size(), 1u);
    EXPECT_EQ(decoder.update("singlePotData", {}, singlePot(1, 100)).size(), 0u);
    EXPECT_EQ(decoder.update("singlePotData", {}, singlePot(2, 100)).size(), 1u);
    EXPECT_EQ(decoder.update("singlePotData", {}, singlePot(1, 101)),
        Events { (vov::BoundedRotaryKnobPositionChanged { 1, 0, 4095, 101 }) });

    // Angles: only the angle is compared, not the wipers or the direction.
    EXPECT_EQ(decoder.update("contPotData", {}, pot(1, 45, 1)).size(), 1u);
    // Still 45 degrees, but with other wipers and the opposite direction, so no event follows.
    EXPECT_EQ(decoder.update("contPotData", {}, pot(1, 45, -1, 11, 21)).size(), 0u);
    EXPECT_EQ(decoder.update("contPotData", {}, pot(1, 46, -1)).size(), 1u);
    // Going back to 45 counts as a change because the comparison is with the latest angle, 46, not
    // with all angles seen before.
    EXPECT_EQ(decoder.update("contPotData", {}, pot(1, 45, 1)).size(), 1u);
}

TEST(FactoryTestEvents, RotarySwitchPinsFollowTheBitmap)
{
    // Elements may be of mixed types: true and the non-zero number 4 set a pin, while false and an
    // enum key, which is no number, leave it clear.
    const Value position = ObjectValue { { "bitmap",
                                             ArrayValue { { Value(true) }, { Value(false) }, { Value(std::uint8_t(4)) },
                                                 { Value(kdp::appspace::EnumKey("x")) } } },
        { "pos", std::int32_t(2) } };
    EXPECT_EQ(vov::kdp::parseRotarySwitchPositionChange(position),
        (vov::RotarySwitchPositionChanged { 0, 2, { Pin::set, Pin::clear, Pin::set, Pin::clear } }));
    // An empty bitmap is still a valid reading, giving an event without pins, and the missing
    // position reads as 0. A bitmap that is no array, or a value that is no record, gives no event
    // at all.
    EXPECT_EQ(vov::kdp::parseRotarySwitchPositionChange(ObjectValue { { "bitmap", ArrayValue {} } }),
        (vov::RotarySwitchPositionChanged { 0, 0, {} }));
    EXPECT_EQ(vov::kdp::parseRotarySwitchPositionChange(ObjectValue { { "bitmap", std::int32_t(5) } }), std::nullopt);
    EXPECT_EQ(vov::kdp::parseRotarySwitchPositionChange(std::int32_t(5)), std::nullopt);
}

TEST(FactoryTestEvents, EncoderCountersWrapAtEightBits)
{
    // The earlier counters come first, then the later ones. Going from 250 to 4 passes through
    // 256, so it is 260 - 250 = 10 turns; the unchanged 3 gives none.
    EXPECT_EQ(vov::kdp::calculateTurnsSince({ 250, 3 }, { 4, 3 }), (vov::kdp::EncoderTurns { 10, 0 }));
    // A rise from 0 to 255 is taken as 255 turns, not as one step back, since a counter is assumed
    // to run upwards; 255 to 0 is a single turn.
    EXPECT_EQ(vov::kdp::calculateTurnsSince({ 0, 255 }, { 255, 0 }), (vov::kdp::EncoderTurns { 255, 1 }));
}

// The front panel of a device in factory test: four button counters, an encoder, a continuous
// knob and a rotary switch of three pins.
const std::string description
    = kdptest::descriptionText(R"({"product-name": "Panel", "sources": [], "destinations": []})",
        R"("enums": {},
  "structs": {
    "encoder": {"members": {"clockwiseRotations": {"type": "uint8", "offset": 0, "size": 1},
                            "anticlockwiseRotations": {"type": "uint8", "offset": 1, "size": 1}}},
    "pot": {"members": {"potId": {"type": "uint8", "offset": 0, "size": 1},
                        "polar": {"type": "int16", "offset": 1, "size": 2},
                        "wiper1": {"type": "uint8", "offset": 3, "size": 1},
                        "wiper2": {"type": "uint8", "offset": 4, "size": 1},
                        "arclength": {"type": "int8", "offset": 5, "size": 1}}},
    "switch": {"members": {"bitmap": {"type": "bool", "offset": 0, "size": 3, "array-shape": [3]},
                           "pos": {"type": "uint8", "offset": 3, "size": 1}}},
    "APP_SPACE": {"members": {
      "buttonPressCounters": {"type": "uint8", "offset": 0, "size": 4, "array-shape": [4], "notify-client": 1},
      "encoderData": {"type": "encoder", "offset": 4, "size": 2, "notify-client": 1},
      "contPotData": {"type": "pot", "offset": 6, "size": 6, "notify-client": 1},
      "rotarySwitchData": {"type": "switch", "offset": 12, "size": 4, "notify-client": 1},
      "singlePotData": {"type": "pot", "offset": 16, "size": 6, "notify-client": 1}
    }}})");

using appspacetest::raw;

// Joins an emulated device holding panel data to a recording listener. The device supplies the app
// space, while events go out through a second device, the reporter, so the test must call start()
// before it builds a behaviour on the context.
class ZeqZenthPanel : public ::testing::Test
{
protected:
    ZeqZenthPanel()
    {
        // Non-zero counts present before the device starts let a test see whether a behaviour
        // clears them. The encoder's 250 in the next line is close enough to 255 to wrap within a
        // few turns.
        memory->writeFromDevice(0, raw({ 3, 9, 0, 7 }));
        memory->writeFromDevice(4, raw({ 250, 10 }));
        reporter->addListener(listener);
    }
    // Unregisters while both reporter and listener still exist, as members are destroyed after
    // this body has run.
    ~ZeqZenthPanel() override { reporter->removeListener(listener); }

    // Kept out of the constructor so that a test can first serve another memory layout. The device
    // is initialised before the app space is built over it, and the context needs both.
    void start()
    {
        device->initialise();
        appSpace = std::make_shared<kdp::AppSpace>(*device, metadata);
        context = std::make_unique<vov::kdp::KdpContext>(
            *device, appSpace, metadata, vov::KdpDevice::ChangeBroadcaster(reporter.get()));
    }

    // Plays one change on the device from start to finish and returns just the events it caused,
    // because the record is emptied first.
    Events deviceWrites(std::size_t offset, std::initializer_list<int> bytes)
    {
        listener.events.clear();
        memory->writeFromDevice(offset, raw(bytes));
        // The 1 matches the notify-client value carried by the members in the description; writing
        // the memory alone does not call the app space.
        appSpace->notify(1);
        // Runs the work queued on the reporter's sequencer, so that the broadcasts have reached
        // the listener before its events are read.
        testdevice::drain(reporter->getTaskSequencer());
        return listener.events;
    }

    // Declaration order matters from here on: the memory's initialiser uses the metadata and the
    // emulator, and the device's uses the emulator. Destruction runs in reverse, so the context
    // goes first, while the device, app space and reporter it was built from are still alive.
    const kdp::metadata::Metadata metadata { description };
    std::shared_ptr<deviceemulator::DeviceEmulator> emulator
        = std::make_shared<deviceemulator::DeviceEmulator>(deviceemulator::makeStandardDevice());
    std::shared_ptr<deviceemulator::AppSpaceMemory> memory
        = deviceemulator::serveAppSpace(*emulator, appspacetest::layoutOf(metadata));
    std::unique_ptr<deviceemulator::EmulatedDevice> device = std::make_unique<deviceemulator::EmulatedDevice>(emulator);
    std::shared_ptr<kdp::AppSpace> appSpace;
    std::shared_ptr<testdevice::TestDevice> reporter = std::make_shared<testdevice::TestDevice>();
    testdevice::RecordingListener listener;
    std::unique_ptr<vov::kdp::KdpContext> context;
};

TEST_F(ZeqZenthPanel, ClearsTheCountersThenReportsEveryPanelChange)
{
    start();
    vov::kdp::ZeqZenthFactoryTestBehaviour behaviour(*context);
    // Building the behaviour has already zeroed the counters 3, 9, 0 and 7, before any
    // notification arrives.
    EXPECT_EQ(memory->read(0, 4), raw({ 0, 0, 0, 0 }));

    struct Step
    {
        const char* name;
        std::size_t offset;
        std::initializer_list<int> bytes;
        Events expected;
    };
    // The steps run in order on one behaviour and one memory, so each starts from what the earlier
    // ones left. The encoder was not zeroed: its first step goes from 250 to 4, which is 10 turns,
    // and the next from 4 and 10 to 5 and 12, giving 1 and 2. Offsets 9 and 10 are the two wiper
    // bytes of the knob record at 6, so the second wiper event still shows 40. Unlike the fourth
    // generation decoder, this behaviour reports a knob again at an unchanged angle.
    const Step steps[] = {
        { "button 1 climbs to 2", 1, { 2 }, Events(2, vov::ButtonClicked { 1 }) },
        { "button 1 drops", 1, { 1 }, {} },
        { "button 1 climbs past its last count", 1, { 3 }, Events { vov::ButtonClicked { 1 } } },
        { "encoder wraps clockwise", 4, { 4 },
            Events { vov::RotaryKnobTurned { 0, RotationDirection::clockwise, 10 } } },
        { "both directions, clockwise first", 4, { 5, 12 },
            Events { vov::RotaryKnobTurned { 0, RotationDirection::clockwise, 1 },
                vov::RotaryKnobTurned { 0, RotationDirection::anticlockwise, 2 } } },
        { "a knob's wiper moves", 9, { 40 },
            Events { vov::ContinuousRotaryKnobAngleChanged { 0, 0.0f, 40, 0, std::nullopt } } },
        { "the same angle is reported again", 10, { 20 },
            Events { vov::ContinuousRotaryKnobAngleChanged { 0, 0.0f, 40, 20, std::nullopt } } },
        { "the switch turns", 12, { 1, 0, 1, 2 },
            Events { vov::RotarySwitchPositionChanged { 0, 2, { Pin::set, Pin::clear, Pin::set } } } },
        { "a member it does not follow", 16, { 1, 0, 2 }, {} },
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.name);
        EXPECT_EQ(deviceWrites(step.offset, step.bytes), step.expected);
    }
}

TEST_F(ZeqZenthPanel, ADeviceWithoutCountersIsLeftAlone)
{
    // The single member has another name but covers the same four bytes at offset 0, so clearing
    // by position instead of by name would be noticed.
    const std::string withoutCounters = kdptest::descriptionText(
        R"({"product-name": "Panel", "sources": [], "destinations": []})",
        R"("enums": {}, "structs": {"APP_SPACE": {"members": {"other": {"type": "uint8", "offset": 0, "size": 4, "array-shape": [4]}}}})");
    const kdp::metadata::Metadata bare { withoutCounters };
    auto bareMemory = deviceemulator::serveAppSpace(*emulator, appspacetest::layoutOf(bare));
    bareMemory->writeFromDevice(0, raw({ 3, 9, 0, 7 }));
    // Done by hand in place of start(), which would build the app space from the panel's metadata;
    // the bare layout has to be served before this call.
    device->initialise();
    auto bareAppSpace = std::make_shared<kdp::AppSpace>(*device, bare);
    vov::kdp::KdpContext bareContext { *device, bareAppSpace, bare, vov::KdpDevice::ChangeBroadcaster(reporter.get()) };

    vov::kdp::ZeqZenthFactoryTestBehaviour behaviour(bareContext);

    // The bytes are as the device wrote them, and building the behaviour without a counter member
    // did not throw.
    EXPECT_EQ(bareMemory->read(0, 4), raw({ 3, 9, 0, 7 }));
}

} // namespace

} // namespace factoryTestEventTests
