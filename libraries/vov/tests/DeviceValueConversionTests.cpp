#include "vov/conversions/DeviceValueConversions.h"
#include "vov/conversions/MixerChannelParamsConversions.h"

#include "kdp/AppSpace.h"

#include "../../kdp/tests/AppSpaceFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sstream>
#include <string>

namespace deviceValueConversionTests
{

using namespace kdp::appspace;
using appspacetest::document;
using appspacetest::raw;

namespace
{

using Params = t4gmixer::ChannelParams;

std::string show(const Value& value)
{
    std::ostringstream out;
    PrintTo(value, &out);
    return out.str();
}

template <typename E>
std::string show(E value) requires std::is_enum_v<E>
{
    return std::to_string(static_cast<int>(value));
}

template <typename T>
std::string show(const std::optional<T>& value)
{
    return value ? show(*value) : "none";
}

std::string show(vov::HardwareRevision revision)
{
    return "revision " + std::to_string(revision.value);
}

std::string show(vov::XmosToolsVersion version)
{
    return "tools " + std::to_string(version.value);
}

std::string show(const utils::Level& level)
{
    std::ostringstream out;
    out << "gain " << level.toGain();
    return out.str();
}

std::string show(const vov::AudioConfig& config)
{
    return std::string(config.dualAdatModeEnabled ? "D" : "-") + (config.adat2OpticalSpdifInputEnabled ? "I" : "-")
        + (config.adat2OpticalSpdifOutputEnabled ? "O" : "-");
}

std::string show(const vov::kdp::OutputGroupEntry& entry)
{
    std::string text = "map " + std::to_string(entry.map) + " sources";
    for (const auto source : entry.sources)
        text += " " + std::to_string(source);
    text += " trims";
    for (const auto& trim : entry.trims)
        text += " " + show(trim);
    return text;
}

std::string show(const Params& p)
{
    std::ostringstream out;
    out << p.levelDb << "dB pan " << p.pan << " m" << int(p.mute) << " s" << int(p.solo) << " e"
        << int(p.effectiveMute);
    return out.str();
}

template <typename T>
std::string show(const utils::Result<T>& result)
{
    return result ? show(*result) : std::string("error: ") + result.error().what();
}

template <typename T>
std::string read(const Value& value)
{
    return show(ValueConverter<T>::fromValue(value));
}

const Value noKeys = ArrayValue {};
const Value lowAndMedium = ArrayValue { { EnumKey("eBrightness_Low") }, { EnumKey("eBrightness_Medium") } };
const Value callAndStreaming = ArrayValue { { EnumKey("eStreamingMode") }, { EnumKey("eVideoCallMode") } };

// Fields in the order the firmware declares them; the nested form keeps the states as bits.
const Struct nestedRecord("nested", 3,
    { { "levelDb", Int8 {}, 0, 1 }, { "pan", Int8 {}, 1, 1 },
        { "muteStates", NamedBitSet(Uint8 {}, { { 0, "mute" }, { 1, "solo" }, { 2, "effectiveMute" } }), 2, 1 } });
const Struct flatRecord("flat", 6,
    { { "levelDb", Int16 {}, 0, 2 }, { "pan", Int8 {}, 2, 1 }, { "mute", Bool {}, 3, 1 }, { "solo", Bool {}, 4, 1 },
        { "effectiveMute", Bool {}, 5, 1 } });
const Struct unsignedLevelRecord("odd", 5, { { "levelDb", Uint8 {}, 0, 1 }, { "pan", Int32 {}, 1, 4 } });

const Params loudRightMuted { 2.5f, 0.5f, t4gmixer::Mute::on, t4gmixer::Solo::off, t4gmixer::Mute::on };

struct Case
{
    const char* what;
    std::function<std::string()> actual;
    std::string expected;
};

const Case conversionCases[] = {
    // Enumerator keys: the first key of the table present wins; none gives the fallback.
    { "no brightness key reads high", [] { return read<vov::LedBrightness>(noKeys); }, "2" },
    { "low and medium read medium", [] { return read<vov::LedBrightness>(lowAndMedium); }, "1" },
    { "a number matching no enumerator reads high", [] { return read<vov::LedBrightness>(std::uint8_t(9)); }, "2" },
    { "brightness writes its key", [] { return show(Value::from(vov::LedBrightness::low)); },
        "enumkey \"eBrightness_Low\"" },
    { "an unlisted streaming key reads off", [] { return read<vov::StreamingMode>(EnumKey("eOther")); }, "0" },
    { "video call comes before streaming", [] { return read<vov::StreamingMode>(callAndStreaming); }, "1" },
    { "streaming writes its key", [] { return show(Value::from(vov::StreamingMode::streaming)); },
        "enumkey \"eStreamingMode\"" },

    // Remapped integers.
    { "input type 3 is refused", [] { return read<utils::expected<vov::InputType, utils::Error>>(std::int32_t(3)); },
        "error: unexpected value for input type: 3" },
    { "input type true is line", [] { return read<utils::expected<vov::InputType, utils::Error>>(true); }, "0" },
    { "input type 0 is the third type",
        [] { return read<utils::expected<vov::InputType, utils::Error>>(std::uint8_t(0)); }, "2" },
    { "input type 2 is instrument", [] { return read<utils::expected<vov::InputType, utils::Error>>(std::uint8_t(2)); },
        "1" },
    { "an input type key is refused with its type name",
        [] { return read<utils::expected<vov::InputType, utils::Error>>(EnumKey("eLine")); },
        "error: expected an int, got: enumkey" },
    { "line is stored as 1", [] { return show(Value::from(vov::InputType::line)); }, "int32 1" },
    { "the third type is stored as 0", [] { return show(Value::from(vov::InputType::microphone)); }, "int32 0" },
    { "Velvane 0 is off", [] { return read<std::optional<vov::VelvaneMode>>(std::uint8_t(0)); }, "none" },
    { "Velvane 7 is off", [] { return read<std::optional<vov::VelvaneMode>>(std::uint8_t(7)); }, "none" },
    { "Velvane 2 is presence and drive", [] { return read<std::optional<vov::VelvaneMode>>(std::uint8_t(2)); }, "1" },
    { "Velvane off is stored as 0", [] { return show(Value::from(std::optional<vov::VelvaneMode> {})); }, "int32 0" },
    { "Velvane presence is stored as 1", [] { return show(Value::from(std::optional(vov::VelvaneMode::presence))); },
        "int32 1" },
    { "toggle 1 is on", [] { return show(convert<vov::PreampControlToggle>(std::uint8_t(1))); }, "1" },
    { "toggle 2 is on", [] { return show(convert<vov::PreampControlToggle>(std::uint8_t(2))); }, "1" },
    { "toggle 3 is off", [] { return show(convert<vov::PreampControlToggle>(std::uint8_t(3))); }, "0" },
    { "toggle key is off", [] { return show(convert<vov::PreampControlToggle>(EnumKey("eOn"))); }, "0" },
    { "toggle on is requested as 2", [] { return show(Value::from(vov::PreampControlToggle::on)); }, "int32 2" },
    { "toggle off is requested as 3", [] { return show(Value::from(vov::PreampControlToggle::off)); }, "int32 3" },

    // Identity, with the failure inside the value.
    { "revision 0xFFFFFFFF is no revision",
        [] { return read<utils::expected<vov::HardwareRevision, utils::Error>>(std::uint32_t(0xFFFFFFFF)); },
        "error: hardware revision not specified" },
    { "revision 0xFFFFFFFE is a revision",
        [] { return read<utils::expected<vov::HardwareRevision, utils::Error>>(std::uint32_t(0xFFFFFFFE)); },
        "revision -2" },
    { "a revision key is refused with the reason",
        [] { return read<utils::expected<vov::HardwareRevision, utils::Error>>(EnumKey("eRev")); },
        "error: failed to read hardware revision: variant(value is not of the expected type)" },
    { "a tool-chain version struct is refused with the reason",
        [] { return read<utils::expected<vov::XmosToolsVersion, utils::Error>>(ObjectValue {}); },
        "error: failed to read XMOS Tools version: variant(value is not of the expected type)" },
    { "a tool-chain version is any number",
        [] { return read<utils::expected<vov::XmosToolsVersion, utils::Error>>(std::int32_t(151)); }, "tools 151" },

    // Whole decibels.
    { "-128 dB reads as silence", [] { return read<utils::Level>(std::int32_t(-128)); }, "gain 0" },
    { "-6 dB reads as its gain", [] { return read<utils::Level>(std::int8_t(-6)); },
        show(utils::Level(static_cast<float>(std::pow(10.0, -0.3)))) },
    { "a key reads as 0 dB", [] { return read<utils::Level>(EnumKey("eTrim")); }, "gain 1" },
    { "gain 0.5 is written as -6", [] { return show(Value::from(utils::Level(0.5f))); }, "int32 -6" },
    { "silence is written as -128", [] { return show(Value::from(utils::Level(0.0f))); }, "int32 -128" },
    { "a tiny gain is floored at -128", [] { return show(Value::from(utils::Level(1e-9f))); }, "int32 -128" },

    // Audio configuration.
    { "a struct lacking one flag reads all off",
        []
        {
            return read<vov::AudioConfig>(
                ObjectValue { { "dualAdatModeEnabled", true }, { "adat2OpticalSpdifInputEnabled", true } });
        },
        "---" },
    { "the number 5 is dual ADAT and S/PDIF out", [] { return read<vov::AudioConfig>(std::uint8_t(5)); }, "D-O" },
    { "a key reads all off", [] { return read<vov::AudioConfig>(EnumKey("eAdat")); }, "---" },
    { "all on for a named bit set is a struct",
        [] {
            return show(serialise(vov::AudioConfig { true, true, true }, NamedBitSet(Uint8 {})));
        },
        "object {\"adat2OpticalSpdifInputEnabled\":true,\"adat2OpticalSpdifOutputEnabled\":true,"
        "\"dualAdatModeEnabled\":true}" },
    { "all on for an 8-bit integer is the number 7",
        [] {
            return show(serialise(vov::AudioConfig { true, true, true }, Int8 {}));
        },
        "int32 7" },

    // Output group entries.
    { "a source that is a key empties the sources and keeps the rest",
        []
        {
            return read<vov::kdp::OutputGroupEntry>(ObjectValue { { "map", std::uint16_t(5) },
                { "sources", ArrayValue { { std::int32_t(3) }, { EnumKey("eMuted") } } },
                { "trims", ArrayValue { { std::int8_t(-128) }, { EnumKey("eTrim") } } } });
        },
        "map 5 sources trims gain 0 gain 1" },
    { "an entry that is no struct is empty", [] { return read<vov::kdp::OutputGroupEntry>(std::uint8_t(3)); },
        "map 0 sources trims" },
    { "an entry is written as map, sources and trims",
        [] {
            return show(Value::from(vov::kdp::OutputGroupEntry { 3, { 1, -2 }, { utils::Level(0.5f) } }));
        },
        "object {\"map\":3,\"sources\":[1,-2],\"trims\":[-6]}" },

    // Mixer records.
    { "a record without level or pan reads -128 dB, centred", [] { return read<Params>(ObjectValue {}); },
        "-128dB pan 0 m0 s0 e0" },
    { "a flat record reads its own states",
        []
        {
            return read<Params>(ObjectValue { { "levelDb", std::int8_t(-3) }, { "pan", std::int8_t(127) },
                { "mute", true }, { "solo", false }, { "effectiveMute", true } });
        },
        "-3dB pan 1 m1 s0 e1" },
    { "nested states holding only mute",
        [] {
            return read<Params>(ObjectValue { { "muteStates", ObjectValue { { "mute", true } } } });
        },
        "-128dB pan 0 m1 s0 e0" },
    { "a mix that is no array is empty",
        [] { return std::to_string(ValueConverter<std::vector<Params>>::fromValue(ObjectValue {}).size()); }, "0" },
    { "a record for a nested member", [] { return show(serialise(loudRightMuted, nestedRecord)); },
        "object {\"levelDb\":3,\"muteStates\":{\"effectiveMute\":true,\"mute\":true,\"solo\":false},\"pan\":63}" },
    { "a record for a flat member", [] { return show(serialise(loudRightMuted, flatRecord)); },
        "object {\"effectiveMute\":true,\"levelDb\":3,\"mute\":true,\"pan\":63,\"solo\":false}" },
    { "an unsigned level field is not produced", [] { return show(serialise(loudRightMuted, unsignedLevelRecord)); },
        "object {\"pan\":63}" },
    { "-0.5 dB is written as -1",
        [] {
            return show(serialise(Params { -0.5f, 0.0f }, nestedRecord));
        },
        "object {\"levelDb\":-1,\"muteStates\":{\"effectiveMute\":false,\"mute\":false,\"solo\":false},\"pan\":0}" },
    { "a level and pan beyond an 8-bit field are held at its ends",
        [] {
            return show(serialise(Params { -200.0f, 5.0f }, nestedRecord));
        },
        "object "
        "{\"levelDb\":-128,\"muteStates\":{\"effectiveMute\":false,\"mute\":false,\"solo\":false},\"pan\":127}" },
    { "one record to an array member is refused",
        [] { return show(serialise(loudRightMuted, Array(2, nestedRecord))); },
        "error: unexpected type in App Space for mixer channel params" },
    { "a mix to a single record is refused",
        [] { return show(serialise(std::vector<Params> { loudRightMuted }, nestedRecord)); },
        "error: expected an array type" },
    { "an empty mix is an empty array", [] { return show(serialise(std::vector<Params> {}, Array(4, nestedRecord))); },
        "array []" },
};

} // namespace

TEST(DeviceValueConversions, ReadAndWriteEachTypeAsTheDeviceKeepsIt)
{
    for (const auto& c : conversionCases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.actual(), c.expected);
    }
}

// Against the formulas computed apart, in single precision as the device layer works.
TEST(DeviceValueConversions, EveryStoredPanReadsAndWritesByTheFormula)
{
    const auto roundHalfAway = [](float x) { return std::trunc(x + std::copysign(0.49999997f, x)); };
    for (int stored = -128; stored <= 127; ++stored)
    {
        SCOPED_TRACE(stored);
        const float expectedPan = roundHalfAway((float(stored + 128) * 2.0f / 255.0f - 1.0f) * 100.0f) / 100.0f;
        const auto params = ValueConverter<Params>::fromValue(ObjectValue { { "pan", std::int8_t(stored) } });
        EXPECT_EQ(params.pan, expectedPan);

        const auto written = serialise(params, nestedRecord);
        ASSERT_TRUE(written);
        const auto writtenPan = written->field<std::int32_t>("pan");
        ASSERT_TRUE(writtenPan);
        const int expectedStored = expectedPan == 0.0f ? 0 : int(roundHalfAway((expectedPan + 1) * 255 * 0.5f - 128));
        EXPECT_EQ(*writtenPan, expectedStored);
        EXPECT_LE(std::abs(*writtenPan - stored), 1);
        // Once written, a position reads back as itself.
        EXPECT_EQ(ValueConverter<Params>::fromValue(*written).pan, params.pan);
    }
    EXPECT_EQ(panToStored(0.5f), 63);
    EXPECT_EQ(panFromStored(63), 0.5f);
    EXPECT_EQ(panToStored(-1.0f), -128);
    EXPECT_EQ(panToStored(1.0f), 127);
}

namespace
{

// brightness [0], inputType [1], revision [2, 6), configBits [6], configSet [7], nestedMix [8, 14),
// flatMix [14, 20).
const char* const members = R"({
    "brightness": {"type": "eBrightness", "offset": 0, "size": 1},
    "inputType": {"type": "uint8", "offset": 1, "size": 1},
    "revision": {"type": "uint32", "offset": 2, "size": 4},
    "configBits": {"type": "int8", "offset": 6, "size": 1},
    "configSet": {"type": "uint8", "offset": 7, "size": 1, "bits": {"dualAdatModeEnabled": 0,
                  "adat2OpticalSpdifInputEnabled": 1, "adat2OpticalSpdifOutputEnabled": 2}},
    "nestedMix": {"type": "nested", "offset": 8, "size": 6, "array-shape": [2]},
    "flatMix": {"type": "flat", "offset": 14, "size": 6, "array-shape": [2]}})";

const char* const structs = R"({
    "nested": {"members": {"levelDb": {"type": "int8", "offset": 0, "size": 1},
                           "pan": {"type": "int8", "offset": 1, "size": 1},
                           "muteStates": {"type": "uint8", "offset": 2, "size": 1,
                                          "bits": {"mute": 0, "solo": 1, "effectiveMute": 2}}}},
    "flat": {"members": {"levelDb": {"type": "int8", "offset": 0, "size": 1},
                         "mute": {"type": "bool", "offset": 1, "size": 1},
                         "pan": {"type": "int8", "offset": 2, "size": 1}}}})";

const char* const enums = R"({"eBrightness": {"type": "uint8",
    "enumerators": {"eBrightness_Low": 0, "eBrightness_Medium": 1, "eBrightness_High": 2}}})";

class TypedDeviceValues : public ::testing::Test
{
protected:
    TypedDeviceValues()
    {
        device.memory->writeSilently(0, raw({ 1, 2, 0xFF, 0xFF, 0xFF, 0xFF }));
        appSpace = std::make_unique<kdp::AppSpace>(*device.device, metadata);
    }

    kdp::metadata::Metadata metadata = document(members, structs, enums);
    appspacetest::EmulatedAppSpaceDevice device { metadata };
    std::unique_ptr<kdp::AppSpace> appSpace;
};

} // namespace

TEST_F(TypedDeviceValues, ReadThroughTheAppSpaceWithConversionFailuresInsideTheValue)
{
    EXPECT_EQ(appSpace->get<vov::LedBrightness>("brightness"), vov::LedBrightness::medium);
    const auto type = appSpace->get<utils::expected<vov::InputType, utils::Error>>("inputType");
    ASSERT_TRUE(type);
    EXPECT_EQ(*type, vov::InputType::instrument);
    const auto revision = appSpace->get<utils::expected<vov::HardwareRevision, utils::Error>>("revision");
    ASSERT_TRUE(revision);
    ASSERT_FALSE(*revision);
    EXPECT_EQ(revision->error().what(), "hardware revision not specified");
}

TEST_F(TypedDeviceValues, WritesTakeTheShapeOfTheMembersDeclaredType)
{
    ASSERT_TRUE(appSpace->set("configBits", vov::AudioConfig { true, false, true }));
    ASSERT_TRUE(appSpace->set("configSet", vov::AudioConfig { false, true, true }));
    ASSERT_TRUE(appSpace->set("brightness", vov::LedBrightness::high));
    EXPECT_EQ(device.memory->read(6, 2), raw({ 0x05, 0x06 }));
    EXPECT_EQ(device.memory->read(0, 1), raw({ 2 }));

    const std::vector<Params> mix { loudRightMuted, Params { -0.5f, -1.0f, t4gmixer::Mute::off, t4gmixer::Solo::on } };
    ASSERT_TRUE(appSpace->set("nestedMix", mix));
    ASSERT_TRUE(appSpace->set("flatMix", mix));
    //                                    level pan  states level pan states
    EXPECT_EQ(device.memory->read(8, 6), raw({ 3, 63, 0x05, 0xFF, 0x80, 0x02 }));
    // The flat member declares no solo and no effective mute: only what it declares is written.
    EXPECT_EQ(device.memory->read(14, 6), raw({ 3, 1, 63, 0xFF, 0, 0x80 }));

    EXPECT_EQ(appSpace->get<std::vector<Params>>("nestedMix"),
        (std::vector<Params> { { 3.0f, 0.5f, t4gmixer::Mute::on, t4gmixer::Solo::off, t4gmixer::Mute::on },
            { -1.0f, -1.0f, t4gmixer::Mute::off, t4gmixer::Solo::on, t4gmixer::Mute::off } }));
    EXPECT_EQ(appSpace->get<Params>("flatMix", { 0 }),
        (Params { 3.0f, 0.5f, t4gmixer::Mute::on, t4gmixer::Solo::off, t4gmixer::Mute::off }));
}

} // namespace deviceValueConversionTests
