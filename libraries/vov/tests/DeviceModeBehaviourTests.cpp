/*
 * Checks the behaviours behind a device's mode settings: brightness, panel sleep, streaming,
 * digital I/O, external clock follow and clocking. A setter for an app space member writes it and
 * then sends a flash request, so sent() shows the write followed by "notify 20" or "notify 21",
 * while heard() shows what reached the listener. The tests compare these lists after a plain set,
 * a change made straight in app space, a refused write and a refused save. Calling forget()
 * between steps keeps earlier entries out of the next comparison.
 */
#include "vov/behaviours/DeviceModeBehaviours.h"

#include "../../kdp/tests/DescriptionText.h"
#include "BehaviourDeviceFixture.h"
#include "deviceemulator/Fault.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace deviceModeBehaviourTests
{

namespace
{

using behaviourtest::BehaviourDevice;
using kdp::appspace::EnumKey;
using Strings = std::vector<std::string>;
using vov::DigitalIoMode;
using vov::Enabled;
using Lock = vov::Clock::LockStatus;

// "audioConfig" is a bit set: 1 dual ADAT, 2 optical S/PDIF in, 4 optical S/PDIF out. Clock 1
// is the internal one. The host's flash requests are notifications 20 (at once) and 21
// (deferred).
const std::string description = kdptest::descriptionText(R"({
    "product-name": "Mode Interface",
    "clocks": [{"name": "Internal", "id": 1}, {"name": "S/PDIF", "id": 2}, {"name": "ADAT", "id": 3}],
    "sources": [{"name": "Analogue 1", "type": "analogue", "router-pin": 128}],
    "destinations": [{"name": "Line 1", "type": "analogue", "router-pin": 128}]
  })",
    R"("enums": {
    "eDEV_KDP_USER_MESSAGE_TYPE": {"type": "uint8", "enumerators": {"eMSG_FLASH_CTRL": 20, "eMSG_FLASH_CTRL_DEFERRED": 21}},
    "eBrightness": {"type": "uint8", "enumerators": {"eBrightness_Low": 0, "eBrightness_Medium": 1, "eBrightness_High": 2}},
    "eStreamMode": {"type": "uint8", "enumerators": {"eStreamVidDisabled": 0, "eVideoCallMode": 1, "eStreamingMode": 2}}
  },
  "structs": {"APP_SPACE": {"members": {
    "brightness": {"type": "eBrightness", "offset": 0, "size": 1},
    "frontPanelSleepTime": {"type": "int32", "offset": 1, "size": 4},
    "streamingMode": {"type": "eStreamMode", "offset": 5, "size": 1},
    "audioConfig": {"type": "uint8", "offset": 6, "size": 1,
      "bits": {"dualAdatModeEnabled": 0, "adat2OpticalSpdifInputEnabled": 1, "adat2OpticalSpdifOutputEnabled": 2}},
    "extClkFollowOnOff": {"type": "bool", "offset": 7, "size": 1}
  }}})");

std::string message(const utils::Error& error)
{
    return error.what();
}

// Makes the device answer an app space write with an error status. The setter then fails at its
// first step, before the flash request.
deviceemulator::Fault refusedWrite()
{
    return deviceemulator::Fault::status(7).on(Pal::dcp::category::vendor, deviceemulator::appSpaceWrite);
}

// Leaves the write alone and refuses the notification that follows it, so the device holds the new
// value but the save fails.
deviceemulator::Fault refusedSave()
{
    return deviceemulator::Fault::status(7).on(Pal::dcp::category::vendor, deviceemulator::appSpaceNotify);
}

class DeviceModes : public BehaviourDevice
{
protected:
    // Starts from clock 2, which the description calls S/PDIF, and locked. External clock follow
    // is available with that source, so the clock tests begin from a state where it can be
    // switched on.
    DeviceModes()
        : BehaviourDevice(description)
    {
        device.clockSource = 2;
        device.locked = true;
    }

    // Builds the behaviour inside its holder from the context and any further arguments. It
    // dereferences the context, and the tests call start() before using it.
    template <typename Holder, typename Behaviour, typename... Args>
    Holder make(Args&&... args)
    {
        return Holder(std::in_place_type<Behaviour>, *context, std::forward<Args>(args)...);
    }

    // Changes a member directly, without going through a behaviour's setter, so no flash request
    // is part of it. The index { 0 } selects the first element.
    void change(const char* member, int value) { ASSERT_TRUE(appSpace->set<std::int32_t>(member, value, { 0 })); }
};

TEST_F(DeviceModes, LedBrightnessIsSavedAndReportedOnlyOnceTheDeviceTookIt)
{
    start();
    vov::kdp::LedBrightnessBehaviour brightness { vov::kdp::StandardLedBrightnessBehaviour {} };
    ASSERT_TRUE(brightness.set(*context, vov::LedBrightness::medium));
    // The write must come first, followed by the deferred flash request; the reverse order would
    // ask for a save before the new value was there.
    EXPECT_EQ(sent(), (Strings { "brightness: 1", "notify 21" }));
    EXPECT_EQ(heard(), (Strings { "brightness 1" }));
    EXPECT_EQ(brightness.get(*context), vov::LedBrightness::medium);

    // A device-side change is no report of the brightness behaviour.
    forget();
    ASSERT_TRUE(appSpace->set("brightness", EnumKey("eBrightness_Low"), { 0 }));
    EXPECT_EQ(brightness.get(*context), vov::LedBrightness::low);
    EXPECT_TRUE(heard().empty());

    // The direct change to low above was a write as well, so the journal is cleared before the
    // refused one is examined.
    emulator->clearJournal();
    emulator->injectFault(refusedWrite());
    const auto refused = brightness.set(*context, vov::LedBrightness::high);
    ASSERT_FALSE(refused);
    // The write was tried, but no "notify 21" follows: a failed write ends the setter before the
    // save. The value therefore stays at low, as set above.
    EXPECT_EQ(sent(), (Strings { "brightness: 2" }));
    EXPECT_TRUE(heard().empty());
    EXPECT_EQ(brightness.get(*context), vov::LedBrightness::low);
}

// A setting the device took but did not save is lost at the next power cycle: the caller hears.
TEST_F(DeviceModes, ASaveTheDeviceRefusesAfterAWriteIsTheSettersFailure)
{
    start();
    vov::kdp::LedBrightnessBehaviour brightness { vov::kdp::StandardLedBrightnessBehaviour {} };
    auto sleep = make<vov::kdp::LedSleepBehaviour, vov::kdp::StandardLedSleepBehaviour>();
    auto streaming = make<vov::kdp::StreamingModeBehaviour, vov::kdp::StandardStreamingModeBehaviour>();
    struct Case
    {
        const char* name;
        std::function<vov::Result<void>()> set;
        const char* written;
        const char* reported; // by the setter itself, as the device shows it all the same
    };
    const Case cases[] = {
        { "brightness", [&] { return brightness.set(*context, vov::LedBrightness::high); }, "brightness: 2",
            "brightness 2" },
        { "sleep", [&] { return sleep.set(*context, Enabled(true)); }, "frontPanelSleepTime: 88 2 0 0", nullptr },
        { "streaming", [&] { return streaming.set(*context, vov::StreamingMode::videoCall); }, "streamingMode: 1",
            nullptr },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        forget();
        // The fault is injected for each row, after forget(), so the row's own save is the one
        // refused.
        emulator->injectFault(refusedSave());
        EXPECT_FALSE(c.set());
        EXPECT_EQ(sent(), (Strings { c.written, "notify 21" }));
        // A null entry means that the reports are not checked for that row, not that none are
        // expected.
        if (c.reported != nullptr)
        {
            EXPECT_EQ(heard(), (Strings { c.reported }));
        }
    }
}

TEST_F(DeviceModes, LedSleepIsTenMinutesOrNone)
{
    start();
    auto sleep = make<vov::kdp::LedSleepBehaviour, vov::kdp::StandardLedSleepBehaviour>();
    ASSERT_TRUE(sleep.set(*context, Enabled(true)));
    ASSERT_TRUE(sleep.set(*context, Enabled(false)));
    // The journal shows the 32-bit time as four bytes, lowest first: 88 + 2 * 256 = 600 seconds,
    // which is ten minutes. Switching sleep off writes 0.
    EXPECT_EQ(sent(),
        (Strings { "frontPanelSleepTime: 88 2 0 0", "notify 21", "frontPanelSleepTime: 0 0 0 0", "notify 21" }));
    EXPECT_EQ(heard(), (Strings { "sleep true", "sleep false" }));

    // Any of these non-zero times reads as on, even -5. Going from 1 to 600 leaves sleep on but is
    // reported again, so a report follows a change of the time, not just a flip between on and
    // off. Ending on 0 leaves sleep off for the refused write below.
    for (const int seconds : { 1, 600, -5, 0 })
    {
        SCOPED_TRACE(seconds);
        forget();
        change("frontPanelSleepTime", seconds);
        EXPECT_EQ(sleep.get(*context), Enabled(seconds != 0));
        EXPECT_EQ(heard(), (Strings { fmt::format("sleep {}", seconds != 0) }));
    }

    // A refused write is the caller's failure, and nothing is saved.
    forget();
    emulator->injectFault(refusedWrite());
    ASSERT_FALSE(sleep.set(*context, Enabled(true)));
    EXPECT_EQ(sent(), (Strings { "frontPanelSleepTime: 88 2 0 0" }));
    EXPECT_EQ(sleep.get(*context), Enabled(false));

    // A time that is no number reads as sleep on.
    forget();
    // Built without the holder so that notify() can be called by hand with an enum key where a
    // number is expected.
    vov::kdp::StandardLedSleepBehaviour direct(*context);
    direct.notify(*context, { "frontPanelSleepTime", { 0 }, EnumKey("eSoon"), std::int32_t(0) });
    EXPECT_EQ(heard(), (Strings { "sleep true" }));
}

TEST_F(DeviceModes, StreamingModeIsSavedDeferredAndReportedAsTheDeviceHoldsIt)
{
    start();
    auto streaming = make<vov::kdp::StreamingModeBehaviour, vov::kdp::StandardStreamingModeBehaviour>();
    ASSERT_TRUE(streaming.set(*context, vov::StreamingMode::videoCall));
    EXPECT_EQ(sent(), (Strings { "streamingMode: 1", "notify 21" }));
    EXPECT_EQ(heard(), (Strings { "streaming 1" }));
    EXPECT_EQ(streaming.get(*context), vov::StreamingMode::videoCall);

    forget();
    // Unlike brightness, a streaming mode changed directly in app space is reported.
    ASSERT_TRUE(appSpace->set("streamingMode", EnumKey("eStreamingMode"), { 0 }));
    EXPECT_EQ(heard(), (Strings { "streaming 2" }));

    forget();
    // A refused write is never saved.
    emulator->injectFault(refusedWrite());
    EXPECT_FALSE(streaming.set(*context, vov::StreamingMode::off));
    EXPECT_EQ(sent(), (Strings { "streamingMode: 0" }));
    EXPECT_TRUE(heard().empty());
}

TEST_F(DeviceModes, DigitalIoModeIsReadFromTheThreeFlags)
{
    start();
    // The model offers two modes and leaves out dual ADAT, which the first case below still
    // expects to be read.
    const vov::StaticDigitalIoModeSpecs specs { { DigitalIoMode::coaxialSpdif, DigitalIoMode::opticalSpdif } };
    auto mode = make<vov::kdp::DigitalIoModeBehaviour, vov::kdp::StandardDigitalIoModeBehaviour>(specs);
    const std::vector<vov::ValueWithAvailability<DigitalIoMode>> offered {
        { DigitalIoMode::coaxialSpdif, vov::Available(true) },
        { DigitalIoMode::opticalSpdif, vov::Available(true) },
    };
    struct Case
    {
        int flags;
        std::optional<DigitalIoMode> mode;
    };
    // Bit 0 is dual ADAT, bits 1 and 2 are optical S/PDIF in and out. Both optical bits together
    // win even over dual ADAT, so 0b111 reads as optical. One optical bit alone matches no mode,
    // with dual ADAT (0b101) or without it (0b010). Each row differs from the one before, so each
    // change() really alters the member.
    const Case cases[] = {
        { 0b001, DigitalIoMode::dualAdat },
        { 0b000, DigitalIoMode::coaxialSpdif },
        { 0b110, DigitalIoMode::opticalSpdif },
        { 0b111, DigitalIoMode::opticalSpdif },
        { 0b010, std::nullopt },
        { 0b101, std::nullopt },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.flags);
        forget();
        change("audioConfig", c.flags);
        const auto read = mode.get(*context);
        if (c.mode)
        {
            EXPECT_EQ(read, (vov::ValueWithOptions<DigitalIoMode> { *c.mode, offered }));
            // The step from 0b110 to 0b111 keeps the mode optical and is still reported.
            EXPECT_EQ(heard(), (Strings { fmt::format("digital io {}", static_cast<int>(*c.mode)) }));
        }
        else
        {
            // A combination that matches no mode makes get() fail and is not reported to the
            // listener.
            EXPECT_EQ(message(read.error()), "Error reading digital IO mode");
            EXPECT_TRUE(heard().empty());
        }
    }
}

TEST_F(DeviceModes, DigitalIoModeRewritesAllThreeFlagsAndSavesAtOnce)
{
    start();
    auto mode = make<vov::kdp::DigitalIoModeBehaviour, vov::kdp::StandardDigitalIoModeBehaviour>(
        vov::StaticDigitalIoModeSpecs { { DigitalIoMode::coaxialSpdif } });
    // The starting flags hold bits that the new mode must clear, so a setter that merely added its
    // own bits would fail: 0b111 has to become 0b001 for dual ADAT.
    struct Case
    {
        int before;
        DigitalIoMode mode;
        int after;
    };
    // Dual ADAT is not offered by the model, and is written all the same.
    const Case cases[] = {
        { 0b111, DigitalIoMode::dualAdat, 0b001 },
        { 0b001, DigitalIoMode::opticalSpdif, 0b110 },
        { 0b111, DigitalIoMode::coaxialSpdif, 0b000 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.mode));
        change("audioConfig", c.before);
        forget();
        ASSERT_TRUE(mode.set(*context, c.mode));
        // The three flags go out in one write, printed in decimal: optical S/PDIF, 0b110, appears
        // as "audioConfig: 6". No half-changed combination is sent on the way. The save is the
        // immediate request 20, not the deferred 21.
        EXPECT_EQ(sent(), (Strings { fmt::format("audioConfig: {}", c.after), "notify 20" }));
    }

    forget();
    emulator->injectFault(refusedWrite());
    EXPECT_FALSE(mode.set(*context, DigitalIoMode::dualAdat));
    // The last row left the flags at 0, so the refused write carried just bit 0. No flash request
    // follows it.
    EXPECT_EQ(sent(), (Strings { "audioConfig: 1" }));
}

class ExternalClockFollow : public DeviceModes
{
protected:
    // The order matters: the context is needed to build the follow behaviour, which also takes the
    // clock source from the clocking behaviour, so that one must exist first.
    void SetUp() override
    {
        start();
        clocking.emplace(vov::kdp::makeDefaultClockingBehaviour(device, metadata));
        follow.emplace(
            std::in_place_type<vov::kdp::StandardExternalClockFollowBehaviour>, *context, clocking->clockSource);
    }

    // Optional because both are built in SetUp(), after start(). Members are destroyed in reverse
    // order, so the clocking behaviour outlives the follow behaviour that was given its clock
    // source.
    std::optional<vov::kdp::ClockingBehaviour> clocking;
    std::optional<vov::kdp::ExternalClockFollowBehaviour> follow;
};

TEST_F(ExternalClockFollow, CannotBeSwitchedOnWithTheInternalClock)
{
    EXPECT_EQ(follow->get(*context), (vov::ExternalClockFollow { Enabled(false), vov::Available(true) }));
    ASSERT_TRUE(follow->set(*context, Enabled(true)));
    EXPECT_EQ(sent(), (Strings { "extClkFollowOnOff: 1", "notify 20" }));
    EXPECT_EQ(heard(), (Strings { "follow true available true" }));

    // Setting the field tells nobody, so the stored flag stays on while the availability, worked
    // out from the current clock, turns false.
    device.clockSource = 1;
    forget();
    EXPECT_EQ(follow->get(*context), (vov::ExternalClockFollow { Enabled(true), vov::Available(false) }));
    const auto refused = follow->set(*context, Enabled(true));
    ASSERT_FALSE(refused);
    EXPECT_EQ(message(refused.error()), "External clock follow is unavailable with the internal clock source");
    ASSERT_TRUE(follow->set(*context, Enabled(false)));
    // The refused switch-on left no entry here. Switching off is still allowed with the internal
    // clock, so a flag left on can be cleared.
    EXPECT_EQ(sent(), (Strings { "extClkFollowOnOff: 0", "notify 20" }));

    // Without a described clock source there is no answer, and nothing is written.
    device.clockSource = 9;
    forget();
    EXPECT_EQ(message(follow->get(*context).error()), "device has no clock source");
    EXPECT_FALSE(follow->set(*context, Enabled(false)));
    EXPECT_TRUE(sent().empty());
}

TEST_F(ExternalClockFollow, AMoveToTheInternalClockSwitchesItOff)
{
    struct Case
    {
        const char* name;
        bool following;
        std::uint32_t clock;
        Strings sent;
        Strings heard;
    };
    // Moving to clock 1 reports the follow state in both rows, but writes and saves only where the
    // flag was on. Moving to ADAT keeps the flag and reports it as available. Clock 9 has no
    // description, so nothing is written or reported, even though the flag is on.
    const Case cases[] = {
        { "following, to internal", true, 1, { "extClkFollowOnOff: 0", "notify 20" },
            { "follow false available false" } },
        { "not following, to internal", false, 1, {}, { "follow false available false" } },
        { "following, to ADAT", true, 3, {}, { "follow true available true" } },
        { "to a clock the description lacks", true, 9, {}, {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        device.clockSource = 2;
        // The flag is set while clock 2 is current, and forget() then drops that preparation,
        // leaving just the effect of the clock change to compare.
        ASSERT_TRUE(appSpace->set("extClkFollowOnOff", c.following, { 0 }));
        forget();
        device.clockSource = c.clock;
        // Changing the field does not raise the event by itself, so the context is told by hand.
        context->onClockSourceChanged();
        EXPECT_EQ(sent(), c.sent);
        EXPECT_EQ(heard(), c.heard);
    }
}

TEST_F(ExternalClockFollow, ClocksCarryTheLockOfTheCurrentSourceOnly)
{
    device.locked = false;
    // Clock 2 is current and carries the unlocked state; the other two have no lock state at all,
    // which is different from being unlocked.
    EXPECT_EQ(clocking->clocks.get(*context),
        (vov::Clocks { { vov::Clock::Id { 1 }, "Internal", std::nullopt },
            { vov::Clock::Id { 2 }, "S/PDIF", Lock::unlocked }, { vov::Clock::Id { 3 }, "ADAT", std::nullopt } }));
    EXPECT_EQ(clocking->clockSource.get(*context), (vov::Clock { vov::Clock::Id { 2 }, "S/PDIF", Lock::unlocked }));

    // A current clock without a description does not shorten the list: the three described clocks
    // are still returned, and only the question for the current one fails.
    device.clockSource = 7;
    EXPECT_EQ(clocking->clocks.get(*context)->size(), 3u);
    EXPECT_EQ(message(clocking->clockSource.get(*context).error()), "device has no clock source");

    // The transport is asked even for the current clock; an undescribed one is refused, and so is
    // one the transport cannot take.
    ASSERT_TRUE(clocking->clockSource.set(*context, vov::Clock::Id { 2 }));
    ASSERT_TRUE(clocking->clockSource.set(*context, vov::Clock::Id { 2 }));
    EXPECT_EQ(message(clocking->clockSource.set(*context, vov::Clock::Id { 4 }).error()), "invalid clock id");
    device.refuseClockSource = true;
    EXPECT_EQ(message(clocking->clockSource.set(*context, vov::Clock::Id { 3 }).error()), "clock source refused");
    // Clock 2 appears twice because it was asked for twice, and 3 appears although the transport
    // refused it. Clock 4 is missing: it was turned down before the transport was asked.
    EXPECT_EQ(device.requestedClockSources, (std::vector<std::uint32_t> { 2, 2, 3 }));
}

} // namespace

} // namespace deviceModeBehaviourTests
