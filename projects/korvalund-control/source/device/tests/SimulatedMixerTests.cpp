/*
 * Drives the simulated device's mixer, routing and mix metering through the device interface and
 * checks the stored state, the error texts and the announcements. A test fills an Options value,
 * passes it to connect and calls operations on the device it gets back, waiting on their futures.
 * Announcements are read as text lines: announcedSince returns the lines after a mark and moves
 * the mark on, so each check covers only what happened since the previous one. The metering tests
 * use a derived fixture that fixes the clock of a simulated Vesk 4th Gen, which lets mix output
 * levels be worked out by hand.
 */
#include "SimulatedDeviceFixture.h"

#include "device/models/VirtualVesk4thGen.h"

#include <gmock/gmock.h>

#include <future>

namespace tamberly
{
namespace simulatedMixerTests
{

namespace
{

using devicetest::describeCall;
using devicetest::isNotImplemented;
using devicetest::messageOf;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::UnorderedElementsAreArray;

using Options = VirtualDevice::Options;
using SimulatedMixer = devicetest::SimulatedDeviceFixture;

const vov::MixId mixA { 0x300 };
// tenSourceMixer creates only buses 0x300 and 0x301, so this id reaches the errors for a bus that
// does not exist.
const vov::MixId unknownMix { 0x3ff };
const vov::SourceId usb1 { 0x600 };
const vov::SourceId usb2 { 0x601 };

// The display name counts from one: 0x600 - 0x5ff gives "USB 1" and 0x609 gives "USB 10". The id
// is also narrowed to 16 bits, so it has to stay below 0x10000.
vov::Channel<vov::SourceId> host(int id)
{
    return { vov::SourceId { id }, vov::ChannelType::host, std::uint16_t(id), fmt::format("USB {}", id - 0x5ff), "" };
}

// Ten playback sources routed into mix A, USB 1 and 2 an unsplit stereo pair; a second bus
// without bus controls holds USB 1 only.
Options tenSourceMixer()
{
    Options options;
    VirtualMixer mixer;
    for (int id = 0x600; id < 0x60a; ++id)
    {
        options.state.inputs.push_back(DeviceInput {}.withSource(host(id)));
        // An empty channel entry is enough to make the source routed to the bus. A source without
        // one is refused with "Source not routed to mixer".
        mixer.mixes[mixA].channels[vov::SourceId { id }] = {};
    }
    // Giving the bus a level and a mute is what gives it bus controls. Bus 0x301 below has
    // neither, so reading its mute fails, while setting its level or mute succeeds without an
    // announcement.
    mixer.mixes[mixA].level = utils::Level { 1.0f };
    mixer.mixes[mixA].mute = false;
    mixer.mixes[vov::MixId { 0x301 }].channels[usb1] = {};
    options.state.mixer = mixer;
    options.state.inputLinks
        = { { usb1, usb2, "USB 1/2", "" }, { vov::SourceId { 0x602 }, vov::SourceId { 0x603 }, "USB 3/4", "" } };
    // The entry is keyed by the first source of the pair. USB 3/4 is linked but has no entry,
    // which lets the tests tell "not available for channel" apart from "Link not found for
    // channel".
    options.state.mixerSplitToMono = std::map<vov::SourceId, bool> { { usb1, false } };
    // An empty list still means that routings are supported. Only resetting the optional, as the
    // routing test does later, turns the routing calls into errors.
    options.state.routings = vov::Routings {};
    return options;
}

// Builds the lines expected for sources of mix A from fromId up to but not including toId, leaving
// out those in except. For example 0x600, 0x60a and { 0x600 } give nine lines. Callers match them
// in any order, so nothing depends on the order in which the device walks its channels.
std::vector<std::string> effectiveMuteLines(int fromId, int toId, std::initializer_list<int> except, bool muted)
{
    std::vector<std::string> lines;
    for (int id = fromId; id < toId; ++id)
        if (std::find(except.begin(), except.end(), id) == except.end())
            lines.push_back(describeCall("onMixerEffectiveMuteChanged", mixA, vov::SourceId { id }, muted));
    return lines;
}

vov::Routing route(int source, int destination)
{
    return { vov::ValidSourceId { source }, vov::ValidDestinationId { destination } };
}

} // namespace

TEST_F(SimulatedMixer, SoloingAnUnsplitPairReportsEffectiveMutesAgainstTheBusBeforeTheOperation)
{
    auto& device = connect(tenSourceMixer());
    // The journal already holds one line when connect returns, so reading starts at index 1.
    std::size_t mark = 1;
    ASSERT_TRUE(device.setMixerSolo(mixA, usb1, true).get().has_value());
    const auto lines = announcedSince(mark);
    // The pair is processed one source at a time: one solo line and nine effective mutes for USB
    // 1, then one solo line and eight effective mutes for USB 2, 19 in all.
    ASSERT_EQ(lines.size(), 19u);
    EXPECT_EQ(lines[0], describeCall("onMixerSoloChanged", mixA, usb1, true));
    EXPECT_THAT(std::vector(lines.begin() + 1, lines.begin() + 10),
        UnorderedElementsAreArray(effectiveMuteLines(0x600, 0x60a, { 0x600 }, true)));
    // USB 2's report still compares with the bus as it was before USB 1 was soloed.
    EXPECT_EQ(lines[10], describeCall("onMixerSoloChanged", mixA, usb2, true));
    // Sources 0x602 to 0x609 are reported as muted a second time, because before the operation
    // they were audible. USB 2 is left out: it was audible then and is audible again now that it
    // is soloed.
    EXPECT_THAT(std::vector(lines.begin() + 11, lines.end()),
        UnorderedElementsAreArray(effectiveMuteLines(0x600, 0x60a, { 0x600, 0x601 }, true)));

    // A source effectively muted by the solo reports its mute alone. Clearing the pair's solos
    // lets every source but the muted one be heard again.
    ASSERT_TRUE(device.setMixerMute(mixA, vov::SourceId { 0x604 }, true).get().has_value());
    // Naming the second source of the pair still clears USB 1 first. At that moment USB 2 is the
    // only solo left, which is why USB 1 is reported as effectively muted in between.
    ASSERT_TRUE(device.setMixerSolo(mixA, usb2, false).get().has_value());
    const auto cleared = announcedSince(mark);
    // One line for the mute, three for the pair while its solos are cleared, and seven for the
    // sources heard again: 0x602 to 0x609 are eight, less the muted 0x604.
    ASSERT_EQ(cleared.size(), 11u);
    EXPECT_THAT(std::vector(cleared.begin(), cleared.begin() + 4),
        ElementsAre(describeCall("onMixerMuteChanged", mixA, vov::SourceId { 0x604 }, true),
            describeCall("onMixerSoloChanged", mixA, usb1, false),
            describeCall("onMixerEffectiveMuteChanged", mixA, usb1, true),
            describeCall("onMixerSoloChanged", mixA, usb2, false)));
    // USB 1 and 2 do not appear here, since both were audible before the operation and are audible
    // after it.
    EXPECT_THAT(std::vector(cleared.begin() + 4, cleared.end()),
        UnorderedElementsAreArray(effectiveMuteLines(0x602, 0x60a, { 0x604 }, false)));
    // With no solo left, the source's own mute alone decides.
    EXPECT_EQ(device.getMixerEffectiveMute(mixA, vov::SourceId { 0x604 }).get(), true);
}

TEST_F(SimulatedMixer, LevelsAreHeldAtSixDecibelsAndAnUnchangedValueIsSkipped)
{
    auto& device = connect(tenSourceMixer());
    std::size_t mark = 1;
    const auto plus12 = utils::Decibels { 12.0 }.toLevel();
    // The limit as a linear gain: 10^(6/20) is about 1.9952623, whereas the +12 dB asked for would
    // be about 3.98. It is kept as text because it is compared inside announcement lines.
    const auto plus6 = "1.9952623";
    ASSERT_TRUE(device.setMixerLevel(mixA, usb2, plus12).get().has_value());
    // Asked for again, +12 dB differs from the +6 dB held and is stored again.
    ASSERT_TRUE(device.setMixerLevel(mixA, usb2, plus12).get().has_value());
    // The level was set through USB 2 but is read through USB 1, as an unsplit pair shares it.
    // Setting exactly the held value must add no line, so only the two +12 dB calls are expected
    // below.
    const auto held = device.getMixerLevel(mixA, usb1).get().value();
    ASSERT_TRUE(device.setMixerLevel(mixA, usb1, held).get().has_value());
    const std::vector<std::string> pairAtPlus6 { fmt::format("onMixerLevelChanged(mix 0x300, 0x600, {})", plus6),
        fmt::format("onMixerLevelChanged(mix 0x300, 0x601, {})", plus6) };
    // Two calls with two lines each, the first source of the pair always leading.
    auto expected = pairAtPlus6;
    expected.insert(expected.end(), pairAtPlus6.begin(), pairAtPlus6.end());
    EXPECT_THAT(announcedSince(mark), ElementsAreArray(expected));

    // Silence and bus levels.
    ASSERT_TRUE(device.setMixerLevel(mixA, vov::SourceId { 0x605 }, utils::Level { -1.0f }).get().has_value());
    // The bus level is held at the same +6 dB limit as the source levels. The mute set next is
    // already false and is announced all the same, so skipping unchanged values does not extend to
    // the bus mute.
    ASSERT_TRUE(device.setMixLevel(mixA, plus12).get().has_value());
    ASSERT_TRUE(device.setMixMute(mixA, false).get().has_value());
    EXPECT_THAT(announcedSince(mark),
        ElementsAre("onMixerLevelChanged(mix 0x300, 0x605, 0)", fmt::format("onMixLevelChanged(mix 0x300, {})", plus6),
            "onMixMuteChanged(mix 0x300, false)"));

    // A split pair changes only the source named; both of its sources hear of the split.
    ASSERT_TRUE(device.setMixerSplitToMono(usb2, true).get().has_value());
    // The split was requested through USB 2, although the entry is stored under USB 1. From here
    // on a change to USB 2 must leave USB 1 alone.
    const auto left = vov::PanPosition::construct(-0.5f).value();
    ASSERT_TRUE(device.setMixerPan(mixA, usb2, left).get().has_value());
    EXPECT_THAT(announcedSince(mark),
        ElementsAre("onMixerSplitToMonoChanged(0x600, true)", "onMixerSplitToMonoChanged(0x601, true)",
            "onMixerPanChanged(mix 0x300, 0x601, -0.5)"));
    EXPECT_EQ(device.getMixerSplitToMono(usb1).get(), true);
    // A default PanPosition shows that the pan did not spread to the other half of the split pair.
    EXPECT_EQ(device.getMixerPan(mixA, usb1).get(), vov::PanPosition {});
}

TEST_F(SimulatedMixer, RefusedMixerChangesAreErrorsThatAnnounceNothing)
{
    auto options = tenSourceMixer();
    auto& device = connect(options);
    std::size_t mark = 1;
    const auto unrouted = vov::SourceId { 0x7ff };
    const auto level = utils::Level { 0.5f };
    struct Case
    {
        const char* operation;
        std::string actual;
        const char* expected;
    };
    // The initialisers run in order, so every operation has finished before the first text is
    // compared, and a case that changed state would affect those after it. A result without an
    // error shows up as "success".
    const Case cases[] = {
        { "setMixerLevel, unknown mix", messageOf(device.setMixerLevel(unknownMix, usb1, level).get()),
            "Invalid MixId" },
        { "setMixerPan, unrouted", messageOf(device.setMixerPan(mixA, unrouted, {}).get()),
            "Source not routed to mixer" },
        // The pair's second source is not on bus 0x301, so its first does not change either.
        { "setMixerMute, half-routed pair", messageOf(device.setMixerMute(vov::MixId { 0x301 }, usb1, true).get()),
            "Source not routed to mixer" },
        { "setMixerSolo, unknown mix", messageOf(device.setMixerSolo(unknownMix, usb2, true).get()), "Invalid MixId" },
        { "setMixLevel, unknown mix", messageOf(device.setMixLevel(unknownMix, level).get()),
            "unordered_map::at: key not found" },
        { "setMixMute, unknown mix", messageOf(device.setMixMute(unknownMix, true).get()),
            "unordered_map::at: key not found" },
        { "getMixMute, unknown mix", messageOf(device.getMixMute(unknownMix).get()),
            "unordered_map::at: key not found" },
        { "getMixMute, no control", messageOf(device.getMixMute(vov::MixId { 0x301 }).get()),
            "Mix does not support mute control" },
        { "setMixMute, no control", messageOf(device.setMixMute(vov::MixId { 0x301 }, true).get()), "success" },
        { "setMixLevel, no control", messageOf(device.setMixLevel(vov::MixId { 0x301 }, level).get()), "success" },
        { "setMixerSplitToMono, unlinked", messageOf(device.setMixerSplitToMono(vov::SourceId { 0x605 }, true).get()),
            "Link not found for channel" },
        { "setMixerSplitToMono, no entry", messageOf(device.setMixerSplitToMono(vov::SourceId { 0x603 }, true).get()),
            "Mixer split to mono not available for channel" },
        { "getMixerSplitToMono, unlinked", messageOf(device.getMixerSplitToMono(vov::SourceId { 0x605 }).get()),
            "No stereo link defined for channel" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.operation);
        EXPECT_EQ(c.actual, c.expected);
    }
    // This also covers the two cases that succeed on bus 0x301, where there is no control to
    // change and so nothing to announce.
    EXPECT_THAT(announcedSince(mark), ElementsAre());
    // The half-routed pair must be refused as a whole: USB 1 is on this bus, yet its mute has not
    // been touched.
    EXPECT_EQ(device.getMixerMute(vov::MixId { 0x301 }, usb1).get(), false);

    // Without a mixer, or without split to mono.
    options.state.mixer.reset();
    // Resetting the optionals takes the features away, which is different from leaving them empty.
    // The options are changed before a second connect, so a newly connected device sees them.
    options.state.mixerSplitToMono.reset();
    auto& bare = connect(options);
    const auto setLevel = bare.setMixerLevel(mixA, usb1, level).get();
    EXPECT_TRUE(isNotImplemented(setLevel));
    // The text of a not-implemented error spells out the method's full signature, so changing the
    // parameters of setMixerLevel means changing this string too.
    EXPECT_EQ(messageOf(setLevel),
        "virtual ada::Result<void> tamberly::VirtualDevice::setMixerLevel(ada::MixId, ada::SourceId, const "
        "utils::Level "
        "&)");
    EXPECT_EQ(messageOf(bare.getMixMute(mixA).get()),
        "virtual ada::Result<bool> tamberly::VirtualDevice::getMixMute(ada::MixId) const");
    EXPECT_TRUE(isNotImplemented(bare.setMixerSplitToMono(usb1, true).get()));
    // Reading differs from writing here: the getter returns an ordinary error with its own text,
    // while the setter reports not implemented.
    const auto split = bare.getMixerSplitToMono(usb1).get();
    EXPECT_FALSE(isNotImplemented(split));
    EXPECT_EQ(messageOf(split), "Mixer split to mono not supported");
}

TEST_F(SimulatedMixer, RoutingsKeepOneSourcePerDestinationAndReportTheListAsDelivered)
{
    auto options = tenSourceMixer();
    options.state.routings = vov::Routings { route(0x600, 0x80), route(0x601, 0x81) };
    auto& device = connect(options);
    std::size_t mark = 1;

    // Both operations wait behind a held sequencer, so both run before the first announcement.
    std::promise<void> release;
    // The posted task blocks the sequencer until the promise is fulfilled. The future is shared so
    // that the lambda can be copied, which a task stored in a std::function requires.
    simulated.lock()->getTaskSequencer().post([held = release.get_future().share()] { held.wait(); });
    // Source 0x602 takes destination 0x80 over from 0x600, and 0x603 gets 0x82. The second call
    // then gives 0x82 to 0x604 and at once to 0x605, so the last row for a destination wins. Route
    // 0x601 to 0x81 is not named and stays.
    const auto first = device.setRoutings({ route(0x602, 0x80), route(0x603, 0x82) });
    const auto second = device.setRoutings({ route(0x604, 0x82), route(0x605, 0x82) });
    // This has to come before either future is waited on, because neither operation can finish
    // while the sequencer is held.
    release.set_value();
    ASSERT_TRUE(first.get().has_value());
    ASSERT_TRUE(second.get().has_value());
    // Both announcements carry the final list, since the list is read on delivery and not when the
    // operation runs. The intermediate state with 0x603 on 0x82 is never seen.
    const auto final = "onRoutingsChanged([0x601>0x81, 0x602>0x80, 0x605>0x82])";
    EXPECT_THAT(announcedSince(mark), ElementsAre(final, final));

    // Only a row with the same source and destination goes.
    ASSERT_TRUE(device.clearRoutings({ route(0x601, 0x80), route(0x602, 0x80) }).get().has_value());
    // Source 0x601 keeps its route to 0x81, because the row to clear named it with destination
    // 0x80.
    EXPECT_THAT(announcedSince(mark), ElementsAre("onRoutingsChanged([0x601>0x81, 0x605>0x82])"));

    options.state.routings.reset();
    auto& bare = connect(options);
    EXPECT_EQ(messageOf(bare.getRoutings().get()),
        "virtual ada::Result<ada::Routings> tamberly::VirtualDevice::getRoutings() const");
    // Even an empty request fails when routings are not supported, so that check does not depend
    // on the rows.
    EXPECT_EQ(messageOf(bare.clearRoutings({}).get()),
        "virtual ada::Result<void> tamberly::VirtualDevice::clearRoutings(const std::vector<ada::Routing> &)");
}

// The meter of a mix as the application reads it from the simulated Vesk 4th Gen: its outputs
// carry what the mix makes of its inputs, never a level of their own.
class SimulatedMixMeters : public SimulatedMixer
{
protected:
    // Metering in the given mode at the given second; in the sweep's second 9 every input is at 0 dB.
    vov::Device& connectVesk(int meteringMode, int second)
    {
        auto options = getTamberlyVesk4thGenOptions(VirtualDevice::InitialState::defaults);
        options.meteringMode = meteringMode;
        auto& device = connect(options);
        onDevice(
            [second](VirtualDevice& simulatedDevice)
            {
                // The inner lambda captures the second by value because the device keeps calling
                // it after connectVesk has returned. A fixed second makes repeated readings
                // comparable.
                simulatedDevice.setSecondOfMinute([second] { return second; });
                return true;
            });
        return device;
    }

    // Returns the linear gain shown for one source. If the source is not in the reading, the test
    // is marked as failed and -1 is returned, which no expected gain equals, instead of reading
    // past the end.
    static float levelIn(const std::vector<vov::MeterLevel>& reading, int source)
    {
        const vov::SourceOrDestinationId channel { vov::SourceId { source } };
        const auto found = std::find_if(
            reading.begin(), reading.end(), [&](const vov::MeterLevel& level) { return level.channel == channel; });
        EXPECT_NE(found, reading.end()) << source;
        return found != reading.end() ? found->level.toGain() : -1.0f;
    }

    // The outputs of a mix are metered as sources. The left output of mix A has the same number as
    // the mix itself, 0x300, and the right output follows it.
    static constexpr int mixALeft = 0x300;
    static constexpr int mixARight = 0x301;
    static constexpr int mixBLeft = 0x302;
    const vov::SourceId analogue1 { 0x80 };
    const vov::SourceId analogue2 { 0x81 };
    const vov::SourceId analogue3 { 0x82 };
    const vov::SourceId usb1 { 0x600 };
};

TEST_F(SimulatedMixMeters, AMixsOutputsFollowItsInputsGainsPansMutesAndSolos)
{
    auto& device = connectVesk(2, 9);
    // ASSERT_TRUE returns only from this lambda, so a failed operation marks the test as failed
    // but the remaining steps still run.
    const auto ok = [](const auto& pending) { ASSERT_TRUE(pending.get().has_value()); };
    // The centre gain of the constant-power law, cos(pi/4) = sin(pi/4) = 0.7071.
    const auto centre = 0.70710677f;
    const auto minus6 = utils::Level { 0.5f };
    // One change and the gains expected on both outputs after it. The change is stored as a
    // function so that it runs inside the loop, just before its reading, and not while the table
    // is built.
    struct Step
    {
        const char* change;
        std::function<void()> make;
        float left;
        float right;
    };
    // Each step keeps the ones before it.
    const Step steps[] = {
        { "every input at minus infinity, as the mix starts", [] {}, 0.0f, 0.0f },
        { "every input at minus infinity and muted",
            [&]
            {
                // These mutes last until a later step lifts them. USB 1 is never unmuted, which
                // the step that solos it relies on.
                for (const auto& source : { analogue1, analogue2, analogue3, usb1 })
                    ok(device.setMixerMute(mixA, source, true));
            },
            0.0f, 0.0f },
        { "analogue 1 soloed at minus infinity", [&] { ok(device.setMixerSolo(mixA, analogue1, true)); }, 0.0f,
            0.0f },
        { "analogue 2 at 0 dB while analogue 1 is soloed",
            [&]
            {
                // Unmuted and at full level, the source still stays silent because another one is
                // soloed, even though that one is itself at minus infinity.
                ok(device.setMixerMute(mixA, analogue2, false));
                ok(device.setMixerLevel(mixA, analogue2, utils::Level { 1.0f }));
            },
            0.0f, 0.0f },
        { "analogue 2 heard in the centre once the solo goes", [&] { ok(device.setMixerSolo(mixA, analogue1, false)); },
            centre, centre },
        { "analogue 3 at -6 dB hard left",
            [&]
            {
                // Hard left gives the left output the full 0.5 and the right output nothing. Gains
                // add up linearly, so left reads 0.7071 + 0.5 = 1.2071, which also shows that the
                // meter does not stop at 1.
                ok(device.setMixerMute(mixA, analogue3, false));
                ok(device.setMixerLevel(mixA, analogue3, minus6));
                ok(device.setMixerPan(mixA, analogue3, *vov::PanPosition::construct(-1.0f)));
            },
            centre + 0.5f, centre },
        { "the bus at -6 dB", [&] { ok(device.setMixLevel(mixA, minus6)); }, (centre + 0.5f) * 0.5f, centre * 0.5f },
        // Halfway to the left the constant-power law gives cos(pi/8) and sin(pi/8).
        { "analogue 3 halfway to the left",
            [&] { ok(device.setMixerPan(mixA, analogue3, *vov::PanPosition::construct(-0.5f))); },
            (centre + 0.5f * 0.92387953f) * 0.5f, (centre + 0.5f * 0.38268343f) * 0.5f },
        { "analogue 3 soloed", [&] { ok(device.setMixerSolo(mixA, analogue3, true)); }, 0.25f * 0.92387953f,
            0.25f * 0.38268343f },
        { "a muted source soloed too is heard",
            [&]
            {
                // A solo overrides the source's own mute. The pair adds 2 * 0.7071 * 0.5 = 0.7071
                // to each side, so left goes from 0.2310 to 0.9381 and right from 0.0957 to
                // 0.8028.
                ok(device.setMixerLevel(mixA, usb1, utils::Level { 1.0f }));
                ok(device.setMixerSolo(mixA, usb1, true));
            },
            // USB 1 and 2 are one stereo pair, both in the centre.
            0.25f * 0.92387953f + 2 * centre * 0.5f, 0.25f * 0.38268343f + 2 * centre * 0.5f },
        { "the bus muted", [&] { ok(device.setMixMute(mixA, true)); }, 0.0f, 0.0f },
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.change);
        step.make();
        const auto reading = device.getMeterLevels().get().value();
        // The tolerance absorbs rounding from the decibel and pan calculations. The checks for
        // silence and full level below are exact.
        EXPECT_NEAR(levelIn(reading, mixALeft), step.left, 1e-5f);
        EXPECT_NEAR(levelIn(reading, mixARight), step.right, 1e-5f);
        EXPECT_EQ(levelIn(reading, mixBLeft), 0.0f) << "mix B has nothing fed into it";
        EXPECT_EQ(levelIn(reading, analogue1.value()), 1.0f) << "the inputs keep the sweep's level";
    }
}

TEST_F(SimulatedMixMeters, AfterTheSilentFactoryResetAMixsOutputsFollowTheDefaultMixer)
{
    auto& device = connectVesk(2, 9);
    ASSERT_TRUE(device.setMixerLevel(mixA, analogue2, utils::Level { 1.0f }).get().has_value());
    // Confirms that mix A is audible before the reset, as otherwise the silence checked afterwards
    // would prove nothing.
    EXPECT_NEAR(levelIn(device.getMeterLevels().get().value(), mixALeft), 0.70710677f, 1e-5f);

    ASSERT_TRUE(device.restoreFactoryDefaults().get().has_value());
    EXPECT_EQ(levelIn(device.getMeterLevels().get().value(), mixALeft), 0.0f) << "nothing is fed into mix A";
    // The input still reads 0 dB, so the silence of the mix comes from the default mixer and not
    // from metering having stopped.
    EXPECT_EQ(levelIn(device.getMeterLevels().get().value(), analogue2.value()), 1.0f);
}

TEST_F(SimulatedMixMeters, InRandomActivityAMixCarriesTheLevelsOfTheSameReading)
{
    auto& device = connectVesk(1, 0);
    ASSERT_TRUE(device.setMixerLevel(mixA, analogue2, utils::Level { 1.0f }).get().has_value());
    for (int reading = 0; reading < 3; ++reading)
    {
        // Input and outputs must come from one call, because the levels are random and a second
        // call could return others. The centre pan then fixes the ratio at 0.7071 whatever the
        // input was.
        const auto levels = device.getMeterLevels().get().value();
        const auto input = levelIn(levels, analogue2.value());
        EXPECT_FLOAT_EQ(levelIn(levels, mixALeft), input * 0.70710677f);
        EXPECT_FLOAT_EQ(levelIn(levels, mixARight), input * 0.70710677f);
    }
}

} // namespace simulatedMixerTests
} // namespace tamberly
