/*
 * Checks the conversion between Value objects and the raw bytes of a member, in both directions.
 * serialise() has two forms: one changes a byte vector in place, the other takes a read-only image
 * and a view and returns a Slice to send. Both start from the bytes already there, because parts a
 * value does not cover must survive the write. checkValueFitsType() is a separate and stricter
 * test for integers, which serialise() itself would cut to size. deserialise() is the way back,
 * with its own typed errors.
 */
#include "AppSpaceFixture.h"

#include "kdp/appspace/Deserialiser.h"
#include "kdp/appspace/Serialiser.h"

#include <gtest/gtest.h>

#include <variant>

namespace valueCodecTests
{

using namespace kdp::appspace;
using appspacetest::bytes;

namespace
{

// Three packed bytes, with the 16-bit field at the odd offset 1.
const Struct pair3("pair3", 3, { { "a", Uint8 {}, 0, 1 }, { "b", Uint16 {}, 1, 2 } });
const Enum onOff("eOnOff", Uint8 {}, { { EnumKey("off"), 0 }, { EnumKey("on"), 1 } });
const NamedBitSet muteSolo(Uint8 {}, { { 0, "mute" }, { 1, "solo" } });

ObjectValue object(std::initializer_list<ObjectValue::Field> fields)
{
    return ObjectValue(fields);
}

// Builds count booleans that are true at the positions listed in set, so bits({ 0, 9 }, 10) is ten
// elements with the first and the last one true.
ArrayValue bits(std::initializer_list<int> set, int count)
{
    ArrayValue array;
    for (int i = 0; i < count; ++i)
        addElement(array, std::find(set.begin(), set.end(), i) != set.end());
    return array;
}

// The elements keep the types they are given, so plain literals become int32 values; where the
// exact type matters, callers cast.
ArrayValue array(std::initializer_list<Value> values)
{
    ArrayValue result;
    for (const auto& v : values)
        addElement(result, v);
    return result;
}

// Places the member at offset 0, so its bytes are the whole image.
Member memberOf(Type type, std::size_t size, std::optional<ValueRange> range = std::nullopt)
{
    return Member { "m", { 0, size }, std::move(type), std::nullopt, {}, {}, false, range, std::nullopt };
}

} // namespace

TEST(ValueSerialiser, WritesEveryTypeAndRefusesWhatItCannotHold)
{
    struct Case
    {
        const char* what;
        Type type;
        // The bytes in place before the write. They are filled with non-zero patterns where a case
        // has to show what is left untouched.
        std::vector<std::byte> cached;
        Value value;
        // The position within a bit array, needed when the type is a single Bit, since a byte
        // offset alone cannot address one.
        std::optional<int> index;
        // The bytes after the write, or the reason after "Could not serialise. ".
        std::variant<std::vector<std::byte>, std::string> expected;
    };
    // Integers are cut to the target's width, so 300 (0x12C) leaves 0x2C. In a bit array, element
    // n is bit n % 8 of byte n / 8: elements 0 and 9 give the bytes 1 and 2. Clearing ten elements
    // of FF FF leaves 00 FC, because the last six bits belong to no element. Struct fields that
    // are not mentioned keep their bytes, but an object written to a named bit set replaces the
    // whole set: 2 (solo) becomes 1 (mute).
    const Case cases[] = {
        { "true as int32", Int32 {}, bytes({ 9, 9, 9, 9 }), true, {}, bytes({ 1, 0, 0, 0 }) },
        { "2 as bool", Bool {}, bytes({ 0 }), std::uint32_t(2), {}, bytes({ 1 }) },
        { "-1 as uint16", Uint16 {}, bytes({ 0, 0 }), std::int8_t(-1), {}, bytes({ 0xFF, 0xFF }) },
        { "300 as uint8 keeps the low byte", Uint8 {}, bytes({ 0 }), std::int32_t(300), {}, bytes({ 0x2C }) },
        { "200 as int16", Int16 {}, bytes({ 0, 0 }), std::uint8_t(200), {}, bytes({ 0xC8, 0 }) },
        { "key as uint8", Uint8 {}, bytes({ 0 }), EnumKey("x"), {},
            "Cannot serialise value of type 'enumkey' to location expecting 'uint8'" },
        { "key as bool", Bool {}, bytes({ 0 }), EnumKey("x"), {},
            "Cannot serialise value of type 'enumkey' to location expecting 'bool'" },
        { "number as array takes the element's name", Array(3, Uint8 {}), bytes({ 0, 0, 0 }), std::int32_t(1), {},
            "Cannot serialise value of type 'int32' to location expecting 'uint8'" },
        { "short array", Array(4, Uint8 {}), bytes({ 0, 0, 0, 0 }), array({ 1, 2, 3 }), {}, "array sizes don't match" },
        { "array of structs keeps the bytes no field covers", Array(2, Struct("s", 2, { { "a", Uint8 {}, 0, 1 } })),
            bytes({ 0xAA, 0xBB, 0xCC, 0xDD }),
            array({ object({ { "a", std::uint8_t(1) } }), object({ { "a", std::uint8_t(2) } }) }), {},
            bytes({ 1, 0xBB, 2, 0xDD }) },
        { "one field of a struct", pair3, bytes({ 0x11, 0x22, 0x33 }), object({ { "b", std::int32_t(5) } }), {},
            bytes({ 0x11, 5, 0 }) },
        { "empty object changes nothing", pair3, bytes({ 0x11, 0x22, 0x33 }), ObjectValue {}, {},
            bytes({ 0x11, 0x22, 0x33 }) },
        { "unknown field", pair3, bytes({ 0, 0, 0 }), object({ { "c", 1 } }), {}, "Field c not found in struct" },
        { "window shorter than the field", pair3, bytes({ 0, 0 }), object({ { "b", 1 } }), {},
            "could not write to stream" },
        { "bit array in a struct sits at its offset", Struct("flags", 4, { { "f", Array(10, Bit {}), 2, 2 } }),
            bytes({ 0, 0, 0, 0 }), object({ { "f", bits({ 0, 9 }, 10) } }), {}, bytes({ 0, 0, 1, 2 }) },
        { "rows of a bit array start on byte boundaries", Array(2, Array(10, Bit {})), bytes({ 0, 0, 0, 0 }),
            array({ bits({}, 10), bits({ 1 }, 10) }), {}, bytes({ 0, 0, 2, 0 }) },
        { "bits beyond the last element keep their value", Array(10, Bit {}), bytes({ 0xFF, 0xFF }), bits({}, 10), {},
            bytes({ 0, 0xFC }) },
        { "element 3 of a bit array", Bit {}, bytes({ 0, 0x80 }), true, 3, bytes({ 8, 0x80 }) },
        { "bit without an index", Bit {}, bytes({ 0 }), true, {}, "can't serialise a bit without an index" },
        { "named bits replace the whole set", muteSolo, bytes({ 2 }), object({ { "mute", true } }), {}, bytes({ 1 }) },
        { "named bit that is no boolean", muteSolo, bytes({ 0 }), object({ { "mute", 1 } }), {}, "expected a boolean" },
        { "unknown named bit", muteSolo, bytes({ 0 }), object({ { "x", true } }), {}, "'x' not found in bitset" },
        { "a number is the raw mask", muteSolo, bytes({ 0 }), std::uint32_t(0x1FF), {}, bytes({ 0xFF }) },
        { "bit beyond any mask", NamedBitSet(Uint32 {}, { { 40, "far" } }), bytes({ 0, 0, 0, 0 }),
            object({ { "far", true } }), {}, "bitset set argument out of range" },
        { "enum key", onOff, bytes({ 0 }), EnumKey("on"), {}, bytes({ 1 }) },
        { "unknown enum key", onOff, bytes({ 0 }), EnumKey("maybe"), {}, "no matching enumerator found for 'maybe'" },
        { "number as enum", onOff, bytes({ 0 }), std::int32_t(1), {},
            "Cannot serialise value of type 'int32' to location expecting 'eOnOff'" },
        { "enum without an underlying type", Enum("eLoose", std::nullopt, { { EnumKey("on"), 1 } }), bytes({ 0 }),
            EnumKey("on"), {}, "enum 'eLoose' has no underlying type to write" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A copy, since serialise() changes the vector it is given and the cases are const.
        auto written = c.cached;
        const auto result = serialise(written, c.value, c.type, c.index);
        // The alternative held by the variant decides the outcome: bytes stand for success, text
        // for a refusal.
        if (const auto* expected = std::get_if<std::vector<std::byte>>(&c.expected))
        {
            ASSERT_TRUE(result) << result.error().what();
            EXPECT_EQ(written, *expected);
        }
        else
        {
            ASSERT_FALSE(result);
            EXPECT_EQ(result.error().what(), "Could not serialise. " + std::get<std::string>(c.expected));
            EXPECT_TRUE(result.error().is<SerialisationError>());
        }
    }
}

// The member's own range is checked before the type. That is why an enum key aimed at a uint8 with
// a range reports the range, not the type mismatch it reports without one.
TEST(ValueSerialiser, ChecksTheMembersRangeBeforeTheType)
{
    struct Case
    {
        Type type;
        ValueRange range;
        Value value;
        const char* expected;
    };
    // Both ends belong to the range, so 10 passes in { 0, 10 }. A boolean counts as a number: true
    // is 1 and falls below { 2, 5 }. Arrays are searched through each level of nesting, and a bad
    // element has its own message. Enum keys for an enum and named bits for a bit set pass
    // whatever the range says.
    const Case cases[] = {
        { Uint8 {}, { 0, 10 }, std::int32_t(10), "succeeded" },
        { Uint8 {}, { 0, 10 }, std::int32_t(11), "Could not serialise. Value is out of range." },
        { Uint8 {}, { 0, 10 }, std::int32_t(-1), "Could not serialise. Value is out of range." },
        { Uint8 {}, { 2, 5 }, true, "Could not serialise. Value is out of range." },
        { Uint8 {}, { 0, 10 }, EnumKey("x"), "Could not serialise. Value is out of range." },
        { Array(3, Uint8 {}), { 0, 10 }, array({ 1, 20, 3 }), "Could not serialise. Value in array is out of range." },
        { Array(2, Array(2, Uint8 {})), { 0, 10 }, array({ array({ 1, 2 }), array({ 3, 40 }) }),
            "Could not serialise. Value in array is out of range." },
        { onOff, { 5, 6 }, EnumKey("off"), "succeeded" },
        { muteSolo, { 5, 6 }, object({ { "mute", true } }), "succeeded" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(getName(c.type) + " " + std::string(c.value.typeName()));
        const auto member = memberOf(c.type, getSize(c.type), c.range);
        // Exactly as long as the member, so the success cases have a complete window to write
        // into.
        const Cache cache(getSize(c.type));
        EXPECT_EQ(appspacetest::messageOf(serialise(cache, getView(member), c.value)), c.expected);
    }
}

// Unlike serialise(), which cuts 300 to its low byte, this check refuses an integer that its
// target cannot represent. It judges nothing but that, and it descends into array elements and
// struct fields.
TEST(ValueSerialiser, ValuesFromOutsideMustFitTheIntegersTheyLandIn)
{
    struct Case
    {
        Type type;
        Value value;
        const char* expected;
    };
    // The limits follow the target type: 255 fits a uint8 and 256 does not, -1 fits no unsigned
    // type, and a bool takes no 2. A raw mask must fit the bit set's underlying integer, so 256 is
    // refused for 8 bits. The field "z" does not exist in the struct and passes, as do other
    // mismatches, because serialise() reports those.
    const Case cases[] = {
        { Uint8 {}, std::uint32_t(255), "succeeded" },
        { Uint8 {}, std::uint32_t(300), "Could not serialise. Value is out of range." },
        { Uint8 {}, std::int8_t(-1), "Could not serialise. Value is out of range." },
        { Int8 {}, std::uint8_t(128), "Could not serialise. Value is out of range." },
        { Int16 {}, std::int16_t(-32768), "succeeded" },
        { Uint32 {}, std::uint32_t(0xFFFFFFFF), "succeeded" },
        { Uint32 {}, std::int32_t(-1), "Could not serialise. Value is out of range." },
        { Bool {}, std::uint8_t(2), "Could not serialise. Value is out of range." },
        { Bool {}, true, "succeeded" },
        { Array(3, Uint8 {}), array({ 1, 256, 3 }), "Could not serialise. Value is out of range." },
        { pair3, object({ { "a", std::uint16_t(256) } }), "Could not serialise. Value is out of range." },
        { pair3, object({ { "b", std::uint16_t(65535) }, { "z", std::uint32_t(1u << 31) } }), "succeeded" },
        { muteSolo, std::uint16_t(256), "Could not serialise. Value is out of range." },
        { muteSolo, object({ { "mute", true } }), "succeeded" },
        // Shapes that do not match are the writer's to refuse.
        { Uint8 {}, EnumKey("x"), "succeeded" },
        { onOff, std::uint32_t(1000), "succeeded" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(getName(c.type) + " " + std::string(c.value.typeName()));
        EXPECT_EQ(appspacetest::messageOf(checkValueFitsType(c.value, c.type)), c.expected);
    }
}

TEST(ValueSerialiser, SendsTheWholeWindowOfTheViewAndLeavesTheImageAlone)
{
    // The pair { 4, 6 } is begin and end, not offset and length: 16 bits fill the two bytes 4 and
    // 5.
    const Member instrument { "instrument", { 4, 6 }, Array(16, Bit {}), std::vector<std::int32_t> { 16 }, {}, {},
        false, std::nullopt, std::nullopt };
    const auto cache = bytes({ 0, 0, 0, 0, 0, 0x80 });
    const auto element = getView(instrument, Path::parse("instrument[3]").value());
    ASSERT_TRUE(element);

    // Element 3 is bit 3 of byte 4, which gives 8. The slice still covers both bytes of the member
    // and takes 0x80 from the image, so sending it does not clear the neighbouring bits.
    const auto slice = serialise(cache, *element, true);
    ASSERT_TRUE(slice) << slice.error().what();
    EXPECT_EQ(*slice, (Slice { 4, bytes({ 8, 0x80 }) }));
    // The image is left as it was; the new bytes exist only in the returned slice.
    EXPECT_EQ(cache, bytes({ 0, 0, 0, 0, 0, 0x80 }));

    // A view that reaches past the image is refused, not read past its end.
    const Cache shortCache(5);
    EXPECT_FALSE(serialise(shortCache, *element, true));
}

TEST(ValueDeserialiser, ReadsEveryTypeFromItsBytes)
{
    // "on" and "enabled" share the value 1. Reading it yields an array of both keys, with
    // "enabled" first although it is declared last.
    const Enum sharedValues(
        "eShared", Uint8 {}, { { EnumKey("off"), 0 }, { EnumKey("on"), 1 }, { EnumKey("enabled"), 1 } });
    struct Case
    {
        const char* what;
        Type type;
        std::vector<std::byte> data;
        std::optional<std::size_t> index;
        // Holds either the value with its exact type or the error, so a number of the right size
        // but the wrong sign would fail the comparison.
        std::variant<Value, DeserialisationError> expected;
    };
    // Multi-byte integers have their low byte first: 34 12 is 0x1234, or 4660. An enum byte with
    // one matching key gives that key, and one with none gives the raw number in the underlying
    // type. For the signed enum, FF reads as -1 and so does not match the key declared as 255. A
    // bit set lists each named bit, false ones included, and leaves out unnamed ones: 4 sets bit
    // 2, so mute and solo are both false.
    const Case cases[] = {
        { "uint16", Uint16 {}, bytes({ 0x34, 0x12 }), {}, std::uint16_t(4660) },
        { "int8", Int8 {}, bytes({ 0xFF }), {}, std::int8_t(-1) },
        { "uint8", Uint8 {}, bytes({ 0xFF }), {}, std::uint8_t(255) },
        { "int32", Int32 {}, bytes({ 0xFE, 0xFF, 0xFF, 0xFF }), {}, std::int32_t(-2) },
        { "bool", Bool {}, bytes({ 2 }), {}, true },
        { "short input", Uint16 {}, bytes({ 1 }), {}, utils::StreamExhausted {} },
        { "short input inside a struct", pair3, bytes({ 1, 2 }), {}, utils::StreamExhausted {} },
        { "element 9 of a bit array", Bit {}, bytes({ 0, 2 }), 9, true },
        { "bit without an index", Bit {}, bytes({ 1 }), {}, MissingIndexForBit {} },
        { "rows of a bit array", Array(2, Array(10, Bit {})), bytes({ 1, 0, 2, 0 }), {},
            array({ bits({ 0 }, 10), bits({ 1 }, 10) }) },
        { "empty array", Array(0, Uint8 {}), bytes({}), {}, ArrayValue {} },
        { "struct", pair3, bytes({ 0x11, 0x22, 0x33 }), {},
            object({ { "a", std::uint8_t(0x11) }, { "b", std::uint16_t(0x3322) } }) },
        { "enum key", sharedValues, bytes({ 0 }), {}, EnumKey("off") },
        { "enum keys sharing a value", sharedValues, bytes({ 1 }), {}, array({ EnumKey("enabled"), EnumKey("on") }) },
        { "enum value without a key", sharedValues, bytes({ 5 }), {}, std::uint8_t(5) },
        { "signed enum", Enum("eSigned", Int8 {}, { { EnumKey("max"), 255 } }), bytes({ 0xFF }), {}, std::int8_t(-1) },
        { "enum without an underlying type", Enum("eLoose", std::nullopt, {}), bytes({ 0 }), {},
            EnumRequiresUnderlyingType {} },
        { "named bits", muteSolo, bytes({ 3 }), {}, object({ { "mute", true }, { "solo", true } }) },
        { "unnamed bits do not appear", muteSolo, bytes({ 4 }), {}, object({ { "mute", false }, { "solo", false } }) },
        { "named bit beyond any mask", NamedBitSet(Uint32 {}, { { 40, "far" } }), bytes({ 0, 0, 0, 0 }), {},
            BitIndexOutOfRange {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The slice holds just the bytes of this type, starting at 0, so the index counts from its
        // first bit.
        const auto value = deserialise(Slice { 0, c.data }, c.type, c.index);
        if (const auto* expected = std::get_if<Value>(&c.expected))
        {
            ASSERT_TRUE(value) << format_as(value.error());
            EXPECT_EQ(*value, *expected);
        }
        else
        {
            ASSERT_FALSE(value);
            EXPECT_EQ(value.error(), std::get<DeserialisationError>(c.expected));
        }
    }
}

// A view selects its bytes by their position in the image, so the two leading 9s must not show up
// in the result.
TEST(ValueDeserialiser, ReadsAViewFromTheImageWithinItsWindow)
{
    const Member levels { "levels", { 2, 6 }, Array(4, Uint8 {}), std::vector<std::int32_t> { 4 }, {}, {}, false,
        std::nullopt, std::nullopt };
    const auto cache = bytes({ 9, 9, 1, 2, 3, 4 });
    // The member starts at 2, so element 2 is byte 4 of the image, which holds 3.
    EXPECT_EQ(deserialise(cache, *getView(levels, Path::parse("levels[2]").value())), Value(std::uint8_t(3)));
    EXPECT_EQ(deserialise(cache, getView(levels)),
        Value(array({ std::uint8_t(1), std::uint8_t(2), std::uint8_t(3), std::uint8_t(4) })));

    // The member ends at 6 and this image at 4, so the read must report exhausted input instead of
    // returning the two elements that are there.
    const Cache shortCache(4);
    EXPECT_EQ(deserialise(shortCache, getView(levels)),
        (DeserialisationResult<Value>(utils::unexpected(DeserialisationError(utils::StreamExhausted {})))));
}

} // namespace valueCodecTests
