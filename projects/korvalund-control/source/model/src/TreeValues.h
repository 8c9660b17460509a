#pragma once

// Reading and writing single values of the state tree, shared by the value types. The tree may
// come back from a settings or preset file, so every reader tolerates a missing or odd property.

#include "model/StoredLevel.h"

#include "vov/Identifiers.h"
#include "vov/StoredNumber.h"

#include <juce_data_structures/juce_data_structures.h>

#include "utils/Log.h"
#include <optional>

namespace tamberly::treeValues
{

inline std::optional<bool> readOptionalBool(const juce::ValueTree& node, const juce::Identifier& property)
{
    if (! node.hasProperty(property))
        return std::nullopt;
    return vov::storedNumber::toBoolOr(node[property], false);
}

inline int readIntOrZero(const juce::ValueTree& node, const juce::Identifier& property)
{
    return vov::storedNumber::toIntOr(node.getProperty(property, 0), 0);
}

// A level that is missing or not a number reads as silence.
inline utils::Level readLevelOrSilence(const juce::ValueTree& node, const juce::Identifier& property)
{
    return storedLevel::fromVar(node[property]).value_or(utils::Level { 0.0f });
}

inline vov::SourceId readSourceId(const juce::ValueTree& node, const juce::Identifier& property)
{
    return vov::SourceId { readIntOrZero(node, property) };
}

// Writes the identifier's number. An unset identifier is logged and left out instead: a writer
// runs inside model setters on the message thread, where nothing may throw.
template <typename Id>
bool writeId(juce::ValueTree& node, const juce::Identifier& property, const Id& id, const juce::String& owner)
{
    if (id.isValid())
    {
        node.setProperty(property, id.value(), nullptr);
        return true;
    }
    utils::log::warning(
        "model", (owner + " has no valid \"" + property.toString() + "\"; the property was not written").toRawUTF8());
    return false;
}

} // namespace tamberly::treeValues
