/*
 * Checks how a textual path is turned into a view of a member's bytes, and how the member table
 * answers queries on notification masks, array shapes, value ranges and the parameter buffer. The
 * fixture parses one layout, whose offsets and sizes give the expected numbers; its view helper
 * finds the member named by the path's head and then applies the whole path to it. A path that
 * fits nowhere gives an empty optional, so a view has to be checked before use. Tests without the
 * fixture build small layouts or a Member of their own.
 */
#include "AppSpaceFixture.h"

#include "kdp/appspace/MembersAccess.h"
#include "kdp/appspace/Serialiser.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace membersAccessTests
{

using namespace kdp::appspace;
using appspacetest::document;

namespace
{

// Sizes follow from the shapes: mixerState takes 6 * 24 * 3 = 432 bytes, and grid takes 4 because
// each row of 10 bits is rounded up to 2 whole bytes. The mask 8388608 is 0x800000 and 8388609 is
// 0x800001, so mixerState answers to two notification bits.
const char* const layoutMembers = R"({
    "outputVol": {"type": "int16", "offset": 20, "size": 20, "array-shape": [10], "notify-client": 8388608},
    "mixerState": {"type": "mixerParams", "offset": 244, "size": 432, "array-shape": [6, 24],
                   "notify-client": 8388609},
    "instrument": {"type": "bit", "offset": 8, "size": 1, "array-shape": [2], "notify-client": 1},
    "altAndTalkSwitches": {"type": "uint8", "offset": 159, "size": 1, "bits": {"altSwitch": 0, "talkSwitch": 1}},
    "enableMSD": {"type": "bit", "offset": 160, "size": 1},
    "grid": {"type": "bit", "offset": 161, "size": 4, "array-shape": [2, 10]}})";

const char* const layoutStructs = R"({"mixerParams": {"members": {
    "levelDb": {"type": "int8", "offset": 0, "size": 1},
    "pan": {"type": "int8", "offset": 1, "size": 1},
    "mute": {"type": "bool", "offset": 2, "size": 1}}}})";

Path path(const char* text)
{
    return Path::parse(text).value();
}

class MembersAccessTest : public ::testing::Test
{
protected:
    std::optional<View> view(const char* text)
    {
        const auto p = path(text);
        const auto member = access.getMemberRef(p);
        return member ? getView(member->get(), p) : std::nullopt;
    }

    MembersAccess access { document(layoutMembers, layoutStructs) };
};

} // namespace

TEST_F(MembersAccessTest, PathsReachTheBytesOfElementsFieldsAndBits)
{
    struct Case
    {
        const char* path;
        ByteRange bytes;
        const char* resolvedPath;
        // The last index of the resolved path, whether or not it counts bits: outputVol[9] gives
        // 9, while a path that ends in a name gives none.
        std::optional<int> bitNumber;
    };
    // mixerState[2][5] is element 2 * 24 + 5 = 53, at 244 + 53 * 3 = 403, and pan lies 1 byte
    // further on. A bit has no byte range of its own: instrument[1] covers its whole byte and
    // grid[1][3] both bytes of row 1, with the bit number left in the path.
    const Case cases[] = {
        { "outputVol", { 20, 40 }, "outputVol", std::nullopt },
        { "outputVol[9]", { 38, 40 }, "outputVol[9]", 9 },
        { "outputVol[2][0]", { 24, 26 }, "outputVol[2][0]", 0 },
        { "mixerState[2][5]", { 403, 406 }, "mixerState[2][5]", 5 },
        { "mixerState[2][5].pan", { 404, 405 }, "mixerState[2][5].pan", std::nullopt },
        { "instrument[1]", { 8, 9 }, "instrument[1]", 1 },
        { "altAndTalkSwitches.talkSwitch", { 159, 160 }, "altAndTalkSwitches[1]", 1 },
        { "altAndTalkSwitches[0]", { 159, 160 }, "altAndTalkSwitches[0]", 0 },
        { "enableMSD[0]", { 160, 161 }, "enableMSD[0]", 0 },
        { "grid[1][3]", { 163, 165 }, "grid[1][3]", 3 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path);
        const auto v = view(c.path);
        ASSERT_TRUE(v);
        EXPECT_EQ(v->byteRange, c.bytes);
        EXPECT_EQ(v->path.toString(), c.resolvedPath);
        EXPECT_EQ(indexInArray(v->path), c.bitNumber);
    }

    EXPECT_EQ(view("instrument[1]")->type, Type(Bit {}));
    EXPECT_EQ(view("altAndTalkSwitches.talkSwitch")->type, Type(Bit {}));
    // On a bit set, [0] gives the set as a whole and not its bit 0; a single bit is reached by its
    // name, which resolves to its number.
    EXPECT_TRUE(std::holds_alternative<NamedBitSet>(view("altAndTalkSwitches[0]")->type.variant()));
    EXPECT_EQ(view("mixerState[2][5].pan")->type, Type(Int8 {}));
}

TEST_F(MembersAccessTest, PathsThatNameNoPlaceGiveNone)
{
    // A single value accepts [0] but no other index, so outputVol[2][1] and enableMSD[1] fail
    // although outputVol[2][0] resolves.
    for (const auto* text : { "outputVol[10]", "outputVol.x", "outputVol[2][1]", "mixerState[6]",
             "mixerState[0][0].gain", "altAndTalkSwitches.nope", "altAndTalkSwitches[1]", "enableMSD[1]", "enableMSD.x",
             // A numbered bit keeps its number: [0] after it would reach bit 0.
             "instrument[1][0]", "altAndTalkSwitches.talkSwitch[0]" })
    {
        SCOPED_TRACE(text);
        EXPECT_FALSE(view(text));
    }

    const auto outputVol = access.getMember("outputVol");
    ASSERT_TRUE(outputVol);
    // The path must begin with the name of the member it is applied to. A negative index, an empty
    // path and a path that starts with an index give none as well.
    EXPECT_FALSE(getView(*outputVol, path("instrument[0]")));
    EXPECT_FALSE(getView(*outputVol, Path(Path::Identifier("outputVol")) + -1));
    EXPECT_FALSE(getView(*outputVol, Path(std::vector<Path::Segment> {})));
    EXPECT_FALSE(getView(*outputVol, Path(std::vector<Path::Segment> { Path::Index(0) })));
    EXPECT_FALSE(access.getMemberRef(Path(std::vector<Path::Segment> { Path::Index(0) })));
}

TEST_F(MembersAccessTest, ViewIndexingResolvesTheLongerPathFromTheMember)
{
    const auto row = view("mixerState[2]");
    ASSERT_TRUE(row);
    // Indexing continues from the row's own path: mixerState[2] followed by 5 is mixerState[2][5].
    // Index 24 is one past the last of the row's 24 elements.
    EXPECT_EQ((*row)[5]->byteRange, (ByteRange { 403, 406 }));
    EXPECT_EQ((*row)[std::vector<int> { 5 }]->byteRange, (ByteRange { 403, 406 }));
    EXPECT_FALSE((*row)[24]);
    const auto element = getView(*access.getMemberRef(path("mixerState")))[std::vector<int> { 1, 1 }];
    ASSERT_TRUE(element);
    // Element 1 * 24 + 1 = 25 starts at 244 + 25 * 3 = 319.
    EXPECT_EQ(element->byteRange, (ByteRange { 319, 322 }));
}

TEST(MembersAccess, AViewNeverReachesOutsideItsMember)
{
    // Sizes come from the device: a type larger than the member's bytes must not reach the next member.
    const Member shortArray { "m", { 0, 2 }, Array(4, Uint8 {}), std::vector<std::int32_t> { 4 }, {}, {}, false,
        std::nullopt, std::nullopt };
    // Element 1 ends at byte 2 and just fits; elements 2 and 3 are within the shape but past the
    // member's two bytes.
    EXPECT_TRUE(getView(shortArray, Path::parse("m[1]").value()));
    EXPECT_FALSE(getView(shortArray, Path::parse("m[2]").value()));
    EXPECT_FALSE(getView(shortArray, Path::parse("m[3]").value()));
}

TEST(MembersAccess, MultidimensionalIndexStopsAtTheFirstName)
{
    EXPECT_EQ(toMultidimensionalIndex(path("mixerState[2][5].levelDb")), (std::vector<std::int32_t> { 2, 5 }));
    EXPECT_EQ(toMultidimensionalIndex(path("outputVol[3]")), (std::vector<std::int32_t> { 3 }));
    // The indices must follow the member name directly; once a field name comes between, none is
    // collected.
    EXPECT_EQ(toMultidimensionalIndex(path("member.field[3]")), (std::vector<std::int32_t> {}));
    EXPECT_EQ(toMultidimensionalIndex(path("member")), (std::vector<std::int32_t> {}));
    EXPECT_EQ(toMultidimensionalIndex(Path(std::vector<Path::Segment> {})), (std::vector<std::int32_t> {}));
}

TEST_F(MembersAccessTest, NotificationBitsSelectTheMembersWhoseClientMaskMeetsThem)
{
    const auto names = [&](std::uint32_t bits)
    {
        std::vector<std::string> result;
        for (const auto& [name, member] : access.getChangedMembers(bits))
            result.push_back(name);
        // Sorted so that the comparison does not depend on the order in which the members are
        // returned.
        std::sort(result.begin(), result.end());
        return result;
    };
    EXPECT_EQ(names(0x800000), (std::vector<std::string> { "mixerState", "outputVol" }));
    EXPECT_EQ(names(0x1), (std::vector<std::string> { "instrument", "mixerState" }));
    EXPECT_EQ(names(0), (std::vector<std::string> {}));
    // Members without notify-client, such as enableMSD, stay out even when all bits are set.
    EXPECT_EQ(names(0xFFFFFFFF), (std::vector<std::string> { "instrument", "mixerState", "outputVol" }));
    EXPECT_FALSE(shouldUpdateMember(NotificationFromDevice { 0 }, 0xFFFFFFFF));
}

TEST(MembersAccess, MembersThatDoNotParseAreLeftOut)
{
    const MembersAccess unknownOnly(document(R"({"m": {"type": "noSuchType", "offset": 0, "size": 4}})"));
    EXPECT_TRUE(unknownOnly.getMemberNames().empty());
    EXPECT_EQ(unknownOnly.getAppSpaceRange(), (ByteRange { 0, 0 }));
    EXPECT_FALSE(unknownOnly.getParameterBuffer());

    const MembersAccess mixed(document(R"({
        "a": {"type": "uint8", "offset": 0, "size": 4, "array-shape": [4], "range": {"min": 1, "max": 3}},
        "b": {"type": "uint8", "offset": 12, "size": 4},
        "c": {"type": "uint8", "offset": 8, "size": 1},
        "parameterChannel": {"type": "noSuchType", "offset": 20, "size": 4},
        "parameterValue": {"type": "int32", "offset": 24, "size": 4}})"));
    auto names = mixed.getMemberNames();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string> { "a", "b", "c", "parameterValue" }));
    // The range runs to the end of parameterValue, 24 + 4 = 28. That member alone does not make a
    // parameter buffer: parameterChannel has an unknown type and was dropped.
    EXPECT_EQ(mixed.getAppSpaceRange(), (ByteRange { 0, 28 }));
    EXPECT_FALSE(mixed.getParameterBuffer());
    EXPECT_EQ(mixed.getMemberArrayShape("a"), (std::vector<std::int32_t> { 4 }));
    EXPECT_FALSE(mixed.getMemberArrayShape("b"));
    EXPECT_FALSE(mixed.getMemberArrayShape("parameterChannel"));
    EXPECT_EQ(mixed.getMemberValueRange("a"), (ValueRange { 1, 3 }));
    EXPECT_FALSE(mixed.getMemberValueRange("b"));
}

TEST(MembersAccess, FindsTheParameterBufferByTheNamesTheMetadataGives)
{
    const auto members = R"({
        "parameterChannel": {"type": "int32", "offset": 0, "size": 4},
        "parameterValue": {"type": "int32", "offset": 4, "size": 4},
        "bufIndex": {"type": "int32", "offset": 8, "size": 4},
        "bufValue": {"type": "int32", "offset": 12, "size": 4}})";
    const auto byDefault = MembersAccess(document(members)).getParameterBuffer();
    ASSERT_TRUE(byDefault);
    EXPECT_EQ(byDefault->index.name, "parameterChannel");
    EXPECT_EQ(byDefault->value.name, "parameterValue");

    const auto named = MembersAccess(document(members, "{}", "{}", R"({"index": "bufIndex", "value": "bufValue"})"))
                           .getParameterBuffer();
    ASSERT_TRUE(named);
    EXPECT_EQ(named->index.name, "bufIndex");
    EXPECT_EQ(named->value.name, "bufValue");

    // A name given by the metadata but not found is not replaced by the default, although
    // parameterChannel exists here.
    EXPECT_FALSE(
        MembersAccess(document(members, "{}", "{}", R"({"index": "gone", "value": "bufValue"})")).getParameterBuffer());
}

} // namespace membersAccessTests
