#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <memory>

namespace korvalund
{

// Parses an XML document read from outside the program (a file, a download); nullptr when it is
// not one. The framework's XML reader walks past its buffer on invalid UTF-8, stops at a zero byte
// and loops for ever on some damaged documents (a processing instruction followed by text inside an
// element), so the bytes pass a linear check of the plain shape the application writes first. That
// check reads bytes, the framework decoded characters: only strict UTF-8 makes both read the same
// text (the overlong "C0 BF" is a name character to the one and "?" to the other, which opened a
// processing instruction inside an element). A leading byte-order mark is allowed.
std::unique_ptr<juce::XmlElement> parseUntrustedXml(const void* data, std::size_t size);

} // namespace korvalund
