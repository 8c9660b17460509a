/*
 * Decides which language the application uses: a valid --language= parameter first, then the
 * system's locale variables, then English. Names and tags from either source are matched against
 * one table, which also supplies the English names. Parameters and variables are read through the
 * overridable accessors, so a ScopedCommandLine or ScopedEnvironment changes the outcome.
 */
#include "korvalund/platform/Language.h"

#include "korvalund/platform/CommandLine.h"
#include "korvalund/platform/Environment.h"

#include <array>

namespace korvalund
{

namespace
{
// Each language with its English name and the language tags that select it: a tag equal to
// `exactTag`, or beginning with `tagPrefix`. No tag is selected by two rows.
struct LanguageRow
{
    Language language;
    const char* name;
    const char* exactTag;
    const char* tagPrefix;
};

// Rows must stand in the order of the Language values, because languageName() uses the value as an
// index. A new language needs its row at the matching place and a larger array size.
constexpr std::array<LanguageRow, 16> languageTable { {
    { Language::brazilianPortuguese, "Brazilian Portuguese", "pt-BR", nullptr },
    { Language::simplifiedChinese, "Simplified Chinese", "zh-CN", "zh-Hans" },
    { Language::traditionalChinese, "Traditional Chinese", "zh-TW", "zh-Hant" },
    { Language::czech, "Czech", nullptr, "cs" },
    { Language::dutch, "Dutch", nullptr, "nl" },
    { Language::english, "English", nullptr, "en" },
    { Language::finnish, "Finnish", nullptr, "fi" },
    { Language::french, "French", nullptr, "fr" },
    { Language::german, "German", nullptr, "de" },
    { Language::italian, "Italian", nullptr, "it" },
    { Language::japanese, "Japanese", nullptr, "ja" },
    { Language::korean, "Korean", nullptr, "ko" },
    { Language::polish, "Polish", nullptr, "pl" },
    { Language::portuguese, "Portuguese", "pt-PT", nullptr },
    { Language::spanish, "Spanish", nullptr, "es" },
    { Language::swedish, "Swedish", nullptr, "sv" },
} };

constexpr bool tableIsInValueOrder()
{
    for (std::size_t i = 0; i < languageTable.size(); ++i)
        if (static_cast<std::size_t>(languageTable[i].language) != i)
            return false;
    return true;
}
static_assert(tableIsInValueOrder());

// Names are tried before tags, and case matters in both. "de-AT" gives German by its prefix and
// "zh-Hans-SG" simplified Chinese, while plain "pt" gives nullopt, since both Portuguese rows
// accept only an exact tag.
std::optional<Language> fromNameOrTag(const juce::String& text)
{
    for (const auto& row : languageTable)
        if (text == row.name)
            return row.language;
    for (const auto& row : languageTable)
        if ((row.exactTag != nullptr && text == row.exactTag)
            || (row.tagPrefix != nullptr && text.startsWith(row.tagPrefix)))
            return row.language;
    return std::nullopt;
}

// A POSIX locale name ("de_AT.UTF-8", "sr_RS@latin") as a language tag ("de-AT", "sr-RS").
juce::String localeToLanguageTag(const juce::String& locale)
{
    return locale.upToFirstOccurrenceOf(".", false, false)
        .upToFirstOccurrenceOf("@", false, false)
        .replaceCharacter('_', '-');
}
} // namespace

std::optional<Language> toLanguage(const juce::String& text)
{
    // The system's text goes through the table only: a locale named "auto" must not recurse.
    if (text == "auto")
        return fromNameOrTag(getSystemDisplayLanguage());
    return fromNameOrTag(text);
}

juce::String getSystemDisplayLanguage()
{
    // The first variable with a usable value decides, even if its language isn't in the table:
    // LC_ALL=C hides a LANG=de_DE.UTF-8, and the caller then finds no language.
    for (const auto* variable : { "LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG" })
    {
        auto value = getEnvironmentVariable(variable).value_or(juce::String());
        // LANGUAGE lists languages in order of preference, separated by colons.
        value = value.upToFirstOccurrenceOf(":", false, false);
        // With LANGUAGE=de_AT:en the value is now "de_AT" and the result "de-AT". An unset
        // variable, or a list that starts with a colon, leaves nothing here and the next one is
        // tried.
        if (value.isNotEmpty())
            return localeToLanguageTag(value);
    }
    return {};
}

std::optional<Language> findSystemLanguage()
{
    return fromNameOrTag(getSystemDisplayLanguage());
}

juce::String languageName(Language language)
{
    const auto index = static_cast<std::size_t>(language);
    // A value outside the table, a negative one included since it turns into a huge index, gives
    // an empty name.
    return index < languageTable.size() ? juce::String(languageTable[index].name) : juce::String();
}

std::optional<Language> getLanguageFromCLI()
{
    static const juce::String option = "--language=";
    // A parameter whose language isn't recognised is passed over, so "--language=xx
    // --language=French" gives French. "--language=auto" takes the system's language and is passed
    // over too if that one isn't in the table.
    for (const auto& parameter : getCommandLineParameters())
        if (parameter.startsWith(option))
            if (const auto language = toLanguage(parameter.replace(option, "")))
                return language;
    return std::nullopt;
}

Language getCurrentLanguage()
{
    if (const auto language = getLanguageFromCLI())
        return *language;
    return findSystemLanguage().value_or(Language::english);
}

} // namespace korvalund
