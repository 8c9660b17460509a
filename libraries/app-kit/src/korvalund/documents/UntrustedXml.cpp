/*
 * Turns bytes into an XML tree only after size, encoding and shape checks, and gives null when one
 * of them fails.
 */
#include "korvalund/documents/UntrustedXml.h"

#include "korvalund/documents/XmlShapeCheck.h"

#include "utils/Strings.h"

#include <cstring>
#include <limits>
#include <string_view>

namespace korvalund
{

std::unique_ptr<juce::XmlElement> parseUntrustedXml(const void* data, std::size_t size)
{
    // The limit is needed because juce::String::fromUTF8 takes its length as an int.
    if (data == nullptr || size == 0 || size > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return nullptr;
    std::string_view text(static_cast<const char*>(data), size);
    // The shape check skips only white space at the start, so a byte order mark has to go first.
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    const auto length = static_cast<int>(text.size());
    if (! utils::string::isValidUtf8(text) || std::memchr(text.data(), 0, text.size()) != nullptr
        || ! hasPlainXmlShape(text))
        return nullptr;
    return juce::parseXML(juce::String::fromUTF8(text.data(), length));
}

} // namespace korvalund
