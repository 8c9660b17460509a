#pragma once

// The few interface texts that the model itself builds (channel-side abbreviations in custom
// names, why routing sources are unavailable). The translations live in the interface layer, above the model; it
// installs its translator here at start-up. Until then, and for a key the translator lacks, the English message serves.
// Message thread only.

#include "model/IdentifierConstant.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <optional>

namespace tamberly::modelLocalisation
{

namespace keys
{
inline constexpr IdentifierConstant<"leftAbbreviated"> leftAbbreviated {};
inline constexpr IdentifierConstant<"rightAbbreviated"> rightAbbreviated {};
inline constexpr IdentifierConstant<"adatInputsPartiallyUnavailable"> adatInputsPartiallyUnavailable {};
inline constexpr IdentifierConstant<"spdifInputsUnavailable"> spdifInputsUnavailable {};
inline constexpr IdentifierConstant<"spdifChannelsUnavailableAndAdatInputsPartiallyUnavailable">
    spdifChannelsUnavailableAndAdatInputsPartiallyUnavailable {};
inline constexpr IdentifierConstant<"adatChannelsUnavailable"> adatChannelsUnavailable {};
inline constexpr IdentifierConstant<"mixInputsAndOtherChannelsUnavailableAtSampleRate">
    mixInputsAndOtherChannelsUnavailableAtSampleRate {};
} // namespace keys

// The message of a key in the current language; nothing when the translator has none.
using Translator = std::function<std::optional<juce::String>(const juce::Identifier& key)>;

// Replaces the translator; an empty function goes back to the English messages.
void setTranslator(Translator translator);

// The translator's message, else the English message, else "MISSING TRANSLATION".
juce::String localise(const juce::Identifier& key);

// Installs a translator for as long as it lives, then goes back to the English messages.
class ScopedTranslator
{
public:
    explicit ScopedTranslator(Translator translator) { setTranslator(std::move(translator)); }
    ~ScopedTranslator() { setTranslator({}); }

    ScopedTranslator(const ScopedTranslator&) = delete;
    ScopedTranslator& operator=(const ScopedTranslator&) = delete;
};

} // namespace tamberly::modelLocalisation
