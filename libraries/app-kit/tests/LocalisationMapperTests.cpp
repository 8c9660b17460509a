/*
 * Checks how identifiers in UUID form are recognised, how a mapper built from JSON string tables
 * finds a text by identifier, and how the free function localise uses the mapper that is active.
 * The mapper tests build their own mapper, three of them from the constant tables below. The
 * active mapper is a single static slot that a scope object fills on construction and empties on
 * destruction. The last test therefore relies on finding the slot empty and checks that it is
 * empty again at the end.
 */
#include "korvalund/documents/LocalisationMapper.h"
#include "testsupport/LogCapture.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace localisationMapperTests
{

namespace
{

using korvalund::Language;
using korvalund::LocalisationMapper;

// Lower case with dashes, because the result of toDashedString is compared with this text
// character by character.
const juce::String greetingId = "0f8fad5b-d9cb-469f-a165-70867728950e";
const juce::String farewellId = "7c9e6679-7425-40de-944b-e07fc1f90ae7";

// Each entry has its own shape: without a translation the text itself is returned, with one the
// translation wins over the text, and without an id the entry is filed under the null UUID.
const char* const englishTable = R"({"strings": [
    {"id": "0f8fad5b-d9cb-469f-a165-70867728950e", "text": "Hello"},
    {"id": "7c9e6679-7425-40de-944b-e07fc1f90ae7", "text": "Bye", "translation": "Goodbye"},
    {"text": "no id"}
]})";

// The greeting is absent, so a French lookup of it has to fall back to English. The farewell
// appears twice to show which entry is kept.
const char* const frenchTable = R"({"strings": [
    {"id": "7c9e6679-7425-40de-944b-e07fc1f90ae7", "text": "Bye", "translation": "Au revoir"},
    {"id": "7c9e6679-7425-40de-944b-e07fc1f90ae7", "text": "Bye", "translation": "Adieu"}
]})";

// Dereferences the optional unchecked, so the text must be a valid identifier.
juce::Uuid uuid(const juce::String& text)
{
    return *korvalund::identifierToUuid(text);
}

TEST(LocalisationMapper, IsValidUuid)
{
    struct Case
    {
        const char* text;
        bool valid;
    };
    // The first digit of the third group is the version and that of the fourth the variant; zero
    // is accepted for both. The text with a leading space is still 36 characters long, so a check
    // of the length alone would let it through.
    const Case cases[] = {
        { "0F8FAD5B-D9CB-469F-A165-70867728950E", true },
        { "0f8fad5b-d9cb-469f-a165-70867728950e", true },
        { "0f8fad5b-d9cb-669f-a165-70867728950e", false }, // version 6
        { "0f8fad5b-d9cb-469f-c165-70867728950e", false }, // variant c
        { "0f8fad5b-d9cb-069f-0165-70867728950e", true },
        { "0f8fad5bd9cb469fa16570867728950e", false },
        { "0f8fad5b-d9cb-469f-a165-70867728950e0", false },
        { " 0f8fad5b-d9cb-469f-a165-70867728950", false },
        { "Hello", false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(korvalund::isValidUuid(c.text), c.valid);
        EXPECT_EQ(korvalund::identifierToUuid(c.text).has_value(), c.valid);
    }
    EXPECT_EQ(uuid("0F8FAD5B-D9CB-469F-A165-70867728950E").toDashedString(), greetingId);
}

TEST(LocalisationMapper, TranslatesInTheCurrentLanguageElseEnglish)
{
    // Text that isn't JSON doesn't make the constructor fail: German gets an empty table.
    LocalisationMapper mapper(korvalund::JsonDocument(englishTable),
        { { Language::french, frenchTable }, { Language::german, "not json" } }, Language::english);
    EXPECT_TRUE(mapper.supports(Language::english));
    EXPECT_TRUE(mapper.supports(Language::french));
    EXPECT_TRUE(mapper.supports(Language::german)) << "an empty table counts";
    EXPECT_FALSE(mapper.supports(Language::italian));

    EXPECT_EQ(mapper.translate(uuid(greetingId)), "Hello") << "without a translation the text is the translation";
    EXPECT_EQ(mapper.translate(uuid(farewellId)), "Goodbye");
    EXPECT_EQ(mapper.translate(juce::Uuid::null()), "no id");

    mapper.setLanguage(Language::french);
    EXPECT_EQ(mapper.translate(uuid(farewellId)), "Au revoir") << "the first entry of an id wins";
    EXPECT_EQ(mapper.translate(uuid(greetingId)), "Hello");
    // Naming the language switches the fallback off: the same identifier that just gave the
    // English "Hello" gives nothing when French alone is asked.
    EXPECT_EQ(mapper.translate(uuid(greetingId), Language::french), std::nullopt);
    EXPECT_EQ(mapper.translate(uuid(greetingId), Language::italian), std::nullopt);

    // This table has "Goodbye" for the farewell, so replacing or overwriting the French entries
    // would show in the next lookup.
    mapper.addTranslation(Language::french, korvalund::JsonDocument(englishTable));
    EXPECT_EQ(mapper.translate(uuid(farewellId)), "Au revoir") << "a second table for a language is dropped";
    mapper.setLanguage(Language::italian);
    EXPECT_EQ(mapper.translate(uuid(farewellId)), "Goodbye");
    // A default-constructed juce::Uuid is a new random one, not the null one, so no table holds
    // it.
    EXPECT_EQ(mapper.translate(juce::Uuid()), std::nullopt);
}

TEST(LocalisationMapper, MalformedIdIsLoggedAndReadsAsNull)
{
    // Must exist before the mapper, which reads its table and logs the error during construction.
    testsupport::LogCapture log;
    LocalisationMapper mapper(
        korvalund::JsonDocument(R"({"strings": [{"id": "short", "text": "x"}]})"), {}, Language::english);
    EXPECT_EQ(
        log.lines("json"), std::vector<std::string> { "ERROR: String version of uuid length doesn't match RFC 4122" });
    EXPECT_EQ(mapper.translate(juce::Uuid::null()), "x");
}

TEST(LocalisationMapper, LocaliseUsesTheActiveMapper)
{
    EXPECT_EQ(korvalund::localise(farewellId), farewellId) << "no active mapper: the framework's translation";

    LocalisationMapper mapper(korvalund::JsonDocument(englishTable), {}, Language::english);
    {
        const LocalisationMapper::ActiveLocalisationScope scope(mapper);
        EXPECT_EQ(LocalisationMapper::getActiveMapper(), &mapper);
        EXPECT_EQ(korvalund::localise(farewellId), "Goodbye");
        // The identifier is parsed before the lookup, so its letter case doesn't matter.
        EXPECT_EQ(korvalund::localise(farewellId.toUpperCase()), "Goodbye");
        EXPECT_EQ(korvalund::localise("Goodbye"), "Goodbye");
        // Well formed but in no table: the caller gets the identifier back, not an empty text.
        EXPECT_EQ(korvalund::localise("e07fc1f9-7425-40de-944b-7c9e66790ae7"), "e07fc1f9-7425-40de-944b-7c9e66790ae7");

        try
        {
            // As the constructor throws, no destructor runs for this second scope, so it can't
            // empty the slot that the first one filled.
            const LocalisationMapper::ActiveLocalisationScope second(mapper);
            FAIL() << "a second scope must throw";
        }
        catch (const std::invalid_argument& e)
        {
            EXPECT_STREQ(e.what(), "Active mapper is already set");
        }
        EXPECT_EQ(LocalisationMapper::getActiveMapper(), &mapper) << "the slot keeps its mapper";
    }
    EXPECT_EQ(LocalisationMapper::getActiveMapper(), nullptr);
    EXPECT_EQ(korvalund::localise(farewellId), farewellId);

    {
        const LocalisationMapper::ActiveLocalisationScope again(mapper);
        EXPECT_EQ(LocalisationMapper::getActiveMapper(), &mapper);
    }

    auto temporary = std::make_unique<LocalisationMapper>(
        korvalund::JsonDocument(englishTable), std::map<Language, juce::String> {}, Language::english);
    // Set without a scope, so the mapper's own destruction has to clear the slot; otherwise it
    // would keep a dangling pointer.
    LocalisationMapper::setActiveMapper(temporary.get());
    temporary.reset();
    EXPECT_EQ(LocalisationMapper::getActiveMapper(), nullptr) << "a destroyed mapper leaves the slot empty";
}

} // namespace

} // namespace localisationMapperTests
