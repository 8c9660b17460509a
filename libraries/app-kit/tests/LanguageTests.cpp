/*
 * Checks how a language is chosen: from a name or tag, from the command line, then from the locale
 * variables, with English when none of them gives one. Arguments and environment belong to the
 * whole process, so the tests replace them through scoped objects and the results do not depend on
 * the machine. The tables feed one input through each lookup in turn, from the parsing of a tag up
 * to the final choice.
 */
#include "korvalund/platform/CommandLine.h"
#include "korvalund/platform/Environment.h"
#include "korvalund/platform/Language.h"

#include <gtest/gtest.h>

#include <optional>

namespace languageTests
{

namespace
{

using korvalund::Language;
using Variables = std::map<juce::String, juce::String>;

TEST(Language, ToLanguageByNameOrTag)
{
    // The text "auto" stands for the system's language, so this variable is where the Japanese
    // result in the table comes from.
    const korvalund::ScopedEnvironment environment(Variables { { "LANG", "ja_JP.UTF-8" } });
    struct Case
    {
        const char* text;
        std::optional<Language> expected;
    };
    // Names must match exactly, including case. For German the language part of a tag is enough,
    // so "de-AT" works. Portuguese and Chinese have two variants each, so a bare "pt" or "zh" is
    // undecided, and so is a region such as "pt-AO" that belongs to neither.
    const Case cases[] = {
        { "German", Language::german },
        { "de-AT", Language::german },
        { "de", Language::german },
        { "Deutsch", std::nullopt },
        { "german", std::nullopt },
        { "pt", std::nullopt },
        { "pt-PT", Language::portuguese },
        { "pt-BR", Language::brazilianPortuguese },
        { "pt-AO", std::nullopt },
        { "zh", std::nullopt },
        { "zh-HK", std::nullopt },
        { "zh-CN", Language::simplifiedChinese },
        { "zh-Hans-CN", Language::simplifiedChinese },
        { "zh-TW", Language::traditionalChinese },
        { "zh-Hant-TW", Language::traditionalChinese },
        { "en-GB", Language::english },
        { "sv-SE", Language::swedish },
        { "auto", Language::japanese },
        { "", std::nullopt },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(korvalund::toLanguage(c.text), c.expected);
    }
}

TEST(Language, EveryNameSelectsItsLanguage)
{
    // The values run from 0 to 15 without a gap. A language added after them is tested only when
    // this bound is raised.
    for (std::uint32_t value = 0; value < 16; ++value)
    {
        const auto language = static_cast<Language>(value);
        SCOPED_TRACE(korvalund::languageName(language));
        EXPECT_EQ(korvalund::toLanguage(korvalund::languageName(language)), language);
    }
    EXPECT_EQ(korvalund::languageName(Language::brazilianPortuguese), "Brazilian Portuguese");
    EXPECT_EQ(korvalund::languageName(Language::english), "English");
    // The number itself is fixed here, so inserting a language before English fails the test.
    EXPECT_EQ(static_cast<int>(Language::english), 5);
    EXPECT_EQ(korvalund::languageName(Language::swedish), "Swedish");
}

TEST(Language, SystemLanguageFromTheLocaleEnvironment)
{
    struct Case
    {
        Variables environment;
        const char* tag;
        std::optional<Language> expected;
    };
    // The encoding after the dot and the modifier after the at sign are cut off, and the
    // underscore becomes a hyphen: "de_AT.UTF-8" gives "de-AT". LANGUAGE goes before LC_ALL, then
    // LC_MESSAGES, then LANG. Of a list such as "sv:en" the first entry counts, and an empty
    // LC_ALL is passed over.
    const Case cases[] = {
        { { { "LANG", "de_AT.UTF-8" } }, "de-AT", Language::german },
        { { { "LANG", "zh_TW" } }, "zh-TW", Language::traditionalChinese },
        { { { "LANG", "zh_CN.GB2312" } }, "zh-CN", Language::simplifiedChinese },
        { { { "LANG", "pt_PT@euro" } }, "pt-PT", Language::portuguese },
        { { { "LANG", "C.UTF-8" } }, "C", std::nullopt },
        { {}, "", std::nullopt },
        { { { "LANG", "fr_FR.UTF-8" }, { "LC_MESSAGES", "it_IT.UTF-8" } }, "it-IT", Language::italian },
        { { { "LANG", "fr_FR" }, { "LC_MESSAGES", "it_IT" }, { "LC_ALL", "ko_KR" } }, "ko-KR", Language::korean },
        { { { "LC_ALL", "ko_KR" }, { "LANGUAGE", "sv:en" } }, "sv", Language::swedish },
        { { { "LANG", "nl_NL" }, { "LC_ALL", "" } }, "nl-NL", Language::dutch },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.tag);
        // The case without variables expects an empty tag, so the scope must also hide locale
        // variables that it does not list.
        const korvalund::ScopedEnvironment environment(c.environment);
        EXPECT_EQ(korvalund::getSystemDisplayLanguage(), c.tag);
        EXPECT_EQ(korvalund::findSystemLanguage(), c.expected);
    }
}

TEST(Language, CommandLineThenSystemThenEnglish)
{
    struct Case
    {
        juce::StringArray arguments;
        const char* systemLocale;
        std::optional<Language> fromArguments;
        Language current;
    };
    // An unknown value is skipped and the next argument is tried. On the command line "auto" gives
    // the system's language, or nothing under the "C" locale, which leaves English. The option
    // must be spelled exactly: one dash, capitals or a prefix make it an unrelated argument.
    const Case cases[] = {
        { { "--language=xx", "--language=fr" }, "de_DE", Language::french, Language::french },
        { { "--language=xx" }, "de_DE", std::nullopt, Language::german },
        { { "--language=xx" }, "C", std::nullopt, Language::english },
        { {}, "es_ES.UTF-8", std::nullopt, Language::spanish },
        { { "--language=auto" }, "pl_PL", Language::polish, Language::polish },
        { { "--language=auto" }, "C", std::nullopt, Language::english },
        { { "--language=Japanese" }, "C", Language::japanese, Language::japanese },
        { { "-language=fr", "--LANGUAGE=fr", "x--language=fr" }, "C", std::nullopt, Language::english },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.arguments.joinIntoString(" ") + " / " + c.systemLocale);
        const korvalund::ScopedCommandLine commandLine(c.arguments);
        const korvalund::ScopedEnvironment environment(Variables { { "LANG", c.systemLocale } });
        EXPECT_EQ(korvalund::getLanguageFromCLI(), c.fromArguments);
        EXPECT_EQ(korvalund::LanguageDetector::getLanguageFromArguments(), c.fromArguments);
        EXPECT_EQ(korvalund::getCurrentLanguage(), c.current);
        EXPECT_EQ(korvalund::LanguageDetector::getLanguage(), c.current);
    }
}

TEST(Language, ScopedOverridesNestAndRestore)
{
    const korvalund::ScopedCommandLine outer({ "--language=fr" });
    {
        // The inner scope has to put back the arguments it found, which are those of the outer
        // scope and not the ones the process started with.
        const korvalund::ScopedCommandLine inner({ "--language=de" });
        EXPECT_EQ(korvalund::getLanguageFromCLI(), Language::german);
    }
    EXPECT_EQ(korvalund::getLanguageFromCLI(), Language::french);
}

} // namespace

} // namespace languageTests
