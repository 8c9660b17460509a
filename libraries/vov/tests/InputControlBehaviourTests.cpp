/*
 * Drives the line boost, phantom power and Velvane functions against an emulated device whose
 * memory layout and channels come from the JSON built in description(). A test starts the device,
 * prepares bytes through appSpace, clears what was recorded, acts, and then compares the recorded
 * writes, the stored bytes or the reported changes. Clearing between preparation and action
 * matters, because preparations go through the same app space as the writes under test. The
 * Velvane tests run twice, with and without the "velvanePlus" member.
 */
#include "vov/behaviours/InputControlBehaviours.h"

#include "vov/Exception.h"

#include "../../kdp/tests/DescriptionText.h"
#include "BehaviourDeviceFixture.h"
#include "deviceemulator/Fault.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace inputControlBehaviourTests
{

namespace
{

using behaviourtest::BehaviourDevice;
using kdp::appspace::EnumKey;
using kdp::appspace::Value;
using Strings = std::vector<std::string>;
using vov::PreampControlStrategy;
using vov::PreampControlToggle;
using vov::VelvaneMode;

// Analogue 1 and 2 have the input controls at elements 0 and 1; Analogue 3 has none. Line 1, an
// output, has controls of the same names on members of its own. "velvanePlus" is there only
// when asked for. The host's deferred flash request is notification 21.
std::string description(bool withVelvanePlus)
{
    // The members lie back to back: an element's byte is offset plus index, so "phantom" element 1
    // is byte 3. "enablePhantomPower" differs in being one byte with a bit for each of two banks.
    // A new member must not overlap these ranges.
    std::string members = R"(
    "lineBoost": {"type": "uint8", "offset": 0, "size": 2, "array-shape": [2]},
    "phantom": {"type": "uint8", "offset": 2, "size": 2, "array-shape": [2]},
    "outBoost": {"type": "uint8", "offset": 4, "size": 1, "array-shape": [1]},
    "outPhantom": {"type": "uint8", "offset": 5, "size": 1, "array-shape": [1]},
    "enablePhantomPower": {"type": "uint8", "offset": 6, "size": 1, "bits": {"bank1": 0, "bank2": 1}},
    "inputVelvane": {"type": "uint8", "offset": 7, "size": 2, "array-shape": [2]},
    "previouslySelectedVelvaneMode": {"type": "uint8", "offset": 9, "size": 2, "array-shape": [2]})";
    // The text so far ends without a comma, so the optional member brings its own. It starts at
    // offset 11, right after the two bytes at 9 and 10, and leaves the other offsets as they are.
    if (withVelvanePlus)
        members += R"(,
    "velvanePlus": {"type": "bool", "offset": 11, "size": 2, "array-shape": [2]})";
    // The three braces appended after the members close "members", "APP_SPACE" and "structs".
    return kdptest::descriptionText(R"({
    "product-name": "Preamp Interface",
    "sources": [
      {"name": "Analogue 1", "type": "analogue", "router-pin": 128, "controls": {
         "line-boost": {"member": "lineBoost", "index": 0}, "phantom-power": {"member": "phantom", "index": 0},
         "velvane": {"member": "inputVelvane", "index": 0}}},
      {"name": "Analogue 2", "type": "analogue", "router-pin": 129, "controls": {
         "line-boost": {"member": "lineBoost", "index": 1}, "phantom-power": {"member": "phantom", "index": 1},
         "velvane": {"member": "inputVelvane", "index": 1}}},
      {"name": "Analogue 3", "type": "analogue", "router-pin": 130}
    ],
    "destinations": [
      {"name": "Line 1", "type": "analogue", "router-pin": 128, "controls": {
         "line-boost": {"member": "outBoost", "index": 0}, "phantom-power": {"member": "outPhantom", "index": 0}}}
    ]
  })",
        R"("enums": {"eDEV_KDP_USER_MESSAGE_TYPE": {"type": "uint8", "enumerators": {"eMSG_FLASH_CTRL_DEFERRED": 21}}},
  "structs": {"APP_SPACE": {"members": {)"
            + members + "}}}");
}

const vov::SourceId analogue1 { 128 }, analogue2 { 129 }, analogue3 { 130 };

utils::Level decibels(double dB)
{
    return utils::Decibels(dB).toLevel();
}

std::string message(const utils::Error& error)
{
    return error.what();
}

class InputControls : public BehaviourDevice
{
protected:
    InputControls()
        : BehaviourDevice(description(false))
    {
    }

    // Dereferences the context, so the tests call start() first. The in_place_type argument picks
    // the standard implementation to be held inside the general behaviour type.
    vov::kdp::LineBoostBehaviour lineBoost()
    {
        return vov::kdp::LineBoostBehaviour(std::in_place_type<vov::kdp::StandardLineBoostBehaviour>, *context);
    }

    // The strategy is fixed when the behaviour is built. A test that needs both wire forms
    // therefore builds two behaviours.
    vov::kdp::SourceFlagBehaviour phantomPower(PreampControlStrategy strategy)
    {
        return vov::kdp::SourceFlagBehaviour(
            std::in_place_type<vov::kdp::StandardPhantomPowerBehaviour>, *context, strategy);
    }
};

// The tolerance is traced from both sides: 6.00005 dB is 0.00005 away from 6 and gives code 1,
// while 6.0002 dB is 0.0002 away and is refused. A refused level must leave the device untouched,
// not be rounded to the nearest step.
TEST_F(InputControls, LineBoostWritesTheCodeOfEachBoostWithinATenThousandthOfADecibel)
{
    start();
    auto boost = lineBoost();
    struct Case
    {
        double decibels;
        // Empty means that the level must be refused and nothing written.
        std::optional<int> code;
    };
    const Case cases[] = {
        { 0.0, 0 },
        { 6.0, 1 },
        { 6.00005, 1 },
        { 5.99995, 1 },
        { 12.0, 2 },
        { 6.0002, std::nullopt },
        { 3.0, std::nullopt },
        { -6.0, std::nullopt },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.decibels);
        // Drops what earlier cases recorded, so that sent() below holds this case's write or
        // nothing.
        forget();
        const auto set = boost.set(*context, analogue2, decibels(c.decibels));
        if (c.code)
        {
            ASSERT_TRUE(set) << message(set.error());
            // Analogue 2 maps to index 1 in the description, hence "+1" after the member's name.
            EXPECT_EQ(sent(), (Strings { fmt::format("lineBoost+1: {}", *c.code) }));
        }
        else
        {
            ASSERT_FALSE(set);
            EXPECT_EQ(message(set.error()), "Line boost must be 0dB, 6dB, or 12dB");
            EXPECT_TRUE(sent().empty());
        }
    }
    // 6 dB is a valid boost, so the failure here comes from the channel. It has an error type of
    // its own, by which callers can tell it from a bad level.
    const auto withoutControl = boost.set(*context, analogue3, decibels(6));
    ASSERT_FALSE(withoutControl);
    EXPECT_NE(withoutControl.error().as<vov::ControlNotSupportedOnChannel>(), nullptr);
}

TEST_F(InputControls, LineBoostReadsEveryCodeWithTheThreeChoices)
{
    store("lineBoost", { 0, 0 });
    start();
    auto boost = lineBoost();
    const std::vector<vov::ValueWithAvailability<utils::Level>> choices {
        { decibels(0), vov::Available(true) },
        { decibels(6), vov::Available(true) },
        { decibels(12), vov::Available(true) },
    };
    // Codes count steps of 6 dB, so code 2 must read as 12 dB. The list of choices is the same
    // whatever is stored.
    for (const int code : { 0, 1, 2 })
    {
        SCOPED_TRACE(code);
        ASSERT_TRUE(appSpace->set<std::uint8_t>("lineBoost", code, { 1 }));
        EXPECT_EQ(
            boost.get(*context, analogue2), (vov::ValueWithOptions<utils::Level> { decibels(6 * code), choices }));
    }
    // Exact float comparison pins the conversion 10^(dB/20): 6 dB gives 1.9952623 and 12 dB gives
    // 3.9810717. A change in its precision would show here.
    EXPECT_EQ(decibels(6).toGain(), 1.9952623f);
    EXPECT_EQ(decibels(12).toGain(), 3.9810717f);

    // 3 is one past the last known code. Reading it gives an error that names the number, not a
    // clamped 12 dB.
    ASSERT_TRUE(appSpace->set<std::uint8_t>("lineBoost", 3, { 1 }));
    EXPECT_EQ(message(boost.get(*context, analogue2).error()), "Unexpected line boost value: 3");
}

TEST_F(InputControls, ChangesOfAnInputsControlsAreReportedAndThoseOfAnOutputAreNot)
{
    start();
    // Neither behaviour is called below. They are built because construction subscribes to the
    // members' changes, and they must stay alive while the loop changes them.
    auto boost = lineBoost();
    auto phantom = phantomPower(PreampControlStrategy::toggle);
    struct Case
    {
        const char* member;
        int index;
        int value;
        Strings heard;
    };
    const Case cases[] = {
        { "lineBoost", 1, 2, { "line boost 129 12 dB of 3" } },
        { "outBoost", 0, 1, {} },
        // A boost the device should never hold is dropped rather than reported.
        { "lineBoost", 0, 7, {} },
        // The toggle form: 1 and 2 are on, 3 is off.
        { "phantom", 0, 1, { "phantom 128 true" } },
        { "phantom", 0, 3, { "phantom 128 false" } },
        { "phantom", 1, 2, { "phantom 129 true" } },
        { "outPhantom", 0, 2, {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(fmt::format("{}[{}] = {}", c.member, c.index, c.value));
        forget();
        ASSERT_TRUE(appSpace->set<std::uint8_t>(c.member, c.value, { c.index }));
        EXPECT_EQ(heard(), c.heard);
    }
}

// The immediate form writes 1 and 0, the toggle form 2 and 3. Reading is wider than writing:
// immediate takes any of the non-zero numbers tried as on, whereas toggle takes 1 and 2 as on and
// 0 and 3 as off. A stored 3 thus means opposite things in the two forms.
TEST_F(InputControls, PhantomPowerIsWrittenAndReadInTheFormOfItsStrategy)
{
    start();
    struct Case
    {
        PreampControlStrategy strategy;
        bool on;
        int written;
    };
    const Case writes[] = {
        { PreampControlStrategy::immediate, true, 1 },
        { PreampControlStrategy::immediate, false, 0 },
        { PreampControlStrategy::toggle, true, 2 },
        { PreampControlStrategy::toggle, false, 3 },
    };
    // Subscriptions last as long as the context: so must their behaviours.
    auto immediate = phantomPower(PreampControlStrategy::immediate);
    auto toggle = phantomPower(PreampControlStrategy::toggle);
    // The return type is spelled out as a reference because a lambda would otherwise return by
    // value and hand back a copy in place of the subscribed behaviour.
    const auto behaviour = [&](PreampControlStrategy strategy) -> vov::kdp::SourceFlagBehaviour&
    { return strategy == PreampControlStrategy::immediate ? immediate : toggle; };
    for (const auto& c : writes)
    {
        SCOPED_TRACE(fmt::format("strategy {} on {}", static_cast<int>(c.strategy), c.on));
        ASSERT_TRUE(behaviour(c.strategy).set(*context, analogue1, c.on));
        // Writes go through Analogue 1 and land in element 0; the reads further down use Analogue
        // 2 and element 1.
        EXPECT_EQ(bytesOf("phantom")[0], c.written);
    }

    struct Read
    {
        PreampControlStrategy strategy;
        int stored;
        bool on;
    };
    const Read reads[] = {
        { PreampControlStrategy::immediate, 0, false },
        { PreampControlStrategy::immediate, 1, true },
        { PreampControlStrategy::immediate, 3, true },
        { PreampControlStrategy::toggle, 0, false },
        { PreampControlStrategy::toggle, 1, true },
        { PreampControlStrategy::toggle, 2, true },
        { PreampControlStrategy::toggle, 3, false },
    };
    for (const auto& c : reads)
    {
        SCOPED_TRACE(fmt::format("strategy {} stored {}", static_cast<int>(c.strategy), c.stored));
        ASSERT_TRUE(appSpace->set<std::uint8_t>("phantom", c.stored, { 1 }));
        EXPECT_EQ(behaviour(c.strategy).get(*context, analogue2), c.on);
    }
    // This checks that the result holds an error, not that the flag is off: Analogue 3 has no
    // phantom power control to read.
    EXPECT_FALSE(toggle.get(*context, analogue3));
}

// Tests the converter alone, without a device. Immediate produces booleans and toggle produces the
// 32-bit numbers 2 and 3, so the two differ in the type of the value as well as in its number.
TEST(PreampControlToggleConverter, EachStrategyHasItsOwnWireForm)
{
    const auto immediate = vov::makePreampControlToggleConverter(PreampControlStrategy::immediate);
    const auto toggle = vov::makePreampControlToggleConverter(PreampControlStrategy::toggle);
    EXPECT_EQ(immediate.toValue(PreampControlToggle::on), Value(true));
    EXPECT_EQ(immediate.toValue(PreampControlToggle::off), Value(false));
    EXPECT_EQ(toggle.toValue(PreampControlToggle::on), Value(std::int32_t(2)));
    EXPECT_EQ(toggle.toValue(PreampControlToggle::off), Value(std::int32_t(3)));

    struct Case
    {
        const char* name;
        Value value;
        PreampControlToggle immediate;
        PreampControlToggle toggle;
    };
    // Booleans mean the same under both strategies, and the number 3 is the one case here that
    // separates them. An enumerator key counts as off in both, even when it is called "eOn".
    const Case cases[] = {
        { "true", true, PreampControlToggle::on, PreampControlToggle::on },
        { "false", false, PreampControlToggle::off, PreampControlToggle::off },
        { "2", std::uint8_t(2), PreampControlToggle::on, PreampControlToggle::on },
        { "3", std::uint8_t(3), PreampControlToggle::on, PreampControlToggle::off },
        { "a key is no flag", EnumKey("eOn"), PreampControlToggle::off, PreampControlToggle::off },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(immediate.fromValue(c.value), c.immediate);
        EXPECT_EQ(toggle.fromValue(c.value), c.toggle);
    }
}

// Both banks share one byte, so setting one has to read the byte and write it back with the other
// bit kept. Banks count from 0: with 0b01 stored, switching bank 1 on sets bit 1 and gives 0b11,
// and with 0b11 stored, switching bank 0 off leaves 0b10.
TEST_F(InputControls, ABankOfPhantomPowerIsSetWithTheOtherBankAsRead)
{
    start();
    struct Case
    {
        int before;
        vov::ChannelBank bank;
        bool on;
        std::optional<int> after;
    };
    const Case cases[] = {
        { 0b01, 1, true, 0b11 },
        { 0b11, 0, false, 0b10 },
        { 0b10, 0, true, 0b11 },
        { 0b00, 0, true, 0b01 },
        // No third bank: nothing changes, and the caller hears so.
        { 0b01, 2, true, std::nullopt },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(fmt::format("{:02b} bank {} {}", c.before, c.bank, c.on));
        ASSERT_TRUE(appSpace->set<std::uint8_t>("enablePhantomPower", c.before, { 0 }));
        // The preparation above is itself a write; without this the refused case could not expect
        // an empty sent().
        emulator->clearJournal();
        const auto set = vov::kdp::setPhantomPowerForBank(*appSpace, c.bank, c.on);
        if (c.after)
        {
            ASSERT_TRUE(set) << message(set.error());
            EXPECT_EQ(bytesOf("enablePhantomPower")[0], *c.after);
        }
        else
        {
            ASSERT_FALSE(set);
            EXPECT_EQ(message(set.error()), fmt::format("failed to set phantom power for bank {}", c.bank));
            EXPECT_TRUE(sent().empty());
        }
    }

    // With 0b10 stored, bank 0 reads off and bank 1 on, so swapped bits would fail both checks.
    // Bank 2 has no bit and gives an error instead of "off".
    ASSERT_TRUE(appSpace->set<std::uint8_t>("enablePhantomPower", 0b10, { 0 }));
    EXPECT_EQ(vov::kdp::getPhantomPowerForBank(*appSpace, 0), false);
    EXPECT_EQ(vov::kdp::getPhantomPowerForBank(*appSpace, 1), true);
    EXPECT_EQ(
        message(vov::kdp::getPhantomPowerForBank(*appSpace, 2).error()), "failed to get phantom power for bank 2");
}

// Velvane is stored as 0 off, 1 presence, 2 presence and drive.
class Velvane : public BehaviourDevice, public ::testing::WithParamInterface<bool>
{
protected:
    // The test parameter decides whether the description contains "velvanePlus", so GetParam() in
    // a test tells which write to expect.
    Velvane()
        : BehaviourDevice(description(GetParam()))
    {
    }

    // Names the member and element 1. The functions under test find the matching elements of
    // "previouslySelectedVelvaneMode" and "velvanePlus" from it.
    const kdp::metadata::AppSpaceField field { "inputVelvane", 1 };
};

// The mode is the stored one if it is 1 or 2, otherwise the remembered one, otherwise presence. In
// the last case the stored 9 is no known mode, so Velvane reads as off and the remembered 2 leads
// to presence and drive. A mode in use wins over a different remembered one.
TEST_P(Velvane, SwitchingOnRestoresTheModeInUseOrTheRememberedOne)
{
    struct Case
    {
        const char* name;
        int stored;
        int remembered;
        bool on;
        VelvaneMode mode;
        int written;
    };
    const Case cases[] = {
        { "nothing remembered", 0, 0, false, VelvaneMode::presence, 1 },
        { "presence remembered", 0, 1, false, VelvaneMode::presence, 1 },
        { "drive remembered", 0, 2, false, VelvaneMode::presenceAndDrive, 2 },
        { "on in drive, presence remembered", 2, 1, true, VelvaneMode::presenceAndDrive, 2 },
        { "on in presence, drive remembered", 1, 2, true, VelvaneMode::presence, 1 },
        { "unknown number stored", 9, 2, false, VelvaneMode::presenceAndDrive, 2 },
    };
    start();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(appSpace->set<std::uint8_t>("inputVelvane", c.stored, { 1 }));
        ASSERT_TRUE(appSpace->set<std::uint8_t>("previouslySelectedVelvaneMode", c.remembered, { 1 }));
        // Both getters are checked before the switch: `on` and `mode` describe the prepared state,
        // and `written` what switching on then sends.
        EXPECT_EQ(vov::kdp::getVelvaneForChannel(*appSpace, field), c.on);
        EXPECT_EQ(vov::kdp::getVelvaneModeForChannel(*appSpace, field), c.mode);

        emulator->clearJournal();
        ASSERT_TRUE(vov::kdp::setVelvaneForChannel(*appSpace, field, true));
        // With "velvanePlus", presence and drive is switched on there instead.
        if (GetParam() && c.mode == VelvaneMode::presenceAndDrive)
            EXPECT_EQ(sent(), (Strings { "velvanePlus+1: 1" }));
        else
            EXPECT_EQ(sent(), (Strings { fmt::format("inputVelvane+1: {}", c.written) }));
    }
    // Nothing is remembered by switching.
    EXPECT_EQ(bytesOf("previouslySelectedVelvaneMode")[1], 2);
}

// The order of the writes is part of the check: first the mode, then its remembrance, then the
// request to save. Switching off sends a lone 0 to "inputVelvane" and leaves the remembered mode
// for the next switch-on.
TEST_P(Velvane, SettingAModeSwitchesItOnAndRemembersItWithADeferredSave)
{
    const bool hasVelvanePlus = GetParam();
    start();
    struct Case
    {
        const char* name;
        // Wrapped as a function so that setting a mode and switching off, which take different
        // arguments, fit in one table.
        std::function<vov::Result<void>()> action;
        Strings sent;
    };
    const Case cases[] = {
        { "drive", [&] { return vov::kdp::setVelvaneModeForChannel(*appSpace, field, VelvaneMode::presenceAndDrive); },
            hasVelvanePlus ? Strings { "velvanePlus+1: 1", "previouslySelectedVelvaneMode+1: 2", "notify 21" }
                           : Strings { "inputVelvane+1: 2", "previouslySelectedVelvaneMode+1: 2", "notify 21" } },
        { "presence", [&] { return vov::kdp::setVelvaneModeForChannel(*appSpace, field, VelvaneMode::presence); },
            { "inputVelvane+1: 1", "previouslySelectedVelvaneMode+1: 1", "notify 21" } },
        { "off", [&] { return vov::kdp::setVelvaneForChannel(*appSpace, field, false); }, { "inputVelvane+1: 0" } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        emulator->clearJournal();
        const auto result = c.action();
        ASSERT_TRUE(result) << message(result.error());
        EXPECT_EQ(sent(), c.sent);
    }
}

// The mode is remembered after the device has accepted it. With the first write refused, sent()
// shows that one attempt and the remembered byte keeps its prepared 1.
TEST_P(Velvane, AModeTheDeviceRefusesIsNotRemembered)
{
    store("previouslySelectedVelvaneMode", { 0, 1 });
    start();
    emulator->injectFault(
        deviceemulator::Fault::status(7).on(Pal::dcp::category::vendor, deviceemulator::appSpaceWrite));
    EXPECT_FALSE(vov::kdp::setVelvaneModeForChannel(*appSpace, field, VelvaneMode::presenceAndDrive));
    EXPECT_EQ(bytesOf("previouslySelectedVelvaneMode")[1], 1);
    EXPECT_EQ(sent(), (Strings { GetParam() ? "velvanePlus+1: 1" : "inputVelvane+1: 2" }));

    // A refused remembrance asks for no save either.
    emulator->clearJournal();
    // after(1) lets the mode write through and refuses the one that follows. Two entries in sent()
    // are the two attempted writes; a third would be the notification, which must not go out.
    emulator->injectFault(
        deviceemulator::Fault::status(7).on(Pal::dcp::category::vendor, deviceemulator::appSpaceWrite).after(1));
    EXPECT_FALSE(vov::kdp::setVelvaneModeForChannel(*appSpace, field, VelvaneMode::presenceAndDrive));
    EXPECT_EQ(bytesOf("previouslySelectedVelvaneMode")[1], 1);
    EXPECT_EQ(sent().size(), 2u);
}

// Gives the two runs readable names in place of an index.
INSTANTIATE_TEST_SUITE_P(WithAndWithoutVelvanePlus, Velvane, ::testing::Bool(),
    [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "WithVelvanePlus" : "WithoutVelvanePlus"; });

} // namespace

} // namespace inputControlBehaviourTests
