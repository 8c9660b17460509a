#include "korvalund/documents/JsonDocument.h"

#include "utils/Log.h"
#include "utils/Strings.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace korvalund
{

namespace
{
constexpr int maximumDecimalPlaces = 15;

// Bytes from outside (a file, a download) need not be valid UTF-8, and JUCE's UTF-8 decoder reads
// the continuation bytes that a lead byte announces even past the end of the buffer. A copy with a
// terminating zero stops it there.
// Files are read as the framework reads text files, byte-order marks included.
enum class TextEncoding
{
    utf8,
    detectByteOrderMark,
};

juce::String textFromBytes(const void* data, size_t size, TextEncoding encoding = TextEncoding::utf8)
{
    if (size == 0 || size >= static_cast<size_t>(std::numeric_limits<int>::max()))
        return {};
    juce::HeapBlock<char> terminated(size + 1);
    std::memcpy(terminated.get(), data, size);
    terminated[size] = 0;
    if (encoding == TextEncoding::detectByteOrderMark)
        return juce::String::createStringFromData(terminated.get(), static_cast<int>(size));
    return juce::String::fromUTF8(terminated.get(), static_cast<int>(size));
}

// JUCE 7's writer ignores its decimal-places argument for doubles (1/3 comes out with 16
// places) and writes the control character 7 as "\a", an escape that JSON does not have and that
// other readers reject. This writer keeps JUCE's layout exactly and mends both.
class JsonWriter
{
public:
    static juce::String write(const juce::var& value, bool allOnOneLine)
    {
        juce::MemoryOutputStream out(1024);
        JsonWriter { out, allOnOneLine }.write(value, 0);
        return out.toUTF8();
    }

private:
    static constexpr int indentSize = 2;

    JsonWriter(juce::OutputStream& out, bool allOnOneLine)
        : out(out)
        , allOnOneLine(allOnOneLine)
    {
    }

    void write(const juce::var& value, int indent)
    {
        if (value.isString())
        {
            out << '"';
            writeString(value.toString());
            out << '"';
        }
        else if (value.isVoid())
            out << "null";
        else if (value.isUndefined())
            out << "undefined";
        else if (value.isBool())
            out << (static_cast<bool>(value) ? "true" : "false");
        else if (value.isDouble())
            out << number(static_cast<double>(value));
        else if (const auto* array = value.getArray())
            writeArray(*array, indent);
        else if (auto* object = value.getDynamicObject())
            writeObject(*object, indent);
        else if (! value.isObject())
            out << value.toString();
    }

    // The shortest text JUCE gives, cut to at most 15 decimal places.
    static juce::String number(double value)
    {
        if (! std::isfinite(value))
            return "null";
        auto text = juce::var(value).toString();
        const auto point = text.indexOfChar('.');
        if (point < 0 || text.containsAnyOf("eE") || text.length() - point - 1 <= maximumDecimalPlaces)
            return text;
        text = juce::String(value, maximumDecimalPlaces);
        while (text.endsWithChar('0') && text.length() > text.indexOfChar('.') + 2)
            text = text.dropLastCharacters(1);
        return text;
    }

    void writeString(const juce::String& text)
    {
        for (auto p = text.getCharPointer(); ! p.isEmpty();)
        {
            const auto c = p.getAndAdvance();
            switch (c)
            {
                case '"':
                    out << "\\\"";
                    break;
                case '\\':
                    out << "\\\\";
                    break;
                case '\b':
                    out << "\\b";
                    break;
                case '\f':
                    out << "\\f";
                    break;
                case '\t':
                    out << "\\t";
                    break;
                case '\r':
                    out << "\\r";
                    break;
                case '\n':
                    out << "\\n";
                    break;
                default:
                    if (c >= 32 && c < 127)
                        out << static_cast<char>(c);
                    else if (c >= 0x10000)
                    {
                        writeEscapedUnit(static_cast<int>(0xd800 + ((c - 0x10000) >> 10)));
                        writeEscapedUnit(static_cast<int>(0xdc00 + ((c - 0x10000) & 0x3ff)));
                    }
                    else
                        writeEscapedUnit(static_cast<int>(c));
                    break;
            }
        }
    }

    void writeEscapedUnit(int unit) { out << "\\u" << juce::String::toHexString(unit).paddedLeft('0', 4); }

    void writeArray(const juce::Array<juce::var>& array, int indent)
    {
        out << '[';
        if (! array.isEmpty())
        {
            if (! allOnOneLine)
                out << juce::newLine;
            for (int i = 0; i < array.size(); ++i)
            {
                startItem(indent);
                write(array.getReference(i), indent + indentSize);
                endItem(i == array.size() - 1);
            }
            if (! allOnOneLine)
                out.writeRepeatedByte(' ', static_cast<size_t>(indent));
        }
        out << ']';
    }

    void writeObject(juce::DynamicObject& object, int indent)
    {
        const auto& properties = object.getProperties();
        out << '{';
        if (! allOnOneLine)
            out << juce::newLine;
        for (int i = 0; i < properties.size(); ++i)
        {
            startItem(indent);
            out << '"';
            writeString(properties.getName(i).toString());
            out << "\": ";
            write(properties.getValueAt(i), indent + indentSize);
            endItem(i == properties.size() - 1);
        }
        if (! allOnOneLine)
            out.writeRepeatedByte(' ', static_cast<size_t>(indent));
        out << '}';
    }

    void startItem(int indent)
    {
        if (! allOnOneLine)
            out.writeRepeatedByte(' ', static_cast<size_t>(indent + indentSize));
    }

    void endItem(bool last)
    {
        if (! last)
            out << (allOnOneLine ? ", " : ",");
        if (! allOnOneLine)
            out << juce::newLine;
    }

    juce::OutputStream& out;
    const bool allOnOneLine;
};

// Reads "\uXXXX" at p and moves p past it; false, reading nothing past the text's end, when p
// holds no such escape (p is then anywhere).
bool readEscapedUnit(juce::CharPointer_UTF8& p, juce::juce_wchar& unit)
{
    // getAndAdvance, never ++: that skips the bytes a lead byte announces, even past the end.
    if (p.getAndAdvance() != '\\' || p.getAndAdvance() != 'u')
        return false;
    unit = 0;
    for (int i = 0; i < 4; ++i)
    {
        const auto digit = juce::CharacterFunctions::getHexDigitValue(p.getAndAdvance());
        if (digit < 0)
            return false;
        unit = (unit << 4) + static_cast<juce::juce_wchar>(digit);
    }
    return true;
}

// JUCE 7's reader turns the two escaped halves of a character beyond the Basic Multilingual Plane
// ("\ud83c\udfb5", as its own writer and most others write it) into two separate, invalid
// characters, which would corrupt such text on every round trip. Joined here into the character.
juce::String withJoinedSurrogatePairs(const juce::String& json)
{
    if (! json.containsIgnoreCase("\\ud"))
        return json;

    juce::MemoryOutputStream out(json.getNumBytesAsUTF8());
    for (auto p = json.getCharPointer(); ! p.isEmpty();)
    {
        juce::juce_wchar high = 0, low = 0;
        auto next = p;
        if (readEscapedUnit(next, high) && high >= 0xd800 && high <= 0xdbff && readEscapedUnit(next, low)
            && low >= 0xdc00 && low <= 0xdfff)
        {
            out.appendUTF8Char(0x10000 + ((high - 0xd800) << 10) + (low - 0xdc00));
            p = next;
            continue;
        }
        // An escaped character is copied with its backslash, so "\\ud83c" stays a backslash and text.
        const auto c = p.getAndAdvance();
        out.appendUTF8Char(c);
        if (c == '\\' && ! p.isEmpty())
            out.appendUTF8Char(p.getAndAdvance());
    }
    return out.toUTF8();
}

// JUCE 7's reader gathers a number's leading digits in a 64-bit signed integer and an exponent's
// digits in an int, and checks neither: a longer literal ("[1444444444444444444444]", or a float
// whose whole part alone is that long) is undefined behaviour inside the framework. It also takes
// whatever follows a minus sign for a digit, so "[-x]" would read as -72. Such text is refused
// before the reader sees it. The walk takes the reader's own steps (its two quote characters, a
// backslash taking the next character along, its whitespace), so up to the reader's first error
// it meets every number the reader would; digits inside strings are no numbers. It steps as the
// reader does too, never with ++: that skips the bytes a lead byte announces even past the end,
// and a truncated sequence can decode to a digit.
// The same walk bounds the nesting: the reader recurses once per array or object, so a file of a
// few tens of kilobytes of "[" overflows the stack and ends the process, at every start when the
// file is one read at start. Brackets outside strings are the reader's own structure, so counting
// them gives the depth it would reach, in one linear pass and without recursing.
class InputLimitsCheck
{
public:
    static constexpr int maximumDepth = 64;

    static juce::Result check(const juce::String& json)
    {
        const auto start = json.getCharPointer();
        int depth = 0;
        for (auto p = start; ! p.isEmpty();)
        {
            const auto c = *p;
            if (c == '"' || c == '\'')
            {
                p = endOfString(p);
                continue;
            }
            if (c == '[' || c == '{')
            {
                if (++depth > maximumDepth)
                    return failure(start, p, "Nested too deeply");
            }
            else if ((c == ']' || c == '}') && depth > 0)
                --depth;
            if (c == '-')
            {
                (void)p.getAndAdvance();
                const auto digits = p.findEndOfWhitespace();
                if (! isDigit(*digits))
                    return failure(start, p, "Syntax error in number");
                p = digits;
            }
            if (! isDigit(*p))
            {
                (void)p.getAndAdvance();
                continue;
            }
            const auto number = p;
            if (! skipDigitsWithin(p, std::numeric_limits<std::int64_t>::max()))
                return failure(start, number, "Number out of range");
            // The reader takes such a number again from its start as a double: digits, one point,
            // digits, then the exponent with its sign.
            if (*p == '.')
                for ((void)p.getAndAdvance(); isDigit(*p); (void)p.getAndAdvance())
                {
                }
            if (*p == 'e' || *p == 'E')
            {
                const auto exponent = p;
                (void)p.getAndAdvance();
                if (*p == '-' || *p == '+')
                    (void)p.getAndAdvance();
                if (! skipDigitsWithin(p, maximumExponent))
                    return failure(start, exponent, "Exponent out of range");
            }
        }
        return juce::Result::ok();
    }

private:
    // The reader adds at most one dropped digit of the whole part to the exponent, and any
    // exponent beyond a few hundred is already infinity or zero: nine digits lose no value.
    static constexpr std::int64_t maximumExponent = 999'999'999;

    static bool isDigit(juce::juce_wchar c) noexcept { return c >= '0' && c <= '9'; }

    // Moves p past its digits; false when their value exceeds the limit.
    static bool skipDigitsWithin(juce::String::CharPointerType& p, std::int64_t limit)
    {
        std::int64_t value = 0;
        bool within = true;
        for (; isDigit(*p); (void)p.getAndAdvance())
        {
            const auto digit = static_cast<std::int64_t>(*p - '0');
            if (within && value <= (limit - digit) / 10)
                value = value * 10 + digit;
            else
                within = false;
        }
        return within;
    }

    static juce::String::CharPointerType endOfString(juce::String::CharPointerType p)
    {
        const auto quote = p.getAndAdvance();
        while (! p.isEmpty())
        {
            const auto c = p.getAndAdvance();
            if (c == quote)
                break;
            if (c == '\\' && ! p.isEmpty())
                (void)p.getAndAdvance();
        }
        return p;
    }

    // Placed and worded as the reader's own errors.
    static juce::Result failure(
        juce::String::CharPointerType start, juce::String::CharPointerType at, const char* message)
    {
        int line = 1, column = 1;
        for (auto i = start; i < at && ! i.isEmpty(); ++i)
        {
            ++column;
            if (*i == '\n')
            {
                column = 1;
                ++line;
            }
        }
        return juce::Result::fail(juce::String(line) + ":" + juce::String(column) + ": error: " + message);
    }
};
} // namespace

JsonDocument::JsonDocument()
    : parseResult(juce::Result::fail("No document parsed"))
{
}

JsonDocument::JsonDocument(juce::CharPointer_UTF8 text)
    : JsonDocument()
{
    parse(text);
}

JsonDocument::JsonDocument(const char* utf8Text)
    : JsonDocument()
{
    parse(utf8Text == nullptr ? juce::String() : juce::String::fromUTF8(utf8Text));
}

JsonDocument::JsonDocument(const juce::String& text)
    : JsonDocument()
{
    parse(text);
}

JsonDocument::JsonDocument(const juce::File& file)
    : JsonDocument()
{
    parse(file);
}

JsonDocument::JsonDocument(const juce::MemoryBlock& data)
    : JsonDocument()
{
    parse(data);
}

JsonDocument::JsonDocument(const juce::var& value)
    : JsonDocument()
{
    parse(value.toString());
}

JsonDocument::JsonDocument(const JsonElement& element)
    : root(element.getElement())
    , parseResult(juce::Result::ok())
{
}

juce::Result JsonDocument::parse(juce::CharPointer_UTF8 text)
{
    return parse(juce::String(text));
}

juce::Result JsonDocument::parse(const juce::String& text)
{
    // The framework decodes invalid UTF-8 without checking continuation bytes, so such text reads
    // differently to it than to the number check above (0xB7 after a lead byte decodes to '7'),
    // and a digit run that the check never saw overflows inside the reader. Refused first, as
    // stored settings are.
    // Its bytes up to the terminating zero: the framework's byte count decodes the text.
    if (! utils::string::isValidUtf8(text.toRawUTF8()))
        return parseResult = juce::Result::fail("Text is not valid UTF-8");
    const auto json = withJoinedSurrogatePairs(text);
    parseResult = InputLimitsCheck::check(json);
    if (! parseResult.wasOk())
        return parseResult;
    juce::var parsed;
    parseResult = juce::JSON::parse(json, parsed);
    if (parseResult.wasOk())
        root = parsed;
    return parseResult;
}

juce::Result JsonDocument::parse(const juce::File& file)
{
    juce::MemoryBlock data;
    if (! file.existsAsFile() || ! file.loadFileAsData(data))
        data.reset();
    return parse(textFromBytes(data.getData(), data.getSize(), TextEncoding::detectByteOrderMark));
}

juce::Result JsonDocument::parse(const juce::MemoryBlock& data)
{
    return parse(textFromBytes(data.getData(), data.getSize()));
}

JsonElement JsonDocument::getDocumentElement() const
{
    return JsonElement(root);
}

void JsonDocument::setDocumentElement(const JsonElement& element)
{
    root = element.getElement();
}

void JsonDocument::setDocumentElement(const juce::var& value)
{
    root = value;
}

juce::String JsonDocument::toString(bool allOnOneLine) const
{
    return JsonWriter::write(root, allOnOneLine);
}

juce::MemoryBlock JsonDocument::toMemoryBlock() const
{
    const auto text = toString(false);
    return juce::MemoryBlock(text.toRawUTF8(), text.getNumBytesAsUTF8());
}

juce::Result JsonDocument::write(const juce::File& file) const
{
    if (file.replaceWithText(toString(false), false, false, "\r\n"))
        return juce::Result::ok();
    return juce::Result::fail("Failed to write Json to disk at path " + file.getFullPathName());
}

juce::Result JsonDocument::convertMemoryBlockToJson(
    const juce::MemoryBlock& data, JsonDocument& document, const juce::String& name)
{
    if (data.isEmpty())
    {
        utils::log::error("json", (name + " download data is zero length").toRawUTF8());
        return juce::Result::fail("Download data is zero length");
    }

    const auto text = textFromBytes(data.getData(), data.getSize());
    if (text.startsWith("Unauth"))
    {
        utils::log::error("json", (name + " download data is unathorized").toRawUTF8());
        return juce::Result::fail("Download data is unauthorized");
    }

    const auto result = document.parse(text);
    if (result.wasOk())
        return result;
    utils::log::error("json", (name + " document is invalid Json").toRawUTF8());
    utils::log::error("json", result.getErrorMessage().toRawUTF8());
    return juce::Result::fail("Document is invalid Json ~> " + result.getErrorMessage());
}

} // namespace korvalund
