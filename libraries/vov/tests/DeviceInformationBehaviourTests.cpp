/*
 * Checks the behaviours that answer questions about a device: its state, name, hardware revision,
 * tool version, channels and sample rate. A test changes app space values or the emulator's state
 * and reads the answer back through a behaviour's get(). State changes take another path: notify()
 * is handed a new and an old value, and the listener's recorded events show what was reported.
 */
#include "vov/behaviours/DeviceInformationBehaviours.h"

#include "RoutingFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace deviceInformationBehaviourTests
{

namespace
{

using namespace routingtest;
using kdp::appspace::ObjectValue;
using kdp::appspace::Value;
using Strings = std::vector<std::string>;

class DeviceInformation : public RoutingDevice
{
protected:
    void SetUp() override { start(); }
};

// Builds the co-processor record in the shape the behaviour reads. The firmware version is the
// same in each record built here, so those records differ only by the protocol version, narrowed
// to one byte, and the failure flag.
Value espSpace(int ipcProtocolVersion, bool dead)
{
    return ObjectValue { { "firmwareVersion", ObjectValue { { "major", std::uint8_t(1) } } },
        { "ipcProtocolVersion", std::uint8_t(ipcProtocolVersion) }, { "ESPIsDead", dead } };
}

TEST_F(DeviceInformation, TheCoProcessorsStateIsReportedWhenItChanges)
{
    struct Case
    {
        const char* name;
        Value before;
        Value after;
        Strings expected;
    };
    // The failure flag outranks the protocol version, and a non-zero version without it means
    // state 1: going from 0 to 3 reports that, while 3 to 5 stays in state 1 and is silent. The
    // last record keeps version 3 but lacks the firmware version and the flag, which gives state
    // 0.
    const Case cases[] = {
        { "starts talking", espSpace(0, false), espSpace(3, false), { "device state 1" } },
        { "a new protocol version", espSpace(3, false), espSpace(5, false), {} },
        { "fails", espSpace(3, false), espSpace(3, true), { "device state 2" } },
        { "fails while starting", espSpace(0, false), espSpace(0, true), { "device state 2" } },
        { "stays failed", espSpace(3, true), espSpace(4, true), {} },
        { "a record without its version", espSpace(3, false), ObjectValue { { "ipcProtocolVersion", std::uint8_t(3) } },
            { "device state 0" } },
    };
    vov::kdp::MultiProcessorDeviceStateBehaviour state(*context);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        listener.events.clear();
        // The new value goes before the old one. One behaviour serves the whole table, yet "fails
        // while starting" reports state 2 right after "fails" did, so the comparison is with the
        // old value passed in, not with the state last reported.
        state.notify(*context, { "espSpace", { 0 }, c.after, c.before });
        EXPECT_EQ(events(), c.expected);
    }
    listener.events.clear();
    // A step from working to failed, reported in the table above, is silent here because the
    // member has another name.
    state.notify(*context, { "other", { 0 }, espSpace(0, true), espSpace(3, false) });
    EXPECT_EQ(events(), (Strings {}));

    // This device has no co-processor record to read.
    EXPECT_EQ(state.get(*context).value(), vov::DeviceState::operational);
    EXPECT_EQ(vov::kdp::SingleProcessorDeviceStateBehaviour {}.get(*context).value(), vov::DeviceState::operational);
}

TEST_F(DeviceInformation, IdentityComesFromTheDescriptionAndTheCompatibilityRecord)
{
    EXPECT_EQ(vov::kdp::makeProductNameFromMetadataBehaviour(metadata).get(*context).value(), "Routing Interface");
    // A description without a product name still yields a name, "?", and not an error.
    const kdp::metadata::Metadata nameless(kdptest::descriptionText(R"({"sources": [], "destinations": []})"));
    EXPECT_EQ(vov::kdp::makeProductNameFromMetadataBehaviour(nameless).get(*context).value(), "?");

    const auto revision = vov::kdp::makeDefaultHardwareRevisionBehaviour();
    // The same behaviour object reads the value again on each get(): 3 comes back as revision 3,
    // while 0xFFFFFFFF counts as unspecified and becomes an error.
    ASSERT_TRUE(appSpace->set<std::uint32_t>(kdp::appspace::Path::parse("compatibility.hwRevision").value(), 3));
    EXPECT_EQ(revision.get(*context).value(), vov::HardwareRevision { 3 });
    ASSERT_TRUE(
        appSpace->set<std::uint32_t>(kdp::appspace::Path::parse("compatibility.hwRevision").value(), 0xFFFFFFFF));
    EXPECT_EQ(revision.get(*context).error().what(), std::string("hardware revision not specified"));

    // The device does not state its tool chain: the product decides.
    EXPECT_EQ(
        vov::kdp::makeDefaultXmosToolsVersionBehaviour(0x4E1E).get(*context).value(), vov::XmosToolsVersion { 15 });
    EXPECT_EQ(
        vov::kdp::makeDefaultXmosToolsVersionBehaviour(0x4E1D).get(*context).value(), vov::XmosToolsVersion { 14 });
}

TEST_F(DeviceInformation, InAdatExpansionModeOnlyTheHeadphoneOutputsAreAvailable)
{
    // Asks for the destinations afresh on each call, so it can be used before and after a mode
    // change. Host and mixer channels are dropped, so the lists below need not name them.
    const auto available = [&]
    {
        Strings names;
        const auto destinations = vov::StandardGetDestinations {}.get(*context).value();
        for (const auto& destination : destinations)
            if (destination.isAvailable() && destination.getType() != vov::ChannelType::host
                && destination.getType() != vov::ChannelType::mixer)
                names.push_back(destination.getName());
        return names;
    };
    // The order counts too: the names must come back in this sequence.
    const Strings all { "Line 1", "Line 2", "Headphones 1", "Headphone Out 2", "headphone Out 3", "Talkback",
        "Monitor 1", "Monitor 2", "ADAT Out 1", "ADAT Out 2", "ADAT Out 3", "ADAT Out 4", "ADAT Out 5", "ADAT Out 6",
        "ADAT Out 7", "ADAT Out 8", "S/PDIF Out 1", "S/PDIF Out 2" };
    EXPECT_EQ(available(), all);
    ASSERT_TRUE(appSpace->set<std::uint8_t>("adatExpansionMode", 1, { 0 }));
    // Two of the 18 outputs stay. "headphone Out 3", spelt with a small h, is not one of them.
    EXPECT_EQ(available(), (Strings { "Headphones 1", "Headphone Out 2" }));
    ASSERT_TRUE(appSpace->set<std::uint8_t>("adatExpansionMode", 0, { 0 }));
    EXPECT_EQ(available(), all);

    EXPECT_EQ(vov::StandardGetSources {}.get(*context).value(), context->device().getSources());
    EXPECT_EQ(vov::StandardGetMixes {}.get(*context).value().size(), 3u);
}

TEST_F(DeviceInformation, TheSampleRateComesFromTheTransport)
{
    vov::kdp::StandardSampleRateBehaviour rate(*proxy);
    EXPECT_EQ(rate.get(*context).value(), utils::Hertz(48000));
    // The emulated device cannot set its rate; the proxy only logs that, and the set reports it.
    EXPECT_EQ(rate.set(*context, utils::Hertz(96000)).error().what(), std::string("Sample rate not implemented"));
    // This gets the range error and not the "not implemented" one above, so a negative rate is
    // told apart from a rate the transport cannot set.
    EXPECT_EQ(rate.set(*context, utils::Hertz(-1)).error().what(), std::string("invalid sample rate"));

    // These are the bits of -1 in a signed 32-bit number, and the read fails with the same message
    // as the negative rate above. Zero passes as 0 Hz.
    state([](deviceemulator::DeviceState& s) { s.sampleRate = 0xFFFFFFFF; });
    EXPECT_EQ(rate.get(*context).error().what(), std::string("invalid sample rate"));
    state([](deviceemulator::DeviceState& s) { s.sampleRate = 0; });
    EXPECT_EQ(rate.get(*context).value(), utils::Hertz(0));
}

} // namespace

} // namespace deviceInformationBehaviourTests
