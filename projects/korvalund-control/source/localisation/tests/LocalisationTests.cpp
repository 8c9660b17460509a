/*
 * Checks that a lookup answers from the chosen language's table, then from English, then with the
 * text MISSING TRANSLATION. The language is chosen at the first lookup and kept, so tests that
 * depend on it hold a ScopedInterfaceLanguage, which replaces the command line and locale and
 * makes the next lookup choose again. Expected texts are either written out or read straight from
 * a table with tableMessage, which has no fallback. The remaining tests compare the key
 * declarations with the English table and the model's built-in texts with the tables. Environment
 * and language are process-wide state, so tests sharing a process must not overlap.
 */
#include "localisation/Localise.h"
#include "localisation/Strings.h"
#include "model/ModelLocalisation.h"

#include <korvalund/platform/CommandLine.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string>

namespace localisation_tests
{

using korvalund::Language;
namespace strings = tamberly::strings;

// The locale variables that the system language is read from, with only LANG set, restored after.
class ScopedLocale
{
public:
    // All four variables are cleared because the others take precedence over LANG: an LC_ALL of
    // fr_FR.UTF-8 left in place would hide the locale under test.
    explicit ScopedLocale(const char* lang)
    {
        for (const auto* name : names)
        {
            // The value is copied into a string before unsetenv, since the pointer from getenv
            // need not stay valid once the environment changes.
            if (const auto* value = std::getenv(name))
                saved[name] = value;
            ::unsetenv(name);
        }
        ::setenv("LANG", lang, 1);
    }

    ~ScopedLocale()
    {
        for (const auto* name : names)
        {
            const auto value = saved.find(name);
            // A variable that was absent is removed again rather than set to an empty text. This
            // also clears the LANG set by the constructor when there was none before.
            if (value != saved.end())
                ::setenv(name, value->second.c_str(), 1);
            else
                ::unsetenv(name);
        }
    }

    ScopedLocale(const ScopedLocale&) = delete;
    ScopedLocale& operator=(const ScopedLocale&) = delete;

private:
    static constexpr std::array names { "LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG" };
    std::map<std::string, std::string> saved;
};

// One interface language for a test: chosen afresh on the first lookup, forgotten afterwards.
class ScopedInterfaceLanguage
{
public:
    ScopedInterfaceLanguage(juce::StringArray arguments, const char* lang)
        : commandLine(std::move(arguments))
        , locale(lang)
    {
        // Runs after both members are constructed, so the next lookup sees the new arguments and
        // locale together.
        tamberly::forgetInterfaceLanguage();
    }

    // Without this the language chosen in one test would carry over into the next. The members
    // restore the command line and locale only after this body has run, so no lookup may come in
    // between.
    ~ScopedInterfaceLanguage() { tamberly::forgetInterfaceLanguage(); }

private:
    korvalund::ScopedCommandLine commandLine;
    ScopedLocale locale;
};

// Reads one table directly, with no fallback to English. An empty result means the entry has no
// message, which keeps it distinct from a message that is an empty text.
std::optional<juce::String> tableMessage(Language language, const juce::Identifier& key)
{
    const auto& entry = strings::sources().at(language)[key];
    if (! entry.hasProperty("message"))
        return std::nullopt;
    return entry["message"].toString();
}

struct KeyTableEntry
{
    const char* identifier;
    juce::Identifier key;
};

std::vector<KeyTableEntry> keyTable()
{
    std::vector<KeyTableEntry> entries;
// The stringised name is kept beside the key so that a test can spot where the two differ.
#define LOCALISATION_TESTS_KEY(name) entries.push_back({ #name, strings::name });
// The key argument is ignored on purpose: the key comes from the declared constant, so
// connectionHelp yields the identifier "connectionHelp" with the key "lowPowerHelp", and the test
// sees what callers really use.
#define LOCALISATION_TESTS_RENAMED_KEY(name, key) entries.push_back({ #name, strings::name });
    TAMBERLY_LOCALISATION_KEYS(LOCALISATION_TESTS_KEY, LOCALISATION_TESTS_RENAMED_KEY)
#undef LOCALISATION_TESTS_KEY
#undef LOCALISATION_TESTS_RENAMED_KEY
    return entries;
}

TEST(Localisation, LooksUpInTheInterfaceLanguageThenEnglish)
{
    struct Case
    {
        const char* name;
        juce::StringArray arguments;
        const char* lang;
        juce::Identifier key;
        const char* expected; // UTF-8
    };
    const Case cases[] = {
        { "English", {}, "en_GB.UTF-8", strings::cancel, "Cancel" },
        { "German", {}, "de_DE.UTF-8", strings::cancel, "Abbrechen" },
        { "German with a placeholder", {}, "de_AT.UTF-8", strings::addLink, "Mit {ChannelName} verknüpfen" },
        { "English-only key in German", {}, "de_DE.UTF-8", strings::copyMix, "Copy mix" },
        { "command line before the system", { "--language=German" }, "fr_FR.UTF-8", strings::cancel, "Abbrechen" },
        { "renamed key in German", {}, "de_DE.UTF-8", strings::connectionHelp, "Hilfe beim Verbinden" },
        { "key without a message in German", {}, "de_DE.UTF-8", strings::legacyDeviceOnboardingStep2,
            "MISSING TRANSLATION" },
        { "a locale without a table", {}, "cs_CZ.UTF-8", strings::cancel, "Cancel" },
        { "Portuguese of Portugal", {}, "pt_PT.UTF-8", strings::cancel, "Cancel" },
        { "no locale", {}, "C", strings::analogueOutputsGroupName, "Analogue outputs" },
        { "renamed key", {}, "en_GB.UTF-8", strings::connectionHelp, "Help me connect" },
        { "keyword key", {}, "en_GB.UTF-8", strings::_export, "Export" },
        { "developer menu", {}, "en_GB.UTF-8", strings::connectAVirtualDevice, "Connect a virtual device" },
        { "placeholder kept", {}, "en_GB.UTF-8", strings::firmwareUpdateAvailablePanelTitle,
            "Update available for your {DeviceName}" },
        { "key outside the key table", {}, "en_GB.UTF-8", juce::Identifier("loveRating"), "Love" },
        { "key without a message", {}, "en_GB.UTF-8", strings::legacyDeviceOnboardingStep2, "MISSING TRANSLATION" },
        { "key in no table", {}, "en_GB.UTF-8", juce::Identifier("noSuchKey"), "MISSING TRANSLATION" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Built anew for each case, so the first lookup inside the loop body chooses the language
        // from this case alone.
        const ScopedInterfaceLanguage language(c.arguments, c.lang);
        EXPECT_EQ(tamberly::localise(c.key), juce::String::fromUTF8(c.expected));
    }
}

TEST(Localisation, EachLanguageReadsItsOwnTable)
{
    struct Case
    {
        const char* locale;
        Language language;
        std::size_t keys;
        const char* cancel; // UTF-8
    };
    const Case cases[] = {
        { "de_DE.UTF-8", Language::german, 335, "Abbrechen" },
        { "en_GB.UTF-8", Language::english, 384, "Cancel" },
        { "es_ES.UTF-8", Language::spanish, 335, "Cancelar" },
        { "fr_FR.UTF-8", Language::french, 335, "Annuler" },
        { "it_IT.UTF-8", Language::italian, 335, "Annulla" },
        { "ja_JP.UTF-8", Language::japanese, 335, "キャンセル" },
        { "ko_KR.UTF-8", Language::korean, 335, "취소" },
        { "nl_NL.UTF-8", Language::dutch, 335, "Annuleren" },
        { "pl_PL.UTF-8", Language::polish, 335, "Anuluj" },
        { "pt_BR.UTF-8", Language::brazilianPortuguese, 335, "Cancelar" },
        { "sv_SE.UTF-8", Language::swedish, 335, "Avbryt" },
        { "zh_CN.UTF-8", Language::simplifiedChinese, 335, "取消" },
    };
    // A table added without a case here makes the sizes differ, so the twelve cases must grow with
    // the tables.
    EXPECT_EQ(strings::sources().size(), std::size(cases));
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.locale);
        auto* table = strings::sources().at(c.language).getDynamicObject();
        // Fatal, because the next line dereferences the pointer. It ends the whole test, so the
        // languages after a broken table are not checked in that run.
        ASSERT_NE(table, nullptr) << "the table does not parse";
        EXPECT_EQ(static_cast<std::size_t>(table->getProperties().size()), c.keys);
        // The counts above come from the table itself; this goes through the locale. Spanish and
        // Brazilian Portuguese both expect "Cancelar", so that word alone does not tell these two
        // apart.
        const ScopedInterfaceLanguage language({}, c.locale);
        EXPECT_EQ(tamberly::localise(strings::cancel), juce::String::fromUTF8(c.cancel));
    }
}

TEST(Localisation, LanguageIsChosenOnceUntilForgotten)
{
    const ScopedInterfaceLanguage czech({}, "cs_CZ.UTF-8");
    EXPECT_EQ(tamberly::localise(strings::cancel), "Cancel");
    {
        // Changes only the arguments, with no forgetting, so the next lookup still answers
        // "Cancel". After the explicit forget the same lookup gives the German text. The block
        // ends with German still chosen, and the destructor of czech clears it.
        const korvalund::ScopedCommandLine german({ "--language=German" });
        EXPECT_EQ(tamberly::localise(strings::cancel), "Cancel") << "the interface keeps its first language";
        tamberly::forgetInterfaceLanguage();
        EXPECT_EQ(tamberly::localise(strings::cancel), tableMessage(Language::german, strings::cancel));
    }
}

TEST(Localisation, WithoutATableEveryKeyIsEnglish)
{
    const ScopedInterfaceLanguage czech({}, "cs_CZ.UTF-8");
    for (const auto& entry : keyTable())
    {
        SCOPED_TRACE(entry.identifier);
        // value_or covers a key that is declared but has no English message, such as
        // legacyDeviceOnboardingStep2.
        EXPECT_EQ(
            tamberly::localise(entry.key), tableMessage(Language::english, entry.key).value_or("MISSING TRANSLATION"));
    }
}

TEST(Localisation, KeyTableMatchesTheEnglishTable)
{
    const auto entries = keyTable();
    EXPECT_EQ(entries.size(), 384u);

    std::set<juce::String> tabled;
    std::map<juce::String, juce::String> renamed;
    for (const auto& entry : entries)
    {
        // The set holds key strings, not identifiers, so two differently named constants with the
        // same key also fail here.
        EXPECT_TRUE(tabled.insert(entry.key.toString()).second) << entry.identifier << " is declared twice";
        if (entry.key.toString() != entry.identifier)
            renamed[entry.identifier] = entry.key.toString();
    }
    const std::map<juce::String, juce::String> expectedRenamed { { "connectionHelp", "lowPowerHelp" },
        { "_export", "export" }, { "_import", "import" }, { "_new", "new" } };
    EXPECT_EQ(renamed, expectedRenamed);

    std::set<juce::String> english;
    for (const auto& member : strings::sources().at(Language::english).getDynamicObject()->getProperties())
        english.insert(member.name.toString());
    EXPECT_EQ(english.size(), 384u);

    // Equal counts do not prove equal sets: the expectations below allow one key on each side that
    // the other lacks. Both differences are therefore taken; std::set supplies the sorted order
    // that set_difference needs.
    std::set<juce::String> withoutMessage, untabled;
    std::set_difference(tabled.begin(), tabled.end(), english.begin(), english.end(),
        std::inserter(withoutMessage, withoutMessage.end()));
    std::set_difference(
        english.begin(), english.end(), tabled.begin(), tabled.end(), std::inserter(untabled, untabled.end()));
    EXPECT_EQ(withoutMessage, std::set<juce::String> { "legacyDeviceOnboardingStep2" });
    const std::set<juce::String> expectedUntabled { "directMetering" };
    EXPECT_EQ(untabled, expectedUntabled);
}

namespace model = tamberly::modelLocalisation;

// Kept by hand. Removing a key without lowering the 7 still compiles and leaves a null identifier
// at the end.
std::array<juce::Identifier, 7> modelKeys()
{
    return { model::keys::leftAbbreviated, model::keys::rightAbbreviated, model::keys::adatInputsPartiallyUnavailable,
        model::keys::spdifInputsUnavailable, model::keys::spdifChannelsUnavailableAndAdatInputsPartiallyUnavailable,
        model::keys::adatChannelsUnavailable, model::keys::mixInputsAndOtherChannelsUnavailableAtSampleRate };
}

TEST(Localisation, ModelFallbacksAreTheEnglishMessages)
{
    for (const auto& key : modelKeys())
    {
        SCOPED_TRACE(key.toString());
        // The right side is an optional, so a key with no English message fails instead of
        // comparing as an empty text.
        EXPECT_EQ(model::localise(key), tableMessage(Language::english, key));
    }
}

TEST(Localisation, ModelTranslatorAnswersFromTheTables)
{
    // The C locale names no language, so German can come only from the command line.
    const ScopedInterfaceLanguage german({ "--language=German" }, "C");
    // Declared after german and so destroyed before it: the language stays in place for as long as
    // the translator exists.
    const model::ScopedTranslator translator(tamberly::findMessage);
    for (const auto& key : modelKeys())
    {
        SCOPED_TRACE(key.toString());
        EXPECT_EQ(model::localise(key), tableMessage(Language::german, key));
    }
    // A written-out text as well, because the loop compares two readings of the same table and
    // would not notice wrong content in it.
    EXPECT_EQ(model::localise(model::keys::adatChannelsUnavailable),
        juce::String::fromUTF8("ADAT-Kanäle sind nicht verfügbar"));
}

} // namespace localisation_tests
