#include "vov/KnownProductIds.h"
#include "vov/families/tamberly4thGen/DeviceSpecification.h"

#include "kdp/metadata/Metadata.h"

#include "../../kdp/tests/DescriptionText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace deviceSpecificationTests
{

namespace
{

using kdp::metadata::AppSpaceField;
using vov::DestinationId;
using vov::SourceId;
using vov::tamberly4thGen::DeviceSpecification;
using Strings = std::vector<std::string>;
namespace products = vov::KnownProductIds;

// Input identifiers are listed out of order (USB 2 before USB 1, Analogue 2 before Analogue 1).
// "phantom-power" of Analogue 1 is its own and also comes through its stereo pair; Analogue 2
// takes it from the pair alone. "air" of Analogue 2 and "boost" of Analogue 1 share a field,
// which Line 1's "mute" names too.
const std::string description = kdptest::descriptionText(R"({
    "product-name": "Duon 4th Gen",
    "available-sample-rates": [48000, 44100, 96000],
    "sources": [
      {"name": "Analogue 2", "type": "analogue", "router-pin": 129, "controls": {
         "preamp-gain": {"member": "gain", "index": 1}, "air": {"member": "shared", "index": 0}}},
      {"name": "Analogue 1", "type": "analogue", "router-pin": 128, "controls": {
         "preamp-gain": {"member": "gain", "index": 0}, "phantom-power": {"member": "phantom", "index": 0},
         "zeta": {"member": "shared", "index": 0}, "boost": {"member": "shared", "index": 0}}},
      {"name": "USB 2", "type": "host", "router-pin": 385},
      {"name": "USB 1", "type": "host", "router-pin": 384},
      {"name": "Mixer 1", "type": "mixer", "router-pin": 768, "mixer-output-index": 0},
      {"name": "Mixer 2", "type": "mixer", "router-pin": 769, "mixer-output-index": 1}
    ],
    "destinations": [
      {"name": "Monitor 1", "type": "analogue", "router-pin": 128, "controls": {"mute": {"member": "shared", "index": 0}}},
      {"name": "Headphone L", "type": "headphones", "router-pin": 130},
      {"name": "Monitor 2", "type": "analogue", "router-pin": 129},
      {"name": "S/PDIF 1", "type": "spdif", "router-pin": 512},
      {"name": "USB 1", "type": "host", "router-pin": 384},
      {"name": "Mixer Input 1", "type": "mixer", "router-pin": 768},
      {"name": "Loopback 1", "type": "host", "router-pin": 390},
      {"name": "Loopback 2", "type": "host", "router-pin": 391}
    ],
    "stereo-sources": [
      {"name": "Analogue 1 - 2", "left": "Analogue 1", "right": "Analogue 2", "controls": {
         "phantom-power": {"member": "phantom", "index": 7}}}
    ],
    "mixes": [
      {"name": "Mix A", "mixer-source-left": "Mixer 1", "mixer-source-right": "Mixer 2"}
    ]
  })",
    R"("enums": {"maximum_array_sizes": {"type": "uint8", "enumerators": {
        "kMIX_ANALOGUE_OFFSET": 0, "kMIX_USB_OFFSET": 2, "kMIX_MUTE_OFFSET": 9}}},
  "structs": {"APP_SPACE": {"members": {}}})");

TEST(DeviceSpecification, ControlFieldsAreFoundByChannelAndByField)
{
    const DeviceSpecification specification { kdp::metadata::Metadata(description) };
    const SourceId analogue1 { 128 };
    const SourceId analogue2 { 129 };

    EXPECT_EQ(specification.getProductName(), "Duon 4th Gen");
    // A channel's own field wins over its pair's; a channel without its own takes the pair's.
    EXPECT_EQ(
        specification.getAppSpaceFieldForInputControl("phantom-power", analogue1), (AppSpaceField { "phantom", 0 }));
    EXPECT_EQ(
        specification.getAppSpaceFieldForInputControl("phantom-power", analogue2), (AppSpaceField { "phantom", 7 }));
    EXPECT_EQ(specification.getAppSpaceFieldForInputControl("preamp-gain", SourceId(384)), std::nullopt);
    EXPECT_EQ(specification.getAppSpaceFieldForInputControl("preamp-gain", SourceId()), std::nullopt);
    EXPECT_EQ(
        specification.getAppSpaceFieldForOutputControl("mute", DestinationId(128)), (AppSpaceField { "shared", 0 }));

    EXPECT_EQ(specification.getInputsWhichHaveControl("preamp-gain"), (std::vector { analogue1, analogue2 }));
    EXPECT_EQ(specification.getOutputsWhichHaveControl("preamp-gain"), std::vector<DestinationId> {});
    EXPECT_EQ(specification.getInputsWhichUseAppSpaceField({ "shared", 0 }), (std::vector { analogue1, analogue2 }));
    EXPECT_EQ(specification.getOutputsWhichUseAppSpaceField({ "shared", 0 }), (std::vector { DestinationId(128) }));

    struct Case
    {
        AppSpaceField field;
        std::optional<std::string> control;
    };
    const Case cases[] = {
        // The lowest input first, and within it the first name: never the output's control.
        { { "shared", 0 }, "boost" },
        { { "gain", 1 }, "preamp-gain" },
        { { "phantom", 7 }, "phantom-power" },
        { { "gain", 5 }, std::nullopt },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.field.member + std::to_string(c.field.index));
        EXPECT_EQ(specification.getControlIdentifierForAppSpaceField(c.field), c.control);
    }
}

TEST(DeviceSpecification, ChannelsMixesRatesAndMonitorGroupNumbers)
{
    const DeviceSpecification specification { kdp::metadata::Metadata(description) };

    Strings analogueOutputs;
    for (const auto& output : specification.getAnalogueOutputChannels())
        analogueOutputs.push_back(output.getName());
    EXPECT_EQ(analogueOutputs, (Strings { "Monitor 1", "Monitor 2" }));
    EXPECT_EQ(specification.getInputTypes(),
        (std::set { vov::ChannelType::analogue, vov::ChannelType::host, vov::ChannelType::mixer }));
    EXPECT_EQ(specification.getMixes(),
        (std::vector { vov::Mix { vov::MixId(768), "Mix A", SourceId(768), SourceId(769) } }));
    EXPECT_EQ(specification.getMixIndexMap().at(vov::MixId(768)), (vov::kdp::metadata::StereoMixIndex { 0, 1 }));
    EXPECT_EQ(specification.getAvailableSampleRates(),
        (std::vector { utils::Hertz(48000), utils::Hertz(44100), utils::Hertz(96000) }));
    ASSERT_EQ(specification.getInputLinks().size(), 1u);
    EXPECT_EQ(specification.getInputLinks()[0].getMainId(), SourceId(128));
    EXPECT_TRUE(specification.getOutputLinks().empty());

    // USB 1 is the second host source in description order.
    EXPECT_EQ(specification.getSourceIdForMonitorGroupSourceIndex(3), SourceId(384));
    EXPECT_EQ(specification.getSourceIdForMonitorGroupSourceIndex(9), SourceId());
    EXPECT_FALSE(specification.getSourceIdForMonitorGroupSourceIndex(4));
    EXPECT_EQ(specification.getMonitorGroupSourceIndexForSourceId(SourceId(129)), 0u);
    EXPECT_EQ(specification.getMonitorGroupSourceIndexForSourceId(SourceId()), 9u);
}

TEST(DeviceSpecification, WithoutProductNameOrSilenceOffset)
{
    const DeviceSpecification specification { kdp::metadata::Metadata(kdptest::descriptionText(
        R"({"sources": [{"name": "USB 1", "type": "host", "router-pin": 384}], "destinations": []})",
        R"("enums": {"maximum_array_sizes": {"type": "uint8", "enumerators": {"kMIX_USB_OFFSET": 2}}})")) };

    EXPECT_EQ(specification.getProductName(), std::nullopt);
    EXPECT_EQ(specification.getMonitorGroupSourceIndexForSourceId(SourceId(384)), 2u);
    const auto silence = specification.getMonitorGroupSourceIndexForSourceId(SourceId());
    ASSERT_FALSE(silence);
    EXPECT_EQ(silence.error().what(), "Index information not found for null source");
}

template <typename Link>
Strings linkNames(const std::vector<Link>& links)
{
    Strings names;
    for (const auto& link : links)
        names.push_back(fmt::format(
            "{} {}/{} {}", link.getName(), link.getMainId().value(), link.getLinkedId().value(), link.getShortName()));
    return names;
}

TEST(DeviceSpecification, LegacyLinksPairTheTableRowsWhoseChannelsExist)
{
    std::vector<vov::Channel<SourceId>> inputs;
    int pin = 1;
    for (const auto* name : { "USB 1", "USB 2", "USB 3", "USB 4", "USB 6", "ADAT 1", "ADAT 2", "S/PDIF 2" })
        inputs.push_back({ SourceId(pin), vov::ChannelType::host, static_cast<std::uint16_t>(pin), name, "" }), ++pin;
    inputs.push_back({ SourceId(), vov::ChannelType::host, 0, "USB 5", "" });
    std::vector<vov::Channel<DestinationId>> outputs;
    pin = 101;
    for (const auto* name :
        { "Monitor 2", "Monitor 1", "Monitor 3", "Monitor 4", "Loopback 1", "Loopback 2", "Headphone R" })
        outputs.push_back(
            { DestinationId(pin), vov::ChannelType::analogue, static_cast<std::uint16_t>(pin), name, "" }),
            ++pin;

    EXPECT_EQ(linkNames(vov::tamberly4thGen::legacyInputLinks(products::Tamberly_Gen4_Vesk, inputs)),
        (Strings { "USB 1 - 2 1/2 1-2", "USB 3 - 4 3/4 3-4", "ADAT 1 - 2 6/7 1-2" }));
    EXPECT_EQ(linkNames(vov::tamberly4thGen::legacyInputLinks(products::Tamberly_Gen4_Duon, inputs)),
        (Strings { "USB 1 - 2 1/2 1-2" }));
    EXPECT_EQ(linkNames(vov::tamberly4thGen::legacyInputLinks(products::Tamberly_Gen4_Quarn, inputs)),
        (Strings { "USB 1 - 2 1/2 1-2", "USB 3 - 4 3/4 3-4" }));
    EXPECT_TRUE(vov::tamberly4thGen::legacyInputLinks(products::Tamberly_Gen4_Hexor, inputs).empty());

    // No "Headphone L": the Quarn's headphone row is left out, the other three stay.
    EXPECT_EQ(linkNames(vov::tamberly4thGen::legacyOutputLinks(products::Tamberly_Gen4_Quarn, outputs)),
        (Strings { "Monitor 1 - 2 102/101 1-2", "Monitor 3 - 4 103/104 3-4", "Loopback 105/106 LB" }));
    EXPECT_EQ(linkNames(vov::tamberly4thGen::legacyOutputLinks(products::Tamberly_Gen4_Pimo, outputs)),
        (Strings { "Monitor 1 - 2 102/101 1-2", "Loopback 105/106 LB" }));
    EXPECT_TRUE(vov::tamberly4thGen::legacyOutputLinks(products::Tamberly_Gen4_Brask, outputs).empty());
    EXPECT_TRUE(vov::tamberly4thGen::legacyOutputLinks(0x4E10, outputs).empty());
}

} // namespace

} // namespace deviceSpecificationTests
