/*
 * Checks how a Value holds one alternative, converts it, compares it and passes through JSON, and
 * how ValueConverter and serialise build on that. The helpers object and array build nested inputs
 * in the order of their lists, and failed conversions are compared with one shared error. Literals
 * are wrapped in fixed-width types because the width and signedness of a number decide which
 * alternative is held, and so whether two values are equal. The tests share no mutable state and
 * can run in any order.
 */
#include "kdp/appspace/Type.h"
#include "kdp/appspace/Value.h"
#include "kdp/appspace/ValueConverter.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace valueTests
{

using namespace kdp::appspace;
using nlohmann::json;

namespace
{
ObjectValue object(std::initializer_list<std::pair<const char*, Value>> fields)
{
    ObjectValue o;
    for (const auto& [name, value] : fields)
        addField(o, name, value);
    return o;
}

ArrayValue array(std::initializer_list<Value> values)
{
    ArrayValue a;
    for (const auto& value : values)
        addElement(a, value);
    return a;
}

// Held as ConversionError, as the FieldNotFound error below is, so both kinds of failure are
// compared through the same type.
const ConversionError notExpectedType = ValueIsNotExpectedType {};
} // namespace

TEST(Value, TypeNameFollowsTheHeldAlternative)
{
    // A default-constructed Value already holds a bool; there is no empty state to test for here.
    EXPECT_EQ(Value().typeName(), "bool");
    EXPECT_EQ(Value(std::int16_t(1)).typeName(), "int16");
    EXPECT_EQ(Value(std::uint32_t(1)).typeName(), "uint32");
    EXPECT_EQ(Value(EnumKey("a")).typeName(), "enumkey");
    EXPECT_EQ(Value(ObjectValue {}).typeName(), "object");
    EXPECT_EQ(Value(ArrayValue {}).typeName(), "array");
}

TEST(Value, ToConvertsNumbersByTheLanguageRulesAndRefusesOtherAlternatives)
{
    EXPECT_EQ(Value(std::int8_t(-3)).to<bool>(), true);
    EXPECT_EQ(Value(std::uint8_t(0)).to<bool>(), false);
    EXPECT_EQ(Value(EnumKey("on")).to<bool>(), utils::unexpected(notExpectedType));
    // Numbers are not range-checked: 4294967295 is 2^32 - 1 and wraps to -1 in a 32-bit int, still
    // as a success.
    EXPECT_EQ(Value(std::uint32_t(4294967295u)).to<int>(), -1);
    EXPECT_EQ(Value(std::int8_t(-1)).to<long long>(), -1LL);
    EXPECT_EQ(Value(std::uint32_t(4294967295u)).to<long long>(), 4294967295LL);
    // Narrowing keeps the low 16 bits: 70000 - 65536 = 4464.
    EXPECT_EQ(Value(std::uint32_t(70000)).to<unsigned short>(), 4464);
    EXPECT_EQ(Value(true).to<int>(), 1);
    EXPECT_EQ(Value(std::uint8_t(3)).to<EnumKey>(), utils::unexpected(notExpectedType));
    EXPECT_EQ(Value(EnumKey("x")).to<EnumKey>(), EnumKey("x"));
    EXPECT_EQ(Value(ArrayValue {}).to<ObjectValue>(), utils::unexpected(notExpectedType));
    EXPECT_EQ(Value(ObjectValue {}).to<int>(), utils::unexpected(notExpectedType));
}

TEST(Value, FieldReportsMissingFieldsAndWrongKinds)
{
    const ConversionError missing = FieldNotFound { "level" };
    // A Value that is no object reports the field as missing, not as a wrong kind.
    EXPECT_EQ(Value(std::uint8_t(5)).field<int>("level"), utils::unexpected(missing));
    EXPECT_EQ(Value(object({ { "other", std::uint8_t(1) } })).field<int>("level"), utils::unexpected(missing));
    EXPECT_EQ(Value(object({ { "level", EnumKey("x") } })).field<int>("level"), utils::unexpected(notExpectedType));
    EXPECT_EQ(Value(object({ { "level", std::uint16_t(300) } })).field<int>("level"), 300);
    // Asking for a Value returns the field unconverted, so it is still a uint16.
    EXPECT_EQ(Value(object({ { "level", std::uint16_t(300) } })).field<Value>("level"), Value(std::uint16_t(300)));
    // A type without a direct conversion goes through its converter.
    const auto keys
        = Value(object({ { "k", array({ EnumKey("a"), std::uint8_t(1), EnumKey("b") }) } })).field<EnumKeys>("k");
    // Stops the test here on an error, since the lines below dereference the result.
    ASSERT_TRUE(keys);
    // Three elements give two keys: the number is skipped and does not fail the conversion.
    EXPECT_EQ(keys->size(), 2u);
    EXPECT_TRUE(keys->contains(EnumKey("a")) && keys->contains(EnumKey("b")));
}

TEST(Value, ObjectKeepsDuplicateFieldsAndLooksUpTheFirst)
{
    ObjectValue o;
    addField(o, "a", std::int32_t(1));
    addField(o, "a", std::int32_t(2));
    EXPECT_EQ(o.size(), 2u);
    EXPECT_EQ(o.field("a")->value, Value(std::int32_t(1)));
    EXPECT_EQ(o["a"], Value(std::int32_t(1)));
    // Lookup finds the first duplicate, but in JSON the later one replaces it, so the same object
    // reads as 1 above and as 2 here.
    EXPECT_EQ(json(Value(o)), json::parse(R"({"a": 2})"));
    // Indexing a missing name throws and, unlike std::map, inserts nothing.
    EXPECT_THROW(o["b"], utils::bad_expected_access<FieldNotFound>);
}

TEST(Value, EqualityIsByAlternativeAndOrder)
{
    EXPECT_NE(Value(std::int8_t(1)), Value(std::uint8_t(1)));
    EXPECT_NE(object({ { "a", std::uint8_t(1) }, { "b", std::uint8_t(2) } }),
        object({ { "b", std::uint8_t(2) }, { "a", std::uint8_t(1) } }));
    EXPECT_FALSE(array({ std::uint8_t(1) }).contains({ std::int8_t(1) }));
    EXPECT_TRUE(array({ std::uint8_t(1) }).contains({ std::uint8_t(1) }));
}

TEST(Value, ReadsJsonIntoTheNarrowestAlternative)
{
    struct Case
    {
        const char* json;
        Value expected;
    };
    // Non-negative numbers take the smallest unsigned type that fits and negative ones the
    // smallest signed: 300 exceeds 255, so uint16; -200 is below -128, so int16. The last row
    // expects "a" before "b" because nlohmann::json sorts object keys.
    const Case cases[] = {
        { "5", std::uint8_t(5) },
        { "300", std::uint16_t(300) },
        { "70000", std::uint32_t(70000) },
        { "-5", std::int8_t(-5) },
        { "-200", std::int16_t(-200) },
        { "-40000", std::int32_t(-40000) },
        { "true", true },
        { "null", ObjectValue {} },
        { R"("mute")", EnumKey("mute") },
        { "[1, -1]", array({ std::uint8_t(1), std::int8_t(-1) }) },
        { R"({"b": 1, "a": [true]})", object({ { "a", array({ true }) }, { "b", std::uint8_t(1) } }) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(json::parse(c.json).get<Value>(), c.expected);
    }

    // A fraction fits no alternative; from_json then leaves the target as it was, which the preset
    // 9 makes visible.
    Value target = std::uint16_t(9);
    from_json(json(1.5), target);
    EXPECT_EQ(target, Value(std::uint16_t(9)));
}

TEST(Value, WritesJsonAndReadsItBackBySignAndMagnitude)
{
    // JSON carries no width, so an int16 5 comes back as uint8 and the round trip does not
    // preserve equality.
    EXPECT_EQ(json(Value(std::int16_t(5))).get<Value>(), Value(std::uint8_t(5)));
    EXPECT_EQ(json(Value(std::int32_t(-1))).dump(), "-1");
    EXPECT_EQ(json(Value(std::uint32_t(4294967295u))).dump(), "4294967295");
    EXPECT_EQ(json(Value(array({ EnumKey("x"), false }))).dump(), R"(["x",false])");
}

TEST(Value, VariantOfSomeAlternativesTakesTheSameOne)
{
    const std::variant<std::uint16_t, EnumKey> narrow = EnumKey("k");
    EXPECT_EQ(Value(narrow), Value(EnumKey("k")));
    const std::variant<bool, std::int8_t> number = std::int8_t(-4);
    EXPECT_EQ(Value(number), Value(std::int8_t(-4)));
}

TEST(ValueConverter, GenericKindsConvertBothWays)
{
    EXPECT_EQ(ValueConverter<EnumKey>::toValue(EnumKey("on")), Value(EnumKey("on")));
    EXPECT_EQ(ValueConverter<ObjectValue>::toValue(object({ { "a", true } })), Value(object({ { "a", true } })));
    EXPECT_EQ(Value::from(array({ true })), Value(array({ true })));
    EXPECT_EQ(ValueConverter<EnumKeys>::fromValue(EnumKey("a")), EnumKeys({ EnumKey("a") }));
    // Input that holds no key gives an empty set, not an error.
    EXPECT_EQ(ValueConverter<EnumKeys>::fromValue(std::uint8_t(1)).size(), 0u);
    EXPECT_EQ(ValueConverter<EnumKeys>::fromValue(ObjectValue {}).size(), 0u);
}

TEST(ValueConverter, ListSerialisesOnlyToAnArrayType)
{
    const std::vector<Value> list { std::uint8_t(1), EnumKey("x") };
    // The enum key passes although the array's element type is Uint8.
    EXPECT_EQ(serialise<Value>(list, Array(2, Uint8 {})), Value(array({ std::uint8_t(1), EnumKey("x") })));
    const auto refused = serialise<Value>(list, Uint8 {});
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().what(), "expected an array type");
}

} // namespace valueTests
