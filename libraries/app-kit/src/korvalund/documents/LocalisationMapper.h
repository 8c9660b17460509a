#pragma once

#include "korvalund/documents/JsonDocument.h"
#include "korvalund/platform/Language.h"

#include <juce_core/juce_core.h>

#include <map>
#include <optional>
#include <vector>

namespace korvalund
{

// A translation store for texts that carry a UUID instead of a key: one table per language, read
// from localisation documents ({"strings": [{"id", "text", "translation"}]}). One mapper at a time
// may be the active one that `localise` uses. Message thread only.
class LocalisationMapper
{
public:
    struct TranslatedString
    {
        juce::Uuid id;
        juce::String text;
        juce::String translation;
    };

    // `base` becomes the English table, then each of `translations` (its text a localisation
    // document) in ascending language order.
    LocalisationMapper(
        const JsonDocument& base, const std::map<Language, juce::String>& translations, Language language);
    // Empties the active slot, whichever mapper it held.
    ~LocalisationMapper();

    LocalisationMapper(const LocalisationMapper&) = delete;
    LocalisationMapper& operator=(const LocalisationMapper&) = delete;

    // A language that has a table keeps its first one.
    void addTranslation(Language language, const JsonDocument& document);
    void setLanguage(Language language);
    bool supports(Language language) const;

    std::optional<juce::String> translate(const juce::Uuid& id, Language language) const;
    // In the current language, else in English.
    std::optional<juce::String> translate(const juce::Uuid& id) const;

    // Throws std::invalid_argument "Active mapper is already set" for a mapper while the slot is
    // filled; null empties the slot.
    static void setActiveMapper(LocalisationMapper* mapper);
    static LocalisationMapper* getActiveMapper();

    // Makes the mapper the active one while it lives.
    class ActiveLocalisationScope
    {
    public:
        explicit ActiveLocalisationScope(LocalisationMapper& mapper);
        ~ActiveLocalisationScope();

        ActiveLocalisationScope(const ActiveLocalisationScope&) = delete;
        ActiveLocalisationScope& operator=(const ActiveLocalisationScope&) = delete;
    };

private:
    std::map<Language, std::vector<TranslatedString>> tables;
    Language currentLanguage;
};

// Whether the text is a UUID in its 36-character dashed form (version 0 to 5, variant 0, 8, 9, a
// or b), letters in either case.
bool isValidUuid(const juce::String& text);

std::optional<juce::Uuid> identifierToUuid(const juce::String& text);

// The active mapper's translation of a UUID text; otherwise the framework's translation of the text.
juce::String localise(const juce::String& text);

} // namespace korvalund
