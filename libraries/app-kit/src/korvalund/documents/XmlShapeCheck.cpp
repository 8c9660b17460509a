/*
 * Checks the shape of an XML text in one forward pass, without building a tree. The Reader holds
 * the position and consumes names, text, entities and quoted values; hasPlainXmlShape drives it
 * tag by tag and keeps the names of the open elements on a stack. The first mismatch ends the
 * check with false.
 */
#include "korvalund/documents/XmlShapeCheck.h"

#include <vector>

namespace korvalund
{

namespace
{

bool isNameStart(char c)
{
    // Every byte of a multi-byte UTF-8 character counts as a name character. The cast matters
    // where char is signed, as such bytes would be negative there.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':'
        || static_cast<unsigned char>(c) >= 0x80;
}

bool isNameChar(char c)
{
    return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// A cursor over text it does not own; the names it returns are views into that text. The position
// must not pass the end, because startsWith takes a substring from it, so callers skip only
// characters they have already seen.
class Reader
{
public:
    explicit Reader(std::string_view text)
        : text(text)
    {
    }

    bool atEnd() const { return position >= text.size(); }
    // Past the end this gives a zero character, which matches no delimiter, so callers can compare
    // without a bounds test.
    char peek(std::size_t ahead = 0) const { return position + ahead < text.size() ? text[position + ahead] : '\0'; }
    bool startsWith(std::string_view prefix) const { return text.substr(position, prefix.size()) == prefix; }
    void skip(std::size_t count) { position += count; }
    void skipSpace()
    {
        while (! atEnd() && isSpace(text[position]))
            ++position;
    }

    // Moves past the terminator; false when there is none.
    bool skipPast(std::string_view terminator)
    {
        const auto found = text.find(terminator, position);
        if (found == std::string_view::npos)
            return false;
        position = found + terminator.size();
        return true;
    }

    // An empty result means that no name starts here, and nothing has been consumed.
    std::string_view readName()
    {
        const auto start = position;
        if (atEnd() || ! isNameStart(text[position]))
            return {};
        while (! atEnd() && isNameChar(text[position]))
            ++position;
        return text.substr(start, position - start);
    }

    // "&name;", "&#123;" or "&#x1F;".
    bool readEntity()
    {
        // The caller has seen the "&", so it is skipped unchecked.
        skip(1);
        if (peek() == '#')
        {
            skip(1);
            const bool hex = peek() == 'x';
            if (hex)
                skip(1);
            std::size_t digits = 0;
            while (! atEnd()
                && ((peek() >= '0' && peek() <= '9')
                    || (hex && ((peek() >= 'a' && peek() <= 'f') || (peek() >= 'A' && peek() <= 'F')))))
            {
                skip(1);
                ++digits;
            }
            // Refuses "&#;" and numbers of more than eight digits. The size of the number and the
            // spelling of a named entity are not checked.
            if (digits == 0 || digits > 8)
                return false;
        }
        else if (readName().empty())
            return false;
        if (peek() != ';')
            return false;
        skip(1);
        return true;
    }

    // Text up to the next "<" (or the end): no stray "&" and no "]]>".
    bool readText()
    {
        while (! atEnd() && peek() != '<')
        {
            if (peek() == '&')
            {
                if (! readEntity())
                    return false;
            }
            else if (startsWith("]]>"))
                return false;
            else
                skip(1);
        }
        return true;
    }

    // The value ends at the quote kind that opened it, so "it's" is fine in double quotes.
    bool readAttributeValue()
    {
        const auto quote = peek();
        if (quote != '"' && quote != '\'')
            return false;
        skip(1);
        while (! atEnd() && peek() != quote)
        {
            if (peek() == '<')
                return false;
            if (peek() == '&')
            {
                if (! readEntity())
                    return false;
            }
            else
                skip(1);
        }
        if (atEnd())
            return false;
        skip(1);
        return true;
    }

private:
    std::string_view text;
    std::size_t position = 0;
};

} // namespace

bool hasPlainXmlShape(std::string_view text, int maximumDepth)
{
    Reader reader(text);
    reader.skipSpace();
    if (reader.startsWith("<?xml") && ! reader.skipPast("?>"))
        return false;

    // Names of the elements still waiting for their end tag, innermost last.
    std::vector<std::string_view> open;
    bool rootSeen = false;
    for (;;)
    {
        if (open.empty())
            reader.skipSpace();
        else if (! reader.readText())
            return false;

        // A text that is empty or holds only comments has no root and fails, as does one that ends
        // inside an element.
        if (reader.atEnd())
            return rootSeen && open.empty();
        // Only "<" is left to read here.
        if (reader.startsWith("<!--"))
        {
            reader.skip(4);
            if (! reader.skipPast("-->"))
                return false;
            continue;
        }
        if (reader.startsWith("</"))
        {
            reader.skip(2);
            const auto name = reader.readName();
            reader.skipSpace();
            // An end tag must match the innermost open element: "<a><b></a>" fails, as b is still
            // open. The empty test comes first because back() needs an entry.
            if (open.empty() || name != open.back() || reader.peek() != '>')
                return false;
            reader.skip(1);
            open.pop_back();
            continue;
        }

        // An element: one root only, and outside the root nothing but space and comments.
        if (open.empty() && rootSeen)
            return false;
        reader.skip(1);
        const auto name = reader.readName();
        // A DOCTYPE, a CDATA section or a processing instruction that gets this far has no name
        // after its "<" and is refused.
        if (name.empty())
            return false;
        for (;;)
        {
            // Noted before the space is skipped, since attributes must be set apart: a="1"b="2"
            // fails.
            const bool spaced = isSpace(reader.peek());
            reader.skipSpace();
            if (reader.startsWith("/>") || reader.peek() == '>')
                break;
            if (! spaced || reader.readName().empty())
                return false;
            reader.skipSpace();
            if (reader.peek() != '=')
                return false;
            reader.skip(1);
            reader.skipSpace();
            if (! reader.readAttributeValue())
                return false;
        }
        rootSeen = true;
        if (reader.startsWith("/>"))
        {
            reader.skip(2);
            continue;
        }
        reader.skip(1);
        // The size counts the elements already open: with a limit of 32, the 32nd nested start tag
        // passes with 31 open and the 33rd fails.
        if (static_cast<int>(open.size()) >= maximumDepth)
            return false;
        open.push_back(name);
    }
}

} // namespace korvalund
