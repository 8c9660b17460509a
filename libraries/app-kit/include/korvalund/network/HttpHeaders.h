#pragma once

// Request headers: name and value pairs in order, names compared without regard to case. Setting
// a name that is there already replaces its value in place and keeps the first spelling.

#include <juce_core/juce_core.h>

#include <utility>
#include <vector>

namespace korvalund::analytics
{

class HttpHeaders
{
public:
    using Header = std::pair<juce::String, juce::String>;

    HttpHeaders() = default;
    HttpHeaders(const std::vector<Header>& headers);
    HttpHeaders(const Header& header);

    void set(const juce::String& name, const juce::String& value);
    HttpHeaders withHeader(const juce::String& name, const juce::String& value) const;
    HttpHeaders withHeader(const Header& header) const;
    // A copy with every header of `other` set over this one's.
    HttpHeaders append(const HttpHeaders& other) const;

    // The value, or empty text.
    juce::String get(const juce::String& name) const;
    juce::StringArray getNames() const { return headers.getAllKeys(); }
    juce::StringArray getValues() const { return headers.getAllValues(); }
    juce::StringPairArray toStringPairArray() const { return headers; }

    // "<name>: <value>\r\n" for each header in order; headers with an empty value are left out.
    juce::String toString() const;

private:
    juce::StringPairArray headers { true };
};

} // namespace korvalund::analytics
