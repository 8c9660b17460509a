/*
 * Keeps a set of name and value pairs, filled through set(), and writes it out as header lines.
 * withHeader() and append() change a copy, so the object they are called on stays as it was.
 */
#include "korvalund/network/HttpHeaders.h"

namespace korvalund::analytics
{

HttpHeaders::HttpHeaders(const std::vector<Header>& list)
{
    for (const auto& [name, value] : list)
        set(name, value);
}

HttpHeaders::HttpHeaders(const Header& header)
{
    set(header.first, header.second);
}

void HttpHeaders::set(const juce::String& name, const juce::String& value)
{
    headers.set(name, value);
}

HttpHeaders HttpHeaders::withHeader(const juce::String& name, const juce::String& value) const
{
    auto copy = *this;
    copy.set(name, value);
    return copy;
}

HttpHeaders HttpHeaders::withHeader(const Header& header) const
{
    return withHeader(header.first, header.second);
}

HttpHeaders HttpHeaders::append(const HttpHeaders& other) const
{
    auto copy = *this;
    // On a name present in both sets, the value from the other set wins.
    for (int i = 0; i < other.headers.size(); ++i)
        copy.set(other.headers.getAllKeys()[i], other.headers.getAllValues()[i]);
    return copy;
}

juce::String HttpHeaders::get(const juce::String& name) const
{
    // A header that is absent reads the same as one with an empty value.
    return headers.getValue(name, {});
}

juce::String HttpHeaders::toString() const
{
    juce::String text;
    // Headers with an empty value are left out, and each written line, the last included, ends in
    // CRLF.
    for (int i = 0; i < headers.size(); ++i)
        if (headers.getAllValues()[i].isNotEmpty())
            text << headers.getAllKeys()[i] << ": " << headers.getAllValues()[i] << "\r\n";
    return text;
}

} // namespace korvalund::analytics
