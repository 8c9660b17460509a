/*
 * Checks the value types that describe a member's layout: how large a type is, how it is named and
 * shaped, and when two types are equal. Type wraps the concrete kinds, and arrays nest by holding
 * another Type as their element. Sizes and offsets are unsigned 64-bit numbers, so the tests
 * include inputs whose plain sum or product would overflow.
 */
#include "kdp/appspace/Type.h"

#include <gtest/gtest.h>

#include <limits>

namespace typeTests
{

using namespace kdp::appspace;

TEST(Type, SizesFollowTheKindAndPackBitsPerInnermostRow)
{
    struct Case
    {
        const char* label;
        Type type;
        std::uint64_t size;
    };
    // Declared with a size and no fields, so the size has to come from the declaration and not
    // from a sum over fields.
    const Struct threeBytes("S", 3);
    // Bits are packed within the innermost row, and each row is rounded up to whole bytes:
    // bits[3][10] takes 3 * 2 = 6 bytes, not the 4 that 30 packed bits would need. The struct
    // array takes 6 * 24 * 3 = 432. The last product does not fit 64 bits and stops at the maximum
    // instead of wrapping to a small size.
    const Case cases[] = {
        { "int16", Int16 {}, 2 },
        { "uint32", Uint32 {}, 4 },
        { "bit", Bit {}, 1 },
        { "enum without underlying type", Enum("E", std::nullopt, {}), 0 },
        { "enum over uint16", Enum("E", Uint16 {}), 2 },
        { "named bit set over uint32", NamedBitSet(Uint32 {}), 4 },
        { "bits[2]", Array(2, Bit {}), 1 },
        { "bits[8]", Array(8, Bit {}), 1 },
        { "bits[9]", Array(9, Bit {}), 2 },
        { "bits[3][10]", Array(3, Array(10, Bit {})), 6 },
        { "uint16[5]", Array(5, Uint16 {}), 10 },
        { "struct[6][24]", Array(6, Array(24, threeBytes)), 432 },
        { "saturates", Array(std::numeric_limits<std::int64_t>::max(), Array(1 << 30, Uint32 {})),
            std::numeric_limits<std::uint64_t>::max() },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(getSize(c.type), c.size);
    }
}

// An array takes the name of its innermost element, a bit set that of its underlying integer, and
// an enum keeps its own. The shape lists the outermost dimension first.
TEST(Type, NamesAndShapes)
{
    const Type structArray = Array(6, Array(24, Struct("appSpaceMixerChannelParams", 3)));
    EXPECT_EQ(getName(structArray), "appSpaceMixerChannelParams");
    EXPECT_EQ(getArrayShape(structArray), (std::vector<std::int32_t> { 6, 24 }));
    EXPECT_EQ(getName(Type(Array(2, Array(3, Uint8 {})))), "uint8");
    EXPECT_EQ(getName(Type(NamedBitSet(Uint16 {}))), "uint16");
    EXPECT_EQ(getName(Type(Enum("eMode", Int8 {}))), "eMode");
    EXPECT_EQ(getArrayShape(Uint8 {}), std::nullopt);
    EXPECT_TRUE(Array(4, Bit {}).isBitArray());
    EXPECT_FALSE(Array(4, Array(4, Bit {})).isBitArray());
}

// The struct is 3 bytes long. "late" would end at 2 + 2 = 4 and is dropped, while the first "fits"
// ends exactly at 3 and stays. Duplicate names are both kept, and field() finds the first. For
// "beyond", offset plus size wraps to 0, so the check must not rely on that sum.
TEST(Type, StructKeepsOnlyFieldsWhoseTypeFits)
{
    Struct s("S", 3);
    s.addField({ "late", Int16 {}, 2, 2 });
    s.addField({ "fits", Int16 {}, 1, 2 });
    s.addField({ "fits", Uint8 {}, 0, 1 });
    s.addField({ "beyond", Uint8 {}, std::numeric_limits<std::uint64_t>::max(), 1 });
    ASSERT_EQ(s.fields().size(), 2u);
    EXPECT_EQ(s.field("fits")->type, Type(Int16 {}));
    EXPECT_EQ(s.field("late"), std::nullopt);
}

TEST(Type, EqualityComparesContents)
{
    EXPECT_EQ(Type(Uint8 {}), Type(Uint8 {}));
    EXPECT_NE(Type(Uint8 {}), Type(Int8 {}));
    EXPECT_EQ(Type(Array(4, Bit {})), Type(Array(4, Bit {})));
    EXPECT_NE(Type(Array(4, Bit {})), Type(Array(5, Bit {})));
    EXPECT_NE(Type(Struct("S", 4, { { "a", Uint8 {}, 0, 1 } })), Type(Struct("S", 4, { { "a", Uint8 {}, 0, 2 } })));
    EXPECT_NE(Type(Enum("E", Int8 {})), Type(Enum("E", std::nullopt, {})));
    EXPECT_EQ(Type(NamedBitSet(Uint8 {}, { { 0, "mute" } })), Type(NamedBitSet(Uint8 {}, { { 0, "mute" } })));
    EXPECT_NE(Type(NamedBitSet(Uint8 {}, { { 0, "mute" } })), Type(NamedBitSet(Uint16 {}, { { 0, "mute" } })));
}

// A repeated enum key keeps its last value. In a bit set the bit index is what must be unique, so
// "mute" replaces "solo" at bit 1 and the old name can no longer be looked up.
TEST(Type, EnumAndBitSetEntriesTakeTheLastValue)
{
    const Enum e("E", Uint8 {}, { { EnumKey("a"), 1 }, { EnumKey("a"), 2 } });
    EXPECT_EQ(e.enumerators().size(), 1u);
    EXPECT_EQ(e.value(EnumKey("a")), 2);
    EXPECT_EQ(e.value(EnumKey("b")), std::nullopt);

    NamedBitSet bits(Uint8 {}, { { 1, "solo" }, { 1, "mute" } });
    EXPECT_EQ(bits.getBitIndex("mute"), 1u);
    EXPECT_EQ(bits.getBitIndex("solo"), std::nullopt);
}

// Comparison with a single key is a membership test, while intoEnumKey() yields a key only if the
// set holds exactly one.
TEST(Type, EnumKeysCompareEqualToEveryKeyTheyHold)
{
    const EnumKeys both { EnumKey("mute"), EnumKey("solo") };
    EXPECT_TRUE(both == EnumKey("mute"));
    EXPECT_FALSE(both == EnumKey("x"));
    EXPECT_EQ(both.intoEnumKey(), std::nullopt);
    EXPECT_EQ(EnumKeys({ EnumKey("mute") }).intoEnumKey(), EnumKey("mute"));
}

} // namespace typeTests
