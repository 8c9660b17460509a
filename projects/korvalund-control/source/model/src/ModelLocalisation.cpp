/*
 * Turns a message key into text by asking the installed translator first, then a built-in English
 * table, and last a fixed marker text. One translator serves all callers and stays until
 * setTranslator replaces it.
 */
#include "model/ModelLocalisation.h"

#include <array>
#include <utility>

namespace tamberly::modelLocalisation
{

namespace
{

Translator& installedTranslator()
{
    // Built on first use, so it is ready even for code that runs during static initialisation.
    static Translator translator;
    return translator;
}

std::optional<juce::String> englishMessage(const juce::Identifier& key)
{
    // Placeholders such as {Inputs} are returned as they stand; filling them in is left to the
    // caller.
    const std::array<std::pair<juce::Identifier, const char*>, 7> messages { {
        { keys::leftAbbreviated, "L" },
        { keys::rightAbbreviated, "R" },
        { keys::adatInputsPartiallyUnavailable, "ADAT inputs {Inputs} are unavailable" },
        { keys::spdifInputsUnavailable, "S/PDIF inputs are unavailable" },
        { keys::spdifChannelsUnavailableAndAdatInputsPartiallyUnavailable,
            "S/PDIF channels and ADAT channels {Inputs} are unavailable" },
        { keys::adatChannelsUnavailable, "ADAT channels are unavailable" },
        { keys::mixInputsAndOtherChannelsUnavailableAtSampleRate,
            "Mix sources and some channels are unavailable at sample rates above {SampleRate}" },
    } };
    for (const auto& [messageKey, message] : messages)
        if (messageKey == key)
            return juce::String(message);
    return std::nullopt;
}

} // namespace

void setTranslator(Translator translator)
{
    installedTranslator() = std::move(translator);
}

juce::String localise(const juce::Identifier& key)
{
    // An empty translator is skipped, and one that returns no message for a key falls through to
    // English.
    if (const auto& translator = installedTranslator())
        if (auto message = translator(key))
            return *message;
    return englishMessage(key).value_or("MISSING TRANSLATION");
}

} // namespace tamberly::modelLocalisation
