#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <optional>

namespace korvalund
{

// The interface languages, in the alphabetical order of their English names.
enum class Language : std::uint32_t
{
    brazilianPortuguese = 0,
    simplifiedChinese = 1,
    traditionalChinese = 2,
    czech = 3,
    dutch = 4,
    english = 5, // the base language: the fallback of the language choice and of translation
    finnish = 6,
    french = 7,
    german = 8,
    italian = 9,
    japanese = 10,
    korean = 11,
    polish = 12,
    portuguese = 13,
    spanish = 14,
    swedish = 15,
};

// "auto" gives the system's display language; otherwise the language whose English name equals
// the text, else the language whose language tag the text is ("de-AT", "zh-Hant-TW"); else none.
// Comparisons are exact and case-sensitive.
std::optional<Language> toLanguage(const juce::String& text);

// The operating system's display language as a language tag ("de-AT"), taken from the first of
// LANGUAGE, LC_ALL, LC_MESSAGES and LANG that is set ("de_AT.UTF-8" gives "de-AT"); empty when none.
juce::String getSystemDisplayLanguage();

std::optional<Language> findSystemLanguage();

// The English name, such as "Brazilian Portuguese".
juce::String languageName(Language language);

// The first "--language=" parameter of the command line whose text names a language.
std::optional<Language> getLanguageFromCLI();

// The command line's language, else the system's, else English.
Language getCurrentLanguage();

struct LanguageDetector
{
    static Language getLanguage() { return getCurrentLanguage(); }
    static std::optional<Language> getLanguageFromArguments() { return getLanguageFromCLI(); }
};

} // namespace korvalund
