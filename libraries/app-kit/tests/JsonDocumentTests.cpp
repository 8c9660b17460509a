/*
 * Pins down how JSON text becomes a document, how elements read and change it, and how it is
 * written out again. A parse either replaces the root or reports an error and leaves the earlier
 * root in place, which many tests show by parsing bad text into a document that already holds a
 * marker attribute. Elements are handles on the document's objects, so a change through one shows
 * in the document's output. Failures in getters and downloads are checked through captured log
 * lines, and written files are read back both here and in Python.
 */
#include "korvalund/documents/JsonDocument.h"
#include "testsupport/LogCapture.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace jsonDocumentTests
{

using Lines = std::vector<std::string>;

namespace
{

using korvalund::JsonDocument;
using korvalund::JsonElement;

// Gives the script its argument as sys.argv[1] and returns what it printed, without the line break
// at the end. The parts go as a list, so no shell quoting is needed. The output is read before the
// wait, as a process with a full pipe would not finish. If Python cannot start, the returned
// message makes the caller's comparison fail with a readable reason.
juce::String runPython(const juce::String& script, const juce::String& argument)
{
    juce::ChildProcess python;
    if (! python.start(juce::StringArray { "python3", "-c", script, argument }))
        return "python3 did not start";
    auto output = python.readAllProcessOutput();
    python.waitForProcessToFinish(10000);
    return output.trimEnd();
}

TEST(JsonDocument, NullAttributeCountsAsAbsentForGetters)
{
    // Covers the difference between a null and a missing attribute: the getters give the default
    // for both, yet hasAttribute is true for the null one. Code that has to know whether a value
    // can be used asks hasNonNullAttribute.
    const JsonDocument document(R"({"a": 1, "b": null, "n": "12", "f": 2.5, "t": true})");
    ASSERT_TRUE(document.parsedCorrectly());
    const auto root = document.getDocumentElement();
    EXPECT_EQ(root.getIntAttribute("a", 7), 1);
    EXPECT_EQ(root.getIntAttribute("b", 7), 7);
    EXPECT_TRUE(root.hasAttribute("b"));
    EXPECT_FALSE(root.hasNonNullAttribute("b"));
    EXPECT_FALSE(root.hasAttribute("missing"));
    EXPECT_EQ(root.getIntAttribute("n", 0), 12) << "numbers are read from numeric text";
    // Conversion goes both ways: the text "12" reads as an integer above, and the number 1 reads
    // as text here.
    EXPECT_EQ(root.getStringAttribute("a", "x"), "1");
    EXPECT_EQ(root.getStringAttribute("b", "x"), "x");
    EXPECT_DOUBLE_EQ(root.getDoubleAttribute("f", 0.0), 2.5);
    EXPECT_FLOAT_EQ(root.getFloatAttribute("missing", 1.5f), 1.5f);
    EXPECT_EQ(root.getInt64Attribute("a", 0), 1);
    EXPECT_TRUE(root.getBoolAttribute("t", false));
}

TEST(JsonDocument, ParseResultsAndKeptRoot)
{
    // Success and a usable root are separate answers. Blank text parses without error but leaves
    // no valid root, while a lone number or string is well-formed JSON and still refused, because
    // the root has to be an object or an array.
    struct Case
    {
        const char* text;
        bool ok;
        bool validRoot;
    };
    const Case cases[] = {
        { "", true, false },
        { "  \r\n\t", true, false },
        { "{}", true, true },
        { "[1, 2]", true, true },
        { "5", false, false },
        { "\"text\"", false, false },
        { "{", false, false },
        { "{\"a\": }", false, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        const JsonDocument document { juce::String(c.text) };
        EXPECT_EQ(document.parsedCorrectly(), c.ok);
        EXPECT_EQ(document.getDocumentElement().isValid(), c.validRoot);
    }

    JsonDocument document(R"({"keep": 1})");
    // The text ends where a value should begin. The outcome is both returned and stored, so
    // parsedCorrectly reports the latest parse even though the root still comes from the earlier
    // one.
    const auto result = document.parse(juce::String("{\"broken\": "));
    EXPECT_FALSE(result.wasOk());
    EXPECT_FALSE(document.parsedCorrectly());
    EXPECT_TRUE(document.getParseResult().getErrorMessage().contains("error"));
    EXPECT_EQ(document.getDocumentElement().getIntAttribute("keep", 0), 1) << "a failed parse keeps the root";

    // A document that has parsed nothing counts as failed, with a message of its own. One built
    // from an element counts as parsed, even when that element is empty.
    EXPECT_FALSE(JsonDocument().parsedCorrectly());
    EXPECT_EQ(JsonDocument().getParseResult().getErrorMessage(), "No document parsed");
    EXPECT_TRUE(JsonDocument(JsonElement()).parsedCorrectly());
}

// The framework's reader overflows on numbers longer than it holds; they are refused before it
// runs, and every number it reads correctly still reads.
TEST(JsonDocument, NumbersTheReaderCannotHoldAreRefused)
{
    struct Case
    {
        const char* text;
        const char* error; // empty: parses
    };
    // Errors read line:column. The limit is on the value and not on the digit count: 31 digits
    // that are mostly leading zeros pass, while 9223372036854775808, one above the 64-bit maximum,
    // fails. The column is that of the first digit, so a minus sign moves it from 2 to 3.
    // Exponents pass up to 999999999 and fail at 1000000000, reported at the letter e. Digits
    // inside quoted text are not checked, and an escaped quote does not end that text.
    const Case cases[] = {
        { "[9223372036854775807, -9223372036854775807]", "" },
        { "[0000000000000000000000000000001]", "" },
        { "[1.5e300, -2E-300, 1e+999999999, 0.12345678901234567890123456789, 1e0000000000000000000005]", "" },
        { "[- 5]", "" },
        { R"({"a": "1444444444444444444444", "b": '-x 99999999999999999999e99999999999'})", "" },
        { R"({"a\"1444444444444444444444": 1})", "" },
        { "[1444444444444444444444]", "1:2: error: Number out of range" },
        { "[9223372036854775808]", "1:2: error: Number out of range" },
        { "[-9223372036854775808]", "1:3: error: Number out of range" },
        { "{\"a\":\n  12345678901234567890123.5}", "2:3: error: Number out of range" },
        { "[1e1000000000]", "1:3: error: Exponent out of range" },
        { "[2.5E-99999999999]", "1:5: error: Exponent out of range" },
        { R"([-"1444444444444444444444"])", "1:3: error: Syntax error in number" },
        { "[-x]", "1:3: error: Syntax error in number" },
        { "[-]", "1:3: error: Syntax error in number" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        JsonDocument document(R"({"kept": 1})");
        const auto result = document.parse(juce::String::fromUTF8(c.text));
        // A successful result has an empty message, so this one comparison covers both the
        // accepted and the refused texts.
        EXPECT_EQ(result.getErrorMessage(), c.error);
        if (! result.wasOk())
        {
            EXPECT_EQ(document.getDocumentElement().getIntAttribute("kept", 0), 1);
        }
    }

    const JsonDocument document("[9223372036854775807, -9223372036854775807, 1.5e300]");
    const auto* numbers = document.getDocumentElement().getElement().getArray();
    ASSERT_NE(numbers, nullptr);
    // The accepted range is symmetric: both ends have the magnitude 9223372036854775807. The
    // lowest 64-bit value, one further down, is among the refused cases above.
    EXPECT_EQ(static_cast<juce::int64>((*numbers)[0]), std::numeric_limits<juce::int64>::max());
    EXPECT_EQ(static_cast<juce::int64>((*numbers)[1]), -std::numeric_limits<juce::int64>::max());
    EXPECT_DOUBLE_EQ(static_cast<double>((*numbers)[2]), 1.5e300);
}

// Outside files (the crash log read at every start among them) once ended the process when
// nested a few thousand levels deep; the refusal must not depend on the text closing again.
TEST(JsonDocument, TextNestedDeeperThanSixtyFourLevelsIsRefused)
{
    const auto repeated = [](const char* part, int count) { return juce::String::repeatedString(part, count); };
    struct Case
    {
        juce::String text;
        const char* error; // empty: parses
    };
    // Depth counts open brackets and braces together, not how many the text holds: 201 empty
    // arrays side by side reach only level 2, and brackets inside strings add nothing. The error
    // points at the bracket that opens level 65. With five characters to a level that is column 64
    // * 5 + 1 = 321. In the last case the first line opens one level and each seven-character part
    // opens two, so level 65 is the end of part 32, column 32 * 7 = 224.
    const Case cases[] = {
        { repeated("[", 64) + repeated("]", 64), "" },
        { repeated("{\"a\": ", 63) + "[1]" + repeated("}", 63), "" },
        { "[" + repeated("[], ", 200) + "[]]", "" },
        { "[\"" + repeated("[", 100) + "\", '" + repeated("{", 100) + "']", "" },
        { repeated("[", 65) + repeated("]", 65), "1:65: error: Nested too deeply" },
        { repeated("[", 40000), "1:65: error: Nested too deeply" },
        { repeated("{\"a\":", 8000), "1:321: error: Nested too deeply" },
        { "[\n" + repeated("{\"a\": [", 32) + "1" + repeated("]}", 32) + "]", "2:224: error: Nested too deeply" },
    };
    for (const auto& c : cases)
    {
        // Cut short because some of these texts run to tens of thousands of characters.
        SCOPED_TRACE(c.text.substring(0, 80).toStdString());
        JsonDocument document(R"({"kept": 1})");
        EXPECT_EQ(document.parse(c.text).getErrorMessage(), c.error);
        if (*c.error != 0)
        {
            EXPECT_EQ(document.getDocumentElement().getIntAttribute("kept", 0), 1);
        }
    }
}

// Numbers beyond an integer getter's type read as its default instead of a cast's garbage.
TEST(JsonElement, IntegerGettersGiveTheDefaultForNumbersBeyondTheirType)
{
    const JsonDocument document(
        R"({"huge": 1e300, "negative": -1e300, "wide": 5000000000, "fits": -2147483648.9, "text": "12"})");
    ASSERT_TRUE(document.parsedCorrectly());
    const auto root = document.getDocumentElement();
    struct Case
    {
        const char* name;
        int asInt;
        juce::int64 asInt64;
    };
    // 5000000000 is above 2147483647, so the int getter gives the default 7 while the 64-bit
    // getter holds it. -2147483648.9 still fits an int, since dropping the fraction gives the
    // lowest int. That value is spelt -2147483647 - 1 because 2147483648 alone is no int literal.
    const Case cases[] = {
        { "huge", 7, 7 },
        { "negative", 7, 7 },
        { "wide", 7, 5000000000 },
        { "fits", -2147483647 - 1, -2147483648 },
        { "text", 12, 12 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(root.getIntAttribute(c.name, 7), c.asInt);
        EXPECT_EQ(root.getInt64Attribute(c.name, 7), c.asInt64);
    }
}

TEST(JsonDocument, OtherSources)
{
    // Text inside a var is parsed as JSON; it does not become a string element.
    const JsonDocument fromVar { juce::var("{\"a\": 3}") };
    EXPECT_EQ(fromVar.getDocumentElement().getIntAttribute("a", 0), 3);

    const juce::String text = "{\"a\": 4}";
    const JsonDocument fromBlock { juce::MemoryBlock(text.toRawUTF8(), text.getNumBytesAsUTF8()) };
    EXPECT_EQ(fromBlock.getDocumentElement().getIntAttribute("a", 0), 4);

    const JsonDocument missing { juce::File("/nonexistent/folder/file.json") };
    // A missing file is no parse error. Callers that need the content have to check isValid on the
    // root as well.
    EXPECT_TRUE(missing.parsedCorrectly());
    EXPECT_FALSE(missing.getDocumentElement().isValid());

    // Escaped halves of a character beyond the Basic Multilingual Plane, as most writers escape it.
    const JsonDocument escaped(R"({"pair": "\ud83c\udfb5!", "literal": "\\ud83c\\udfb5"})");
    // The two halves combine into one character: 0xd83c gives 0x3c * 0x400 = 0xf000, 0xdfb5 gives
    // 0x3b5, and with 0x10000 added the result is U+1F3B5, four bytes in UTF-8. In the second
    // attribute the backslashes themselves are escaped, so the same letters have to stay plain
    // text.
    EXPECT_EQ(escaped.getDocumentElement().getStringAttribute("pair", {}),
        juce::String(juce::CharPointer_UTF8("\xf0\x9f\x8e\xb5!")));
    EXPECT_EQ(escaped.getDocumentElement().getStringAttribute("literal", {}), "\\ud83c\\udfb5");

    // Bytes that are not UTF-8, ending in a lead byte that announces more: no read past the end.
    const char bytes[] = { '{', '"', 'a', '"', ':', '"', '\xe2', '\x82' };
    // The lead byte 0xe2 starts a three-byte character, but a single byte follows it. The array
    // has no terminating null either, so the size passed here is the one limit on reading.
    JsonDocument garbage { juce::MemoryBlock(bytes, sizeof(bytes)) };
    EXPECT_FALSE(garbage.parsedCorrectly());
}

// The framework decodes the bytes after a lead byte without checking them (0xB7 reads as '7'), so
// invalid UTF-8 could hide a digit run from the number check; such text is refused whole, from
// bytes and from a string alike.
TEST(JsonDocument, TextThatIsNotValidUtf8IsRefused)
{
    // A fuzzer's find: a bracket, invalid lead bytes, 21 bytes that decode as '7', an exponent.
    const std::string hiddenDigits = "[\xed\xed\xff" + std::string(21, '\xb7') + "E\xb7\xed";
    JsonDocument fromBytes(R"({"kept": 1})");
    EXPECT_EQ(fromBytes.parse(juce::MemoryBlock(hiddenDigits.data(), hiddenDigits.size())).getErrorMessage(),
        "Text is not valid UTF-8");
    EXPECT_EQ(fromBytes.getDocumentElement().getIntAttribute("kept", 0), 1);

    // 0xc3 announces one more byte, but the closing quote follows. Being inside a string does not
    // excuse it.
    const JsonDocument fromString(juce::String::fromUTF8("[1, \"\xc3\"]"));
    EXPECT_EQ(fromString.getParseResult().getErrorMessage(), "Text is not valid UTF-8");

    // An overlong form, which the framework's own check takes: "C0 B7" decodes as '7'.
    const JsonDocument overlong(juce::String::fromUTF8("[1\xc0\xb7]"));
    // 0xc0 contributes no bits and 0xb7 contributes 0x37, the code of '7', so a lenient decoder
    // would take this text for [17].
    EXPECT_EQ(overlong.getParseResult().getErrorMessage(), "Text is not valid UTF-8");

    // Properly formed characters of two and of four bytes still have to pass.
    const JsonDocument valid(juce::String::fromUTF8("[\"\xc3\xa9\xf0\x9f\x8e\xb5\"]"));
    EXPECT_TRUE(valid.parsedCorrectly());
}

TEST(JsonDocument, ElementsShareObjectsWithTheDocument)
{
    JsonDocument document(R"({"child": {"x": 1}})");
    auto root = document.getDocumentElement();
    // Changes go through the element while the document is what gets printed. The new member lands
    // after the existing ones, and the later change to the child does not move the child.
    root.setIntAttribute("added", 5);
    auto child = root.getChildElement("child");
    child.setStringAttribute("y", "z");
    EXPECT_EQ(document.toString(true), R"({"child": {"x": 1, "y": "z"}, "added": 5})");
    EXPECT_EQ(child, document.getDocumentElement().getChildElement("child"));
    // Equality means the same object, not equal content: at this point both sides hold x as 1 and
    // y as "z", yet they differ.
    EXPECT_NE(child, JsonDocument(R"({"x": 1, "y": "z"})").getDocumentElement());
}

TEST(JsonElement, SettersTurnNonObjectsIntoObjectsAndKeepPlaces)
{
    // Setting an attribute on a plain number discards the number and makes the element an object.
    JsonElement number { juce::var(5) };
    number.setIntAttribute("a", 1);
    EXPECT_EQ(JsonDocument(number).toString(true), R"({"a": 1})");

    JsonElement element;
    // Each call changes this element and returns it, so the chain needs no assignment. Setting "s"
    // again at the end replaces the value but keeps its first position. The shifted value is 2 to
    // the power 40, 1099511627776, too large for an int. In the expected text the identifier gains
    // its dashes and the URL is written without its parameter.
    element.withAttribute("s", "text")
        .withAttribute("i", 2)
        .withAttribute("l", juce::int64(1) << 40)
        .withAttribute("d", 0.25)
        .withAttribute("b", false)
        .withAttribute("u", juce::Uuid("00112233445566778899aabbccddeeff"))
        .withAttribute("url", juce::URL("https://example.com/path").withParameter("q", "1"))
        .withAttribute("list", juce::StringArray { "x", "y" })
        .withChild("child", JsonElement().withAttribute("c", 1))
        .withAttribute("s", "replaced");
    EXPECT_EQ(JsonDocument(element).toString(true),
        R"({"s": "replaced", "i": 2, "l": 1099511627776, "d": 0.25, "b": false, )"
        R"("u": "00112233-4455-6677-8899-aabbccddeeff", "url": "https://example.com/path", )"
        R"("list": ["x", "y"], "child": {"c": 1}})");
    EXPECT_EQ(element.getUuidAttribute("u", false).toDashedString(), "00112233-4455-6677-8899-aabbccddeeff");

    JsonElement list;
    // With a default-constructed name there is no member to set, so the element becomes an array
    // and each call appends its whole list as one entry. The second call must not overwrite or
    // merge with the first.
    list.setStringArrayAttribute({}, juce::StringArray { "a" });
    list.setStringArrayAttribute({}, juce::StringArray { "b", "c" });
    EXPECT_EQ(JsonDocument(list).toString(true), R"([["a"], ["b", "c"]])");
}

TEST(JsonElement, ArraysAndChildren)
{
    // Has to exist before the getters run, since it is what their messages are checked against.
    testsupport::LogCapture log;
    const JsonDocument document(R"({"texts": ["x", "y", "x", 3], "objects": [{"a": 1}, 2], "number": 1})");
    const auto root = document.getDocumentElement();
    // The list is read as a set of texts in order of first appearance: the second "x" is dropped
    // and the number 3 becomes "3".
    EXPECT_EQ(root.getStringArrayAttribute("texts"), (juce::StringArray { "x", "y", "3" }));
    const auto children = root.getChildArray("objects");
    // Entries that are not objects are kept too, so the result has as many elements as the array
    // and the plain 2 can be read from the second.
    ASSERT_EQ(children.size(), 2);
    EXPECT_EQ(children[0].getIntAttribute("a", 0), 1);
    EXPECT_EQ(static_cast<int>(children[1].getElement()), 2);
    EXPECT_TRUE(root.getArrayAttribute("absent").isEmpty());
    EXPECT_TRUE(log.lines("json").empty()) << "an absent array is no error";

    // Here the attribute exists but is no array. The result is empty, as for an absent one, but
    // this time an error is logged.
    EXPECT_TRUE(root.getArrayAttribute("number").isEmpty());
    EXPECT_FALSE(root.getChildElement("absent").isValid());
    EXPECT_EQ(log.lines("json"),
        (Lines { "ERROR: Json doesn't have array property (or couldnt convert from) named number",
            "ERROR: Json doesn't have child named absent" }));
}

TEST(JsonElement, UuidAndUrlAttributesLogTheirFailures)
{
    struct Case
    {
        const char* text;
        const char* expectedUuid;
        const char* expectedLog;
    };
    // The text has to be in the dashed form of 36 characters. The same 32 hex digits without
    // dashes are refused for their length, although juce::Uuid itself takes them, as the setter
    // test shows. Upper-case digits are accepted and come back in lower case.
    const Case cases[] = {
        { "", "00000000-0000-0000-0000-000000000000", "ERROR: String version of uuid is empty" },
        { "00112233445566778899aabbccddeeff", "00000000-0000-0000-0000-000000000000",
            "ERROR: String version of uuid length doesn't match RFC 4122" },
        { "00000000-0000-0000-0000-000000000000", "00000000-0000-0000-0000-000000000000",
            "ERROR: Uuid result is null" },
        { "00112233-4455-6677-8899-AABBCCDDEEFF", "00112233-4455-6677-8899-aabbccddeeff", nullptr },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        // A fresh capture for each case, so a line logged by one cannot count for the next.
        testsupport::LogCapture log;
        EXPECT_EQ(JsonElement::stringToUid(c.text).toDashedString(), c.expectedUuid);
        EXPECT_EQ(log.lines("json"), c.expectedLog == nullptr ? Lines() : Lines { c.expectedLog });
    }

    testsupport::LogCapture log;
    // The document is a temporary and is gone after this statement; the element keeps its object
    // alive by itself.
    const auto root = JsonDocument(R"({"nothing": null, "url": "https://example.com/a?b=c"})").getDocumentElement();
    EXPECT_TRUE(root.getUuidAttribute("nothing", true).isNull());
    EXPECT_TRUE(root.getURLAttribute("missing", true).isEmpty());
    EXPECT_TRUE(log.lines("json").empty()) << "optional attributes fail silently";
    EXPECT_TRUE(root.getUuidAttribute("nothing", false).isNull());
    EXPECT_TRUE(root.getURLAttribute("missing", false).isEmpty());
    EXPECT_EQ(root.getURLAttribute("url", false).toString(true), "https://example.com/a?b=c");
    // The whole list is compared, so it also shows that the successful URL read logged nothing.
    // The null identifier is reported as empty text because a null attribute reads as its default.
    EXPECT_EQ(log.lines("json"),
        (Lines { "ERROR: String version of uuid is empty", "ERROR: The Url appears to be empty of poorly formed" }));
}

TEST(JsonDocument, DownloadedDataIsCheckedBeforeParsing)
{
    // A null result stands for a message of which just the start is checked, as the rest comes
    // from the parser. A null firstLog means that nothing may be logged. The last field serves
    // both as the expected success and as whether the new content has arrived.
    struct Case
    {
        const char* data;
        const char* result;
        const char* firstLog;
        bool replacesDocument;
    };
    const Case cases[] = {
        { "", "Download data is zero length", "ERROR: config download data is zero length", false },
        { "Unauthorised!", "Download data is unauthorized", "ERROR: config download data is unathorized", false },
        { "{\"a\":", nullptr, "ERROR: config document is invalid Json", false },
        { "{\"new\": 2}", "", nullptr, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.data);
        testsupport::LogCapture log;
        JsonDocument document(R"({"old": 1})");
        // The length leaves out the terminating null, which would otherwise become part of the
        // data.
        const auto result = JsonDocument::convertMemoryBlockToJson(
            juce::MemoryBlock(c.data, std::strlen(c.data)), document, "config");
        EXPECT_EQ(result.wasOk(), c.replacesDocument);
        if (c.result != nullptr)
            EXPECT_EQ(result.getErrorMessage(), c.result);
        else
            EXPECT_TRUE(result.getErrorMessage().startsWith("Document is invalid Json ~> "));
        const auto lines = log.lines("json");
        if (c.firstLog != nullptr)
        {
            ASSERT_FALSE(lines.empty());
            // Just the first line is compared, so a failure may log further detail after it.
            EXPECT_EQ(lines[0], c.firstLog);
        }
        else
        {
            EXPECT_TRUE(lines.empty());
        }
        EXPECT_EQ(document.getDocumentElement().hasAttribute("new"), c.replacesDocument);
    }
}

TEST(JsonDocument, WrittenFileHasCrlfAndReadsBackInPython)
{
    juce::TemporaryFile temporary(".json");
    JsonElement root;
    // Picks values that are easily damaged on the way to disk and back: characters of two, three
    // and four bytes, a control character, a tab, quotes and a backslash, a long fraction, and
    // objects inside objects.
    root.withAttribute("name", juce::String(juce::CharPointer_UTF8("Gr\xc3\xbc\xc3\x9f \xe2\x82\xac \xf0\x9f\x8e\xb5")))
        .withAttribute("control", juce::String::charToString(7) + "\t\"quoted\"\\")
        .withAttribute("pi", 3.14159265358979)
        .withAttribute("list", juce::StringArray { "a", "b" })
        .withChild("nested",
            JsonElement().withAttribute("flag", true).withChild("deeper", JsonElement().withAttribute("n", -3)));
    const JsonDocument document(root);
    ASSERT_TRUE(document.write(temporary.getFile()).wasOk());

    juce::MemoryBlock bytes;
    ASSERT_TRUE(temporary.getFile().loadFileAsData(bytes));
    const auto written = bytes.toString();
    EXPECT_TRUE(written.contains("\r\n"));
    // Once the CRLF pairs are taken out, a remaining line feed would be one written without its
    // carriage return.
    EXPECT_FALSE(written.replace("\r\n", "").containsChar('\n')) << "every line break is CRLF";
    // 0xef is the first byte of the UTF-8 mark, which Python's plain utf-8 decoding would pass on
    // to its JSON reader as an unexpected character.
    EXPECT_NE(static_cast<unsigned char>(bytes[0]), 0xef) << "no byte-order mark";

    // An independent reader catches mistakes that writer and parser might share. Sorted keys make
    // the comparison independent of member order, and pure ASCII output keeps the console's
    // encoding out of it.
    const auto echoed = runPython("import json, sys\n"
                                  "d = json.load(open(sys.argv[1], encoding='utf-8'))\n"
                                  "print(json.dumps(d, sort_keys=True, ensure_ascii=True))",
        temporary.getFile().getFullPathName());
    EXPECT_EQ(echoed,
        R"({"control": "\u0007\t\"quoted\"\\", "list": ["a", "b"], "name": "Gr\u00fc\u00df \u20ac \ud83c\udfb5", )"
        R"("nested": {"deeper": {"n": -3}, "flag": true}, "pi": 3.14159265358979})");

    const JsonDocument readBack(temporary.getFile());
    ASSERT_TRUE(readBack.parsedCorrectly());
    // Comparing the printed forms covers values, nesting and member order at once.
    EXPECT_EQ(readBack.toString(false), document.toString(false));
    EXPECT_EQ(readBack.getDocumentElement().getStringAttribute("name", {}), root.getStringAttribute("name", {}));

    const auto block = document.toMemoryBlock();
    // The block holds the text's bytes alone, with no terminating null.
    EXPECT_EQ(block.getSize(), document.toString(false).getNumBytesAsUTF8());

    // On Linux, folders cannot be created under /proc, so the write fails even with full rights.
    // The message has to name the path.
    const juce::File unwritable("/proc/no/such/folder/file.json");
    EXPECT_EQ(document.write(unwritable).getErrorMessage(),
        "Failed to write Json to disk at path " + unwritable.getFullPathName());
}

TEST(JsonDocument, NumbersAreWrittenWithAtMostFifteenDecimalPlaces)
{
    // The limit counts places after the point, not significant digits: 0.001234567890123 has
    // fifteen places, two of them leading zeros. The last place is rounded, so two thirds ends in
    // 7. Shorter fractions are not padded, small values stay out of exponent form, and a whole
    // number keeps its ".0" so that it still reads as a double.
    const struct
    {
        double value;
        const char* text;
    } cases[] = {
        { 1.0 / 3.0, "0.333333333333333" },
        { -2.0 / 3.0, "-0.666666666666667" },
        { 0.001234567890123456789, "0.001234567890123" },
        { 0.25, "0.25" },
        { 3.14159265358979, "3.14159265358979" },
        { 2.0, "2.0" },
        { 1.0 / 1024.0, "0.0009765625" },
    };
    for (const auto& c : cases)
    {
        const JsonDocument document(JsonElement().withAttribute("n", c.value));
        EXPECT_EQ(document.toString(true), juce::String("{\"n\": ") + c.text + "}") << c.text;
    }

    juce::TemporaryFile temporary(".json");
    const JsonDocument document(JsonElement().withAttribute("third", 1.0 / 3.0));
    ASSERT_TRUE(document.write(temporary.getFile()).wasOk());
    // Writing to a file follows the same limit as toString. The exact text also fixes the layout:
    // CRLF breaks, two spaces of indent and no line break at the end.
    EXPECT_EQ(temporary.getFile().loadFileAsString(), "{\r\n  \"third\": 0.333333333333333\r\n}");
}

} // namespace

} // namespace jsonDocumentTests
