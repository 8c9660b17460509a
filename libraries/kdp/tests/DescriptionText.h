#pragma once

// Device descriptions for tests, written as their device section and, where a test needs them,
// the parameter-space sections that follow it. The section's key belongs to the description
// format and is spelt in one place only, with the other keys of the format.

#include "kdp/metadata/MetadataRecords.h"

#include <string>
#include <string_view>

namespace kdptest
{

inline std::string descriptionText(std::string_view deviceSection, std::string_view otherSections = {})
{
    std::string text = "{\"";
    text += kdp::metadata::identifiers::deviceSpecification;
    text += "\": ";
    text += deviceSection;
    if (! otherSections.empty())
    {
        text += ", ";
        text += otherSections;
    }
    text += "}";
    return text;
}

} // namespace kdptest
