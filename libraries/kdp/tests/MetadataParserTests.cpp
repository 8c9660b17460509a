/*
 * Checks how JSON metadata that describes the members of an app space becomes typed C++ values,
 * and how bad input is reported. Most tests wrap one entry in a small document through the
 * helpers, parse it and compare the resulting type, or the text of the error. Failures take two
 * routes: a description that makes no sense comes back as an error inside the result, while a
 * value of an unsuitable JSON kind or magnitude escapes as an exception of the JSON library. The
 * later tests also call the free parsing functions directly, without going through a member. The
 * tests share no mutable state and can run in any order.
 */
#include "kdp/appspace/MetadataParser.h"

#include <gtest/gtest.h>

#include <limits>

namespace metadataParserTests
{

using namespace kdp::appspace;
using kdp::metadata::Metadata;
using nlohmann::json;

namespace
{
// A document whose APP_SPACE holds the given members, with the given structs and enums beside it.
Metadata document(const char* members, const char* structs = "{}", const char* enums = "{}")
{
    // Both texts are pasted in unchanged, so each must be a complete JSON object; a malformed one
    // throws here, before the parser under test is reached.
    auto doc = json::parse(std::string(R"({"structs": )") + structs + R"(, "enums": )" + enums + "}");
    // The index operator creates APP_SPACE when the given structs lack it and leaves the structs
    // beside it alone.
    doc["structs"]["APP_SPACE"]["members"] = json::parse(members);
    return Metadata::fromJSON(std::move(doc));
}

// Parses one entry under the fixed name "m", which is why the expected messages below quote 'm'.
// The document and the parser are gone when this returns, so the tests depend on the result
// staying usable without them.
utils::Result<Member> parseMember(const char* entry, const char* structs = "{}", const char* enums = "{}")
{
    const auto doc = document((std::string(R"({"m": )") + entry + "}").c_str(), structs, enums);
    return MetadataParser(doc).parseAppSpaceMember("m");
}

// Gives one string for either outcome, so a case that parses when it should fail shows up as
// "parsed" against the expected message, and the error of a successful result is never touched.
std::string errorOf(const utils::Result<Member>& result)
{
    return result ? std::string("parsed") : result.error().what();
}

// Three one-byte fields at offsets 0, 1 and 2 make a struct of 3 bytes. That number matters for
// the shape [6, 24] used with it: 6 * 24 * 3 = 432, the size given to the member.
const char* const mixerStructs = R"({"appSpaceMixerChannelParams": {"members": {
    "levelDb": {"type": "int8", "offset": 0, "size": 1},
    "pan": {"type": "int8", "offset": 1, "size": 1},
    "mute": {"type": "bool", "offset": 2, "size": 1}}}})";
} // namespace

TEST(MetadataParser, ParsesMembersOfEveryKind)
{
    // The member names are already in alphabetical order, which is also the order the name list is
    // expected in. Each entry exercises a different kind of type: an array of bits, a nested array
    // of structs, an enum and a set of named bits.
    const auto doc = document(R"({
        "instrument": {"type": "bit", "offset": 8, "size": 1, "array-shape": [2], "notify-device": 7,
                       "notify-client": 8388608, "default": 0},
        "mixerState": {"type": "appSpaceMixerChannelParams", "offset": 244, "size": 432, "array-shape": [6, 24],
                       "set-via-parameter-buffer": true},
        "mode": {"type": "eMode", "offset": 1, "size": 1, "range": {"min": -127}, "access-policy": "read-only"},
        "switches": {"type": "uint8", "offset": 2, "size": 1, "bits": {"bank2": 1, "bank1": 0}}})",
        mixerStructs, R"({"eMode": {"type": "uint8", "enumerators": {"on": 1, "off": 0}}})");
    const MetadataParser parser(doc);
    EXPECT_EQ(
        parser.getAppSpaceMemberNames(), (std::vector<std::string> { "instrument", "mixerState", "mode", "switches" }));

    const auto instrument = parser.parseAppSpaceMember("instrument");
    ASSERT_TRUE(instrument) << instrument.error().what();
    // The range is half open: offset 8 with size 1 ends at 9, one past the last byte.
    EXPECT_EQ(instrument->byteRange, (ByteRange { 8, 9 }));
    // Bits are packed, so an array of two of them fits in the single byte the entry allows.
    EXPECT_EQ(instrument->type, Type(Array(2, Bit {})));
    EXPECT_EQ(instrument->arrayShape, (std::vector<std::int32_t> { 2 }));
    EXPECT_EQ(instrument->notifyDevice, NotificationToDevice { 7 });
    EXPECT_EQ(instrument->notifyClient, NotificationFromDevice { 8388608 });
    EXPECT_FALSE(instrument->setViaParameterBuffer);
    // The entry has no access policy, and that grants both reading and writing.
    EXPECT_TRUE(instrument->canRead() && instrument->canWrite());

    const auto mixer = parser.parseAppSpaceMember("mixerState");
    ASSERT_TRUE(mixer) << mixer.error().what();
    // The expected fields stand in name order, so "mute" at offset 2 comes before "pan" at offset
    // 1. The 3 is the struct's size in bytes, what remains of 432 after dividing by 6 and then by
    // 24.
    const Struct params("appSpaceMixerChannelParams", 3,
        { { "levelDb", Int8 {}, 0, 1 }, { "mute", Bool {}, 2, 1 }, { "pan", Int8 {}, 1, 1 } });
    // The first dimension is the outermost array: 6 rows of 24 structs, not 24 rows of 6.
    EXPECT_EQ(mixer->type, Type(Array(6, Array(24, params))));
    EXPECT_EQ(getSize(mixer->type), 432u);
    EXPECT_EQ(mixer->offset(), 244u);
    EXPECT_EQ(mixer->size(), 432u);
    EXPECT_TRUE(mixer->setViaParameterBuffer);

    const auto mode = parser.parseAppSpaceMember("mode");
    ASSERT_TRUE(mode) << mode.error().what();
    EXPECT_EQ(mode->type, Type(Enum("eMode", Uint8 {}, { { EnumKey("off"), 0 }, { EnumKey("on"), 1 } })));
    // The entry gives just a minimum, and the absent maximum becomes 0. The bounds are taken as
    // written: -127 is kept although the underlying type of the enum is unsigned.
    EXPECT_EQ(mode->valueRange, (ValueRange { -127, 0 }));
    EXPECT_EQ(mode->accessPolicy, AccessPolicy::ReadOnly);
    EXPECT_FALSE(mode->canWrite());
    EXPECT_TRUE(mode->canRead());
    // An entry without a shape has no shape at all, which is distinct from a list without
    // dimensions.
    EXPECT_EQ(mode->arrayShape, std::nullopt);

    const auto switches = parser.parseAppSpaceMember("switches");
    ASSERT_TRUE(switches) << switches.error().what();
    // The JSON maps names to bit indices, while the type is built from indices to names, so
    // "bank2": 1 turns into { 1, "bank2" }.
    EXPECT_EQ(switches->type, Type(NamedBitSet(Uint8 {}, { { 0, "bank1" }, { 1, "bank2" } })));
}

TEST(MetadataParser, MemberEntriesFollowTheGrammar)
{
    struct Case
    {
        const char* entry;
        Type type;
    };
    // A shape of null, [] or {} means a plain value. Named bits change the type of an unsigned
    // integer, even when the set is empty, but are ignored for a bool and for an array. A size may
    // exceed what the type needs: 7 bytes for two uint8 values leave 7 / 2 = 3 for each, and 1 is
    // enough. Bits round up to whole bytes per inner array, so in [2, 10] each row of 10 bits
    // takes 2 bytes and both rows fill the 4 given.
    const Case cases[] = {
        { R"({"type": "bool", "offset": 0, "size": 4, "array-shape": [4]})", Array(4, Bool {}) },
        { R"({"type": "int16", "offset": 0, "size": 2, "array-shape": null})", Int16 {} },
        { R"({"type": "int16", "offset": 0, "size": 2, "array-shape": []})", Int16 {} },
        { R"({"type": "int16", "offset": 0, "size": 2, "array-shape": {}})", Int16 {} },
        { R"({"type": "bool", "offset": 0, "size": 1, "bits": {"a": 0}})", Bool {} },
        { R"({"type": "uint8", "offset": 0, "size": 4, "array-shape": [4], "bits": {"a": 0}})", Array(4, Uint8 {}) },
        { R"({"type": "uint16", "offset": 0, "size": 2, "bits": {}})", NamedBitSet(Uint16 {}) },
        { R"({"type": "uint32", "offset": 0, "size": 4, "bits": {"x": 31}})", NamedBitSet(Uint32 {}, { { 31, "x" } }) },
        { R"({"type": "bit", "offset": 0, "size": 4, "array-shape": [2, 10]})", Array(2, Array(10, Bit {})) },
        { R"({"type": "uint8", "offset": 0, "size": 7, "array-shape": [2]})", Array(2, Uint8 {}) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.entry);
        const auto member = parseMember(c.entry);
        // Stops the test at the first entry that fails, because the comparison after it reads
        // through the result.
        ASSERT_TRUE(member) << member.error().what();
        EXPECT_EQ(member->type, c.type);
    }
}

TEST(MetadataParser, NotificationsAccessAndRangesDefault)
{
    // Three lenient readings meet here: a null notification, an absent one, and a policy whose
    // capitals match none of the known names. None of them makes the member fail.
    const auto member = parseMember(
        R"({"type": "uint8", "offset": 3, "size": 1, "notify-device": null, "access-policy": "Read-Only",
            "range": {"max": 4294967295}})");
    ASSERT_TRUE(member) << member.error().what();
    EXPECT_EQ(member->notifyDevice, NotificationToDevice { 0 });
    EXPECT_EQ(member->notifyClient, NotificationFromDevice { 0 });
    // "Read-Only" is not "read-only": names of policies are case-sensitive, and an unknown one is
    // treated like an absent one. The member therefore stays writable, as the next check shows.
    EXPECT_EQ(member->accessPolicy, std::nullopt);
    EXPECT_TRUE(member->canRead() && member->canWrite());
    // The maximum is 2^32 - 1, which a signed 32-bit bound could not hold; the minimum defaults to
    // 0.
    EXPECT_EQ(member->valueRange, (ValueRange { 0, 4294967295LL }));
    EXPECT_EQ(Member::accessPolicyFromString("write-only"), AccessPolicy::WriteOnly);
    EXPECT_EQ(Member::accessPolicyFromString("read-write"), AccessPolicy::ReadWrite);
}

TEST(MetadataParser, BadMembersFailWithTheirMessage)
{
    struct Case
    {
        const char* entry;
        const char* structs;
        const char* message;
    };
    // An entry without a type is reported with an empty name after the colon. A struct that is
    // listed but has no members counts as nonexistent, which gives another message than a name
    // that is not listed. An error in a field of a struct comes up unchanged, without naming the
    // field. Named bits given as null are an error, unlike a null shape, which means no shape.
    const Case cases[] = {
        { R"({"type": "missing", "offset": 0, "size": 1})", "{}", "unknown type: missing" },
        { R"({"offset": 0, "size": 1})", "{}", "unknown type: " },
        { R"({"type": "S", "offset": 0, "size": 1})", R"({"S": {}})", "struct 'S' does not exist" },
        { R"({"type": "S", "offset": 0, "size": 2})", R"({"S": {"members": {"f": {"type": "nope", "offset": 0,
          "size": 1}}}})",
            "unknown type: nope" },
        { R"({"type": "uint8", "offset": 0, "size": 1, "bits": null})", "{}",
            "expected an object containing named bits" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.entry);
        EXPECT_EQ(errorOf(parseMember(c.entry, c.structs)), c.message);
    }
    // These two differ in what is absent: first the member within an existing APP_SPACE, then
    // APP_SPACE itself.
    EXPECT_EQ(errorOf(MetadataParser(document("{}")).parseAppSpaceMember("m")), "m is not an App Space member");
    EXPECT_EQ(errorOf(MetadataParser(Metadata()).parseAppSpaceMember("m")), "struct 'APP_SPACE' does not exist");
}

// Whatever the device sends, one bad member must fail on its own and never take the process
// (or the other members) with it.
TEST(MetadataParser, HostileLayoutsFailTheMemberOnly)
{
    struct Case
    {
        const char* label;
        const char* entry;
        const char* structs;
        const char* message;
    };
    // Several numbers are chosen to defeat careless arithmetic. 4294967297 cut to 32 bits would be
    // a valid dimension of 1, and 18446744073709551615 + 1 wraps to 0 in 64 bits, so a bounds
    // check on the plain sum would accept that field. The struct containing itself always fits its
    // own 2 bytes, and the deep shape holds a single bit, so just the nesting limit can stop them.
    // 8388608 bits need exactly 1048576 bytes, which passes the size check and leaves the limit on
    // the number of values to reject the member.
    const Case cases[] = {
        { "dimension 0", R"({"type": "uint8", "offset": 0, "size": 4, "array-shape": [0]})", "{}",
            "array-shape of 'm' has the dimension 0" },
        { "negative dimension", R"({"type": "uint8", "offset": 0, "size": 4, "array-shape": [2, -2]})", "{}",
            "array-shape of 'm' has the dimension -2" },
        { "dimension beyond 32 bits", R"({"type": "uint8", "offset": 0, "size": 4, "array-shape": [4294967297]})", "{}",
            "array-shape of 'm' has the dimension 4294967297" },
        { "fractional dimension", R"({"type": "uint8", "offset": 0, "size": 4, "array-shape": [1.5]})", "{}",
            "array-shape of 'm' has the dimension 1.5" },
        { "no offset", R"({"type": "uint8", "size": 1})", "{}", "'m' has no valid \"offset\"" },
        { "no size", R"({"type": "uint8", "offset": 1})", "{}", "'m' has no valid \"size\"" },
        { "offset as text", R"({"type": "uint8", "offset": "1", "size": 1})", "{}", "'m' has no valid \"offset\"" },
        { "negative size", R"({"type": "uint8", "offset": 0, "size": -1})", "{}", "'m' has no valid \"size\"" },
        { "fractional offset", R"({"type": "uint8", "offset": 0.5, "size": 1})", "{}", "'m' has no valid \"offset\"" },
        { "beyond 32-bit offsets", R"({"type": "uint8", "offset": 4294967295, "size": 2})", "{}",
            "App Space member 'm' lies beyond 32-bit offsets" },
        { "named bit 32", R"({"type": "uint32", "offset": 0, "size": 4, "bits": {"x": 32}})", "{}",
            "named bit 'x' has the index 32, beyond 32 bits" },
        { "negative named bit", R"({"type": "uint32", "offset": 0, "size": 4, "bits": {"x": -1}})", "{}",
            "named bit 'x' has the index -1, beyond 32 bits" },
        { "type larger than its bytes", R"({"type": "uint32", "offset": 0, "size": 2})", "{}",
            "type of 'm' needs 4 bytes but is given 2" },
        { "array larger than its bytes", R"({"type": "uint16", "offset": 0, "size": 4, "array-shape": [4]})", "{}",
            "type of 'm' needs 8 bytes but is given 4" },
        { "field leaves its struct", R"({"type": "S", "offset": 0, "size": 2})",
            R"({"S": {"members": {"f": {"type": "uint8", "offset": 1, "size": 2}}}})",
            "field 'f' lies outside struct 'S'" },
        { "field offset beyond struct", R"({"type": "S", "offset": 0, "size": 2})",
            R"({"S": {"members": {"f": {"type": "uint8", "offset": 18446744073709551615, "size": 1}}}})",
            "field 'f' lies outside struct 'S'" },
        { "struct containing itself", R"({"type": "S", "offset": 0, "size": 2})",
            R"({"S": {"members": {"f": {"type": "S", "offset": 0, "size": 2}}}})", "type 'S' is nested too deeply" },
        { "deep shape", R"({"type": "bit", "offset": 0, "size": 1, "array-shape": [1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,
          1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1]})",
            "{}", "type 'bit' is nested too deeply" },
        { "too many values", R"({"type": "bit", "offset": 0, "size": 1048576, "array-shape": [8388608]})", "{}",
            "App Space member 'm' holds too many values" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        // A well-formed neighbour sits in the same document as the bad member, so each case can
        // also show that the damage stays confined.
        const auto doc = document(
            (std::string(R"({"good": {"type": "uint8", "offset": 0, "size": 1}, "m": )") + c.entry + "}").c_str(),
            c.structs);
        const MetadataParser parser(doc);
        EXPECT_EQ(errorOf(parser.parseAppSpaceMember("m")), c.message);
        // Asked after the failure and from the same parser, so an error that left the parser in a
        // bad state would show here.
        EXPECT_TRUE(parser.parseAppSpaceMember("good"));
    }
}

TEST(MetadataParser, SharedStructsParseOnceAndStayCheap)
{
    // Each level holds 40 fields of the level below, so a walk without sharing would visit 40^4
    // structs; the member itself reads only a handful of values and must parse quickly.
    std::string structs = R"({"L0": {"members": {"v": {"type": "uint8", "offset": 0, "size": 1}}})";
    // Builds L1 to L4 on top of L0. All 40 fields of a level sit at offset 0 with size 1, so they
    // overlap and every struct fits in one byte. That keeps the size checks satisfied at each
    // level while the number of values grows by a factor of 40.
    for (int level = 1; level <= 4; ++level)
    {
        structs += ", \"L" + std::to_string(level) + R"(": {"members": {)";
        for (int field = 0; field < 40; ++field)
            structs += (field ? "," : "") + std::string("\"f") + std::to_string(field) + R"(": {"type": "L)"
                + std::to_string(level - 1) + R"(", "offset": 0, "size": 1})";
        structs += "}}";
    }
    structs += "}";
    const auto member = parseMember(R"({"type": "L4", "offset": 0, "size": 1})", structs.c_str());
    // 40^4 fields of values: far more than any member may hold.
    EXPECT_EQ(errorOf(member), "App Space member 'm' holds too many values");
    // Two levels give 40 * 40 = 1600 values, which stays within the limit, so this member parses
    // and its structure can be inspected.
    const auto level2 = parseMember(R"({"type": "L2", "offset": 0, "size": 1})", structs.c_str());
    ASSERT_TRUE(level2) << level2.error().what();
    const auto& outer = std::get<Struct>(level2->type);
    ASSERT_EQ(outer.fields().size(), 40u);
    // Compares addresses, not contents: the first and the last field must refer to the same stored
    // list of fields. Two equal but separate copies would fail here, and would mean that the work
    // had been repeated for each field.
    EXPECT_EQ(&std::get<Struct>(outer.fields()[0].type).fields(), &std::get<Struct>(outer.fields()[39].type).fields());
}

TEST(MetadataParser, NamesAreKeysNotPointers)
{
    // In a JSON pointer "/" separates steps, and "~1" and "~0" are escapes for "/" and "~". These
    // names would be misread if a lookup pasted them into a pointer without escaping.
    const auto doc = document(R"({"a/b": {"type": "x~1y", "offset": 0, "size": 1}, "~0": {"type": "uint8",
        "offset": 1, "size": 1}, "": {"type": "uint8", "offset": 2, "size": 1}})",
        R"({"x~1y": {"members": {"f": {"type": "uint8", "offset": 0, "size": 1}}},
                                  "x/y": {"members": {}}})");
    const MetadataParser parser(doc);
    const auto slashed = parser.parseAppSpaceMember("a/b");
    ASSERT_TRUE(slashed) << slashed.error().what();
    // The field count tells the two structs apart: "x~1y" has one field, whereas "x/y", which the
    // name would become if it were unescaped, has none.
    EXPECT_EQ(std::get<Struct>(slashed->type).fields().size(), 1u);
    EXPECT_TRUE(parser.parseAppSpaceMember("~0"));
    EXPECT_TRUE(parser.parseAppSpaceMember(""));
    // The escaped spelling of "a/b" is not a key of the document and must find nothing. A lone "~"
    // is not even valid pointer syntax, yet it has to give an ordinary failure instead of an
    // exception.
    EXPECT_FALSE(parser.parseAppSpaceMember("a~1b"));
    EXPECT_FALSE(parser.parseAppSpaceMember("~"));
    // Read as a path, this name would lead to the members of APP_SPACE; read as a key, it names no
    // struct.
    EXPECT_FALSE(isStruct(doc, "APP_SPACE/members"));
    EXPECT_EQ(errorOf(parseMember(R"({"type": "APP_SPACE/members", "offset": 0, "size": 1})")),
        "unknown type: APP_SPACE/members");
}

TEST(MetadataParser, WrongJsonKindsRaiseTypeErrors)
{
    // Unlike a bad offset or size, which yields an error result, these values throw. Numbers are
    // not accepted as booleans, nor text as numbers. An empty object is allowed as a shape, but
    // one with content is not. The last entry is itself a list where an object is needed.
    const char* const entries[] = {
        R"({"type": 5, "offset": 0, "size": 1})",
        R"({"type": "uint8", "offset": 0, "size": 1, "array-shape": 4})",
        R"({"type": "uint8", "offset": 0, "size": 1, "array-shape": {"a": 1}})",
        R"({"type": "uint8", "offset": 0, "size": 1, "array-shape": ["1"]})",
        R"({"type": "uint8", "offset": 0, "size": 1, "range": {"min": "0"}})",
        R"({"type": "uint8", "offset": 0, "size": 1, "notify-client": "1"})",
        R"({"type": "uint8", "offset": 0, "size": 1, "set-via-parameter-buffer": 1})",
        R"({"type": "uint8", "offset": 0, "size": 1, "bits": {"a": "1"}})",
        R"([1])",
    };
    for (const auto* entry : entries)
    {
        SCOPED_TRACE(entry);
        // The exact exception type matters: malformed JSON in the table would raise a parse error
        // in the helper and so could not pass for the expected one.
        EXPECT_THROW(parseMember(entry), json::type_error);
    }
}

// Masks, bounds, dimensions and enumerators a member's entry cannot hold fail that member with the
// JSON library's errors; a huge floating-point value would otherwise be undefined behaviour.
TEST(MetadataParser, IntegersMustFitTheirField)
{
    // Separates the two ways in which a number can be refused: by its JSON kind, or by its value
    // once the kind is right.
    enum class Outcome
    {
        Parses,
        TypeError,
        RangeError,
    };
    struct Case
    {
        const char* entry;
        Outcome expected;
    };
    // 9223372036854775808 is 2^63, one more than a signed 64-bit integer can hold, yet still an
    // integer in JSON. 1e30 is a floating-point number and is therefore refused for its kind.
    const char* const enums = R"({"eHuge": {"type": "uint8", "enumerators": {"a": 1e30}},
        "eWide": {"type": "uint8", "enumerators": {"a": 9223372036854775808}}})";
    // The kind is judged before the value: 2.0 is refused although it is whole and would fit.
    // Integers are then held to the limits of their field. A notification takes 0 to 4294967295,
    // so 4294967296 and -1 are out of range. A range bound is a signed 64-bit number, so -2^63
    // parses while 2^63 does not. Enumerators follow the same rules, and their errors surface when
    // a member uses the enum.
    const Case cases[] = {
        { R"({"type": "uint8", "offset": 0, "size": 1, "notify-client": 1e10})", Outcome::TypeError },
        { R"({"type": "uint8", "offset": 0, "size": 1, "notify-client": 4294967296})", Outcome::RangeError },
        { R"({"type": "uint8", "offset": 0, "size": 1, "notify-client": 4294967295})", Outcome::Parses },
        { R"({"type": "uint8", "offset": 0, "size": 1, "notify-device": -1})", Outcome::RangeError },
        { R"({"type": "uint8", "offset": 0, "size": 1, "range": {"min": 1e30}})", Outcome::TypeError },
        { R"({"type": "uint8", "offset": 0, "size": 1, "range": {"min": 0, "max": 2.0}})", Outcome::TypeError },
        { R"({"type": "uint8", "offset": 0, "size": 1, "range": {"max": 9223372036854775808}})", Outcome::RangeError },
        { R"({"type": "uint8", "offset": 0, "size": 1, "range": {"min": -9223372036854775808}})", Outcome::Parses },
        { R"({"type": "uint32", "offset": 0, "size": 4, "bits": {"x": 1e30}})", Outcome::TypeError },
        { R"({"type": "eHuge", "offset": 0, "size": 1})", Outcome::TypeError },
        { R"({"type": "eWide", "offset": 0, "size": 1})", Outcome::RangeError },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.entry);
        switch (c.expected)
        {
            case Outcome::Parses:
                EXPECT_EQ(errorOf(parseMember(c.entry, "{}", enums)), "parsed");
                break;
            case Outcome::TypeError:
                EXPECT_THROW(parseMember(c.entry, "{}", enums), json::type_error);
                break;
            case Outcome::RangeError:
                EXPECT_THROW(parseMember(c.entry, "{}", enums), json::out_of_range);
                break;
        }
    }
    // Parsing without an error is not enough: the largest mask and the smallest bound must also
    // arrive unaltered.
    EXPECT_EQ(parseMember(R"({"type": "uint8", "offset": 0, "size": 1, "notify-client": 4294967295})")->notifyClient,
        NotificationFromDevice { 4294967295u });
    EXPECT_EQ(
        parseMember(R"({"type": "uint8", "offset": 0, "size": 1, "range": {"min": -9223372036854775808}})")->valueRange,
        (ValueRange { std::numeric_limits<long long>::min(), 0 }));
}

TEST(MetadataParser, StructFieldsComeInNameOrder)
{
    const Metadata doc(R"({"structs": {"S": {"members": {"zeta": {"type": "uint8", "offset": 0, "size": 1},
        "alpha": {"type": "uint8", "offset": 1, "size": 1}}}}})");
    // The last argument is the number of bytes the struct may occupy. With 2, "zeta" at offset 0
    // and "alpha" at offset 1 just fit.
    const auto s = parseStruct(doc, "S", 2);
    ASSERT_TRUE(s);
    ASSERT_EQ(s->fields().size(), 2u);
    EXPECT_EQ(s->fields()[0].name, "alpha");
    // A field's range is half open as well: offset 1 and size 1 give 1 to 2.
    EXPECT_EQ(s->fields()[0].range(), std::make_pair(std::uint64_t(1), std::uint64_t(2)));
    // The element type of a [2, 3] shape is given size / 2 / 3.
    const auto nested = parseType(doc, "S", std::vector<std::int32_t> { 2, 3 }, 12);
    ASSERT_TRUE(nested);
    // 12 / 2 = 6 and 6 / 3 = 2, so the innermost struct gets exactly the two bytes its fields
    // cover.
    EXPECT_EQ(std::get<Struct>(std::get<Array>(std::get<Array>(*nested).elementType()).elementType()).size(), 2u);
}

TEST(MetadataParser, EnumsAndTheirUnderlyingTypes)
{
    // The enums differ in their underlying type: a primitive that enums may not use, a name that
    // is no primitive, none at all, and a supported one whose enumerator is the largest 32-bit
    // signed value.
    const Metadata doc(R"({"enums": {
        "flag": {"type": "bool", "enumerators": {"a": 0}},
        "odd": {"type": "float", "enumerators": {}},
        "loose": {"enumerators": {"b": -3, "a": 9}},
        "wide": {"type": "int32", "enumerators": {"max": 2147483647}}}})");
    EXPECT_EQ(parseEnum(doc, "flag").error().what(), std::string("'bool' is not a supported enum underlying type"));
    EXPECT_EQ(parseEnum(doc, "odd").error().what(), std::string("not a primitive type"));
    EXPECT_EQ(parseEnum(doc, "none").error().what(), std::string("enum does not exist"));
    const auto loose = parseEnum(doc, "loose");
    ASSERT_TRUE(loose);
    // An enum without an underlying type still parses and keeps its enumerators, negative ones
    // included. With no type to measure, its size is reported as 0.
    EXPECT_EQ(*loose, Enum("loose", std::nullopt, { { EnumKey("a"), 9 }, { EnumKey("b"), -3 } }));
    EXPECT_EQ(getSize(Type(*loose)), 0u);
    EXPECT_EQ(MetadataParser(doc).parseEnum("wide")->value(EnumKey("max")), 2147483647);
    // Primitive names must match exactly, capitals included.
    EXPECT_EQ(tryParsePrimitiveType("Int8"), std::nullopt);
    EXPECT_EQ(tryParsePrimitiveType("bit"), PrimitiveType(Bit {}));
}

TEST(MetadataParser, NotificationIdsAndParameterBufferNames)
{
    struct Case
    {
        const char* document;
        std::optional<std::uint32_t> immediate;
        std::optional<std::uint32_t> deferred;
        ParameterBufferMemberNames names;
    };
    const ParameterBufferMemberNames defaults { "parameterChannel", "parameterValue" };
    // The deferred notification prefers the DEFERRED enumerator and falls back to ASYNC, so 8 wins
    // over 9 when both are present. An enumerator that is null counts as present with the value 0,
    // which is not the same as having no notification. The names of the parameter buffer are taken
    // as a pair: when the value name is absent, the given index name is dropped too and both
    // defaults apply.
    const Case cases[] = {
        { "{}", std::nullopt, std::nullopt, defaults },
        { R"({"enums": {"eDEV_KDP_USER_MESSAGE_TYPE": {"enumerators": {"eMSG_FLASH_CTRL": 6}}}})", 6, std::nullopt,
            defaults },
        { R"({"enums": {"eDEV_KDP_USER_MESSAGE_TYPE": {"enumerators": {"eMSG_FLASH_CTRL_ASYNC": 9}}}})", std::nullopt,
            9, defaults },
        { R"({"enums": {"eDEV_KDP_USER_MESSAGE_TYPE": {"enumerators": {"eMSG_FLASH_CTRL_ASYNC": 9,
              "eMSG_FLASH_CTRL_DEFERRED": 8, "eMSG_FLASH_CTRL": null}}}})",
            0, 8, defaults },
        { R"({"structs": {"APP_SPACE": {"parameter-buffer": {"index": "i"}}}})", std::nullopt, std::nullopt, defaults },
        { R"({"structs": {"APP_SPACE": {"parameter-buffer": {"index": "i", "value": "v"}}}})", std::nullopt,
            std::nullopt, { "i", "v" } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.document);
        // The document is a temporary that ends with this statement, so the calls below depend on
        // the parser holding on to the content itself.
        const MetadataParser parser { Metadata(c.document) };
        const auto immediate = parser.getSaveToFlashImmediateNotification();
        EXPECT_EQ(immediate.has_value(), c.immediate.has_value());
        // A mismatch in presence is already reported by the check above, which does not stop the
        // test; this guard keeps the comparison from reading an empty optional.
        if (immediate && c.immediate)
        {
            EXPECT_EQ(immediate->value, *c.immediate);
        }
        const auto deferred = parser.getSaveToFlashDeferredNotification();
        EXPECT_EQ(deferred.has_value(), c.deferred.has_value());
        if (deferred && c.deferred)
        {
            EXPECT_EQ(deferred->value, *c.deferred);
        }
        EXPECT_EQ(parser.getParameterBufferMemberNames(), c.names);
    }
}

} // namespace metadataParserTests
