/*
 * Pins the built-in descriptions of two simulated fourth-generation models to literal ids, levels
 * and counts. A parameterised suite hands the rows of a table to the shared invariant checks,
 * while the other tests call the models' builder functions directly and compare what comes back.
 * No device is connected and the tests share no changing state, so they can run in any order. The
 * expected values repeat the model tables, so an intended change to a table has to be made here as
 * well.
 */
#include "ModelInvariants.h"

#include "device/models/VirtualPimo4thGen.h"
#include "device/models/VirtualVesk4thGen.h"

namespace tamberly
{
namespace secondSetModelTests
{

namespace
{

using devicetest::ModelCase;
using InitialState = VirtualDevice::InitialState;
using devicetest::inputNamed;
using devicetest::lookUp;
using devicetest::outputNamed;
using virtualModel::decibels;

// The first member becomes part of the test name, so it must be unique and hold nothing but
// letters, digits and underscores. The numbers are positional and follow the member order of
// ModelCase.
const ModelCase secondSetModels[] = {
    { "Pimo", getTamberlyPimo4thGenOptions, { 12, 12, 1, 2, 12, 12, 2, 4, 1 } },
    { "Vesk4thGen", getTamberlyVesk4thGenOptions, { 67, 116, 26, 17, 107, 107, 6, 50, 4 } },
};

class SecondSetModel : public testing::TestWithParam<ModelCase>
{
};

} // namespace

TEST_P(SecondSetModel, KeepsTheModelInvariantsInBothInitialStates)
{
    devicetest::modelInvariants::expectInvariantsInBothStates(GetParam());
}

// Names the instances by model instead of by index, so a failure reads
// Models/SecondSetModel.KeepsTheModelInvariantsInBothInitialStates/Pimo rather than ending in /0.
INSTANTIATE_TEST_SUITE_P(Models, SecondSetModel, testing::ValuesIn(secondSetModels),
    [](const testing::TestParamInfo<ModelCase>& info) { return std::string(info.param.name); });

TEST(SecondSetModelTables, NamesResolveExactlyInTheirOwnDirection)
{
    // A row with nullopt demands that the name is not found. "DSP 1" exists in both directions
    // under different ids, 774 and 772, so mixing up the two lookups fails. The Vesk playback and
    // loopback ids share one run from 0x600: source USB 26 is 0x600 + 25 = 0x619, and destination
    // Loopback 2 sits at 0x609, just before USB 11 at 0x60A, which is why destination USB 9 must
    // not resolve.
    const devicetest::NameLookupCase cases[] = {
        { "Pimo source DSP 1", lookUp(virtualPimo4thGen::sourceId, "DSP 1"), 774 },
        { "Pimo destination DSP 1", lookUp(virtualPimo4thGen::destinationId, "DSP 1"), 772 },
        { "Pimo source Monitor 1", lookUp(virtualPimo4thGen::sourceId, "Monitor 1"), std::nullopt },
        { "Vesk source Microphone", lookUp(virtualVesk4thGen::sourceId, "Microphone"), 0x89 },
        { "Vesk source Bluetooth 2", lookUp(virtualVesk4thGen::sourceId, "Bluetooth 2"), 0x8B },
        { "Vesk source USB 26", lookUp(virtualVesk4thGen::sourceId, "USB 26"), 0x619 },
        { "Vesk destination Headphone 2L", lookUp(virtualVesk4thGen::destinationId, "Headphone 2L"), 0x8A },
        { "Vesk destination Headphone 1L", lookUp(virtualVesk4thGen::destinationId, "Headphone 1L"), 0x8C },
        { "Vesk destination Loopback 2", lookUp(virtualVesk4thGen::destinationId, "Loopback 2"), 0x609 },
        { "Vesk destination USB 11", lookUp(virtualVesk4thGen::destinationId, "USB 11"), 0x60A },
        { "Vesk destination Mixer Analogue 9", lookUp(virtualVesk4thGen::destinationId, "Mixer Analogue 9"), 0x322 },
        { "Vesk destination USB 9", lookUp(virtualVesk4thGen::destinationId, "USB 9"), std::nullopt },
        { "Vesk source Mixer USB 1", lookUp(virtualVesk4thGen::sourceId, "Mixer USB 1"), std::nullopt },
        { "Vesk destination Mixer S/PDIF 1", lookUp(virtualVesk4thGen::destinationId, "Mixer S/PDIF 1"), std::nullopt },
    };
    devicetest::expectNameLookups(cases);
}

TEST(SecondSetModelStates, VeskStatesDifferFieldByFieldAndKeepEmptyFeaturesPresent)
{
    const auto standard = virtualVesk4thGen::getDefaultState();
    const auto enabled = virtualVesk4thGen::getAllEnabledState();

    // Present but empty is a feature with nothing in it; absent is a feature the model lacks.
    ASSERT_TRUE(standard.talkbackDestinations.has_value());
    // Dereferencing is valid here because the ASSERT before it ends the test on an empty optional;
    // an EXPECT would carry on into undefined behaviour.
    EXPECT_TRUE(standard.talkbackDestinations->empty());
    ASSERT_TRUE(standard.multiAutoGainChannels.has_value());
    EXPECT_TRUE(standard.multiAutoGainChannels->empty());
    EXPECT_FALSE(standard.mainOutputMono.has_value());
    EXPECT_TRUE(standard.headphoneMutes.empty());
    EXPECT_FALSE(standard.ledBrightness.has_value());
    EXPECT_FALSE(standard.directMonitorEnabled.has_value());

    // Folds the comparison of both states into one bool, so a failing row reports the field's name
    // but not the two values.
    struct Change
    {
        const char* field;
        bool changedAsExpected;
    };
    // Varies the level alone; the bounds stay at -127 dB and 0 dB, so a row using this also checks
    // that both states keep the same range.
    const auto talkback = [](double value) {
        return vov::TalkbackSourceLevel { decibels(value), decibels(-127.0), decibels(0.0) };
    };
    // All conditions are evaluated while the array is built, before the first expectation runs. An
    // empty optional compared with a plain value just gives false, but at() on a missing key
    // throws and ends the test with no row reported.
    const Change changes[] = {
        { "main output level",
            standard.mainOutputLevel == decibels(-12.0) && enabled.mainOutputLevel == decibels(0.0) },
        { "auto-gain target",
            standard.autoGainTargetLevel == decibels(-18.0) && enabled.autoGainTargetLevel == decibels(-6.0) },
        { "talkback level",
            standard.talkbackSourceLevel == talkback(0.0) && enabled.talkbackSourceLevel == talkback(-10.0) },
        { "active group",
            standard.activeMonitorGroup == vov::MonitorGroup::main
                && enabled.activeMonitorGroup == vov::MonitorGroup::alternate },
        { "digital I/O",
            standard.digitalIoMode == vov::DigitalIoMode::coaxialSpdif
                && enabled.digitalIoMode == vov::DigitalIoMode::dualAdat },
        { "interface mode kept", enabled.interfaceMode == vov::InterfaceModeType::main },
        { "talkback on, not active", enabled.talkbackEnabled == true && enabled.talkbackActive == false },
        { "talkback to every mix",
            enabled.talkbackDestinations
                == std::vector<vov::MixId> { vov::MixId { 0x300 }, vov::MixId { 0x302 }, vov::MixId { 0x304 },
                    vov::MixId { 0x306 }, vov::MixId { 0x308 }, vov::MixId { 0x30A } } },
        { "monitor groups",
            standard.monitorGroups->at(vov::MonitorGroup::alternate).size() == 2
                && enabled.monitorGroups->at(vov::MonitorGroup::alternate).size() == 10
                && ! enabled.monitorGroups->contains(vov::MonitorGroup::alternate2) },
        { "split to mono",
            standard.mixerSplitToMono->size() == 26 && standard.mixerSplitToMono->at(vov::SourceId { 0x600 }) == false
                && enabled.mixerSplitToMono->at(vov::SourceId { 0x600 }) == true },
        { "same routings in both", standard.routings == enabled.routings },
    };
    for (const auto& change : changes)
        EXPECT_TRUE(change.changedAsExpected) << change.field;

    // State rows first, then the static rows into the mixer; headphones 2 before headphones 1.
    const auto& routes = *standard.routings;
    EXPECT_EQ(routes[0], (vov::Routing { vov::ValidSourceId { 0x80 }, vov::ValidDestinationId { 0x600 } }));
    // Entries 30 to 33 cover the two headphone pairs: the second pair starts at 0x8A, and the
    // first pair ends at 0x8D.
    EXPECT_EQ(routes[30].destination.value(), 0x8A);
    EXPECT_EQ(routes[33].destination.value(), 0x8D);
    // Index 52 is the first static row, so the state rows fill 0 to 51. Adding or removing a state
    // row shifts this index.
    EXPECT_EQ(routes[52], (vov::Routing { vov::ValidSourceId { 0x600 }, vov::ValidDestinationId { 0x300 } }));
    EXPECT_EQ(routes.back(), (vov::Routing { vov::ValidSourceId { 0x20F }, vov::ValidDestinationId { 0x337 } }));
    EXPECT_EQ(virtualVesk4thGen::makeVesk4thGenRoutings(), virtualVesk4thGen::defaultRoutings());
}

TEST(SecondSetModelInputs, ControlsSitOnTheRowsTheHardwareGivesThem)
{
    const auto vesk = virtualVesk4thGen::getDeviceInputs();
    // Counts the inputs that have the control at all, whatever its value: a gain of 0 dB would
    // still count.
    EXPECT_EQ(std::count_if(vesk.begin(), vesk.end(), [](const auto& i) { return i.preampGain.has_value(); }), 8);
    EXPECT_EQ(std::count_if(vesk.begin(), vesk.end(), [](const auto& i) { return i.inputMode.has_value(); }), 2);
    // The second channel of a pair points back to the first. With ids counted from 0x80, Analogue
    // 8 is 0x87 and its partner is 0x86.
    EXPECT_EQ(inputNamed(vesk, "Analogue 2").linkedChannelId, vov::SourceId { 0x80 });
    EXPECT_EQ(inputNamed(vesk, "Analogue 8").linkedChannelId, vov::SourceId { 0x86 });
    // The expected input is a default one given the same source, so equality proves that no other
    // control is set on the microphone row.
    EXPECT_EQ(inputNamed(vesk, "Microphone"), DeviceInput {}.withSource(inputNamed(vesk, "Microphone").source));

    const auto veskEnabled = virtualVesk4thGen::getAllEnabledState().inputs;
    EXPECT_EQ(inputNamed(veskEnabled, "Analogue 1").inputMode, DeviceInput::Mode::inst);
    // Having a gain does not imply having a mode: eight inputs carry a preamp gain but just two a
    // mode, and Analogue 3 is among the former.
    EXPECT_FALSE(inputNamed(veskEnabled, "Analogue 3").inputMode.has_value());
    // The gain is stored together with its range, so the expected value is wrapped with the
    // default range and both are compared.
    EXPECT_EQ(inputNamed(veskEnabled, "Analogue 3").preampGain, virtualModel::withDefaultRanges(decibels(50.0)));

    const auto pimo = virtualPimo4thGen::getDeviceInputs();
    EXPECT_FALSE(inputNamed(pimo, "Analogue 1").phantomPower.has_value());
    // Present and off, unlike Analogue 1, where the control is absent. An empty optional does not
    // compare equal to false, so this line fails if the control disappears.
    EXPECT_EQ(inputNamed(pimo, "Analogue 2").phantomPower, false);
    EXPECT_FALSE(inputNamed(pimo, "Analogue 2").preampGain.has_value());
    // Kept as the hardware's table has it: instrument although only "mic" is offered.
    const auto pimoEnabled = inputNamed(virtualPimo4thGen::getAllEnabledState().inputs, "Analogue 2");
    EXPECT_EQ(pimoEnabled.inputMode, DeviceInput::Mode::inst);
    EXPECT_EQ(pimoEnabled.availableInputModes, std::vector { DeviceInput::Mode::mic });
    EXPECT_EQ(pimoEnabled.velvaneMode, vov::VelvaneMode::presenceAndDrive);
}

TEST(SecondSetModelOutputsAndMixers, FollowTheChannelTypes)
{
    const auto outputs = virtualVesk4thGen::getDeviceOutputs();
    EXPECT_EQ(outputNamed(outputs, "Headphone 2R").level, decibels(0.0));
    EXPECT_EQ(outputNamed(outputs, "ADAT 16").splitToMono, false);
    EXPECT_FALSE(outputNamed(outputs, "Loopback 1").level.has_value());
    // Each of these must equal an output built from its destination alone, so giving one a level
    // or a split flag fails here.
    for (const auto* name : { "Bluetooth 1", "USB 11", "Mixer ADAT 1" })
        EXPECT_EQ(outputNamed(outputs, name), DeviceOutput { outputNamed(outputs, name).destination }) << name;

    // Mix 0x30A stands for the others. at() throws if that mix is missing, so the absence checks
    // below cannot pass merely because there is no such mix.
    const auto vesk = virtualVesk4thGen::buildMixer();
    for (const auto* absent : { "Microphone", "Bluetooth 1", "USB 25", "Mixer 1" })
        EXPECT_FALSE(vesk.mixes.at(vov::MixId { 0x30A }).channels.contains(virtualVesk4thGen::sourceId(absent)))
            << absent;

    const auto pimo = virtualPimo4thGen::getAllEnabledState().mixer;
    for (const auto& [id, bus] : pimo->mixes)
    {
        // The mix has no level or mute of its own, even in the state with all controls enabled;
        // the values sit on its channels.
        EXPECT_FALSE(bus.level.has_value());
        EXPECT_FALSE(bus.mute.has_value());
        // Compares the whole channel, so the 0 dB level, the default second member and the three
        // flags must all match.
        for (const auto& [source, channel] : bus.channels)
            EXPECT_EQ(channel, (VirtualMixer::VirtualMixerChannel { decibels(0.0), {}, true, true, true }));
    }
}

TEST(SecondSetModelLevels, AreComparedExactly)
{
    // Gain is 10^(dB/20): 70 dB gives 10^3.5, about 3162.28, and -10 dB gives 10^-0.5, about
    // 0.316. EXPECT_EQ on floats has no tolerance, and the tests above compare levels with == too,
    // so a conversion that differs in the last bit fails.
    EXPECT_EQ(decibels(70.0).toGain(), 3162.2776f);
    EXPECT_EQ(decibels(-127.0).toGain(), 4.466836e-7f);
    EXPECT_EQ(decibels(7.0).toGain(), 2.2387211f);
    EXPECT_EQ(decibels(-10.0).toGain(), 0.31622776f);
}

TEST(SecondSetModelOptions, CarryTheirBuilderConstants)
{
    const auto pimo = getTamberlyPimo4thGenOptions(InitialState::allControlsEnabled);
    EXPECT_EQ(pimo.productId, 0x4E18u);
    EXPECT_EQ(pimo.productName, "Tamberly Pimo 4th Gen");
    EXPECT_EQ(pimo.phantomPowerPerChannel, true);
    EXPECT_TRUE(pimo.availableDigitalIoModes.empty());
    EXPECT_EQ(pimo.channelAvailability, VirtualDevice::Options {}.channelAvailability);
    EXPECT_EQ(pimo.state, virtualPimo4thGen::getAllEnabledState());
    // The factory state stays the default one although the enabled state was requested; the
    // argument selects the current state alone.
    EXPECT_EQ(pimo.factoryDefaultState, virtualPimo4thGen::getDefaultState());

    const auto vesk = getTamberlyVesk4thGenOptions(InitialState::defaults);
    EXPECT_EQ(vesk.productId, 0x4E1Du);
    EXPECT_EQ(vesk.firmwareVersion, "4.0.2827.0");
    EXPECT_EQ(vesk.availableDigitalIoModes.size(), 3u);
    EXPECT_EQ(vesk.availableInterfaceModes.size(), 2u);
    // The Vesk takes its availability from the specs for its product id, whereas the Pimo keeps
    // what a plain Options object has.
    EXPECT_EQ(vesk.channelAvailability, vov::staticChannelAvailability::make4thGenSpecs(0x4E1D));
    EXPECT_EQ(
        vesk.clocks->back(), (vov::Clock { vov::Clock::Id { 44 }, "ADAT Port 2", vov::Clock::LockStatus::unlocked }));
    // The cast passes a value that selects neither of the two states used above, and the builder
    // answers with a default-constructed state instead of falling back to the defaults.
    EXPECT_EQ(getTamberlyVesk4thGenOptions(static_cast<InitialState>(3)).state, VirtualDevice::Options::State {});
}

} // namespace secondSetModelTests
} // namespace tamberly
