/*
 * Builds metadata documents in code and compares them with the expected JSON, then parses a built
 * document back into types. Members are added one after another to the APP_SPACE struct; the
 * builder assigns their offsets and registers the named structs and enums they use, and build
 * turns the collected state into a document. The order of the add calls matters, since it decides
 * the offsets.
 */
#include "DescriptionText.h"
#include "kdp/appspace/MetadataParser.h"
#include "kdp/metadata/MetadataBuilder.h"

#include <gtest/gtest.h>

namespace metadataBuilderTests
{

using namespace kdp;
using namespace kdp::appspace;
using nlohmann::json;

namespace
{
// Fields in name order and back to back, as a built document parses back.
const appspace::Struct channelParams(
    "channelParams", 3, { { "level", Int8 {}, 0, 1 }, { "mute", Bool {}, 1, 1 }, { "pan", Int8 {}, 2, 1 } });
// The underlying type gives the enum its size of 1 byte and is needed for it to be accepted as a
// member's type.
const appspace::Enum mode("eMode", Uint8 {}, { { EnumKey("off"), 0 }, { EnumKey("on"), 1 } });
} // namespace

TEST(MetadataBuilder, EmptyBuilderWritesNullCollections)
{
    const auto document = MetadataBuilder("X").build().asJson();
    // With nothing added, members and enums come out as null, but the device's channels and mixes
    // as empty arrays.
    EXPECT_EQ(document,
        json::parse(kdptest::descriptionText(R"({"product-name": "X", "sources": [], "destinations": [], "mixes": []})",
            R"("structs": {"APP_SPACE": {"members": null}}, "enums": null)")));
}

TEST(MetadataBuilder, LaysMembersOutBackToBack)
{
    const auto document = MetadataBuilder("X")
                              .withAppSpaceMember("a", { Uint8 {} })
                              .withAppSpaceMember("b", { Uint16 {}, 0x800000, 7, ByteRange { 0, 10 } })
                              .withAppSpaceMember("c", { Array(4, Bool {}) })
                              .withAppSpaceMember("a", { Uint32 {} })
                              .build()
                              .asJson();
    // Offsets are running sums without alignment: 0, then 1, then 1 + 2 = 3. The second a is
    // ignored, so the type and offset of the first one stand.
    EXPECT_EQ(document["structs"]["APP_SPACE"]["members"], json::parse(R"({
        "a": {"type": "uint8", "offset": 0, "size": 1},
        "b": {"type": "uint16", "offset": 1, "size": 2, "notify-client": 8388608, "notify-device": 7,
              "range": {"min": 0, "max": 10}},
        "c": {"type": "bool", "offset": 3, "size": 4, "array-shape": [4]}})"));
}

TEST(MetadataBuilder, RegistersStructsAndEnumsDepthFirst)
{
    const appspace::Struct outer("outer", 4, { { "params", channelParams, 0, 3 }, { "mode", mode, 3, 1 } });
    MetadataBuilder builder("X");
    EXPECT_FALSE(builder.isRegistered(Array(2, outer)));
    builder.addAppSpaceMember("first", { Array(2, outer) });
    builder.addAppSpaceMember("second", { outer });
    // isRegistered looks through the array to outer. A bit set has no name to register, so it
    // counts as registered without having been added.
    EXPECT_TRUE(builder.isRegistered(Array(2, outer)));
    EXPECT_TRUE(builder.isRegistered(NamedBitSet(Uint8 {})));

    std::vector<std::string> structNames;
    for (const auto& [name, structure] : builder.structs)
        structNames.push_back(name);
    // A struct is entered after those it contains, so channelParams precedes outer, and using
    // outer a second time adds no second entry.
    EXPECT_EQ(structNames, (std::vector<std::string> { "APP_SPACE", "channelParams", "outer" }));

    const auto document = builder.build().asJson();
    EXPECT_EQ(document["structs"]["outer"]["members"], json::parse(R"({
        "params": {"type": "channelParams", "offset": 0, "size": 3},
        "mode": {"type": "eMode", "offset": 3, "size": 1}})"));
    EXPECT_EQ(document["enums"], json::parse(R"({"eMode": {"type": "uint8", "enumerators": {"off": 0, "on": 1}}})"));
    // The type names the element only: the array shows in its shape and in the size, 2 * 4 = 8.
    EXPECT_EQ(document["structs"]["APP_SPACE"]["members"]["first"],
        json::parse(R"({"type": "outer", "offset": 0, "size": 8, "array-shape": [2]})"));
}

TEST(MetadataBuilder, EnumWithoutUnderlyingTypeIsRefused)
{
    MetadataBuilder builder("X");
    EXPECT_THROW(
        builder.addAppSpaceMember("e", { appspace::Enum("loose", std::nullopt, {}) }), std::bad_optional_access);
    // The exception must leave no half-added member behind. addEnum, which is handed the enum
    // directly, does accept one without a type.
    EXPECT_TRUE(builder.structs.front().second.members.empty());
    builder.addEnum("loose", kdp::Enum {});
    EXPECT_EQ(builder.build().asJson()["enums"], json::parse(R"({"loose": {"enumerators": null}})"));
}

TEST(MetadataBuilder, WritesNamedBitsAndTheDeviceSection)
{
    auto source = analogueChannel("Analogue 1", 0);
    // The peak index set here does not reach the document: the expected JSON has no key for it.
    source.peakIndex = 2;
    const auto document = MetadataBuilder("X")
                              .withSource(source)
                              .withSource(mixerChannel("Mixer 1", 0))
                              .withDestination(analogueChannel("Line 2", 1))
                              .withMix(mix("Mix A", "Mixer 1", "Mixer 2"))
                              .withAppSpaceMember("flags", { NamedBitSet(Uint8 {}, { { 0, "mute" }, { 1, "solo" } }) })
                              .build();
    EXPECT_EQ(document.asJson()["structs"]["APP_SPACE"]["members"]["flags"],
        json::parse(R"({"type": "uint8", "offset": 0, "size": 1, "bits": {"mute": 0, "solo": 1}})"));
    EXPECT_EQ(document.asJson()[std::string(metadata::identifiers::deviceSpecification)]["sources"], json::parse(R"([
        {"name": "Analogue 1", "type": "analogue", "router-pin": 128, "controls": {}},
        {"name": "Mixer 1", "type": "mixer", "router-pin": 768, "controls": {}, "mixer-output-index": 0}])"));
    EXPECT_EQ(metadata::getMixes(document), (std::vector<metadata::Mix> { { "Mix A", "Mixer 1", "Mixer 2" } }));
    // The pin grows with the channel index: an analogue channel has 128 at index 0 and so 129 at
    // index 1.
    EXPECT_EQ(metadata::getDestinations(document)[0].routerPin.value, 129);
    EXPECT_EQ(metadata::getSources(document)[1].mixerIndex, metadata::MixerIndex(metadata::MixerOutputIndex { 0 }));
}

TEST(MetadataBuilder, BuiltDocumentParsesBackIntoTheSameTypes)
{
    const Type members[] = {
        Uint8 {},
        Int32 {},
        Array(16, Bit {}),
        Array(2, Array(10, Bit {})),
        Array(6, Array(24, channelParams)),
        mode,
        Array(3, mode),
        NamedBitSet(Uint16 {}, { { 0, "a" }, { 15, "b" } }),
        appspace::Struct("outer", 5,
            { { "bits", Array(8, Bit {}), 0, 1 }, { "inner", channelParams, 1, 3 }, { "mode", mode, 4, 1 } }),
    };
    MetadataBuilder builder("X");
    for (std::size_t i = 0; i < std::size(members); ++i)
        builder.addAppSpaceMember("m" + std::to_string(i), { members[i] });
    const MetadataParser parser(builder.build());
    // Expected offsets are the running sum of the sizes: 0, 1, 5, 7, 11, then 11 + 432 = 443 for
    // mode, as 6 * 24 structs of 3 bytes precede it. The two rows of 10 bits count as 4 bytes,
    // since each row fills whole bytes.
    std::size_t offset = 0;
    for (std::size_t i = 0; i < std::size(members); ++i)
    {
        SCOPED_TRACE(i);
        const auto member = parser.parseAppSpaceMember("m" + std::to_string(i));
        ASSERT_TRUE(member) << member.error().what();
        EXPECT_EQ(member->offset(), offset);
        EXPECT_EQ(member->size(), getSize(members[i]));
        offset += getSize(members[i]);
        EXPECT_EQ(member->type, members[i]);
    }
}

} // namespace metadataBuilderTests
