#include "ModelInvariants.h"
#include "SimulatedDeviceFixture.h"

#include "device/models/VirtualBrask4thGen.h"
#include "device/models/VirtualDuon4thGen.h"
#include "device/models/VirtualHexor4thGen.h"
#include "device/models/VirtualQuarn4thGen.h"

#include <regex>

namespace tamberly
{
namespace fourthGenModelTests
{

namespace
{

using devicetest::ModelCase;
using InitialState = VirtualDevice::InitialState;
using devicetest::inputNamed;
using devicetest::lookUp;
using devicetest::outputNamed;
using virtualModel::decibels;

const ModelCase fourthGenModels[] = {
    { "Duon", getTamberlyDuon4thGenOptions, { 10, 12, 1, 2, 12, 12, 2, 4, 1 } },
    { "DuonFF", getTamberlyDuonFF4thGenOptions, { 10, 12, 1, 2, 12, 12, 2, 4, 1 } },
    { "Quarn", getTamberlyQuarn4thGenOptions, { 18, 24, 6, 4, 24, 24, 3, 10, 1 } },
    { "Hexor", getTamberlyHexor4thGenOptions, { 48, 74, 18, 10, 62, 58, 6, 26, 3 }, { "Loopback 1", "Loopback 2" } },
    { "Brask", getTamberlyBrask4thGenOptions, { 50, 76, 19, 10, 66, 62, 6, 28, 3 }, { "Loopback 1", "Loopback 2" } },
};

class FourthGenModel : public testing::TestWithParam<ModelCase>
{
};

using Route = std::pair<std::string, std::string>;

// A routing as the names of its two channels in a state's own tables.
std::vector<Route> namesOf(const VirtualDevice::Options::State& state)
{
    const auto sources = DeviceInput::toSources(state.inputs);
    const auto destinations = DeviceOutput::toDestinations(state.outputs);
    const auto nameOf = [](const auto& table, auto id)
    { return std::find_if(table.begin(), table.end(), [&](const auto& c) { return c.id == id; })->name; };
    std::vector<Route> names;
    for (const auto& routing : *state.routings)
        names.emplace_back(nameOf(sources, vov::SourceId { routing.source }),
            nameOf(destinations, vov::DestinationId { routing.destination }));
    return names;
}

} // namespace

TEST_P(FourthGenModel, KeepsTheModelInvariantsInBothInitialStates)
{
    devicetest::modelInvariants::expectInvariantsInBothStates(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Models, FourthGenModel, testing::ValuesIn(fourthGenModels),
    [](const testing::TestParamInfo<ModelCase>& info) { return std::string(info.param.name); });

TEST(FourthGenModelTables, NamesResolveExactlyInTheirOwnDirection)
{
    const devicetest::NameLookupCase cases[] = {
        { "Duon source USB 1", lookUp(virtualDuon4thGen::sourceId, "USB 1"), 0x600 },
        { "Duon destination Loopback 2", lookUp(virtualDuon4thGen::destinationId, "Loopback 2"), 0x603 },
        { "Duon source in other case", lookUp(virtualDuon4thGen::sourceId, "usb 1"), std::nullopt },
        { "Duon source by short name", lookUp(virtualDuon4thGen::sourceId, "1"), std::nullopt },
        { "Quarn destination DSP 2", lookUp(virtualQuarn4thGen::destinationId, "DSP 2"), 0x30B },
        { "Quarn source DSP 2", lookUp(virtualQuarn4thGen::sourceId, "DSP 2"), 0x307 },
        { "Quarn destination Loopback 1", lookUp(virtualQuarn4thGen::destinationId, "Loopback 1"), 0x604 },
        { "Hexor source USB 7", lookUp(virtualHexor4thGen::sourceId, "USB 7"), 0x606 },
        { "Hexor destination Loopback 1", lookUp(virtualHexor4thGen::destinationId, "Loopback 1"), 0x606 },
        { "Hexor destination USB 7", lookUp(virtualHexor4thGen::destinationId, "USB 7"), std::nullopt },
        { "Hexor destination USB 9", lookUp(virtualHexor4thGen::destinationId, "USB 9"), 0x608 },
        { "Hexor source Analogue 7", lookUp(virtualHexor4thGen::sourceId, "Analogue 7"), std::nullopt },
        { "Brask source Analogue 8", lookUp(virtualBrask4thGen::sourceId, "Analogue 8"), 0x87 },
        { "Brask destination Loopback 1", lookUp(virtualBrask4thGen::destinationId, "Loopback 1"), 0x608 },
        { "Brask destination USB 10", lookUp(virtualBrask4thGen::destinationId, "USB 10"), std::nullopt },
        { "Brask destination USB 11", lookUp(virtualBrask4thGen::destinationId, "USB 11"), 0x60A },
    };
    devicetest::expectNameLookups(cases);
}

TEST(FourthGenModelTables, TheBraskIsTheHexorWithTwoMoreAnalogueInputs)
{
    const auto withoutAnalogue7And8 = [](auto names)
    {
        std::erase_if(
            names, [](const auto& route) { return route.first == "Analogue 7" || route.first == "Analogue 8"; });
        return names;
    };
    EXPECT_EQ(withoutAnalogue7And8(namesOf(virtualBrask4thGen::getDefaultState())),
        namesOf(virtualHexor4thGen::getDefaultState()));
    EXPECT_EQ(withoutAnalogue7And8(namesOf(virtualBrask4thGen::getAllEnabledState())),
        namesOf(virtualHexor4thGen::getAllEnabledState()));

    auto braskSources = virtualBrask4thGen::sources();
    std::erase_if(braskSources, [](const auto& c) { return c.name == "Analogue 7" || c.name == "Analogue 8"; });
    EXPECT_EQ(braskSources, virtualHexor4thGen::sources());
    EXPECT_EQ(virtualBrask4thGen::mixes(), virtualHexor4thGen::mixes());
    EXPECT_EQ(virtualBrask4thGen::clocks(), virtualHexor4thGen::clocks());
    EXPECT_EQ(virtualBrask4thGen::defaultMonitorGroups(), virtualHexor4thGen::defaultMonitorGroups());
    EXPECT_EQ(virtualBrask4thGen::allEnabledMonitorGroups(), virtualHexor4thGen::allEnabledMonitorGroups());

    // The loopback pair takes the identifiers the host recording channels skip, and is fed twice.
    const auto hexorRoutes = namesOf(virtualHexor4thGen::getDefaultState());
    EXPECT_EQ(hexorRoutes[6], Route("S/PDIF 1", "Loopback 1"));
    EXPECT_EQ(hexorRoutes[60], Route("USB 1", "Loopback 1"));
    EXPECT_EQ(virtualHexor4thGen::defaultOutputLinks()[4].leftId, vov::DestinationId { 0x606 });
    EXPECT_EQ(virtualBrask4thGen::defaultOutputLinks()[4].leftId, vov::DestinationId { 0x608 });
    EXPECT_EQ(namesOf(virtualBrask4thGen::getAllEnabledState())[50], Route("Mixer 1", "Loopback 1"));
}

TEST(FourthGenModelTables, LinksCarryTheirModelsShortNames)
{
    EXPECT_EQ(virtualDuon4thGen::defaultInputLinks().front().shortName, "1-2");
    EXPECT_EQ(virtualQuarn4thGen::defaultInputLinks().front().shortName, "1-2");
    EXPECT_EQ(virtualHexor4thGen::defaultInputLinks().front().name, "Analogue 1 - 2");
    EXPECT_EQ(virtualHexor4thGen::defaultInputLinks().front().shortName, "1 - 2");
    EXPECT_EQ(virtualBrask4thGen::defaultInputLinks().back().name, "S/PDIF 1 - 2");
    EXPECT_EQ(virtualBrask4thGen::defaultInputLinks().back().shortName, "1 - 2");
    const auto& headphones = virtualHexor4thGen::defaultOutputLinks()[2];
    EXPECT_EQ(headphones.name, "Headphones 1");
    EXPECT_EQ(headphones.shortName, "1");
    EXPECT_EQ(virtualDuon4thGen::defaultOutputLinks()[1].shortName, "");
}

TEST(FourthGenModelLevels, AreTheSinglePrecisionValuesOfOneFormula)
{
    EXPECT_EQ(decibels(-12.0).toGain(), 0.25118864f);
    EXPECT_EQ(decibels(50.0).toGain(), 316.22775f);
    EXPECT_EQ(decibels(0.0).toGain(), 1.0f);

    EXPECT_EQ(virtualHexor4thGen::getDefaultState().mainOutputLevel, decibels(-12.0));
    EXPECT_EQ(virtualHexor4thGen::getAllEnabledState().mainOutputLevel, decibels(0.0));
    EXPECT_EQ(virtualDuon4thGen::getDefaultState().autoGainTargetLevel, decibels(-18.0));
    EXPECT_EQ(virtualBrask4thGen::getAllEnabledState().autoGainTargetLevel, decibels(-6.0));
}

TEST(FourthGenModelInputs, PreampsLineInputsAndPartnersFollowEachModel)
{
    const auto hexor = virtualHexor4thGen::getDeviceInputs();
    const auto withControl = [](const DeviceInput::List& inputs, auto member) {
        return std::count_if(
            inputs.begin(), inputs.end(), [&](const auto& input) { return (input.*member).has_value(); });
    };
    EXPECT_EQ(withControl(hexor, &DeviceInput::phantomPower), 2);
    EXPECT_EQ(withControl(hexor, &DeviceInput::lineBoost), 4);
    EXPECT_EQ(withControl(hexor, &DeviceInput::inputMode), 6);
    EXPECT_EQ(inputNamed(hexor, "Analogue 1").linkedChannelId, vov::SourceId { 0x81 });
    EXPECT_EQ(inputNamed(hexor, "Analogue 2").linkedChannelId, vov::SourceId { 0x80 });
    const auto& boost = *inputNamed(hexor, "Analogue 3").lineBoost;
    EXPECT_EQ(boost.value, decibels(0.0));
    ASSERT_EQ(boost.options.size(), 3u);
    EXPECT_EQ(boost.options[2].value, decibels(12.0));
    EXPECT_FALSE(inputNamed(hexor, "Analogue 3").phantomPower.has_value());
    EXPECT_EQ(inputNamed(hexor, "Analogue 1").autoGainResult, pendingAutoGainResult);

    const auto brask = virtualBrask4thGen::getDeviceInputs();
    EXPECT_EQ(withControl(brask, &DeviceInput::phantomPower), 4);
    EXPECT_EQ(withControl(brask, &DeviceInput::lineBoost), 4);
    EXPECT_EQ(inputNamed(brask, "Analogue 3").linkedChannelId, vov::SourceId { 0x83 });
    EXPECT_EQ(inputNamed(brask, "Analogue 4").linkedChannelId, vov::SourceId { 0x82 });
    EXPECT_FALSE(inputNamed(brask, "Analogue 3").inputMode.has_value());
    EXPECT_TRUE(inputNamed(brask, "Analogue 3").availableInputModes.empty());
    EXPECT_TRUE(virtualBrask4thGen::isEven(0));
    EXPECT_FALSE(virtualBrask4thGen::isEven(0x83));

    // All enabled: every present mode goes to instrument, even where only "line" is offered.
    const auto enabled = virtualHexor4thGen::getAllEnabledState().inputs;
    EXPECT_EQ(inputNamed(enabled, "Analogue 3").inputMode, DeviceInput::Mode::inst);
    EXPECT_EQ(inputNamed(enabled, "Analogue 3").availableInputModes, std::vector { DeviceInput::Mode::line });
    EXPECT_EQ(inputNamed(enabled, "Analogue 3").lineBoost, boost);
    EXPECT_EQ(inputNamed(enabled, "Analogue 1").preampGain, virtualModel::withDefaultRanges(decibels(50.0)));
    EXPECT_FALSE(inputNamed(virtualBrask4thGen::getAllEnabledState().inputs, "Analogue 4").inputMode.has_value());
}

TEST(FourthGenModelOutputs, SplitToMonoAndLevelsFollowTheChannelType)
{
    struct Case
    {
        const char* name;
        bool splitToMono;
        bool level;
    };
    const auto hexor = virtualHexor4thGen::getDeviceOutputs();
    const Case hexorCases[] = { { "Monitor 1", true, true }, { "Headphone 2R", true, true }, { "ADAT 1", true, false },
        { "S/PDIF 2", true, false }, { "Loopback 1", true, false }, { "USB 1", false, false },
        { "Mixer 1", false, false } };
    for (const auto& c : hexorCases)
    {
        SCOPED_TRACE(c.name);
        const auto& output = outputNamed(hexor, c.name);
        EXPECT_EQ(output.splitToMono.has_value(), c.splitToMono);
        EXPECT_EQ(output.level.has_value(), c.level);
        EXPECT_FALSE(output.hardwareControlled.has_value());
    }
    const auto quarn = virtualQuarn4thGen::getDeviceOutputs();
    EXPECT_EQ(std::count_if(quarn.begin(), quarn.end(), [](const auto& o) { return o.splitToMono.has_value(); }), 8);
    const auto enabled = virtualQuarn4thGen::getAllEnabledState().outputs;
    EXPECT_EQ(outputNamed(enabled, "Loopback 2").splitToMono, true);
    EXPECT_FALSE(outputNamed(enabled, "USB 1").splitToMono.has_value());
}

TEST(FourthGenModelMixers, HoldSilentCentredInputsAndAllEnabledSetsPansOnlyWhereTheModelDoes)
{
    const auto duon = virtualDuon4thGen::buildDuonMixer(virtualDuon4thGen::mixes());
    ASSERT_EQ(duon.mixes.size(), 2u);
    for (const auto& [id, bus] : duon.mixes)
    {
        EXPECT_FALSE(bus.level.has_value());
        EXPECT_FALSE(bus.mute.has_value());
        for (const auto source : { 0x600, 0x601, 0x304, 0x305 })
            EXPECT_EQ(bus.channels.at(vov::SourceId { source }), VirtualMixer::VirtualMixerChannel {});
    }
    auto doubled = virtualDuon4thGen::mixes();
    doubled[1].id = doubled[0].id;
    EXPECT_EQ(virtualDuon4thGen::buildDuonMixer(doubled).mixes.size(), 1u);

    const auto channelsOf = [](const std::optional<VirtualMixer>& mixer)
    {
        std::vector<VirtualMixer::VirtualMixerChannel> channels;
        for (const auto& [id, bus] : mixer->mixes)
            for (const auto& [source, channel] : bus.channels)
                channels.push_back(channel);
        return channels;
    };
    const VirtualMixer::VirtualMixerChannel centred { decibels(0.0), vov::PanPosition {}, true, true, true };
    const VirtualMixer::VirtualMixerChannel right { decibels(0.0), *vov::PanPosition::construct(1.0f), true, true,
        true };
    for (const auto& channel : channelsOf(virtualDuon4thGen::getAllEnabledState().mixer))
        EXPECT_EQ(channel, centred);
    for (const auto& channel : channelsOf(virtualQuarn4thGen::getAllEnabledState().mixer))
        EXPECT_EQ(channel, right);
    const auto brask = virtualBrask4thGen::getAllEnabledState().mixer;
    for (const auto& channel : channelsOf(brask))
        EXPECT_EQ(channel, right);
    EXPECT_EQ(brask->mixes.at(vov::MixId { 0x30A }).level, decibels(0.0));
    EXPECT_EQ(brask->mixes.at(vov::MixId { 0x30A }).mute, false);

    const auto quarn = virtualQuarn4thGen::getDefaultState();
    EXPECT_EQ(*quarn.mixerSplitToMono,
        (std::map<vov::SourceId, bool> { { vov::SourceId { 0x82 }, true }, { vov::SourceId { 0x306 }, true },
            { vov::SourceId { 0x600 }, false }, { vov::SourceId { 0x602 }, false },
            { vov::SourceId { 0x604 }, false } }));
    const auto brasksSplit = *virtualBrask4thGen::getDefaultState().mixerSplitToMono;
    EXPECT_EQ(brasksSplit.size(), 19u);
    EXPECT_TRUE(brasksSplit.at(vov::SourceId { 0x86 }));
    EXPECT_FALSE(brasksSplit.at(vov::SourceId { 0x180 }));
}

TEST(AddMixerChannels, AddsOnlyWhatTheTableHasAndKeepsExistingChannels)
{
    const auto& sources = virtualDuon4thGen::sources();
    VirtualMixer::Mix mix;
    const VirtualMixer::VirtualMixerChannel loud { decibels(6.0), vov::PanPosition {}, true, false, true };
    mix.channels[vov::SourceId { 0x601 }] = loud;
    addMixerChannels(mix, sources, vov::ChannelType::host, 5);
    addMixerChannels(mix, sources, vov::ChannelType::adat, 2);
    addMixerChannels(mix, sources, vov::ChannelType::mixer, 1);
    EXPECT_EQ(mix.channels.size(), 3u);
    EXPECT_EQ(mix.channels.at(vov::SourceId { 0x601 }), loud);
    EXPECT_EQ(mix.channels.at(vov::SourceId { 0x600 }), VirtualMixer::VirtualMixerChannel {});
    EXPECT_TRUE(mix.channels.contains(vov::SourceId { 0x300 }));
}

TEST(FourthGenModelOptions, CarryTheModelsIdentityAndTheChosenState)
{
    struct Case
    {
        const char* pattern;
        VirtualDevice::Options options;
        vov::ProductId productId;
        const char* productName;
        const char* firmware;
        bool phantomPerChannel;
        vov::ProductId specsOf;
    };
    const Case cases[] = {
        { "^TDVD\\d{10}$", getTamberlyDuon4thGenOptions(InitialState::defaults), 0x4E19, "Tamberly Duon 4th Gen",
            "3.0.2452.0", false, 0 },
        { "^TYVD\\d{10}$", getTamberlyDuonFF4thGenOptions(InitialState::defaults), 0x4E19, "Tamberly Duon 4th Gen",
            "3.0.2452.0", false, 0 },
        { "^TQVD\\d{10}$", getTamberlyQuarn4thGenOptions(InitialState::defaults), 0x4E1A, "Tamberly Quarn 4th Gen",
            "3.0.2452.0", true, 0 },
        { "^THVD\\d{10}$", getTamberlyHexor4thGenOptions(InitialState::defaults), 0x4E1B, "Tamberly Hexor 4th Gen",
            "4.0.2827.0", true, 0x4E1B },
        { "^TBVD\\d{10}$", getTamberlyBrask4thGenOptions(InitialState::defaults), 0x4E1C, "Tamberly Brask 4th Gen",
            "4.0.2827.0", true, 0x4E1C },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.productName);
        const auto& options = c.options;
        EXPECT_TRUE(std::regex_match(options.serialNumber, std::regex(c.pattern))) << options.serialNumber;
        EXPECT_EQ(options.productId, c.productId);
        EXPECT_EQ(options.productName, c.productName);
        EXPECT_EQ(options.firmwareVersion, c.firmware);
        EXPECT_EQ(options.firmwareIsEncrypted, true);
        EXPECT_EQ(options.msdMode, false);
        EXPECT_EQ(options.sampleRate, utils::Hertz { 44100 });
        EXPECT_EQ(options.meteringMode, 1);
        EXPECT_EQ(options.phantomPowerPerChannel, c.phantomPerChannel);
        EXPECT_EQ(options.phantomPowerGroupSize, 0);
        EXPECT_EQ(options.clocks->front(),
            (vov::Clock { vov::Clock::Id { 41 }, "Internal", vov::Clock::LockStatus::locked }));
        EXPECT_EQ(options.channelAvailability,
            c.specsOf != 0 ? vov::staticChannelAvailability::make4thGenSpecs(c.specsOf)
                           : VirtualDevice::Options {}.channelAvailability);
        EXPECT_EQ(options.availableDigitalIoModes.size(), c.specsOf != 0 ? 2u : 0u);
    }
    const auto hexorClocks = *getTamberlyHexor4thGenOptions(InitialState::defaults).clocks;
    EXPECT_EQ(hexorClocks.back(), (vov::Clock { vov::Clock::Id { 43 }, "ADAT", vov::Clock::LockStatus::unlocked }));

    // A number the dialog does not offer leaves the state empty; the factory state stays.
    for (const auto& build : { getTamberlyDuon4thGenOptions, getTamberlyHexor4thGenOptions })
    {
        const auto options = build(static_cast<InitialState>(0));
        EXPECT_EQ(options.state, VirtualDevice::Options::State {});
        EXPECT_FALSE(options.factoryDefaultState.inputs.empty());
    }

    // Every call takes the next running number.
    const auto first = getTamberlyHexor4thGenOptions(InitialState::defaults);
    const auto second = getTamberlyHexor4thGenOptions(InitialState::defaults);
    EXPECT_EQ(std::stoll(second.serialNumber.substr(4)), std::stoll(first.serialNumber.substr(4)) + 1);
    auto same = second;
    same.serialNumber = first.serialNumber;
    EXPECT_EQ(same, first);
}

class ConnectedFourthGenModel : public devicetest::SimulatedDeviceFixture
{
protected:
    bool isAvailable(vov::SourceOrDestinationId id)
    {
        const auto available = handle->getAvailabilityForChannel(id).get();
        return available.has_value() && bool(*available);
    }

    bool sourceAvailable(const std::string& name) { return isAvailable(virtualHexor4thGen::sourceId(name)); }
    bool destinationAvailable(const std::string& name) { return isAvailable(virtualHexor4thGen::destinationId(name)); }
};

TEST_F(ConnectedFourthGenModel, ADuonReportsItsRateInputsAndSerialNumber)
{
    auto& device = connect(getTamberlyDuon4thGenOptions(InitialState::defaults));
    EXPECT_EQ(device.getSampleRate().get(), utils::Hertz { 44100 });
    const auto serial = device.getSerialNumber().get();
    ASSERT_TRUE(serial.has_value());
    EXPECT_TRUE(std::regex_match(*serial, std::regex("^TDVD\\d{10}$"))) << *serial;
    const auto inputs = device.getInputs().get();
    ASSERT_TRUE(inputs.has_value());
    EXPECT_EQ(std::count_if(inputs->begin(), inputs->end(),
                  [](const auto& channel) { return channel.type == vov::ChannelType::analogue; }),
        2);
}

TEST_F(ConnectedFourthGenModel, AHexorLimitsItsChannelsByBand)
{
    connect(getTamberlyHexor4thGenOptions(InitialState::defaults));

    ASSERT_TRUE(handle->setSampleRate(utils::Hertz { 192000 }).get().has_value());
    for (int k = 1; k <= 10; ++k)
        EXPECT_TRUE(sourceAvailable("USB " + std::to_string(k))) << k;
    EXPECT_FALSE(sourceAvailable("USB 11"));
    for (const auto* name : { "ADAT 1", "ADAT 8", "S/PDIF 1", "S/PDIF 2" })
        EXPECT_FALSE(sourceAvailable(name)) << name;
    EXPECT_TRUE(destinationAvailable("S/PDIF 1"));

    ASSERT_TRUE(handle->setSampleRate(utils::Hertz { 96000 }).get().has_value());
    EXPECT_TRUE(sourceAvailable("USB 14"));
    EXPECT_FALSE(sourceAvailable("USB 15"));
    EXPECT_TRUE(sourceAvailable("ADAT 4"));
    EXPECT_FALSE(sourceAvailable("ADAT 5"));
}

} // namespace fourthGenModelTests
} // namespace tamberly
