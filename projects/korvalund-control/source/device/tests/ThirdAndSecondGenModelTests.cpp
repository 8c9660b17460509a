/*
 * Checks simulated devices of five older models, first as plain data and then as running devices.
 * The data tests read the tables in the model namespaces and the options that the getters build
 * for an initial state, so they need no registry. The connected tests pass such options to the
 * fixture's connect and then ask through its handle, where availability also depends on sample
 * rate and digital I/O mode. The numbers in the availability records of the first part reappear as
 * channel counts in the second, so a changed limit has to be carried through both.
 */
#include "ModelInvariants.h"
#include "SimulatedDeviceFixture.h"

#include "device/models/VirtualNarvo2ndGen.h"
#include "device/models/VirtualVesk2ndGen.h"
#include "device/models/VirtualVesk3rdGen.h"
#include "device/models/VirtualVorstenOstvo.h"

namespace tamberly
{
namespace thirdAndSecondGenModelTests
{

namespace
{

using devicetest::ModelCase;
using InitialState = VirtualDevice::InitialState;
using devicetest::inputNamed;
using devicetest::lookUp;
using virtualModel::decibels;

// The first member becomes part of a test's name, so it has to be unique and made of letters,
// digits or underscores. The Narvo row leaves the last list at its default.
const ModelCase olderModels[] = {
    { "Vesk3rdGen", getTamberlyVesk3rdGenOptions, { 51, 65, 19, 11, 67, 67, 6, 38, 3 }, { "Monitor 1", "Monitor 2" } },
    { "Vesk2ndGen", getTamberlyVesk2ndGenOptions, { 48, 56, 19, 10, 58, 58, 5, 38, 3 }, { "Monitor 1", "Monitor 2" } },
    { "Narvo2ndGen", getTamberlyNarvo2ndGenOptions, { 34, 44, 13, 4, 44, 44, 4, 26, 3 } },
    { "VorstenPlusOstvo", getVorstenPlusOstvoOptions, { 48, 56, 19, 10, 58, 58, 5, 26, 3 },
        { "Monitor 1", "Monitor 2" } },
    { "VorstenUsbOstvo", getVorstenUsbOstvoOptions, { 48, 56, 19, 10, 58, 58, 5, 26, 3 },
        { "Monitor 1", "Monitor 2" } },
};

// Adds nothing to the parameter: the state under test is built afresh from the options getter in
// each row.
class OlderModel : public testing::TestWithParam<ModelCase>
{
};

} // namespace

TEST_P(OlderModel, KeepsTheModelInvariantsInBothInitialStates)
{
    // Runs once for each row of olderModels, and the helper covers both initial states, so a
    // failure names the model but not the state through the test name.
    devicetest::modelInvariants::expectInvariantsInBothStates(GetParam());
}

// Without this generator the tests would be numbered. With it, the first row runs as
// Models/OlderModel.KeepsTheModelInvariantsInBothInitialStates/Vesk3rdGen.
INSTANTIATE_TEST_SUITE_P(Models, OlderModel, testing::ValuesIn(olderModels),
    [](const testing::TestParamInfo<ModelCase>& info) { return std::string(info.param.name); });

// Keeps three answers apart: no map at all, a map without an entry for a band, and an entry of
// zero. Merging the first with the last would turn a product without a record into one with no
// channels.
TEST(ThirdGenChannelAvailability, TellsAnAbsentMapFromALimitOfNothing)
{
    using Counts = vov::StaticChannelAvailabilitySpecs::ChannelCounts;
    using Band = utils::SampleRateBand;
    // Leaves four channels in the middle band and none in the high band. The zero is a real entry,
    // unlike the low band, which has no entry.
    const Counts fourThenNone { { Band::middle, 4 }, { Band::high, 0 } };
    struct Case
    {
        // Compared as a whole with the record made for this product, so an extra or missing map
        // fails just as a wrong count does.
        vov::ProductId productId;
        vov::StaticChannelAvailabilitySpecs expected;
    };
    // For 0x4E15 the third map has a high entry but no middle one, so dual ADAT is not cut in the
    // middle band. 0x4E08 and 0x4E0C, the two Ostvo products, carry equal limits. 0x4E10 and
    // 0x4E1E have no maps and differ from the unlimited products by the last flag alone.
    const Case cases[] = {
        { 0x4E15,
            { Counts { { Band::middle, 18 }, { Band::high, 10 } }, fourThenNone, Counts { { Band::high, 0 } },
                false } },
        { 0x4E14, { std::nullopt, fourThenNone, std::nullopt, false } },
        { 0x4E12, { std::nullopt, std::nullopt, std::nullopt, false } },
        { 0x4E13, { std::nullopt, std::nullopt, std::nullopt, false } },
        { 0x4E01, { Counts { { Band::middle, 16 }, { Band::high, 10 } }, fourThenNone, std::nullopt, false } },
        { 0x4E03, { std::nullopt, std::nullopt, std::nullopt, false } },
        { 0x4E04, { std::nullopt, fourThenNone, std::nullopt, false } },
        { 0x4E06, { std::nullopt, fourThenNone, std::nullopt, false } },
        { 0x4E07, { std::nullopt, fourThenNone, std::nullopt, false } },
        { 0x4E0A, { std::nullopt, fourThenNone, std::nullopt, false } },
        { 0x4E0B, { std::nullopt, fourThenNone, std::nullopt, false } },
        { 0x4E08,
            { Counts { { Band::middle, 16 }, { Band::high, 14 } }, Counts { { Band::middle, 4 }, { Band::high, 2 } },
                std::nullopt, false } },
        { 0x4E0C,
            { Counts { { Band::middle, 16 }, { Band::high, 14 } }, Counts { { Band::middle, 4 }, { Band::high, 2 } },
                std::nullopt, false } },
        { 0x4E10, { std::nullopt, std::nullopt, std::nullopt, true } },
        { 0x4E1E, { std::nullopt, std::nullopt, std::nullopt, true } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.productId);
        const auto specs = vov::staticChannelAvailability::make3rdGenSpecs(c.productId);
        EXPECT_EQ(specs, c.expected);
        // No record limits the base band.
        for (const auto& map : { specs.playbackChannels, specs.adatChannels, specs.dualAdatChannels })
            EXPECT_FALSE(map && map->contains(Band::low));
    }
}

// A name has to match in full, and sources and destinations are looked up separately, so the same
// text can resolve in one direction and fail in the other.
TEST(OlderModelTables, NamesResolveExactlyInTheirOwnDirection)
{
    // "Monitor 7" fails on the Vesk 3rd because the full name there is "Monitor 7 / HP 1L".
    // Numbers count up from a base: Mixer 18 is 0x300 + 17 = 0x311, and USB 20 is 0x600 + 19 =
    // 0x613. Loopback 1 holds 0x608, where a USB 9 destination would fall by that count, and USB 9
    // accordingly resolves to nothing.
    const devicetest::NameLookupCase cases[] = {
        { "Vesk 3rd internal mic", lookUp(virtualVesk3rdGen::sourceId, "Tamberly Internal Mic 1"), 0x136 },
        { "Vesk 3rd mic without number", lookUp(virtualVesk3rdGen::sourceId, "Tamberly Internal Mic"), std::nullopt },
        { "Vesk 3rd Monitor 7", lookUp(virtualVesk3rdGen::destinationId, "Monitor 7"), std::nullopt },
        { "Vesk 3rd Monitor 7 / HP 1L", lookUp(virtualVesk3rdGen::destinationId, "Monitor 7 / HP 1L"), 0x86 },
        { "Vesk 3rd Loopback 1", lookUp(virtualVesk3rdGen::destinationId, "Loopback 1"), 0x608 },
        { "Vesk 3rd USB 9", lookUp(virtualVesk3rdGen::destinationId, "USB 9"), std::nullopt },
        { "Vesk 2nd Monitor 7", lookUp(virtualVesk2ndGen::destinationId, "Monitor 7"), std::nullopt },
        { "Vesk 2nd Mixer 18", lookUp(virtualVesk2ndGen::destinationId, "Mixer 18"), 0x311 },
        { "Vesk 2nd Mixer 11", lookUp(virtualVesk2ndGen::sourceId, "Mixer 11"), std::nullopt },
        { "Vesk 2nd USB 19", lookUp(virtualVesk2ndGen::destinationId, "USB 19"), std::nullopt },
        { "Narvo Mixer 19", lookUp(virtualNarvo2ndGen::destinationId, "Mixer 19"), std::nullopt },
        { "Narvo Headphone 2R", lookUp(virtualNarvo2ndGen::destinationId, "Headphone 2R"), 0x85 },
        { "Ostvo Monitor 10 / HP 2R", lookUp(virtualVorstenOstvo::destinationId, "Monitor 10 / HP 2R"), 0x89 },
        { "Ostvo USB 20", lookUp(virtualVorstenOstvo::sourceId, "USB 20"), 0x613 },
    };
    devicetest::expectNameLookups(cases);

    EXPECT_EQ(virtualNarvo2ndGen::defaultOutputLinks()[1].shortName, "");
    // Links are stored by pair, so index 3 starts at output 2 * 3 + 1 = 7.
    EXPECT_EQ(virtualVesk3rdGen::defaultOutputLinks()[3].name, "Monitor 7 - 8 / HP 1");
    // Indices 20 and 26 both route to 0x80, so a destination does not identify one default routing
    // and the order of the list matters.
    EXPECT_EQ(virtualVesk3rdGen::defaultRoutings()[20].destination.value(), 0x80);
    EXPECT_EQ(virtualVesk3rdGen::defaultRoutings()[26].destination.value(), 0x80);
    // The last routing starts from 0x136, the internal microphone resolved by name above.
    EXPECT_EQ(virtualVesk3rdGen::defaultRoutings().back(),
        (vov::Routing { vov::ValidSourceId { 0x136 }, vov::ValidDestinationId { 0x318 } }));
}

// Ties the Ostvo's channel tables to those of the Vesk 2nd Gen: an edit that reaches just one of
// the two models fails here. The default routings must stay different.
TEST(OlderModelTables, TheOstvoRepeatsTheVesk2ndGensChannelsWithItsOwnRoutingsAndMixer)
{
    EXPECT_EQ(virtualVorstenOstvo::sources(), virtualVesk2ndGen::sources());
    EXPECT_EQ(virtualVorstenOstvo::destinations(), virtualVesk2ndGen::destinations());
    EXPECT_EQ(virtualVorstenOstvo::defaultInputLinks(), virtualVesk2ndGen::defaultInputLinks());
    EXPECT_EQ(virtualVorstenOstvo::defaultOutputLinks(), virtualVesk2ndGen::defaultOutputLinks());
    EXPECT_EQ(virtualVorstenOstvo::mixes(), virtualVesk2ndGen::mixes());
    EXPECT_EQ(virtualVorstenOstvo::clocks(), virtualVesk2ndGen::clocks());
    EXPECT_NE(virtualVorstenOstvo::defaultRoutings(), virtualVesk2ndGen::defaultRoutings());

    // Not const, because its identity fields are overwritten below before the final comparison.
    auto plus = getVorstenPlusOstvoOptions(InitialState::allControlsEnabled);
    const auto usb = getVorstenUsbOstvoOptions(InitialState::allControlsEnabled);
    EXPECT_EQ(plus.productId, 0x4E0Cu);
    EXPECT_EQ(usb.productId, 0x4E08u);
    EXPECT_EQ(plus.productName, "Vorsten+ Ostvo");
    EXPECT_EQ(usb.firmwareVersion, "0.0.1195.0");
    EXPECT_EQ(usb.serialNumber.substr(0, 4), "Q8VD");
    EXPECT_EQ(plus.serialNumber.substr(0, 4), "R8VD");
    // With product id, name, firmware version and serial number made equal, the comparison covers
    // the rest of the options. A new option that differs between the two variants will fail here
    // until it is copied as well.
    plus.productId = usb.productId;
    plus.productName = usb.productName;
    plus.firmwareVersion = usb.firmwareVersion;
    plus.serialNumber = usb.serialNumber;
    EXPECT_EQ(plus, usb);
}

// An empty optional means the model lacks a control, while a present value, even an empty list,
// means it offers one. The checks pair controls that exist with neighbours that must stay absent.
TEST(OlderModelStates, EachModelOffersOnlyItsOwnControls)
{
    const auto vesk3 = virtualVesk3rdGen::getDefaultState();
    EXPECT_TRUE(vesk3.activeMonitorGroup.has_value());
    EXPECT_FALSE(vesk3.monitorGroups.has_value());
    // Talkback destinations are offered with none chosen, which is not the same as an absent
    // control.
    EXPECT_TRUE(vesk3.talkbackDestinations.has_value() && vesk3.talkbackDestinations->empty());
    EXPECT_EQ(vesk3.outputHardwareControl.size(), 10u);
    EXPECT_FALSE(vesk3.mainOutputLevel.has_value());
    const auto mic = inputNamed(vesk3.inputs, "Tamberly Internal Mic 1");
    // The internal microphone must equal an input built from its source alone, so giving it a
    // gain, pad or similar setting would break the equality.
    EXPECT_EQ(mic, DeviceInput {}.withSource(mic.source));
    // The all-enabled state is needed to check values, since a control can be present in the
    // default state and still be off.
    const auto vesk3Enabled = virtualVesk3rdGen::getAllEnabledState();
    EXPECT_EQ(inputNamed(vesk3Enabled.inputs, "Analogue 8").pad, true);
    EXPECT_EQ(inputNamed(vesk3Enabled.inputs, "Analogue 2").inputMode, DeviceInput::Mode::inst);
    EXPECT_EQ(vesk3Enabled.talkbackSourceLevel, virtualModel::talkbackSourceLevel(-10.0));
    EXPECT_EQ(vesk3Enabled.digitalIoMode, vov::DigitalIoMode::dualAdat);
    EXPECT_EQ(vesk3Enabled.interfaceMode, vov::InterfaceModeType::main);

    const auto vesk2 = virtualVesk2ndGen::getAllEnabledState();
    // Enabling everything leaves this model's input list equal to the one getDeviceInputs returns.
    EXPECT_EQ(vesk2.inputs, virtualVesk2ndGen::getDeviceInputs());
    // Counting from 0x80 for Analogue 1, 0x86 is Analogue 7, so the even channel points back to
    // its odd partner.
    EXPECT_EQ(inputNamed(vesk2.inputs, "Analogue 8").linkedChannelId, vov::SourceId { 0x86 });
    EXPECT_FALSE(inputNamed(vesk2.inputs, "Analogue 1").phantomPower.has_value());
    EXPECT_EQ(vesk2.digitalIoMode, vov::DigitalIoMode::opticalSpdif);
    EXPECT_FALSE(vesk2.talkbackEnabled.has_value());

    const auto narvo = virtualNarvo2ndGen::getAllEnabledState();
    // Pads end at Analogue 4 on this model, so input 4 has a value and input 5 has none.
    EXPECT_EQ(inputNamed(narvo.inputs, "Analogue 4").pad, true);
    EXPECT_FALSE(inputNamed(narvo.inputs, "Analogue 5").pad.has_value());
    EXPECT_EQ(narvo.outputHardwareControl.size(), 2u);
    const auto ostvo = virtualVorstenOstvo::getAllEnabledState();
    EXPECT_EQ(inputNamed(ostvo.inputs, "Analogue 8").velvane, true);
    EXPECT_FALSE(inputNamed(ostvo.inputs, "Analogue 8").inputMode.has_value());

    const auto options = getTamberlyVesk3rdGenOptions(InitialState::defaults);
    // Phantom power is switched for groups of four inputs and not per channel, whereas the Narvo's
    // group size is 0.
    EXPECT_EQ(options.phantomPowerGroupSize, 4);
    EXPECT_FALSE(options.phantomPowerPerChannel);
    EXPECT_EQ(options.firmwareIsEncrypted, false);
    // Ties the options to the record for 0x4E15, from which the connected test below takes its
    // counts.
    EXPECT_EQ(options.channelAvailability, vov::staticChannelAvailability::make3rdGenSpecs(0x4E15));
    EXPECT_EQ(getTamberlyNarvo2ndGenOptions(InitialState::defaults).phantomPowerGroupSize, 0);
}

// Asks availability through the fixture's handle, so the answers concern the device connected
// last.
class ConnectedOlderModel : public devicetest::SimulatedDeviceFixture
{
protected:
    // A failed query and a channel reported unavailable both give false. An expected count of zero
    // therefore does not tell the two apart.
    bool isAvailable(vov::SourceOrDestinationId id)
    {
        const auto available = handle->getAvailabilityForChannel(id).get();
        return available.has_value() && bool(*available);
    }

    // Counts the numbered channels from first to last, both included. Names are resolved in the
    // Vesk 3rd Gen's source table, so the helper suits that model alone.
    int availableSources(const std::string& prefix, int first, int last)
    {
        int count = 0;
        for (int k = first; k <= last; ++k)
            count += isAvailable(virtualVesk3rdGen::sourceId(prefix + " " + std::to_string(k))) ? 1 : 0;
        return count;
    }
};

// Walks one device up through the bands and then connects a second one in dual ADAT mode,
// comparing the counts with the record for 0x4E15.
TEST_F(ConnectedOlderModel, AVesk3rdGenLimitsItsChannelsByBandAndDigitalIoMode)
{
    auto options = getTamberlyVesk3rdGenOptions(InitialState::defaults);
    // Copied before the mode is changed, so the first device keeps the default mode and differs
    // from the second in nothing else at this point.
    auto dualAdat = options;
    dualAdat.state.digitalIoMode = vov::DigitalIoMode::dualAdat;
    connect(options);
    // At the default rate no limit applies, which gives the baseline that the later counts are cut
    // from.
    for (const auto& source : virtualVesk3rdGen::sources())
        EXPECT_TRUE(isAvailable(source.id)) << source.name;
    for (const auto& destination : virtualVesk3rdGen::destinations())
        EXPECT_TRUE(isAvailable(destination.id)) << destination.name;

    // Asserted, because after a refused rate the counts below would be measured in the wrong band.
    // In the middle band USB is limited to 18, so 19 and 20 drop out, and ADAT to 4.
    ASSERT_TRUE(handle->setSampleRate(utils::Hertz { 96000 }).get().has_value());
    EXPECT_EQ(availableSources("USB", 1, 18), 18);
    EXPECT_EQ(availableSources("USB", 19, 20), 0);
    EXPECT_EQ(availableSources("ADAT", 1, 4), 4);
    EXPECT_EQ(availableSources("ADAT", 5, 8), 0);

    ASSERT_TRUE(handle->setSampleRate(utils::Hertz { 192000 }).get().has_value());
    // All 20 are asked and 10 remain, the high-band limit. Mixer and S/PDIF sources vanish too,
    // although the record has no map for them.
    EXPECT_EQ(availableSources("USB", 1, 20), 10);
    EXPECT_EQ(availableSources("ADAT", 1, 8), 0);
    EXPECT_EQ(availableSources("Mixer", 1, 12), 0);
    EXPECT_EQ(availableSources("S/PDIF", 1, 2), 0);

    // Set in the options, so the device starts in the middle band. The dual ADAT map has no entry
    // there, which leaves all 8 channels where the first device had 4.
    dualAdat.sampleRate = utils::Hertz { 96000 };
    connect(dualAdat);
    EXPECT_EQ(availableSources("ADAT", 1, 8), 8);
}

// Covers controls this model's state leaves empty: the call must fail as not implemented, with a
// message that tells which operation was asked.
TEST_F(ConnectedOlderModel, AVesk2ndGenRefusesWhatItLacksNamingTheOperation)
{
    auto& device = connect(getTamberlyVesk2ndGenOptions(InitialState::defaults));
    const vov::SourceId analogue1 { 0x80 };
    // Turns results of different value types into one pair of message and flag, so that they fit
    // in a single array.
    const auto outcome = [](const auto& result) {
        return std::pair { devicetest::messageOf(result), devicetest::isNotImplemented(result) };
    };
    const std::pair<const char*, std::pair<std::string, bool>> cases[] = {
        { "isTalkbackEnabled", outcome(device.isTalkbackEnabled().get()) },
        { "getActiveMonitorGroup", outcome(device.getActiveMonitorGroup().get()) },
        { "getPhantomPower", outcome(device.getPhantomPowerForChannel(analogue1).get()) },
        { "getPreampGain", outcome(device.getPreampGainForChannel(analogue1).get()) },
    };
    for (const auto& [operation, result] : cases)
    {
        SCOPED_TRACE(operation);
        EXPECT_TRUE(result.second) << result.first;
        // Searched as a substring, so "getPhantomPower" also matches a message that spells out
        // getPhantomPowerForChannel.
        EXPECT_NE(result.first.find(operation), std::string::npos) << result.first;
    }
}

} // namespace thirdAndSecondGenModelTests
} // namespace tamberly
