/*
 * Checks typed get() and set() on an AppSpace that is backed by an emulated device and a small
 * metadata document. Reads are answered from the AppSpace's own image, so they leave the wire
 * empty; accepted writes are compared with the exact records they send. The fixture fills device
 * memory before it creates the AppSpace, so the image starts with known bytes. Further tests cover
 * the order in which failures are reported, filling arrays, and Listener subscriptions, which hear
 * of changes from the device and from local writes.
 */
#include "AppSpaceFixture.h"

#include "kdp/AppSpace.h"
#include "kdp/appspace/Listener.h"

#include <gtest/gtest.h>

namespace typedAccessTests
{

using namespace kdp::appspace;
using namespace appspacetest;

namespace
{

// A value type whose converter can fail inside the value it returns.
struct Revision
{
    std::uint32_t number;
};

} // namespace

} // namespace typedAccessTests

// A specialisation has to be declared in a namespace that encloses the primary template, so the
// test namespace is closed around it. It also has to come before the first get() that uses this
// type.
template <>
struct kdp::appspace::ValueConverter<utils::expected<typedAccessTests::Revision, utils::Error>>
{
    static utils::expected<typedAccessTests::Revision, utils::Error> fromValue(const kdp::appspace::Value& value)
    {
        const auto number = value.to<std::uint32_t>();
        // A failed integer conversion and the all-ones number give the same error, which is
        // returned as an ordinary value of the converter's result type.
        if (! number || *number == 0xFFFFFFFF)
            return utils::unexpected(utils::error("hardware revision not specified"));
        return typedAccessTests::Revision { *number };
    }
};

namespace typedAccessTests
{

using namespace kdp::appspace;
using namespace appspacetest;

namespace
{

// flag [0, 1), wide [1, 3), mode [3, 4), levels [4, 12), locked [12, 13), secret [13, 14),
// grid [14, 22), word [22, 26), channel [26, 29), revision [29, 33), stranger [33, 34).
const char* const typedMembers = R"({
    "flag": {"type": "uint8", "offset": 0, "size": 1, "notify-device": 1},
    "wide": {"type": "int16", "offset": 1, "size": 2},
    "mode": {"type": "eMode", "offset": 3, "size": 1},
    "levels": {"type": "uint8", "offset": 4, "size": 8, "array-shape": [8], "notify-device": 4,
               "notify-client": 1},
    "locked": {"type": "int8", "offset": 12, "size": 1, "access-policy": "read-only"},
    "secret": {"type": "int8", "offset": 13, "size": 1, "access-policy": "write-only"},
    "grid": {"type": "uint8", "offset": 14, "size": 8, "array-shape": [2, 4]},
    "word": {"type": "int32", "offset": 22, "size": 4},
    "channel": {"type": "pair", "offset": 26, "size": 3, "notify-client": 2},
    "revision": {"type": "uint32", "offset": 29, "size": 4},
    "stranger": {"type": "eMode", "offset": 33, "size": 1}})";

// Packed without padding: "b" is two bytes wide and starts at the odd offset 1, which makes the
// struct 3 bytes.
const char* const typedStructs = R"({"pair": {"members": {
    "a": {"type": "uint8", "offset": 0, "size": 1},
    "b": {"type": "uint16", "offset": 1, "size": 2}}}})";

// "on" and "alsoOn" share the value 1, so a byte of 1 reads as a set of two keys, and writing
// either key sends the same byte.
const char* const typedEnums = R"({"eMode": {"type": "uint8", "enumerators": {"off": 0, "on": 1, "alsoOn": 1}}})";

Path path(const char* text)
{
    return Path::parse(text).value();
}

// The members are declared in the order they depend on each other: the device is built from the
// metadata, and the AppSpace from both.
class TypedAccessTest : public ::testing::Test
{
protected:
    TypedAccessTest()
    {
        //                                 flag  wide        mode levels
        device.memory->writeSilently(0, raw({ 0x02, 0xFE, 0xFF, 0x05, 1, 2, 3, 4, 5, 6, 7, 8, 0x7F }));
        // Puts 0xFFFFFFFF into "revision" and 1 into "stranger". The write above sets flag to 2,
        // wide to -2 (0xFFFE, low byte first), mode to 5, levels to 1 through 8 and locked to
        // 0x7F.
        device.memory->writeSilently(29, raw({ 0xFF, 0xFF, 0xFF, 0xFF, 0x01 }));
        device.clearWire();
        appSpace = std::make_unique<kdp::AppSpace>(*device.device, metadata);
        // Constructing the AppSpace may itself use the wire; the tests count only what comes after
        // it.
        device.clearWire();
    }

    kdp::metadata::Metadata metadata = document(typedMembers, typedStructs, typedEnums);
    EmulatedAppSpaceDevice device { metadata };
    std::unique_ptr<kdp::AppSpace> appSpace;
};

// Integers convert as in a C++ cast, without a range check: the stored -2 reads as 254 in 8
// unsigned bits and as 65534 in 16.
TEST_F(TypedAccessTest, ReadsConvertByPlainIntegerConversion)
{
    EXPECT_EQ(appSpace->get<bool>("flag"), true);
    EXPECT_EQ(appSpace->get<unsigned char>("wide"), 254);
    EXPECT_EQ(appSpace->get<unsigned short>("wide"), 65534);
    EXPECT_EQ(appSpace->get<int>("wide"), -2);
    EXPECT_EQ(appSpace->get<long long>("levels", { 7 }), 8);
    EXPECT_EQ(appSpace->get<unsigned char>(path("levels[7]")), 8);

    // A number that matches no enumerator reads as itself; a key is no number.
    EXPECT_EQ(appSpace->get<int>("mode"), 5);
    // "stranger" holds 1, which matches two enumerators. The value is therefore a set of keys, and
    // there is no number to convert.
    EXPECT_EQ(messageOf(appSpace->get<int>("stranger")), "failed to convert value");
    EXPECT_EQ(appSpace->get<EnumKeys>("stranger"), (EnumKeys { EnumKey("alsoOn"), EnumKey("on") }));
    EXPECT_EQ(messageOf(appSpace->get<ObjectValue>("word")), "failed to convert value");
    EXPECT_EQ(
        appSpace->get<ObjectValue>("channel"), (ObjectValue { { "a", std::uint8_t(0) }, { "b", std::uint16_t(0) } }));
    EXPECT_TRUE(device.wire().empty());
}

TEST_F(TypedAccessTest, AConverterThatReturnsAnExpectedCarriesItsErrorInside)
{
    // There are two layers here: the outer result says that the read and the conversion took
    // place, and the inner one holds what the converter returned. An error from the converter must
    // not surface as a failure of get().
    const auto revision = appSpace->get<utils::expected<Revision, utils::Error>>(path("revision"));
    ASSERT_TRUE(revision);
    ASSERT_FALSE(*revision);
    EXPECT_EQ(revision->error().what(), std::string("hardware revision not specified"));
}

// Existence of the member is judged first, then the path, then the access policy; a value of the
// wrong shape is refused too. When several things are wrong, callers see the first one.
TEST_F(TypedAccessTest, FailuresComeInTheOrderOfTheChecks)
{
    struct Case
    {
        utils::Result<void> result;
        const char* expected;
    };
    // transform() drops the number that was read, so gets and sets fit the same Result<void>. The
    // calls run while this array is built, before the loop starts.
    const Case cases[] = {
        { appSpace->get<int>("nothing").transform([](int) {}), "Member 'nothing' does not exist" },
        { appSpace->get<int>("levels", { 8 }).transform([](int) {}), "No value found at path 'levels[8]'" },
        { appSpace->get<int>("levels", { -1 }).transform([](int) {}), "No value found at path 'levels[-1]'" },
        { appSpace->get<int>("secret").transform([](int) {}), "Member 'secret' does not have read access." },
        { appSpace->set<int>("locked", 1), "Member 'locked' does not have write access." },
        // The path is judged before the access policy.
        { appSpace->set<int>("locked", 1, { 1 }), "No value found at path 'locked[1]'" },
        { appSpace->get<int>("secret", { 3 }).transform([](int) {}), "No value found at path 'secret[3]'" },
        { appSpace->set<std::vector<Value>>("channel", { Value(1) }), "expected an array type" },
        { appSpace->set<EnumKey>("mode", EnumKey("maybe")),
            "Could not serialise. no matching enumerator found for 'maybe'" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(messageOf(c.result), c.expected);
    // None of the refused calls may have sent anything.
    EXPECT_TRUE(device.wire().empty());

    // Callers can tell the failures apart by type as well as by text.
    EXPECT_TRUE(appSpace->get<int>("nothing").error().is<kdp::MemberDoesNotExist>());
    EXPECT_TRUE(appSpace->get<int>("levels", { 8 }).error().is<kdp::PathIsNotValid>());
    EXPECT_TRUE(appSpace->get<int>("secret").error().is<kdp::MemberDoesNotHaveReadAccess>());
    EXPECT_TRUE(appSpace->set<int>("locked", 1).error().is<kdp::MemberDoesNotHaveWriteAccess>());

    // Each access policy blocks one direction only: the read-only member can be read, and the
    // write-only one can be written.
    EXPECT_EQ(appSpace->get<int>("locked"), 0x7F);
    EXPECT_TRUE(appSpace->set<int>("secret", 3));
}

TEST_F(TypedAccessTest, ByNameAndByPathAddressTheSamePlace)
{
    // In a 2 by 4 grid, indices {1, 2} address element 1 * 4 + 2 = 6, which is byte 14 + 6 = 20.
    // Just that byte is sent, with no notification, because "grid" has no notify-device entry.
    ASSERT_TRUE(appSpace->set<unsigned char>("grid", 9, { 1, 2 }));
    EXPECT_EQ(appSpace->get<int>(path("grid[1][2]")), 9);
    EXPECT_EQ(device.wire(), (std::vector<WireRecord> { writeRecord(14 + 6, { 9 }) }));
    // A name is never parsed as a path.
    EXPECT_EQ(messageOf(appSpace->get<int>("grid[1]")), "Member 'grid[1]' does not exist");
}

TEST_F(TypedAccessTest, WritesConvertToTheValueOfTheirType)
{
    struct Case
    {
        float value;
        std::vector<std::uint8_t> bytes;
    };
    // Floats round to the nearest integer with halves going away from zero: 2.5 gives 3 and -2.5
    // gives -3. 0.49999997 must give 0, although adding 0.5 to it in float arithmetic yields 1.
    // 1e20 does not fit and stops at the largest int32, 0x7FFFFFFF.
    const Case cases[] = {
        { 2.5f, { 3, 0, 0, 0 } },
        { -2.5f, { 0xFD, 0xFF, 0xFF, 0xFF } },
        { 0.49999997f, { 0, 0, 0, 0 } },
        { 1e20f, { 0xFF, 0xFF, 0xFF, 0x7F } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.value);
        device.clearWire();
        ASSERT_TRUE(appSpace->set<float>("word", c.value));
        EXPECT_EQ(device.wire(), (std::vector<WireRecord> { writeRecord(22, c.bytes) }));
    }

    device.clearWire();
    ASSERT_TRUE(appSpace->set<EnumKey>("mode", EnumKey("on")));
    ASSERT_TRUE(appSpace->set<unsigned int>("revision", 0x01020304u));
    // Just "b" is given, yet the whole 3-byte struct is sent. The byte of "a" comes from the
    // image, and 0x0102 follows with its low byte first.
    ASSERT_TRUE(appSpace->set<ObjectValue>("channel", ObjectValue { { "b", std::uint16_t(0x0102) } }));
    EXPECT_EQ(device.wire(),
        (std::vector<WireRecord> {
            writeRecord(3, { 1 }), writeRecord(29, { 4, 3, 2, 1 }), writeRecord(26, { 0, 2, 1 }) }));
    // The byte 1 does not record which key was written, so both come back.
    EXPECT_EQ(appSpace->get<EnumKeys>("mode"), (EnumKeys { EnumKey("alsoOn"), EnumKey("on") }));
}

TEST_F(TypedAccessTest, FillArrayWritesEveryElementInOneWrite)
{
    // Eight elements go out as one record, followed by a single notification instead of one for
    // each element.
    ASSERT_TRUE(fillArray(*appSpace, "levels", std::uint8_t(6)));
    EXPECT_EQ(device.wire(), (std::vector<WireRecord> { writeRecord(4, { 6, 6, 6, 6, 6, 6, 6, 6 }), notifyRecord(4) }));

    EXPECT_EQ(messageOf(fillArray(*appSpace, "flag", true)), "expected member to be an array");
    // A missing member gives the same message as a member that is no array.
    EXPECT_EQ(messageOf(fillArray(*appSpace, "nothing", true)), "expected member to be an array");
    EXPECT_EQ(messageOf(fillArray(*appSpace, "grid", true)), "expected array to have one dimension");
}

// Subscriptions match the member name exactly, so "Levels" and "level" must stay silent. Matching
// ones run in the order they were added, each with the value converted to its own type.
TEST_F(TypedAccessTest, SubscriptionsSeeTheirOwnMemberConverted)
{
    Listener listener(*appSpace);
    std::vector<std::string> calls;
    std::vector<std::pair<Value, Value>> changes;
    listener.subscribe<Value>("levels",
        [&](Listener::Change<Value> change, const std::vector<int>& indices)
        {
            EXPECT_EQ(indices, std::vector<int> { 3 });
            changes.emplace_back(change.oldValue, change.newValue);
            calls.push_back("first");
        });
    listener.subscribe<Value>(
        "Levels", [&](Listener::Change<Value>, const std::vector<int>&) { calls.push_back("case"); });
    listener.subscribe<Value>(
        "level", [&](Listener::Change<Value>, const std::vector<int>&) { calls.push_back("length"); });
    // Plain numbers hold no enum keys, so the converted set is empty, but the callback still runs.
    listener.subscribe<EnumKeys>("levels",
        [&](Listener::Change<EnumKeys> change, const std::vector<int>&)
        {
            EXPECT_EQ(change.newValue.size(), 0u);
            calls.push_back("second");
        });

    // Byte 7 is levels[3], since the member starts at 4. Byte 26 belongs to "channel", a change
    // that must not reach the subscriptions on "levels".
    device.memory->writeFromDevice(7, raw({ 40 }));
    device.memory->writeFromDevice(26, raw({ 1 }));
    std::uint32_t bits = 0;
    // Merges the pending words into one, so both members are announced in a single notify() call.
    for (const auto word : device.delegate.getNotifications())
        bits |= word;
    appSpace->notify(bits);
    EXPECT_EQ(calls, (std::vector<std::string> { "first", "second" }));
    EXPECT_EQ(changes.back(), std::make_pair(Value(std::uint8_t(4)), Value(std::uint8_t(40))));

    // Writes made here reach the subscription too, with the indices of their path.
    calls.clear();
    // A second Listener on the same AppSpace is called after the first one's subscriptions.
    Listener other(*appSpace);
    other.subscribe<Value>(
        "levels", [&](Listener::Change<Value>, const std::vector<int>&) { calls.push_back("other"); });
    ASSERT_TRUE(appSpace->set<unsigned char>("levels", 4, { 3 }));
    EXPECT_EQ(calls, (std::vector<std::string> { "first", "second", "other" }));
    // The old value is the 40 the device wrote, which shows that notify() brought it into the
    // image.
    EXPECT_EQ(changes.back(), std::make_pair(Value(std::uint8_t(40)), Value(std::uint8_t(4))));
}

// The names work with fmt directly, and string format options such as width and alignment apply to
// an Identifier.
TEST(TypedAccessMessages, KeysAndMissingFieldsPrintAsText)
{
    EXPECT_EQ(fmt::format("'{}'", EnumKey("eBrightness_Low")), "'eBrightness_Low'");
    EXPECT_EQ(fmt::format("{}", FieldNotFound { "x" }), "field 'x' not found");
    EXPECT_EQ(fmt::format("{:>4}", Path::Identifier("ab")), "  ab");
}

} // namespace

} // namespace typedAccessTests
