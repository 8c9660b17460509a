/*
 * Runs behaviours of several device families against an emulated device whose app space holds the
 * members they read and write. A test calls start(), builds a behaviour on the context and drives
 * it from either end: by set(), by memory changed behind the host's back, or by notify() with a
 * hand-made change. It then compares the bytes in the emulated memory, the notifications the
 * device received and the texts the listener wrote down. Those texts pile up until reports()
 * drains the sequencer and empties them, so an uncollected report turns up in the next comparison.
 * Device, app space and context are null before start().
 */
#include "vov/behaviours/KdpContext.h"
#include "vov/families/tamberly3rdGen/Tamberly3rdGenBehaviours.h"
#include "vov/families/tamberly4thGen/Tamberly4thGenInputType.h"
#include "vov/families/zeqZenth/ZeqZenthBehaviours.h"

#include "kdp/AppSpace.h"
#include "kdp/metadata/Metadata.h"

#include "../../kdp/tests/AppSpaceFixture.h"
#include "../../kdp/tests/DescriptionText.h"
#include "FamilyBehaviourFixture.h"
#include "TestDevice.h"
#include "ZeqGroupsDescription.h"
#include "deviceemulator/DeviceEmulator.h"
#include "deviceemulator/EmulatedDevice.h"
#include "deviceemulator/VendorAppSpace.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace familyBehaviourTests
{

namespace
{

using familytest::Strings;
using kdp::appspace::ObjectValue;
using kdp::appspace::Value;
using Change = vov::kdp::Context::Device::AppspaceMemberChanged;

// zeqMonitorGroupConfig [0, 6), monoSwitch [6], monoAvailable [7], enablePhantomPower [8],
// instrument [9, 11), inputAudioConfig [12, 16), outputAudioConfig [16, 20), audioConfig [20] (bits:
// 1 dual ADAT, 2 optical in, 4 optical out).
const std::string appSpaceText = R"("enums": {
    "eDEV_KDP_USER_MESSAGE_TYPE": {"type": "uint8", "enumerators": {"eMSG_FLASH_CTRL": 20, "eMSG_FLASH_CTRL_DEFERRED": 21}}
  },
  "structs": {
    )"
    + std::string(zeqtest::zeqGroupsStruct) + R"(,
    "APP_SPACE": {"members": {
      "zeqMonitorGroupConfig": {"type": "zeqGroups", "offset": 0, "size": 6, "array-shape": [1], "notify-client": 1},
      "monoSwitch": {"type": "bool", "offset": 6, "size": 1, "array-shape": [1], "notify-client": 1},
      "monoAvailable": {"type": "bool", "offset": 7, "size": 1, "array-shape": [1], "notify-client": 1},
      "enablePhantomPower": {"type": "bool", "offset": 8, "size": 1, "array-shape": [1], "notify-client": 1},
      "instrument": {"type": "uint8", "offset": 9, "size": 2, "array-shape": [2], "notify-client": 1},
      "inputAudioConfig": {"type": "int32", "offset": 12, "size": 4},
      "outputAudioConfig": {"type": "int32", "offset": 16, "size": 4},
      "audioConfig": {"type": "uint8", "offset": 20, "size": 1,
        "bits": {"dualAdatModeEnabled": 0, "adat2OpticalSpdifInputEnabled": 1, "adat2OpticalSpdifOutputEnabled": 2}}
  }}})";

const char* const deviceText = R"({
    "product-name": "Family Interface",
    "sources": [
      {"name": "Analogue 1", "type": "analogue", "router-pin": 128, "controls": {"instrument": {"member": "instrument", "index": 0}}},
      {"name": "Analogue 2", "type": "analogue", "router-pin": 129, "controls": {"instrument": {"member": "instrument", "index": 1}}},
      {"name": "USB 1", "type": "host", "router-pin": 384}
    ],
    "destinations": [{"name": "Line 1", "type": "analogue", "router-pin": 128}]
  })";

// The emulator and its memory exist from construction, while device, app space and context wait
// for start(), so that a test can still pick the product id or prepare memory first.
class FamilyBehaviours : public familytest::FamilyContextFixture
{
protected:
    // The product id goes into the emulator before the device is built and initialised, the app
    // space is built on that device, and the context on both. A test may call this again, but must
    // first release the context, which refers to the device replaced here, and remove the
    // listener, which listen() adds anew.
    void start(std::uint32_t productId = 0x4E10)
    {
        emulator->withState([productId](deviceemulator::DeviceState& state) { state.system.productId = productId; });
        device = std::make_unique<deviceemulator::EmulatedDevice>(emulator);
        device->initialise();
        appSpace = std::make_shared<kdp::AppSpace>(*device, metadata);
        listen(*device, appSpace, metadata);
    }

    // Reads the emulated memory itself, not the host's app space, so it shows what a write really
    // left on the device. For example, bytes(10, 1) is the instrument value of source 129.
    std::vector<std::uint8_t> bytes(std::size_t offset, std::size_t size) { return memory->read(offset, size); }

    // Has to stay ahead of memory, whose initialiser takes its layout from this description;
    // members are initialised in the order they are declared.
    const kdp::metadata::Metadata metadata { kdptest::descriptionText(deviceText, appSpaceText) };
    std::shared_ptr<deviceemulator::DeviceEmulator> emulator
        = std::make_shared<deviceemulator::DeviceEmulator>(deviceemulator::makeStandardDevice());
    // Lives as long as the fixture, so what one case of a loop writes is still there for the next,
    // even across a second start().
    std::shared_ptr<deviceemulator::AppSpaceMemory> memory
        = deviceemulator::serveAppSpace(*emulator, appspacetest::layoutOf(metadata));
    std::unique_ptr<deviceemulator::EmulatedDevice> device;
    std::shared_ptr<kdp::AppSpace> appSpace;
};

// Builds the record a monitor group change carries, with all six flags present and those named in
// setFlags on. groups({ "altEnabled" }) has altEnabled true and the other five false. A misspelt
// name matches nothing and silently leaves its flag off.
Value groups(std::initializer_list<const char*> setFlags)
{
    std::vector<ObjectValue::Field> fields;
    for (const auto* name : { "mainActive", "mainEnabled", "altActive", "altEnabled", "alt2Active", "alt2Enabled" })
    {
        bool on = false;
        // Turning one side into a string makes this a comparison of the text; two bare pointers
        // would compare addresses.
        for (const auto* set : setFlags)
            on = on || std::string(set) == name;
        fields.push_back({ name, on });
    }
    return ObjectValue(fields);
}

// Each behaviour reports only a change of its own derived value; the enablement subscribes first.
TEST_F(FamilyBehaviours, ZeqMonitorGroupBehavioursReportOnlyTheirOwnDerivedChange)
{
    start();
    vov::kdp::ZeqZenthMonitorGroupEnablement enablement(*context);
    vov::kdp::ZeqZenthMonitorGroupSwitching switching(*context);
    struct Case
    {
        const char* name;
        const char* member;
        Value before;
        Value after;
        Strings expected;
    };
    // Switching counts as on when either alternate is enabled. The active group is the alternate
    // if its flag is set, else the second alternate, else main. So altEnabled giving way to
    // alt2Enabled is silent, and alt2Active joining altActive changes nothing, while altActive
    // joining alt2Active moves the group and reports 1. Main's own flags alter neither value, as
    // no flag at all already means main. An empty record reads as all flags off.
    const Case cases[] = {
        { "one alternate enabled for the other", "zeqMonitorGroupConfig", groups({ "altEnabled" }),
            groups({ "alt2Enabled" }), {} },
        { "second alternate enabled", "zeqMonitorGroupConfig", groups({}), groups({ "alt2Enabled" }),
            { "switching true" } },
        { "alternate disabled", "zeqMonitorGroupConfig", groups({ "altEnabled" }), groups({}), { "switching false" } },
        { "main enabled alone", "zeqMonitorGroupConfig", groups({}), groups({ "mainEnabled" }), {} },
        { "both alternates active", "zeqMonitorGroupConfig", groups({ "altActive" }),
            groups({ "altActive", "alt2Active" }), {} },
        { "alternate joins the second", "zeqMonitorGroupConfig", groups({ "alt2Active" }),
            groups({ "altActive", "alt2Active" }), { "active 1" } },
        { "second alternate leaves", "zeqMonitorGroupConfig", groups({ "alt2Active" }), groups({}), { "active 0" } },
        { "main active alone", "zeqMonitorGroupConfig", groups({}), groups({ "mainActive" }), {} },
        { "another member", "altSwitch", groups({}), groups({ "altActive", "altEnabled" }), {} },
        { "a record without flags", "zeqMonitorGroupConfig", ObjectValue {}, groups({ "altActive", "altEnabled" }),
            { "switching true", "active 1" } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The new value stands before the old one in a change, the reverse of the order in Case.
        const Change change { c.member, { 0 }, c.after, c.before };
        // Both behaviours get every change and the reports are collected once, so a report from
        // the wrong one spoils the comparison.
        enablement.notify(*context, change);
        switching.notify(*context, change);
        EXPECT_EQ(reports(), c.expected);
    }
}

// The record's bytes run in active and enabled pairs for main, alternate and second alternate.
// Each write must carry over the flags it does not mean to change, because the whole record is
// sent.
TEST_F(FamilyBehaviours, ZeqMonitorGroupWritesRewriteTheWholeRecordAndRefuseADisabledGroup)
{
    start();
    vov::kdp::ZeqZenthMonitorGroupEnablement enablement(*context);
    vov::kdp::ZeqZenthMonitorGroupSwitching switching(*context);
    // Main is active and nothing is enabled. The write alone does not tell the host, so the
    // notification after it, with every bit set, makes the app space take up the new bytes before
    // the behaviours use them.
    memory->writeSilently(0, std::vector<std::uint8_t> { 1, 0, 0, 0, 0, 0 });
    appSpace->notify(0xFFFFFFFFu);

    EXPECT_EQ(switching.set(*context, vov::MonitorGroup::alternate).error().what(),
        std::string("cannot switch to 'alternate' as it is not enabled"));
    // A value outside the three goes by the main group's flag and has no name.
    EXPECT_EQ(switching.set(*context, static_cast<vov::MonitorGroup>(7)).error().what(),
        std::string("cannot switch to '?' as it is not enabled"));
    EXPECT_EQ(bytes(0, 6), (std::vector<std::uint8_t> { 1, 0, 0, 0, 0, 0 }));

    // Enabling sets all three enabled flags, at bytes 1, 3 and 5, and leaves main active at byte
    // 0.
    ASSERT_TRUE(enablement.set(*context, true));
    EXPECT_EQ(bytes(0, 6), (std::vector<std::uint8_t> { 1, 1, 0, 1, 0, 1 }));
    EXPECT_EQ(enablement.get(*context), true);
    // Switching clears byte 0 and sets byte 4, so exactly one group is active afterwards, and the
    // three enabled flags survive.
    ASSERT_TRUE(switching.set(*context, vov::MonitorGroup::alternate2));
    EXPECT_EQ(bytes(0, 6), (std::vector<std::uint8_t> { 0, 1, 0, 1, 1, 1 }));
    EXPECT_EQ(switching.get(*context), vov::MonitorGroup::alternate2);
}

// The switch at byte 6 may be written only while the availability at byte 7 is set. The first half
// meets it cleared, as the memory starts at zero, and expects an error and an untouched byte 6.
TEST_F(FamilyBehaviours, ZeqMainOutputMonoFollowsItsAvailability)
{
    start();
    vov::kdp::ZeqZenthMainOutputMono mono(*context);

    EXPECT_EQ(mono.set(*context, vov::Enabled { true }).error().what(),
        std::string("Main output mono is not available with the current monitoring configuration"));
    EXPECT_EQ(bytes(6, 1), (std::vector<std::uint8_t> { 0 }));

    // A change of the availability alone reports the unchanged switch.
    memory->writeSilently(7, std::vector<std::uint8_t> { 1 });
    // The mask 1 is the notify-client value that the description gives the monitor, mono, phantom
    // and instrument members.
    appSpace->notify(1);
    EXPECT_EQ(reports(), (Strings { "mono false available true" }));
    ASSERT_TRUE(mono.set(*context, vov::Enabled { true }));
    EXPECT_EQ(bytes(6, 1), (std::vector<std::uint8_t> { 1 }));
    EXPECT_EQ(reports(), (Strings { "mono true available true" }));
}

// Uses a second description that has only the instrument member, so the behaviour finds neither
// the switch nor its availability. The answer is then an error type of its own, which a caller can
// tell from the refusal of a switch that exists but is unavailable.
TEST_F(FamilyBehaviours, ZeqMainOutputMonoOfADeviceWithoutItIsNotSupportedAndReportsNothing)
{
    const kdp::metadata::Metadata bare(kdptest::descriptionText(deviceText, R"("enums": {}, "structs": {"APP_SPACE":
        {"members": {"instrument": {"type": "uint8", "offset": 9, "size": 2, "array-shape": [2]}}}})"));
    // Needed although the test makes its own context: it creates the device that the bare app
    // space is built on, and registers the listener with the owner that the bare context reports
    // to.
    start();
    auto bareAppSpace = std::make_shared<kdp::AppSpace>(*device, bare);
    vov::kdp::KdpContext bareContext(*device, bareAppSpace, bare, vov::KdpDevice::ChangeBroadcaster(owner.get()));
    vov::kdp::ZeqZenthMainOutputMono mono(bareContext);

    const auto read = mono.get(bareContext);
    ASSERT_FALSE(read);
    EXPECT_TRUE(read.error().is<vov::kdp::MainOutputMonoNotSupported>());
    EXPECT_EQ(read.error().what(), std::string("Main output mono is not supported on this device"));
    // Even a change that names the switch must stay silent when the description does not have it.
    mono.notify(bareContext, { "monoSwitch", { 0 }, true, false });
    EXPECT_EQ(reports(), Strings {});
}

// Writing through source 128 turns the power on for source 129 as well, since both go to the
// single byte 8. The USB source is not among the inputs reported.
TEST_F(FamilyBehaviours, GlobalPhantomPowerIsOneSwitchForEveryInputWrittenWithoutASave)
{
    start();
    vov::kdp::tamberly3rdGen::GlobalPhantomPowerBehaviour phantom(*context);
    // Drops whatever the device was sent during start(), so that the later check for an empty list
    // speaks of the write alone.
    memory->clearReceivedNotifications();

    ASSERT_TRUE(phantom.set(*context, vov::SourceId(128), true));
    EXPECT_EQ(phantom.get(*context, vov::SourceId(129)), true);
    EXPECT_EQ(phantom.get(*context, vov::SourceId(128)), true);
    EXPECT_EQ(bytes(8, 1), (std::vector<std::uint8_t> { 1 }));
    EXPECT_TRUE(memory->getReceivedNotifications().empty());
    // The write's change reaches the behaviour's own notification, which reports every input.
    EXPECT_EQ(reports(), (Strings { "phantom 128 true", "phantom 129 true" }));

    // The new value is a record where a bool is expected. Such a change is dropped, not read as
    // off.
    phantom.notify(*context, { "enablePhantomPower", { 0 }, ObjectValue {}, false });
    EXPECT_EQ(reports(), Strings {});
}

// The control is found through the description: source 129 has index 1 of the instrument array at
// offset 9, hence byte 10. Unlike the phantom power switch, each write here is followed by a
// request to save.
TEST_F(FamilyBehaviours, ThirdGenerationInputTypeWritesTheInstrumentControlAndAsksForADeferredSave)
{
    start();
    vov::kdp::tamberly3rdGen::Tamberly3rdGenInputTypeBehaviour inputType(*context);
    struct Case
    {
        vov::InputType type;
        std::uint8_t stored;
    };
    // The types alternate so that every write changes the stored byte, which starts at 0. Writing
    // a value already there might give nothing to report.
    const Case cases[] = { { vov::InputType::instrument, 1 }, { vov::InputType::line, 0 },
        { vov::InputType::instrument, 1 }, { vov::InputType::line, 0 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.type));
        memory->clearReceivedNotifications();
        ASSERT_TRUE(inputType.set(*context, vov::SourceId(129), c.type));
        EXPECT_EQ(bytes(10, 1), (std::vector<std::uint8_t> { c.stored }));
        // 21 is eMSG_FLASH_CTRL_DEFERRED in the description's message enum; the immediate
        // eMSG_FLASH_CTRL would be 20.
        EXPECT_EQ(memory->getReceivedNotifications(), (std::vector<std::uint32_t> { 21 }));
        EXPECT_EQ(
            inputType.get(*context, vov::SourceId(129)), c.stored ? vov::InputType::instrument : vov::InputType::line);
        EXPECT_EQ(reports(), (Strings { fmt::format("input type 129 {}", c.stored) }));
    }
    EXPECT_TRUE(inputType.set(*context, vov::SourceId(384), vov::InputType::instrument)
                    .error()
                    .is<vov::ControlNotSupportedOnChannel>());

    // These changes name a channel and a control instead of an app space member. The destination
    // has the same number and control name as the source, yet only the source may be reported.
    inputType.notify(*context, { vov::SourceId(128), "instrument", std::uint8_t(1) });
    inputType.notify(*context, { vov::DestinationId(128), "instrument", std::uint8_t(1) });
    EXPECT_EQ(reports(), (Strings { "input type 128 1" }));
}

// The behaviours hear the device through the subscriptions their constructors make, for as
// long as they live, and not a moment longer.
TEST_F(FamilyBehaviours, BehavioursHearTheirMembersForAsLongAsTheyLive)
{
    start();
    auto enablement = std::make_unique<vov::kdp::ZeqZenthMonitorGroupEnablement>(*context);
    auto switching = std::make_unique<vov::kdp::ZeqZenthMonitorGroupSwitching>(*context);
    auto phantom = std::make_unique<vov::kdp::tamberly3rdGen::GlobalPhantomPowerBehaviour>(*context);
    auto inputType = std::make_unique<vov::kdp::Tamberly4thGenInputType>(*context,
        vov::PreampControlStrategy::immediate,
        vov::kdp::AvailableInputTypesBehaviour::fromFunction(
            [](const vov::kdp::Context&, vov::SourceId) -> vov::Result<std::vector<vov::InputType>> { return {}; }));
    // Plays the device's part: alters memory, tells the app space and returns what came of it. No
    // behaviour is called directly, so a report can arise only through a subscription.
    const auto deviceWrites = [this](std::size_t offset, std::vector<std::uint8_t> value)
    {
        memory->writeSilently(offset, value);
        appSpace->notify(1);
        return reports();
    };

    // Alternate is both active and enabled here, so both monitor behaviours speak, in the order
    // they were built.
    EXPECT_EQ(deviceWrites(0, { 0, 1, 1, 1, 0, 0 }), (Strings { "switching true", "active 1" }));
    EXPECT_EQ(deviceWrites(8, { 1 }), (Strings { "phantom 128 true", "phantom 129 true" }));
    EXPECT_EQ(deviceWrites(10, { 1 }), (Strings { "input type 129 1" }));

    enablement.reset();
    switching.reset();
    phantom.reset();
    inputType.reset();
    // Each of these writes undoes a value set above and would be reported if its behaviour still
    // listened: switching false and active 0, then phantom power off, then input type 0.
    EXPECT_EQ(deviceWrites(0, { 0, 1, 0, 0, 0, 0 }), Strings {});
    EXPECT_EQ(deviceWrites(8, { 0 }), Strings {});
    EXPECT_EQ(deviceWrites(10, { 0 }), Strings {});
}

// The toggle form of later firmware: 2 asks for on, 3 for off, and 1 or 2 read as on.
TEST_F(FamilyBehaviours, FourthGenerationInputTypeSpeaksTheWireFormOfItsStrategy)
{
    start();
    struct Case
    {
        vov::PreampControlStrategy strategy;
        std::uint8_t instrumentWritten;
        std::uint8_t lineWritten;
        // Values a change may carry, and the type each reports.
        std::vector<std::pair<Value, int>> changes;
    };
    // Immediate stores the state itself, 1 or 0, while toggle stores a request, 2 or 3.
    // Notifications go by value: in toggle form 1 and 2 report instrument, 3 and 0 report line. An
    // integer of another width is accepted, and in immediate form a record without a number counts
    // as line, where the phantom power behaviour would stay silent.
    const Case cases[] = {
        { vov::PreampControlStrategy::immediate, 1, 0,
            { { std::uint8_t(1), 1 }, { std::uint8_t(0), 0 }, { ObjectValue {}, 0 } } },
        { vov::PreampControlStrategy::toggle, 2, 3,
            { { std::int32_t(1), 1 }, { std::int32_t(2), 1 }, { std::int32_t(3), 0 }, { std::int32_t(0), 0 } } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.strategy));
        // Built anew in each pass and gone at its end, so the subscription of the previous
        // strategy cannot add reports to this one.
        vov::kdp::Tamberly4thGenInputType inputType(*context, c.strategy,
            vov::kdp::AvailableInputTypesBehaviour::fromFunction(
                [](const vov::kdp::Context&, vov::SourceId) -> vov::Result<std::vector<vov::InputType>>
                { return {}; }));
        memory->clearReceivedNotifications();

        ASSERT_TRUE(inputType.set(*context, vov::SourceId(129), vov::InputType::instrument));
        EXPECT_EQ(bytes(10, 1), (std::vector<std::uint8_t> { c.instrumentWritten }));
        EXPECT_EQ(inputType.get(*context, vov::SourceId(129)), vov::InputType::instrument);
        ASSERT_TRUE(inputType.set(*context, vov::SourceId(129), vov::InputType::line));
        EXPECT_EQ(bytes(10, 1), (std::vector<std::uint8_t> { c.lineWritten }));
        EXPECT_EQ(inputType.get(*context, vov::SourceId(129)), vov::InputType::line);
        // The refusal comes before any write, so byte 10 keeps the line value just stored.
        EXPECT_EQ(inputType.set(*context, vov::SourceId(129), vov::InputType::microphone).error().what(),
            std::string("microphone input type not supported"));
        EXPECT_EQ(bytes(10, 1), (std::vector<std::uint8_t> { c.lineWritten }));
        // No save is requested here, in contrast to the third generation's input type.
        EXPECT_TRUE(memory->getReceivedNotifications().empty());
        EXPECT_EQ(reports(), (Strings { "input type 129 1", "input type 129 0" }));

        Strings expected;
        for (const auto& [value, type] : c.changes)
        {
            inputType.notify(*context, { vov::SourceId(128), "instrument", value });
            expected.push_back(fmt::format("input type 128 {}", type));
        }
        inputType.notify(*context, { vov::DestinationId(128), "instrument", std::uint8_t(1) });
        EXPECT_EQ(reports(), expected);
    }
}

// Without an instrument control the type can still be known if the input offers exactly one. With
// none or several there is no single answer, and the read fails as an unsupported control.
TEST_F(FamilyBehaviours, FourthGenerationInputWithoutTheControlHasTheOneTypeItOffers)
{
    start();
    std::vector<vov::InputType> offered;
    // The function captures the list by reference, so the test changes what is offered without
    // building the behaviour again.
    vov::kdp::Tamberly4thGenInputType inputType(*context, vov::PreampControlStrategy::toggle,
        vov::kdp::AvailableInputTypesBehaviour::fromFunction(
            [&offered](const vov::kdp::Context&, vov::SourceId) -> vov::Result<std::vector<vov::InputType>>
            { return offered; }));
    const vov::SourceId usb(384);

    for (const auto& types : { std::vector<vov::InputType> {},
             std::vector<vov::InputType> { vov::InputType::line, vov::InputType::instrument } })
    {
        offered = types;
        const auto read = inputType.get(*context, usb);
        ASSERT_FALSE(read);
        EXPECT_TRUE(read.error().is<vov::ControlNotSupportedOnChannel>());
        EXPECT_EQ(read.error().what(), std::string("instrument control not supported on given channel"));
    }
    offered = { vov::InputType::microphone };
    EXPECT_EQ(inputType.get(*context, usb), vov::InputType::microphone);
    // A fixed type can be read but not chosen; the write is refused even while the read succeeds.
    EXPECT_TRUE(inputType.set(*context, usb, vov::InputType::line).error().is<vov::ControlNotSupportedOnChannel>());
}

class DigitalIo : public FamilyBehaviours
{
protected:
    // Both functions write to calls through this, so the behaviour must not be used after the
    // fixture is gone. The getter answers dual ADAT whatever was set, with no options.
    vov::kdp::DigitalIoModeBehaviour standard()
    {
        return vov::kdp::DigitalIoModeBehaviour::fromFunctions(
            [this](const vov::kdp::Context&) -> vov::Result<vov::ValueWithOptions<vov::DigitalIoMode>>
            {
                calls.push_back("standard get");
                return vov::ValueWithOptions<vov::DigitalIoMode> { vov::DigitalIoMode::dualAdat, {} };
            },
            [this](vov::kdp::Context&, vov::DigitalIoMode mode) -> vov::Result<void>
            {
                calls.push_back(fmt::format("standard set {}", static_cast<int>(mode)));
                return {};
            });
    }

    const vov::StaticDigitalIoModeSpecs specs { { vov::DigitalIoMode::coaxialSpdif,
        vov::DigitalIoMode::opticalSpdif } };
    Strings calls;
};

// For these two product ids the mode passes through to the injected behaviour. Dual ADAT is
// written as 2, and is accepted here although specs lists only the two S/PDIF modes.
TEST_F(DigitalIo, TheDalvoModelsTakeTheStandardPath)
{
    for (const std::uint32_t product : { 0x4E06u, 0x4E0Au })
    {
        SCOPED_TRACE(product);
        calls.clear();
        start(product);
        vov::kdp::Tamberly3rdGenDigitalIoModeBehaviour io(*context, specs, standard());
        EXPECT_TRUE(io.set(*context, vov::DigitalIoMode::dualAdat));
        EXPECT_EQ(io.get(*context)->value, vov::DigitalIoMode::dualAdat);
        EXPECT_EQ(calls, (Strings { "standard set 2", "standard get" }));
        // Undoes listen() before the next pass calls start() again; otherwise the listener would
        // be registered on the owner twice.
        context.reset();
        owner->removeListener(listener);
    }
}

// Built as the family strategy builds it: the standard behaviour on "audioConfig" inside.
TEST_F(DigitalIo, TheProductChoosesBetweenTheStandardRecordAndTheVorstenMembers)
{
    struct Case
    {
        std::uint32_t product;
        std::vector<std::uint8_t> written;
    };
    // The nine bytes are inputAudioConfig, outputAudioConfig and audioConfig. The first product
    // gets 6 in the last byte, the optical input bit 2 plus the optical output bit 4. The second
    // gets 1 in each of the two little-endian integers and leaves audioConfig alone.
    const Case cases[] = {
        { 0x4E10, { 0, 0, 0, 0, 0, 0, 0, 0, 6 } },
        { 0x4E0B, { 1, 0, 0, 0, 1, 0, 0, 0, 0 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.product);
        // Clears what the previous product wrote, as both cases share one memory; without it the 6
        // in byte 20 would still be there in the second case.
        memory->writeSilently(12, std::vector<std::uint8_t>(9, 0));
        start(c.product);
        vov::kdp::Tamberly3rdGenDigitalIoModeBehaviour io(*context, specs);
        ASSERT_TRUE(io.set(*context, vov::DigitalIoMode::opticalSpdif));
        EXPECT_EQ(bytes(12, 9), c.written);
        EXPECT_EQ(io.get(*context)->value, vov::DigitalIoMode::opticalSpdif);
        context.reset();
        owner->removeListener(listener);
    }
}

// Optical S/PDIF is stored as input 1 and output 1, coaxial as input 2 and output 0. Dual ADAT has
// no such pair here and is refused before the device hears anything.
TEST_F(DigitalIo, ASwitchingVorstenWritesItsTwoMembersAndRefusesDualAdat)
{
    start(0x4E07);
    vov::kdp::Tamberly3rdGenDigitalIoModeBehaviour io(*context, specs, standard());
    memory->clearReceivedNotifications();

    EXPECT_EQ(io.set(*context, vov::DigitalIoMode::dualAdat).error().what(),
        std::string("Vorstens do not support dual adat mode"));
    EXPECT_TRUE(memory->getReceivedNotifications().empty());

    ASSERT_TRUE(io.set(*context, vov::DigitalIoMode::opticalSpdif));
    EXPECT_EQ(bytes(12, 8), (std::vector<std::uint8_t> { 1, 0, 0, 0, 1, 0, 0, 0 }));
    // A single immediate save, 20 or eMSG_FLASH_CTRL, covers both member writes.
    EXPECT_EQ(memory->getReceivedNotifications(), (std::vector<std::uint32_t> { 20 }));
    EXPECT_EQ(io.get(*context),
        (vov::ValueWithOptions<vov::DigitalIoMode> { vov::DigitalIoMode::opticalSpdif,
            { { vov::DigitalIoMode::coaxialSpdif, vov::Available { true } },
                { vov::DigitalIoMode::opticalSpdif, vov::Available { true } } } }));
    // Each of the two members' changes reaches the notification.
    EXPECT_EQ(reports(), (Strings { "digital io 1", "digital io 1" }));

    ASSERT_TRUE(io.set(*context, vov::DigitalIoMode::coaxialSpdif));
    EXPECT_EQ(bytes(12, 8), (std::vector<std::uint8_t> { 2, 0, 0, 0, 0, 0, 0, 0 }));
    EXPECT_EQ(reports(), (Strings { "digital io 0", "digital io 0" }));
    // Only the first of these two changes is reported, because this product's mode does not depend
    // on audioConfig. The text shows mode 0, the coaxial mode still set.
    io.notify(*context, { "outputAudioConfig", {}, std::int32_t(0), std::int32_t(1) });
    io.notify(*context, { "audioConfig", {}, std::int32_t(0), std::int32_t(1) });
    EXPECT_EQ(reports(), (Strings { "digital io 0" }));
    // The injected behaviour was passed in but not consulted for any of the reads, writes or
    // notifications above.
    EXPECT_TRUE(calls.empty());
}

} // namespace

} // namespace familyBehaviourTests
