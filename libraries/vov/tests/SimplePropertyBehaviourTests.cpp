/*
 * Drives three property behaviours against an emulated device: one value for the device, one value
 * per channel, and one bit of a shared byte. A test writes through a behaviour, as the host does,
 * or through deviceWrites, as the device does. It then compares the raw bytes, the save
 * notifications that reached the emulated memory and the texts the callbacks wrote down.
 * Behaviours made in one test share the fixture's context and app space, so a write through one is
 * also heard by another on the same member. The fixture's members are built in the order they are
 * declared, since later ones take earlier ones as arguments.
 */
#include "vov/Exception.h"
#include "vov/behaviours/BitFieldPropertyBehaviour.h"
#include "vov/behaviours/KdpContext.h"
#include "vov/behaviours/SimpleChannelPropertyBehaviour.h"
#include "vov/behaviours/SimpleDevicePropertyBehaviour.h"

#include "kdp/AppSpace.h"
#include "kdp/AppSpaceDeviceBuilder.h"
#include "kdp/metadata/Metadata.h"

#include "../../kdp/tests/AppSpaceFixture.h"
#include "../../kdp/tests/DescriptionText.h"
#include "TestDevice.h"
#include "deviceemulator/DeviceEmulator.h"
#include "deviceemulator/EmulatedDevice.h"
#include "deviceemulator/Fault.h"
#include "deviceemulator/VendorAppSpace.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace simplePropertyBehaviourTests
{

namespace
{

using vov::SaveToFlash;
using vov::kdp::BitFieldPropertyBehaviour;
using vov::kdp::SimpleChannelPropertyBehaviour;
using vov::kdp::SimpleDevicePropertyBehaviour;
using Heard = std::vector<std::string>;
using appspacetest::raw;

// "persist" [0], "steps" [1, 3), "switches" [3] (bits "altSwitch" 0 and "talkSwitch" 1), "pad"
// [4, 6) for Analogue 1 and 2, "outPad" [6] for Line 1, whose control is also called "pad".
// Only the immediate save has an id: a deferred save fails.
const std::string description = kdptest::descriptionText(R"({
    "product-name": "Test Interface",
    "sources": [
      {"name": "Analogue 1", "type": "analogue", "router-pin": 128, "controls": {"pad": {"member": "pad", "index": 0}}},
      {"name": "Analogue 2", "type": "analogue", "router-pin": 129, "controls": {"pad": {"member": "pad", "index": 1}}},
      {"name": "Analogue 3", "type": "analogue", "router-pin": 130}
    ],
    "destinations": [
      {"name": "Line 1", "type": "analogue", "router-pin": 128, "controls": {"pad": {"member": "outPad", "index": 0}}}
    ]
  })",
    R"("enums": {"eDEV_KDP_USER_MESSAGE_TYPE": {"type": "uint8", "enumerators": {"eMSG_FLASH_CTRL": 20}}},
  "structs": {"APP_SPACE": {"members": {
    "persist": {"type": "uint8", "offset": 0, "size": 1, "notify-client": 1},
    "steps": {"type": "uint8", "offset": 1, "size": 2, "array-shape": [2], "notify-client": 1},
    "switches": {"type": "uint8", "offset": 3, "size": 1, "bits": {"altSwitch": 0, "talkSwitch": 1}, "notify-client": 1},
    "pad": {"type": "uint8", "offset": 4, "size": 2, "array-shape": [2], "notify-client": 1},
    "outPad": {"type": "uint8", "offset": 6, "size": 1, "array-shape": [1], "notify-client": 1}
  }}})");

// Stands for a client of the device. What it hears comes by way of the reporter's task sequencer,
// so a test must drain that sequencer before it reads the list.
class PadListener : public vov::DeviceListener
{
public:
    void onPadChanged(vov::SourceId id, bool on) override { heard.push_back(fmt::format("pad {} {}", id.value(), on)); }

    Heard heard;
};

class SimpleBehaviours : public ::testing::Test
{
protected:
    // The constructor's body runs once the members exist, so the reporter and the listener are
    // both ready here although they are declared further down.
    SimpleBehaviours() { reporter->addListener(padListener); }

    // Runs before any member is destroyed. The listener is declared after the reporter and would
    // go first, so it has to be unregistered here.
    ~SimpleBehaviours() override { reporter->removeListener(padListener); }

    vov::kdp::Context::Device& view() { return context.device(); }

    // A callback that writes down what it hears, and that it was handed the context's listener.
    auto recorder(std::string name)
    {
        // The callback holds a plain pointer to the fixture and its own copy of the name, so it
        // may outlive the caller's string but not the fixture.
        return [this, name](vov::DeviceListener* listener, bool value)
        {
            EXPECT_EQ(listener, context.listener());
            heard.push_back(fmt::format("{} {}", name, value));
        };
    }

    // Writes from the device's side: the host hears of them through the app space's notify.
    void deviceWrites(std::size_t offset, std::initializer_list<int> bytes)
    {
        // Memory first, notification second: the notification is what makes the app space look at
        // the new bytes. Its mask has all 32 bits set and so includes the 1 that the members in
        // the description give as "notify-client".
        memory->writeFromDevice(offset, raw(bytes));
        appSpace->notify(0xFFFFFFFF);
    }

    // Offsets 0 to 6 are the whole layout, so an index into the result is the offset named in the
    // description: [3] is "switches", [6] is "outPad".
    std::vector<std::uint8_t> bytes() const { return memory->read(0, 7); }

    const kdp::metadata::Metadata metadata { description };
    std::shared_ptr<deviceemulator::DeviceEmulator> emulator
        = std::make_shared<deviceemulator::DeviceEmulator>(deviceemulator::makeStandardDevice());
    std::shared_ptr<deviceemulator::AppSpaceMemory> memory
        = deviceemulator::serveAppSpace(*emulator, appspacetest::layoutOf(metadata));
    std::unique_ptr<deviceemulator::EmulatedDevice> device = std::make_unique<deviceemulator::EmulatedDevice>(emulator);
    // The comma operator starts the device before the app space is built on it. A member
    // initialiser leaves no other place for a step between the two.
    std::shared_ptr<kdp::AppSpace> appSpace
        = (device->initialise(), std::make_shared<kdp::AppSpace>(*device, metadata));
    std::shared_ptr<testdevice::TestDevice> reporter = std::make_shared<testdevice::TestDevice>();
    PadListener padListener;
    // Declared after the device, the app space, the metadata and the reporter, so it is destroyed
    // before the things it was built from.
    vov::kdp::KdpContext context { *device, appSpace, metadata, vov::KdpDevice::ChangeBroadcaster(reporter.get()) };
    Heard heard;
};

TEST_F(SimpleBehaviours, ADevicePropertyReportsEveryChangeOfItsMemberOnlyWhenItHasACallback)
{
    // Both behaviours sit on the same member, so the write through the silent one below is the
    // first change the reporting one hears.
    auto silent = SimpleDevicePropertyBehaviour<bool>::make(context, "steps", {}, SaveToFlash::no);
    auto reporting = SimpleDevicePropertyBehaviour<bool>::make(context, "steps", recorder("steps"), SaveToFlash::no);

    ASSERT_TRUE(silent.set(context, true));
    EXPECT_EQ(bytes()[1], 1);
    EXPECT_EQ(silent.get(context), true);
    // The second element changes too: every change of the member is reported, any non-zero
    // number as true, and the same value again as well.
    deviceWrites(2, { 7 });
    deviceWrites(1, { 0 });
    deviceWrites(1, { 3 });
    // Traced through the first element, which is the one the value is taken from: the host's write
    // makes it 1 (true), the 7 lands in the second element and leaves it at 1 (true again), then
    // come 0 (false) and 3 (true).
    EXPECT_EQ(heard, (Heard { "steps true", "steps true", "steps false", "steps true" }));
    EXPECT_EQ(reporting.get(context), true);
}

TEST_F(SimpleBehaviours, AWriteIsFollowedByTheSaveAskedForAndTheSavesFailureIsTheResult)
{
    // A null error means that the write has to succeed. The notifications are those expected from
    // a single write, not from the three of a round.
    struct Case
    {
        SaveToFlash save;
        const char* error;
        std::vector<std::uint32_t> notifications;
    };
    // The value 7 is none of the named enumerators. It has to act like "no": the write succeeds
    // and no save is sent.
    const Case cases[] = {
        { SaveToFlash::no, nullptr, {} },
        { SaveToFlash::immediate, nullptr, { 20 } },
        { SaveToFlash::deferred,
            "Failed to find save-to-flash notification. Make sure your firmware is up-to-date "
            "and supports save-to-flash.",
            {} },
        { static_cast<SaveToFlash>(7), nullptr, {} },
    };
    bool value = false;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.save));
        // Flips each round (true, false, true, false), so every case has to change the bytes the
        // last one left. A case that wrote nothing would fail the checks below.
        value = ! value;
        auto device = SimpleDevicePropertyBehaviour<bool>::make(context, "persist", {}, c.save);
        auto channel = SimpleChannelPropertyBehaviour<vov::SourceId, bool>::make(context, "pad", {}, c.save);
        auto bit = BitFieldPropertyBehaviour::make(context, "switches", "talkSwitch", {}, c.save);
        // A braced list is evaluated from left to right and in full before the loop starts, so all
        // three writes are done when the first result is checked.
        for (auto result :
            { device.set(context, value), channel.set(context, vov::SourceId(129), value), bit.set(context, value) })
        {
            if (c.error)
                EXPECT_EQ(result.error().what(), c.error);
            else
                EXPECT_TRUE(result);
        }
        // Written all the same, whether or not the save succeeded.
        EXPECT_EQ(bytes()[0], value);
        EXPECT_EQ(bytes()[5], value);
        // "talkSwitch" is bit 1, so true gives 1 << 1 = 2. Bit 0 was never set and stays clear.
        EXPECT_EQ(bytes()[3], value ? 2 : 0);

        std::vector<std::uint32_t> expected;
        // One save for each of the three behaviours: the immediate case expects { 20, 20, 20 },
        // the others an empty list.
        for (int n = 0; n < 3; ++n)
            expected.insert(expected.end(), c.notifications.begin(), c.notifications.end());
        EXPECT_EQ(memory->getReceivedNotifications(), expected);
        // The memory keeps collecting, so without this the next case would also count this one's
        // saves.
        memory->clearReceivedNotifications();
    }
}

TEST_F(SimpleBehaviours, AFailedWriteIsNeverSaved)
{
    // Only writes to the app space are answered with an error status. An immediate save is asked
    // for because it would show as a notification if it were sent after the failure.
    emulator->injectFault(
        deviceemulator::Fault::status(1).on(Pal::dcp::category::vendor, deviceemulator::appSpaceWrite));
    auto persist = SimpleDevicePropertyBehaviour<bool>::make(context, "persist", {}, SaveToFlash::immediate);
    EXPECT_FALSE(persist.set(context, true));
    EXPECT_TRUE(memory->getReceivedNotifications().empty());
    // The value the host reads must not have taken on the one that never reached the device.
    EXPECT_EQ(persist.get(context), false);
}

TEST_F(SimpleBehaviours, AChannelPropertyKeepsToItsOwnChannelKindAndItsChannelsField)
{
    using Input = SimpleChannelPropertyBehaviour<vov::SourceId, bool>;
    using Output = SimpleChannelPropertyBehaviour<vov::DestinationId, bool>;
    // The three holders use the same control name. The type of the id decides whether it is looked
    // up among the sources or the destinations, so source 128 is byte 4 and destination 128 is
    // byte 6.
    Input::Holder input(std::in_place_type<Input>, context, "pad", &vov::DeviceListener::onPadChanged, SaveToFlash::no);
    // This callback writes to the fixture's list and not to the listener's, which keeps what the
    // output heard apart from what the input heard.
    Output::Holder output(
        std::in_place_type<Output>, context, "pad",
        [this](vov::DeviceListener*, vov::DestinationId id, bool on)
        { heard.push_back(fmt::format("out {} {}", id.value(), on)); },
        SaveToFlash::no);
    // An empty callback only turns reporting off: reading through this holder still gives what the
    // first one wrote.
    Input::Holder silent(std::in_place_type<Input>, context, "pad", Input::ListenerCallback(nullptr), SaveToFlash::no);

    ASSERT_TRUE(input.set(context, vov::SourceId(129), true));
    ASSERT_TRUE(output.set(context, vov::DestinationId(128), true));
    EXPECT_EQ(bytes()[4], 0);
    EXPECT_EQ(bytes()[5], 1);
    EXPECT_EQ(bytes()[6], 1);
    EXPECT_EQ(input.get(context, vov::SourceId(128)), false);
    EXPECT_EQ(silent.get(context, vov::SourceId(129)), true);

    // Offset 4 is element 0 of "pad", the field of source 128. Any non-zero number counts as on,
    // so the 2 is heard as true.
    deviceWrites(4, { 2 });
    testdevice::drain(reporter->getTaskSequencer());
    // The input heard its two writes and the device's change once each; the output only its own.
    EXPECT_EQ(padListener.heard, (Heard { "pad 129 true", "pad 128 true" }));
    EXPECT_EQ(heard, (Heard { "out 128 true" }));

    // "Analogue 3" exists but has no "pad" control, so the failure is about the control and not
    // about an unknown channel.
    const auto missing = input.get(context, vov::SourceId(130));
    ASSERT_FALSE(missing);
    EXPECT_TRUE(missing.error().is<vov::ControlNotSupportedOnChannel>());
    const auto unwritten = input.set(context, vov::SourceId(130), true);
    ASSERT_FALSE(unwritten);
    EXPECT_TRUE(unwritten.error().is<vov::ControlNotSupportedOnChannel>());
}

TEST_F(SimpleBehaviours, ABitFieldReadsWritesAndReportsOnlyItsOwnBit)
{
    auto talk = BitFieldPropertyBehaviour::make(context, "switches", "talkSwitch", recorder("talk"), SaveToFlash::no);
    auto alt = BitFieldPropertyBehaviour::make(context, "switches", "altSwitch", {}, SaveToFlash::no);

    // Sets bit 0 alone. The byte has changed but "talkSwitch" is still off, so its callback stays
    // quiet.
    deviceWrites(3, { 1 });
    EXPECT_EQ(alt.get(context), true);
    EXPECT_EQ(talk.get(context), false);
    ASSERT_TRUE(talk.set(context, true));
    // The other bit is written back as it was read.
    EXPECT_EQ(bytes()[3], 3);
    ASSERT_TRUE(alt.set(context, false));
    EXPECT_EQ(bytes()[3], 2);
    deviceWrites(3, { 0 });
    // The byte goes 0, 1, 3, 2, 0, and bit 1 goes off, off, on, on, off. Four changes of the byte
    // therefore make two reports.
    EXPECT_EQ(heard, (Heard { "talk true", "talk false" }));
}

TEST_F(SimpleBehaviours, ABitFieldWhoseMemberLacksTheFieldFailsAndWritesNothing)
{
    // Making the behaviour succeeds even with an unknown field; the error appears on reading and
    // writing. The immediate save is asked for so that a stray one would be noticed.
    auto bit = BitFieldPropertyBehaviour::make(context, "switches", "dimSwitch", {}, SaveToFlash::immediate);
    const auto read = bit.get(context);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().what(), "field 'dimSwitch' not found in member 'switches'");
    const auto written = bit.set(context, true);
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().what(), "field 'dimSwitch' not found in member 'switches'");
    EXPECT_EQ(bytes()[3], 0);
    EXPECT_TRUE(memory->getReceivedNotifications().empty());

    // A member that is no bit set: its value is a number, and a number has no fields.
    auto plain = BitFieldPropertyBehaviour::make(context, "persist", "talkSwitch", {}, SaveToFlash::no);
    EXPECT_FALSE(plain.get(context));
}

} // namespace

} // namespace simplePropertyBehaviourTests
