/*
 * Runs the mixer and mix bus behaviours against an emulated device. A call to set reads the stored
 * channels, works out gains for the whole row, writes them to the left and right outputs, and then
 * stores the settings and asks for a save. The fixture watches three places: the emulator's
 * journal for coefficient writes, the app space memory for stored bytes and notifications, and a
 * listener for change reports. Reading the journal or the reports through the fixture also empties
 * them, so each check sees what happened since the last one.
 */
#include "vov/behaviours/MixBusBehaviours.h"
#include "vov/behaviours/MixCoefficients.h"
#include "vov/behaviours/MixerInputBehaviours.h"

#include "vov/behaviours/KdpContext.h"
#include "vov/device/KdpDevice.h"

#include "kdp/AppSpace.h"
#include "kdp/PalDeviceProxy.h"
#include "kdp/metadata/Metadata.h"
#include "pal/DcpProtocol.h"

#include "../../kdp/tests/AppSpaceFixture.h"
#include "../../kdp/tests/DescriptionText.h"
#include "TestDevice.h"
#include "deviceemulator/DeviceEmulator.h"
#include "deviceemulator/EmulatedDevice.h"
#include "deviceemulator/Fault.h"
#include "deviceemulator/VendorAppSpace.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace mixerBehaviourTests
{

namespace
{

using t4gmixer::ChannelParams;
using Strings = std::vector<std::string>;
namespace dcp = Pal::dcp;

namespace pins
{
inline constexpr int analogue1 = 128;
inline constexpr int analogue2 = 129;
inline constexpr int analogue3 = 130;
inline constexpr int analogue4 = 131;
inline constexpr int mixerInput1 = 768;
} // namespace pins

// Analogue 1 and 2 are a stereo pair; Analogue 1 carries the pair's split-to-mono switch. Mixer
// inputs 1 to 4 are mixer input indices 0 to 3; "Mix A" is the bus on mixer outputs 0 and 1.
// "mixerState" is one mix of four inputs, "mixBusStates" its two outputs. A deferred save to
// flash is notification 21.
const std::string description = kdptest::descriptionText(R"({
    "product-name": "Mixer Interface",
    "sources": [
      {"name": "Analogue 1", "type": "analogue", "router-pin": 128, "controls": {
         "mixer-split-to-mono": {"member": "mixerSplit", "index": 0}}},
      {"name": "Analogue 2", "type": "analogue", "router-pin": 129},
      {"name": "Analogue 3", "type": "analogue", "router-pin": 130, "controls": {
         "mixer-split-to-mono": {"member": "mixerSplit", "index": 1}}},
      {"name": "Analogue 4", "type": "analogue", "router-pin": 131},
      {"name": "Mix A L", "type": "mixer", "router-pin": 768, "mixer-output-index": 0},
      {"name": "Mix A R", "type": "mixer", "router-pin": 769, "mixer-output-index": 1}
    ],
    "destinations": [
      {"name": "Line 1", "type": "analogue", "router-pin": 128},
      {"name": "Mixer Input 1", "type": "mixer", "router-pin": 768},
      {"name": "Mixer Input 2", "type": "mixer", "router-pin": 769},
      {"name": "Mixer Input 3", "type": "mixer", "router-pin": 770},
      {"name": "Mixer Input 4", "type": "mixer", "router-pin": 771}
    ],
    "stereo-sources": [
      {"name": "Analogue 1/2", "left": "Analogue 1", "right": "Analogue 2"}
    ],
    "mixes": [
      {"name": "Mix A", "mixer-source-left": "Mix A L", "mixer-source-right": "Mix A R"}
    ]
  })",
    R"("enums": {"eDEV_KDP_USER_MESSAGE_TYPE": {"type": "uint32", "enumerators": {"eMSG_FLASH_CTRL_DEFERRED": 21}}},
  "structs": {
    "mixerChannel": {"members": {"levelDb": {"type": "int8", "offset": 0, "size": 1},
                                 "pan": {"type": "int8", "offset": 1, "size": 1},
                                 "muteStates": {"type": "uint8", "offset": 2, "size": 1,
                                                "bits": {"mute": 0, "solo": 1, "effectiveMute": 2}}}},
    "APP_SPACE": {"members": {
      "mixerState": {"type": "mixerChannel", "offset": 0, "size": 12, "array-shape": [1, 4]},
      "mixBusStates": {"type": "mixerChannel", "offset": 12, "size": 6, "array-shape": [2]},
      "mixerSplit": {"type": "uint8", "offset": 18, "size": 2, "array-shape": [2]}
    }}})");

// Must equal the value of eMSG_FLASH_CTRL_DEFERRED in the description above.
constexpr std::uint32_t deferredSave = 21;
constexpr std::size_t mixerStateOffset = 0;
// Four inputs of three bytes each: level, pan and the mute bits. Change it together with the
// offsets in the description.
constexpr std::size_t mixerStateSize = 12;
// The mix carries the number of its left source's router pin, 768, not its position in the list of
// mixes. The position is 0.
const vov::MixId mixA { 768 };
// No mix in the description has this number, so lookups with it have to fail.
const vov::MixId unknownMix { 5 };

// Gains of whole decibels and of the pan law's centre, as float32.
constexpr float minus6dB = 0.5011872053146362f;
// Half the gain of -6 dB again: 10^(-12/20) = 0.2512. It is distinct from -6 dB so that a test can
// tell which input was changed.
constexpr float minus12dB = 0.2511886358261108f;
constexpr float centre = 0.7071067690849304f;

vov::SourceId source(int pin)
{
    return vov::SourceId(pin);
}

vov::Routing routing(int sourcePin, int destinationPin)
{
    return { vov::ValidSourceId(sourcePin), vov::ValidDestinationId(destinationPin) };
}

// Comparing text instead of a success flag makes a failing assertion print the error that the
// behaviour returned.
template <typename T>
std::string messageOf(const vov::Result<T>& result)
{
    return result ? std::string("success") : std::string(result.error().what());
}

// Writes all callbacks into one list, so the tests can check the order between different kinds of
// report as well as their values. The reports for single inputs leave out the mix.
class MixerListener : public vov::DeviceListener
{
public:
    void onMixerLevelChanged(vov::MixId, vov::SourceId s, const utils::Level& level) override
    {
        // One decimal hides the small error of converting a whole decibel value to a gain and
        // back, so -6 dB always prints as -6.0.
        heard.push_back(fmt::format("level {} {:.1f}", s.value(), level.toDecibels()));
    }
    void onMixerPanChanged(vov::MixId, vov::SourceId s, vov::PanPosition pan) override
    {
        heard.push_back(fmt::format("pan {} {}", s.value(), pan.value()));
    }
    void onMixerMuteChanged(vov::MixId, vov::SourceId s, bool on) override
    {
        heard.push_back(fmt::format("mute {} {}", s.value(), on));
    }
    void onMixerSoloChanged(vov::MixId, vov::SourceId s, bool on) override
    {
        heard.push_back(fmt::format("solo {} {}", s.value(), on));
    }
    void onMixerEffectiveMuteChanged(vov::MixId, vov::SourceId s, bool on) override
    {
        heard.push_back(fmt::format("effective mute {} {}", s.value(), on));
    }
    void onMixLevelChanged(vov::MixId mix, const utils::Level& level) override
    {
        // Bus reports do include the mix number, because there is no source to identify them by.
        heard.push_back(fmt::format("mix level {} {:.1f}", mix.value(), level.toDecibels()));
    }
    void onMixMuteChanged(vov::MixId mix, bool on) override
    {
        heard.push_back(fmt::format("mix mute {} {}", mix.value(), on));
    }
    void onMixerSplitToMonoChanged(vov::SourceId s, bool on) override
    {
        heard.push_back(fmt::format("split {} {}", s.value(), on));
    }

    Strings heard;
};

// One mixer write as the device saw it: the output, the first input and the gains.
struct CoefficientWrite
{
    // The defaults never reach a test: the values come from the request bytes that the emulator
    // recorded.
    int output = 0;
    int firstInput = 0;
    std::vector<float> gains;
};

class MixerBehaviours : public ::testing::Test
{
protected:
    // The order follows what depends on what. The device has to be initialised before the proxy
    // and app space use it, the context needs both of those, and the split switch must exist
    // before the mixer behaviours, which take it as an argument.
    MixerBehaviours()
    {
        device = std::make_shared<deviceemulator::EmulatedDevice>(emulator);
        device->initialise();
        // The behaviours reach the device through the proxy, as on a connected device.
        proxy = std::make_unique<kdp::PalDeviceProxy>(device, [](std::chrono::milliseconds) {});
        appSpace = std::make_shared<kdp::AppSpace>(*proxy, metadata);
        // Registered before the context gets its broadcaster, so that no report from the
        // behaviours can be missed.
        reporter->addListener(listener);
        context = std::make_unique<vov::kdp::KdpContext>(
            *proxy, appSpace, metadata, vov::KdpDevice::ChangeBroadcaster(reporter.get()));
        splitToMono = std::make_unique<vov::kdp::MixerSplitToMonoBehaviour>(
            std::in_place_type<vov::kdp::StandardMixerSplitToMonoBehaviour>, *context);
        behaviours = std::make_unique<vov::kdp::MixerBehaviours>(
            vov::kdp::makeStandardMixerBehaviours(*context, *proxy, routingBehaviour(), *splitToMono));
        // Drops the exchanges of the set-up, so a test's first look at the journal shows its own
        // writes.
        emulator->clearJournal();
    }

    // Takes the objects down in the reverse order of their construction, as the behaviours were
    // built from the split switch and the context. The listener is removed last, after the objects
    // that report to it are gone.
    ~MixerBehaviours() override
    {
        behaviours.reset();
        splitToMono.reset();
        context.reset();
        reporter->removeListener(listener);
    }

    // The routings that the behaviours see, read afresh on every call.
    vov::kdp::RoutingBehaviour routingBehaviour()
    {
        // The lambda captures the fixture, so the behaviour must not outlive it. The setter
        // accepts any routing and discards it, which keeps the table fixed unless a test changes
        // the member itself.
        return vov::kdp::RoutingBehaviour::fromFunctions([this](const vov::kdp::Context&) -> vov::Result<vov::Routings>
            { return routings; },
            [](vov::kdp::Context&, const vov::Routings&) -> vov::Result<void> { return {}; });
    }

    // Every mixer write since the last call, in order.
    std::vector<CoefficientWrite> coefficientWrites()
    {
        // The raw value that stands for a gain of 1. A signed 16-bit coefficient can thus hold
        // gains from -2 up to just below 2.
        const float unity = 16384.0f;
        std::vector<CoefficientWrite> writes;
        for (const auto& exchange : emulator->getJournal(dcp::category::mixer, dcp::mixerCommand::write))
        {
            CoefficientWrite write { exchange.request[dcp::mixerRequest::output],
                exchange.request[dcp::mixerRequest::firstInput], {} };
            // The gains follow the header as pairs of bytes. The test on i + 1 stops before an odd
            // last byte, so the second byte of a pair is never read past the end.
            for (std::size_t i = dcp::mixerRequest::writeHeaderSize; i + 1 < exchange.request.size(); i += 2)
            {
                // Low byte first. The bytes 0x00 0x20 give 0x2000 = 8192, which is a gain of 0.5.
                // The cast to a signed type keeps negative gains negative instead of turning them
                // into large positive ones.
                const auto raw = static_cast<std::int16_t>(exchange.request[i] | (exchange.request[i + 1] << 8));
                write.gains.push_back(static_cast<float>(raw) / unity);
            }
            writes.push_back(write);
        }
        // Emptied after the copy is made, so the next call returns later writes alone. The call
        // also removes any other exchanges recorded so far.
        emulator->clearJournal();
        return writes;
    }

    // The gains written to the left and right outputs of "Mix A", one pair per input.
    std::vector<t4gmixer::StereoChannelCoefficients> writtenCoefficients()
    {
        const auto writes = coefficientWrites();
        // A plain expectation does not stop the function, so the return below is needed to keep
        // the indexing of both writes within bounds.
        EXPECT_EQ(writes.size(), 2u);
        if (writes.size() != 2)
            return {};
        // The left output has to be written first. The pairs built below rely on it, as they take
        // their left gain from the first write and their right gain from the second.
        EXPECT_EQ(writes[0].output, 0);
        EXPECT_EQ(writes[1].output, 1);
        EXPECT_EQ(writes[0].firstInput, 0);
        EXPECT_EQ(writes[1].firstInput, 0);
        std::vector<t4gmixer::StereoChannelCoefficients> coefficients;
        // Ends with the shorter write. A missing gain then shows as a wrong number of inputs when
        // the caller compares the sizes.
        for (std::size_t i = 0; i < writes[0].gains.size() && i < writes[1].gains.size(); ++i)
            coefficients.push_back({ writes[0].gains[i], writes[1].gains[i] });
        return coefficients;
    }

    static void expectCoefficients(const std::vector<t4gmixer::StereoChannelCoefficients>& actual,
        const std::vector<t4gmixer::StereoChannelCoefficients>& expected)
    {
        // Ends this helper on a mismatch, so the loop cannot index past the shorter list. The
        // calling test goes on with its next statement.
        ASSERT_EQ(actual.size(), expected.size());
        // One step of the device's 16-bit coefficients.
        const float step = 1.0f / 16384.0f;
        // The device holds rounded values, hence the tolerance. The centre gain times 16384 is
        // 11585.2, so it is sent as 11585 and reads back as 0.70709 instead of 0.70711.
        for (std::size_t i = 0; i < actual.size(); ++i)
        {
            SCOPED_TRACE(fmt::format("input {}", i));
            EXPECT_NEAR(actual[i].left, expected[i].left, step);
            EXPECT_NEAR(actual[i].right, expected[i].right, step);
        }
    }

    Strings heard()
    {
        // Reports go through the reporter's task sequencer, so the pending tasks must run before
        // the list is copied. Without this a report could be missed or turn up in a later check.
        testdevice::drain(reporter->getTaskSequencer());
        auto result = listener.heard;
        listener.heard.clear();
        return result;
    }

    // Raw bytes rather than decoded channels, so a change in any bit of the four inputs shows up,
    // including the mute bits.
    std::vector<std::uint8_t> storedRow() const { return memory->read(mixerStateOffset, mixerStateSize); }

    vov::kdp::Context::Device& view() { return context->device(); }

    // The metadata and the emulator are declared before the memory, because its initialiser uses
    // both and members are initialised in the order of declaration.
    const kdp::metadata::Metadata metadata { description };
    std::shared_ptr<deviceemulator::DeviceEmulator> emulator
        = std::make_shared<deviceemulator::DeviceEmulator>(deviceemulator::makeStandardDevice());
    std::shared_ptr<deviceemulator::AppSpaceMemory> memory
        = deviceemulator::serveAppSpace(*emulator, appspacetest::layoutOf(metadata));
    std::shared_ptr<deviceemulator::EmulatedDevice> device;
    std::unique_ptr<kdp::PalDeviceProxy> proxy;
    std::shared_ptr<kdp::AppSpace> appSpace;
    // Declared before the reporter, so it is destroyed after it.
    MixerListener listener;
    std::shared_ptr<testdevice::TestDevice> reporter = std::make_shared<testdevice::TestDevice>();
    std::unique_ptr<vov::kdp::KdpContext> context;
    // Analogue 1 to 3 feed mixer inputs 0 to 2; Analogue 4 is not routed into the mixer.
    vov::Routings routings { routing(pins::analogue1, pins::mixerInput1),
        routing(pins::analogue2, pins::mixerInput1 + 1), routing(pins::analogue3, pins::mixerInput1 + 2),
        routing(pins::analogue4, 128) };
    std::unique_ptr<vov::kdp::MixerSplitToMonoBehaviour> splitToMono;
    std::unique_ptr<vov::kdp::MixerBehaviours> behaviours;
};

TEST_F(MixerBehaviours, ALevelOfEitherSideOfALinkedPairSetsBothAndHardPansThem)
{
    // The level is set through the right side of the pair. The left side has to follow even though
    // it was not addressed.
    ASSERT_EQ(messageOf(behaviours->mixerLevel.set(*context, mixA, source(pins::analogue2), utils::Level(minus6dB))),
        "success");

    // Left output first, all inputs from input 0: the pair hard left and right, the rest centred.
    expectCoefficients(
        writtenCoefficients(), { { minus6dB, 0.0f }, { 0.0f, minus6dB }, { centre, centre }, { centre, centre } });
    EXPECT_EQ(heard(), (Strings { "level 128 -6.0", "level 129 -6.0" }));
    // The save request is expected as the latest notification, that is, after any others sent by
    // the same call.
    EXPECT_EQ(memory->getReceivedNotifications().back(), deferredSave);
    for (const int pin : { pins::analogue1, pins::analogue2 })
    {
        // Both sides have a stored level of their own, and each of them must read back the new
        // value.
        const auto level = behaviours->mixerLevel.get(*context, mixA, source(pin));
        ASSERT_TRUE(level);
        EXPECT_FLOAT_EQ(level->toGain(), minus6dB);
    }

    // The pair's pan is a balance: to the right lowers the left side by sin(pi/8).
    ASSERT_EQ(messageOf(behaviours->mixerPan.set(
                  *context, mixA, source(pins::analogue1), *vov::PanPosition::construct(0.5f))),
        "success");
    // The level of -6 dB from the first call is still stored, so the left side becomes 0.5012 *
    // 0.3827 = 0.1918. Nothing is lost on the right side, which keeps 0.5012.
    expectCoefficients(writtenCoefficients(),
        { { minus6dB * 0.38268343f, 0.0f }, { 0.0f, minus6dB }, { centre, centre }, { centre, centre } });
    EXPECT_EQ(heard(), (Strings { "pan 128 0.5", "pan 129 0.5" }));
}

TEST_F(MixerBehaviours, AfterSplittingThePairToMonoOnlyTheAddressedInputChanges)
{
    ASSERT_EQ(messageOf(behaviours->mixerLevel.set(*context, mixA, source(pins::analogue1), utils::Level(minus6dB))),
        "success");
    // The results of the preparation are thrown away here, so that the checks below see just the
    // effect of the switch and of the later set.
    coefficientWrites();
    heard();

    ASSERT_EQ(messageOf(splitToMono->set(*context, source(pins::analogue1), true)), "success");
    EXPECT_EQ(heard(), (Strings { "split 128 true" }));
    // Moving the switch changes no gain at once. The row is solved again with the pair split on
    // the next set.
    EXPECT_TRUE(coefficientWrites().empty());
    EXPECT_EQ(splitToMono->get(*context, source(pins::analogue1)), true);

    ASSERT_EQ(messageOf(behaviours->mixerLevel.set(*context, mixA, source(pins::analogue2), utils::Level(minus12dB))),
        "success");
    // Input 0 keeps the -6 dB it got while the pair was linked. With the pair split, both inputs
    // use their own centred pan again, so input 0 goes to both outputs at 0.5012 * 0.7071 =
    // 0.3544.
    expectCoefficients(writtenCoefficients(),
        { { minus6dB * centre, minus6dB * centre }, { minus12dB * centre, minus12dB * centre }, { centre, centre },
            { centre, centre } });
    EXPECT_EQ(heard(), (Strings { "level 129 -12.0" }));
}

TEST_F(MixerBehaviours, AMixMuteSilencesEveryInputAndUnmutingRestoresTheRow)
{
    // Gives one input a level other than the default, so restoring the row after the mute can be
    // told apart from resetting it.
    ASSERT_EQ(messageOf(behaviours->mixerLevel.set(*context, mixA, source(pins::analogue3), utils::Level(minus6dB))),
        "success");
    const auto before = writtenCoefficients();
    const auto row = storedRow();
    heard();

    ASSERT_EQ(messageOf(behaviours->mixMute.set(*context, mixA, true)), "success");
    // Four value-initialised entries, that is, gain 0 on both outputs for every input.
    expectCoefficients(writtenCoefficients(), std::vector<t4gmixer::StereoChannelCoefficients>(4));
    // The bus mute has to work through the coefficients alone. If it altered the stored inputs,
    // unmuting could not bring the old mix back.
    EXPECT_EQ(storedRow(), row);
    // Each bus element reports once.
    EXPECT_EQ(heard(), (Strings { "mix mute 768 true", "mix mute 768 true" }));
    EXPECT_EQ(behaviours->mixMute.get(*context, mixA), true);

    ASSERT_EQ(messageOf(behaviours->mixMute.set(*context, mixA, false)), "success");
    // Compared with the gains captured before the mute, not with fresh constants, so the level of
    // Analogue 3 must have survived.
    expectCoefficients(writtenCoefficients(), before);
    EXPECT_EQ(storedRow(), row);

    ASSERT_EQ(messageOf(behaviours->mixLevel.set(*context, mixA, utils::Level(minus6dB))), "success");
    // Bus and input levels multiply. Input 2 has -6 dB of its own and gets 0.5012 * 0.5012 *
    // 0.7071 = 0.1776, while input 3 at 0 dB gets 0.5012 * 0.7071 = 0.3544. The linked pair stays
    // hard panned and takes the bus gain alone.
    expectCoefficients(writtenCoefficients(),
        { { minus6dB, 0.0f }, { 0.0f, minus6dB }, { minus6dB * minus6dB * centre, minus6dB * minus6dB * centre },
            { minus6dB * centre, minus6dB * centre } });
    // Holds the reports of the unmute as well, since the list was last emptied after the mute.
    EXPECT_EQ(
        heard(), (Strings { "mix mute 768 false", "mix mute 768 false", "mix level 768 -6.0", "mix level 768 -6.0" }));
    EXPECT_FLOAT_EQ(behaviours->mixLevel.get(*context, mixA)->toGain(), minus6dB);
}

TEST_F(MixerBehaviours, SoloingAnInputSilencesTheOthersInConstructionOrderOfTheCallbacks)
{
    ASSERT_EQ(messageOf(behaviours->mixerSolo.set(*context, mixA, source(pins::analogue3), true)), "success");
    // The solo itself comes first, followed by the effective mutes in input order. Input 3 is
    // silenced too, as its zero gains below show, but no source is routed to it and so nothing is
    // reported for it.
    EXPECT_EQ(heard(), (Strings { "solo 130 true", "effective mute 128 true", "effective mute 129 true" }));
    expectCoefficients(writtenCoefficients(), { {}, {}, { centre, centre }, {} });
    EXPECT_EQ(behaviours->mixerEffectiveMute.get(*context, mixA, source(pins::analogue1)), true);

    // Muting an input beside a solo keeps it effectively muted: only the mute is reported.
    ASSERT_EQ(messageOf(behaviours->mixerMute.set(*context, mixA, source(pins::analogue3), false)), "success");
    // The input was not muted before, so setting its mute to false changes no field and gives no
    // report.
    EXPECT_EQ(heard(), Strings {});
    ASSERT_EQ(messageOf(behaviours->mixerMute.set(*context, mixA, source(pins::analogue1), true)), "success");
    // The mute reaches both sides of the linked pair. Their effective mutes were already on
    // through the solo and therefore do not appear here.
    EXPECT_EQ(heard(), (Strings { "mute 128 true", "mute 129 true" }));

    ASSERT_EQ(messageOf(behaviours->mixerSolo.set(*context, mixA, source(pins::analogue3), false)), "success");
    // The pair stays effectively muted, now through its own mute instead of the solo, so no
    // effective mute is reported for it.
    EXPECT_EQ(heard(), (Strings { "solo 130 false" }));
    EXPECT_EQ(behaviours->mixerEffectiveMute.get(*context, mixA, source(pins::analogue2)), true);
    EXPECT_EQ(behaviours->mixerSolo.get(*context, mixA, source(pins::analogue3)), false);
    EXPECT_EQ(behaviours->mixerMute.get(*context, mixA, source(pins::analogue2)), true);
}

TEST_F(MixerBehaviours, LevelsAreStoredAsWholeDecibelsAndGainsThatAreNoNumberAsSilence)
{
    struct Case
    {
        const char* name;
        float gain;
        float readBack;
    };
    // The first gain is 10^(-6.3/20), about 0.4842. Its level is rounded to -6 dB before it is
    // stored and so reads back as 0.5012. The infinite gain and the NaN must read back as exactly
    // 0, like gain 0.
    const Case cases[] = {
        { "-6.3 dB reads as -6 dB", 0.48417236f, minus6dB },
        { "gain 0", 0.0f, 0.0f },
        { "infinite gain", std::numeric_limits<float>::infinity(), 0.0f },
        { "gain not a number", std::numeric_limits<float>::quiet_NaN(), 0.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(messageOf(behaviours->mixerLevel.set(*context, mixA, source(pins::analogue3), utils::Level(c.gain))),
            "success");
        const auto level = behaviours->mixerLevel.get(*context, mixA, source(pins::analogue3));
        ASSERT_TRUE(level);
        EXPECT_FLOAT_EQ(level->toGain(), c.readBack);
        // The bus level goes through the same conversion, so the table is applied to it too.
        ASSERT_EQ(messageOf(behaviours->mixLevel.set(*context, mixA, utils::Level(c.gain))), "success");
        EXPECT_FLOAT_EQ(behaviours->mixLevel.get(*context, mixA)->toGain(), c.readBack);
    }
}

// The stored fields are 8 bits: a row beyond them is held at their ends, never kept by its low
// byte (-200 dB would come back as +56 dB).
TEST_F(MixerBehaviours, ADirectRowBeyondTheStoredRangeIsHeldAtItsEnds)
{
    // The levels go past both ends of a signed byte, and the pans past both ends of the range -1
    // to 1. Two values are in range in each column, to show that holding the others does not
    // disturb them.
    const std::vector<ChannelParams> row { { -200.0f, 0.0f }, { 300.0f, 0.0f }, { -6.0f, 5.0f }, { 0.0f, -5.0f } };
    // Calls the function below the behaviours with a row of its own, since their setters take a
    // level and a pan position and could not pass such a pan. The empty input indices mean that no
    // pair is found to balance.
    ASSERT_EQ(messageOf(vov::setDeviceMixerParams(*appSpace, *device, mixA, row, {}, vov::MixerInputIndices {},
                  view().getMixIndexMap(), view().getMixes(), {})),
        "success");
    const auto stored = vov::getMixState(*appSpace, mixA, view().getMixes());
    ASSERT_TRUE(stored);
    std::vector<std::pair<float, float>> levelsAndPans;
    for (const auto& input : *stored)
        levelsAndPans.emplace_back(input.levelDb, input.pan);
    EXPECT_EQ(levelsAndPans,
        (std::vector<std::pair<float, float>> {
            { -128.0f, 0.0f }, { 127.0f, 0.0f }, { -6.0f, 1.0f }, { 0.0f, -1.0f } }));
}

TEST_F(MixerBehaviours, ABulkWriteStoresTheGivenStatesAndSkipsSourcesOutsideTheMixer)
{
    // In order: muted, not soloed, not effectively muted, then level and pan. The mute and the
    // effective mute disagree on purpose, to show that a bulk write does not work out the
    // effective mute again.
    const vov::MixerChannelParameters settings { true, false, false, utils::Level(minus6dB),
        *vov::PanPosition::construct(-0.5f) };
    // Analogue 4 has a routing, but not to a mixer input, so its entry is passed over and the call
    // still succeeds. The entry for Analogue 2 is applied to its linked partner as well.
    ASSERT_EQ(
        messageOf(behaviours->mixerParameters.set(*context, mixA,
            vov::MixerParameters { { source(pins::analogue2), settings }, { source(pins::analogue4), settings } })),
        "success");

    // Muted but, as the caller said, not effectively muted: the pair still sounds.
    expectCoefficients(writtenCoefficients(),
        { { minus6dB, 0.0f }, { 0.0f, minus6dB * 0.38268343f }, { centre, centre }, { centre, centre } });
    // Reports are grouped by field rather than by input. Solo and effective mute kept their values
    // and are left out. The pan of -0.5 is reported for both sides, though it lowers the right
    // side alone.
    EXPECT_EQ(heard(),
        (Strings {
            "level 128 -6.0", "level 129 -6.0", "pan 128 -0.5", "pan 129 -0.5", "mute 128 true", "mute 129 true" }));
}

TEST_F(MixerBehaviours, FailuresNameWhatIsMissingAndWriteNothing)
{
    // Taken once before the loop. Every case is compared with this same row, so a change made by
    // one case would show in the following ones too.
    const auto row = storedRow();
    struct Case
    {
        const char* name;
        // Held as a function so that the call happens inside the loop, directly before the checks
        // that belong to it.
        std::function<std::string()> operation;
        std::string message;
    };
    const Case cases[] = {
        { "get of a source outside the mixer",
            [&] { return messageOf(behaviours->mixerLevel.get(*context, mixA, source(pins::analogue4))); },
            "No mixer input index" },
        { "get in an unknown mix",
            [&] { return messageOf(behaviours->mixerMute.get(*context, unknownMix, source(pins::analogue1))); },
            "No mix index" },
        { "set of a source outside the mixer",
            [&] {
                return messageOf(
                    behaviours->mixerLevel.set(*context, mixA, source(pins::analogue4), utils::Level(1.0f)));
            },
            "No mixer input indices" },
        { "set in an unknown mix",
            [&] { return messageOf(behaviours->mixerSolo.set(*context, unknownMix, source(pins::analogue1), true)); },
            "Mix index could not be found" },
        { "mix level of an unknown mix",
            [&] { return messageOf(behaviours->mixLevel.set(*context, unknownMix, utils::Level(1.0f))); },
            "No mix indices" },
        { "split on a source without the switch",
            [&] { return messageOf(splitToMono->set(*context, source(pins::analogue2), true)); },
            "mixer-split-to-mono control not supported on given channel" },
        { "a row longer than the mix",
            [&]
            {
                // Five inputs against the four in the description. The mismatch has to be found
                // before the first coefficient goes out.
                return messageOf(vov::setDeviceMixerParams(*appSpace, *device, mixA, std::vector<ChannelParams>(5), {},
                    vov::MixerInputIndices {}, view().getMixIndexMap(), view().getMixes(), {}));
            },
            "Mix size does not match App Space" },
        { "a mix without outputs",
            [&]
            {
                // The empty braces after the input indices take the place of the map from mix to
                // outputs, so the lookup of Mix A fails and its message is passed on in the
                // result.
                return messageOf(vov::setDeviceMixerParams(*appSpace, *device, mixA, std::vector<ChannelParams>(4), {},
                    vov::MixerInputIndices {}, {}, view().getMixes(), {}));
            },
            "map::at:  key not found" },
        { "a mix outside the list",
            [&]
            {
                return messageOf(
                    vov::setDeviceMixerParams(*appSpace, *device, unknownMix, std::vector<ChannelParams>(4), {},
                        vov::MixerInputIndices {}, view().getMixIndexMap(), view().getMixes(), {}));
            },
            "No mix index" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.operation(), c.message);
        // Checked for the reads as well as for the sets, and it leaves the journal empty for the
        // next case.
        EXPECT_TRUE(coefficientWrites().empty());
        EXPECT_EQ(storedRow(), row);
    }
    EXPECT_EQ(heard(), Strings {});
}

// The proxy only logs a failed write: the behaviour reports it, and settings that the device did
// not take are neither stored nor saved.
TEST_F(MixerBehaviours, AFailedCoefficientWriteIsReportedAndNeitherStoredNorSaved)
{
    // Covers the 12 bytes of the inputs and the 6 bytes of the two bus elements. The split
    // switches begin at byte 18 and are not part of it.
    const auto stored = memory->read(0, 18);
    // Copied before the loop so that a save request sent by any failing case would make the lists
    // differ.
    const auto notifications = memory->getReceivedNotifications();
    struct Case
    {
        const char* name;
        // With 0 the write to the left output fails. With 1 the left write goes through and the
        // right one fails, a state in which the device has taken half of the new gains.
        std::size_t writesBeforeTheFailure;
        std::function<vov::Result<void>()> set;
    };
    const Case cases[] = {
        { "input level, left output", 0,
            [&]
            { return behaviours->mixerLevel.set(*context, mixA, source(pins::analogue3), utils::Level(minus6dB)); } },
        { "input level, right output", 1,
            [&]
            { return behaviours->mixerLevel.set(*context, mixA, source(pins::analogue3), utils::Level(minus6dB)); } },
        { "input mute", 0, [&] { return behaviours->mixerMute.set(*context, mixA, source(pins::analogue3), true); } },
        { "mix level", 0, [&] { return behaviours->mixLevel.set(*context, mixA, utils::Level(minus6dB)); } },
        { "mix mute", 1, [&] { return behaviours->mixMute.set(*context, mixA, true); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Removes the fault of the previous case, so the count of writes before the failure starts
        // afresh.
        emulator->clearFaults();
        emulator->injectFault(deviceemulator::Fault::status(19)
                                  .on(dcp::category::mixer, dcp::mixerCommand::write)
                                  .after(c.writesBeforeTheFailure));
        EXPECT_EQ(messageOf(c.set()), "Encountered an error whilst setting mixer coefficients: 19");
        // The failed write is in the journal too, hence the added one. For 0 the count is 1, which
        // shows that the right output is not attempted once the left has failed.
        EXPECT_EQ(coefficientWrites().size(), c.writesBeforeTheFailure + 1);
        // Must hold even when the left output was already written, so storing has to wait until
        // both writes have succeeded.
        EXPECT_EQ(memory->read(0, 18), stored);
        EXPECT_EQ(memory->getReceivedNotifications(), notifications);
    }
    EXPECT_EQ(heard(), Strings {});
}

TEST_F(MixerBehaviours, ChangeReportsAreMatchedToMixesAndInputsOrIgnored)
{
    // Holds the level field alone. The pan and the mutes are absent from such a report, and the
    // conversion to channel parameters has to cope with that.
    const auto element = [](int levelDb) {
        return kdp::appspace::Value(kdp::appspace::ObjectValue { { "levelDb", std::int8_t(levelDb) } });
    };
    const auto rowOf = [&](std::vector<int> levels)
    {
        // Builds the value of a whole row, with one element for each level, as reported when a
        // change covers a full mix.
        kdp::appspace::ArrayValue row;
        for (const auto level : levels)
            row.elements.push_back({ element(level) });
        return kdp::appspace::Value(row);
    };
    using Change = vov::kdp::Context::Device::AppspaceMemberChanged;
    struct Case
    {
        const char* name;
        // The fields are the member, the indices, the new value and the previous one. Indices { 0,
        // 1 } mean mix 0, input 1, and { 0 } alone means the whole row of mix 0.
        Change change;
        Strings heard;
    };
    // In the whole row, input 1 keeps 0 dB, and input 3 changes to -9 dB but has no source. That
    // leaves reports for inputs 0 and 2. Reports that fit no mix, no input or no common length
    // must end without a callback and without an error.
    const Case cases[] = {
        { "one element of a routed input", { "mixerState", { 0, 1 }, element(-6), element(0) }, { "level 129 -6.0" } },
        { "one element of an input without a source", { "mixerState", { 0, 3 }, element(-6), element(0) }, {} },
        { "a mix position beyond the mixes", { "mixerState", { 1, 1 }, element(-6), element(0) }, {} },
        { "a negative mix position", { "mixerState", { -1 }, rowOf({ -6 }), rowOf({ 0 }) }, {} },
        { "three indices", { "mixerState", { 0, 1, 0 }, element(-6), element(0) }, {} },
        { "a whole row", { "mixerState", { 0 }, rowOf({ -6, 0, -3, -9 }), rowOf({ 0, 0, 0, 0 }) },
            { "level 128 -6.0", "level 130 -3.0" } },
        { "rows of different lengths", { "mixerState", { 0 }, rowOf({ -6, 0 }), rowOf({ 0 }) }, {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The routing is passed in because a change carries just an input index. The source on
        // that input has to be looked up through the mixer destination it is routed to.
        vov::kdp::mixerChannel::notify(*context, c.change, routingBehaviour(),
            [&](const ChannelParams& before, const ChannelParams& after, vov::MixId mix, vov::SourceId s)
            {
                EXPECT_EQ(mix, mixA);
                // The callback itself decides whether its field has changed, so unchanged inputs
                // of a row may reach it and produce no report.
                if (before.levelDb != after.levelDb)
                    context->listener()->onMixerLevelChanged(mix, s, vov::kdp::fromMixerLevelDb(after.levelDb));
            });
        EXPECT_EQ(heard(), c.heard);
    }
}

TEST(ActiveInputLinks, APairIsSplitOnlyWhenItsSwitchReadsTrue)
{
    const kdp::metadata::Metadata metadata { description };
    auto emulator = std::make_shared<deviceemulator::DeviceEmulator>(deviceemulator::makeStandardDevice());
    const auto memory = deviceemulator::serveAppSpace(*emulator, appspacetest::layoutOf(metadata));
    // Here the context works on the device directly, without a proxy, as this test makes no mixer
    // writes whose failure would have to be noticed.
    deviceemulator::EmulatedDevice device(emulator);
    device.initialise();
    vov::kdp::KdpContext context(
        device, std::make_shared<kdp::AppSpace>(device, metadata), metadata, vov::KdpDevice::ChangeBroadcaster());

    struct Case
    {
        const char* name;
        vov::Result<bool> split;
        // The description has one stereo pair, so the number of active links is either 0 or 1.
        std::size_t active;
    };
    // A switch that cannot be read leaves the pair linked. The error must neither be passed on nor
    // split the pair.
    const Case cases[] = {
        { "split", true, 0 },
        { "linked", false, 1 },
        { "unreadable switch", vov::result::error("gone"), 1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto splitToMono = vov::kdp::MixerSplitToMonoBehaviour::fromFunctions(
            [&](const vov::kdp::Context&, vov::SourceId s) -> vov::Result<bool>
            {
                // The pair's switch belongs to its left source, so the right source must not be
                // asked for one.
                EXPECT_EQ(s, source(pins::analogue1));
                return c.split;
            },
            [](vov::kdp::Context&, vov::SourceId, bool) -> vov::Result<void> { return {}; });
        EXPECT_EQ(vov::kdp::getActiveInputLinks(context, splitToMono).size(), c.active);
    }
}

} // namespace

} // namespace mixerBehaviourTests
