/*
 * Runs kdp::AppSpace against an emulated device and checks three things together: the commands on
 * the wire, the local image that reads answer from, and the calls listeners get. Direct writes
 * update the image once the device has accepted them, while writes through the parameter buffer
 * leave it alone until the device raises notification bits. Those bits go to AppSpace::notify,
 * which reads the matching members again and reports what differs from the image. Tests mostly
 * prepare memory, make the app space, act, and then compare all three.
 */
#include "AppSpaceFixture.h"

#include "kdp/AppSpace.h"
#include "kdp/AppSpaceDeviceBuilder.h"
#include "kdp/appspace/Listener.h"

#include "deviceemulator/Fault.h"
#include "testsupport/LogCapture.h"
#include "utils/TaskSequencer.h"
#include "utils/WaitableEvent.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <mutex>

namespace appSpaceTests
{

using namespace kdp::appspace;
using namespace appspacetest;
using deviceemulator::Fault;

namespace
{

constexpr auto vendor = Pal::dcp::category::vendor;

// Notification bits as the device raises them: one per member group.
constexpr std::uint32_t gainBits = 0x200000;
// Equals the decimal 4194304 given as notify-client in the member table below. These constants and
// that table have to change together.
constexpr std::uint32_t instrumentBits = 0x400000;
constexpr std::uint32_t channelBits = 0x800000;
constexpr std::uint32_t mixerBits = 0x1000000;

// gain [0, 1), instrument [1, 3), channel [3, 7), mixer [7, 39), parameterChannel [39, 43),
// parameterValue [43, 47), readOnlyLevel [47, 48), mode [48, 49), talk [49, 50), ranged [50, 52).
const char* const deviceMembers = R"({
    "gain": {"type": "uint8", "offset": 0, "size": 1, "notify-device": 5, "notify-client": 2097152},
    "instrument": {"type": "bit", "offset": 1, "size": 2, "array-shape": [16], "notify-device": 6,
                   "notify-client": 4194304},
    "channel": {"type": "appSpaceChannel", "offset": 3, "size": 4, "notify-device": 7, "notify-client": 8388608},
    "mixer": {"type": "int8", "offset": 7, "size": 32, "array-shape": [4, 8], "set-via-parameter-buffer": true,
              "notify-device": 8, "notify-client": 16777216},
    "parameterChannel": {"type": "int32", "offset": 39, "size": 4},
    "parameterValue": {"type": "int32", "offset": 43, "size": 4},
    "readOnlyLevel": {"type": "uint8", "offset": 47, "size": 1, "access-policy": "read-only",
                      "notify-client": 2097152},
    "mode": {"type": "eMode", "offset": 48, "size": 1, "notify-device": 9},
    "talk": {"type": "uint8", "offset": 49, "size": 1, "bits": {"altSwitch": 0, "talkSwitch": 1}},
    "ranged": {"type": "int16", "offset": 50, "size": 2, "range": {"min": -10, "max": 10}}})";

// Field offsets count from the start of the struct. With channel at 3, level is at 3, pan at 5 and
// mute at 6 of the whole image.
const char* const deviceStructs = R"({"appSpaceChannel": {"members": {
    "level": {"type": "int16", "offset": 0, "size": 2},
    "pan": {"type": "int8", "offset": 2, "size": 1},
    "mute": {"type": "bool", "offset": 3, "size": 1}}}})";

// The user-message enum names an id for immediate saving only, so deferred saving has none to use.
const char* const deviceEnums = R"({"eMode": {"type": "uint8", "enumerators": {"off": 0, "on": 1}},
    "eDEV_KDP_USER_MESSAGE_TYPE": {"type": "uint32", "enumerators": {"eMSG_FLASH_CTRL": 20}}})";

kdp::metadata::Metadata deviceMetadata()
{
    return document(deviceMembers, deviceStructs, deviceEnums);
}

Path path(const char* text)
{
    return Path::parse(text).value();
}

// Owns the device, a recording listener and the app space between them. The app space is not made
// in a constructor, so a test can first fill the memory or inject a fault that the initial read
// will meet.
class AppSpaceTest : public ::testing::Test
{
protected:
    void makeAppSpace()
    {
        appSpace = std::make_unique<kdp::AppSpace>(*device.device, deviceMetadata());
        appSpace->addListener(listener);
        // Drops the initial read of the image, so tests see only the commands they cause.
        device.clearWire();
    }

    // Bits that the device raised since the last call.
    std::uint32_t raisedBits()
    {
        // Several writes may have raised separate words; they are merged so one notify call can
        // cover all of them. Clearing the delegate afterwards makes the next call start from zero.
        std::uint32_t bits = 0;
        for (const auto word : device.delegate.getNotifications())
            bits |= word;
        device.delegate.clear();
        return bits;
    }

    EmulatedAppSpaceDevice device { deviceMetadata() };
    // Declared before the app space, so it is destroyed after it and the app space never outlives
    // this listener.
    RecordingListener listener;
    std::unique_ptr<kdp::AppSpace> appSpace;
};

} // namespace

TEST_F(AppSpaceTest, ReadsTheWholeImageOnceWhenMade)
{
    // In member order: gain 7, instrument 0x01 0x80, then channel with level 0x34 0x12, which is
    // 0x1234 in little-endian, pan 0xFB, which is -5, and mute 1.
    device.memory->writeSilently(0, raw({ 7, 0x01, 0x80, 0x34, 0x12, 0xFB, 1 }));
    appSpace = std::make_unique<kdp::AppSpace>(*device.device, deviceMetadata());
    // One read covers [0, 52), because the last member, ranged, ends at 52.
    EXPECT_EQ(device.wire(), (std::vector<WireRecord> { readRecord(0, 52) }));
    device.clearWire();
    const auto image = appSpace->getCache();
    ASSERT_EQ(image.size(), 52u);
    EXPECT_EQ(std::vector<std::byte>(image.begin(), image.begin() + 7), bytes({ 7, 0x01, 0x80, 0x34, 0x12, 0xFB, 1 }));

    // Reads answer from the image, without a word to the device.
    EXPECT_EQ(appSpace->get<unsigned char>("gain"), 7);
    EXPECT_EQ(appSpace->get<Value>("channel"),
        Value(ObjectValue { { "level", std::int16_t(0x1234) }, { "mute", true }, { "pan", std::int8_t(-5) } }));
    EXPECT_TRUE(device.wire().empty());
}

TEST_F(AppSpaceTest, AFailedInitialReadIsAnErrorNotAnImageOfZeros)
{
    // The constructor has no result to return, so a refused read and a short one, here 10 of 52
    // bytes, both surface as exceptions. Each fault is used up by one read, which is why the
    // second is injected afterwards.
    device.emulator->injectFault(Fault::status(0x42).on(vendor, deviceemulator::appSpaceRead));
    EXPECT_THROW(kdp::AppSpace(*device.device, deviceMetadata()), std::runtime_error);

    device.emulator->injectFault(Fault::truncatedResponse(10).on(vendor, deviceemulator::appSpaceRead));
    EXPECT_THROW(kdp::AppSpace(*device.device, deviceMetadata()), std::runtime_error);
}

// The image is empty, yet making the app space still sends one read with a count of 0.
TEST(AppSpace, WithoutMembersReadsOneEmptyRange)
{
    EmulatedAppSpaceDevice device(deviceemulator::AppSpaceLayout {});
    const kdp::AppSpace appSpace(*device.device, document("{}"));
    EXPECT_TRUE(appSpace.getCache().empty());
    EXPECT_EQ(device.wire(), (std::vector<WireRecord> { readRecord(0, 0) }));
}

TEST_F(AppSpaceTest, ADirectWriteSendsTheBytesThenTheIdThenReportsTheChange)
{
    makeAppSpace();
    ASSERT_TRUE(appSpace->set<unsigned char>("gain", 7));
    EXPECT_EQ(device.wire(), (std::vector<WireRecord> { writeRecord(0, { 7 }), notifyRecord(5) }));
    EXPECT_EQ(device.memory->read(0, 1), raw({ 7 }));
    EXPECT_EQ(appSpace->get<unsigned char>("gain"), 7);
    ASSERT_EQ(listener.calls.size(), 1u);
    EXPECT_EQ(listener.calls[0].member, "gain");
    // A plain member has no position within itself, so the index list is empty.
    EXPECT_EQ(listener.calls[0].indices, std::vector<int> {});
    EXPECT_EQ(listener.calls[0].oldValue, Value(std::uint8_t(0)));
    EXPECT_EQ(listener.calls[0].newValue, Value(std::uint8_t(7)));

    // The same value again still goes to the device, but nothing changed.
    device.clearWire();
    ASSERT_TRUE(appSpace->set<unsigned char>("gain", 7));
    EXPECT_EQ(device.wire(), (std::vector<WireRecord> { writeRecord(0, { 7 }), notifyRecord(5) }));
    EXPECT_EQ(listener.calls.size(), 1u);
}

TEST_F(AppSpaceTest, WritesSendOnlyTheBytesTheirPathReaches)
{
    device.memory->writeSilently(1, raw({ 0x00, 0x80 }));
    makeAppSpace();

    // A single bit cannot be sent alone: bit 3 becomes 0x08 in the first byte, and the second byte
    // keeps 0x80 from the image. The struct field goes alone, as one byte at 3 + 2 = 5. talk has
    // no notify-device, so no id follows its write.
    ASSERT_TRUE(appSpace->set<bool>("instrument", true, { 3 }));
    ASSERT_TRUE(appSpace->set(path("channel.pan"), Value(std::int8_t(-5))));
    ASSERT_TRUE(appSpace->set(path("talk.talkSwitch"), true));
    EXPECT_EQ(device.wire(),
        (std::vector<WireRecord> { writeRecord(1, { 0x08, 0x80 }), notifyRecord(6), writeRecord(5, { 0xFB }),
            notifyRecord(7), writeRecord(49, { 0x02 }) }));

    ASSERT_EQ(listener.calls.size(), 3u);
    EXPECT_EQ(listener.calls[0].member, "instrument");
    EXPECT_EQ(listener.calls[0].type, Type(Bit {}));
    EXPECT_EQ(listener.calls[0].indices, std::vector<int> { 3 });
    EXPECT_EQ(listener.calls[0].oldValue, Value(false));
    EXPECT_EQ(listener.calls[0].newValue, Value(true));
    EXPECT_EQ(listener.calls[1].member, "channel");
    EXPECT_EQ(listener.calls[1].type, Type(Int8 {}));
    EXPECT_EQ(listener.calls[1].newValue, Value(std::int8_t(-5)));
    // A named bit is reported by its position in the byte, and talkSwitch is bit 1.
    EXPECT_EQ(listener.calls[2].indices, std::vector<int> { 1 });

    // Named bits replace the whole set, and a struct value writes only the fields it names.
    device.clearWire();
    // talkSwitch was set just before, so 0x01 rather than 0x03 shows that bits not named are
    // cleared.
    ASSERT_TRUE(appSpace->set<ObjectValue>("talk", ObjectValue { { "altSwitch", true } }));
    // All four bytes of the struct go out, with the fields not named filled from the image: level
    // stays 0 and pan stays 0xFB.
    ASSERT_TRUE(appSpace->set<ObjectValue>("channel", ObjectValue { { "mute", true } }));
    EXPECT_EQ(device.wire(),
        (std::vector<WireRecord> { writeRecord(49, { 0x01 }), writeRecord(3, { 0, 0, 0xFB, 1 }), notifyRecord(7) }));
}

TEST_F(AppSpaceTest, AWriteTheDeviceRefusesLeavesTheImageAsItWas)
{
    makeAppSpace();
    device.emulator->injectFault(Fault::status(0x12).on(vendor, deviceemulator::appSpaceWrite));
    EXPECT_EQ(messageOf(appSpace->set<unsigned char>("gain", 7)),
        "App space write of bytes [0, 1) failed with DCP status 0x12");
    // Refused writes are not followed by the id.
    EXPECT_EQ(device.wire(), (std::vector<WireRecord> { writeRecord(0, { 7 }) }));

    // This time the bytes are accepted and only the id is refused. The set counts as failed all
    // the same, and the image and the listeners see nothing of the 8.
    device.emulator->injectFault(Fault::status(0x13).on(vendor, deviceemulator::appSpaceNotify));
    EXPECT_FALSE(appSpace->set<unsigned char>("gain", 8));

    EXPECT_EQ(appSpace->get<unsigned char>("gain"), 0);
    EXPECT_EQ(appSpace->getCache()[0], std::byte { 0 });
    EXPECT_TRUE(listener.calls.empty());

    // A value the writer refuses sends nothing at all.
    device.clearWire();
    // ranged allows -10 to 10, so 11 is turned down while the value is being serialised, before
    // any command is made.
    EXPECT_EQ(messageOf(appSpace->set(path("ranged"), 11)), "Could not serialise. Value is out of range.");
    EXPECT_TRUE(device.wire().empty());
}

TEST_F(AppSpaceTest, AChangeOnTheDeviceReachesTheListenersThroughTheNotification)
{
    makeAppSpace();
    utils::TaskSequencer sequencer("KDP Device Task");
    utils::WaitableEvent changed;
    struct NotifyingDelegate : Pal::DeviceDelegate
    {
        utils::TaskSequencer& sequencer;
        kdp::AppSpace& appSpace;
        NotifyingDelegate(utils::TaskSequencer& s, kdp::AppSpace& a)
            : sequencer(s)
            , appSpace(a)
        {
        }
        void userDcpReceived(std::uint32_t bits) override
        {
            // Queued rather than called here, because notify reads from the device and would
            // otherwise do so inside the device's own callback.
            sequencer.push([this, bits] { appSpace.notify(bits); });
        }
    } delegate(sequencer, *appSpace);
    struct SignallingListener : kdp::AppSpace::Listener
    {
        utils::WaitableEvent& event;
        std::vector<std::pair<Value, Value>> values;
        explicit SignallingListener(utils::WaitableEvent& e)
            : event(e)
        {
        }
        void onAppSpaceMemberChanged(const Member& member, const ValueChange& change, const std::vector<int>&) override
        {
            if (member.name == "gain")
            {
                // Stored before the event is signalled, so the values are there when the waiting
                // test wakes.
                values.push_back(change.values());
                event.notify();
            }
        }
    } signalling(changed);
    appSpace->addListener(signalling);
    // Takes the place of the fixture's recording delegate, so raisedBits would collect nothing
    // from here on.
    device.device->setDelegate(&delegate);

    // As if the user turned the knob on the hardware.
    device.memory->writeFromDevice(0, raw({ 9 }));
    // The time limit turns a lost notification into a failed test instead of one that hangs.
    ASSERT_TRUE(changed.waitFor(std::chrono::seconds(10)));
    // The event fires from inside notify, which may still be running. An empty task queued behind
    // it and waited for shows that notify has returned, so the values and the image can be read
    // from this thread.
    sequencer.push([] {}).wait();
    // The delegate is local to this test while the device belongs to the fixture, so it has to be
    // detached before it goes out of scope.
    device.device->setDelegate(nullptr);

    ASSERT_EQ(signalling.values.size(), 1u);
    EXPECT_EQ(signalling.values[0], std::make_pair(Value(std::uint8_t(0)), Value(std::uint8_t(9))));
    EXPECT_EQ(appSpace->get<unsigned char>("gain"), 9);
    // The app space outlives this local listener and would otherwise keep a reference to it.
    appSpace->removeListener(signalling);
}

TEST_F(AppSpaceTest, ANotificationReportsEachChangedElementOrBitOnce)
{
    makeAppSpace();
    // Sets bit 0 of the first byte and bit 7 of the second, which are elements 0 and 15 of the bit
    // array.
    device.memory->writeFromDevice(1, raw({ 0x01, 0x80 }));
    // The mixer starts at 7 and has rows of 8, so this is element [2][5] at offset 28; 0xFE reads
    // as -2.
    device.memory->writeFromDevice(7 + 2 * 8 + 5, raw({ 0xFE }));
    device.memory->writeFromDevice(5, raw({ 0x10 }));
    const auto bits = raisedBits();
    EXPECT_EQ(bits, instrumentBits | mixerBits | channelBits);

    device.clearWire();
    appSpace->notify(bits);
    // Each member is read once, whole.
    EXPECT_EQ(device.wire(), (std::vector<WireRecord> { readRecord(3, 4), readRecord(1, 2), readRecord(7, 32) }));

    ASSERT_EQ(listener.calls.size(), 4u);
    const auto& channel = listener.calls[0];
    EXPECT_EQ(channel.member, "channel");
    // A struct that is not an array is reported whole, as element 0, even though only pan changed
    // on the device.
    EXPECT_EQ(channel.indices, std::vector<int> { 0 });
    EXPECT_EQ(channel.newValue,
        Value(ObjectValue { { "level", std::int16_t(0) }, { "mute", false }, { "pan", std::int8_t(0x10) } }));
    EXPECT_EQ(listener.calls[1].member, "instrument");
    EXPECT_EQ(listener.calls[1].indices, std::vector<int> { 0 });
    EXPECT_EQ(listener.calls[1].newValue, Value(true));
    // The two bits are two calls of their own, though they belong to one member that was read
    // once.
    EXPECT_EQ(listener.calls[2].indices, std::vector<int> { 15 });
    EXPECT_EQ(listener.calls[2].oldValue, Value(false));
    const auto& mixer = listener.calls[3];
    EXPECT_EQ(mixer.member, "mixer");
    EXPECT_EQ(mixer.indices, (std::vector<int> { 2, 5 }));
    EXPECT_EQ(mixer.oldValue, Value(std::int8_t(0)));
    EXPECT_EQ(mixer.newValue, Value(std::int8_t(-2)));

    // Nothing new: the members are read again and nobody is called.
    appSpace->notify(bits);
    // The first call brought the image up to date, so the same bytes no longer differ from it.
    EXPECT_EQ(listener.calls.size(), 4u);

    // Bits that meet no member read nothing.
    device.clearWire();
    // Zero meets no mask, and 0x1 is in the notify-client of no member here.
    appSpace->notify(0);
    appSpace->notify(0x1);
    EXPECT_TRUE(device.wire().empty());
}

TEST_F(AppSpaceTest, ABitMovingWithinAByteIsReportedAsTwoChanges)
{
    // Written before the app space is made, so the initial read carries it and the later change is
    // measured from 0x01.
    device.memory->writeSilently(1, raw({ 0x01 }));
    makeAppSpace();
    device.memory->writeFromDevice(1, raw({ 0x02 }));
    appSpace->notify(raisedBits());
    // One byte differs, but it is compared bit by bit: 0x01 to 0x02 turns bit 0 off and bit 1 on.
    ASSERT_EQ(listener.calls.size(), 2u);
    EXPECT_EQ(listener.calls[0].indices, std::vector<int> { 0 });
    EXPECT_EQ(std::make_pair(listener.calls[0].oldValue, listener.calls[0].newValue),
        std::make_pair(Value(true), Value(false)));
    EXPECT_EQ(listener.calls[1].indices, std::vector<int> { 1 });
    EXPECT_EQ(std::make_pair(listener.calls[1].oldValue, listener.calls[1].newValue),
        std::make_pair(Value(false), Value(true)));
}

TEST_F(AppSpaceTest, AFailedReadDuringANotificationChangesNothing)
{
    makeAppSpace();
    testsupport::LogCapture log;
    device.memory->writeFromDevice(0, raw({ 9 }));
    const auto bits = raisedBits();

    for (const auto& fault : { Fault::status(0x42), Fault::truncatedResponse(0) })
    {
        // always() keeps the fault in force for every read of this notify call, so it has to be
        // cleared by hand before the next round.
        device.emulator->injectFault(fault.on(vendor, deviceemulator::appSpaceRead).always());
        appSpace->notify(bits);
        device.emulator->clearFaults();
        EXPECT_TRUE(listener.calls.empty());
        EXPECT_EQ(appSpace->get<unsigned char>("gain"), 0);
    }
    // The failures reach neither the listeners nor the image; the log is where they can be seen.
    EXPECT_FALSE(log.messages("kdp").empty());

    // The next notification that reads finds the change.
    appSpace->notify(bits);
    // The image still holds 0, so the 9 on the device counts as a change as soon as a read
    // succeeds. readOnlyLevel shares the same bit, but its byte did not change, so there is one
    // call.
    ASSERT_EQ(listener.calls.size(), 1u);
    EXPECT_EQ(listener.calls[0].newValue, Value(std::uint8_t(9)));
}

TEST_F(AppSpaceTest, AParameterBufferWriteSendsIndexThenValueAndWaitsForTheDevice)
{
    makeAppSpace();
    // One index into a [4, 8] array names the start of a row: 2 * 8 + 0 = 16 is the position sent.
    // Index and value are both int32 members, at 39 and 43, so each goes out as 4 little-endian
    // bytes, and the mixer's own id 8 comes last.
    ASSERT_TRUE(appSpace->set<int>("mixer", 5, { 2 }));
    EXPECT_EQ(device.wire(),
        (std::vector<WireRecord> {
            writeRecord(39, { 16, 0, 0, 0 }), writeRecord(43, { 5, 0, 0, 0 }), notifyRecord(8) }));
    // The image keeps the old bytes, of the member and of the buffer, until the device reports.
    EXPECT_EQ(appSpace->get<int>(path("mixer[2][0]")), 0);
    EXPECT_EQ(appSpace->get<int>("parameterChannel"), 0);
    EXPECT_TRUE(listener.calls.empty());

    // The emulator has stored the 5 in the mixer and raised its bits. Reading the member again is
    // what moves the image on and calls the listener.
    appSpace->notify(raisedBits());
    EXPECT_EQ(appSpace->get<int>(path("mixer[2][0]")), 5);
    ASSERT_EQ(listener.calls.size(), 1u);
    EXPECT_EQ(listener.calls[0].indices, (std::vector<int> { 2, 0 }));

    device.clearWire();
    // The position is 1 * 8 + 3 = 11. The value is sent at the width of the buffer, so -1 is four
    // bytes of 0xFF although the element has one.
    ASSERT_TRUE(appSpace->set<int>(path("mixer[1][3]"), -1));
    EXPECT_EQ(device.wire(),
        (std::vector<WireRecord> {
            writeRecord(39, { 11, 0, 0, 0 }), writeRecord(43, { 0xFF, 0xFF, 0xFF, 0xFF }), notifyRecord(8) }));
}

TEST_F(AppSpaceTest, AnArrayThroughTheParameterBufferGoesElementByElement)
{
    makeAppSpace();
    ArrayValue flat;
    for (int i = 0; i < 32; ++i)
        addElement(flat, std::int32_t(i));
    ASSERT_TRUE(appSpace->set<Value>("mixer", flat));
    const auto wire = device.wire();
    // 32 elements, each with an index write, a value write and a notification. Element n therefore
    // starts at record 3n, and element 12 at record 36.
    ASSERT_EQ(wire.size(), 96u);
    // Element 12 is [1][4] and takes position 12.
    EXPECT_EQ(wire[36], writeRecord(39, { 12, 0, 0, 0 }));
    EXPECT_EQ(wire[37], writeRecord(43, { 12, 0, 0, 0 }));
    EXPECT_EQ(wire[38], notifyRecord(8));
    appSpace->notify(raisedBits());
    EXPECT_EQ(appSpace->get<int>(path("mixer[3][7]")), 31);

    // Rows as the reader gives them are taken too.
    ArrayValue rows;
    // Four rows of eight hold the same 32 elements as the flat array, so the number of commands is
    // the same again.
    for (int r = 0; r < 4; ++r)
    {
        ArrayValue row;
        for (int c = 0; c < 8; ++c)
            addElement(row, std::int32_t(-r));
        addElement(rows, row);
    }
    device.clearWire();
    ASSERT_TRUE(appSpace->set<Value>("mixer", rows));
    EXPECT_EQ(device.wire().size(), 96u);

    device.clearWire();
    // Two elements cannot fill 32. The sizes are checked before the first element is sent, so the
    // device is not left with half an array.
    EXPECT_EQ(messageOf(appSpace->set<Value>("mixer", ArrayValue { { std::int32_t(1) }, { std::int32_t(2) } })),
        "Array sizes don't match");
    EXPECT_TRUE(device.wire().empty());
}

// The metadata has parameterValue but no parameterChannel, so there is nowhere to send the
// position. set reports this as an error, while requestToSetInt has no result to look at and
// simply sends nothing.
TEST(AppSpace, AParameterBufferWriteNeedsBothBufferMembers)
{
    EmulatedAppSpaceDevice bare(document(R"({
        "mixer": {"type": "int8", "offset": 0, "size": 4, "array-shape": [4], "set-via-parameter-buffer": true},
        "parameterValue": {"type": "int32", "offset": 4, "size": 4}})"));
    kdp::AppSpace withoutIndex(*bare.device, document(R"({
        "mixer": {"type": "int8", "offset": 0, "size": 4, "array-shape": [4], "set-via-parameter-buffer": true},
        "parameterValue": {"type": "int32", "offset": 4, "size": 4}})"));
    bare.clearWire();
    EXPECT_EQ(messageOf(withoutIndex.set<int>("mixer", 1, { 0 })), "Parameter buffer is not available");
    withoutIndex.requestToSetInt("mixer", 1, 0);
    EXPECT_TRUE(bare.wire().empty());
}

TEST_F(AppSpaceTest, ElementWritesThroughTheBufferFailSilently)
{
    makeAppSpace();
    appSpace->requestToSetInt("nothing", 1, 0);
    // The member exists, but its first dimension is 4, so the indices end at 3.
    appSpace->requestToSetInt("mixer", 1, 4);
    EXPECT_TRUE(device.wire().empty());

    // instrument is not marked set-via-parameter-buffer, yet this call goes through the buffer
    // anyway: position 9, true as 1, then the member's id 6.
    appSpace->requestToSetBool("instrument", true, 9);
    EXPECT_EQ(device.wire(),
        (std::vector<WireRecord> {
            writeRecord(39, { 9, 0, 0, 0 }), writeRecord(43, { 1, 0, 0, 0 }), notifyRecord(6) }));
}

TEST_F(AppSpaceTest, EnumKeysGoThroughTheBufferAsTheirNumbers)
{
    makeAppSpace();
    const auto mode = appSpace->getMemberRef(path("mode"));
    ASSERT_TRUE(mode);
    // The enum is stored as uint8, but a key becomes an int32, the type of the buffer's value
    // member.
    EXPECT_EQ(kdp::evaluateEnums(*mode, EnumKey("on")), Value(std::int32_t(1)));
    // What cannot be translated comes back as it was: an unknown key, a value that is already a
    // number, and below, a key for a member that has no enum.
    EXPECT_EQ(kdp::evaluateEnums(*mode, EnumKey("maybe")), Value(EnumKey("maybe")));
    EXPECT_EQ(kdp::evaluateEnums(*mode, std::uint8_t(1)), Value(std::uint8_t(1)));
    const auto gain = appSpace->getMemberRef(path("gain"));
    EXPECT_EQ(kdp::evaluateEnums(*gain, EnumKey("on")), Value(EnumKey("on")));
}

TEST_F(AppSpaceTest, ListenersMayLeaveOrBeDestroyedDuringACall)
{
    makeAppSpace();
    struct LeavingListener : kdp::AppSpace::Listener
    {
        kdp::AppSpace& appSpace;
        int calls = 0;
        explicit LeavingListener(kdp::AppSpace& a)
            : appSpace(a)
        {
        }
        void onAppSpaceMemberChanged(const Member&, const ValueChange&, const std::vector<int>&) override
        {
            ++calls;
            // Removes itself while the app space is still going through its listeners, so that
            // loop has to cope with the list changing under it.
            appSpace.removeListener(*this);
        }
    } leaving(*appSpace);

    auto typed = std::make_unique<Listener>(*appSpace);
    int typedCalls = 0;
    typed->subscribe<Value>("gain",
        [&](Listener::Change<Value>, const std::vector<int>&)
        {
            ++typedCalls;
            // This destroys the listener together with the callback that is running, so it has to
            // stay the last statement: nothing captured may be used after it.
            typed.reset();
        });
    // Belongs to the same listener as the callback above. It must not run once that one has
    // destroyed the listener, which is why typedCalls ends at 1.
    typed->subscribe<Value>("gain", [&](Listener::Change<Value>, const std::vector<int>&) { ++typedCalls; });

    appSpace->addListener(leaving);
    // Added twice on purpose: a single call in total shows that removal also cancels the second
    // entry, which was still due in the same round.
    appSpace->addListener(leaving);
    RecordingListener last;
    appSpace->addListener(last);

    ASSERT_TRUE(appSpace->set<unsigned char>("gain", 1));
    ASSERT_TRUE(appSpace->set<unsigned char>("gain", 2));
    EXPECT_EQ(leaving.calls, 1);
    EXPECT_EQ(typedCalls, 1);
    EXPECT_FALSE(typed);
    // The listeners that stayed get both changes, so none was skipped when others left in the
    // middle of the first.
    EXPECT_EQ(listener.calls.size(), 2u);
    EXPECT_EQ(last.calls.size(), 2u);
    // last is local and the app space is not, so it has to be removed before the test ends.
    appSpace->removeListener(last);
}

TEST_F(AppSpaceTest, AListenerAddedTwiceIsCalledTwiceAndRemovedAtOnce)
{
    makeAppSpace();
    // makeAppSpace has already added it once, so this is the second entry.
    appSpace->addListener(listener);
    ASSERT_TRUE(appSpace->set<unsigned char>("gain", 1));
    EXPECT_EQ(listener.calls.size(), 2u);
    // One removal takes out both entries, so adds and removals need not be paired.
    appSpace->removeListener(listener);
    ASSERT_TRUE(appSpace->set<unsigned char>("gain", 2));
    EXPECT_EQ(listener.calls.size(), 2u);
}

TEST_F(AppSpaceTest, QueriesAnswerFromTheDirectory)
{
    makeAppSpace();
    EXPECT_TRUE(appSpace->hasMember("mixer"));
    // hasMember looks up plain member names and does not parse indices; pathExists is the one that
    // takes paths.
    EXPECT_FALSE(appSpace->hasMember("mixer[0]"));
    EXPECT_TRUE(appSpace->pathExists(path("mixer[3][7]")));
    // The first dimension is 4, so [3] is the last row and [4] is already outside.
    EXPECT_FALSE(appSpace->pathExists(path("mixer[4]")));
    EXPECT_FALSE(appSpace->pathExists(path("nothing")));
    EXPECT_EQ(appSpace->getMemberNames().size(), 10u);
    EXPECT_EQ(appSpace->getMemberArrayShape("mixer"), (std::vector<std::int32_t> { 4, 8 }));
    EXPECT_EQ(appSpace->getMemberValueRange("ranged"), (ValueRange { -10, 10 }));
    EXPECT_EQ(appSpace->getMemberType("gain"), Type(Uint8 {}));
    EXPECT_FALSE(appSpace->getMemberType("nothing"));
    EXPECT_TRUE(appSpace->getEnum("eMode"));

    const auto missing = appSpace->getMemberRef(path("nothing[2].x"));
    ASSERT_FALSE(missing);
    // The message quotes the whole path, not just the member name that could not be found.
    EXPECT_STREQ(missing.error().what(), "Member 'nothing[2].x' does not exist");
    EXPECT_TRUE(device.wire().empty());
}

TEST_F(AppSpaceTest, SavesToFlashThroughTheDevice)
{
    makeAppSpace();
    ASSERT_TRUE(appSpace->saveToFlashImmediate());
    // 20 is the number of eMSG_FLASH_CTRL in the fixture's enum. Immediate saving is nothing more
    // than that notification, with no bytes written first.
    EXPECT_EQ(device.wire(), (std::vector<WireRecord> { notifyRecord(20) }));
    // The enum names no id for deferred saving, so this fails with the error type that callers can
    // test for.
    EXPECT_TRUE(appSpace->saveToFlashDeferred().error().is<kdp::SaveToFlashError>());
}

} // namespace appSpaceTests
