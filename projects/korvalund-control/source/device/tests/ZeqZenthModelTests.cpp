/*
 * Pins down the simulated ZeqZenth: its name and routing tables, its inputs, its two initial
 * states and its routing behaviour once connected. The table, input and state tests call the
 * virtualZeqZenth functions directly and need no device. ConnectedZeqZenth builds complete
 * options, connects them through the shared fixture and waits for each asynchronous answer before
 * going on. Many expectations compare the default state with the all-enabled one, so a change to
 * either can show up in several tests.
 */
#include "ModelInvariants.h"
#include "SimulatedDeviceFixture.h"

#include "device/models/VirtualZeqZenth.h"

namespace tamberly
{
namespace zeqZenthModelTests
{

namespace
{

using devicetest::ModelCase;
using InitialState = VirtualDevice::InitialState;
using devicetest::inputNamed;
using virtualModel::decibels;
namespace zenth = virtualZeqZenth;

// The row holds the function and not finished options, because the options depend on the initial
// state asked for and the invariants are checked in both.
const ModelCase zeqZenth[] = {
    { "ZeqZenth", getZeqZenthOptions, { 65, 114, 26, 18, 107, 107, 6, 50, 5 } },
};

class ZeqZenthModel : public testing::TestWithParam<ModelCase>
{
};

} // namespace

TEST_P(ZeqZenthModel, KeepsTheModelInvariantsInBothInitialStates)
{
    devicetest::modelInvariants::expectInvariantsInBothStates(GetParam());
}

// The row's name becomes part of the test's name, so it has to be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Models, ZeqZenthModel, testing::ValuesIn(zeqZenth),
    [](const testing::TestParamInfo<ModelCase>& info) { return std::string(info.param.name); });

TEST(ZeqZenthTables, NamesResolveExactlyInTheirOwnDirection)
{
    EXPECT_EQ(zenth::destinationId("Loopback 1"), vov::DestinationId { 0x608 });
    EXPECT_EQ(zenth::destinationId("Monitor 12"), vov::DestinationId { 0x8B });
    EXPECT_EQ(zenth::destinationId("Mixer SPDIF 1"), vov::DestinationId { 0x324 });
    EXPECT_EQ(zenth::sourceId("Microphone"), vov::SourceId { 0x89 });
    // "Mixer SPDIF 1" was just found as a destination, yet must fail as a source: the two
    // directions do not share names. An unknown name throws and does not return an unset id.
    for (const auto* name : { "mixer 1", "SPDIF 1", "Mixer SPDIF 1" })
        EXPECT_THROW(zenth::sourceId(name), std::bad_optional_access) << name;
    EXPECT_THROW(zenth::destinationId("USB 9"), std::bad_optional_access);

    EXPECT_TRUE(zenth::isZeqPreamp(vov::SourceId { 0x81 }));
    EXPECT_FALSE(zenth::isZeqPreamp(vov::SourceId { 0x82 }));
    // An unset id must be answered with false and not with an exception.
    EXPECT_FALSE(zenth::isZeqPreamp(vov::SourceId {}));
    EXPECT_TRUE(zenth::isEven(-2));
    // In C++ the remainder of -1 divided by 2 is -1, so a check that looked for a remainder of 1
    // would take -1 for even.
    EXPECT_FALSE(zenth::isEven(-1));

    const auto& routes = zenth::defaultRoutings();
    // The rows are read by position, so their order is part of what is checked. Destination ids do
    // not rise with the row: row 32 has 0x8E, and row 35 has the lower 0x8D.
    EXPECT_EQ(routes[32].destination.value(), 0x8E);
    EXPECT_EQ(routes[35].destination.value(), 0x8D);
    EXPECT_EQ(routes.back(), (vov::Routing { vov::ValidSourceId { 0x603 }, vov::ValidDestinationId { 0x20F } }));
    EXPECT_EQ(
        zenth::staticRoutings()[34], (vov::Routing { vov::ValidSourceId { 0x89 }, vov::ValidDestinationId { 0x323 } }));
    EXPECT_EQ(zenth::allEnabledRoutings(), zenth::defaultRoutings());
    EXPECT_EQ(zenth::defaultOutputLinks()[7].leftId, vov::DestinationId { 0x8E });
}

TEST(ZeqZenthInputs, ZeqPreampsAndOtherInputsCarryTheirOwnControls)
{
    const auto inputs = zenth::getDeviceInputs();
    const auto& preamp = inputNamed(inputs, "Analogue 1");
    EXPECT_EQ(preamp.availableInputModes,
        (std::vector { DeviceInput::Mode::mic, DeviceInput::Mode::line, DeviceInput::Mode::inst }));
    // The all-enabled state below moves the amount to the last number of its triple: 255 for this
    // console, 10 for the drive of the other inputs.
    EXPECT_EQ(preamp.console, (vov::Console { vov::Enabled { false }, { 128, 0, 255 } }));
    EXPECT_FALSE(preamp.drive.has_value());
    // The limit is compared as linear gain: 20 * log10(8912.5098) is 79 dB.
    EXPECT_EQ(preamp.preampGain->range.maximum.toGain(), 8912.5098f);
    EXPECT_FALSE(preamp.preampGain->instrumentRange.has_value());
    const auto& other = inputNamed(inputs, "Analogue 8");
    EXPECT_EQ(other.drive, (vov::Drive { vov::Enabled { false }, { 5, 0, 10 } }));
    EXPECT_FALSE(other.console.has_value());
    EXPECT_FALSE(other.impedance.has_value());
    EXPECT_EQ(other.linkedChannelId, vov::SourceId { 0x86 });
    EXPECT_EQ(other.lineBoost->options.size(), 3u);
    const auto& mic = inputNamed(inputs, "Microphone");
    // Comparing with a default input that has only its source set proves in one step that the
    // microphone carries no controls of its own.
    EXPECT_EQ(mic, DeviceInput {}.withSource(mic.source));
    for (const auto& input : inputs)
        EXPECT_FALSE(input.velvaneMode.has_value() || input.peakward.has_value()) << input.source.name;

    const auto enabled = zenth::getAllEnabledState().inputs;
    const auto& enabledPreamp = inputNamed(enabled, "Analogue 1");
    EXPECT_EQ(enabledPreamp.impedance->value, vov::ImpedanceMode::high);
    EXPECT_EQ(enabledPreamp.impedance->options.size(), 4u);
    // The impedance has a value and four options, yet none of them is available. Listing an option
    // and offering it are separate things.
    for (const auto& option : enabledPreamp.impedance->options)
        EXPECT_FALSE(bool(option.available));
    EXPECT_EQ(enabledPreamp.console->amount.value, 255);
    EXPECT_EQ(enabledPreamp.inputMode, DeviceInput::Mode::line);
    // Inputs 3 to 8 have a drive and no console, the reverse of "Analogue 1".
    for (int n = 3; n <= 8; ++n)
    {
        const auto& input = inputNamed(enabled, "Analogue " + std::to_string(n));
        EXPECT_EQ(input.drive->amount.value, 10) << n;
        EXPECT_FALSE(input.console.has_value()) << n;
        EXPECT_EQ(input.preampGain->level, decibels(50.0)) << n;
    }
    for (const auto& input : enabled)
        EXPECT_FALSE(input.velvaneMode.has_value() || input.peakward.has_value()) << input.source.name;
}

TEST(ZeqZenthStates, KeepPresentButEmptyFeaturesAndTheirOwnAvailability)
{
    const auto standard = zenth::getDefaultState();
    const auto enabled = zenth::getAllEnabledState();
    EXPECT_EQ(standard.monitorGroups->size(), 3u);
    // The group exists with no entries, which differs from a missing group: at() would throw for
    // that. The all-enabled state has only two groups, so it is not simply the default state with
    // more in it.
    EXPECT_TRUE(standard.monitorGroups->at(vov::MonitorGroup::alternate2).empty());
    EXPECT_EQ(enabled.monitorGroups->size(), 2u);
    EXPECT_EQ(enabled.monitorGroups->at(vov::MonitorGroup::alternate).size(), 12u);
    // Available but switched off: the two flags are independent.
    EXPECT_EQ(standard.mainOutputMono, (vov::MainOutputMono { vov::Enabled { false }, vov::Available { true } }));
    EXPECT_EQ(standard.headphoneMutes.size(), 4u);
    EXPECT_EQ(enabled.headphoneMutes, standard.headphoneMutes);
    EXPECT_EQ(standard.mainOutputLevel, decibels(-12.0));
    EXPECT_EQ(enabled.mainOutputLevel, decibels(0.0));
    EXPECT_EQ(standard.autoGainTargetLevel, decibels(-18.0));
    EXPECT_EQ(enabled.autoGainTargetLevel, decibels(-6.0));
    EXPECT_EQ(enabled.routings, standard.routings);

    const auto options = getZeqZenthOptions(InitialState::defaults);
    EXPECT_EQ(options.channelAvailability, vov::staticChannelAvailability::makeZeqZenthSpecs());
    // Shows that the two sets of specs really differ, so the check before it cannot pass with the
    // wrong one.
    EXPECT_NE(options.channelAvailability, vov::staticChannelAvailability::make4thGenSpecs(0x4E1E));
    // "VD" in third and fourth place is the mark by which VirtualDevice::isVirtualDevice knows a
    // simulated device.
    EXPECT_EQ(options.serialNumber.substr(0, 4), "XUVD");
    EXPECT_EQ(
        options.clocks->back(), (vov::Clock { vov::Clock::Id { 45 }, "Word Clock", vov::Clock::LockStatus::unlocked }));
}

class ConnectedZeqZenth : public devicetest::SimulatedDeviceFixture
{
protected:
    bool isAvailable(vov::SourceOrDestinationId id)
    {
        // Blocks until the answer arrives. A failed query counts as not available, so false alone
        // does not tell the two apart.
        const auto available = handle->getAvailabilityForChannel(id).get();
        return available.has_value() && bool(*available);
    }
};

TEST_F(ConnectedZeqZenth, LimitsAdatAtTheBaseBandAndReplacesStaticRoutesByDestination)
{
    auto options = getZeqZenthOptions(InitialState::defaults);
    // Set explicitly because the ADAT limit checked below belongs to the base band.
    options.sampleRate = utils::Hertz { 48000 };
    auto& device = connect(options);

    // All sixteen names must resolve, since an unknown one would throw; only the first eight
    // channels are available at this rate.
    for (int n = 1; n <= 16; ++n)
        EXPECT_EQ(isAvailable(zenth::sourceId("ADAT " + std::to_string(n))), n <= 8) << n;

    auto routings = device.getRoutings().get();
    ASSERT_TRUE(routings.has_value());
    ASSERT_EQ(routings->size(), 107u);

    // Setting a route to a mixer input replaces the static row for that destination.
    const vov::Routing usb5ToMixerAdat1 { *zenth::sourceId("USB 5").validate(),
        *zenth::destinationId("Mixer ADAT 1").validate() };
    ASSERT_TRUE(device.setRoutings({ usb5ToMixerAdat1 }).get().has_value());
    routings = device.getRoutings().get();
    ASSERT_TRUE(routings.has_value());
    // One row goes and one comes, so the count stays at 107; adding without removing would give
    // 108. The new row stands at the end, not in the place of the old one.
    EXPECT_EQ(routings->size(), 107u);
    EXPECT_EQ(routings->back(), usb5ToMixerAdat1);
    EXPECT_EQ(std::count_if(routings->begin(), routings->end(),
                  [&](const auto& r) { return r.destination == usb5ToMixerAdat1.destination; }),
        1);

    // Clearing a row that matches only in its source leaves the stored row alone.
    const vov::Routing adat2ToWrongInput { *zenth::sourceId("ADAT 2").validate(),
        *zenth::destinationId("Mixer ADAT 3").validate() };
    // Clearing reports success even though no row matches both source and destination.
    ASSERT_TRUE(device.clearRoutings({ adat2ToWrongInput }).get().has_value());
    const auto afterClear = device.getRoutings().get();
    ASSERT_TRUE(afterClear.has_value());
    // Compares the whole list, so a changed order would fail as well as a lost row.
    EXPECT_EQ(*afterClear, *routings);
}

} // namespace zeqZenthModelTests
} // namespace tamberly
