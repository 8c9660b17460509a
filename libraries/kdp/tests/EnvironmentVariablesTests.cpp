/*
 * Exercises the environment variables at two levels: first the in-memory set with its text form,
 * then reads and rewrites of the App_Env segment through a proxy to an emulated device. Text goes
 * into the emulator's segment, a call is made through the proxy, and the outcome is judged from
 * the returned value, the segment's bytes and the exchanges recorded. The fixture fills the
 * segment before it starts the device, so tests that need other contents replace them afterwards.
 * Those that count erases and programs rely on start-up adding none.
 */
#include "ProxyFixture.h"

#include "kdp/AppEnvironment.h"
#include "kdp/EnvironmentVariables.h"
#include "pal/DcpProtocol.h"

namespace environmentVariablesTests
{

using namespace deviceemulator;
using kdp::EnvironmentVariables;
namespace dcp = Pal::dcp;

namespace
{

std::vector<std::byte> bytesOf(std::string_view text)
{
    const auto* first = reinterpret_cast<const std::byte*>(text.data());
    // The pointer pair selects the range constructor, and the length comes from the view, so
    // embedded 0 bytes are kept.
    return { first, first + text.size() };
}

// The stored form of the lines: the text and its 0 terminator.
std::vector<std::byte> storedForm(std::string_view lines)
{
    auto bytes = bytesOf(lines);
    bytes.push_back(std::byte { 0 });
    return bytes;
}

TEST(EnvironmentVariables, KeysAndValuesThatCannotBeStored)
{
    struct Case
    {
        std::string key;
        std::string value;
        const char* error;
    };
    // Embedded 0 characters need the explicit length: without the 3, the string would end at the 0
    // and become the valid text a.
    const Case cases[] = {
        { "name", "value", "" }, { "name", "a = b", "" }, { "", "value", "invalid key" },
        { "a b", "value", "invalid key" }, { "a\tb", "value", "invalid key" }, { "a=b", "value", "invalid key" },
        { "a\nb", "value", "invalid key" }, { "a\rb", "value", "invalid key" },
        { std::string("a\0b", 3), "value", "invalid key" }, { "name", "", "invalid value" },
        { "name", "two\nlines", "invalid value" }, { "name", "two\rlines", "invalid value" },
        { "name", std::string("a\0b", 3), "invalid value" }, { "", "", "invalid key" }, // the key is checked first
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.key + "=" + c.value);
        EnvironmentVariables variables;
        const auto result = variables.set(c.key, c.value);
        EXPECT_EQ(result ? "" : result.error().what(), c.error);
        // A refused pair must leave the set empty, and the free validity functions must agree with
        // what set accepts.
        EXPECT_EQ(variables.size(), result ? 1u : 0u);
        EXPECT_EQ(kdp::isValidKey(c.key) && kdp::isValidValue(c.value), ! *c.error);
    }
}

TEST(EnvironmentVariables, SerialStringComesFirstThenByteOrder)
{
    EnvironmentVariables variables;
    for (const auto* key : { "b", "a", "serial_str", "Z", "serial_st", "serial_strx" })
        ASSERT_TRUE(variables.set(key, std::string("v") + key));
    // Z sorts before a because byte values decide (0x5A against 0x61). Only the exact key
    // serial_str is moved to the front: serial_st and serial_strx stay in their sorted places.
    EXPECT_EQ(variables.serialise(),
        storedForm("serial_str=vserial_str\nZ=vZ\na=va\nb=vb\n"
                   "serial_st=vserial_st\nserial_strx=vserial_strx\n"));
    EXPECT_EQ(EnvironmentVariables().serialise(), storedForm(""));

    EnvironmentVariables example;
    ASSERT_TRUE(example.set("b", "2") && example.set("serial_str", "X1") && example.set("a", "1"));
    EXPECT_EQ(example.serialise(), storedForm("serial_str=X1\na=1\nb=2\n"));
    EXPECT_EQ(
        example.getAll(), (std::map<std::string, std::string> { { "a", "1" }, { "b", "2" }, { "serial_str", "X1" } }));
}

TEST(EnvironmentVariables, DecodingDropsWhatIsNotAVariable)
{
    struct Case
    {
        std::string_view stored;
        std::map<std::string, std::string> expected;
    };
    // A line splits at its first =, so c keeps 2=3. A repeated key keeps its last value, and a
    // last line without a newline still counts. A carriage return is not trimmed but makes the
    // value invalid, so that serial_str line is dropped.
    const Case cases[] = {
        { { "a=1\n\nb\nc=2=3\n\0\xFF\xFF\xFF", 18 }, { { "a", "1" }, { "c", "2=3" } } },
        { {}, {} },
        { { "\0", 1 }, {} },
        { "a=1\na=2\n", { { "a", "2" } } },
        { "a b=1\n=2\nk=\nk2=v", { { "k2", "v" } } },
        { "serial_str=AB\r\n", {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.stored));
        const auto variables = EnvironmentVariables::deserialise(bytesOf(c.stored));
        EXPECT_EQ(variables.getAll(), c.expected);
        // What decodes also survives a rewrite.
        EXPECT_EQ(EnvironmentVariables::deserialise(variables.serialise()), variables);
    }
}

class AppEnvironment : public ProxyFixture
{
protected:
    // Writes straight into the emulator's state, so it adds nothing to the erase and program
    // exchanges that rewrites() counts.
    void setAppEnv(const std::string& text, std::size_t segmentSize = 4096)
    {
        state([&](DeviceState& s) { s.nvm.findSegment("App_Env")->bytes = makeAppEnv(text, segmentSize); });
    }

    // Returns the bytes before the first 0xFF, thus with the 0 terminator still attached; a
    // segment filled to its end is returned whole.
    std::string storedText() const
    {
        const auto bytes = emulator->getState().nvm.findSegment("App_Env")->bytes;
        const auto end = std::find(bytes.begin(), bytes.end(), 0xFF);
        return { bytes.begin(), end };
    }

    // Counts erase and program exchanges together, so one rewrite of the segment gives 2, not 1.
    std::size_t rewrites() const
    {
        return countExchanges(dcp::category::nvm, dcp::nvmCommand::erase)
            + countExchanges(dcp::category::nvm, dcp::nvmCommand::program);
    }

    void SetUp() override
    {
        setAppEnv("serial_str=KV1\npowerCycleCounter=3\n");
        start();
    }
};

TEST_F(AppEnvironment, GetAndGetAll)
{
    kdp::AppEnvironment environment(*proxy);
    EXPECT_EQ(environment.get("powerCycleCounter").value(), "3");
    EXPECT_EQ(environment.get("missing").value(), std::nullopt);
    EXPECT_EQ(environment.getAll().value(),
        (std::map<std::string, std::string> { { "powerCycleCounter", "3" }, { "serial_str", "KV1" } }));
}

TEST_F(AppEnvironment, SetRewritesTheNormalisedSegment)
{
    setAppEnv("b=2\nbroken line\nserial_str=KV1\nb=3\n");
    kdp::AppEnvironment environment(*proxy);
    ASSERT_TRUE(environment.set("a", "x=y z"));
    // The line without = is gone, b holds its later value 3, and the new key a lands between
    // serial_str and b by the sort order.
    EXPECT_EQ(storedText(), "serial_str=KV1\na=x=y z\nb=3\n" + std::string(1, '\0'));
    EXPECT_EQ(environment.get("a").value(), "x=y z");
}

TEST_F(AppEnvironment, InvalidChangesWriteNothing)
{
    kdp::AppEnvironment environment(*proxy);
    EXPECT_EQ(environment.set("bad key", "1").error().what(), "invalid key");
    EXPECT_EQ(environment.set("key", "two\nlines").error().what(), "invalid value");
    EXPECT_EQ(rewrites(), 0u);
}

TEST_F(AppEnvironment, RewriteThatCannotFitNeverErases)
{
    setAppEnv("serial_str=KV1\n", 64);
    start();
    kdp::AppEnvironment environment(*proxy);
    EXPECT_EQ(environment.set("note", std::string(50, 'x')).error().what(),
        std::string("environment variables need 72 bytes, more than the 64 of App_Env"));
    EXPECT_EQ(rewrites(), 0u);
    EXPECT_EQ(storedText(), "serial_str=KV1\n" + std::string(1, '\0'));

    ASSERT_TRUE(environment.set("note", std::string(42, 'x'))); // 64 bytes: fits exactly
    EXPECT_EQ(storedText().size(), 64u);
}

TEST_F(AppEnvironment, RemoveRewritesEvenWhenTheKeyIsAbsent)
{
    kdp::AppEnvironment environment(*proxy);
    ASSERT_TRUE(environment.remove("missing"));
    EXPECT_EQ(rewrites(), 2u);
    ASSERT_TRUE(environment.remove("powerCycleCounter"));
    EXPECT_EQ(storedText(), "serial_str=KV1\n" + std::string(1, '\0'));
}

TEST_F(AppEnvironment, WithoutTheSegmentEveryCallFails)
{
    state([](DeviceState& s) { s.nvm.findSegment("App_Env")->name = "App_Other"; });
    // The device and proxy from SetUp were made while App_Env existed, so both are built anew over
    // the same emulator, which now holds the renamed segment.
    device = std::make_shared<EmulatedDevice>(emulator);
    device->initialise();
    proxy = std::make_unique<kdp::PalDeviceProxy>(device);
    kdp::AppEnvironment environment(*proxy);
    EXPECT_EQ(environment.get("a").error().what(), "invalid segment index");
    EXPECT_EQ(environment.set("a", "1").error().what(), "invalid segment index");
    EXPECT_EQ(environment.remove("a").error().what(), "invalid segment index");
    EXPECT_EQ(environment.getAll().error().what(), "invalid segment index");
    EXPECT_EQ(kdp::getSerialString(*proxy).error().what(), "invalid segment index");
}

TEST_F(AppEnvironment, SerialStringFromTheHeadOfTheSegment)
{
    struct Case
    {
        std::string text;
        std::string serial;
        bool fellBack;
    };
    const std::string long70 = "0123456789012345678901234567890123456789012345678901234567890123456789";
    // A serial of 70 characters comes back as its first 64, while one of exactly 64 is returned
    // whole.
    const Case cases[] = {
        { "serial_str=KV1\npowerCycleCounter=3\n", "KV1", false },
        { "serial_str=" + long70.substr(0, 64) + "\n", long70.substr(0, 64), false },
        { "serial_str=" + long70 + "\n", long70.substr(0, 64), false },
        // Falls back to the transport, which reads the same head and finds no serial there.
        { "powerCycleCounter=3\n", "7654321", true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        setAppEnv(c.text);
        start();
        // Cleared after start so that only messages from getSerialString are compared.
        log.clear();
        EXPECT_EQ(kdp::getSerialString(*proxy).value(), c.serial);
        const auto downloads = emulator->getJournal(dcp::category::nvm, dcp::nvmCommand::download);
        // One download is enough to find the serial; the fallback costs a second.
        EXPECT_EQ(downloads.size(), c.fellBack ? 2u : 1u);
        EXPECT_EQ(log.messages("kdp"),
            c.fellBack ? std::vector<std::string> { "serial string not found in App_Env, falling back to PAL "
                                                    "implementation" }
                       : std::vector<std::string> {});
    }
}

} // namespace

} // namespace environmentVariablesTests
