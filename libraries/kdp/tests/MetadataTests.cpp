/*
 * Feeds short JSON texts to Metadata and checks what the free reader functions make of them. Most
 * tests wrap a device section with withDeviceSection, call one reader and compare the records it
 * returns, while the app-space tests write the whole document themselves. Together they fix three
 * outcomes for odd input: a default or empty result, a json::type_error, or a json::out_of_range.
 * The later tests cover the way back to JSON and the small helpers that read names and controls.
 */
#include "DescriptionText.h"
#include "kdp/metadata/Metadata.h"

#include <gtest/gtest.h>

#include <limits>

namespace metadataTests
{

using namespace kdp::metadata;
using nlohmann::json;

namespace
{
// Takes the JSON of the device section alone, so a test need not spell out the document around it.
// The text need not be an object: "5" makes a section that is a bare number.
Metadata withDeviceSection(const char* deviceSection)
{
    return Metadata(kdptest::descriptionText(deviceSection));
}
} // namespace

TEST(Metadata, EmptyDocumentsGiveNothing)
{
    // Three ways to have no usable section: a default-constructed document, an object without one,
    // and a section that is a number. Readers must answer empty for each of them and not throw, so
    // callers can read without checking first.
    for (const auto& metadata : { Metadata(), Metadata("{}"), withDeviceSection("5") })
    {
        EXPECT_EQ(getProductName(metadata), std::nullopt);
        EXPECT_TRUE(getSources(metadata).empty());
        EXPECT_TRUE(getDestinations(metadata).empty());
        EXPECT_TRUE(getStereoSources(metadata).empty());
        EXPECT_TRUE(getMixes(metadata).empty());
        EXPECT_TRUE(getClocks(metadata).empty());
        EXPECT_TRUE(getAvailableSampleRates(metadata).empty());
        EXPECT_EQ(getAppSpaceSize(metadata), 0u);
        EXPECT_EQ(getDeviceSectionProperty(metadata, "sources"), nullptr);
    }
    // Asked of the default-constructed document only; the number case above does have a section,
    // just not one with properties.
    EXPECT_EQ(getDeviceSection(Metadata()), nullptr);
}

TEST(Metadata, TextMustBeStrictJson)
{
    // Empty text is an error, although the default constructor gives a valid empty document.
    // Trailing text and comments are refused as well.
    EXPECT_THROW(Metadata(""), json::parse_error);
    EXPECT_THROW(Metadata("{} x"), json::parse_error);
    EXPECT_THROW(Metadata("{/* note */}"), json::parse_error);
    // The JSON library keeps object keys sorted by default, so "a" is written before "b" whatever
    // order the text used. Non-ASCII text comes back as it was, not as an escape.
    EXPECT_EQ(Metadata(R"({ "b": 1, "a": "é" })").toString(), R"({"a":"é","b":1})");
}

TEST(Metadata, CopiesShareOneDocument)
{
    const Metadata original(R"({"a": 1})");
    const Metadata copy = original;
    // Compares addresses, not contents: a copy that duplicated the JSON would be equal in value
    // and still fail here.
    EXPECT_EQ(&copy.asJson(), &original.asJson());
}

TEST(Metadata, ChannelListsPreferTheCurrentKeys)
{
    // Holds sources under both the current and the older key, but destinations under the older key
    // only. The first must ignore "Old" and not merge the lists; the second must fall back to
    // "physical-outputs".
    const auto both = withDeviceSection(R"({"sources": [{"name": "New"}], "physical-inputs": [{"name": "Old"}],
                                            "physical-outputs": [{"name": "Out"}]})");
    ASSERT_EQ(getSources(both).size(), 1u);
    EXPECT_EQ(getSources(both)[0].name, "New");
    ASSERT_EQ(getDestinations(both).size(), 1u);
    EXPECT_EQ(getDestinations(both)[0].name, "Out");
}

TEST(Metadata, ReadsChannelsWithEveryKey)
{
    // The first channel carries both mixer keys, and the input index 2 wins over the output index
    // 5. The pad's index is the string "1", which reads as 0, not as 1 or an error. The second
    // channel repeats the first one's name with another type, and the third entry is not an
    // object.
    const auto metadata = withDeviceSection(R"({"product-name": "Box", "sources": [
        {"name": "Analogue 1", "type": "analogue", "router-pin": 128, "peak-index": 3, "static-source": "Host 1",
         "mixer-input-index": 2, "mixer-output-index": 5, "default": 1,
         "controls": {"air": {"struct": "APP_SPACE", "member": "air", "index": 1},
                      "pad": {"member": "pad", "index": "1"}}},
        {"name": "Analogue 1", "type": "adat"},
        7]})");
    EXPECT_EQ(getProductName(metadata), "Box");
    const auto sources = getSources(metadata);
    // The bare 7 still counts as an entry, so positions in the result match positions in the JSON
    // list. The check must stop the test here, because the lines below index up to 2.
    ASSERT_EQ(sources.size(), 3u);
    const Channel expected {
        .name = "Analogue 1",
        .type = { "analogue" },
        .routerPin = { 128 },
        .controls = { { "air", { "air", 1 } }, { "pad", { "pad", 0 } } },
        .peakIndex = 3,
        .mixerIndex = MixerInputIndex { 2 },
        .staticSource = "Host 1",
    };
    EXPECT_EQ(sources[0], expected);
    // An entry that is not an object gives a channel of defaults, whereas a wrong kind of value
    // inside an object throws.
    EXPECT_EQ(sources[2], Channel {});
    // Two channels share this name. The lookup returns the first, with type "analogue", and the
    // next line shows that it is case-sensitive.
    EXPECT_EQ(getSource(metadata, "Analogue 1"), expected);
    EXPECT_EQ(getSource(metadata, "analogue 1"), std::nullopt);
}

TEST(Metadata, KeysOfTheWrongKindRaiseTypeErrors)
{
    // The product name is the lenient one: a number there reads as absent. The channel and
    // sample-rate fields below throw for a value of the wrong kind.
    EXPECT_EQ(getProductName(withDeviceSection(R"({"product-name": 5})")), std::nullopt);
    EXPECT_THROW(getSources(withDeviceSection(R"({"sources": [{"name": 5}]})")), json::type_error);
    EXPECT_THROW(getSources(withDeviceSection(R"({"sources": [{"router-pin": "1"}]})")), json::type_error);
    // Controls are a map from name to field, so a list is refused even when it is empty.
    EXPECT_THROW(getSources(withDeviceSection(R"({"sources": [{"controls": []}]})")), json::type_error);
    EXPECT_THROW(
        getAvailableSampleRates(withDeviceSection(R"({"available-sample-rates": ["48000"]})")), json::type_error);
}

// A description's integers become router pins, mixer indices and sizes: a number its field cannot
// hold must fail the read as a value of the wrong kind does, never wrap or, for a huge
// floating-point value, become undefined behaviour.
TEST(Metadata, IntegersMustFitTheirField)
{
    // Separates a value of the wrong kind, including any floating-point number, from an integer
    // that is too large or too small for its field. The two raise different exception types.
    enum class Outcome
    {
        Reads,
        TypeError,
        RangeError,
    };
    struct Case
    {
        const char* label;
        Metadata metadata;
        // A plain function pointer is enough because the lambdas stored here capture nothing; a
        // capturing lambda would not convert.
        void (*read)(const Metadata&);
        Outcome expected;
    };
    // The result is thrown away, since the table below only asks whether the read throws and what.
    const auto sources = [](const Metadata& m) { (void)getSources(m); };
    const auto appSpaceSize = [](const Metadata& m) { (void)getAppSpaceSize(m); };
    // Builds the text by joining, so the caller passes a complete JSON object for the members. The
    // three closing braces end APP_SPACE, "structs" and the document, in that order.
    const auto appSpace = [](const char* members)
    { return Metadata(std::string(R"({"structs": {"APP_SPACE": {"members": )") + members + "}}}"); };
    // Kept in a variable because it is used twice: in the table, to show that it reads, and after
    // the loop, to check the values.
    const auto atTheEnds
        = withDeviceSection(R"({"sources": [{"router-pin": -2147483648}, {"router-pin": 2147483647}]})");
    // The split follows how the number is written. 2.0 is whole and would fit, yet it is a type
    // error because JSON holds it as floating point, and so is 1e10. 2147483648 is an integer one
    // above the 32-bit signed maximum, so it is a range error.
    const Case cases[] = {
        { "router pin 1e70", withDeviceSection(R"({"sources": [{"router-pin": 1e70}]})"), sources, Outcome::TypeError },
        { "router pin written as 2.0", withDeviceSection(R"({"sources": [{"router-pin": 2.0}]})"), sources,
            Outcome::TypeError },
        { "router pin above 32 bits", withDeviceSection(R"({"sources": [{"router-pin": 2147483648}]})"), sources,
            Outcome::RangeError },
        { "router pin below 32 bits", withDeviceSection(R"({"sources": [{"router-pin": -2147483649}]})"), sources,
            Outcome::RangeError },
        { "router pin at the 32-bit ends", atTheEnds, sources, Outcome::Reads },
        { "peak index 1e10", withDeviceSection(R"({"sources": [{"peak-index": 1e10}]})"), sources, Outcome::TypeError },
        { "largest unsigned mixer index",
            withDeviceSection(R"({"sources": [{"mixer-input-index": 18446744073709551615}]})"), sources,
            Outcome::RangeError },
        { "mixer output index -1e30", withDeviceSection(R"({"destinations": [{"mixer-output-index": -1e30}]})"),
            [](const Metadata& m) { (void)getDestinations(m); }, Outcome::TypeError },
        { "control index 1e70",
            withDeviceSection(R"({"sources": [{"controls": {"air": {"member": "air", "index": 1e70}}}]})"), sources,
            Outcome::TypeError },
        { "clock id above 32 bits", withDeviceSection(R"({"clocks": [{"id": 4294967296}]})"),
            [](const Metadata& m) { (void)getClocks(m); }, Outcome::RangeError },
        { "sample rate 1e70", withDeviceSection(R"({"available-sample-rates": [1e70]})"),
            [](const Metadata& m) { (void)getAvailableSampleRates(m); }, Outcome::TypeError },
        { "app-space offset 1e30", appSpace(R"({"m": {"offset": 1e30, "size": 1}})"), appSpaceSize,
            Outcome::TypeError },
        { "negative app-space size", appSpace(R"({"m": {"offset": 0, "size": -1}})"), appSpaceSize,
            Outcome::RangeError },
    };
    for (const auto& c : cases)
    {
        // Adds the label to a failure message; without it a failing row could not be told from the
        // others.
        SCOPED_TRACE(c.label);
        switch (c.expected)
        {
            case Outcome::Reads:
                EXPECT_NO_THROW(c.read(c.metadata));
                break;
            case Outcome::TypeError:
                EXPECT_THROW(c.read(c.metadata), json::type_error);
                break;
            case Outcome::RangeError:
                EXPECT_THROW(c.read(c.metadata), json::out_of_range);
                break;
        }
    }
    // Not throwing is not enough, as a clamped or wrapped value would also pass the table. Both
    // ends must arrive unchanged.
    const auto ends = getSources(atTheEnds);
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_EQ(ends[0].routerPin.value, std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(ends[1].routerPin.value, std::numeric_limits<std::int32_t>::max());
    // The offset is the largest 64-bit value, so adding the size 1 would wrap to 0 and make the
    // space look empty. The end stays at the maximum instead.
    EXPECT_EQ(getAppSpaceSize(appSpace(R"({"m": {"offset": 18446744073709551615, "size": 1}})")),
        std::numeric_limits<std::uint64_t>::max());
}

TEST(Metadata, ListsWalkValuesAsTheJsonLibraryDoes)
{
    const auto metadata = withDeviceSection(R"({
        "mixes": {"b": {"name": "B", "mixer-source-left": "L", "mixer-source-right": "R"}, "a": {"name": "A"}},
        "clocks": {"name": "Internal", "id": 1},
        "stereo-sources": null,
        "stereo-destinations": [{"name": "Main", "left": "1", "right": "2", "controls": {}}],
        "available-sample-rates": [44100, 0, -1]})");
    // "mixes" is an object, so its values are walked in key order: "a" comes first although the
    // text writes "b" first. The keys themselves are dropped, and the name comes from inside each
    // value.
    const auto mixes = getMixes(metadata);
    ASSERT_EQ(mixes.size(), 2u);
    EXPECT_EQ(mixes[0].name, "A");
    EXPECT_EQ(mixes[1], (Mix { "B", "L", "R" }));
    // A lone object is walked as its values, so a clock written without a list reads as garbage
    // records of defaults rather than as one clock.
    EXPECT_EQ(getClocks(metadata).size(), 2u);
    // A null list is empty, just as a missing one is.
    EXPECT_TRUE(getStereoSources(metadata).empty());
    EXPECT_EQ(getStereoDestinations(metadata), (std::vector<StereoPair> { { "Main", "1", "2", {} } }));
    // The -1 becomes 0 Hz and keeps its place in the list, unlike a negative app-space size, which
    // throws.
    EXPECT_EQ(getAvailableSampleRates(metadata),
        (std::vector<utils::Hertz> { utils::Hertz(44100), utils::Hertz(0), utils::Hertz(0) }));
}

TEST(Metadata, WrittenChannelsDropPeakIndexAndStaticSource)
{
    const Channel channel {
        .name = "In",
        .type = { "analogue" },
        .routerPin = { 129 },
        .controls = { { "air", { "air", 1 } } },
        .peakIndex = 4,
        .mixerIndex = MixerOutputIndex { 3 },
        .staticSource = "Host",
    };
    // The conversion runs the library's to_json hook for Channel. A control is written with
    // "struct": "APP_SPACE", though the field set above holds only a member name and an index.
    const json written = channel;
    EXPECT_EQ(written, json::parse(R"({"name": "In", "type": "analogue", "router-pin": 129, "mixer-output-index": 3,
        "controls": {"air": {"struct": "APP_SPACE", "member": "air", "index": 1}}})"));
    // Reading back gives the same channel except for the two fields that are not written, so they
    // are cleared before the comparison.
    auto expected = channel;
    expected.peakIndex.reset();
    expected.staticSource.reset();
    EXPECT_EQ(written.get<Channel>(), expected);
    EXPECT_EQ(json(Clock { "Internal", 2 }), json::parse(R"({"name": "Internal", "id": 2})"));
    EXPECT_EQ(json(StereoPair { "Main", "1", "2", {} }).get<StereoPair>(), (StereoPair { "Main", "1", "2", {} }));
}

TEST(Metadata, AppSpaceSizeIsTheFurthestMemberEnd)
{
    const Metadata metadata(R"({"structs": {"APP_SPACE": {"members":
        {"a": {"offset": 0, "size": 4}, "b": {"offset": 8, "size": 2}, "c": {"offset": 100}, "d": 3}}}})");
    // The ends are 0 + 4 = 4 for "a" and 8 + 2 = 10 for "b", so the size is 10. "c" has no size
    // and "d" is not an object; had "c" counted, its offset 100 would have won.
    EXPECT_EQ(getAppSpaceSize(metadata), 10u);
    EXPECT_EQ(getAppSpaceSize(Metadata(R"({"structs": {"APP_SPACE": {"members": null}}})")), 0u);
}

TEST(Metadata, ShortNameStartsAtTheFirstDigit)
{
    struct Case
    {
        const char* name;
        const char* shortName;
    };
    // Everything from the first ASCII digit onwards is kept, so "ADAT 10-11" gives "10-11", dash
    // included. The escaped bytes are not ASCII digits and are passed over, which leaves "2". A
    // name without a digit gives an empty text.
    const Case cases[] = {
        { "Analogue 1", "1" },
        { "Mix A", "" },
        { "ADAT 10-11", "10-11" },
        { "\xd9\xa3 x2", "2" },
        { "", "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(getShortNameFromName(c.name), c.shortName);
    }
}

TEST(Metadata, ControlMapsOfAChannelObject)
{
    const auto channel = json::parse(R"({"controls": {"inst": {"member": "instrument", "index": 1}, "x": 4}})");
    // A control whose value is not an object keeps its entry with a default field, so "x" is still
    // in the map. A channel without controls gives an empty map.
    EXPECT_EQ(buildControlMapForChannel(channel),
        (ControlMap { { "inst", { "instrument", 1 } }, { "x", AppSpaceField {} } }));
    EXPECT_TRUE(buildControlMapForChannel(json::object()).empty());
    EXPECT_EQ(
        getAppSpaceFieldForControl(json::parse(R"({"member": "air", "index": "1"})")), (AppSpaceField { "air", 0 }));
}

} // namespace metadataTests
