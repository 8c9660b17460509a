#pragma once

#include <string_view>

namespace korvalund
{

// Whether the text is a well-formed XML document of the plain shape the application writes: an
// optional declaration, comments, and one element tree of quoted attributes and text, at most
// `maximumDepth` deep. The framework's XML parser can loop for ever on some malformed text, so
// text read from outside passes this linear check before it reaches that parser.
bool hasPlainXmlShape(std::string_view text, int maximumDepth = 32);

} // namespace korvalund
