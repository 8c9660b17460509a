/*
 * Converts utils::Version to and from a ValueTree and dotted text. Three of the four conversions
 * go through the table in parts(), which ties each property name to its field.
 */
#include "korvalund/platform/VersionConversions.h"

#include "utils/Strings.h"

#include <array>

namespace korvalund
{

namespace
{
const juce::Identifier versionType("Version");

struct Part
{
    juce::Identifier name;
    int utils::Version::*field;
};

const std::array<Part, 4>& parts()
{
    // The order matters to fromString(), which fills the fields by position in the text.
    static const std::array<Part, 4> table { { { "major", &utils::Version::major }, { "minor", &utils::Version::minor },
        { "patch", &utils::Version::patch }, { "build", &utils::Version::build } } };
    return table;
}
} // namespace

juce::ValueTree toValueTree(utils::Version version)
{
    juce::ValueTree tree(versionType);
    for (const auto& part : parts())
        tree.setProperty(part.name, version.*part.field, nullptr);
    return tree;
}

template <>
utils::Version fromValueTree<utils::Version>(juce::ValueTree tree)
{
    utils::Version version;
    // A missing property, or text that toInt() can't read, gives 0.
    for (const auto& part : parts())
        // Read as text: the framework's own conversion of stored text overflows on some numbers.
        version.*part.field = utils::string::toInt(tree.getProperty(part.name, 0).toString().toStdString()).value_or(0);
    return version;
}

juce::String toString(const utils::Version& version)
{
    juce::String text(version.major);
    if (version.minor != 0 || version.patch != 0 || version.build != 0)
        text << "." << version.minor;
    if (version.patch != 0 || version.build != 0)
        text << "." << version.patch;
    if (version.build != 0)
        text << "." << version.build;
    return text;
}

template <>
utils::Version fromString<utils::Version>(const juce::String& text)
{
    utils::Version version;
    if (text.isEmpty())
        return version;

    auto rest = text;
    // "1.2" sets major and minor, then stops for want of a dot, leaving the other fields as
    // constructed. Anything after a fourth dot is ignored.
    for (const auto& part : parts())
    {
        const auto dot = rest.indexOfChar('.');
        // getIntValue() reads leading digits, so "3-beta" counts as 3 and "beta" as 0.
        version.*part.field = (dot < 0 ? rest : rest.substring(0, dot)).getIntValue();
        if (dot < 0)
            break;
        rest = rest.substring(dot + 1);
    }
    return version;
}

} // namespace korvalund
